#!/usr/bin/env python3
"""Slices the shared 3DBenchy model end to end, model file to G-code file, with this program and with
two peer slicers, alternately in one run, and prints a table of the medians.

Each slicer runs as a whole process, --runs times (at least 5), once on all cores and once pinned to
two cores with taskset (processors 0 and 1, or the two that TARN_BENCH_CPUS names); the runs of the
three programs alternate so that a change in the machine's load reaches all of them alike. Wall time and CPU time (user + system) come from the kernel's accounting
of each finished process (wait4); peak resident memory from GNU time, which starts the program from
its own small process: a program started straight from this script would count the script's own
largest size as its peak (the kernel carries the memory high-water mark of the forked copy over the
exec), and this script grows as it reads the G-code files. The table gives the medians and the ratios
to the first peer, each run's wall time and its ratio to the peer's run of the same round beside them,
and the processors each mode really had (the affinity a started program gets, not the machine's count),
and, so that the reader sees the same job was done, each output's layer count and
filament length, the settings given to each program, and what each output shows of the job: the layer
heights it prints, the share of its travels that cross an outline (pass more than a line width outside
the model's section at their layer's middle) and retract before they do, and its first layer's
extrusion speed.

The peers that --only names are installed with apt-get when missing (root only). This program's side is the end-to-end
benchmark executable of the Release build (scripts/run.sh builds it into build/release): it reads the
3MF file, slices with the factory strategy set to the same job and writes the G-code. The peers read an
STL that the same executable exports with the program's mesh writer.

Another model file (3MF, STL, OBJ or PLY) is sliced the same way with --model PATH: this program
reads it, and the peers read the STL it exports of the model as it stands on the bed.

With --scale the script measures how each program's time and memory grow with the job (the plain
run above is the reference): the same job on 16 copies of it in a 4 x 4 grid on one bed of 315 x 210 mm (the peers
read one STL of the placed copies; this program slices 16 objects that share the mesh), at 0.1 mm
layers (first layer and shells alike, the shells still 0.8 mm), and scaled 2 times in every
direction. Each case alternates the programs on all cores (and pinned to two cores with --pinned;
--cases 3 or --cases 1,3 runs only those cases);
--runs is taken as given there (at least 1), the table says how many runs each median has.

usage: bench/slicer_endtoend_peers.py [--runs N] [--build DIR] [--keep DIR] [--only NAMES] [--model PATH]
                                      [--scale [--pinned] [--cases N,...]]
       bench/slicer_endtoend_peers.py --inspect PROGRAM FILE   (the same-job checks of one G-code file)
"""
import argparse
from bisect import bisect_left
import math
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CURA_ARGS = os.path.join(ROOT, "..", "shared", "tools", "cura-args.py")
CURA_DEFINITIONS = "/usr/share/cura/resources/definitions"
CURA_RESOURCES = "/usr/share/cura/resources"

# The job every program is given, as near as each allows.
JOB = ("fixed layer height 0.2 mm, 0.4 mm nozzle, 2 walls, 20 % grid infill, top and bottom shells 0.8 mm, "
       "no support, no brim, no skirt")
CURA_SETTINGS = ["layer_height=0.2", "layer_height_0=0.2", "machine_nozzle_size=0.4", "line_width=0.4",
                 "wall_line_count=2", "infill_sparse_density=20", "infill_pattern=grid", "top_thickness=0.8",
                 "bottom_thickness=0.8", "support_enable=false", "adhesion_type=none"]
PRUSA_SETTINGS = ["--layer-height", "0.2", "--first-layer-height", "0.2", "--nozzle-diameter", "0.4",
                  "--perimeters", "2", "--fill-density", "20%", "--fill-pattern", "grid",
                  "--top-solid-layers", "4", "--bottom-solid-layers", "4", "--top-solid-min-thickness", "0",
                  "--bottom-solid-min-thickness", "0", "--skirts", "0", "--brim-width", "0"]
# The growth cases of --scale: name, then what this program's benchmark and the peers are told.
# A case holds: copies in the grid, layer height (mm), scale, and the bed the peers are given
# (None: their own).
SCALE_CASES = (
    ("16 copies, 4 x 4", 16, 0.2, 1.0, (315, 210)),
    ("0.1 mm layers", 1, 0.1, 1.0, None),
    ("scaled 2x", 1, 0.2, 2.0, None),
)

OURS_SETTINGS = ("catalogue printer \"Kestrel Rill\" with its extruder and filament, factory strategy \"Default\" "
                 "with fixed 0.2 mm layers, 20 % grid infill, 0.8 mm shells, skirt, brim and support off")


# The two processors of the pinned mode (TARN_BENCH_CPUS, 0,1 unless it says otherwise): on a shared
# machine, two that other pinned work does not use.
PINNED_CPUS = os.environ.get("TARN_BENCH_CPUS", "0,1")

def cores_of(pinned):
    """How many processors a program of the mode really runs on: the affinity the kernel gives a
    process started as run_measured starts it (the script's own affinity, or taskset's pinned
    set), not the machine's count."""
    command = [sys.executable, "-c", "import os; print(len(os.sched_getaffinity(0)))"]
    if pinned:
        command = ["taskset", "-c", PINNED_CPUS] + command
    return int(subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout)


def mode_label(pinned):
    if pinned:
        return "%d cores (%s), taskset" % (cores_of(True), PINNED_CPUS)
    return "all cores (%d)" % cores_of(False)


# GNU time, which measures each program's peak resident memory (run_measured).
GNU_TIME = "/usr/bin/time"


def install_peers(names):
    """Installs the peers among the names that are missing (this program alone needs none)."""
    missing = [pkg for name, exe, pkgs in (("CuraEngine", "CuraEngine", ["cura-engine", "cura"]),
                                           ("PrusaSlicer", "prusa-slicer", ["prusa-slicer"]))
               if name in names
               and (shutil.which(exe) is None or (exe == "CuraEngine" and not os.path.isdir(CURA_DEFINITIONS)))
               for pkg in pkgs]
    if not os.access(GNU_TIME, os.X_OK):
        missing.append("time")
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("peers missing (%s): run as root or install them" % " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "update"], check=True, env=env, stdout=subprocess.DEVNULL)
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"] + missing, check=True, env=env,
                   stdout=subprocess.DEVNULL)


def filament_of(path):
    """The filament a G-code file pushes out (mm): the net E travel of its moves in absolute and
    relative mode (M82/M83, and G90/G91 as the printers' firmware takes them) across E resets, start and end code included."""
    absolute, e, total = True, 0.0, 0.0
    word = re.compile(r"([A-Z])(-?[0-9.]+)")
    with open(path, errors="replace") as gcode:
        for line in gcode:
            line = line.split(";", 1)[0].strip().upper()
            if not line:
                continue
            code = line.split(None, 1)[0]
            if code in ("M82", "G90"):
                absolute = True
            elif code in ("M83", "G91"):
                absolute = False
            elif code in ("G0", "G1", "G2", "G3", "G92"):
                for letter, value in word.findall(line):
                    if letter != "E":
                        continue
                    value = float(value)
                    if code == "G92":
                        e = value
                    elif absolute:
                        total += value - e
                        e = value
                    else:
                        total += value
    return total


# How each program marks the feature that follows in its G-code, and which features are outer walls.
FEATURE_MARKS = {
    "ours": (re.compile(r'^; @AreaBegin "([^"]*)"'), re.compile(r"^; @AreaEnd"), {"Perimeter"}),
    "CuraEngine": (re.compile(r"^;TYPE:(.*)$"), None, {"WALL-OUTER"}),
    "PrusaSlicer": (re.compile(r"^;TYPE:(.*)$"), None, {"External perimeter", "Overhang perimeter"}),
}


class OuterWalls:
    """The outer walls of one layer, as the outline of the part: a point lies outside when a ray from
    it crosses the walls an even number of times and no wall passes within half a line width."""

    BAND = 1.0  # mm, rows of the parity test
    CELL = 2.0  # mm, cells of the nearness test

    def __init__(self):
        self.bands = {}
        self.cells = {}

    def add(self, a, b):
        for band in range(int(min(a[1], b[1]) // self.BAND), int(max(a[1], b[1]) // self.BAND) + 1):
            self.bands.setdefault(band, []).append((a, b))
        for i in range(int(min(a[0], b[0]) // self.CELL), int(max(a[0], b[0]) // self.CELL) + 1):
            for j in range(int(min(a[1], b[1]) // self.CELL), int(max(a[1], b[1]) // self.CELL) + 1):
                self.cells.setdefault((i, j), []).append((a, b))

    def near(self, p, distance):
        i, j = int(p[0] // self.CELL), int(p[1] // self.CELL)
        for di in (-1, 0, 1):
            for dj in (-1, 0, 1):
                for a, b in self.cells.get((i + di, j + dj), ()):
                    dx, dy = b[0] - a[0], b[1] - a[1]
                    length = dx * dx + dy * dy
                    t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length))
                    if math.hypot(a[0] + t * dx - p[0], a[1] + t * dy - p[1]) < distance:
                        return True
        return False

    def outside(self, p, distance=0.2):
        crossings = 0
        for a, b in self.bands.get(int(p[1] // self.BAND), ()):
            if (a[1] > p[1]) != (b[1] > p[1]):
                x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
                if x > p[0]:
                    crossings += 1
        return crossings % 2 == 0 and not self.near(p, distance)


def leaves_outline(polyline, walls, margin=0.5, step=0.25, distance=0.2):
    """Whether the travel passes over a point outside the outline, farther than the distance from it,
    away from its own ends (where it starts or ends on a wall, the side is not clear)."""
    lengths = [math.dist(a, b) for a, b in zip(polyline, polyline[1:])]
    total = sum(lengths)
    position = 0.0
    for (a, b), length in zip(zip(polyline, polyline[1:]), lengths):
        t = max(0.0, margin - position)
        while t <= length and position + t <= total - margin:
            if length > 0 and walls.outside((a[0] + (b[0] - a[0]) * t / length, a[1] + (b[1] - a[1]) * t / length),
                                            distance):
                return True
            t += step
        position += length
    return False


# The line width of the job (its 0.4 mm nozzle).
JOB_LINE_WIDTH = 0.4


def crossing_travels(travels, sections, planes, line_width=JOB_LINE_WIDTH):
    """The travels that cross an outline of their layer's section the way a print shows it, and how
    many of them retract: those that pass more than a line width outside the model's section at the
    middle of the layer they lead to (over a hole, a gap or the open bed), away from their own ends.
    The end-to-end test counts the same way (tests/slicer/endtoend/MeshSection.h, crossingTravels).
    (The outer walls a program prints are no outline to count against: a program that leaves a seam
    gap or prints lead-ins leaves whole rows of a layer outside them.)"""
    crossing = retracted = 0
    for tz, polyline, pulled in travels:
        plane = planes.get(round(tz, 3))
        if plane is not None and leaves_outline(polyline, sections[plane], distance=line_width):
            crossing += 1
            retracted += 1 if pulled else 0
    return crossing, retracted


def read_stl(path):
    """The triangles of an STL file (binary or ASCII) as tuples of three (x, y, z) points."""
    with open(path, "rb") as stl:
        data = stl.read()
    triangles = []
    if len(data) >= 84 and 84 + 50 * struct.unpack_from("<I", data, 80)[0] == len(data):
        count = struct.unpack_from("<I", data, 80)[0]
        for i in range(count):
            values = struct.unpack_from("<12f", data, 84 + 50 * i)
            triangles.append((values[3:6], values[6:9], values[9:12]))
        return triangles
    corners = []
    for line in data.decode(errors="replace").splitlines():
        words = line.split()
        if len(words) == 4 and words[0] == "vertex":
            corners.append(tuple(float(w) for w in words[1:]))
            if len(corners) == 3:
                triangles.append(tuple(corners))
                corners = []
    return triangles


def mesh_sections(triangles, planes, offset):
    """The mesh's section at each plane height (mm) as OuterWalls of its segments, moved by offset
    in x and y: a face that lies in the plane belongs to the solid below it."""
    order = sorted(planes)
    sections = {plane: OuterWalls() for plane in order}
    for triangle in triangles:
        low = min(p[2] for p in triangle)
        high = max(p[2] for p in triangle)
        first = bisect_left(order, low)
        for plane in order[first:]:
            if plane > high:
                break
            points = []
            for k in range(3):
                a, b = triangle[k], triangle[(k + 1) % 3]
                if (a[2] < plane) != (b[2] < plane):
                    t = (plane - a[2]) / (b[2] - a[2])
                    points.append((a[0] + t * (b[0] - a[0]) + offset[0], a[1] + t * (b[1] - a[1]) + offset[1]))
            if len(points) == 2:
                sections[plane].add(points[0], points[1])
    return sections


def inspect_job(path, program, triangles=None):
    """What a G-code file shows of the job: (layer heights, outline-crossing travels, of which
    retracted, first layer's median and largest extrusion speed in mm/s, travels that leave the
    printed area, of which retracted). Extrusions count only
    inside a marked feature, so that start code (purge lines) is left out; a travel is the run of
    moves without extrusion between two extrusions; it crosses the outline when it passes outside
    the outer walls of the layer it leads to, and it retracts when E goes down (or G10 comes)
    before the next extrusion. With the model's triangles (as the STL the peers read holds them),
    a travel leaves the printed area when it passes more than half a line width outside the mesh's
    section at the middle of the layer it leads to (None without triangles); the model's footprint
    is taken as centred where the outer walls are."""
    begin, end, outer = FEATURE_MARKS[program]
    word = re.compile(r"([A-Z])(-?[0-9.]+)")
    absolute_xyz, absolute_e = True, True
    x = y = z = e = feed = 0.0
    feature = None
    extrusions = []  # (z, from, to, feed mm/min, feature)
    travels = []     # (z of the next extrusion, points, retracted)
    points, retracted = [], False
    with open(path, errors="replace") as gcode:
        for raw in gcode:
            line = raw.strip()
            if line.startswith(";"):
                found = begin.match(line)
                if found:
                    feature = found.group(1).strip()
                elif end is not None and end.match(line):
                    feature = None
                continue
            line = line.split(";", 1)[0].strip().upper()
            if not line:
                continue
            code = line.split(None, 1)[0]
            values = {letter: float(value) for letter, value in word.findall(line[len(code):])}
            if code == "G90":
                absolute_xyz = True
            elif code == "G91":
                absolute_xyz = False
            elif code == "M82":
                absolute_e = True
            elif code == "M83":
                absolute_e = False
            elif code == "G92":
                e = values.get("E", e)
            elif code == "G10":
                retracted = True
            elif code in ("G0", "G1"):
                nx = values.get("X", x if absolute_xyz else 0.0) + (0.0 if absolute_xyz else x)
                ny = values.get("Y", y if absolute_xyz else 0.0) + (0.0 if absolute_xyz else y)
                z = values.get("Z", z if absolute_xyz else 0.0) + (0.0 if absolute_xyz else z)
                feed = values.get("F", feed)
                de = 0.0
                if "E" in values:
                    de = values["E"] - e if absolute_e else values["E"]
                    e = values["E"] if absolute_e else e + values["E"]
                moves = (nx, ny) != (x, y)
                if de > 0 and moves and feature is not None:
                    if points:
                        travels.append((z, points, retracted))
                    points, retracted = [], False
                    extrusions.append((z, (x, y), (nx, ny), feed, feature))
                else:
                    if de < 0:
                        retracted = True
                    if moves:
                        if not points:
                            points.append((x, y))
                        points.append((nx, ny))
                x, y = nx, ny
    if not extrusions:
        return None

    heights = sorted({round(each[0], 3) for each in extrusions})
    steps = [heights[0]] + [round(b - a, 3) for a, b in zip(heights, heights[1:])]
    first = heights[0]
    first_feeds = [each[3] / 60.0 for each in extrusions if round(each[0], 3) == first]

    crossing = crossing_retracted = None
    leaving = leaving_retracted = None
    if triangles:
        outer_points = [p for wz, a, b, _, kind in extrusions if kind in outer for p in (a, b)]
        if outer_points:
            low_x, high_x = min(p[0] for p in outer_points), max(p[0] for p in outer_points)
            low_y, high_y = min(p[1] for p in outer_points), max(p[1] for p in outer_points)
            mesh_x = [p[0] for t in triangles for p in t]
            mesh_y = [p[1] for t in triangles for p in t]
            offset = ((low_x + high_x - min(mesh_x) - max(mesh_x)) / 2.0, (low_y + high_y - min(mesh_y) - max(mesh_y)) / 2.0)
            planes = {}
            below = 0.0
            for height in heights:
                planes[height] = round((height + below) / 2.0, 4)
                below = height
            sections = mesh_sections(triangles, set(planes.values()), offset)
            crossing, crossing_retracted = crossing_travels(travels, sections, planes)
            leaving = leaving_retracted = 0
            for tz, polyline, pulled in travels:
                plane = planes.get(round(tz, 3))
                if plane is not None and leaves_outline(polyline, sections[plane]):
                    leaving += 1
                    leaving_retracted += 1 if pulled else 0
    return (steps, crossing, crossing_retracted, statistics.median(first_feeds), max(first_feeds), leaving,
            leaving_retracted)


def describe_heights(steps):
    """The first layer's height, then the other layer heights with their counts, most frequent first."""
    counts = {}
    for step in steps[1:]:
        counts[step] = counts.get(step, 0) + 1
    common = sorted(counts.items(), key=lambda item: (-item[1], item[0]))
    text = ", ".join("%.2f x%d" % item for item in common[:4])
    if len(common) > 4:
        text += ", %d other heights" % (len(common) - 4)
    return "first %.2f; %s" % (steps[0], text)


def run_measured(command, pinned, env=None, cwd=None):
    """Runs the command to its end; returns (wall s, cpu s, peak MiB, stdout)."""
    if pinned:
        command = ["taskset", "-c", PINNED_CPUS] + command
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile(mode="r") as peak:
        # GNU time forks the program from its own small process and writes the program's peak (KiB).
        measured = [GNU_TIME, "-f", "%M", "-o", peak.name] + command
        start = time.monotonic()
        process = subprocess.Popen(measured, stdout=out, stderr=subprocess.STDOUT, env=env, cwd=cwd)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode(errors="replace")
        written = peak.read().split()
    if process.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (process.returncode, " ".join(command), text[-3000:]))
    if not written or not written[-1].isdigit():
        sys.exit("no peak memory from %s for: %s" % (GNU_TIME, " ".join(command)))
    return wall, usage.ru_utime + usage.ru_stime, int(written[-1]) / 1024.0, text


class Ours:
    name = "ours"

    def __init__(self, build, work, model=None, case=None):
        self.exe = os.path.join(os.path.abspath(build), "bench", "bench_slicer_generator_endtoend")
        self.model = ["--model=" + os.path.abspath(model)] if model else []
        if case is not None:
            _, copies, layer, scale, _ = case
            self.model += ["--copies=%d" % copies, "--layer-height=%g" % layer, "--scale=%g" % scale]
        if not os.access(self.exe, os.X_OK):
            sys.exit("no %s: build the Release build with the benchmarks first (scripts/run.sh)" % self.exe)
        self.gcode = os.path.join(work, "ours.gcode")
        self.layers = self.filament = None

    def command(self):
        return [self.exe, "--peer-settings", "--keep-gcode=" + self.gcode] + self.model + ["--benchmark_filter=endToEnd"]

    def outcome(self, text):
        match = re.search(r"(\d+) layers, (\d+) mm of filament", text)
        if match:
            self.layers = int(match.group(1))
        self.filament = filament_of(self.gcode)


class Cura:
    name = "CuraEngine"

    def __init__(self, stl, work, case=None):
        self.gcode = os.path.join(work, "cura.gcode")
        settings = list(CURA_SETTINGS)
        if case is not None:
            _, _, layer, _, bed = case
            settings = [s for s in settings if not s.startswith("layer_height")]
            settings += ["layer_height=%g" % layer, "layer_height_0=%g" % layer]
            if bed is not None:
                settings += ["machine_width=%d" % bed[0], "machine_depth=%d" % bed[1]]
        args = subprocess.run([sys.executable, CURA_ARGS, "creality_ender3"] + settings, check=True,
                              stdout=subprocess.PIPE).stdout
        self.args = [a.decode() for a in args.split(b"\0") if a]
        self.stl = stl
        self.env = dict(os.environ, CURA_ENGINE_SEARCH_PATH=CURA_DEFINITIONS + ":" + CURA_RESOURCES + "/extruders")

    def command(self):
        return (["CuraEngine", "slice", "-j", CURA_DEFINITIONS + "/fdmprinter.def.json", "-j",
                 CURA_DEFINITIONS + "/creality_ender3.def.json"] + self.args + ["-l", self.stl, "-o", self.gcode])

    def outcome(self, _text):
        text = open(self.gcode, errors="replace").read()
        layers = re.search(r";LAYER_COUNT:(\d+)", text)
        self.layers = int(layers.group(1)) if layers else None
        self.filament = filament_of(self.gcode)


class Prusa:
    name = "PrusaSlicer"

    def __init__(self, stl, work, case=None):
        self.gcode = os.path.join(work, "prusa.gcode")
        self.stl = stl
        self.settings = list(PRUSA_SETTINGS)
        if case is not None:
            _, _, layer, _, bed = case
            shells = str(round(0.8 / layer))
            values = {"--layer-height": str(layer), "--first-layer-height": str(layer),
                      "--top-solid-layers": shells, "--bottom-solid-layers": shells}
            self.settings = [values.get(self.settings[i - 1], each) if i > 0 else each
                             for i, each in enumerate(self.settings)]
            if bed is not None:
                self.settings += ["--bed-shape", "0x0,%dx0,%dx%d,0x%d" % (bed[0], bed[0], bed[1], bed[1])]

    def command(self):
        return ["prusa-slicer", "--export-gcode"] + self.settings + ["-o", self.gcode, self.stl]

    def outcome(self, _text):
        self.layers = open(self.gcode, errors="replace").read().count(";LAYER_CHANGE")
        self.filament = filament_of(self.gcode)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.environ.get("TARN_RELEASE_BUILD_DIR", os.path.join(ROOT, "build", "release")))
    parser.add_argument("--keep", help="folder that keeps the STL and the three G-code files")
    parser.add_argument("--only", default="ours,CuraEngine,PrusaSlicer", help="comma-separated program names")
    parser.add_argument("--model", help="model file to slice instead of the shared 3DBenchy (3MF, STL, OBJ, PLY)")
    parser.add_argument("--scale", action="store_true",
                        help="the growth cases: 16 copies in a 4 x 4 grid, 0.1 mm layers, scaled 2x")
    parser.add_argument("--pinned", action="store_true", help="with --scale, also pinned to two cores")
    parser.add_argument("--cases", help="with --scale, the growth cases to run by their numbers (1 to %d), "
                        "comma-separated; all unless given" % len(SCALE_CASES))
    parser.add_argument("--inspect", nargs=2, metavar=("PROGRAM", "FILE"),
                        help="print the same-job checks of one G-code file of the program and stop")
    parser.add_argument("--mesh", metavar="STL",
                        help="with --inspect, the model as an STL (--export-stl of the benchmark) for the travels "
                             "that leave the printed area")
    options = parser.parse_args()
    if options.inspect:
        program, path = options.inspect
        if program not in FEATURE_MARKS:
            sys.exit("unknown program %s: one of %s" % (program, ", ".join(FEATURE_MARKS)))
        found = inspect_job(path, program, read_stl(options.mesh) if options.mesh else None)
        if found is None:
            sys.exit("no extrusion found in " + path)
        steps, crossing, crossing_retracted, median_speed, top_speed, leaving, leaving_retracted = found
        print("layer heights: %s" % describe_heights(steps))
        if crossing is not None:
            print("outline-crossing travels: %d, of which retract: %d" % (crossing, crossing_retracted))
        if leaving is not None:
            print("travels that leave the printed area: %d, of which retract: %d" % (leaving, leaving_retracted))
        print("first layer extrusion speed: median %.1f mm/s, largest %.1f mm/s" % (median_speed, top_speed))
        return
    # The targets are judged on at least 5 runs; the growth cases, 16 times the work, may be run
    # fewer times for a first look (the table says how many).
    options.runs = max(1 if options.scale else 5, options.runs)

    install_peers(options.only.split(","))
    work = options.keep or tempfile.mkdtemp(prefix="tarn-peers-")
    os.makedirs(work, exist_ok=True)
    name = os.path.basename(options.model) if options.model else "3DBenchy"
    if options.scale:
        modes = ((mode_label(False), False),) + (((mode_label(True), True),) if options.pinned else ())
        print("%s, growth of the job; medians of %d alternating runs each" % (name, options.runs))
        print("job: " + JOB + " (unless the case changes it)")
        print()
        print("| case | mode | program | wall s | CPU s | peak MiB | wall / Cura | peak / Cura | layers | filament mm "
              "| wall s, each run | wall / Cura, each run |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|")
        chosen = SCALE_CASES
        if options.cases:
            try:
                chosen = tuple(SCALE_CASES[int(n) - 1] for n in options.cases.split(",") if 1 <= int(n) <= len(SCALE_CASES))
            except ValueError:
                sys.exit("--cases takes case numbers from 1 to %d" % len(SCALE_CASES))
            if not chosen:
                sys.exit("--cases takes case numbers from 1 to %d" % len(SCALE_CASES))
        for case in chosen:
            folder = os.path.join(work, "case%d" % SCALE_CASES.index(case))
            os.makedirs(folder, exist_ok=True)
            programs = make_programs(options, folder, case)
            samples = measure(programs, modes, options.runs)
            for row in table_rows(programs, modes, samples):
                print("| %s | %s" % (case[0], row))
            sys.stdout.flush()
        print()
        print("machine: %d cores, %d of them this script's, load average at the end %.1f (shared machine: other "
              "work may run)" % (os.cpu_count(), cores_of(False), os.getloadavg()[0]))
    else:
        programs = make_programs(options, work, None)
        modes = ((mode_label(False), False), (mode_label(True), True))
        samples = measure(programs, modes, options.runs)
        print("%s end to end, model file to G-code file; medians of %d alternating runs each" % (name, options.runs))
        print("machine: %d cores, %d of them this script's, load average at the end %.1f (shared machine: other "
              "work may run)" % (os.cpu_count(), cores_of(False), os.getloadavg()[0]))
        print("job: " + JOB)
        print("  ours:        " + OURS_SETTINGS)
        print("  CuraEngine:  creality_ender3 definitions evaluated by cura-args.py, " + " ".join(CURA_SETTINGS))
        print("  PrusaSlicer: built-in defaults, " + " ".join(PRUSA_SETTINGS))
        print("filament: net extruder travel of each G-code file, start code (a peer's purge line) included")
        print()
        header = ("| mode | program | wall s | CPU s | peak MiB | wall / Cura | peak / Cura | layers | filament mm "
                  "| wall s, each run | wall / Cura, each run |")
        print(header)
        print("|" + "---|" * (header.count("|") - 1))
        for row in table_rows(programs, modes, samples):
            print("| " + row)
        print()
        print("the same job? what each output shows (travels that cross an outline of their layer's section, more")
        print("than a line width outside the model's section at the layer's middle, as the end-to-end test counts")
        print("them, and how many of them retract first; the travels that leave the printed area by more than half")
        print("a line width, and how many of them retract; the first layer's extrusion speed, median and largest):")
        print()
        print("| program | layer heights mm | outline-crossing travels | of which retract | leaving the printed area "
              "| of which retract | first layer mm/s |")
        print("|---|---|---|---|---|---|---|")
        triangles = read_stl(os.path.join(work, "model.stl"))
        for program in programs:
            found = inspect_job(program.gcode, program.name, triangles)
            if found is None:
                print("| %s | no extrusion found | - | - | - | - | - |" % program.name)
                continue
            steps, crossing, crossing_retracted, median_speed, top_speed, leaving, leaving_retracted = found
            share = "%.1f %%" % (100.0 * crossing_retracted / crossing) if crossing else "-"
            leaving_share = "%.1f %%" % (100.0 * leaving_retracted / leaving) if leaving else "-"
            print("| %s | %s | %d | %d (%s) | %d | %d (%s) | %.0f / %.0f |" % (
                program.name, describe_heights(steps), crossing, crossing_retracted, share, leaving, leaving_retracted,
                leaving_share, median_speed, top_speed))
    if not options.keep:
        shutil.rmtree(work, ignore_errors=True)


def make_programs(options, work, case):
    """The programs of the run, this program first; the STL the peers read is exported into work."""
    ours = Ours(options.build, work, options.model, case)
    stl = os.path.join(work, "model.stl")
    subprocess.run([ours.exe, "--export-stl=" + stl] + ours.model, check=True)
    names = options.only.split(",")
    peers = [make(stl, work, case) for make, name in ((Cura, "CuraEngine"), (Prusa, "PrusaSlicer")) if name in names]
    return ([ours] if "ours" in names else []) + peers


def measure(programs, modes, runs):
    """Runs every program in every mode, alternating, runs times; the samples by (program, mode)."""
    samples = {(p.name, m): [] for p in programs for m, _ in modes}
    for run in range(runs):
        for mode, pinned in modes:
            for program in programs:
                wall, cpu, peak, text = run_measured(program.command(), pinned, getattr(program, "env", None),
                                                     os.path.dirname(program.gcode))
                samples[(program.name, mode)].append((wall, cpu, peak))
                program.outcome(text)
        print("run %d of %d done" % (run + 1, runs), file=sys.stderr)
    return samples


def table_rows(programs, modes, samples):
    """The table rows (without the leading bar) of the medians, by mode then program."""
    rows = []
    for mode, _ in modes:
        medians = {}
        for program in programs:
            runs = samples[(program.name, mode)]
            medians[program.name] = tuple(statistics.median(r[i] for r in runs) for i in range(3))
        reference = medians.get("CuraEngine")
        reference_runs = samples.get(("CuraEngine", mode))
        for program in programs:
            wall, cpu, peak = medians[program.name]
            ratio_wall = "%.2f" % (wall / reference[0]) if reference else "-"
            ratio_peak = "%.2f" % (peak / reference[2]) if reference else "-"
            filament = "%.0f" % program.filament if program.filament is not None else "?"
            runs = samples[(program.name, mode)]
            # The runs in the order they ran; the ratios pair each run with the peer's run of the
            # same round, which met the same load.
            each_wall = " ".join("%.2f" % r[0] for r in runs)
            each_ratio = (" ".join("%.2f" % (r[0] / c[0]) for r, c in zip(runs, reference_runs))
                          if reference_runs else "-")
            rows.append("%s | %s | %.2f | %.2f | %.0f | %s | %s | %s | %s | %s | %s |" % (
                mode, program.name, wall, cpu, peak, ratio_wall, ratio_peak, program.layers, filament, each_wall,
                each_ratio))
    return rows


if __name__ == "__main__":
    main()
