#!/usr/bin/env bash
# The recorded runs under tests/replays, which ctest verifies (--verify): one per boss kind, a
# lost run, a run flown with a game controller, one with the assists set, one continued after
# its loss, one started from the menus under an ad, and one started and resumed with the keys'
# focus. When the game plays differently, a verify fails; this script says which
# runs changed and how, and records them again, so that the change is accepted on purpose (and
# the new files go into the commit that made it).
#
#   scripts/rerecord-replays.sh [--check] [--all] [GAME]
#
# GAME is the binary to record with (default build/release/starwake). --check only verifies.
# --all records every run again, also those that still play as recorded (their bytes change
# anyway: a replay holds the date it was recorded). A run that plays otherwise under the build
# digest it was recorded with is not recorded again: raise the play revision first
# (src/app/BuildDigest.h), so that every run of the old game is refused by name, not misjudged.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
all=0
game=build/release/starwake
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    --all) all=1 ;;
    -*) echo "rerecord-replays: unknown option '$arg'" >&2; exit 2 ;;
    *) game=$arg ;;
  esac
done
[ -x "$game" ] || { echo "rerecord-replays: no game at '$game' (build it first)" >&2; exit 2; }

# name | settings.ini lines before the run (space-separated) | the run's arguments
runs=(
  "boss-dreadnought||--level 5 --ship 1 --seed 1 --autoplay"
  "boss-warden||--level 10 --ship 2 --seed 1 --autoplay"
  "boss-tyrant||--level 15 --ship 3 --seed 1 --autoplay"
  "lost||--level 5 --ship 1 --seed 1"
  "pad||--level 2 --ship 1 --seed 6 --script tests/replays/pad.txt"
  "assist|SlowGame=1 Continues=1 FingerGap=2|--level 3 --ship 4 --seed 2 --autoplay"
  "menus||--seed 3 --autoplay --script tests/replays/menus.txt"
  "focus||--seed 2 --seconds 30 --script tests/replays/focus.txt"
  "continue|Continues=1|--level 30 --ship 1 --seed 1 --script tests/replays/continue.txt"
)

scratch="$(mktemp -d "${TMPDIR:-/tmp}/starwake-rerecord-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
changed=0
stale=0
for run in "${runs[@]}"; do
  IFS='|' read -r name stored args <<<"$run"
  file="tests/replays/$name.swr"
  before=""
  if [ -e "$file" ]; then
    if before="$("$game" --verify "$file" 2>&1)"; then
      if [ "$all" = 0 ] || [ "$check" = 1 ]; then
        echo "$name: unchanged (${before#*: })"
        continue
      fi
    else
      status=$?
      changed=$((changed + 1))
      # Exit 1 is a run of this very build digest that now plays otherwise: the game changed
      # without saying so, and old runs would be misjudged rather than refused by name.
      digest="$({ "$game" --verify "$file" --report json 2>/dev/null || true; } |
        sed -n 's/.*"digest":"\([^"]*\)".*/\1/p')"
      if [ "$status" = 1 ] && [ -n "$digest" ]; then
        stale=$((stale + 1))
        echo "$name: plays differently under the same build digest $digest: raise kPlayRevision in src/app/BuildDigest.h" >&2
      fi
    fi
  else
    before="no recording yet"
    changed=$((changed + 1))
  fi
  if [ "$check" = 1 ] || [ "$stale" -gt 0 ]; then
    echo "$name: CHANGED: ${before#starwake: --verify: }"
    continue
  fi
  data="$scratch/$name"
  mkdir -p "$data"
  for line in $stored; do echo "$line" >>"$data/settings.ini"; done
  # shellcheck disable=SC2086 # the arguments are words
  if ! "$game" --headless $args --data-dir "$data" --record "$scratch/$name.swr" >/dev/null; then
    echo "rerecord-replays: $name: the run failed: $game --headless $args" >&2
    exit 1
  fi
  after="$("$game" --verify "$scratch/$name.swr")"
  mv "$scratch/$name.swr" "$file"
  echo "$name: recorded again"
  echo "  was: ${before#starwake: --verify: }"
  echo "  now: ${after#*: }"
done
if [ "$stale" -gt 0 ]; then
  echo "rerecord-replays: $stale runs play differently under their build digest; raise the play revision, rebuild, and run it again" >&2
  exit 1
fi
if [ "$check" = 1 ] && [ "$changed" -gt 0 ]; then
  echo "rerecord-replays: $changed of ${#runs[@]} runs play differently; run it without --check to accept" >&2
  exit 1
fi
