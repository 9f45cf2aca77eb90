#!/usr/bin/env bash
# Remakes the screenshots under docs/ from a build (default build/): the classic editor after an
# import and a Perform through the build's bundle, on an Xvfb display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TW_BUILD_DIR:-$here/build}"
cmake --build "$build" --target tw_classic_screenshot
cd "$here"
xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/editor/tw_classic_screenshot" docs/classic-editor.png
echo "wrote docs/classic-editor.png"
