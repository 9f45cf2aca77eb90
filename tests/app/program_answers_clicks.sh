#!/usr/bin/env bash
# Clicks the program's console once at a time with a real pointer and nothing after: "-" and "+" (each
# resizes the window, here between the two smallest sizes), a toggle and the window's close button, 30
# times each. Every click must be acted on, and the window fully painted, with no further input: within
# 2 s, or within 20 s on a loaded machine (such clicks are listed). Run on a display of its own, under
# openbox or with no window manager. Arguments: tw_program_probe, x11_drive, openbox|bare.
set -u
probe_program="$1"
drive="$2"
manager="$3"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder
tw_way="$manager"

tw_skip_without_manager "$manager"

tw_own_display 1920x1080 || tw_fail "Xvfb did not start"
tw_start_manager "$manager"
probe="$tw_home/probe.txt"
# The close button only counts here; the program quits by SIGTERM at the end.
tw_start_program "$probe_program" "$probe" count-closes
tw_await_probe "$probe" ready "^1$" 60 || tw_fail "the console never showed"

failed=""
for what in scale toggle close; do
    tw_drive clicks Tarnwell "$probe" "$what" 30 || failed="$failed $what"
done
[ -z "$failed" ] || tw_fail "clicks not answered:$failed"

kill -TERM "$tw_pid"
tw_expect_saved_quit
echo "$manager: every click was acted on and painted without further input"
exit 0
