#!/bin/sh
# Draws every built-in picture into docs/images through the magazine's own
# renderer (vorlane-art-render of BUILD_DIR), for docs/contact-sheet.md.
#
#   tools/art/contact_sheet.sh BUILD_DIR
set -eu
build=${1:?usage: contact_sheet.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
render="$build/vorlane-art-render"
screens="$root/src/data/screens"
out="$root/docs/images"
mkdir -p "$out"
for k in 0 1 2 3 5 6 7 8 9; do
    "$render" "$out/screen$k.png" "$screens/screen$k.bin"
done
# The end screen is shown after a mode set: 9-dot cells, bit 7 blinking.
"$render" --nine --blink "$out/screen4.png" "$screens/screen4.bin"
"$render" --half --columns 4 "$out/frames.png" \
    "$screens/frame0.bin" "$screens/frame1.bin" "$screens/frame2.bin" "$screens/frame3.bin" \
    "$screens/frame4.bin" "$screens/frame5.bin" "$screens/frame6.bin" "$screens/frame7.bin" \
    "$screens/frame8.bin" "$screens/frame9.bin" "$screens/frame10.bin"
"$render" "$out/intro.png" "$screens/intro.bin"
"$render" "$out/setup.png" "$screens/setup.bin"
