#!/usr/bin/env python3
"""Serves the built page on the loopback address only, as any static server
for it should:

- files whose names carry a content hash (NAME.<12 hex digits>.EXT) may be kept
  for good: "Cache-Control: public, max-age=31536000, immutable";
- the page (index.html) and its service worker (sw.js) are asked for again on
  every visit ("Cache-Control: no-cache") and carry validators (ETag,
  Last-Modified), so an unchanged one answers "304 Not Modified";
- the compressed copy of a file (NAME.gz, made by the build) goes to browsers
  that accept gzip, with "Content-Encoding: gzip", and every file that has one
  says "Vary: Accept-Encoding";
- .wasm is application/wasm and .webmanifest application/manifest+json.

    serve.py SITE_DIR [PORT]      (default port 8000)
"""
import email.utils
import functools
import hashlib
import http.server
import os
import re
import sys
import urllib.parse

HASHED = re.compile(r"\.[0-9a-f]{12}\.[A-Za-z0-9]+$")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".ico": "image/x-icon",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        compressed = path + ".gz"
        has_gz = os.path.isfile(compressed)
        use_gz = has_gz and "gzip" in self.headers.get("Accept-Encoding", "")
        body = compressed if use_gz else path
        try:
            f = open(body, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        tag = hashlib.sha1(f"{st.st_size}-{st.st_mtime_ns}-{use_gz}".encode()).hexdigest()[:16]
        etag = f'"{tag}"'
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)
        hashed = HASHED.search(os.path.basename(path)) is not None
        if self.not_modified(etag, st.st_mtime):
            f.close()
            self.send_response(304)
            self.cache_headers(etag, modified, hashed, has_gz)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(st.st_size))
        self.cache_headers(etag, modified, hashed, has_gz)
        self.end_headers()
        return f

    def not_modified(self, etag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            return etag in [t.strip() for t in match.split(",")] or match.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError):
                return False
        return False

    def cache_headers(self, etag, modified, hashed, varies):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        if hashed:
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        if varies:
            self.send_header("Vary", "Accept-Encoding")

    def log_message(self, fmt, *args):
        if os.environ.get("BRISKO_SERVE_QUIET"):
            return
        super().log_message(fmt, *args)


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"serve: {site} has no index.html; build the page first", file=sys.stderr)
        return 1
    handler = functools.partial(Handler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"serving the game on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
