#!/usr/bin/env python3
"""Compares two dumps of the geometry kernel as regions, not as points.

    geometry_dump_regions.py OLD NEW [--tolerance=1e-9]

The dumps are those of `bench_geometry_kernel_compare --dump=PATH` or of
`bench_geometry_offset --dump-rings=PATH`, written by two builds of the kernel. Two builds whose
results put their points differently but make the same regions pass: every polygon tree has the
same nesting (each outline's children taken in any order) and the same material area within the
relative tolerance, every list of open paths has as many paths of the same total length, and every
containment answer is the same. The joint graphs that the comparison dump writes are the kernel's
internals and are passed over. Prints a summary and every difference; exits 1 on a difference.
"""

import math
import re
import sys

POLY = re.compile(r"^( *)poly contour=(\d) children=(\d+)(?: points=\d+:(.*))?$")
PATH = re.compile(r"^( *)path (closed|open) (\d+):(.*)$")
PATHS = re.compile(r"^paths (\d+)$")


def points(text):
    """The points of a dumped path: hexadecimal floats 'x,y' separated by spaces."""
    out = []
    for token in text.split():
        x, y = token.split(",")
        out.append((float.fromhex(x), float.fromhex(y)))
    return out


def area(pts):
    """Signed shoelace area; positive for the material outlines (clockwise, as the kernel has them)."""
    s = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        s += x1 * y0 - x0 * y1
    return 0.5 * s


def length(pts):
    return sum(math.dist(pts[i - 1], pts[i]) for i in range(1, len(pts)))


class Node:
    def __init__(self, contour, depth):
        self.contour = contour
        self.depth = depth
        self.area = 0.0
        self.has_outline = False
        self.children = []

    def nesting(self):
        inner = "".join(sorted(child.nesting() for child in self.children))
        own = ("+" if self.contour else "-") if self.has_outline else ""
        return own + ("(" + inner + ")" if inner else "")

    def total_area(self):
        return self.area + sum(child.total_area() for child in self.children)


def read_items(path):
    """The dump as a list of comparable items: ('tree', nesting, area), ('paths', count, length),
    ('line', text) for the other lines that are no part of a graph."""
    items = []
    with open(path) as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        m = POLY.match(line)
        if m and len(m.group(1)) == 0:
            # A tree: this line and every more indented poly or path line after it.
            stack = []
            root = None
            while i < len(lines):
                m = POLY.match(lines[i])
                p = PATH.match(lines[i])
                if m and (root is None or len(m.group(1)) > 0):
                    depth = len(m.group(1)) // 2
                    node = Node(m.group(2) == "1", depth)
                    if m.group(4) is not None and m.group(4).strip():
                        node.area = area(points(m.group(4)))
                        node.has_outline = True
                    while stack and stack[-1].depth >= depth:
                        stack.pop()
                    if stack:
                        stack[-1].children.append(node)
                    else:
                        root = node
                    stack.append(node)
                    i += 1
                elif p and stack and len(p.group(1)) == 2 * stack[-1].depth and not stack[-1].has_outline:
                    # The outline of the poly line just read, at its indentation.
                    stack[-1].area = area(points(p.group(4)))
                    stack[-1].has_outline = True
                    i += 1
                else:
                    break
            items.append(("tree", root.nesting(), root.total_area()))
            continue
        m = PATHS.match(line)
        if m:
            count = int(m.group(1))
            total = 0.0
            for k in range(count):
                p = PATH.match(lines[i + 1 + k])
                total += length(points(p.group(4)))
            items.append(("paths", count, total))
            i += 1 + count
            continue
        if line.startswith("graph joints="):
            i += 1
            while i < len(lines) and (lines[i].startswith(" joint") or lines[i].startswith("  ref")):
                i += 1
            continue
        items.append(("line", line))
        i += 1
    return items


def main(argv):
    tolerance = 1e-9
    files = []
    for argument in argv[1:]:
        if argument.startswith("--tolerance="):
            tolerance = float(argument.split("=", 1)[1])
        else:
            files.append(argument)
    if len(files) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    old, new = read_items(files[0]), read_items(files[1])
    differences = 0
    worst = 0.0

    def differ(text):
        nonlocal differences
        differences += 1
        if differences <= 50:
            print(text)

    if len(old) != len(new):
        differ(f"item count: {len(old)} against {len(new)}")
    trees = paths = 0
    for k, (a, b) in enumerate(zip(old, new)):
        if a[0] != b[0]:
            differ(f"item {k}: {a[0]} against {b[0]}")
            continue
        if a[0] == "line":
            if a != b:
                differ(f"item {k}: line {a[1]!r} against {b[1]!r}")
            continue
        # Trees: nesting and area; paths: count and total length.
        if a[1] != b[1]:
            differ(f"item {k}: {a[0]} {a[1]!r} against {b[1]!r}"[:300])
        scale = max(abs(a[2]), abs(b[2]))
        relative = abs(a[2] - b[2]) / scale if scale > 0 else 0.0
        worst = max(worst, relative)
        if relative > tolerance:
            differ(f"item {k}: {a[0]} measure {a[2]!r} against {b[2]!r} (relative {relative:.3g})")
        if a[0] == "tree":
            trees += 1
        else:
            paths += 1
    print(f"{trees} trees, {paths} path lists, {len(old)} items; largest relative difference {worst:.3g};"
          f" {differences} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
