#!/usr/bin/python3
"""Draws the program's desktop icon from the console's own art: a knob of the console (a chicken-head
knob at its middle position) on a rounded square of the console's plaque.

    /usr/bin/python3 sprites/make_icon.py

Writes assets/icons/tarnwell-48.png and assets/icons/tarnwell-256.png. Standard library only. The
outputs are committed, so the build itself never runs this.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_png(path):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG into rows of RGBA tuples."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), path
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        rows.append([tuple(line[x:x + channels]) + ((255,) if channels == 3 else ())
                     for x in range(0, stride, channels)])
    return rows


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def sample(image, x, y):
    """Area average of the source pixels under one target pixel: (x, y) and the footprint are in source pixels."""
    x0, y0, x1, y1 = x[0], y[0], x[1], y[1]
    total, weight = [0.0] * 4, 0.0
    for sy in range(int(y0), min(int(y1 + 0.999), len(image))):
        wy = min(y1, sy + 1) - max(y0, sy)
        for sx in range(int(x0), min(int(x1 + 0.999), len(image[0]))):
            w = wy * (min(x1, sx + 1) - max(x0, sx))
            p = image[sy][sx]
            a = p[3] / 255.0
            for c in range(3):
                total[c] += p[c] * a * w
            total[3] += a * w
            weight += w
    if weight == 0 or total[3] == 0:
        return (0.0, 0.0, 0.0, 0.0)
    return (total[0] / total[3], total[1] / total[3], total[2] / total[3], total[3] / weight)


def draw(size, plaque, knob):
    # A square of the plaque around the Tempo source knob's place on the console, the knob over it.
    scale = 2  # the art is drawn at twice its logical size
    centre_x, centre_y, span = 443.8 * scale, 124.8 * scale, 150 * scale
    radius = size * 0.18
    pixels = []
    for ty in range(size):
        row = []
        for tx in range(size):
            # Rounded-square coverage, sampled at four points per pixel.
            inside = 0
            for ox, oy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                px, py = tx + ox, ty + oy
                dx = max(radius - px, 0, px - (size - radius))
                dy = max(radius - py, 0, py - (size - radius))
                inside += 1 if dx * dx + dy * dy <= radius * radius else 0
            if inside == 0:
                row.append((0, 0, 0, 0))
                continue
            f = span / size
            sx = centre_x - span / 2 + tx * f
            sy = centre_y - span / 2 + ty * f
            back = sample(plaque, (sx, sx + f), (sy, sy + f))
            # The knob fills most of the square.
            k = len(knob) / (size * 0.92)
            kx = (tx - size * 0.04) * k
            ky = (ty - size * 0.04) * k
            front = sample(knob, (kx, kx + k), (ky, ky + k))
            a = front[3]
            colour = [front[c] * a + back[c] * (1 - a) for c in range(3)]
            row.append(tuple(int(round(min(255, max(0, v)))) for v in colour) + (int(round(255 * inside / 4)),))
        pixels.append(row)
    return pixels


def main():
    plaque = read_png(os.path.join(ROOT, "assets", "plaque_v3@2x.png"))
    knob = read_png(os.path.join(ROOT, "sprites", "chicken_s85_3_1.png"))
    out = os.path.join(ROOT, "assets", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (48, 256):
        write_png(os.path.join(out, "tarnwell-%d.png" % size), draw(size, plaque, knob))


if __name__ == "__main__":
    main()
