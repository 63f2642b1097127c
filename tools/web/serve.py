#!/usr/bin/python3
"""Serves the published page (tools/web/build.sh's site folder) as a static
host with precompressed files does: a file's .br or .gz copy sent in its place
to a browser that takes it, with its own type; every answer revalidated (the
names carry no version), so a new build is never mixed with an old one.

Usage: serve.py SITE_DIR [--port N] [--bind ADDRESS] [--hold NAME --until FILE]
  --port 0 lets the system pick; the first line says "port N".
  --hold NAME keeps back the answer for NAME until FILE exists (a test sees
  the page before that file has arrived)."""
import argparse
import functools
import http.server
import os
import sys
import time

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".data": "application/octet-stream", ".webp": "image/webp", ".woff2": "font/woff2"}


class Handler(http.server.SimpleHTTPRequestHandler):
    hold = None
    until = None

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            return super().send_head()
        name = os.path.relpath(path, self.directory)
        if self.hold and name == self.hold:
            while not os.path.exists(self.until):
                time.sleep(0.05)
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, ext in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path + ext):
                try:
                    f = open(path + ext, "rb")
                except OSError:
                    break
                stat = os.fstat(f.fileno())
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Content-Length", str(stat.st_size))
                self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
                self.end_headers()
                return f
        return super().send_head()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], None) or super().guess_type(path)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--hold")
    parser.add_argument("--until")
    a = parser.parse_args()
    if bool(a.hold) != bool(a.until):
        parser.error("--hold and --until go together")
    Handler.hold, Handler.until = a.hold, a.until
    handler = functools.partial(Handler, directory=a.site)
    server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    print(f"port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
