#!/usr/bin/env python3
"""Draws the Play and Pause button pictures and the program icon.

Run from this folder; writes Play.bmp, Pause.bmp (20 x 20, 24-bit) and scenolux.bmp
(48 x 48, 24-bit). Shapes are drawn with 4 x 4 supersampling so edges are smooth.
"""
import math
import struct


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def coverage(inside, x, y, samples=4):
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def mix(a, b, t):
    return tuple(int(round(a[k] * (1 - t) + b[k] * t)) for k in range(3))


FACE_TOP = (250, 250, 249)
FACE_BOTTOM = (228, 227, 225)
INK = (46, 52, 54)


def face(y, height):
    return mix(FACE_TOP, FACE_BOTTOM, y / (height - 1))


def play_inside(x, y):
    # A triangle pointing right, centred in the 20 x 20 picture.
    ax, ay, bx, by, cx, cy = 7.0, 5.0, 7.0, 15.0, 15.0, 10.0
    def side(px, py, qx, qy, rx, ry):
        return (qx - px) * (ry - py) - (qy - py) * (rx - px)
    d1 = side(ax, ay, bx, by, x, y)
    d2 = side(bx, by, cx, cy, x, y)
    d3 = side(cx, cy, ax, ay, x, y)
    return (d1 <= 0 and d2 <= 0 and d3 <= 0) or (d1 >= 0 and d2 >= 0 and d3 >= 0)


def pause_inside(x, y):
    return 5.0 <= y <= 15.0 and (6.0 <= x <= 8.5 or 11.5 <= x <= 14.0)


def button(inside):
    return lambda x, y: mix(face(y, 20), INK, coverage(inside, x, y))


def icon_pixel(x, y):
    # A shaded sphere on a dark blue background: what the program draws by default.
    size = 48
    cx, cy, r = 24.0, 24.0, 19.0
    background = mix((24, 40, 72), (8, 14, 28), y / (size - 1))
    def inside(px, py):
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    cov = coverage(inside, x, y)
    px, py = x + 0.5, y + 0.5
    dx, dy = (px - cx) / r, (py - cy) / r
    dz = math.sqrt(max(0.0, 1 - dx * dx - dy * dy))
    lx, ly, lz = -0.5, -0.6, 0.62
    diffuse = max(0.0, dx * lx + dy * ly + dz * lz)
    hx, hy, hz = lx, ly, lz + 1
    n = math.sqrt(hx * hx + hy * hy + hz * hz)
    specular = max(0.0, (dx * hx + dy * hy + dz * hz) / n) ** 40
    base = (230, 120, 40)
    lit = tuple(min(255, int(c * (0.25 + 0.75 * diffuse) + 255 * specular)) for c in base)
    return mix(background, lit, cov)


if __name__ == "__main__":
    write_bmp("Play.bmp", 20, 20, button(play_inside))
    write_bmp("Pause.bmp", 20, 20, button(pause_inside))
    write_bmp("scenolux.bmp", 48, 48, icon_pixel)
