#!/usr/bin/env bash
# Starts the standalone program with a private settings folder and lock and checks it is still up after a
# few seconds.
set -u
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../app/program_helper.sh"
tw_program_folder

tw_start_program "$program"
sleep 4
if ! kill -0 "$tw_pid" 2> /dev/null; then
    echo "the program exited early:"
    cat "$tw_home/out.log"
    exit 1
fi
echo "the program ran"
exit 0
