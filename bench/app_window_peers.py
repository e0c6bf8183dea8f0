#!/usr/bin/env python3
"""Starts this program and two peer slicers with the shared 3DBenchy model on their command lines, the
way a new user starts them, and compares how soon each window shows its 3D view and the model, how
soon a click on the model is answered on screen, and how much memory each holds with the model loaded.

All programs run alike: one private X server (Xvfb, 1600 x 900) with a small window manager (openbox,
so that dialogs get the focus the way a desktop gives it), Mesa's software renderer (llvmpipe with two
rasteriser threads), pinned to the same two processors (TARN_BENCH_CPUS, 0,1 unless it says
otherwise), each from a home of its own in which its first-start wizards were done, on those same
processors (Mesa's shader cache keeps what an earlier start compiled there): this program's
first start is run and its wizards dismissed, PrusaSlicer gets its configuration with one installed
printer, Cura gets its configuration with the user agreement accepted and one printer. The runs of
the programs alternate, --runs times each (at least 5).

Each run takes a screenshot of the whole screen as often as the X server gives one (about every 0.1 s)
from the process start until the picture has been still for 3 s. The program's final picture with the
model is compared with its final picture of a run without a model (one such run first):
  window and bed: the first screenshot whose pixels equal the final picture, within a tolerance, on
    nine tenths of the pixels that the window shows in both final pictures (the window, its bed and its
    panels as they are without the model);
  model: the first screenshot that equals the final picture on nine tenths of the pixels in which the
    two final pictures differ within 150 pixels of the middle of that difference in the middle half
    of the screen (the model, not the panels that showing it opens).
Both are times from the process start. Then one click on the model (the middle of what the model
changed in the middle half of the screen) and the time until the screen changes there (the selection
drawn), and the resident size of the process (VmRSS) once it is still again. This program's own log
times (window shown, first frame with the model) are given beside its screenshots' times.

The peers are Debian's prusa-slicer and cura packages, installed with apt-get when missing (root
only), as are Xvfb, xwd (x11-apps), xdotool, openbox and the en_US.UTF-8 locale PrusaSlicer needs.

usage: bench/app_window_peers.py [--runs N] [--build DIR] [--only NAMES] [--keep DIR]
       bench/app_window_peers.py --seed-home DIR [--build DIR]   (only: a home for this program)
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODEL = os.path.join(ROOT, "..", "shared", "models", "3DBenchy.3mf")
PINNED_CPUS = os.environ.get("TARN_BENCH_CPUS", "0,1")
SCREEN = (1600, 900)
OURS, PRUSA, CURA = "MarlowPro", "PrusaSlicer", "Cura"
TOLERANCE = 24          # per channel, for "the same pixel"
SAMPLE = 4              # every fourth pixel of every fourth row is compared
STILL_SECONDS = 3.0
RUN_LIMIT_SECONDS = 90.0


# Tools -------------------------------------------------------------------------------------------

def install_missing(names):
    wanted = [("Xvfb", "xvfb"), ("xwd", "x11-apps"), ("xdotool", "xdotool"), ("openbox", "openbox")]
    if PRUSA in names:
        wanted.append(("prusa-slicer", "prusa-slicer"))
    if CURA in names:
        wanted.append(("cura", "cura"))
    missing = [pkg for exe, pkg in wanted if shutil.which(exe) is None]
    need_locale = PRUSA in names and not any(
        line.strip().lower() in ("en_us.utf8", "en_us.utf-8")
        for line in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.splitlines())
    if not missing and not need_locale:
        return
    if os.geteuid() != 0:
        sys.exit("missing (%s): run as root or install them" % " ".join(missing + (["locales"] if need_locale else [])))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if missing or need_locale:
        subprocess.run(["apt-get", "update"], check=True, env=env, stdout=subprocess.DEVNULL)
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"] + missing + (["locales"] if need_locale else []),
                       check=True, env=env, stdout=subprocess.DEVNULL)
    if need_locale:
        with open("/etc/locale.gen") as source:
            text = source.read()
        if not re.search(r"^en_US.UTF-8 UTF-8", text, re.M):
            text = re.sub(r"^# *en_US.UTF-8 UTF-8", "en_US.UTF-8 UTF-8", text, flags=re.M)
            if "en_US.UTF-8 UTF-8" not in text:
                text += "\nen_US.UTF-8 UTF-8\n"
            with open("/etc/locale.gen", "w") as target:
                target.write(text)
        subprocess.run(["locale-gen"], check=True, stdout=subprocess.DEVNULL)


class Display:
    """A private X server with a window manager, for all runs."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN,
                                        "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.manager = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def close(self):
        for process in (self.manager, self.server):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()

    def shot(self):
        """The screen as (width, height, bytes per line, BGRX pixels)."""
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True).stdout
        if len(data) < 100:
            return None
        fields = struct.unpack(">25I", data[:100])
        header, width, height, bytes_per_line, colours = fields[0], fields[4], fields[5], fields[12], fields[19]
        return width, height, bytes_per_line, data[header + colours * 12:]

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True).stdout


def sampled(shot):
    """Every SAMPLE-th pixel of every SAMPLE-th row, as RGB triples in one bytes object."""
    width, height, line, pixels = shot
    out = bytearray()
    for y in range(0, height, SAMPLE):
        row = pixels[y * line:y * line + width * 4]
        block = row[0::4 * SAMPLE], row[1::4 * SAMPLE], row[2::4 * SAMPLE]
        merged = bytearray(len(block[0]) * 3)
        merged[0::3], merged[1::3], merged[2::3] = block[2], block[1], block[0]
        out += merged
    return bytes(out)


def columns():
    return (SCREEN[0] + SAMPLE - 1) // SAMPLE


def same(a, b, i):
    return abs(a[i] - b[i]) <= TOLERANCE and abs(a[i + 1] - b[i + 1]) <= TOLERANCE and abs(a[i + 2] - b[i + 2]) <= TOLERANCE


def write_png(shot, path):
    width, height, line, pixels = shot
    raw = bytearray()
    for y in range(height):
        row = pixels[y * line:y * line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        raw += b"\x00" + rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(bytes(raw), 3)) + chunk(b"IEND", b""))


# The programs --------------------------------------------------------------------------------------

def program_env(display, home):
    env = dict(display.env, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               TMPDIR=os.path.join(home, "tmp"), LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe",
               LP_NUM_THREADS="2", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    for folder in ("data", "config", "cache", "tmp"):
        os.makedirs(os.path.join(home, folder), exist_ok=True)
    return env


def command(name, build, model):
    files = [model] if model else []
    if name == OURS:
        return [os.path.join(build, "src", "app", "MarlowPro")] + files
    if name == PRUSA:
        return ["prusa-slicer"] + files
    return ["cura"] + files


def pinned(arguments):
    """The command on the benchmark's processors. The first start runs there as well: Mesa's shader
    cache keys its compiled shaders by the processors the process may use, and the first start is to
    leave the cache a later start on the same processors finds."""
    return ["taskset", "-c", PINNED_CPUS] + arguments


def wait_for_line(log_path, pattern, seconds, process):
    end = time.monotonic() + seconds
    while time.monotonic() < end and process.poll() is None:
        with open(log_path, errors="replace") as log:
            if re.search(pattern, log.read()):
                return True
        time.sleep(0.1)
    return False


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def seed_ours(display, build, home):
    """A home where this program's first start is done: its wizards are dismissed (Escape) until the
    log says the start-up finished, once for the restored factory settings and once for the quick
    start guide."""
    env = program_env(display, home)
    for _ in range(3):
        log_path = os.path.join(home, "seed.log")
        with open(log_path, "w") as log:
            process = subprocess.Popen(pinned(command(OURS, build, None)), env=env, stdout=log, stderr=subprocess.STDOUT)
        wait_for_line(log_path, r"Window shown", 60, process)
        end = time.monotonic() + 60
        finished = False
        while time.monotonic() < end and not finished:
            for window in display.xdotool("search", "--onlyvisible", "--name", "Marlow").split():
                display.xdotool("key", "--window", window, "Escape")
            finished = wait_for_line(log_path, r"Startup finished", 1, process)
        time.sleep(1.0)
        stop(process)
        with open(log_path, errors="replace") as log:
            text = log.read()
        if "Startup finished" in text and "Application.firstStartup" not in text:
            return
    sys.exit("this program's first start could not be completed in " + home)


def seed_prusa(display, home):
    """PrusaSlicer's configuration with the Original Prusa i3 MK3S installed (no configuration wizard),
    no update checks, no hints and the system information question answered for this version; a
    first run closes whatever it still asks once."""
    folder = os.path.join(home, "config", "PrusaSlicer")
    os.makedirs(os.path.join(folder, "vendor"), exist_ok=True)
    shutil.copy("/usr/share/PrusaSlicer/profiles/PrusaResearch.ini", os.path.join(folder, "vendor"))
    with open(os.path.join(folder, "PrusaSlicer.ini"), "w") as ini:
        ini.write("version = 2.5.0\nversion_system_info_sent = 2.5.0\nshow_hints = 0\npreset_update = 0\nnotify_release = none\n"
                  "single_instance = 0\nshow_splash_screen = 1\n\n"
                  "[presets]\nfilament = Prusament PLA\nprint = 0.20mm QUALITY @MK3\n"
                  "printer = Original Prusa i3 MK3S & MK3S+\nsla_material = \nsla_print = \n\n"
                  "[vendor:PrusaResearch]\nMK3S = 0.4\n")
    dismiss_first_dialogs(display, home, PRUSA, "PrusaSlicer-")


def seed_cura(display, home):
    """Cura's configuration with the user agreement accepted and its first-run pages done; a first
    run closes whatever it still asks once."""
    folder = os.path.join(home, "config", "cura", "4.13")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "cura.cfg"), "w") as cfg:
        cfg.write("[general]\nversion = 7\naccepted_user_agreement = True\n\n"
                  "[info]\nautomatic_update_check = False\nsend_slice_info = False\n\n"
                  "[cura]\nactive_mode = 0\n")
    dismiss_first_dialogs(display, home, CURA, "Ultimaker Cura")


def dismiss_first_dialogs(display, home, name, main_title):
    env = program_env(display, home)
    with open(os.path.join(home, "seed.log"), "w") as log:
        process = subprocess.Popen(pinned(command(name, None, MODEL)), env=env, stdout=log, stderr=subprocess.STDOUT)
    end = time.monotonic() + 60
    while time.monotonic() < end and process.poll() is None:
        time.sleep(1.0)
        titles = {}
        for window in display.xdotool("search", "--onlyvisible", "--pid", str(process.pid), "--name", ".").split():
            titles[window] = display.xdotool("getwindowname", window).strip()
        if any(main_title in title for title in titles.values()) and len(titles) == 1:
            time.sleep(2.0)
            break
        for window, title in titles.items():
            if main_title not in title:
                display.xdotool("windowactivate", "--sync", window)
                display.xdotool("key", "--window", window, "Escape")
    # Closed as a user closes it, so that it keeps what it asked.
    for window in display.xdotool("search", "--onlyvisible", "--pid", str(process.pid), "--name", ".").split():
        display.xdotool("windowclose", window)
    try:
        process.wait(20)
    except subprocess.TimeoutExpired:
        stop(process)


# One run ---------------------------------------------------------------------------------------------

def run_once(display, name, build, home, model, keep=None, click=None):
    """Starts the program, screenshots it until it is still, optionally clicks a point and watches the
    screen answer. Returns a record with the shots' times, the final shot, the log and the RSS."""
    env = program_env(display, home)
    log_path = os.path.join(home, "run.log")
    shots = []
    # The screen is empty again (the previous program's windows gone) before the clock starts.
    end = time.monotonic() + 15
    while time.monotonic() < end and display.xdotool("search", "--onlyvisible", "--name", ".").split():
        time.sleep(0.1)
    with open(log_path, "w") as log:
        start = time.monotonic()
        process = subprocess.Popen(pinned(command(name, build, model)), env=env,
                                   stdout=log, stderr=subprocess.STDOUT)
    last_change = start
    previous = None
    final = None
    while time.monotonic() - start < RUN_LIMIT_SECONDS and process.poll() is None:
        shot = display.shot()
        at = time.monotonic() - start
        if shot is None:
            continue
        small = sampled(shot)
        if previous is None or small != previous:
            last_change = time.monotonic()
        previous = small
        shots.append((at, small))
        final = shot
        if len(shots) > 10 and time.monotonic() - last_change > STILL_SECONDS:
            break
    record = {"shots": shots, "final": final, "clickMs": None}
    if click is not None and process.poll() is None:
        record["clickMs"] = click_answer(display, click)
    record["rssMiB"] = resident_mib(process.pid)
    if keep:
        write_png(final, keep)
    stop(process)
    with open(log_path, errors="replace") as log:
        record["log"] = log.read()
    return record


def resident_mib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def click_answer(display, point):
    """Clicks the point and returns the milliseconds until the screen around it changes."""
    x, y = point
    display.xdotool("mousemove", str(x), str(y))
    time.sleep(1.0)
    before = display.shot()
    region = [(px, py) for px in range(max(0, x - 120), min(SCREEN[0], x + 120), 3)
              for py in range(max(0, y - 120), min(SCREEN[1], y + 120), 3)]
    width, height, line, pixels = before
    reference = [pixels[py * line + px * 4:py * line + px * 4 + 3] for px, py in region]
    start = time.monotonic()
    display.xdotool("click", "1")
    while time.monotonic() - start < 10.0:
        shot = display.shot()
        _, _, line, pixels = shot
        changed = sum(1 for (px, py), old in zip(region, reference)
                      if max(abs(a - b) for a, b in zip(pixels[py * line + px * 4:py * line + px * 4 + 3], old)) > TOLERANCE)
        if changed > len(region) // 200:
            return (time.monotonic() - start) * 1000.0
    return None


# Analysis ------------------------------------------------------------------------------------------

def masks(without_model, with_model):
    """The pixels the window shows alike in both final pictures (not black), and those that differ."""
    a, b = sampled(without_model), sampled(with_model)
    alike, different = [], []
    for i in range(0, len(b), 3):
        if same(a, b, i):
            if a[i] + a[i + 1] + a[i + 2] > 30:
                alike.append(i)
        else:
            different.append(i)
    return alike, different


def first_match(shots, final, mask):
    if not mask:
        return None
    for at, small in shots:
        if sum(1 for i in mask if same(small, final, i)) >= 0.9 * len(mask):
            return at
    return None


def near(different, point, reach=150):
    """The pixels of the mask within reach of the point (all of them without a point)."""
    if point is None:
        return different
    cols = columns()
    x0, y0 = point
    return [i for i in different
            if abs((i // 3) % cols * SAMPLE - x0) <= reach and abs((i // 3) // cols * SAMPLE - y0) <= reach] or different


def model_point(different):
    """The middle of what the model changed inside the middle half of the screen."""
    cols = columns()
    points = [((i // 3) % cols * SAMPLE, (i // 3) // cols * SAMPLE) for i in different]
    inside = [(x, y) for x, y in points if SCREEN[0] * 0.25 < x < SCREEN[0] * 0.75 and SCREEN[1] * 0.2 < y < SCREEN[1] * 0.8]
    if not inside:
        return None
    xs, ys = sorted(x for x, _ in inside), sorted(y for _, y in inside)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def log_times(text):
    shown = re.search(r"Window shown (\d+) ms after the start", text)
    model = re.search(r"First frame with the imported models (\d+) ms after the start", text)
    return (int(shown.group(1)) if shown else None), (int(model.group(1)) if model else None)


def fmt(values, scale=1.0, digits=2):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    return "%.*f" % (digits, statistics.median(values) * scale)


def samples(values, digits=2):
    return " ".join("-" if v is None else "%.*f" % (digits, v) for v in values)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--only", default=",".join((OURS, PRUSA, CURA)))
    parser.add_argument("--keep", help="folder for the final screenshots")
    parser.add_argument("--seed-home", help="only make a home for this program with its first start done")
    args = parser.parse_args()
    names = [n for n in (OURS, PRUSA, CURA) if n in args.only.split(",")]
    runs = max(5, args.runs)
    install_missing(names)
    display = Display()
    work = tempfile.mkdtemp(prefix="window-peers-")
    try:
        if args.seed_home:
            os.makedirs(args.seed_home, exist_ok=True)
            seed_ours(display, args.build, args.seed_home)
            return
        homes = {}
        for name in names:
            homes[name] = os.path.join(work, name)
            os.makedirs(homes[name])
            {OURS: lambda h: seed_ours(display, args.build, h), PRUSA: lambda h: seed_prusa(display, h),
             CURA: lambda h: seed_cura(display, h)}[name](homes[name])
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
        print("load before: " + open("/proc/loadavg").read().strip(), flush=True)
        # One run without the model each: the picture of the window with its bed alone.
        bare = {}
        for name in names:
            keep = os.path.join(args.keep, name + "-no-model.png") if args.keep else None
            bare[name] = run_once(display, name, args.build, homes[name], None, keep)["final"]
        results = {name: [] for name in names}
        for run in range(runs):
            for name in names:
                keep = os.path.join(args.keep, "%s-model-%d.png" % (name, run)) if args.keep else None
                # The click point comes from the previous run's final picture (the first run only looks).
                point = None
                if results[name]:
                    point = model_point(masks(bare[name], results[name][-1]["final"])[1])
                record = run_once(display, name, args.build, homes[name], MODEL, keep, point)
                alike, different = masks(bare[name], record["final"])
                record["bed"] = first_match(record["shots"], sampled(bare[name]), alike)
                # The model: what changed around its middle, not the panels that showing it opened.
                record["model"] = first_match(record["shots"], sampled(record["final"]), near(different, model_point(different)))
                record["logShown"], record["logModel"] = log_times(record["log"])
                results[name].append(record)
                print("%s run %d: window and bed %s s, model %s s, click %s ms, RSS %s MiB" % (
                    name, run + 1, fmt([record["bed"]]), fmt([record["model"]]), fmt([record["clickMs"]], digits=0),
                    fmt([record["rssMiB"]], digits=0)), flush=True)
        print("load after: " + open("/proc/loadavg").read().strip())
        print()
        print("Medians of %d runs, pinned to processors %s, Xvfb %dx%d with openbox, llvmpipe (2 threads):" % (
            runs, PINNED_CPUS, SCREEN[0], SCREEN[1]))
        print("| program | window and bed (s) | model visible (s) | click on the model to the screen's answer (ms) | resident MiB, model loaded and selected | own log: window shown / model frame (s) |")
        print("|---|---|---|---|---|---|")
        for name in names:
            rows = results[name]
            own = "-"
            if name == OURS:
                own = "%s / %s" % (fmt([r["logShown"] for r in rows], 1e-3), fmt([r["logModel"] for r in rows], 1e-3))
            print("| %s | %s | %s | %s | %s | %s |" % (
                name, fmt([r["bed"] for r in rows]), fmt([r["model"] for r in rows]),
                fmt([r["clickMs"] for r in rows], digits=0), fmt([r["rssMiB"] for r in rows], digits=0), own))
        print()
        for name in names:
            rows = results[name]
            print("%s samples: bed %s; model %s; click %s; RSS %s" % (
                name, samples([r["bed"] for r in rows]), samples([r["model"] for r in rows]),
                samples([r["clickMs"] for r in rows], 0), samples([r["rssMiB"] for r in rows], 0)))
        if PRUSA in names and OURS in names:
            ours = [r["model"] for r in results[OURS] if r["model"] is not None]
            prusa = [r["model"] for r in results[PRUSA] if r["model"] is not None]
            if ours and prusa:
                ratio = statistics.median(ours) / statistics.median(prusa)
                print("model visible, %s / %s: %.2f (target at most 0.70: %s)" % (
                    OURS, PRUSA, ratio, "met" if ratio <= 0.7 else "missed"))
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
