#!/bin/sh
# Renders a gallery piece through the magazine's renderer and cuts the
# picture into screens of 50 rows (800 pixels) for looking at them at 1:1:
#   tools/gallery/look.sh issue/gallery/03-lanternfish.ans [BUILD_DIR]
set -e
piece=$1
build=${2:-build-gallery}
name=$(basename "$piece" .ans)
out=/tmp/gallery-look
mkdir -p "$out"
"$build/vorlane-issue" render "$piece" "$out/$name.png"
height=$(identify -format %h "$out/$name.png")
y=0
part=0
while [ "$y" -lt "$height" ]; do
    convert "$out/$name.png" -crop 640x800+0+$y +repage "$out/$name-$part.png"
    y=$((y + 800))
    part=$((part + 1))
done
echo "$out/$name.png: $height pixels, $part parts"
