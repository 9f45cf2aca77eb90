#!/usr/bin/env bash
# Tarnwell in a real host: Ardour's Lua session runner on its Dummy backend, headless. For the LV2 and
# the VST3 at once: set Timbre Modulation, roll, save; a new Ardour process re-opens the session, reads
# the same value, rolls, and reads it again. Skipped (exit 77) where Ardour or Xvfb is not installed.
# Arguments: the VST3 bundle, the LV2 bundle.
set -u
vst3="$1" lv2="$2"
here=$(cd "$(dirname "$0")" && pwd)
lua=$(ls /usr/bin/ardour*-lua 2> /dev/null | sort -V | tail -n 1)
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2> /dev/null | sort -V | tail -n 1)
if [ -z "$lua" ] || [ -z "$scanner" ]; then
    echo "SKIPPED: Ardour is not installed (no /usr/bin/ardour*-lua); apt-get install ardour to host the plug-ins in it"
    exit 77
fi

if ! command -v Xvfb > /dev/null; then
    echo "SKIPPED: Xvfb is not installed; apt-get install xvfb to give Ardour's plug-ins a display of their own"
    exit 77
fi

scratch=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && { kill "$xvfb"; wait "$xvfb"; } 2> /dev/null; rm -rf "$scratch"' EXIT
trap 'exit 143' TERM INT
fail() { echo "FAILED: $*"; exit 1; }

# Ardour finds plug-ins under HOME and keeps its settings and plug-in cache there; copies keep the build
# tree out of its reach.
export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
cp -a "$lv2" "$HOME/.lv2/" && cp -a "$vst3" "$HOME/.vst3/" || fail "could not copy the bundles"

# The plug-ins' JUCE opens a display even in a headless host (":0.0" when DISPLAY is unset), and Xlib
# ends the whole host with status 1 when that display goes away, or crashes its audio thread on the
# way out. So the scanner and every Ardour run get a display of their own that outlives them all.
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3> "$scratch/display" > "$scratch/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xvfb" 2> /dev/null || fail "Xvfb did not start: $(tail -n 3 "$scratch/xvfb.log")"
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(cat "$scratch/display")"

# The manifest's first subject is the plug-in; its UI and presets follow.
lv2uri=$(sed -n 's/^<\([^>]*\)>$/\1/p' "$lv2/manifest.ttl" | head -n 1)
[ -n "$lv2uri" ] || fail "no plug-in URI in the LV2 manifest"

# Headless Ardour only reads the VST3 cache, so the bundle is indexed first.
LD_LIBRARY_PATH=$(dirname "$scanner") "$scanner" -f "$HOME/.vst3/$(basename "$vst3")" > "$scratch/scan.log" 2>&1
rc=$?
[ $rc -eq 0 ] && ls "$HOME"/.cache/ardour*/vst/*.v3i > /dev/null 2>&1 \
    || fail "ardour-vst3-scanner could not index the VST3 (exit $rc): $(grep -v '^\[Info\]' "$scratch/scan.log" | tail -n 3)"

# A phase counts once all is read and saved and Ardour has closed the session and ended cleanly;
# anything else, a crash above all, fails the test.
phase() { # phase NAME FORMAT ID
    local rc
    timeout -k 5 120 "$lua" "$here/ardour_round_trip.lua" "$1" "$2" "$3" "$scratch/$2" < /dev/null \
        > "$scratch/$2-$1.log" 2>&1
    rc=$?
    [ $rc -eq 0 ] && grep -q '^OK$' "$scratch/$2-$1.log" && return 0
    echo "$2 $1: Ardour ended with status $rc"
    return 1
}
# The plug-in's own value as each snapshot holds it, read before a later save can touch the state.
held() { # held FORMAT WHEN...
    local format=$1 when; shift
    for when in "$@"; do
        echo "HELD $when $(/usr/bin/python3 "$here/saved_timbre.py" "$scratch/$format" "$when" "$format")"
    done >> "$scratch/$format-held.log"
}
trip() { # trip FORMAT ID
    phase save "$1" "$2" && held "$1" played && phase reopen "$1" "$2" && held "$1" reopened replayed
}

trip LV2 "$lv2uri" & lv2pid=$!
trip VST3 "$(basename "$vst3" .vst3)" & vst3pid=$!
wait $lv2pid; lv2rc=$?
wait $vst3pid; vst3rc=$?

# The plug-in's own state must hold the value set at every moment, and Ardour's control must read it.
# One exception is Ardour's, not ours: Ardour 7 keeps an LV2 parameter property's control value only in
# memory; it neither saves it with the session nor takes it from the plug-in's reports, so after a
# re-open that control reads its default while the plug-in holds, uses and saves the value it had.
status=0
for format in LV2 VST3; do
    rc=$lv2rc; [ $format = VST3 ] && rc=$vst3rc
    if [ "$rc" -ne 0 ]; then
        echo "$format: the round trip broke off; the end of each phase's log:"
        for log in "$scratch/$format"-save.log "$scratch/$format"-reopen.log; do
            [ -f "$log" ] && { echo "--- $(basename "$log")"; grep -v -E '^\[Info\]|^$' "$log" | tail -n 8; }
        done
        status=1
        continue
    fi
    # The state saved right after the move may predate the plug-in hearing of it; after rolling it has.
    set=$(sed -n 's/^HELD played //p' "$scratch/$format-held.log")
    [ "$set" != none ] && [ "$set" != 0.000000 ] || { echo "$format: the saved state holds no Timbre Modulation ($set)"; status=1; }
    shown=$(sed -n 's/^READ set //p' "$scratch/$format-save.log")
    for when in played reopened replayed; do
        held=$(sed -n "s/^HELD $when //p" "$scratch/$format-held.log")
        read=$(sed -n "s/^READ $when //p" "$scratch/$format"-*.log)
        echo "$format $when: the plug-in holds $held (set $set), Ardour's control reads $read (set $shown)"
        [ "$held" = "$set" ] || { echo "$format: the plug-in lost Timbre Modulation ($when)"; status=1; }
        if [ "$read" != "$shown" ]; then
            if [ $format = LV2 ] && [ $when != played ] && [ "$read" = 0.000000 ] && [ "$held" = "$set" ]; then
                echo "$format $when: note: Ardour's control for the LV2 property reads its default (an Ardour limitation)"
            else
                echo "$format: Ardour's control lost Timbre Modulation ($when)"; status=1
            fi
        fi
    done
done
[ $status -eq 0 ] && echo "both formats keep Timbre Modulation through save, re-open and rolling"
exit $status
