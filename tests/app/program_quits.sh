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

tw_way="$way"
tw_start_shown "$program"
sleep 1

case "$way" in
    close|ctrl-q)   tw_ask_to_quit "$way" ;;
    TERM|HUP|INT)   kill -s "$way" "$tw_pid" ;;
    display)        kill "$tw_xvfb" ;;
    *)              tw_fail "unknown way" ;;
esac

# Xlib ends a program whose display went away with status 1; every other way is a normal end.
if [ "$way" = display ]; then tw_expect_saved_quit 1; else tw_expect_saved_quit; fi
echo "$way: the program quit and wrote its settings with the processor state"
exit 0
