#!/usr/bin/env bash
# Builds the game as a packager would, away from the source tree: configures and builds out of
# tree, runs the tests there, installs into a scratch prefix with DESTDIR, validates the desktop
# entry and the metainfo, starts the installed game from elsewhere for one level, and packs a
# .deb whose dependencies come from the libraries it links.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/starwake-install-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
jobs="$(nproc)"

build="$scratch/build"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSTARWAKE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
(cd "$build" && ctest -j "$jobs" --output-on-failure >/dev/null) || {
  echo "check-install: the tests fail in an out-of-tree build" >&2
  exit 1
}

root="$scratch/root"
DESTDIR="$root" cmake --install "$build" >/dev/null
for f in usr/bin/starwake usr/share/starwake/ship1.svg usr/share/starwake/levels/level30.json \
  usr/share/applications/io.github.starwake.Starwake.desktop \
  usr/share/icons/hicolor/scalable/apps/io.github.starwake.Starwake.svg \
  usr/share/metainfo/io.github.starwake.Starwake.metainfo.xml usr/share/man/man6/starwake.6; do
  [ -e "$root/$f" ] || { echo "check-install: /$f was not installed" >&2; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/io.github.starwake.Starwake.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.starwake.Starwake.metainfo.xml" \
  >/dev/null

# From another folder, with no hint where the data is: the game must find it beside its prefix.
play="$scratch/elsewhere"
mkdir -p "$play"
report="$(cd "$play" && env -u STARWAKE_ASSETS "$root/usr/bin/starwake" --headless --level 1 \
  --autoplay --seed 1 --data-dir "$scratch/data" --report json 2>"$scratch/stderr")"
case "$report" in
  *'"outcome":"won"'*) ;;
  *) echo "check-install: the installed game did not win level 1: $report" >&2
     cat "$scratch/stderr" >&2
     exit 1 ;;
esac
if [ -s "$scratch/stderr" ]; then
  echo "check-install: the installed game wrote to stderr:" >&2
  cat "$scratch/stderr" >&2
  exit 1
fi

(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; exit 1; }
deb="$(ls "$build"/starwake_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in
  *libsdl2-2.0*) ;;
  *) echo "check-install: the package does not depend on SDL: $depends" >&2; exit 1 ;;
esac
dpkg-deb -c "$deb" >"$scratch/contents"
grep -q './usr/bin/starwake$' "$scratch/contents" || {
  echo "check-install: the package holds no /usr/bin/starwake" >&2
  exit 1
}
echo "check-install: out-of-tree build, tests, install, desktop entry, metainfo, installed run and package all fine"
