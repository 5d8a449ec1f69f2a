#!/usr/bin/env python3
"""Draws the small pictures that examples/textures.vsc maps onto its shapes.

Run from this folder; writes, in the formats the texture shader reads:
  checker.bmp            64 x 64 checkerboard, red and cream, with a blue corner mark
  globe.png              128 x 64 longitude and latitude grid on a colour wheel
  globe.jpg              the same as a JPEG file
  level0.tga .. level3.tga   64, 32, 16 and 8 texels a side, one colour each, for
                         explicit mip-map levels
  sky_px.bmp .. sky_nz.bmp   32 x 32 cube-map faces (+x, -x, +y, -y, +z, -z)
  arrow.png              64 x 64 arrow pointing to +t, to show texture transforms
  bricks.png             128 x 64 grey height picture of a brick wall (light bricks,
                         dark mortar), for normal maps
Row 0 of every picture is its bottom row, as the texture shader maps it (t = 0).
"""
import colorsys
import math
import struct
import zlib


def write_bmp(path, width, height, pixel):
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height):  # the bottom row first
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


def write_tga(path, width, height, pixel):
    # Uncompressed true colour, 24 bits, the bottom row first.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0)
    data = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
    with open(path, "wb") as f:
        f.write(header + data)


def write_png(path, width, height, pixel):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = bytearray()
    for y in range(height - 1, -1, -1):  # PNG stores the top row first
        raw += b"\0"
        for x in range(width):
            raw += bytes(pixel(x, y))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def zigzag_order():
    """Positions (row, column) of an 8 x 8 block in the order JPEG stores them."""
    order = []
    for diagonal in range(15):
        cells = [(r, diagonal - r) for r in range(8) if 0 <= diagonal - r < 8]
        order += cells if diagonal % 2 else cells[::-1]
    return order


def write_jpeg(path, width, height, pixel):
    """A baseline JPEG: YCbCr without subsampling, one flat quantisation table and
    Huffman tables of fixed-length codes (4 bits for DC sizes, 8 for AC run/size pairs),
    which any decoder reads as well as the usual ones."""
    quant = 4
    zigzag = zigzag_order()
    cosines = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
    ac_symbols = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
    ac_code = {symbol: index for index, symbol in enumerate(ac_symbols)}

    def ycbcr(x, y):
        r, g, b = pixel(min(x, width - 1), min(y, height - 1))
        return (0.299 * r + 0.587 * g + 0.114 * b,
                -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
                0.5 * r - 0.418688 * g - 0.081312 * b + 128)

    bits = []

    def put(value, count):
        for i in range(count - 1, -1, -1):
            bits.append((value >> i) & 1)

    def size_of(value):
        return abs(value).bit_length()

    def amplitude(value, size):
        return value if value >= 0 else value + (1 << size) - 1

    previous_dc = [0, 0, 0]
    # JPEG stores the top row first; row 0 of our pictures is the bottom one.
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            samples = [[ycbcr(bx + c, height - 1 - (by + r)) for c in range(8)] for r in range(8)]
            for component in range(3):
                block = [[samples[r][c][component] - 128 for c in range(8)] for r in range(8)]
                coefficients = []
                for u, v in zigzag:
                    total = sum(block[r][c] * cosines[u][r] * cosines[v][c] for r in range(8) for c in range(8))
                    scale = 0.25 * (math.sqrt(0.5) if u == 0 else 1) * (math.sqrt(0.5) if v == 0 else 1)
                    coefficients.append(int(round(total * scale / quant)))
                dc = coefficients[0] - previous_dc[component]
                previous_dc[component] = coefficients[0]
                put(size_of(dc), 4)
                put(amplitude(dc, size_of(dc)), size_of(dc))
                run = 0
                for value in coefficients[1:]:
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(ac_code[0xF0], 8)
                        run -= 16
                    size = size_of(value)
                    put(ac_code[(run << 4) | size], 8)
                    put(amplitude(value, size), size)
                    run = 0
                if run:
                    put(ac_code[0x00], 8)
    bits += [1] * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    dc_counts = [0] * 16
    dc_counts[3] = 12
    ac_counts = [0] * 16
    ac_counts[7] = len(ac_symbols)
    huffman = (bytes([0x00]) + bytes(dc_counts) + bytes(range(12)) +
               bytes([0x10]) + bytes(ac_counts) + bytes(ac_symbols))
    frame = struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0])
    scan = bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0])
    with open(path, "wb") as f:
        f.write(b"\xff\xd8" + segment(0xE0, b"JFIF\0\1\1\0\0\1\0\1\0\0") + segment(0xDB, bytes([0]) + bytes([quant] * 64))
                + segment(0xC0, frame) + segment(0xC4, huffman) + segment(0xDA, scan) + bytes(data) + b"\xff\xd9")


def checker(x, y):
    if x >= 56 and y >= 56:
        return (40, 80, 220)  # top right: shows which way the picture lies
    return (200, 50, 40) if (x // 8 + y // 8) % 2 else (240, 232, 210)


def globe(x, y):
    if x % 16 == 0 or y % 16 == 0:
        return (250, 250, 250)
    r, g, b = colorsys.hsv_to_rgb(x / 128.0, 0.35 + 0.6 * y / 63.0, 0.9)
    return (int(r * 255), int(g * 255), int(b * 255))


LEVEL_COLOURS = [(230, 90, 30), (60, 180, 70), (50, 110, 230), (240, 210, 40)]


def level(number):
    colour = LEVEL_COLOURS[number]
    size = 64 >> number
    def pixel(x, y):
        # A darker border two texels wide (one at the smallest levels).
        edge = 2 if size > 8 else 1
        if x < edge or y < edge or x >= size - edge or y >= size - edge:
            return tuple(c // 2 for c in colour)
        return colour
    return size, pixel


SKY = {
    "px": (220, 80, 70), "nx": (70, 170, 220), "py": (235, 235, 240),
    "ny": (70, 60, 50), "pz": (90, 190, 90), "nz": (200, 170, 60),
}


def sky(face):
    base = SKY[face]
    def pixel(x, y):
        if x % 8 == 0 or y % 8 == 0:
            return tuple(min(255, c + 60) for c in base)
        shade = 0.75 + 0.25 * y / 31.0
        return tuple(int(c * shade) for c in base)
    return pixel


def arrow(x, y):
    # A shaft up the middle and a head at the top, on light grey.
    inside = (28 <= x < 36 and 8 <= y < 40) or (40 <= y < 58 and abs(x - 31.5) < (58 - y))
    return (30, 40, 160) if inside else (225, 225, 215)


def bricks(x, y):
    # Bricks 32 x 16 texels, every other row shifted by half a brick, with 2-texel mortar
    # joints; the faces rise over 3 texels from their edges and carry a little grain.
    row = y // 16
    bx = (x + (16 if row % 2 else 0)) % 32
    by = y % 16
    edge = min(bx, 31 - bx, by, 15 - by)
    if edge < 1:
        level = 40
    else:
        level = 120 + min(edge, 3) * 30
        level += ((x * 73 + y * 151) * 2654435761 >> 13) % 13 - 6
    level = max(0, min(255, level))
    return (level, level, level)


write_bmp("checker.bmp", 64, 64, checker)
write_png("globe.png", 128, 64, globe)
write_jpeg("globe.jpg", 128, 64, globe)
for number in range(4):
    size, pixel = level(number)
    write_tga("level%d.tga" % number, size, size, pixel)
for face in SKY:
    write_bmp("sky_%s.bmp" % face, 32, 32, sky(face))
write_png("arrow.png", 64, 64, arrow)
write_png("bricks.png", 128, 64, bricks)
