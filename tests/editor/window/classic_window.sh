#!/usr/bin/env bash
# Drives the classic editor on a real X window: loads a source, clicks PERFORM (and a size step while the
# helper still works) and Send Now with xdotool, and reads back the status line and message that the editor shows. The driver program opens the window and writes,
# every 100 ms, what the editor shows and where its buttons are into a probe file that this script reads.
set -u
driver="$1"

# A display of its own, large enough for the window and shared with no other test's windows.
if [ -z "${TW_CLASSIC_WINDOW_DISPLAY:-}" ]; then
    TW_CLASSIC_WINDOW_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1200x24" /usr/bin/env bash "$0" "$@"
fi
command -v xdotool > /dev/null || { echo "xdotool is not installed"; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT

probe="$work/probe.txt"
HOME="$work" XDG_CONFIG_HOME="$work/.config" TMPDIR="$work" "$driver" "$probe" > "$work/driver.log" 2>&1 &
pid=$!

field() { grep -m1 "^$1 " "$probe" 2> /dev/null | cut -d' ' -f2-; }

fail() {
    echo "FAIL: $1"
    echo "--- probe"; cat "$probe" 2> /dev/null
    echo "--- driver"; cat "$work/driver.log"
    exit 1
}

# Waits until the probe's field matches the pattern, at most the given seconds.
await() {
    local key="$1" pattern="$2" seconds="$3"
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$pid" 2> /dev/null || fail "the driver ended early"
        if field "$key" | grep -Eq "$pattern"; then return 0; fi
        sleep 0.1
    done
    fail "$key never matched '$pattern' (now '$(field "$key")')"
}

# Clicks a button once the driver reports it clickable, at the place it reports.
click() {
    await "$1" "^[0-9]+ [0-9]+$" 10
    # shellcheck disable=SC2086
    xdotool mousemove --sync $(field "$1") sleep 0.1 click 1
}

await state "^no source$" 20
click import
# The chooser's filename box takes the full path, and Return opens it; pressed again while the chooser stays up.
await chooser "^[0-9]+ [0-9]+$" 10
click chooser
xdotool key ctrl+a
xdotool type --delay 5 "$(field source)"
xdotool key Return
for _ in $(seq 1 20); do
    sleep 0.5
    [ -z "$(field chooser)" ] && break
    xdotool key Return
done
await statusLine "^12 source notes" 20

# The helper waits for the go file: while it does, the window shows "Performing..." and stays live.
size_before="$(field size)"
click perform
await caption "^Performing\.\.\.$" 20
await performingPainted "^1$" 20
await message "^Performing…$" 20
click larger
for _ in $(seq 1 100); do
    [ "$(field size)" != "$size_before" ] && break
    sleep 0.1
done
[ "$(field size)" != "$size_before" ] || fail "the size step did not change the window during the Perform"
await state "^processing$" 5
touch "$(field go)"
await state "^performance ready$" 120
await caption "^PERFORM$" 20
await statusLine "12 performed notes" 20

click output
await state "^output armed|^outputting" 10
await message "^Sending MIDI\. Stop Sending to edit performance settings\.$|^Queued|^Sending" 5

echo "status line: $(field statusLine)"
echo "message: $(field message)"
echo "PASS"
