#!/usr/bin/env bash
# Prepares the web build: the emscripten compiler from the distribution, and SDL2 with its image,
# text and sound libraries built for the browser from the distribution's own source packages
# (emscripten's ports would download them). Everything lands under build/web-deps; what is
# already built is skipped.
#   --test   also installs what ./test-web needs (chromium, npm)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
src="$deps/src"
prefix="$deps/prefix"
jobs="$(nproc 2>/dev/null || echo 4)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emscripten's tools need acorn from there

packages=(emscripten dpkg-dev cmake ninja-build fonts-dejavu-core nlohmann-json3-dev librsvg2-bin)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium)
  # A Node.js from elsewhere brings its own npm, which the distribution's package would clash with.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup-web: missing packages. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "setup-web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages need a deb-src entry.
if ! grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup-web: apt has no deb-src entry; add one (as root) for bookworm main, then try again" >&2
    exit 1
  fi
  echo "setup-web: adding a deb-src entry for the source packages"
  cat >/etc/apt/sources.list.d/starwake-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update -qq
fi

mkdir -p "$src" "$prefix/include"

# Fetches a source package once (patched, as the distribution builds it); prints its folder.
fetch() {
  local package="$1" dir
  dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n1)"
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$package" >&2)
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$package-[0-9]*" | head -n1)"
  fi
  [ -n "$dir" ] || { echo "setup-web: no source for $package" >&2; return 1; }
  echo "$dir"
}

# Builds one CMake project for the browser and installs it into the prefix, unless a stamp says
# it is there already.
build() {
  local name="$1" dir="$2"
  shift 2
  local stamp="$prefix/.built-$name"
  [ -f "$stamp" ] && return 0
  echo "setup-web: building $name for the web"
  local out="$deps/build/$name"
  rm -rf "$out"
  emcmake cmake -S "$dir" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log" 2>&1 ||
    { tail -n 30 "$deps/$name.log" >&2; return 1; }
  cmake --build "$out" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
    cmake --install "$out" >>"$deps/$name.log" 2>&1 ||
    { tail -n 30 "$deps/$name.log" >&2; return 1; }
  touch "$stamp"
}

build sdl2 "$(fetch libsdl2)" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

# Images: only SVG (the sprites, through the built-in nanosvg) and PNG (screenshots, through the
# bundled stb and miniz code); every other format is off, so nothing else is needed.
build sdl2-image "$(fetch libsdl2-image)" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

# Text: FreeType alone; the game's labels need no shaping, so no HarfBuzz.
build freetype "$(fetch freetype)" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2-ttf "$(fetch libsdl2-ttf)" \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# Sound needs no library beyond SDL: the game mixes its own samples.

# The level plan's JSON library is header-only: the distribution's headers are used as they are,
# copied so the web build need not search the host's include folder (its C headers would win).
if [ ! -f "$prefix/include/nlohmann/json.hpp" ]; then
  cp -r /usr/include/nlohmann "$prefix/include/"
fi
echo "setup-web: web libraries ready in build/web-deps/prefix"
