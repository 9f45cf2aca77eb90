#!/usr/bin/env bash
# Runs a test program on an X server of its own: the program reads back from the screen what an editor drew,
# and on a display shared with other tests their windows could lie over it.
# Arguments: the test program and its arguments.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../app/program_helper.sh"
tw_program_folder
tw_own_display || tw_fail "Xvfb did not start"
"$@"
