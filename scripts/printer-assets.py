#!/usr/bin/env python3
"""Writes the printer display's own assets into assets/printer/: the two logo images, the lighting
image "MatCap" (uncompressed 32-bit DDS, alpha in the top byte) and the axis arrow (an ASCII PLY
pointing along its +z axis). The files are kept in the repository; run this only to change them.

    scripts/printer-assets.py [output folder]
"""
import math
import os
import struct
import sys

# A 5 x 7 pixel font, rows from the top, for the letters the logos use.
FONT = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    " ": ["00000"] * 7,
}


def dds(width, height, pixel):
    """The bytes of an uncompressed BGRA DDS image; pixel(x, y) gives (r, g, b, a) in 0..1, y down."""
    header = bytearray(124)

    def put(offset, value):
        struct.pack_into("<I", header, offset, value)

    put(0, 124)
    put(4, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000)  # caps, height, width, pitch, pixel format
    put(8, height)
    put(12, width)
    put(16, width * 4)
    put(72, 32)
    put(76, 0x40 | 0x1)  # RGB with alpha
    put(84, 32)
    put(88, 0x00FF0000)
    put(92, 0x0000FF00)
    put(96, 0x000000FF)
    put(100, 0xFF000000)
    put(104, 0x1000)  # texture
    data = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = (max(0, min(255, int(round(c * 255)))) for c in pixel(x, y))
            data += bytes((b, g, r, a))
    return b"DDS " + bytes(header) + bytes(data)


def supersampled(coverage, samples=4):
    """Antialiased coverage of a shape given as inside(u, v) over pixel squares."""

    def pixel(x, y):
        hits = 0
        for i in range(samples):
            for j in range(samples):
                if coverage(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                    hits += 1
        return hits / (samples * samples)

    return pixel


def text_cover(text, left, top, cell):
    """Coverage of the text in the pixel font, each font pixel a square of cell pixels."""

    def inside(u, v):
        column = int(math.floor((u - left) / cell))
        row = int(math.floor((v - top) / cell))
        if row < 0 or row >= 7 or column < 0:
            return False
        letter, offset = divmod(column, 6)
        if letter >= len(text) or offset == 5:
            return False
        return FONT[text[letter]][row][offset] == "1"

    return inside


def peak_cover(cx, cy, radius, width):
    """A ring with two peaks inside: the program's mark."""

    def inside(u, v):
        dx, dy = u - cx, v - cy
        distance = math.hypot(dx, dy)
        if radius - width <= distance <= radius:
            return True
        # Two mountain strokes standing on the ring's lower chord.
        base = cy + radius * 0.45
        for peak_x, height in ((cx - radius * 0.22, radius * 0.95), (cx + radius * 0.25, radius * 0.7)):
            half = height * 0.75
            if base - height <= v <= base:
                t = (base - v) / height
                edge = half * (1.0 - t)
                if abs(u - peak_x) <= edge and abs(u - peak_x) >= edge - width * 0.9:
                    return True
        return False

    return inside


def bottom_logo():
    size = 128
    mark = supersampled(peak_cover(64, 64, 58, 7))
    return dds(size, size, lambda x, y: (0.92, 0.92, 0.95, 0.55 * mark(x, y)))


def side_logo():
    width, height = 256, 64
    mark = supersampled(peak_cover(32, 32, 28, 4))
    text = supersampled(text_cover("MARLOW PRO", 72, 22, 2.8))

    def pixel(x, y):
        coverage = max(mark(x, y), text(x, y))
        return (0.92, 0.92, 0.95, 0.6 * coverage)

    return dds(width, height, pixel)


def matcap():
    size = 64
    light = (-0.45, 0.55, 0.70)
    length = math.sqrt(sum(c * c for c in light))
    light = tuple(c / length for c in light)

    def pixel(x, y):
        # The view-space normal of a unit sphere seen from the front; outside, the rim's normal.
        nx = (x + 0.5) / size * 2.0 - 1.0
        ny = 1.0 - (y + 0.5) / size * 2.0
        rim = math.hypot(nx, ny)
        if rim > 1.0:
            nx, ny = nx / rim, ny / rim
        nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
        diffuse = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
        # Reflection of the view direction (0, 0, 1) against the light.
        rz = 2.0 * nz * nz - 1.0
        rx, ry = 2.0 * nz * nx, 2.0 * nz * ny
        specular = max(0.0, rx * light[0] + ry * light[1] + rz * light[2]) ** 24
        value = min(1.0, 0.22 + 0.62 * diffuse + 0.35 * specular)
        return (value, value, value * 1.02, 1.0)

    return dds(size, size, pixel)


def ring_maker(vertices, segments):
    """A function that appends a ring of points about the z axis to the vertices and returns the index
    of its first point."""

    def ring(radius, z):
        first = len(vertices)
        for i in range(segments):
            angle = 2.0 * math.pi * i / segments
            vertices.append((radius * math.cos(angle), radius * math.sin(angle), z))
        return first

    return ring


def ply(comment, points, faces):
    """An ASCII PLY of triangles; the points are given as the texts of their coordinates."""
    lines = [
        "ply",
        "format ascii 1.0",
        f"comment {comment}",
        f"element vertex {len(points)}",
        "property float x",
        "property float y",
        "property float z",
        f"element face {len(faces)}",
        "property list uchar uint vertex_indices",
        "end_header",
    ]
    lines += points
    lines += [f"3 {a} {b} {c}" for a, b, c in faces]
    return ("\n".join(lines) + "\n").encode()


def arrow_ply():
    """A closed arrow from the origin to z = 10: a shaft of radius 0.25 up to 7, a cone of radius 0.7."""
    segments = 16
    vertices = []
    faces = []
    ring = ring_maker(vertices, segments)

    bottom = ring(0.25, 0.0)
    shaft_top = ring(0.25, 7.0)
    cone_base = ring(0.7, 7.0)
    vertices.append((0.0, 0.0, 0.0))
    bottom_centre = len(vertices) - 1
    vertices.append((0.0, 0.0, 10.0))
    tip = len(vertices) - 1
    for i in range(segments):
        j = (i + 1) % segments
        faces.append((bottom_centre, bottom + j, bottom + i))  # bottom cap, facing -z
        faces.append((bottom + i, bottom + j, shaft_top + j))  # shaft
        faces.append((bottom + i, shaft_top + j, shaft_top + i))
        faces.append((shaft_top + i, shaft_top + j, cone_base + j))  # the cone's underside ring
        faces.append((shaft_top + i, cone_base + j, cone_base + i))
        faces.append((cone_base + i, cone_base + j, tip))  # cone
    return ply("axis arrow along +z", [f"{x:.6g} {y:.6g} {z:.6g}" for x, y, z in vertices], faces)


def extruder_ply():
    """The print head the G-code preview moves along the tool path: a nozzle cone with its tip at the
    origin under a heater block, y up (the scene's up axis), in millimetres."""
    segments = 24
    vertices = []
    faces = []
    ring = ring_maker(vertices, segments)

    tip = ring(0.35, 0.0)
    shoulder = ring(2.5, 4.0)
    vertices.append((0.0, 0.0, 0.0))
    tip_centre = len(vertices) - 1
    for i in range(segments):
        j = (i + 1) % segments
        faces.append((tip_centre, tip + j, tip + i))  # the nozzle's flat tip, facing down
        faces.append((tip + i, tip + j, shoulder + j))  # the cone
        faces.append((tip + i, shoulder + j, shoulder + i))
    # The block over the cone (its underside closes the cone's top).
    half, low, high = 6.0, 4.0, 12.0
    first = len(vertices)
    for z in (low, high):
        for x, y in ((-half, -half), (half, -half), (half, half), (-half, half)):
            vertices.append((x, y, z))
    quads = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    for a, b, c, d in quads:
        faces.append((first + a, first + b, first + c))
        faces.append((first + a, first + c, first + d))
    # Computed with z up; written with y up (a quarter turn about x keeps the faces outward).
    points = [f"{x:.6g} {z:.6g} {-y + 0.0:.6g}" for x, y, z in vertices]
    return ply("print head, nozzle tip at the origin, y up", points, faces)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "printer")
    os.makedirs(folder, exist_ok=True)
    files = {
        "bottom_logo.dds": bottom_logo(),
        "side_logo.dds": side_logo(),
        "matcap.dds": matcap(),
        "origin_arrow.ply": arrow_ply(),
        "extruder.ply": extruder_ply(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
