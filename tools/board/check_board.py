#!/usr/bin/env python3
"""Drives one emulated board for scripts/check-board and judges what it shows.

QEMU is started with the command line after "--", with its monitor and its
serial console on unix sockets in the run folder and its sound written to
board.wav there. The board's init (tools/board/init.sh) plays the player
three times; this side watches the serial console, takes screendumps, sends
keys, and in the end compares the sound. Prints one line per finding and
exits 1 when a check fails.
"""
import argparse
import os
import re
import socket
import struct
import subprocess
import sys
import threading
import time
import wave
import zlib

SKIPS = 20            # Spaces sent during the first run
QUIET_S = 20.5        # seconds of show left alone first, for the sound's comparison
TOLERANCE_S = 1.5     # how far a band's demo time may lie from the expected one
FNV_BASIS, FNV_PRIME, MASK64 = 0xCBF29CE484222325, 0x100000001B3, (1 << 64) - 1

failures = []


def say(arch, text):
    print(f"check-board: {arch}: {text}", flush=True)


def fail(arch, text):
    failures.append(text)
    say(arch, "FAIL: " + text)


class Serial:
    """The board's serial console: lines read as they come, lines written.
    A thread reads it all the time: QEMU's serial port waits, holding the
    whole machine, while its socket is full."""

    def __init__(self, path, log):
        self.sock = connect(path)
        self.buffer = b""
        self.lines = []
        self.incoming = []
        self.lock = threading.Lock()
        self.log = open(log, "wb")
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                return
            if not data:
                return
            self.log.write(data)
            self.log.flush()
            with self.lock:
                self.incoming.append(data)

    def pump(self):
        with self.lock:
            self.buffer += b"".join(self.incoming)
            self.incoming.clear()
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            self.lines.append(line.decode("utf-8", "replace").rstrip("\r"))

    def wait_for(self, pattern, timeout, start=0):
        """The index of the first line from start matching pattern."""
        deadline = time.monotonic() + timeout
        rx = re.compile(pattern)
        while True:
            self.pump()
            for i in range(start, len(self.lines)):
                if rx.search(self.lines[i]):
                    return i
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def write(self, text):
        self.sock.sendall(text.encode())


class Monitor:
    """QEMU's human monitor: one command at a time, its answer read up to
    the next prompt after the command's own line."""

    def __init__(self, path):
        self.sock = connect(path)
        self.sock.settimeout(60)
        self.read_prompt(b"")

    def read_prompt(self, after):
        data = b""
        while True:
            start = data.find(after) if after else 0
            if start >= 0 and data.find(b"(qemu) ", start + len(after)) >= 0:
                return data.decode("utf-8", "replace")
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("the QEMU monitor closed")
            data += chunk

    def cmd(self, text):
        self.sock.sendall((text + "\n").encode())
        # The monitor echoes the line as it is typed, then answers it after
        # a line break.
        return self.read_prompt(b"\r\n")


def connect(path, timeout=20):
    deadline = time.monotonic() + timeout
    while True:
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            return s
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6":
        raise ValueError(f"{path}: not a binary PPM")
    w, h, maxval = int(parts[1]), int(parts[2]), int(parts[3])
    pixels = parts[4]
    if maxval != 255 or len(pixels) < w * h * 3:
        raise ValueError(f"{path}: unexpected PPM")
    return w, h, pixels[: w * h * 3]


def write_png(path, w, h, rgb):
    rows = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def rgb565(r, g, b):
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def border_565(assets):
    with open(os.path.join(assets, "gfx", "border.chk"), "rb") as f:
        data = f.read(256000).ljust(256000, b"\0")
    return [rgb565(data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]) for i in range(320 * 200)]


def judge_dump(w, h, px, border):
    """(border rows that differ, band hash or None when its blocks are not whole)."""
    x0, yb, yf = w // 2 - 320, h // 2 - 200, h // 2 - 128
    if w < 640 or h < 400:
        return 144, None  # a screen too small for the border: not the show
    def at(x, y):
        i = (y * w + x) * 3
        return rgb565(px[i], px[i + 1], px[i + 2])
    bad_rows = 0
    for by in list(range(0, 36)) + list(range(164, 200)):
        for sy in (0, 1):
            y = yb + 2 * by + sy
            row_ok = all(at(x0 + 2 * bx + sx, y) == border[by * 320 + bx] for bx in range(320) for sx in (0, 1))
            bad_rows += 0 if row_ok else 1
    h64 = FNV_BASIS
    for fy in range(128):
        y = yf + 2 * fy
        for fx in range(160):
            c = at(x0 + 4 * fx, y)
            for dy in (0, 1):
                for dx in range(4):
                    if at(x0 + 4 * fx + dx, y + dy) != c:
                        return bad_rows, None
            h64 = ((h64 ^ (c & 0xFF)) * FNV_PRIME) & MASK64
            h64 = ((h64 ^ (c >> 8)) * FNV_PRIME) & MASK64
    return bad_rows, f"{h64:016x}"


def load_bands(path):
    table = {}
    by_time = {}
    for line in open(path):
        parts = line.split()
        if len(parts) == 2 and parts[0].isdigit():
            t = int(parts[0])
            table.setdefault(parts[1], []).append(t)
            by_time[t] = parts[1]
    return table, by_time


def time_only(t_ms, fine, coarse):
    """Whether the frames around demo time t_ms depend on the time alone:
    the 25 fps run's frames at the 40 ms steps on either side are those of
    the 1000 fps run."""
    lo, hi = (t_ms // 40) * 40, (t_ms // 40 + 1) * 40
    return all(t in coarse and fine.get(t) == coarse[t] for t in (lo, hi))


def correlate(board_wav, recorder_wav, arch):
    import numpy as np
    def mono(path):
        with wave.open(path) as w:
            n, ch, rate, width = w.getnframes(), w.getnchannels(), w.getframerate(), w.getsampwidth()
            data = np.frombuffer(w.readframes(n), dtype="<i2" if width == 2 else np.uint8).astype(np.float64)
        if width == 1:
            data -= 128
        data = data.reshape(-1, ch).mean(axis=1)
        return data, rate
    b, brate = mono(board_wav)
    r, rrate = mono(recorder_wav)
    if brate != rrate:
        say(arch, f"sound: the board's WAV is at {brate} Hz, the recorder's at {rrate} Hz: resampled")
        b = np.interp(np.arange(0, len(b) * rrate / brate) * brate / rrate, np.arange(len(b)), b)
    # Both at 11025 Hz, the sound file's own rate, each four samples averaged.
    def quarter(x):
        x = x[: len(x) // 4 * 4]
        return x.reshape(-1, 4).mean(axis=1)
    b, r, rate = quarter(b), quarter(r), rrate // 4
    def best(signal, ref):
        """The lag of signal where ref fits best, and the normalised
        cross-correlation there."""
        n = 1
        while n < len(signal) + len(ref):
            n *= 2
        corr = np.fft.irfft(np.fft.rfft(signal, n) * np.conj(np.fft.rfft(ref, n)), n)[: len(signal) - len(ref) + 1]
        # Normalised at each lag by the energy of the board's window there.
        sums = np.concatenate(([0.0], np.cumsum(signal * signal)))
        energy = sums[len(ref):] - sums[: len(signal) - len(ref) + 1]
        score = corr / np.sqrt(np.maximum(energy, 1e-9) * np.dot(ref, ref))
        lag = int(np.argmax(score))
        return lag, float(score[lag])
    # Ten seconds of the show's seconds 2 to 20 (SDL's first buffers on the
    # emulated board may come late while the show starts): the ten that fit
    # best, since the emulated machine now and then stalls its sound card
    # for a few milliseconds.
    ref = r[rate * 2: rate * 12]
    if len(b) < len(ref) or not np.any(b):
        return None
    lag, plain = best(b, ref)
    # The board's sound card runs on a clock of its own: the lag of each
    # half second of the ten drifts by a steady amount, which is the ratio
    # of the two clocks. The board's sound resampled by it is compared again.
    # (Fitted over the longest stretch without a jump, so that a sound card
    # that lost a few milliseconds once does not count.)
    steps = np.arange(4, 40) * (rate // 2)
    lags = np.array([best(b, r[k: k + rate // 4])[0] - k for k in steps])
    jumps = np.abs(np.diff(lags) - np.median(np.diff(lags))) > 3
    runs, first = [], 0
    for i, jump in enumerate(jumps):
        if jump:
            runs.append((first, i + 1))
            first = i + 1
    runs.append((first, len(lags)))
    lo, hi = max(runs, key=lambda r: r[1] - r[0])
    drift = float(np.polyfit(steps[lo:hi], lags[lo:hi], 1)[0]) if hi - lo >= 2 else 0.0
    steady = np.interp(np.arange(0, len(b) / (1 + drift)) * (1 + drift), np.arange(len(b)), b)
    # The emulated machine now and then stalls its sound card for a few
    # milliseconds, after which the rest of the capture comes that much
    # later: each second of the ten is compared at its own lag, at most
    # 100 ms from the window's, and the ten taken together (their products
    # and energies summed), which a stall no longer breaks.
    def stitched(start, slag):
        reach = rate // 10
        dot = eb = er = 0.0
        for k in range(10):
            ref = r[rate * (start + k): rate * (start + k + 1)]
            lo = max(0, slag + k * rate - reach)
            seg = steady[lo: slag + k * rate + reach + len(ref)]
            if len(seg) < len(ref):
                return 0.0
            corr = np.correlate(seg, ref, mode="valid")
            sums = np.concatenate(([0.0], np.cumsum(seg * seg)))
            energy = sums[len(ref):] - sums[: len(seg) - len(ref) + 1]
            j = int(np.argmax(corr / np.sqrt(np.maximum(energy, 1e-9))))
            dot, eb, er = dot + corr[j], eb + energy[j], er + float(np.dot(ref, ref))
        return float(dot / np.sqrt(max(eb * er, 1e-9)))
    fits = []
    for start in range(2, 11):
        slag, whole = best(steady, r[rate * start: rate * (start + 10)])
        fits.append((stitched(start, slag), start, slag, whole))
    score, start, slag, whole = max(fits)
    return {"plain": plain, "lag": lag / rate, "drift": drift, "score": score, "whole": whole,
            "slag": slag * (1 + drift) / rate, "length": len(b) / rate, "start": start, "worst": min(fits)[0]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--arch", required=True)
    ap.add_argument("--run", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--show", type=int, default=32)
    ap.add_argument("--bands", required=True)
    ap.add_argument("--bands-25", required=True)
    ap.add_argument("--recorder-wav", required=True)
    ap.add_argument("--record", required=True)
    ap.add_argument("qemu", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    arch, run = args.arch, args.run
    qemu = [a for a in args.qemu if a != "--"]

    table, fine = load_bands(args.bands)
    _, coarse = load_bands(args.bands_25)
    border = border_565(args.assets)

    mon_path, ser_path = os.path.join(run, "monitor.sock"), os.path.join(run, "serial.sock")
    wav_path = os.path.join(run, "board.wav")
    qemu += ["-monitor", f"unix:{mon_path},server,nowait", "-serial", f"unix:{ser_path},server,nowait",
             "-audiodev", f"wav,id=snd0,path={wav_path}", "-device", "usb-audio,audiodev=snd0,bus=xhci.0,buffer=9600"]
    log = open(os.path.join(run, "qemu.log"), "wb")
    proc = subprocess.Popen(qemu, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    booted = time.monotonic()
    try:
        serial = Serial(ser_path, os.path.join(run, "serial.log"))
        mon = Monitor(mon_path)
        result = drive(arch, run, serial, mon, table, fine, coarse, border, args)
    finally:
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    say(arch, f"the board ran {time.monotonic() - booted:.0f} s from boot to power-off")
    if result is None:
        return 1

    # The recorder's frames at the demo times the bands matched, beside the
    # board's screendumps.
    matched = result
    if matched:
        times = ",".join(f"{t / 1000:.3f}" for _, t in matched)
        subprocess.run([args.record, "--fps", "1000", "--to", str(int(max(t for _, t in matched) / 1000) + 1),
                        "--png-at", times, "--png-dir", run], cwd=args.assets, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        for name, t in matched:
            say(arch, f"  {name} beside {os.path.join(run, f'shot-{t:06d}.png')}")

    if os.path.exists(wav_path):
        c = correlate(wav_path, args.recorder_wav, arch)
        if c is None:
            fail(arch, "sound: the board's WAV holds no sound, or less than 10 s")
        else:
            say(arch, f"sound: the recorder's 2-12 s of sound fits the board's {c['length']:.0f} s WAV best "
                      f"{c['lag']:.3f} s in, normalised cross-correlation {c['plain']:.3f} as captured; the "
                      f"board's card ran {c['drift'] * 1e6:+.0f} ppm off the recorder's clock")
            line = (f"sound: normalised cross-correlation {c['score']:.3f} over the show's {c['start']}-"
                    f"{c['start'] + 10} s at the best lag ({c['slag']:.3f} s in) with the board's clock drift "
                    f"and its card's stalls taken out ({c['whole']:.3f} at one lag for the ten seconds; the "
                    f"worst ten seconds from 2 to 20 s: {c['worst']:.3f})")
            if c["score"] >= 0.9:
                say(arch, line)
            else:
                fail(arch, line + " (below 0.9)")
    else:
        fail(arch, "sound: QEMU wrote no WAV")
    return 1 if failures else 0


def drive(arch, run, serial, mon, table, fine, coarse, border, args):
    if serial.wait_for(r"board: run escape", 300) is None:
        fail(arch, "the board did not reach its first run in 300 s (see serial.log)")
        mon.cmd("quit")
        return None
    serial.pump()
    for line in serial.lines:
        if line.startswith("board:"):
            say(arch, line[len("board: "):])
    start_line = len(serial.lines)

    dumps = []  # (name, host time, matched demo ms or None, expected ms or None)
    count = [0]
    def dump(label):
        count[0] += 1
        name = f"dump-{count[0]:02d}-{label}"
        ppm = os.path.join(run, name + ".ppm")
        mon.cmd(f"screendump {ppm}")
        taken = time.monotonic()
        w, h, px = read_ppm(ppm)
        write_png(os.path.join(run, name + ".png"), w, h, px)
        os.remove(ppm)
        bad_rows, band = judge_dump(w, h, px, border)
        return name + ".png", taken, w, h, bad_rows, band

    # The show is running once the band is one of the recorder's frames.
    anchor = None
    deadline = time.monotonic() + 240
    while anchor is None and time.monotonic() < deadline:
        name, taken, w, h, bad_rows, band = dump("start")
        times = [t for t in table.get(band, []) if t >= 50] if band else []
        if times and bad_rows == 0:
            anchor = (taken, times[0])
            say(arch, f"screen {w}x{h}: {name}: border exact, band = the recorder's frame at {times[0] / 1000:.3f} s "
                      f"(the show's first frames)")
            dumps.append((name, times[0], True))
        else:
            os.remove(os.path.join(run, name))
            count[0] -= 1
            time.sleep(0.3)
    if anchor is None:
        fail(arch, "the board's screen never showed a frame of the show in 240 s (see the last dump-start)")
        mon.cmd("sendkey esc")
        serial.wait_for(r"board: done", 240)
        mon.cmd("quit")
        return None

    def expected(taken, skips):
        return anchor[1] + (taken - anchor[0]) * 1000 + skips * 1000

    def check(label, skips):
        name, taken, w, h, bad_rows, band = dump(label)
        exp = expected(taken, skips)
        times = table.get(band, []) if band else []
        near = [t for t in times if abs(t - exp) <= TOLERANCE_S * 1000]
        stateful = not time_only(int(exp), fine, coarse)
        what = "border exact" if bad_rows == 0 else f"border DIFFERS in {bad_rows} rows"
        if near:
            t = min(near, key=lambda t: abs(t - exp))
            say(arch, f"{name}: {what}, band = the recorder's frame at {t / 1000:.3f} s (expected about "
                      f"{exp / 1000:.1f} s)")
            dumps.append((name, t, True))
        elif stateful:
            say(arch, f"{name}: {what}, band not compared: at about {exp / 1000:.1f} s the frames depend on the "
                      "frames before them")
        else:
            found = f"the recorder's frame at {times[0] / 1000:.3f} s" if times else \
                "no frame of the recorder's" if band else "not whole 4x2 blocks (a frame drawn half?)"
            say(arch, f"{name}: {what}, band is {found}, expected about {exp / 1000:.1f} s")
            dumps.append((name, None, False))
        if bad_rows:
            fail(arch, f"{name}: the border differs")
        return near

    check("before-space", 0)
    # The first seconds undisturbed by the monitor, whose commands stop the
    # emulated machine for a moment: the sound compared is of these.
    time.sleep(max(0.0, QUIET_S - (time.monotonic() - anchor[0])))
    # Space, spaced out so that each press is its own event; the player
    # takes one event a frame.
    for _ in range(SKIPS):
        mon.cmd("sendkey spc")
        time.sleep(0.25)
    time.sleep(2.0)
    while time.monotonic() - anchor[0] < args.show:
        check("after-space", SKIPS)
        time.sleep(1.0)
    matched_after = [t for name, t, ok in dumps if ok and "after-space" in name]
    if matched_after:
        say(arch, f"Space x{SKIPS}: the show is {SKIPS} s ahead of its clock (bands matched at that time)")
    else:
        fail(arch, f"Space x{SKIPS}: no screendump after the presses matched the show {SKIPS} s ahead")
    whole = [ok for _, _, ok in dumps]
    if whole.count(False) > len(whole) // 3:
        fail(arch, f"only {whole.count(True)} of {len(whole)} compared screendumps matched the recorder's frames")

    mon.cmd("sendkey esc")
    end = serial.wait_for(r"board: exit status", 120, start_line)
    if end is None:
        fail(arch, "Escape: the player did not end within 120 s")
        mon.cmd("quit")
        return None
    report = serial.lines[start_line:end + 1]
    for line in report:
        say(arch, "  console| " + line)
    name, *_ = dump("after-escape")
    say(arch, f"{name}: the console after the player")
    frames = [l for l in report if re.match(r"^\d+ Frames rendered in [0-9.]+ secs\.$", l)]
    fps = [l for l in report if re.match(r"^[0-9.]+ FPS$", l)]
    if not frames or not fps or report[-1] != "board: exit status 0":
        fail(arch, "Escape: no report, or an exit status other than 0")
    else:
        secs = float(frames[0].split()[4])
        say(arch, f"Escape: the show ended with its report at {secs:.1f} s of demo time, {fps[0]}")

    results = {}
    for ending in ("end", "sigterm", "fatal", "denied"):
        at = serial.wait_for(r"board: run " + ending, 120, start_line)
        if at is None:
            fail(arch, f"the board did not reach its {ending} run")
            break
        if ending in ("end", "sigterm"):
            # The show is on once the band is one of the recorder's frames.
            deadline = time.monotonic() + 240
            while time.monotonic() < deadline:
                name, taken, w, h, bad_rows, band = dump(ending)
                if band in table and bad_rows == 0:
                    break
                os.remove(os.path.join(run, name))
                count[0] -= 1
                time.sleep(0.3)
            time.sleep(3.0 if ending == "sigterm" else 1.0)
        if ending == "sigterm":
            serial.write("go\n")
        if ending == "end":
            # Space until the show has run out: 185 presses at most.
            presses = 0
            while presses < 200 and serial.wait_for(r"board: exit status", 0, at) is None:
                mon.cmd("sendkey spc")
                presses += 1
                time.sleep(0.1)
            say(arch, f"the end: {presses} presses of Space")
        done = serial.wait_for(r"board: console after " + ending, 240, at)
        if done is None:
            fail(arch, f"the {ending} run did not end")
            break
        results[ending] = serial.lines[at:done + 1]
        for line in results[ending]:
            say(arch, "  console| " + line)
        start_line = done + 1
    if serial.wait_for(r"board: done", 60, start_line) is None:
        fail(arch, "the board did not finish its runs")
        mon.cmd("quit")
    serial.pump()

    lines = serial.lines
    before = next((l.split(": ", 2)[2] for l in lines if l.startswith("board: console before:")), None)
    for ending in ("escape", "end", "sigterm", "fatal", "denied"):
        after = next((l.split(": ", 2)[2] for l in lines if l.startswith(f"board: console after {ending}:")), None)
        if before is None or after is None:
            fail(arch, f"console after {ending}: not read")
        elif after != before:
            fail(arch, f"console after {ending}: {after}, not as before ({before})")
        else:
            say(arch, f"console after {ending}: given back as it was ({after})")
    end = results.get("end", [])
    secs = [float(l.split()[4]) for l in end if re.match(r"^\d+ Frames rendered in [0-9.]+ secs\.$", l)]
    if not secs or secs[0] < 185.0 or "board: exit status 0" not in end:
        fail(arch, "the end: the player did not run out at 185 s with its report and status 0")
    else:
        say(arch, f"the end: the show ran out at {secs[0]:.3f} s of demo time with its report, status 0")
    term = results.get("sigterm", [])
    if not any(re.match(r"^\d+ Frames rendered", l) for l in term) or "board: exit status 0" not in term:
        fail(arch, "SIGTERM: the player did not end with its report and status 0")
    else:
        rate = next((l for l in term if re.match(r"^[0-9.]+ FPS$", l)), "?")
        say(arch, f"SIGTERM: the player ended with its report, status 0; its frame rate, unpaced and without "
                  f"Space, is the board's: {rate}")
    fatal = results.get("fatal", [])
    if not any(l.startswith("Fatal Error: File not found:") for l in fatal) or "board: exit status 1" not in fatal:
        fail(arch, "fatal error: no \"Fatal Error: File not found:...\" line with status 1")
    denied = results.get("denied", [])
    refused = [l for l in denied if l.startswith("Fatal Error: Cannot open the framebuffer /dev/fb0: Permission denied")]
    if not refused or "join the group video" not in refused[0] or "board: exit status 1" not in denied:
        fail(arch, "a user outside the group video: no line naming the group, or a status other than 1")
    else:
        say(arch, f"a user outside the group video: {refused[0]}")
    return [(name, t) for name, t, ok in dumps if ok]


if __name__ == "__main__":
    sys.exit(main())
