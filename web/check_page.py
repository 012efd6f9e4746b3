#!/usr/bin/env python3
"""Drives the web page in headless chromium for scripts/check-web.

Talks to the browser over the DevTools protocol on a pipe (no extra
packages), so that it can wait for the page to say it is done, click and press
keys as a viewer does, and tell the console's errors from its other lines.

  check_page.py URL OUT --still 26.5,75 --fps 60 [--play S] [--hashes FPS]

With --hashes it first plays the whole show on the fixed clock at FPS frames
per second (URL?at=185&fps=FPS&hashes) and writes the page's frame hash and
progress-dot lines to OUT/web-hashes.txt. For each still time T it opens
URL?at=T&fps=N, waits for "Still: frame", and saves the canvas as
OUT/web-TTTTTT.png (T in ms). Then it plays URL?nosound, saves the canvas
after 1 s and again S seconds later (OUT/play-1.png, play-2.png), presses
Space three times (the show must end three seconds ahead), presses Escape and
waits for the report under the canvas. Last it
opens URL with sound, checks the start prompt, clicks, checks that the audio
context runs and its clock moves, and presses Escape. Every console line goes
to OUT/console.txt; it exits 1 when any step failed or the console showed an
error, saying which.
"""
import argparse
import base64
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time


def say(text):
    print("check-web: " + text, flush=True)


class Failure(Exception):
    pass


class Browser:
    """One headless chromium with one page, commanded over fds 3 and 4."""

    def __init__(self, log_path, width, height):
        self.profile = tempfile.mkdtemp(prefix="sixbit-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--mute-audio",
                "--no-first-run", "--no-default-browser-check", "--remote-debugging-pipe",
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height), "about:blank"]
        # The protocol's pipe is the browser's fds 3 (commands) and 4 (replies).
        self.log = open(log_path, "w")
        self.proc = subprocess.Popen(
            ["bash", "-c", 'exec "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w), "chromium"] + args,
            pass_fds=(to_browser_r, from_browser_w), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=subprocess.STDOUT)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.buffer = b""
        self.console = []  # (level, text) of every console line, exception and log entry
        self.session = None
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=10)
        except (Failure, OSError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _receive(self, timeout):
        """Reads one message, or None when none came within timeout seconds."""
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                return None
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise Failure("chromium ended unexpectedly (see its log)")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            self.console.append(("error", "exception: " + text))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append((entry.get("level", "info"), entry.get("text", "") + " " + entry.get("url", "")))

    def pump(self, seconds):
        """Takes in the browser's events for the given time."""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            message = self._receive(left)
            if message is not None:
                self._event(message)

    def call(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._receive(max(0.0, deadline - time.monotonic()))
            if reply is None:
                raise Failure("chromium did not answer %s within %d s" % (method, timeout))
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise Failure("%s failed: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            self._event(reply)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise Failure("the page could not evaluate %s" % expression)
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", {"url": url})

    def wait_for(self, what, test, timeout):
        """Polls test() every 50 ms until it gives a true value. A page still
        loading may not yet have what test() looks at: that is a no."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = test()
            except Failure:
                value = None
            if value:
                return value
            self.pump(0.05)
        raise Failure("no %s within %d s" % (what, timeout))

    def console_line(self, start, prefix):
        return next((text for _, text in self.console[start:] if text.startswith(prefix)), None)

    def save_canvas(self, path):
        box = self.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                            " return [r.x, r.y, r.width, r.height]; })()")
        clip = dict(zip(("x", "y", "width", "height"), box), scale=1)
        shot = self.call("Page.captureScreenshot", {"format": "png", "clip": clip})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def key(self, key, code, keycode):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": keycode})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})


def report_text(browser):
    return browser.evaluate("document.getElementById('report').textContent")


def escape_and_report(browser, what):
    """Presses Escape and gives the demo seconds of the report's first line."""
    browser.key("Escape", "Escape", 27)
    text = browser.wait_for("report under the canvas after Escape",
                            lambda: "Frames rendered" in (report_text(browser) or "") and report_text(browser), 10)
    first = text.strip().splitlines()[0]
    say("%s: Escape ended the show; the page shows: %s" % (what, first))
    return float(first.split(" in ")[1].split()[0])


def check(browser, url, out, stills, fps, play_seconds, hash_fps):
    if hash_fps:
        # The whole show on the fixed clock: its frame and progress-dot lines.
        start = len(browser.console)
        browser.open("%s?at=185&fps=%d&hashes" % (url, hash_fps))
        line = browser.wait_for("end of the show at %d fps" % hash_fps,
                                lambda: browser.console_line(start, "Still:"), 600)
        lines = [text for _, text in browser.console[start:] if re.fullmatch(r"\d+ [0-9a-f]{16}|\.", text)]
        with open(os.path.join(out, "web-hashes.txt"), "w") as f:
            f.writelines(text + "\n" for text in lines)
        say("whole show at %d fps: %d frame hash lines (%s)" % (hash_fps, len(lines) - lines.count("."), line))

    for ms in stills:
        start = len(browser.console)
        browser.open("%s?at=%d.%03d&fps=%d" % (url, ms // 1000, ms % 1000, fps))
        line = browser.wait_for("\"Still:\" line for %d ms" % ms,
                                lambda: browser.console_line(start, "Still:"), 300)
        if not line.startswith("Still: frame"):
            raise Failure(line)
        browser.save_canvas(os.path.join(out, "web-%06d.png" % ms))
        say("still at %.3f s: %s" % (ms / 1000, line))

    opened = time.monotonic()
    browser.open(url + "?nosound")
    browser.wait_for("page with ?nosound", lambda: browser.evaluate("document.readyState") == "complete", 60)
    browser.pump(1)
    browser.save_canvas(os.path.join(out, "play-1.png"))
    browser.pump(play_seconds)
    browser.save_canvas(os.path.join(out, "play-2.png"))
    say("played ?nosound for %g s more (canvas saved as play-1.png and play-2.png)" % play_seconds)
    # Space three times: the demo time runs three seconds ahead of the wall
    # clock, so the show must end past the wall time from opening the page to
    # the report, which without a skip bounds it from above.
    for _ in range(3):
        browser.key(" ", "Space", 32)
        browser.pump(0.2)
    demo = escape_and_report(browser, "?nosound")
    wall = time.monotonic() - opened
    if demo <= wall:
        raise Failure("Space did not move the show ahead: %.3f s of demo time after %.3f s of wall time with three"
                      " presses" % (demo, wall))
    say("?nosound: three presses of Space took the show to %.3f s of demo time in %.3f s" % (demo, wall))

    browser.open(url)
    browser.wait_for("start prompt", lambda: browser.evaluate(
        "document.getElementById('prompt').textContent") == "Click or press a key to start", 60)
    browser.click(320, 200)
    state = lambda: browser.evaluate("Module.sound ? [Module.sound.context.state, Module.sound.context.currentTime]"
                                     " : null")
    first = browser.wait_for("audio context", state, 10)
    browser.pump(1)
    second = state()
    if second[0] != "running" or second[1] <= first[1]:
        raise Failure("the sound does not play after the click: audio context %s, its clock %.3f s then %.3f s"
                      % (second[0], first[1], second[1]))
    say("with sound: a click started the show; the audio context runs (its clock %.2f s -> %.2f s)"
        % (first[1], second[1]))
    escape_and_report(browser, "with sound")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url")
    parser.add_argument("out")
    parser.add_argument("--still", default="26.5")
    parser.add_argument("--fps", type=int, default=60)
    parser.add_argument("--play", type=float, default=3)
    parser.add_argument("--hashes", type=int, default=0, metavar="FPS")
    args = parser.parse_args()
    stills = [round(float(t) * 1000) for t in args.still.split(",")]

    browser = Browser(os.path.join(args.out, "chromium.log"), 640, 400)
    failed = None
    try:
        check(browser, args.url, args.out, stills, args.fps, args.play, args.hashes)
        browser.pump(0.2)
    except Failure as e:
        failed = str(e)
    finally:
        browser.close()

    with open(os.path.join(args.out, "console.txt"), "w") as f:
        f.writelines("%s: %s\n" % line for line in browser.console)
    errors = [text for level, text in browser.console if level in ("error", "assert")]
    if failed:
        say("FAILED: " + failed)
    for text in errors[:10]:
        say("console error: " + text)
    if not errors:
        say("console: %d lines, no error" % len(browser.console))
    return 1 if failed or errors else 0


if __name__ == "__main__":
    sys.exit(main())
