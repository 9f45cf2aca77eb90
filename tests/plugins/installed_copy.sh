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
[ -f "$HOME/.local/share/applications/tarnwell.desktop" ] || fail "no desktop entry"

TW_PROGRAM_CONTENTS="$program" TW_VST3_CONTENTS="$vst3/Contents" TW_LV2_CONTENTS="$lv2" "$smoke"
TW_VST3_BUNDLE="$vst3" TW_LV2_BUNDLE="$lv2" "$hosting"
bash "$starts" "$HOME/.local/bin/tarnwell"

# A second install replaces the first whole: nothing of the first copy stays behind.
touch "$vst3/Contents/Resources/closure/stale.py" "$lv2/stale.ttl"
"$script" install --from "$build"
[ ! -e "$vst3/Contents/Resources/closure/stale.py" ] || fail "the VST3 kept a file of the earlier install"
[ ! -e "$lv2/stale.ttl" ] || fail "the LV2 kept a file of the earlier install"

"$script" uninstall
left=$(cd "$HOME" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./.vst3 ./.vst3/Other.vst3 " ] || fail "uninstall left: $left"
echo "installed, hosted and uninstalled"
