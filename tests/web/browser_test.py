#!/usr/bin/env python3
"""The game in a real browser: builds the web preset, serves it on 127.0.0.1 and opens it in
headless Chromium. The bot plays level 0 with a fixed seed (frames driven by timers) and the
page says how it went once its saved files are stored; a reload with the same browser profile
finds the settings that run saved; a picture of level 0 is not blank and shows the bar; mouse
clicks on the canvas start the level and bring an item to the bar. Exit 77 (skipped) only when emscripten cannot be had.
"""
import argparse
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from html.parser import HTMLParser

SKIP = 77
SEED = 7
# Level 0 is won within its first 600 frames with this seed; the bot stops at the budget.
LEVEL0_FRAMES = 900
SHOT_FRAMES = 420
BAR_RGB = (235, 182, 121)
# Where the mouse clicks, as fractions of the canvas at this window size, and when (seconds after
# the first frame): the hall's start button, then the heap's top left item of level 0 (seed 7).
CLICKS = [(0.5, 0.632, 7.0), (0.376, 0.3736, 11.0)]
MOUSE_FRAMES = 1000

# Clicks on the canvas as a mouse would, for the page the mouse run opens.
MOUSE_SCRIPT = """<script>
  (function (clicks) {
    var first = Module.onFirstFrame;
    Module.onFirstFrame = function () {
      first();
      clicks.forEach(function (c) {
        setTimeout(function () {
          var canvas = document.getElementById('canvas'), r = canvas.getBoundingClientRect();
          var at = { clientX: r.left + r.width * c[0], clientY: r.top + r.height * c[1], button: 0, bubbles: true };
          canvas.dispatchEvent(new MouseEvent('mousedown', at));
          setTimeout(function () { window.dispatchEvent(new MouseEvent('mouseup', at)); }, 100);
        }, c[2] * 1000);
      });
    };
  })(%s);
</script>
"""


class Report(HTMLParser):
    """The texts of the page's <pre id=...> elements."""

    def __init__(self):
        super().__init__()
        self.texts, self._id = {}, None

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self._id = dict(attrs).get("id")
            self.texts.setdefault(self._id, "")

    def handle_endtag(self, tag):
        if tag == "pre":
            self._id = None

    def handle_data(self, data):
        if self._id:
            self.texts[self._id] += data


def chromium_command(profile, extra):
    cmd = ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", f"--user-data-dir={profile}", "--window-size=540,1124"]
    if os.geteuid() == 0:
        cmd.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return cmd + extra


def open_page(url, profile, extra, timeout=240):
    r = subprocess.run(chromium_command(profile, extra + [url]), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True, timeout=timeout)
    if r.returncode != 0:
        raise SystemExit(f"chromium failed ({r.returncode}): {r.stderr[-2000:]}")
    return r.stdout


def dump(url, profile):
    page = Report()
    page.feed(open_page(url, profile, ["--dump-dom"]))
    return page.texts


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path} is not a PNG")
    at, idat = 8, b""
    while at < len(data):
        n = struct.unpack(">I", data[at:at + 4])[0]
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    bpp = {2: 3, 6: 4}[colour]
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, bpp)])
        prev = line
    return width, height, rows


def check_picture(path):
    width, height, rows = read_png(path)
    colours = {px for row in rows[::4] for px in row[::4]}
    if len(colours) < 500:
        raise SystemExit(f"the picture of level 0 is blank or nearly ({len(colours)} colours)")
    near = lambda px: all(abs(a - b) <= 25 for a, b in zip(px, BAR_RGB))
    # The bar: a row in the lower half that is mostly the bar's colour.
    best = max(sum(map(near, rows[y])) / width for y in range(height // 2, height))
    if best < 0.4:
        raise SystemExit(f"the picture of level 0 shows no bar (at most {best:.0%} of a row has its colour)")
    return len(colours), best


def bar_rows(rows, width):
    """The rows of the bar (mostly its colour) in the lower half, the best share, the test."""
    near = lambda px: all(abs(a - b) <= 25 for a, b in zip(px, BAR_RGB))
    shares = {y: sum(map(near, rows[y])) / width for y in range(len(rows) // 2, len(rows))}
    best = max(shares.values())
    return [y for y, s in shares.items() if s >= 0.8 * best], best, near


def check_item_in_bar(path):
    """An item sits in the bar's first slot: the bar's colour leaves its left seventh."""
    width, height, rows = read_png(path)
    ys, best, near = bar_rows(rows, width)
    if best < 0.3:
        raise SystemExit(f"the picture after the clicks shows no bar ({best:.0%} of a row)")
    middle = rows[ys[len(ys) // 2]]
    xs = [x for x, px in enumerate(middle) if near(px)]
    left, right = xs[0], xs[-1]
    first_slot = middle[left:left + (right - left) // 7]
    bare = sum(map(near, first_slot)) / max(1, len(first_slot))
    if bare > 0.5:
        raise SystemExit(f"the mouse did not bring an item to the bar ({bare:.0%} of its first slot is bare)")
    return bare


def mouse_page(build, folder):
    """A folder serving the build with a page that clicks as a mouse would."""
    os.makedirs(folder)
    for name in ("tripleheap.js", "tripleheap.wasm", "tripleheap.data"):
        os.symlink(os.path.join(build, name), os.path.join(folder, name))
    page = open(os.path.join(build, "index.html"), encoding="utf-8").read()
    script = MOUSE_SCRIPT % json.dumps([list(c) for c in CLICKS])
    marker = '<script async src="tripleheap.js">'
    if marker not in page:
        raise SystemExit("index.html no longer loads tripleheap.js as the test expects")
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(page.replace(marker, script + marker))


def serve(source, folder, work, name):
    port_file = os.path.join(work, name + ".port")
    server = subprocess.Popen([sys.executable, os.path.join(source, "scripts", "web-serve.py"), folder,
                               "--port", "0", "--port-file", port_file, "--quiet", "--hold-seconds", "200"],
                              stdout=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(port_file):
            break
        time.sleep(0.1)
    return server, f"http://127.0.0.1:{open(port_file).read().strip()}/index.html?timers&hold"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--assets", required=True, help="the native build's asset folder")
    ap.add_argument("--keep", help="keep the pictures and pages in this folder")
    a = ap.parse_args()

    if not shutil.which("emcc"):
        print("SKIPPED: emscripten is not installed (Debian: emscripten, node-acorn; scripts/deps.sh --test)")
        return SKIP
    if not shutil.which("chromium"):
        raise SystemExit("chromium is missing (scripts/deps.sh --test installs it)")

    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    build = os.path.abspath(os.path.join(a.source, "build", "web"))
    for step in (["cmake", "--preset", "web", f"-DTRIPLEHEAP_WEB_ASSETS={a.assets}"],
                 ["cmake", "--build", "--preset", "web"]):
        r = subprocess.run(step, cwd=a.source, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise SystemExit(f"{' '.join(step)} failed:\n{r.stdout[-4000:]}")

    work = tempfile.mkdtemp(prefix="tripleheap-web-")
    servers = []
    try:
        server, base = serve(a.source, build, work, "build")
        servers.append(server)
        profile = os.path.join(work, "profile")

        first = dump(f"{base}&autoplay&seed={SEED}&ads=success&frames={LEVEL0_FRAMES}", profile)
        log = first.get("log", "")
        if not re.search(r"^level=0 result=won ", log, re.M):
            raise SystemExit(f"the bot did not win level 0 in the browser:\n{json.dumps(first, indent=1)}")
        if first.get("result", "").strip() != "exit=2" or "frame limit" not in log:
            raise SystemExit(f"the run did not end at its frame budget after level 0:\n{json.dumps(first, indent=1)}")
        stats = dict(re.findall(r"^([\w-]+)=(.*)$", first.get("stats", ""), re.M))
        saved = json.loads(first.get("saved") or "{}")
        if not saved:
            raise SystemExit(f"the run saved no settings:\n{json.dumps(first, indent=1)}")

        again = dump(f"{base}&frames=30", profile)
        restored = json.loads(again.get("restored") or "{}")
        if restored != saved:
            raise SystemExit(f"a reload did not find the saved settings:\nsaved {saved}\nrestored {restored}")

        picture = os.path.join(work, "level0.png")
        open_page(f"{base}&autoplay&seed={SEED}&ads=success&frames={SHOT_FRAMES}",
                  os.path.join(work, "profile-shot"), [f"--screenshot={picture}"])
        colours, bar = check_picture(picture)

        mouse_folder = os.path.join(work, "mouse")
        mouse_page(build, mouse_folder)
        server, mouse_base = serve(a.source, mouse_folder, work, "mouse")
        servers.append(server)
        clicked = os.path.join(work, "mouse.png")
        open_page(f"{mouse_base}&seed={SEED}&frames={MOUSE_FRAMES}", os.path.join(work, "profile-mouse"),
                  [f"--screenshot={clicked}"])
        check_item_in_bar(clicked)
        if a.keep:
            os.makedirs(a.keep, exist_ok=True)
            shutil.copy(picture, a.keep)
            shutil.copy(clicked, a.keep)
        print(f"level 0 won in the browser; first frame after {stats.get('first-frame-ms', '?')} ms; "
              f"{len(saved)} settings kept over a reload; picture: {colours} colours, bar across {bar:.0%}; "
              "a mouse click started the level and took an item")
        return 0
    finally:
        for server in servers:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
