#!/usr/bin/env python3
"""The browser build in a real headless Chromium.

Run 1 (fresh profile): the page plays first-run.txt, and this script touches the gas pedal and
the steering wheel at once, through the browser's own touch events, where the scenario's `where`
steps say they are; lifting the fingers must start the sound. Run 2 (same profile): second-run.txt
finds the saved reward, and steers by a faked device orientation.

Usage: browser_test.py WEB_BUILD_DIR. Exits 77 (skipped) when emcc, Chromium or the build is missing.
"""
import functools
import http.server
import math
import os
import shutil
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, console_text  # noqa: E402

WIDTH, HEIGHT = 915, 412  # a phone held sideways, in CSS pixels
REFERENCE_HEIGHT = 1440  # the UI's reference pixels (engine/platform/UiScale.h)
NARROWEST_WIDTH = REFERENCE_HEIGHT * 4 / 3
SCENARIO_TIMEOUT = 300
SKIP = 77


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIP)


def to_page(x, y):
    """UI reference pixels to CSS pixels of the canvas: the height fits and the laid-out screen is
    as wide as the canvas (centred when the canvas is narrower than 4:3)."""
    scale = HEIGHT / REFERENCE_HEIGHT
    width = max(WIDTH / scale, NARROWEST_WIDTH)
    return (WIDTH - width * scale) / 2 + x * scale, y * scale


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def sound_states(browser):
    return browser.evaluate(
        "typeof AL === 'undefined' ? [] : Object.values(AL.contexts).map(c => c.audioCtx.state)")


def touch(browser, kind, points):
    browser.command("Input.dispatchTouchEvent", type=kind,
                    touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points.items()])


class Run:
    """One page load playing one scenario; the console lines it printed so far."""

    def __init__(self, chromium, profile, url, orientation=None):
        self.browser = Browser(chromium, profile, WIDTH, HEIGHT)
        self.lines = []
        b = self.browser
        b.command("Runtime.enable")
        b.command("Page.enable")
        # A phone: touch events, held sideways (screen turned 90 degrees from its upright).
        b.command("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                  mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
        b.command("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        if orientation:
            b.command("DeviceOrientation.setDeviceOrientationOverride", **orientation)
        b.command("Page.navigate", url=url)

    said = []  # every run's console lines, for a report after a timeout

    def next_line(self, timeout=SCENARIO_TIMEOUT):
        event = self.browser.wait_event(lambda e: console_text(e) is not None, timeout)
        line = console_text(event)
        self.lines.append(line)
        Run.said.append(line)
        return line

    def line_starting(self, prefix):
        """The next line with that start, or the scenario's end, or an error that ended the page."""
        while True:
            line = self.next_line()
            if line.startswith((prefix, "scenario ", "page error: ", "Aborted(")):
                return line

    def finish(self, name, result=None, trouble=None):
        """Waits for the result (unless read already) and for the saved state to reach the
        browser's storage; trouble, when given, fails the run with that reason."""
        line = result or self.line_starting("scenario ")
        deadline = time.monotonic() + 30
        while self.browser.evaluate("!!Module.savedStateCopying") and time.monotonic() < deadline:
            time.sleep(0.1)
        self.browser.close()
        if line != "scenario passed" or trouble:
            print(f"{name}: {trouble or line}; the page said:\n  " + "\n  ".join(self.lines))
            return False
        print(f"{name}: passed")
        return True


def where(line):
    """'where PATH X Y' -> (x, y) in CSS pixels."""
    parts = line.split()
    if len(parts) != 4 or parts[0] != "where":
        raise ValueError("expected 'where PATH X Y', found: " + line)
    return to_page(float(parts[2]), float(parts[3]))


def first_run(chromium, profile, base):
    run = Run(chromium, profile, base + "?scenario=first-run.txt")
    gas_line = run.line_starting("where ")
    wheel_line = run.line_starting("where ") if gas_line.startswith("where ") else gas_line
    if not wheel_line.startswith("where "):
        return run.finish("first run", wheel_line)
    gas, wheel = where(gas_line), where(wheel_line)
    b = run.browser
    sound_before = sound_states(b)
    # The wheel's finger goes down above its centre and slides round to its right, a quarter
    # turn, while the other finger stays on the gas pedal.
    radius = 120 * HEIGHT / REFERENCE_HEIGHT
    for step in range(7):
        angle = step / 6 * math.pi / 2
        at = (wheel[0] + radius * math.sin(angle), wheel[1] - radius * math.cos(angle))
        touch(b, "touchStart" if step == 0 else "touchMove", {1: gas, 2: at})
    result = run.line_starting("scenario ")
    touch(b, "touchEnd", {})
    deadline = time.monotonic() + 5
    while "suspended" in sound_states(b) and time.monotonic() < deadline:
        time.sleep(0.1)
    sound_after = sound_states(b)
    run.lines.append(f"(sound before the touches: {sound_before}, after them: {sound_after})")
    silent = None if "running" in sound_after else "the sound did not start after the touches"
    return run.finish("first run", result, silent)


def second_run(chromium, profile, base):
    # Lowered 15 degrees to the right: the top of a phone turned 90 degrees is its left end.
    run = Run(chromium, profile, base + "?scenario=second-run.txt",
              orientation={"alpha": 0, "beta": 15, "gamma": 0})
    return run.finish("second run")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not shutil.which("emcc"):
        skip("emcc is not installed (Debian package emscripten), so there is no browser build to test")
    if not chromium:
        skip("Chromium is not installed (Debian package chromium)")
    if not os.path.isfile(os.path.join(build, "index.html")):
        skip(f"no browser build in {build}: build it with scripts/web")
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory(prefix="devriye-browser-") as work:
        site = os.path.join(work, "site")
        os.mkdir(site)
        for name in ("index.html", "index.js", "index.wasm", "index.data"):
            os.symlink(os.path.join(build, name), os.path.join(site, name))
        for name in ("first-run.txt", "second-run.txt"):
            shutil.copy(os.path.join(here, name), site)
        server = serve(site)
        base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        profile = os.path.join(work, "profile")
        try:
            ok = first_run(chromium, profile, base) and second_run(chromium, profile, base)
        except TimeoutError as e:
            print(f"{e}; the page said:\n  " + "\n  ".join(Run.said))
            ok = False
        finally:
            server.shutdown()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
