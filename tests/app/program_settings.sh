#!/usr/bin/env bash
# Starts the program with a settings file or folder it cannot use as it stands and quits it through the
# close button, as a user that file permissions bind (nobody, when the tests run as root, with a HOME it
# owns). Checks that nothing the user had is written over without a kept copy, that the program says so
# once on stderr with the settings file's path and the system's reason, and that a case it can write
# still saves:
#   unwritable-folder  ~/.Tarnwell cannot be written; a good settings file inside
#   folder-in-place    a folder where Tarnwell.settings should be
#   unreadable-file    Tarnwell.settings cannot be opened (mode 000)
#   unreadable-stuck   the same in a folder that cannot be written: it cannot be moved aside either
#   garbage            Tarnwell.settings holds no settings
#   kept-before        the same, beside a copy an earlier start kept (and could not read): both stay
#   missing-folder     no ~/.Tarnwell: a first start
# Arguments: the program, x11_drive, the case.
set -u
program="$1"
drive="$2"
case="$3"
source "$(dirname "${BASH_SOURCE[0]}")/program_helper.sh"
tw_program_folder
tw_way="$case"

folder="$tw_home/.Tarnwell"
settings="$folder/Tarnwell.settings"
kept="$settings.unreadable"
# The permissions are put back first, so that the test's folder can be removed.
trap 'chmod -R u+rwX "$tw_home" 2> /dev/null; tw_program_cleanup' EXIT

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)

good='<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="userMarker" val="Violin / Romantic"/>
  <VALUE name="windowX" val="10"/>
</PROPERTIES>'
mkdir -p "$folder"
case "$case" in
    unwritable-folder)
        echo "$good" > "$settings"
        chmod 555 "$folder"
        said="Settings changes will not be kept: $settings cannot be written (Permission denied)." ;;
    folder-in-place)
        mkdir "$settings" && echo keep > "$settings/mine"
        said="Settings changes will not be kept: $settings cannot be written (Is a directory)." ;;
    unreadable-file)
        echo "$good" > "$settings"
        chmod 000 "$settings"
        said="The settings file $settings could not be read (Permission denied); it was kept as Tarnwell.settings.unreadable and the program started with default settings." ;;
    unreadable-stuck)
        echo "$good" > "$settings"
        chmod 000 "$settings"
        chmod 555 "$folder"
        said="The settings file $settings could not be read (Permission denied) nor moved aside (Permission denied); it was left as it is, the program started with default settings, and changes will not be kept." ;;
    garbage)
        echo "not a settings file" > "$settings"
        said="The settings file $settings could not be read; it was kept as Tarnwell.settings.unreadable and the program started with default settings." ;;
    kept-before)
        echo "$good" > "$kept"
        chmod 000 "$kept"
        echo "not a settings file either" > "$settings"
        cp -p "$kept" "$tw_home/earlier-copy"
        cp -p "$settings" "$tw_home/new-copy"
        said="The settings file $settings could not be read; it was kept as Tarnwell.settings (2).unreadable and the program started with default settings." ;;
    missing-folder)
        rmdir "$folder"
        said="" ;;
    *)  tw_fail "unknown case" ;;
esac
if [ -n "${as_user[*]}" ]; then
    chown -R nobody:nogroup "$tw_home"
    # A checkout in a folder only root may enter: the program alone, linked or copied where nobody
    # reaches it, serves (its resources are not needed here).
    if ! "${as_user[@]}" test -x "$program"; then
        mkdir "$tw_home/program"
        ln "$program" "$tw_home/program/Tarnwell" 2> /dev/null || cp "$program" "$tw_home/program/Tarnwell"
        program="$tw_home/program/Tarnwell"
        "${as_user[@]}" test -x "$program" || tw_fail "the user nobody cannot run $program"
    fi
fi

tw_start_shown "${as_user[@]}" "$program"
sleep 1
tw_ask_to_quit close
tw_wait_exit 15 || tw_fail "the program did not quit"
[ "$tw_status" -eq 0 ] || tw_fail "the program ended with status $tw_status"
grep -q "JUCE Assertion failure" "$tw_home/out.log" && tw_fail "JUCE asserted"

told=$(grep -c '^Tarnwell: ' "$tw_home/out.log")
if [ -z "$said" ]; then
    [ "$told" -eq 0 ] || tw_fail "said something about settings it could use"
else
    [ "$told" -eq 1 ] || tw_fail "said $told settings lines on stderr, not one"
    grep -qxF "Tarnwell: $said" "$tw_home/out.log" || tw_fail "did not say: $said"
fi

# What the user had is still there as it was, or kept beside the new file.
chmod -R u+rwX "$tw_home"
holds() { [ "$(cat "$1" 2> /dev/null)" = "$2" ] || tw_fail "$1 does not hold what the user had"; }
case "$case" in
    unwritable-folder|unreadable-stuck)
        holds "$settings" "$good"
        [ ! -e "$kept" ] || tw_fail "a copy appeared" ;;
    folder-in-place)    holds "$settings/mine" keep ;;
    unreadable-file)    holds "$kept" "$good" ;;
    garbage)            holds "$kept" "not a settings file" ;;
    kept-before)
        cmp -s "$tw_home/earlier-copy" "$kept" || tw_fail "the copy kept before was not kept as it was"
        cmp -s "$tw_home/new-copy" "$folder/Tarnwell.settings (2).unreadable" || tw_fail "the new file was not kept beside it" ;;
esac
case "$case" in
    unreadable-file|garbage|kept-before|missing-folder)
        # A settings file it can write still saves the processor state and window position.
        grep -q 'name="filterState"' "$settings" || tw_fail "the settings hold no processor state"
        grep -q 'name="windowX"' "$settings" || tw_fail "the settings hold no window position" ;;
esac
echo "$case: ${said:-the settings were saved}"
exit 0
