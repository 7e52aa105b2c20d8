#!/usr/bin/env python3
"""Makes build/web an installable app after the compiler's output is there: copies the page,
renders the icons from the game's own SVG icon, writes the offline copy's service worker with
this build's version and files, and gzips what the server can send compressed. Prints the
download of a first visit, compressed.

    scripts/pack-web.py <source folder> <build/web>
"""
import gzip
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

source, out = (pathlib.Path(p) for p in sys.argv[1:3])
www = source / "www"
icon = source / "data" / "io.github.starwake.Starwake.svg"

PAGE = ["index.html", "starwake.css", "app.js", "manifest.webmanifest"]
GAME = ["starwake.js", "starwake.wasm", "starwake.data"]
COMPRESSED = (".html", ".css", ".js", ".wasm", ".data", ".webmanifest", ".svg")
# The maskable icon's picture keeps to the middle 75 %: a launcher may cut it to a circle of 80 %.
MASKABLE_SHARE = 0.75
MASKABLE_BACKGROUND = "#0b1331"  # the icon's own night sky

for name in PAGE:
    shutil.copyfile(www / name, out / name)

icons = out / "icons"
icons.mkdir(exist_ok=True)


def render(svg: pathlib.Path, size: int, png: pathlib.Path):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(svg)],
                   check=True)


svg_text = icon.read_text()
inner = re.sub(r"^.*?<svg[^>]*>", "", svg_text, count=1, flags=re.S).rsplit("</svg>", 1)[0]
side = 128 * MASKABLE_SHARE
offset = (128 - side) / 2
maskable = icons / "starwake-maskable.svg"
maskable.write_text(
    '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">'
    f'<rect width="128" height="128" fill="{MASKABLE_BACKGROUND}"/>'
    f'<svg x="{offset}" y="{offset}" width="{side}" height="{side}" viewBox="4 4 120 120">'
    f"{inner}</svg></svg>\n")
made = []
for size in (180, 192, 512):
    render(icon, size, icons / f"starwake-{size}.png")
    made.append(f"icons/starwake-{size}.png")
for size in (192, 512):
    render(maskable, size, icons / f"starwake-maskable-{size}.png")
    made.append(f"icons/starwake-maskable-{size}.png")
maskable.unlink()

# Each file's own digest, which the worker checks what it keeps against; the version is theirs
# together, so it changes with every byte the offline copy holds.
files = ["./"] + PAGE[1:] + GAME + made
digests = {name: hashlib.sha256((out / ("index.html" if name == "./" else name)).read_bytes())
           .hexdigest() for name in files}
version = hashlib.sha256("".join(f"{name}\0{digest}\n" for name, digest in digests.items())
                         .encode()).hexdigest()[:16]
worker = (www / "sw.js").read_text()
worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(digests))
(out / "sw.js").write_text(worker)

sizes = {}
for path in sorted(out.rglob("*")):
    # node/ holds the headless copy for the tests, which no browser is sent.
    if path.is_file() and path.suffix in COMPRESSED and path.relative_to(out).parts[0] != "node":
        data = path.read_bytes()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        gz = path.with_name(path.name + ".gz")
        if len(packed) < len(data):
            gz.write_bytes(packed)
        elif gz.exists():
            gz.unlink()
        sizes[path.relative_to(out).as_posix()] = (len(data), min(len(packed), len(data)))

first_visit = 0
for name in ["index.html", "sw.js"] + files[1:]:
    raw, packed = sizes.get(name, ((out / name).stat().st_size,) * 2)
    first_visit += packed
print(f"pack-web: version {version}")
for name in GAME:
    raw, packed = sizes[name]
    print(f"pack-web: {name}: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzipped")
print(f"pack-web: a first visit downloads {first_visit / 1e6:.2f} MB compressed")
