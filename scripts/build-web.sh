#!/usr/bin/env bash
# Builds the web version into build/web: starwake.js, .wasm, .data, the page around them, and
# what makes it an installable app (manifest, icons, the offline copy's service worker, gzip).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emscripten's tools need acorn from there
cmake --preset web >build/web-configure.log 2>&1 || { cat build/web-configure.log >&2; exit 1; }
cmake --build --preset web -j "$(nproc)"
python3 scripts/pack-web.py . build/web
