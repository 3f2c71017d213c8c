#!/usr/bin/env python3
"""Draws the program's pictures: the paw icon and the main bar's blue background.

Run from this folder; it rewrites pawtend.png and bar.png. Only the standard library is used,
so the pictures can be remade on any machine.
"""
import math
import struct
import zlib

SUPERSAMPLE = 4


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) with x, y the pixel's centre."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x + 0.5, y + 0.5))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def in_ellipse(x, y, cx, cy, rx, ry, angle=0.0):
    dx, dy = x - cx, y - cy
    c, s = math.cos(angle), math.sin(angle)
    u, v = dx * c + dy * s, -dx * s + dy * c
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0


def in_rounded_square(x, y, size, radius):
    nx = min(max(x, radius), size - radius)
    ny = min(max(y, radius), size - radius)
    return (x - nx) ** 2 + (y - ny) ** 2 <= radius ** 2


def paw_icon(size, path):
    # Drawn on a 32-unit grid and scaled, so every size shows the same paw.
    grid = 32
    scale = grid / size

    def paw(x, y):
        pad = in_ellipse(x, y, 16, 20.5, 7.0, 5.8)
        toes = (in_ellipse(x, y, 8.2, 12.6, 2.6, 3.3, -0.45)
                or in_ellipse(x, y, 13.0, 8.6, 2.7, 3.5, -0.15)
                or in_ellipse(x, y, 19.0, 8.6, 2.7, 3.5, 0.15)
                or in_ellipse(x, y, 23.8, 12.6, 2.6, 3.3, 0.45))
        return pad or toes

    def colour_at(x, y):
        # A warm orange tile, lighter at the top, with a dark brown paw on it.
        x, y = x * scale, y * scale
        if not in_rounded_square(x, y, grid, 6):
            return None
        if paw(x, y):
            return (70, 40, 20)
        shade = y / grid
        return (int(255 - 30 * shade), int(170 - 50 * shade), int(40 - 20 * shade))

    def pixel(cx, cy):
        samples = []
        for i in range(SUPERSAMPLE):
            for j in range(SUPERSAMPLE):
                x = cx - 0.5 + (i + 0.5) / SUPERSAMPLE
                y = cy - 0.5 + (j + 0.5) / SUPERSAMPLE
                samples.append(colour_at(x, y))
        filled = [s for s in samples if s is not None]
        if not filled:
            return (0, 0, 0, 0)
        r, g, b = (sum(c[k] for c in filled) // len(filled) for k in range(3))
        return (r, g, b, round(255 * len(filled) / len(samples)))

    write_png(path, size, size, pixel)


def blue_bar():
    # The main bar's background: a glossy horizontal blue bar, stretched over the whole window.
    width, height = 521, 26

    def pixel(x, y):
        t = y / height
        gloss = 0.35 * max(0.0, 1.0 - t / 0.45)  # light upper half
        edge = 0.35 if y < 1 or y > height - 1 else 0.0
        r = 20 + 60 * gloss
        g = 70 + 120 * gloss - 40 * t
        b = 190 + 60 * gloss - 40 * t
        return tuple(int(max(0, min(255, c * (1 - edge)))) for c in (r, g, b)) + (255,)

    write_png("bar.png", width, height, pixel)


if __name__ == "__main__":
    paw_icon(32, "pawtend.png")  # built into the program; the desktop's small icon
    paw_icon(256, "pawtend-256.png")  # the desktop's large icon
    blue_bar()
