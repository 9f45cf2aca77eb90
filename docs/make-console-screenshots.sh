#!/usr/bin/env bash
# Renders the console at scale steps 0 and 4 into docs/console-step0.png and docs/console-step4.png,
# and after a Perform of a short melody into docs/console-performed.png,
# on a virtual 1920 x 1200 screen. Builds the renderer first; set TW_BUILD_DIR to use another build.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TW_BUILD_DIR:-$here/build}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" --target tw_console_screenshots -j "$(nproc)"

xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/console/tw_console_screenshots" "$here/docs"
