#!/usr/bin/env bash
# Installs the build's bundles into a temporary HOME through `tarnwell.sh install --from`, the same copy
# step the Release install uses, then: the installed launchers answer a Perform request, a host loads the
# installed VST3 and LV2, the command on PATH starts the program, a second install replaces the first
# cleanly, and uninstall leaves the HOME as it found it.
# Arguments: tarnwell.sh, the build folder, the bundle smoke test, the plug-in hosting test, standalone_starts.sh.
set -euo pipefail
script="$1" build="$2" smoke="$3" hosting="$4" starts="$5"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export HOME="$scratch/home"
unset XDG_DATA_HOME
mkdir -p "$HOME/.vst3/Other.vst3"

fail() { echo "FAILED: $*"; exit 1; }

"$script" install --from "$build"
program="$HOME/.local/share/tarnwell/Tarnwell.app/Contents"
vst3="$HOME/.vst3/Tarnwell.vst3"
lv2="$HOME/.lv2/Tarnwell.lv2"
[ -x "$HOME/.local/bin/tarnwell" ] || fail "no command in ~/.local/bin"
desktop="$HOME/.local/share/applications/tarnwell.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Icon=tarnwell' "$desktop" || fail "the desktop entry names no icon"
for size in 48 256; do
    icon="$HOME/.local/share/icons/hicolor/${size}x${size}/apps/tarnwell.png"
    [ -f "$icon" ] || fail "no ${size} px icon"
    dimensions=$(python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print(*struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "none")' "$icon")
    [ "$dimensions" = "$size $size" ] || fail "the ${size} px icon is not a ${size} px PNG: $dimensions"
done

TW_PROGRAM_CONTENTS="$program" TW_VST3_CONTENTS="$vst3/Contents" TW_LV2_CONTENTS="$lv2" "$smoke"
TW_VST3_BUNDLE="$vst3" TW_LV2_BUNDLE="$lv2" "$hosting"
bash "$starts" "$HOME/.local/bin/tarnwell"

# A second install replaces the first whole: nothing of the first copy stays behind.
touch "$vst3/Contents/Resources/closure/stale.py" "$lv2/stale.ttl"
"$script" install --from "$build"
[ ! -e "$vst3/Contents/Resources/closure/stale.py" ] || fail "the VST3 kept a file of the earlier install"
[ ! -e "$lv2/stale.ttl" ] || fail "the LV2 kept a file of the earlier install"

# The settings folder is the user's: uninstall keeps it.
mkdir -p "$HOME/.Tarnwell" && touch "$HOME/.Tarnwell/Tarnwell.settings"
"$script" uninstall
left=$(cd "$HOME" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./.Tarnwell ./.Tarnwell/Tarnwell.settings ./.vst3 ./.vst3/Other.vst3 " ] || fail "uninstall left: $left"
echo "installed, hosted and uninstalled"
