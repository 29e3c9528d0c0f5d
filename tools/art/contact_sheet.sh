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
# The gallery as the built issue holds it (vorlane.002, its ten images one
# after the other), at a quarter of its size, drawn with bit 7 as blink: as
# every visit after the first shows it.
gallery="$build/issue/vorlane.002"
pieces=$(mktemp -d)
trap 'rm -rf "$pieces"' EXIT
first=0
k=1
set --
for rows in 252 134 193 182 154 211 247 111 123 105; do
    dd if="$gallery" of="$pieces/piece$k.bin" bs=160 skip=$first count=$rows status=none
    set -- "$@" "$pieces/piece$k.bin"
    first=$((first + rows))
    k=$((k + 1))
done
"$render" --blink --half --half --columns 10 "$out/gallery.png" "$@"
