#!/usr/bin/env bash
# With a dialog open (the console's import chooser, Options' "Load a saved state" chooser, the manual-tempo
# dialog) or a message box (the overwrite warning of a second "Save current state", over its chooser, and the
# refusal of Ctrl+E before a performance), under openbox or with no window manager:
# - Alt+F4, the window manager's close request on the dialog and Escape close that dialog alone: the program
#   runs on, and opens the dialog again; in a file chooser also Escape typed into the file-name box after a name;
# - a tempo typed into the manual-tempo dialog as soon as it has opened, then Return, sets that tempo;
# - the window's close button and Ctrl+Q quit the program within 15 s with its state saved, and without an
#   assertion.
# Under openbox, Alt+F4 is the window manager's: it sends the focused dialog the close request. With no window
# manager, the dialog gets Alt+F4 as a key.
# Arguments: tw_program_probe, x11_drive, openbox|bare.
set -u
probe_program="$1"
drive="$2"
manager="$3"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder

tw_skip_without_manager "$manager"
command -v xdotool > /dev/null || tw_fail "xdotool is not installed"

# Wide enough for the whole console window: on the default 1280 pixels the centre of its close button lies off the
# screen, and a click there lands on the screen's edge instead.
tw_own_display 1920x1080 || tw_fail "Xvfb did not start"
tw_start_manager "$manager"
probe="$tw_home/probe.txt"

field() { tw_probe_field "$probe" "$1"; }
click() { tw_click_probed "$probe" "$1"; }

# The probe's line that names the dialog while it is open, and the dialog's title.
dialog_line() { case "$1" in import|state) echo chooser ;; *) echo alert ;; esac; }
dialog_title() {
    case "$1" in
        import)    echo "Import a MIDI phrase" ;;
        state)     echo "Load a saved state" ;;
        tempo)     echo "Manual tempo" ;;
        overwrite) echo "File already exists" ;;
        export)    echo "Export" ;;
    esac
}
state_file="$tw_home/Tarnwell state.xml"

await_clickable() {
    tw_await_probe "$probe" "$1" "^[0-9]+ [0-9]+$" "$2" && return 0
    kill -0 "$tw_pid" 2> /dev/null || tw_fail "the program ended"
    tw_fail "the $1 control never became clickable"
}

# Options > "Save current state...", saved where the chooser starts (the home folder, which has no Documents).
save_state() {
    await_clickable options 30
    click options
    await_clickable saveStateItem 10
    click saveStateItem
    await_clickable chooserOk 10
    click chooserOk
}

# Opens the dialog and waits until it shows and has the input focus, so that keys go to it.
open_dialog() {
    case "$1" in
        import) await_clickable import 30; click import ;;
        state)
            await_clickable options 30
            click options
            await_clickable loadStateItem 10
            click loadStateItem ;;
        tempo)  await_clickable tempoSet 30; click tempoSet ;;
        overwrite)
            if [ ! -f "$state_file" ]; then
                save_state
                tw_await_probe "$probe" chooser "^$" 10 && [ -f "$state_file" ] || tw_fail "the first save wrote no state"
                echo kept > "$state_file"
            fi
            save_state ;;
        export)
            # JUCE reads the modifiers again from the pointer's events: after an Alt+F4 that the window manager
            # took, it counts Alt as held until the pointer moves.
            await_clickable options 30
            # shellcheck disable=SC2046
            xdotool mousemove $(field options) mousemove_relative 1 1
            tw_drive ctrl-e Tarnwell || tw_fail "the main window went away" ;;
    esac
    local title
    title=$(dialog_title "$1")
    tw_await_probe "$probe" "$(dialog_line "$1")" "^$title$" 10 || tw_fail "the dialog did not open"
    tw_drive focused "$title" 10 || tw_fail "the dialog did not take the input focus"
}

for dialog in import state tempo overwrite export; do
    for quit in close ctrl-q; do
        tw_way="$manager, $dialog open"
        rm -rf "$tw_home/.Tarnwell" "$probe" "$state_file"
        tw_start_program "$probe_program" "$probe"
        tw_await_probe "$probe" ready "^1$" 60 || tw_fail "the console never showed"

        # Once per dialog: each way of closing it leaves the program running.
        if [ "$quit" = close ]; then
            case "$dialog" in
                tempo)        typed=typed-tempo ;;
                import|state) typed=escape-in-file-name ;;
                *)            typed="" ;;
            esac
            for dismiss in alt-f4 close-request escape $typed; do
                tw_way="$manager, $dialog open, $dismiss"
                open_dialog "$dialog"
                case "$dismiss" in
                    alt-f4)        xdotool key alt+F4 ;;
                    close-request) tw_drive close "$(dialog_title "$dialog")" 5 || tw_fail "the dialog's window was not found" ;;
                    escape)        xdotool key Escape ;;
                    escape-in-file-name)
                        await_clickable fileName 10
                        click fileName
                        xdotool type notes
                        xdotool key Escape ;;
                    typed-tempo)   xdotool type 200; xdotool key Return ;;
                esac
                tw_await_probe "$probe" "$(dialog_line "$dialog")" "^$" 10 || tw_fail "the dialog did not close, or the program ended"
                if [ "$dismiss" = typed-tempo ]; then
                    tw_await_probe "$probe" tempo "^Tempo: 200.00 Manual$" 10 || tw_fail "the typed tempo was not set: $(field tempo)"
                fi
                echo "$tw_way: the dialog closed"
                # The refused overwrite leaves its chooser up.
                if [ "$dialog" = overwrite ]; then
                    grep -qx kept "$state_file" || tw_fail "the state file was overwritten"
                    tw_drive close "Save current state" 5 || tw_fail "the save chooser did not stay up"
                    tw_await_probe "$probe" chooser "^$" 10 || tw_fail "the save chooser did not close"
                fi
            done
        fi

        tw_way="$manager, $dialog open, $quit"
        open_dialog "$dialog"
        case "$quit" in
            close)  click close ;;
            ctrl-q) xdotool key ctrl+q ;;
        esac
        tw_expect_saved_quit
        ! grep -q "JUCE Assertion failure" "$tw_home/out.log" || tw_fail "an assertion failed on the way out"
        echo "$tw_way: the program quit and saved its state"
    done
done
exit 0
