#!/usr/bin/env python3
"""Draws the program's pictures: the paw icon and the main bar's blue background.

Run from this folder; it rewrites pawtend.png and bar.png, built into the program, and the
desktop's icons in ../icons: the paw at every size the desktops ask for, and as SVG for the
rest. Only the standard library is used, so the pictures can be remade on any machine.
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


# The paw icon, on a 32-unit grid that every size is scaled from: a warm orange tile with rounded
# corners, lighter at the top, and a dark brown paw on it.
GRID = 32
TILE_RADIUS = 6
TILE_TOP = (255, 170, 40)
TILE_BOTTOM = (225, 120, 20)
PAW_COLOUR = (70, 40, 20)
# The pad, then the toes: (centre x, centre y, half width, half height, turn in radians).
PAW_PARTS = [
    (16, 20.5, 7.0, 5.8, 0.0),
    (8.2, 12.6, 2.6, 3.3, -0.45),
    (13.0, 8.6, 2.7, 3.5, -0.15),
    (19.0, 8.6, 2.7, 3.5, 0.15),
    (23.8, 12.6, 2.6, 3.3, 0.45),
]
# The sizes desktops look for in the icon theme; between them, and above, they take the SVG.
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


def paw_icon(size, path):
    scale = GRID / size

    def colour_at(x, y):
        x, y = x * scale, y * scale
        if not in_rounded_square(x, y, GRID, TILE_RADIUS):
            return None
        if any(in_ellipse(x, y, *part) for part in PAW_PARTS):
            return PAW_COLOUR
        shade = y / GRID
        return tuple(int(top + (bottom - top) * shade)
                     for top, bottom in zip(TILE_TOP, TILE_BOTTOM))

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


def paw_svg(path):
    def hex_colour(rgb):
        return "#%02x%02x%02x" % rgb

    parts = []
    for cx, cy, rx, ry, angle in PAW_PARTS:
        turn = f' transform="rotate({math.degrees(angle):.2f} {cx} {cy})"' if angle else ""
        parts.append(f'    <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}"{turn}/>')
    size = f'width="{GRID}" height="{GRID}" viewBox="0 0 {GRID} {GRID}"'
    with open(path, "w") as out:
        out.write(f"""<svg xmlns="http://www.w3.org/2000/svg" {size}>
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="{GRID}" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="{hex_colour(TILE_TOP)}"/>
      <stop offset="1" stop-color="{hex_colour(TILE_BOTTOM)}"/>
    </linearGradient>
  </defs>
  <rect width="{GRID}" height="{GRID}" rx="{TILE_RADIUS}" fill="url(#tile)"/>
  <g fill="{hex_colour(PAW_COLOUR)}">
""")
        out.write("\n".join(parts) + "\n  </g>\n</svg>\n")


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
    paw_icon(32, "pawtend.png")  # built into the program
    for size in ICON_SIZES:
        paw_icon(size, f"../icons/pawtend-{size}.png")
    paw_svg("../icons/pawtend.svg")
    blue_bar()
