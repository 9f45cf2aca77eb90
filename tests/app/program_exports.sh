#!/usr/bin/env bash
# Starts the program in a private HOME, presses Ctrl+E before any performance, expects the refusal,
# quits through the window's close button and checks that the settings were written.
set -u
program="$1"
drive="$2"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

fail()
{
    echo "$1"
    cat "$tw_home/out.log"
    exit 1
}

tw_own_display || fail "Xvfb did not start"

# Stands in for a window manager, so the window's close button protocol exists.
"$drive" atoms &
tw_helpers+=($!)
sleep 0.5

tw_start_program "$program"

tw_drive wait Tarnwell 30 || fail "the main window did not appear"
# The refusal comes as a warning box titled "Export"; a written file would be titled "Exported". A
# loaded machine may still be building the window's content when it first shows, so Ctrl+E is pressed
# again until the box comes.
refused=""
for _ in $(seq 1 10); do
    tw_drive ctrl-e Tarnwell || fail "the main window went away"
    tw_drive wait Export 3 && refused=yes && break
done
[ -n "$refused" ] || fail "Ctrl+E showed no refusal"
tw_drive close Tarnwell || fail "the main window went away before quitting"

tw_wait_exit 10 || fail "the program did not quit"
[ "$tw_status" -eq 0 ] || fail "the program ended with status $tw_status"

settings="$tw_home/.Tarnwell/Tarnwell.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q 'windowX' "$settings" || fail "the settings hold no window position"
grep -q 'filterState' "$settings" || fail "the settings hold no processor state"
echo "Ctrl+E refused, the program quit and wrote its settings"
exit 0
