#!/usr/bin/env bash
# Compares what two builds of the game show in a window, pixel by pixel: the main menu, its level
# and ship panels, and level 3 flown by the pilot for twenty seconds, with the software renderer
# at 540x960, 1316x2340 and on a taller 500x1100, under Xvfb. Each picture is the window's own
# (--screenshot), after a run whose end is fixed in logic frames, so both builds show the same
# moment (a script's taps come on real time, so only still pictures follow them). Prints, for
# each, how many pixels differ and by how much at most in a channel; exits with 1 when one
# differs by more than MAX_LEVELS (default 3: blending rounds differently in SDL's blitters,
# which the textures' pixel format and the stretching choose).
# Usage: scripts/compare-shots.sh OLD_STARWAKE NEW_STARWAKE   (DISPLAY_NUM=96 KEEP=folder)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_STARWAKE NEW_STARWAKE" >&2; exit 2; }
old=$1 new=$2
limit=${MAX_LEVELS:-3}
disp=${DISPLAY_NUM:-96}
for game in "$old" "$new"; do
  [ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 2; }

tmp=$(mktemp -d)
Xvfb ":$disp" -screen 0 1400x2400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$tmp"/*.png "$KEEP"/; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
sleep 1
export DISPLAY=":$disp" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
printf '4.0 tap Levels-button\n' >"$tmp/levels.txt"
printf '4.0 tap Select-player-button\n' >"$tmp/ships.txt"

shoot() {
  local game=$1 picture=$2 size=$3 out=$4 args=()
  case $picture in
    menu) args=(--seconds 6) ;;
    levels | ships) args=(--seconds 6 --script "$tmp/$picture.txt") ;;
    level) args=(--level 3 --autoplay --seconds 20) ;;
  esac
  rm -rf "$tmp/data"
  "$game" --seed 1 --size "$size" --data-dir "$tmp/data" --screenshot "$out" "${args[@]}" \
    >/dev/null 2>"$tmp/log" || { echo "$game ($picture $size) failed:" >&2; cat "$tmp/log" >&2; exit 2; }
}

status=0
for size in 540x960 1316x2340 500x1100; do
  for picture in menu levels ships level; do
    shoot "$old" "$picture" "$size" "$tmp/old-$picture-$size.png"
    shoot "$new" "$picture" "$size" "$tmp/new-$picture-$size.png"
    python3 - "$tmp/old-$picture-$size.png" "$tmp/new-$picture-$size.png" "$picture $size" "$limit" <<'PY' || status=1
import struct, sys, zlib

def pixels(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', chunk[:10])
        elif kind == b'IDAT':
            idat += chunk
        pos += 12 + length
    if depth != 8 or colour not in (2, 6):
        sys.exit(f'{path}: not an 8-bit RGB or RGBA PNG')
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows

old_path, new_path, name, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
w, h, bpp, old = pixels(old_path)
w2, h2, bpp2, new = pixels(new_path)
if (w, h) != (w2, h2):
    print(f'{name:16} sizes differ: {w}x{h} and {w2}x{h2}')
    sys.exit(1)
differ, most = 0, 0
for y in range(h):
    a, b = old[y], new[y]
    if a == b and bpp == bpp2:
        continue
    for x in range(w):
        d = max(abs(a[x * bpp + k] - b[x * bpp2 + k]) for k in range(3))
        if d:
            differ += 1
            most = max(most, d)
print(f'{name:16} {differ:8} of {w * h} pixels differ, by at most {most}')
sys.exit(1 if most > limit else 0)
PY
  done
done
exit $status
