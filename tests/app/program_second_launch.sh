#!/usr/bin/env bash
# A second launch while the program runs: the running window comes to the front and takes the focus
# (read through Xlib), and the second launch prints one line and ends with status 0. Both launches share the test's own lock folder, as two launches by one user share the machine's.
# Arguments: the program, x11_drive.
set -u
program="$1"
drive="$2"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

tw_start_shown "$program"
sleep 1

# Another program's window takes the focus.
"$drive" cover &
tw_helpers+=($!)
"$drive" wait Cover 10 || tw_fail "the cover window did not appear"
"$drive" focused Cover 10 || tw_fail "the cover window did not take the focus"

# Its standard output only: a Debug build also prints JUCE's banner on standard error.
second=$(tw_run_program timeout 30 "$program" 2> "$tw_home/second.err")
status=$?
[ "$status" -eq 0 ] || tw_fail "the second launch ended with status $status: $second"
[ "$second" = "Tarnwell is already running; its window was brought to the front." ] \
    || tw_fail "the second launch printed: $second $(cat "$tw_home/second.err")"
tw_drive focused Tarnwell 10 || tw_fail "the running window did not come to the front"
kill -0 "$tw_pid" 2> /dev/null || tw_fail "the running program ended"

tw_ask_to_quit close
tw_wait_exit 15 || tw_fail "the program did not quit"
echo "the second launch raised the running window"
exit 0
