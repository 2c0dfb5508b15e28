#!/usr/bin/env python3
"""Serves the web build's folder on 127.0.0.1 only, with the types browsers want.

For tools that read the page once the game is done (a headless browser dumps the page or
takes its picture when the page has loaded): a page opened with ?hold asks for /hold while it
loads, which answers only once the page asks for /release (or after --hold-seconds), so the
load completes when the game has finished.
"""
import argparse
import functools
import http.server
import sys
import threading

released = threading.Event()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }
    hold_seconds = 300.0

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/hold":
            released.wait(self.hold_seconds)
            released.clear()
            return self.empty()
        if path == "/release":
            released.set()
            return self.empty()
        return super().do_GET()

    def empty(self):
        self.send_response(204)
        self.send_header("Cache-Control", "no-store")
        self.end_headers()

    def end_headers(self):
        # A new build is never hidden behind an old one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("folder")
    p.add_argument("--port", type=int, default=8080, help="0: any free port")
    p.add_argument("--port-file", help="write the port chosen here")
    p.add_argument("--hold-seconds", type=float, default=300.0)
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    Handler.hold_seconds = a.hold_seconds
    handler = functools.partial(Handler, directory=a.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    server.daemon_threads = True
    server.verbose = not a.quiet
    port = server.server_address[1]
    if a.port_file:
        with open(a.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        import os
        os.replace(a.port_file + ".tmp", a.port_file)
    print(f"Serving {a.folder} at http://127.0.0.1:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
