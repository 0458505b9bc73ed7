"""A headless Chromium driven through its DevTools protocol on a pipe (no extra Python modules)."""
import json
import os
import select
import subprocess
import time


class Browser:
    def __init__(self, chromium, profile, width, height):
        # Chromium reads commands from its descriptor 3 and writes to 4, NUL after each message.
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        flags = ["--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
                 "--remote-debugging-pipe", "--user-data-dir=" + profile,
                 f"--window-size={width},{height}",
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                 "about:blank"]
        shell = f'exec "$0" "$@" 3<&{to_browser_r} 4>&{from_browser_w}'
        self.process = subprocess.Popen(["sh", "-c", shell, chromium] + flags,
                                        pass_fds=(to_browser_r, from_browser_w),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []  # what the browser told us unasked, oldest first
        self.session = None
        target = self.command("Target.getTargets")["targetInfos"]
        page = next(t for t in target if t["type"] == "page")
        self.session = self.command("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._from_browser], [], [], left)[0]:
                raise TimeoutError("the browser said nothing in time")
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def command(self, method, timeout=30, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if self.session and not method.startswith("Target."):
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def wait_event(self, accept, timeout):
        """Takes the first event, queued or new, that accept() takes; TimeoutError when none comes."""
        deadline = time.monotonic() + timeout
        seen = 0
        while True:
            for i in range(seen, len(self.events)):
                if accept(self.events[i]):
                    return self.events.pop(i)
            seen = len(self.events)
            self.events.append(self._read_message(deadline))

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True)
        return result["result"].get("value")

    def close(self):
        try:
            self.command("Browser.close", timeout=10)
        except (OSError, EOFError, TimeoutError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)


def console_text(event):
    """The text of a console message, or "page error: ..." for an uncaught exception; None for
    any other event."""
    if event.get("method") == "Runtime.exceptionThrown":
        details = event["params"]["exceptionDetails"]
        return "page error: " + details.get("exception", {}).get("description", details.get("text", ""))
    if event.get("method") != "Runtime.consoleAPICalled":
        return None
    return " ".join(str(a.get("value", a.get("description", ""))) for a in event["params"]["args"])
