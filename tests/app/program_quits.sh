#!/usr/bin/env bash
# Quits the program by each way a user or the system has, and checks each time that it ended cleanly and
# that the settings file holds the processor state and the window position:
#   close    the window's close button (the window manager's close request)
#   ctrl-q   the Quit command's key
#   TERM, HUP, INT   the signals of a desktop ending the program, a logout, Ctrl+C in a terminal
#   display  the X display going away under it (its own Xvfb, stopped); Xlib then ends the program
# Arguments: the program, x11_drive, the way.
set -u
program="$1"
drive="$2"
way="$3"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

fail()
{
    echo "$way: $1"
    cat "$tw_home/out.log"
    exit 1
}

# A display of the test's own, so that stopping it touches nothing else.
tw_own_display || fail "Xvfb did not start"

# Stands in for a window manager, so the window's close button protocol exists.
"$drive" atoms &
tw_helpers+=($!)
sleep 0.5

tw_start_program "$program"
tw_drive wait Tarnwell 30 || fail "the main window did not appear"
sleep 1

case "$way" in
    close)          tw_drive close Tarnwell || fail "the main window went away" ;;
    ctrl-q)
        # A loaded machine may still be building the window's content; the key is pressed again then.
        for _ in $(seq 1 5); do
            tw_drive ctrl-q Tarnwell 1 || break
            sleep 2
        done ;;
    TERM|HUP|INT)   kill -s "$way" "$tw_pid" ;;
    display)        kill "$tw_xvfb" ;;
    *)              fail "unknown way" ;;
esac

tw_wait_exit 15 || fail "the program did not quit"
# Xlib ends a program whose display went away with status 1; every other way is a normal end.
expected=0
[ "$way" = display ] && expected=1
[ "$tw_status" -eq "$expected" ] || fail "the program ended with status $tw_status"

settings="$tw_home/.Tarnwell/Tarnwell.settings"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q 'name="filterState"' "$settings" || fail "the settings hold no processor state"
grep -q 'name="windowX"' "$settings" || fail "the settings hold no window position"
echo "$way: the program quit and wrote its settings with the processor state"
exit 0
