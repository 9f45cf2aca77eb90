#!/usr/bin/env bash
# Quits the program while a file chooser is open (the console's import, and Options' "Load a saved state"),
# by the window's close button, Ctrl+Q and Alt+F4, under openbox or with no window manager. Each time the
# program must end within 15 s with its state saved, and without an assertion.
# Arguments: tw_program_probe, x11_drive, openbox|bare.
set -u
probe_program="$1"
drive="$2"
manager="$3"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

tw_skip_without_manager "$manager"
command -v xdotool > /dev/null || tw_fail "xdotool is not installed"

tw_own_display || tw_fail "Xvfb did not start"
tw_start_manager "$manager"
probe="$tw_home/probe.txt"

field() { grep -m1 "^$1 " "$probe" 2> /dev/null | cut -d' ' -f2-; }
click() {
    # shellcheck disable=SC2046
    xdotool mousemove --sync $(field "$1") sleep 0.2 click 1
}

open_chooser() {
    case "$1" in
        import)
            tw_await_probe "$probe" import "^[0-9]+ [0-9]+$" 30 || tw_fail "the import button never became clickable"
            click import
            tw_await_probe "$probe" chooser "^Import a MIDI phrase$" 10 ;;
        state)
            tw_await_probe "$probe" options "^[0-9]+ [0-9]+$" 30 || tw_fail "the options button never became clickable"
            click options
            tw_await_probe "$probe" loadStateItem "^[0-9]+ [0-9]+$" 10 || tw_fail "the options menu did not open"
            click loadStateItem
            tw_await_probe "$probe" chooser "^Load a saved state$" 10 ;;
    esac
}

for chooser in import state; do
    for way in close ctrl-q alt-f4; do
        tw_way="$manager, $chooser chooser open, $way"
        rm -rf "$tw_home/.Tarnwell" "$probe"
        tw_start_program "$probe_program" "$probe"
        tw_await_probe "$probe" ready "^1$" 60 || tw_fail "the console never showed"
        open_chooser "$chooser" || tw_fail "the chooser did not open"
        sleep 0.5
        case "$way" in
            close)  click close ;;
            ctrl-q) xdotool key ctrl+q ;;
            alt-f4) xdotool key alt+F4 ;;
        esac
        tw_expect_saved_quit
        ! grep -q "JUCE Assertion failure" "$tw_home/out.log" || tw_fail "an assertion failed on the way out"
        echo "$tw_way: the program quit and saved its state"
    done
done
exit 0
