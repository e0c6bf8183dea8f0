#!/usr/bin/env python3
"""Slices the shared 3DBenchy model end to end, model file to G-code file, with this program and with
two peer slicers, alternately in one run, and prints a table of the medians.

Each slicer runs as a whole process, --runs times (at least 5), once on all cores and once pinned to
two cores with taskset; the runs of the three programs alternate so that a change in the machine's
load reaches all of them alike. Wall time, CPU time (user + system) and peak resident memory come from
the kernel's accounting of each finished process (wait4). The table gives the medians and the ratios
to the first peer, and, so that the reader sees the same job was done, each output's layer count and
filament length, and the settings given to each program.

The peers are installed with apt-get when missing (root only). This program's side is the end-to-end
benchmark executable of the Release build (scripts/run.sh builds it into build/release): it reads the
3MF file, slices with the factory strategy set to the same job and writes the G-code. The peers read an
STL that the same executable exports with the program's mesh writer.

usage: bench/slicer_endtoend_peers.py [--runs N] [--build DIR] [--keep DIR] [--only NAMES]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CURA_ARGS = os.path.join(ROOT, "..", "shared", "tools", "cura-args.py")
CURA_DEFINITIONS = "/usr/share/cura/resources/definitions"
CURA_RESOURCES = "/usr/share/cura/resources"

# The job every program is given, as near as each allows.
JOB = ("layer height 0.2 mm, 0.4 mm nozzle, 2 walls, 20 % grid infill, top and bottom shells 0.8 mm, "
       "no support, no brim, no skirt")
CURA_SETTINGS = ["layer_height=0.2", "layer_height_0=0.2", "machine_nozzle_size=0.4", "line_width=0.4",
                 "wall_line_count=2", "infill_sparse_density=20", "infill_pattern=grid", "top_thickness=0.8",
                 "bottom_thickness=0.8", "support_enable=false", "adhesion_type=none"]
PRUSA_SETTINGS = ["--layer-height", "0.2", "--first-layer-height", "0.2", "--nozzle-diameter", "0.4",
                  "--perimeters", "2", "--fill-density", "20%", "--fill-pattern", "grid",
                  "--top-solid-layers", "4", "--bottom-solid-layers", "4", "--top-solid-min-thickness", "0",
                  "--bottom-solid-min-thickness", "0", "--skirts", "0", "--brim-width", "0"]
OURS_SETTINGS = "factory strategy \"Default\" with 20 % grid infill, 0.8 mm shells, skirt, brim and support off"


def install_peers():
    missing = [pkg for exe, pkgs in (("CuraEngine", ["cura-engine", "cura"]), ("prusa-slicer", ["prusa-slicer"]))
               if shutil.which(exe) is None or (exe == "CuraEngine" and not os.path.isdir(CURA_DEFINITIONS))
               for pkg in pkgs]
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


def run_measured(command, pinned, env=None, cwd=None):
    """Runs the command to its end; returns (wall s, cpu s, peak MiB, stdout)."""
    if pinned:
        command = ["taskset", "-c", "0,1"] + command
    with tempfile.TemporaryFile() as out:
        start = time.monotonic()
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=env, cwd=cwd)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.monotonic() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode(errors="replace")
    if process.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (process.returncode, " ".join(command), text[-3000:]))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, text


class Ours:
    name = "ours"

    def __init__(self, build, work):
        self.exe = os.path.join(build, "bench", "bench_slicer_generator_endtoend")
        if not os.access(self.exe, os.X_OK):
            sys.exit("no %s: build the Release build with the benchmarks first (scripts/run.sh)" % self.exe)
        self.gcode = os.path.join(work, "ours.gcode")
        self.layers = self.filament = None

    def command(self):
        return [self.exe, "--peer-settings", "--keep-gcode=" + self.gcode, "--benchmark_filter=endToEnd"]

    def outcome(self, text):
        match = re.search(r"(\d+) layers, (\d+) mm of filament", text)
        if match:
            self.layers = int(match.group(1))
        self.filament = filament_of(self.gcode)


class Cura:
    name = "CuraEngine"

    def __init__(self, stl, work):
        self.gcode = os.path.join(work, "cura.gcode")
        args = subprocess.run([sys.executable, CURA_ARGS, "creality_ender3"] + CURA_SETTINGS, check=True,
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

    def __init__(self, stl, work):
        self.gcode = os.path.join(work, "prusa.gcode")
        self.stl = stl

    def command(self):
        return ["prusa-slicer", "--export-gcode"] + PRUSA_SETTINGS + ["-o", self.gcode, self.stl]

    def outcome(self, _text):
        self.layers = open(self.gcode, errors="replace").read().count(";LAYER_CHANGE")
        self.filament = filament_of(self.gcode)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.environ.get("TARN_RELEASE_BUILD_DIR", os.path.join(ROOT, "build", "release")))
    parser.add_argument("--keep", help="folder that keeps the STL and the three G-code files")
    parser.add_argument("--only", default="ours,CuraEngine,PrusaSlicer", help="comma-separated program names")
    options = parser.parse_args()
    options.runs = max(5, options.runs)

    install_peers()
    work = options.keep or tempfile.mkdtemp(prefix="tarn-peers-")
    os.makedirs(work, exist_ok=True)
    ours = Ours(options.build, work)
    stl = os.path.join(work, "3DBenchy.stl")
    subprocess.run([ours.exe, "--export-stl=" + stl], check=True)
    programs = [p for p in (ours, Cura(stl, work), Prusa(stl, work)) if p.name in options.only.split(",")]

    modes = (("all cores (%d)" % os.cpu_count(), False), ("2 cores, taskset", True))
    samples = {(p.name, m): [] for p in programs for m, _ in modes}
    for run in range(options.runs):
        for mode, pinned in modes:
            for program in programs:
                wall, cpu, peak, text = run_measured(program.command(), pinned, getattr(program, "env", None), work)
                samples[(program.name, mode)].append((wall, cpu, peak))
                program.outcome(text)
        print("run %d of %d done" % (run + 1, options.runs), file=sys.stderr)

    print("3DBenchy end to end, model file to G-code file; medians of %d alternating runs each" % options.runs)
    print("machine: %d cores, load average at the end %.1f (shared machine: other work may run)" %
          (os.cpu_count(), os.getloadavg()[0]))
    print("job: " + JOB)
    print("  ours:        " + OURS_SETTINGS)
    print("  CuraEngine:  creality_ender3 definitions evaluated by cura-args.py, " + " ".join(CURA_SETTINGS))
    print("  PrusaSlicer: built-in defaults, " + " ".join(PRUSA_SETTINGS))
    print("filament: net extruder travel of each G-code file, start code (a peer's purge line) included")
    print()
    header = "| mode | program | wall s | CPU s | peak MiB | wall / Cura | peak / Cura | layers | filament mm |"
    print(header)
    print("|" + "---|" * (header.count("|") - 1))
    for mode, _ in modes:
        medians = {}
        for program in programs:
            runs = samples[(program.name, mode)]
            medians[program.name] = tuple(statistics.median(r[i] for r in runs) for i in range(3))
        reference = medians.get("CuraEngine")
        for program in programs:
            wall, cpu, peak = medians[program.name]
            ratio_wall = "%.2f" % (wall / reference[0]) if reference else "-"
            ratio_peak = "%.2f" % (peak / reference[2]) if reference else "-"
            filament = "%.0f" % program.filament if program.filament is not None else "?"
            print("| %s | %s | %.2f | %.2f | %.0f | %s | %s | %s | %s |" % (
                mode, program.name, wall, cpu, peak, ratio_wall, ratio_peak, program.layers, filament))
    if not options.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
