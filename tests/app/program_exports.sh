#!/usr/bin/env bash
# Starts the program in a private HOME, presses Ctrl+E before any performance, expects the refusal,
# quits through the window's close button and checks that the settings were written.
set -u
program="$1"
drive="$2"
home=$(mktemp -d)
pid=""
atoms=""
cleanup()
{
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
    kill "$atoms" 2> /dev/null
    rm -rf "$home"
}
trap cleanup EXIT

fail()
{
    echo "$1"
    cat "$home/out.log"
    exit 1
}

# Stands in for a window manager, so the window's close button protocol exists.
"$drive" atoms &
atoms=$!
sleep 0.5

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$program" > "$home/out.log" 2>&1 &
pid=$!

"$drive" wait Tarnwell 30 || fail "the main window did not appear"
# The window takes keys only once the program has set it up, which on a slow build comes well after
# it is shown: Ctrl+E is pressed until it is answered. The refusal comes as a warning box titled
# "Export"; a written file would be titled "Exported".
refused=""
for _ in $(seq 1 20); do
    "$drive" ctrl-e Tarnwell || fail "the main window went away"
    "$drive" wait Export 1.5 && refused=yes && break
done
[ -n "$refused" ] || fail "Ctrl+E showed no refusal"
"$drive" close Tarnwell || fail "the main window went away before quitting"

for _ in $(seq 1 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
    fail "the program did not quit"
fi
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

settings="$home/.Tarnwell/Tarnwell.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q 'windowX' "$settings" || fail "the settings hold no window position"
grep -q 'filterState' "$settings" || fail "the settings hold no processor state"
echo "Ctrl+E refused, the program quit and wrote its settings"
exit 0
