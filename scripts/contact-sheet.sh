#!/usr/bin/env bash
# One picture of all 30 levels 40 seconds in, a row per sector (levels 1-10, 11-20, 21-30), to
# see at a glance that each sector has its own look and no two levels the same backdrop.
#
#   scripts/contact-sheet.sh [GAME] [OUT]
#
# GAME is the binary (default build/release/starwake), OUT the picture (default
# docs/sectors.png). Needs ImageMagick's montage (apt-get install imagemagick).
set -euo pipefail
cd "$(dirname "$0")/.."

game=${1:-build/release/starwake}
out=${2:-docs/sectors.png}
[ -x "$game" ] || { echo "contact-sheet: no game at '$game' (build it first)" >&2; exit 2; }
command -v montage >/dev/null || { echo "contact-sheet: no montage (apt-get install imagemagick)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for level in $(seq 1 30); do
  mkdir "$work/data$level"
  "$game" --headless --level "$level" --ship 1 --seed 1 --autoplay --seconds 40 --ads off \
    --size 360x800 --data-dir "$work/data$level" \
    --screenshot "$(printf '%s/level%02d.png' "$work" "$level")" >/dev/null &
done
wait
for level in $(seq 1 30); do
  [ -s "$(printf '%s/level%02d.png' "$work" "$level")" ] ||
    { echo "contact-sheet: level $level made no screenshot" >&2; exit 1; }
done
# Half size keeps the sheet small enough to commit; the HUD still names every level.
montage "$work"/level*.png -tile 10x3 -geometry 180x400+3+3 -background '#000000' -depth 8 -strip \
  -define png:compression-level=9 -define png:color-type=2 "$out"
echo "contact-sheet: $out"
