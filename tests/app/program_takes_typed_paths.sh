#!/usr/bin/env bash
# The program's choosers (Options' "Save current state" and "Load a saved state", the console's import), under
# openbox or with no window manager, each take a full path typed as soon as they have opened, with no click, and
# one Return acts on it: the save writes its file at the typed path, not under the name it suggested; the load and
# the import take the typed file.
# Arguments: tw_program_probe, x11_drive, openbox|bare.
set -u
probe_program="$1"
drive="$2"
manager="$3"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

tw_skip_without_manager "$manager"
command -v xdotool > /dev/null || tw_fail "xdotool is not installed"

tw_own_display 1920x1080 || tw_fail "Xvfb did not start"
tw_start_manager "$manager"
probe="$tw_home/probe.txt"

field() { tw_probe_field "$probe" "$1"; }
click() { tw_click_probed "$probe" "$1"; }
await_clickable() {
    tw_await_probe "$probe" "$1" "^[0-9]+ [0-9]+$" "$2" && return 0
    kill -0 "$tw_pid" 2> /dev/null || tw_fail "the program ended"
    tw_fail "the $1 control never became clickable"
}

# Opens the chooser and waits until it shows and has the input focus, so that keys go to it; nothing in it is
# clicked.
open_chooser() {
    local title
    case "$1" in
        import)
            await_clickable import 30
            click import
            title="Import a MIDI phrase" ;;
        save|load)
            await_clickable options 30
            click options
            await_clickable "$1StateItem" 10
            click "$1StateItem"
            if [ "$1" = save ]; then title="Save current state"; else title="Load a saved state"; fi ;;
    esac
    tw_await_probe "$probe" chooser "^$title$" 10 || tw_fail "the chooser did not open"
    tw_drive focused "$title" 10 || tw_fail "the chooser did not take the input focus"
}

# Types the path and presses Return once: the chooser closes.
take_typed_path() {
    xdotool type "$1"
    xdotool key Return
    tw_await_probe "$probe" chooser "^$" 10 || tw_fail "the chooser stayed open after one Return, or the program ended"
}

mkdir -p "$tw_home/states" "$tw_home/kept" "$tw_home/midi"
cp "$(dirname "${BASH_SOURCE[0]}")/../data/import_format0_running_status.mid" "$tw_home/midi/phrase.mid"
tw_start_program "$probe_program" "$probe"
tw_await_probe "$probe" ready "^1$" 60 || tw_fail "the console never showed"

# The chooser starts in the home folder and suggests "Tarnwell state.xml" there.
tw_way="$manager, save current state"
open_chooser save
take_typed_path "$tw_home/states/mpe.xml"
tw_await_probe "$probe" stateFile "^$tw_home/states/mpe.xml$" 10 || tw_fail "the state was not saved at the typed path"
[ -s "$tw_home/states/mpe.xml" ] || tw_fail "no state file at the typed path"
[ ! -e "$tw_home/Tarnwell state.xml" ] || tw_fail "the state was saved under the suggested name"
echo "$tw_way: saved at the typed path"

# The chooser starts on the state just saved; the typed path leads elsewhere.
tw_way="$manager, load a saved state"
cp "$tw_home/states/mpe.xml" "$tw_home/kept/gig.xml"
open_chooser load
take_typed_path "$tw_home/kept/gig.xml"
tw_await_probe "$probe" stateFile "^$tw_home/kept/gig.xml$" 10 || tw_fail "the typed state was not loaded: $(field stateFile)"
echo "$tw_way: loaded the typed file"

tw_way="$manager, import"
open_chooser import
take_typed_path "$tw_home/midi/phrase.mid"
tw_await_probe "$probe" source "^phrase$" 10 || tw_fail "the typed file was not imported: $(field source)"
echo "$tw_way: imported the typed file"

tw_way="$manager, quitting"
tw_ask_to_quit close
tw_expect_saved_quit
! grep -q "JUCE Assertion failure" "$tw_home/out.log" || tw_fail "an assertion failed"
exit 0
