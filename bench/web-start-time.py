#!/usr/bin/env python3
"""The browser build in headless Chromium, served from this machine, a fresh profile each time
(nothing cached): opening the page to its first drawn menu frame, each phase's median; then the
longest tasks (frames the page stood still) while the menu loads the city and the city runs.

Usage: bench/web-start-time.py [WEB_BUILD_DIR] [RUNS]   (default build/web, 5 runs)
"""
import functools
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(root, "tests", "web"))
from devtools import Browser  # noqa: E402

PHASES = """(() => {
  const end = name => (performance.getEntriesByType("resource").find(e => e.name.endsWith(name)) || {}).responseEnd;
  return {"wasm downloaded": end("index.wasm"), "data downloaded": end("index.data"),
          "runtime ready": Module.runtimeReadyAt, "first menu frame": Module.firstFrameAt};
})()"""


# The menu's play button to the city, played by the page itself.
TO_THE_CITY = """set int KontrollerFirst 1
dt 0.05
load Garage
press Canvas/MainMenu/GarageButton
seconds 1
press Canvas/GarageView/PlayButton
frames 5
expect scene OyunYedek
seconds 1
"""

WATCH_LONG_TASKS = """window.longTasks = [];
new PerformanceObserver(list => list.getEntries().forEach(e => window.longTasks.push([e.startTime, e.duration])))
  .observe({type: "longtask", buffered: true});"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "web"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=build))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    results = {}
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as profile:
            browser = Browser("chromium", profile, 915, 412)
            browser.command("Page.navigate", url=url)
            deadline = time.monotonic() + 120
            while not browser.evaluate("typeof Module !== 'undefined' && !!Module.firstFrameAt"):
                if time.monotonic() > deadline:
                    raise TimeoutError("no first frame within 120 s")
                time.sleep(0.05)
            for name, ms in browser.evaluate(PHASES).items():
                if ms is not None:
                    results.setdefault(name, []).append(ms)
            browser.close()
    for name, values in sorted(results.items(), key=lambda kv: statistics.median(kv[1])):
        print(f"{name:>18}: {statistics.median(values) / 1000:6.2f} s median of {len(values)}"
              f" (fastest {min(values) / 1000:.2f} s)")
    sys.stdout.flush()
    with open(os.path.join(build, "bench-to-the-city.txt"), "w") as f:
        f.write(TO_THE_CITY)
    longest = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as profile:
            browser = Browser("chromium", profile, 915, 412)
            browser.command("Page.enable")
            browser.command("Page.addScriptToEvaluateOnNewDocument", source=WATCH_LONG_TASKS)
            browser.command("Page.navigate", url=url + "?scenario=bench-to-the-city.txt")
            deadline = time.monotonic() + 300
            while not browser.evaluate("document.title.startsWith('scenario ')"):
                if time.monotonic() > deadline:
                    raise TimeoutError("the scenario did not end within 300 s")
                time.sleep(0.1)
            if browser.evaluate("document.title") != "scenario passed":
                raise RuntimeError("the way to the city failed")
            # Those after the first frame: the start-up itself is measured above.
            tasks = browser.evaluate("window.longTasks.filter(t => t[0] > Module.firstFrameAt).map(t => t[1])")
            longest.append(sorted(tasks, reverse=True)[:3])
            browser.close()
    os.remove(os.path.join(build, "bench-to-the-city.txt"))
    server.shutdown()
    for tasks in longest:
        print("longest tasks (frames included) after start-up, menu to the city: " + ", ".join(f"{t:.0f} ms" for t in tasks))


if __name__ == "__main__":
    main()
