#!/usr/bin/env bash
# Measures the game's cost under Xvfb: CPU % of one core over a window of seconds (median of
# several runs) for play (level 3, --autoplay), the menu and the pause panel, with the software
# renderer at 540x960 and in the default window, and with the default renderer and window;
# pictures shown a second; peak RSS; first paint (launch to the first present). The pictures and
# the first paint come from what the game logs with --verbose. Last, how many times real time a
# headless level 30 runs.
# Usage: scripts/measure.sh [path/to/starwake]   (RUNS=3 SECONDS_EACH=20 DISPLAY_NUM=97)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/starwake}
runs=${RUNS:-3}
window=${SECONDS_EACH:-20}
disp=${DISPLAY_NUM:-97}
[ -x "$game" ] || { echo "no game at $game; build the release preset first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }

tmp=$(mktemp -d)
Xvfb ":$disp" -screen 0 1280x2000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
sleep 1
export DISPLAY=":$disp" SDL_AUDIODRIVER=dummy
printf '1.5 key Escape\n' >"$tmp/pause.txt"
tick=$(getconf CLK_TCK)

# One run: prints "cpu% rss_MB first_paint_ms fps".
one() {
  local mode=$1 renderer=$2 size=$3 args=()
  case $mode in
    play) args=(--level 3 --autoplay) ;;
    menu) args=() ;;
    pause) args=(--level 3 --script "$tmp/pause.txt") ;;
  esac
  [ "$size" = default ] || args+=(--size "$size")
  local env=()
  [ "$renderer" = software ] && env=(SDL_RENDER_DRIVER=software)
  local launched
  launched=$(date +%s%3N)
  env "${env[@]}" "$game" --verbose --seed 1 "${args[@]}" 2>"$tmp/log" &
  local pid=$!
  sleep 3  # start-up and, for the pause, the key
  local t0 j0 t1 j1
  t0=$(date +%s%N); j0=$(awk '{print $14+$15}' "/proc/$pid/stat")
  sleep "$window"
  t1=$(date +%s%N); j1=$(awk '{print $14+$15}' "/proc/$pid/stat")
  local rss
  rss=$(awk '/VmHWM/{print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  local shown
  shown=$(sed -n 's/.*first frame shown at \([0-9]*\).*/\1/p' "$tmp/log" | head -1)
  local paint=-
  [ -n "$shown" ] && paint=$((shown - launched))
  # Pictures a second over the counts the game logged, the first (start-up) left out.
  local fps
  fps=$(sed -n 's/.*render: \([0-9]*\) pictures shown in \([0-9]*\) ms.*/\1 \2/p' "$tmp/log" |
    awk 'NR > 1 { n += $1; ms += $2 } END { if (ms > 0) printf "%.0f", 1000 * n / ms; else print "-" }')
  awk -v j=$((j1 - j0)) -v hz="$tick" -v ns=$((t1 - t0)) -v rss="$rss" -v p="$paint" -v f="$fps" \
    'BEGIN { printf "%.1f %d %s %s\n", 100 * j / hz / (ns / 1e9), rss / 1024, p, f }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-8s %-9s %-8s %8s %6s %8s %12s\n' mode renderer size "cpu%" fps "rss_MB" "first_paint"
for config in "software 540x960" "software default" "default default"; do
  set -- $config
  for mode in play menu pause; do
    : >"$tmp/runs"
    for _ in $(seq "$runs"); do one "$mode" "$1" "$2" >>"$tmp/runs"; done
    cpu=$(cut -d' ' -f1 "$tmp/runs" | median)
    rss=$(cut -d' ' -f2 "$tmp/runs" | median)
    paint=$(cut -d' ' -f3 "$tmp/runs" | median)
    fps=$(cut -d' ' -f4 "$tmp/runs" | median)
    printf '%-8s %-9s %-8s %8s %6s %8s %12s\n' "$mode" "$1" "$2" "$cpu" "$fps" "$rss" "${paint}ms"
  done
done

# Headless: level 30 flown by the pilot, game seconds per wall second (median of 9 runs).
for _ in $(seq 9); do
  "$game" --headless --level 30 --autoplay --seed 1 --report json --data-dir "$tmp/headless" |
    sed -n 's/.*"game_seconds":\([0-9.]*\),"wall_seconds":\([0-9.]*\).*/\1 \2/p' |
    awk '$2 > 0 { printf "%.0f\n", $1 / $2 }'
  rm -rf "$tmp/headless"
done | median | awk '{ printf "headless level 30 (--autoplay): %s times real time\n", $1 }'
