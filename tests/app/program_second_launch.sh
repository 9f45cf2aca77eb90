#!/usr/bin/env bash
# A second launch while the program runs: the running window comes to the front and takes the focus
# (read through Xlib), the second launch prints one line and ends with status 0, and no second window
# appears. Both launches share the test's own lock folder, as two launches by one user share the machine's.
# Arguments: the program, x11_drive.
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
"$drive" atoms &
tw_helpers+=($!)
sleep 0.5

tw_start_program "$program"
tw_drive wait Tarnwell 30 || fail "the main window did not appear"
sleep 1

# Another program's window takes the focus.
"$drive" cover &
tw_helpers+=($!)
"$drive" wait Cover 10 || fail "the cover window did not appear"
"$drive" focused Cover 10 || fail "the cover window did not take the focus"

# Its standard output only: a Debug build also prints JUCE's banner on standard error.
second=$(tw_run_program timeout 30 "$program" 2> "$tw_home/second.err")
status=$?
[ "$status" -eq 0 ] || fail "the second launch ended with status $status: $second"
[ "$second" = "Tarnwell is already running; its window was brought to the front." ] \
    || fail "the second launch printed: $second $(cat "$tw_home/second.err")"
tw_drive focused Tarnwell 10 || fail "the running window did not come to the front"
kill -0 "$tw_pid" 2> /dev/null || fail "the running program ended"

tw_drive close Tarnwell
tw_wait_exit 15 || fail "the program did not quit"
echo "the second launch raised the running window"
exit 0
