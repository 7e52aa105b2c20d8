#!/usr/bin/env python3
"""Serves the web build (build/web) as an app wants it served: the right MIME types (wasm for
streaming compilation, the manifest's own), a file's gzipped copy (made by pack-web.py) to a
browser that takes it, and the page and its service worker never taken from an HTTP cache, so a
new build is seen at the next start.

    scripts/serve-web.py [--bind ADDRESS] [--quiet] PORT FOLDER
"""
import argparse
import functools
import http.server
import os

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
# Looked at on every start: the page, what it loads first, and the worker that holds the rest.
ALWAYS_FRESH = {"index.html", "sw.js", "app.js", "manifest.webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        ext = os.path.splitext(path)[1]
        accepts = self.headers.get("Accept-Encoding", "")
        gz = path + ".gz"
        compressed = "gzip" in accepts and os.path.isfile(gz)
        send = gz if compressed else path
        try:
            f = open(send, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        if compressed:
            self.send_header("Content-Encoding", "gzip")
        if os.path.isfile(gz):
            self.send_header("Vary", "Accept-Encoding")
        name = os.path.basename(path)
        self.send_header("Cache-Control", "no-cache" if name in ALWAYS_FRESH else "max-age=60")
        self.end_headers()
        return f

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bind", default="")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("port", type=int)
    parser.add_argument("folder")
    args = parser.parse_args()
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=args.folder)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
