#!/usr/bin/env bash
# Measures the game's cost under Xvfb: CPU % of one core over a window of seconds (median of
# several runs) for play (level 3, --autoplay), the menu and the pause panel, with the software
# renderer at 540x960 and at 1316x2340, and with the default renderer in the default window
# (1316x2340 on Xvfb's 1400x2400 screen); pictures shown a second and the CPU each one cost;
# peak RSS; threads; first paint (launch to the first present). The pictures and the first paint
# come from what the game logs with --verbose. Last, how many times real time a headless level 30
# runs.
# Given several games (an old build and a new one), it runs them in turn, run by run, so that
# both see the same machine, and prints their rows side by side.
# Usage: scripts/measure.sh [path/to/starwake ...]   (RUNS=3 SECONDS_EACH=20 DISPLAY_NUM=97)
set -euo pipefail
cd "$(dirname "$0")/.."
games=("$@")
[ ${#games[@]} -gt 0 ] || games=(build/release/starwake)
runs=${RUNS:-3}
window=${SECONDS_EACH:-20}
disp=${DISPLAY_NUM:-97}
for game in "${games[@]}"; do
  [ -x "$game" ] || { echo "no game at $game; build the release preset first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }

tmp=$(mktemp -d)
Xvfb ":$disp" -screen 0 1400x2400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
sleep 1
export DISPLAY=":$disp" SDL_AUDIODRIVER=dummy
printf '1.5 key Escape\n' >"$tmp/pause.txt"
tick=$(getconf CLK_TCK)

# One run: prints "cpu% rss_MB first_paint_ms fps threads".
one() {
  local game=$1 mode=$2 renderer=$3 size=$4 args=()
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
  env "${env[@]}" "$game" --verbose --seed 1 --data-dir "$tmp/data" "${args[@]}" 2>"$tmp/log" &
  local pid=$!
  sleep 3  # start-up and, for the pause, the key
  local t0 j0 t1 j1
  t0=$(date +%s%N); j0=$(awk '{print $14+$15}' "/proc/$pid/stat")
  sleep "$window"
  t1=$(date +%s%N); j1=$(awk '{print $14+$15}' "/proc/$pid/stat")
  local rss threads
  rss=$(awk '/VmHWM/{print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads/{print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$tmp/data"
  local shown
  shown=$(sed -n 's/.*first frame shown at \([0-9]*\).*/\1/p' "$tmp/log" | head -1)
  local paint=-
  [ -n "$shown" ] && paint=$((shown - launched))
  # Pictures a second over the counts the game logged, the first (start-up) left out.
  local fps
  fps=$(sed -n 's/.*render: \([0-9]*\) pictures shown in \([0-9]*\) ms.*/\1 \2/p' "$tmp/log" |
    awk 'NR > 1 { n += $1; ms += $2 } END { if (ms > 0) printf "%.1f", 1000 * n / ms; else print 0 }')
  awk -v j=$((j1 - j0)) -v hz="$tick" -v ns=$((t1 - t0)) -v rss="$rss" -v p="$paint" -v f="$fps" \
    -v th="$threads" 'BEGIN { printf "%.1f %d %s %s %d\n", 100 * j / hz / (ns / 1e9), rss / 1024, p, f, th }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %-8s %-9s %-9s %7s %6s %10s %7s %7s %12s\n' game mode renderer size "cpu%" fps \
  "ms/picture" rss_MB threads first_paint
for config in "software 540x960" "software 1316x2340" "default default"; do
  set -- $config
  for mode in play menu pause; do
    for g in "${!games[@]}"; do : >"$tmp/runs-$g"; done
    for _ in $(seq "$runs"); do
      for g in "${!games[@]}"; do one "${games[$g]}" "$mode" "$1" "$2" >>"$tmp/runs-$g"; done
    done
    for g in "${!games[@]}"; do
      cpu=$(cut -d' ' -f1 "$tmp/runs-$g" | median)
      rss=$(cut -d' ' -f2 "$tmp/runs-$g" | median)
      paint=$(cut -d' ' -f3 "$tmp/runs-$g" | median)
      fps=$(cut -d' ' -f4 "$tmp/runs-$g" | median)
      threads=$(cut -d' ' -f5 "$tmp/runs-$g" | median)
      per=$(awk -v c="$cpu" -v f="$fps" 'BEGIN { if (f > 0) printf "%.2f", 10 * c / f; else print "-" }')
      printf '%-9s %-8s %-9s %-9s %7s %6s %10s %7s %7s %12s\n' "#$((g + 1))" "$mode" "$1" "$2" \
        "$cpu" "$fps" "$per" "$rss" "$threads" "${paint}ms"
    done
  done
done

# Headless: level 30 flown by the pilot, game seconds per wall second (median of 9 runs).
for g in "${!games[@]}"; do
  for _ in $(seq 9); do
    "${games[$g]}" --headless --level 30 --autoplay --seed 1 --report json --data-dir "$tmp/headless" |
      sed -n 's/.*"game_seconds":\([0-9.]*\),"wall_seconds":\([0-9.]*\).*/\1 \2/p' |
      awk '$2 > 0 { printf "%.0f\n", $1 / $2 }'
    rm -rf "$tmp/headless"
  done | median | awk -v g="#$((g + 1))" '{ printf "%s headless level 30 (--autoplay): %s times real time\n", g, $1 }'
done
for g in "${!games[@]}"; do echo "#$((g + 1)) = ${games[$g]}"; done
