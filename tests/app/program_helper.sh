# Sourced by the tests that start the program (program_exports, program_quits, program_second_launch,
# program_settings, standalone_starts, installed_copy through standalone_starts, on_own_display).
#
# tw_program_folder: makes the test's own folder, $tw_home, removed at exit by tw_program_cleanup.
# tw_start_program PROGRAM [ARGS...]: starts PROGRAM in the background ($tw_pid), its output in
#   $tw_home/out.log, with
#     HOME and XDG_CONFIG_HOME in $tw_home: the settings go to $tw_home/.Tarnwell/Tarnwell.settings;
#     TARNWELL_TEST_LOCK_DIR=$tw_home: the program's single-instance lock (and the pipe through which a
#       later launch reaches it) live in the test's folder instead of the machine's shared temporary
#       folder. Without it a Tarnwell the user is running, or the tests of another checkout, would make
#       the program under test refuse to start. The variable exists for tests only; with it unset the
#       program keeps one copy per machine, as a user gets it.
# tw_run_program PROGRAM [ARGS...]: the same environment, in the foreground.
# tw_drive COMMAND TITLE...: runs x11_drive ($drive) on the windows of $tw_pid only, so that tests
#   running side by side on one display each drive their own program.
# tw_own_display [WIDTHxHEIGHT]: starts an X server of the test's own (Xvfb) and points DISPLAY at it
#   ($tw_xvfb is its pid): focus, stacking and keys then belong to this test alone, and the test may stop
#   the server.
# tw_start_manager openbox|bare: on that display, starts openbox (with the test's HOME), or makes the atoms
#   a window manager would bring (see tw_start_shown).
# tw_await_probe FILE KEY PATTERN SECONDS: waits until the probe file's KEY line matches PATTERN.
# tw_start_shown PROGRAM: on a display of the test's own, with a stand-in window manager, starts PROGRAM
#   and waits until its main window shows.
# tw_ask_to_quit close|ctrl-q: asks the program's window to quit, once.
# tw_fail MESSAGE: prints the message (after $tw_way when set) and the program's output; fails the test.
# tw_wait_exit SECONDS: waits for $tw_pid to end; sets $tw_status, or returns 1 when it still runs.
# tw_expect_saved_quit [STATUS]: waits for the program to end with STATUS (0 unless given), then checks
#   that its settings file holds the processor state and the window position.

tw_program_folder()
{
    tw_home=$(mktemp -d)
    tw_pid=""
    tw_helpers=()
    trap tw_program_cleanup EXIT
}

tw_program_cleanup()
{
    [ -n "${tw_pid:-}" ] && kill "$tw_pid" 2> /dev/null && wait "$tw_pid" 2> /dev/null
    local helper
    for helper in "${tw_helpers[@]}"; do
        kill "$helper" 2> /dev/null
        wait "$helper" 2> /dev/null
    done
    rm -rf "$tw_home"
}

tw_run_program()
{
    HOME="$tw_home" XDG_CONFIG_HOME="$tw_home/.config" TARNWELL_TEST_LOCK_DIR="$tw_home" "$@"
}

tw_start_program()
{
    # A plain command, so that $! is the program itself and signals reach it.
    HOME="$tw_home" XDG_CONFIG_HOME="$tw_home/.config" TARNWELL_TEST_LOCK_DIR="$tw_home" "$@" > "$tw_home/out.log" 2>&1 &
    tw_pid=$!
}

tw_drive()
{
    TW_DRIVE_PID="$tw_pid" "$drive" "$@"
}

tw_own_display()
{
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3> "$tw_home/display" > /dev/null 2>&1 &
    tw_xvfb=$!
    tw_helpers+=("$tw_xvfb")
    local tenths=100
    while [ "$tenths" -gt 0 ] && [ ! -s "$tw_home/display" ]; do
        sleep 0.1
        tenths=$(( tenths - 1 ))
    done
    [ -s "$tw_home/display" ] || return 1
    export DISPLAY=":$(head -n 1 "$tw_home/display")"
}

tw_fail()
{
    echo "${tw_way:+$tw_way: }$1"
    cat "$tw_home/out.log" 2> /dev/null
    exit 1
}

# Ends the test as skipped (77) when the window manager it asks for is not installed.
tw_skip_without_manager()
{
    if [ "$1" = openbox ] && ! command -v openbox > /dev/null; then
        echo "openbox is not installed: skipped"
        exit 77
    fi
}

tw_start_manager()
{
    local tenths=100
    if [ "$1" = openbox ]; then
        HOME="$tw_home" XDG_CONFIG_HOME="$tw_home/.config" openbox --sm-disable > "$tw_home/openbox.log" 2>&1 &
        tw_helpers+=($!)
        "$drive" managed 10 || tw_fail "openbox did not take the screen"
        return 0
    fi
    # Stands in for a window manager, so the window's close button protocol exists: JUCE reads the
    # atoms once, when it opens the display, so they must be there before the program starts.
    "$drive" atoms > "$tw_home/atoms" &
    tw_helpers+=($!)
    while [ "$tenths" -gt 0 ] && ! grep -q ready "$tw_home/atoms" 2> /dev/null; do
        sleep 0.1
        tenths=$(( tenths - 1 ))
    done
    grep -q ready "$tw_home/atoms" || tw_fail "the window manager's atoms were not made"
}

tw_start_shown()
{
    tw_own_display || tw_fail "Xvfb did not start"
    tw_start_manager bare
    tw_start_program "$@"
    tw_drive wait Tarnwell 30 || tw_fail "the main window did not appear"
}

tw_await_probe()
{
    local tenths=$(( $4 * 10 ))
    while [ "$tenths" -gt 0 ]; do
        grep -m1 "^$2 " "$1" 2> /dev/null | cut -d' ' -f2- | grep -Eq "$3" && return 0
        kill -0 "$tw_pid" 2> /dev/null || return 1
        sleep 0.1
        tenths=$(( tenths - 1 ))
    done
    return 1
}

# The value the probe file "$1" gives for "$2" (a control's centre: "x y").
tw_probe_field()
{
    grep -m1 "^$2 " "$1" 2> /dev/null | cut -d' ' -f2-
}

# Clicks the centre the probe file "$1" gives for "$2". Without --sync, which waits 15 s when the pointer is
# already there (a dialog opened again); the server takes the move before the click all the same, both coming
# from one connection.
tw_click_probed()
{
    # shellcheck disable=SC2046
    xdotool mousemove $(tw_probe_field "$1" "$2") sleep 0.2 click 1
}

tw_ask_to_quit()
{
    tw_drive "$1" Tarnwell 5
}

tw_wait_exit()
{
    local tenths=$(( $1 * 10 ))
    while [ "$tenths" -gt 0 ] && kill -0 "$tw_pid" 2> /dev/null; do
        sleep 0.1
        tenths=$(( tenths - 1 ))
    done
    kill -0 "$tw_pid" 2> /dev/null && return 1
    wait "$tw_pid"
    tw_status=$?
    tw_pid=""
    return 0
}

tw_expect_saved_quit()
{
    tw_wait_exit 15 || tw_fail "the program did not quit"
    [ "$tw_status" -eq "${1:-0}" ] || tw_fail "the program ended with status $tw_status"
    local settings="$tw_home/.Tarnwell/Tarnwell.settings"
    [ -f "$settings" ] || tw_fail "no settings file at $settings"
    grep -q 'name="filterState"' "$settings" || tw_fail "the settings hold no processor state"
    grep -q 'name="windowX"' "$settings" || tw_fail "the settings hold no window position"
}
