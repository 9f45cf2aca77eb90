#!/usr/bin/env bash
# Remakes the classic editor's screenshots under docs/ from a build (default build/): the editor after an
# import and a Perform through the build's bundle, on a 1920 x 1200 Xvfb display, with a generated phrase of
# 2,000 notes and one of 20,000 short notes, each at the first size on that display (1280 x 860), the
# smallest size (840 x 384, as the standalone program has it; a plug-in's is 968 x 384) and the largest
# step (1880 x 1040).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TW_BUILD_DIR:-$here/build}"
cmake --build "$build" --target tw_classic_screenshot
cd "$here"

shoot() # output width height notes
{
    xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tests/editor/tw_classic_screenshot" "$@"
    echo "wrote $1"
}

shoot docs/classic-editor.png 1280 860 2000
for notes in 2000 20000; do
    [ "$notes" = 2000 ] || shoot "docs/classic-editor-$notes.png" 1280 860 "$notes"
    shoot "docs/classic-editor-$notes-smallest.png" 840 384 "$notes" program
    shoot "docs/classic-editor-$notes-largest.png" 1880 1040 "$notes"
done
