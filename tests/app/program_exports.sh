#!/usr/bin/env bash
# Starts the program in a private HOME, presses Ctrl+E before any performance, expects the refusal,
# quits through the window's close button and checks that the settings were written.
set -u
program="$1"
drive="$2"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

tw_start_shown "$program"

# The refusal comes as a warning box titled "Export"; a written file would be titled "Exported".
tw_drive ctrl-e Tarnwell || tw_fail "the main window went away"
tw_drive wait Export 10 || tw_fail "Ctrl+E showed no refusal"
tw_ask_to_quit close

tw_expect_saved_quit
echo "Ctrl+E refused, the program quit and wrote its settings"
exit 0
