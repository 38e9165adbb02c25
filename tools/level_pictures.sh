#!/usr/bin/env bash
# A frame of every level from the start (its opening shot) and from each of the four driving views,
# 640x360 at render scale 1, for proving a renderer change: run it with the build before and the
# build after, then compare the folders (the PNG writer gives the same bytes for the same picture):
#   tools/level_pictures.sh OLD/steelway /tmp/before; tools/level_pictures.sh build/release/steelway /tmp/after
#   for f in /tmp/before/*.png; do cmp -s "$f" "/tmp/after/${f##*/}" || echo "differs: ${f##*/}"; done
set -euo pipefail
bin=$(realpath "$1"); out=$2
mkdir -p "$out"
one() {
  local bin=$1 out=$2 mode=$3 i=$4 s data
  s=$out/${mode}_$i.txt
  {
    printf 'store TrainSpeed 20\nstore TrainChosen 0\nselect %s %s\nload "Train simulation"\n' "$mode" "$i"
    printf 'frames 1\nslider /Canvas/HUD/Throttle 1\nwait 1\nscreenshot %s\nwait 3\n' "$out/${mode}_${i}_start.png"
    for v in 0 1 2 3; do
      printf 'screenshot %s\ncall CamManager.switchCam\nwait 0.5\n' "$out/${mode}_${i}_v$v.png"
    done
  } >"$s"
  data=$(mktemp -d)
  if xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2 "$bin" --data-dir "$data" \
    --script "$s" --size 640x360 --render-scale 1 --seed 7 >"$out/${mode}_$i.log" 2>&1; then
    echo "$mode $i: done"
  else
    echo "$mode $i: FAILED (see $out/${mode}_$i.log)"
  fi
  rm -rf "$data"
}
export -f one
for m in classic cargo; do for i in 0 1 2 3 4 5 6 7 8 9; do echo "$m $i"; done; done |
  xargs -P 5 -n 2 bash -c 'one "$0" "$1" "$2" "$3"' "$bin" "$out"
