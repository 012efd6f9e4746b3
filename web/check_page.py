#!/usr/bin/env python3
"""Drives the web page in headless chromium for scripts/check-web.

Talks to the browser over the DevTools protocol on a pipe (no extra
packages), so that it can wait for the page to say it is done, click and press
keys as a viewer does, and tell the console's errors from its other lines.

  check_page.py URL OUT --still 26.5,75 --fps 60 [--seek 180,100.5] [--play S] [--hashes FPS]
                [--cost LABEL=URL ... --native-ms MS] [--cost-only]

In order: the page without script (title, the show's sheet, how to start,
the preview's meta tags; OUT/without-script.png); the query values it must
refuse with a message (REFUSED); with --cost, the whole show's frames at 60
fps on each page named (URL?at=185&fps=60), its own "Replay:" figure and the
browser's script time, printed beside --native-ms; with --hashes the whole
show on the fixed clock at FPS (URL?at=185&fps=FPS&hashes), its frame hash
and progress-dot lines into OUT/web-hashes.txt; for each still time T,
URL?at=T&fps=N's canvas as OUT/web-TTTTTT.png (T in ms). Then the controls on
URL?nosound: P holds the frame and P again goes on; each --seek time, paused,
lands on the fixed clock's first frame at or after it (canvas as
OUT/seek-TTTTTT.png); the left arrow seeks ten seconds back; L gives a link
with t= that starts there; F enters and leaves fullscreen; a larger window
takes the canvas to scale 2 and back; Escape ends the paused show. Then URL?nosound plays: the canvas after 1 s and S seconds later
(OUT/play-1.png, play-2.png), Space three times (the show must end three
seconds ahead), Escape and the report under the canvas. Last URL with sound:
the start prompt, a click, the audio context running, the sound at the
show's time after two seeks, suspended by P and going on by P again, and
Escape. Every console line goes to OUT/console.txt; it exits 1 when any step
failed or the console showed an error, saying which. With --cost-only it
only measures.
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
        for domain in ("Page", "Runtime", "Log", "Performance"):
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

    def script_seconds(self):
        """The seconds the page has spent running script (JavaScript and
        WebAssembly) since it was opened."""
        metrics = self.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")

    def resize(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def save_screenshot(self, path):
        shot = self.call("Page.captureScreenshot", {"format": "png"})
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


# Query values the page refuses, each with the start of its message: the
# recorder's rules (seconds 0 to 185 with at most three decimals, whole frames
# per second 1 to 1000), where the page once took junk as 0 and let 1000 * ms
# overflow past 2147.483 s.
REFUSED = [
    ("at=2148", "?at=2148: expected seconds from 0 to 185"),
    ("at=185.001", "?at=185.001: expected seconds from 0 to 185"),
    ("at=1e9", "?at=1e9: expected seconds"),
    ("at=inf", "?at=inf: expected seconds"),
    ("at=1e309", "?at=1e309: expected seconds"),
    ("at=junk", "?at=junk: expected seconds"),
    ("at=-1", "?at=-1: expected seconds"),
    ("at=26.5001", "?at=26.5001: expected seconds from 0 to 185, at most three decimals"),
    ("at=", "?at=: expected seconds"),
    ("at=26.5&fps=1e9", "?fps=1e9: expected a whole number of frames per second from 1 to 1000"),
    ("at=26.5&fps=0", "?fps=0: expected a whole number"),
    ("at=26.5&fps=1001", "?fps=1001: expected a whole number"),
    ("nosound&t=2148", "?t=2148: expected seconds from 0 to 185"),
    ("nosound&t=junk", "?t=junk: expected seconds"),
    ("at=1&t=2", "?at and ?t: a still or a moment to play from, not both"),
]

# The state of the page's show (web_stage) and the demo time drawn.
STAGE = "[Module._web_stage(), Module._web_time_ms()]"
# A hash of the canvas's pixels, read back from the page.
CANVAS_HASH = ("(() => { const c = document.getElementById('screen');"
               " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let h = 2166136261;"
               " for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ (d[i] | d[i + 1] << 8 | d[i + 2] << 16),"
               " 16777619) >>> 0; return h; })()")


def check_without_script(browser, url, out):
    """The page as a crawler or a link preview sees it: no script run."""
    browser.call("Emulation.setScriptExecutionDisabled", {"value": True})
    try:
        browser.open(url)
        browser.wait_for("page without script", lambda: browser.evaluate(
            "document.readyState === 'complete' && document.getElementById('sheet').complete"), 30)
        page = browser.evaluate(
            "(() => { const meta = (k) => { const m = document.querySelector('meta[property=\"' + k + '\"],"
            " meta[name=\"' + k + '\"]'); return m ? m.content : null; };"
            " const img = document.getElementById('sheet'); const intro = document.getElementById('intro');"
            " return {title: document.title, heading: document.querySelector('h1').textContent,"
            " sheet: img.naturalWidth, sheetShown: img.getBoundingClientRect().height,"
            " text: intro.innerText, ogTitle: meta('og:title'), ogDescription: meta('og:description'),"
            " ogImage: meta('og:image'), description: meta('description'), card: meta('twitter:card'),"
            " ogImageUrl: new URL(meta('og:image') || '', location.href).href, sheetUrl: img.src}; })()")
    finally:
        browser.call("Emulation.setScriptExecutionDisabled", {"value": False})
    browser.save_screenshot(os.path.join(out, "without-script.png"))
    problems = []
    if "sixbit" not in page["title"] or page["heading"] != "sixbit":
        problems.append("no title (%r, %r)" % (page["title"], page["heading"]))
    if not page["sheet"] or page["sheetShown"] < 100:
        problems.append("the show's sheet is not shown (%d px wide, %d px tall on the page)"
                        % (page["sheet"], page["sheetShown"]))
    if "Click or press a key to start" not in page["text"] or "Loading" in page["text"]:
        problems.append("no word on how to start, or a \"Loading\" that never ends: %r" % page["text"])
    for key in ("ogTitle", "ogDescription", "ogImage", "description", "card"):
        if not page[key]:
            problems.append("no %s for a link preview" % key)
    if page["ogImageUrl"] != page["sheetUrl"]:
        problems.append("the preview's image %s is not the sheet shown (%s)" % (page["ogImageUrl"], page["sheetUrl"]))
    if problems:
        raise Failure("without script: " + "; ".join(problems))
    say("without script: \"%s\", the sheet (%d px wide), how to start, and a preview's title, description and"
        " image (%s)" % (page["title"], page["sheet"], page["ogImage"]))


def check_refused(browser, url):
    for query, message in REFUSED:
        browser.open("%s?%s" % (url, query))
        shown = browser.wait_for("message for ?%s" % query, lambda: browser.evaluate(
            "(() => { const e = document.getElementById('error'); return !e.hidden && e.textContent; })()"), 30)
        if message not in shown:
            raise Failure("?%s: the page says %r, not %r" % (query, shown, message))
        if not browser.evaluate("document.getElementById('player').hidden"):
            raise Failure("?%s: refused, yet the show started" % query)
    say("refused with a message on the page: %s" % ", ".join("?" + q for q, _ in REFUSED))


def whole_show_ms(browser, url, fps, runs):
    """The page's time for the whole show's frames on the fixed clock, the
    best of runs: its "Replay:" line (start-up included) where it prints one,
    and the browser's script time from opening the page to its "Still:" line
    (loading included), which any page gives."""
    best = None
    for _ in range(runs):
        start = len(browser.console)
        browser.open("%s%sat=185&fps=%d" % (url, "&" if "?" in url else "?", fps))
        browser.wait_for("end of the show at %d fps" % fps, lambda: browser.console_line(start, "Still:"), 600)
        script = 1000 * browser.script_seconds()
        line = browser.console_line(start, "Replay:")
        replay = float(line.split(" in ")[1].split()[0]) if line else None
        if best is None or (replay or script) < (best[0] or best[1]):
            best = (replay, script)
    return best


def cost_line(label, figures, native_ms):
    replay, script = figures
    ratio = lambda ms: " (%.2f x the recorder's %.0f ms)" % (ms / native_ms, native_ms) if native_ms else ""
    shown = "%.0f ms%s, " % (replay, ratio(replay)) if replay is not None else ""
    return "cost: the whole show's frames at 60 fps, %s: %s%.0f ms of script from opening the page%s" % (
        label, shown, script, ratio(script))


def seek_to(browser, seconds):
    """Moves the seek bar to seconds as a viewer lets go of it; gives the
    page's "Seek:" line and the wall time until the frame was there."""
    start = len(browser.console)
    began = time.monotonic()
    browser.evaluate("(() => { const s = document.getElementById('seek'); s.value = %r;"
                     " s.dispatchEvent(new Event('input')); s.dispatchEvent(new Event('change')); })()" % seconds)
    line = browser.wait_for("seek to %g s" % seconds, lambda: browser.console_line(start, "Seek:"), 60)
    wall = time.monotonic() - began
    return line, browser.console_line(start, "Replay:"), wall


def frame_ms(line):
    """The demo time (ms) of a "Seek:" or "Still:" line."""
    return int(re.search(r" at (\d+) ms", line).group(1))


def check_controls(browser, url, out, seeks, fps):
    """The player's controls on a page without sound, in a viewport where the
    canvas is 640x400 and the controls fit under it."""
    browser.resize(960, 720)
    browser.open(url + "?nosound")
    browser.wait_for("show playing", lambda: browser.evaluate(STAGE)[0] == 2, 60)
    browser.pump(0.5)
    browser.key("p", "KeyP", 80)
    browser.pump(0.2)
    held = browser.evaluate(STAGE)[1], browser.evaluate(CANVAS_HASH)
    browser.pump(1)
    later = browser.evaluate(STAGE)[1], browser.evaluate(CANVAS_HASH)
    if held != later or browser.evaluate("Module._web_stage()") != 2:
        raise Failure("pause does not hold the frame: %r then %r (time ms, canvas hash)" % (held, later))
    browser.key("p", "KeyP", 80)
    browser.pump(0.5)
    resumed = browser.evaluate(STAGE)[1]
    if not resumed > held[0]:
        raise Failure("P again does not resume: the show stays at %d ms" % resumed)
    say("pause: P held the frame at %d ms for a second, P again went on to %d ms" % (held[0], resumed))

    browser.key("p", "KeyP", 80)  # the seeks below land paused, their frames kept for the pictures
    for seconds in seeks:
        line, replay, wall = seek_to(browser, seconds)
        ms = round(seconds * 1000)
        want = -(-ms * fps // 1000) * 1000 // fps  # the first frame of the fixed clock at or after ms
        if frame_ms(line) != want:
            raise Failure("the seek to %g s landed on %r, not on the frame at %d ms" % (seconds, line, want))
        browser.pump(0.3)
        if browser.evaluate(STAGE) != [2, want]:
            raise Failure("after the seek to %g s the paused page is at %r" % (seconds, browser.evaluate(STAGE)))
        browser.save_canvas(os.path.join(out, "seek-%06d.png" % ms))
        say("seek to %g s (paused): %s; %s; %.0f ms from letting go of the bar to the frame"
            % (seconds, line, replay, wall * 1000))

    # The arrows: ten seconds back from the last seek, on the frame there.
    last = frame_ms(line)
    start = len(browser.console)
    browser.key("ArrowLeft", "ArrowLeft", 37)
    back = browser.wait_for("seek by the left arrow", lambda: browser.console_line(start, "Seek:"), 60)
    want = -(-(last - 10000) * fps // 1000) * 1000 // fps
    if frame_ms(back) != want:
        raise Failure("the left arrow from %d ms landed on %r, not on %d ms" % (last, back, want))
    say("left arrow from %d ms: %s" % (last, back))

    # A link to this moment, opened: the show plays from there.
    browser.key("l", "KeyL", 76)
    link = browser.wait_for("link to this moment", lambda: browser.evaluate(
        "(() => { const l = document.getElementById('link-line'); return !l.hidden &&"
        " document.getElementById('link-url').href; })()"), 10)
    if "t=%g" % (want / 1000) not in link or "nosound" not in link:
        raise Failure("the link to the moment at %d ms is %s" % (want, link))
    start = len(browser.console)
    browser.open(link)
    opened = browser.wait_for("the linked page's seek", lambda: browser.console_line(start, "Seek:"), 60)
    if frame_ms(opened) != want:
        raise Failure("the link %s started at %r, not at %d ms" % (link, opened, want))
    browser.pump(0.5)
    playing = browser.evaluate(STAGE)
    if playing[0] != 2 or not playing[1] > want:
        raise Failure("the link %s does not play on from %d ms: %r" % (link, want, playing))
    say("link to this moment: %s started at %d ms and plays on (%d ms)" % (link, want, playing[1]))

    # Fullscreen and back, the show going on.
    browser.key("f", "KeyF", 70)
    size = browser.wait_for("fullscreen", lambda: browser.evaluate(
        "document.fullscreenElement ? [innerWidth, innerHeight, document.getElementById('screen').width] : null"), 10)
    browser.pump(0.3)
    browser.key("f", "KeyF", 70)
    browser.wait_for("fullscreen left", lambda: browser.evaluate("document.fullscreenElement === null"), 10)
    if browser.evaluate("Module._web_stage()") != 2:
        raise Failure("the show stopped in fullscreen")
    say("fullscreen: F entered it (%dx%d, canvas %d px wide), F left it, the show playing on" % tuple(size))
    # A larger window: the canvas at the scale that fits, the show going on.
    browser.resize(1400, 1000)
    wide = browser.wait_for("canvas at scale 2", lambda: browser.evaluate(
        "document.getElementById('screen').width === 1280 && Module._web_time_ms()"), 10)
    browser.pump(0.3)
    if not browser.evaluate("Module._web_time_ms()") > wide:
        raise Failure("the show does not go on at scale 2")
    browser.resize(960, 720)
    browser.wait_for("canvas at scale 1", lambda: browser.evaluate(
        "document.getElementById('screen').width === 640"), 10)
    say("a larger window: the canvas went to 1280x800 and back to 640x400, the show playing on")
    # Escape ends a paused show too, where it stands.
    browser.key("p", "KeyP", 80)
    browser.pump(0.2)
    at = browser.evaluate(STAGE)[1]
    demo = escape_and_report(browser, "paused")
    if not at - 1 <= demo * 1000 < at + 500:  # the report prints single precision
        raise Failure("Escape ended the show paused at %d ms at %.3f s" % (at, demo))
    browser.resize(640, 400)


def check(browser, url, out, stills, fps, play_seconds, hash_fps, seeks, costs, native_ms, runs):
    check_without_script(browser, url, out)
    check_refused(browser, url)

    for label, page in costs:
        say(cost_line(label, whole_show_ms(browser, page, 60, runs), native_ms))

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

    check_controls(browser, url, out, seeks, fps)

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
        "document.getElementById('status').textContent") == "Click or press a key to start", 60)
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
    # The sound follows a seek, and stops and goes on with the show.
    sound = "[Module.soundPosition(), Module.sound.context.state, Module._web_time_ms()]"
    for seconds in (100, 40):
        seek_to(browser, seconds)
        browser.pump(0.5)
        position, context, shown = browser.evaluate(sound)
        if context != "running" or abs(position - shown / 1000) > 0.5:
            raise Failure("after a seek to %g s the sound is at %s s (%s) and the show at %.3f s"
                          % (seconds, position, context, shown / 1000))
        say("with sound: after a seek to %g s the sound is at %.2f s, the show at %.2f s" % (seconds, position,
                                                                                          shown / 1000))
    browser.key("p", "KeyP", 80)
    browser.pump(0.5)
    held = browser.evaluate(sound)
    browser.pump(0.5)
    if browser.evaluate(sound) != held or held[1] != "suspended":
        raise Failure("paused, the sound goes on: %r then %r" % (held, browser.evaluate(sound)))
    browser.key("p", "KeyP", 80)
    browser.pump(0.5)
    resumed = browser.evaluate(sound)
    if resumed[1] != "running" or not resumed[0] > held[0]:
        raise Failure("resumed, the sound does not go on: %r then %r" % (held, resumed))
    say("with sound: P stopped the sound at %.2f s with the show (%s), P again went on (%.2f s)"
        % (held[0], held[1], resumed[0]))
    escape_and_report(browser, "with sound")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url")
    parser.add_argument("out")
    parser.add_argument("--still", default="26.5")
    parser.add_argument("--fps", type=int, default=60)
    parser.add_argument("--play", type=float, default=3)
    parser.add_argument("--hashes", type=int, default=0, metavar="FPS")
    parser.add_argument("--seek", default="180,100.5")
    parser.add_argument("--cost", action="append", default=[], metavar="LABEL=URL",
                        help="measure the whole show's frames at 60 fps on this page (repeatable)")
    parser.add_argument("--native-ms", type=float, default=0, help="the recorder's time for the same frames")
    parser.add_argument("--cost-runs", type=int, default=3, help="runs per page; the best is printed")
    parser.add_argument("--cost-only", action="store_true", help="only the measurements")
    args = parser.parse_args()
    stills = [round(float(t) * 1000) for t in args.still.split(",")]
    seeks = [float(t) for t in args.seek.split(",")]
    costs = [tuple(c.split("=", 1)) for c in args.cost]

    browser = Browser(os.path.join(args.out, "chromium.log"), 640, 400)
    failed = None
    try:
        if args.cost_only:
            for label, page in costs:
                say(cost_line(label, whole_show_ms(browser, page, 60, args.cost_runs), args.native_ms))
        else:
            check(browser, args.url, args.out, stills, args.fps, args.play, args.hashes, seeks, costs,
                  args.native_ms, args.cost_runs)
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
