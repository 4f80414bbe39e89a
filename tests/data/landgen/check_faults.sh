#!/bin/sh
# landgen --check must name each fault planted in a copy of one landscape.
# Arguments: the landgen binary, the built program folder, a scratch folder.
set -u
landgen="$1"; dist="$2"; scratch="$3"
rm -rf "$scratch" && mkdir -p "$scratch/landscapes/3d" "$scratch/pics" || exit 1
cp -r "$dist/landscapes/3d/Wales" "$scratch/landscapes/3d/" && cp "$dist/pics/bulletmesh.x" "$scratch/pics/" || exit 1
w="$scratch/landscapes/3d/Wales"
# Course 1: the runway decal, the shadow row, the chimney and the paused call.
sed -i -e 's/\(runway\.kwx .*\) OFF 4/\1 OFF 1/' -e 's/SHADOWDARK 96/SHADOWDARK 90/' -e 's/FREQ 0\.25/FREQ 0.4/' \
    -e 's/^birdcall\.wav KIND 1/birdcall.wav KIND 0/' "$w/Wales1.scn"
# Course 2: the lake sunk to 1 m, under the ground in its middle.
sed -i 's/^\(TYPE WATER_REF DIM [0-9.]* [0-9.]* POS [-0-9.]*\) [0-9.]* /\1 1 /' "$w/Wales2.scn"
# Course 4: a dome beyond the far plane. A sound that is not a wave file.
sed -i 's/SKY_DOME SIZE [0-9.]*/SKY_DOME SIZE 9000/' "$w/Wales4.scn"
printf 'not a wave' > "$w/sounds/birdcall.wav"
out=$("$landgen" --check "$scratch" 2>&1) && { echo "the check passed planted faults"; exit 1; }
status=0
for expect in "Wales1.scn: the runway decal is not drawn 4 depth steps forward" \
              "Wales1.scn: the shadow row is not 256 96 0" \
              "Wales1.scn: the chimney smoke does not rise every 0.25 s with the wind" \
              "Wales1.scn: the sound list lacks a looped box sound or a sphere sound with pauses" \
              "Wales2.scn: the water at (540, 540) lies under the ground" \
              "Wales4.scn: the far plane cuts the sky dome" \
              "Wales/sounds/birdcall.wav: is not a readable wave file"; do
    case "$out" in
    *"$expect"*) ;;
    *) echo "not reported: $expect"; status=1 ;;
    esac
done
[ $status -eq 0 ] || echo "$out"
exit $status
