#!/usr/bin/env python3
"""Serves the browser build (build/web/site) over HTTP.

usage: serve-web.py [--host HOST] [--port PORT] [--dir DIR] [--quiet] [--log-requests]

What a server of the game must send, and this one does:
  * the compressed copy the build wrote beside each file (FILE.br, FILE.gz) when the browser accepts
    it, with Content-Encoding, and Vary: Accept-Encoding on every file that has one;
  * each file's type (application/wasm for the wasm, which the browser compiles while it downloads);
  * the files named by their content (merlon.<hash>.wasm) cached for good ("immutable": a new build
    has new names), and the page, its manifest and the service worker revalidated at every load
    (no-cache, with an ETag, so an unchanged one costs a 304 and no body), so a new build is seen on
    the next start.
Prints "serving http://HOST:PORT/" once it listens (port 0 picks a free one). With --log-requests it
also prints one JSON line per request answered: method, path, status, encoding and bytes sent."""
import argparse
import email.utils
import hashlib
import json
import os
import re
import socketserver
import sys
import threading
import http.server
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
# Preferred first: brotli is a fifth to a quarter smaller than gzip on the game's files.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
LOG_LOCK = threading.Lock()
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")


def accepted(header):
    """The encodings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    directory = "."
    quiet = False
    log_requests = False
    server_version = "merlon-serve"

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or p.startswith(".") for p in parts):
            return None
        full = os.path.join(self.directory, *parts)
        return full if os.path.isfile(full) else None

    def respond(self, body):
        self.encoding = "identity"
        self.sent = 0
        full = self.resolve()
        if full is None or full.endswith((".br", ".gz")):
            self.error(404, "not found")
            return
        name = os.path.basename(full)
        ext = os.path.splitext(name)[1]
        variants = [(enc, full + suffix) for enc, suffix in ENCODINGS if os.path.isfile(full + suffix)]
        taken = accepted(self.headers.get("Accept-Encoding"))
        send = full
        for enc, path in variants:
            if enc in taken:
                self.encoding, send = enc, path
                break
        try:
            with open(send, "rb") as f:
                data = f.read()
        except OSError:
            self.error(404, "not found")
            return
        stat = os.stat(send)
        etag = '"%s-%s"' % (hashlib.sha1(data).hexdigest()[:16], self.encoding)
        headers = [("Content-Type", TYPES.get(ext, "application/octet-stream")), ("ETag", etag),
                   ("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))]
        if CONTENT_NAMED.search(name):
            headers.append(("Cache-Control", "public, max-age=31536000, immutable"))
        else:
            headers.append(("Cache-Control", "no-cache"))
        if variants:
            headers.append(("Vary", "Accept-Encoding"))
        if self.encoding != "identity":
            headers.append(("Content-Encoding", self.encoding))
        match = self.headers.get("If-None-Match")
        if match and etag in [m.strip() for m in match.split(",")]:
            self.send_response(304)
            for k, v in headers:
                if k not in ("Content-Type", "Content-Encoding"):
                    self.send_header(k, v)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.write(data)

    def error(self, code, text):
        data = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if self.command != "HEAD":
            self.write(data)

    def write(self, data):
        self.wfile.write(data)
        self.sent += len(data)

    def end_headers(self):
        # The status line and headers are counted with the body: they are bytes on the wire too.
        self.sent += sum(len(h) for h in getattr(self, "_headers_buffer", []))
        super().end_headers()

    def log_request(self, code="-", size="-"):
        self.status = code

    def handle_one_request(self):
        self.status = None
        super().handle_one_request()
        if self.status is not None and self.log_requests:
            line = {"method": self.command, "path": urllib.parse.urlsplit(self.path).path, "status": int(self.status),
                    "encoding": getattr(self, "encoding", "identity"), "bytes": getattr(self, "sent", 0)}
            with LOG_LOCK:  # one whole line at a time from the server's threads
                sys.stdout.write(json.dumps(line) + "\n")
                sys.stdout.flush()
        if self.status is not None and not self.quiet:
            sys.stderr.write('%s "%s" %s\n' % (self.address_string(), self.requestline, self.status))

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
    parser.add_argument("--log-requests", action="store_true")
    a = parser.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "index.html")) or not os.path.isfile(os.path.join(a.dir, "sw.js")):
        sys.exit(f"serve-web: no browser build in {a.dir} (cmake --preset web && cmake --build --preset web)")
    Handler.directory = os.path.abspath(a.dir)
    Handler.quiet = a.quiet
    Handler.log_requests = a.log_requests
    with Server((a.host, a.port), Handler) as server:
        print(f"serving http://{a.host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
