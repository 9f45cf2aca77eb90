#!/usr/bin/env bash
# Renders the console after a Perform of a made-up phrase of 2,000 notes and one of 20,000, each at
# the default scale step (2) and at the smallest (0) and largest (4), into
# docs/console-2000-notes-stepN.png and docs/console-20000-notes-stepN.png, on a virtual
# 2560 x 1440 screen (where the largest step fits). Builds the renderer first; set TW_BUILD_DIR
# to use another build.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TW_BUILD_DIR:-$here/build}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" --target tw_console_screenshots -j "$(nproc)"

xvfb-run -a -s "-screen 0 2560x1440x24" "$build/tests/console/tw_console_screenshots" "$here/docs"
