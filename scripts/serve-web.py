#!/usr/bin/env python3
"""Serves the browser build (build/web/site) over HTTP.

usage: serve-web.py [--host HOST] [--port PORT] [--dir DIR] [--quiet]

The service worker script and the page are sent with no-cache, so a new build is seen on the next
start; everything else may be cached (the service worker keeps its own copy anyway). Prints
"serving http://HOST:PORT/" once it listens (port 0 picks a free one)."""
import argparse
import functools
import http.server
import os
import socketserver
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }
    quiet = False

    def end_headers(self):
        path = self.path.split("?")[0]
        if path.endswith(("/", ".html", "sw.js", ".webmanifest")):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="0.0.0.0")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default=os.path.join(os.path.dirname(__file__), "..", "build", "web", "site"))
    parser.add_argument("--quiet", action="store_true")
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "merlon.wasm")):
        sys.exit(f"serve-web: no browser build in {a.dir} (cmake --preset web && cmake --build --preset web)")
    Handler.quiet = a.quiet
    with Server((a.host, a.port), functools.partial(Handler, directory=a.dir)) as server:
        print(f"serving http://{a.host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
