#!/usr/bin/env python3
"""Draws data/splash.bmp, the splash picture of Tolvane 2000: a 24-bit Windows bitmap made with
the standard library only (no fonts or images from elsewhere: the letters are a 5x7 grid of ours).

usage: scripts/make-splash.py [OUTPUT]   (default: data/splash.bmp beside this script's folder)
"""
import os
import struct
import sys

WIDTH, HEIGHT = 400, 240

# 5 x 7 letters, one string of five "#"/"." per row.
GLYPHS = {
    " ": ["....."] * 7,
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    ">": [".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def text(self, x, y, text, scale, colour, shadow=None):
        for ch in text:
            rows = GLYPHS[ch]
            for gy, row in enumerate(rows):
                for gx, cell in enumerate(row):
                    if cell == "#":
                        if shadow:
                            self.rect(x + gx * scale + 2, y + gy * scale + 2,
                                      x + (gx + 1) * scale + 2, y + (gy + 1) * scale + 2, shadow)
                        self.rect(x + gx * scale, y + gy * scale,
                                  x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
            x += 6 * scale

    def centred_text(self, y, text, scale, colour, shadow=None):
        self.text((self.width - (6 * len(text) - 1) * scale) // 2, y, text, scale, colour, shadow)

    def bmp(self):
        row_size = (self.width * 3 + 3) & ~3
        image = bytearray()
        for y in range(self.height - 1, -1, -1):  # bottom row first
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            image += row + bytes(row_size - len(row))
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(image),
                           2835, 2835, 0, 0)
        return header + info + bytes(image)


def draw():
    c = Canvas(WIDTH, HEIGHT)
    # A night-blue field that lightens towards the bottom.
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        c.rect(0, y, WIDTH, y + 1, (int(10 + 30 * t), int(24 + 50 * t), int(70 + 90 * t)))
    # A calendar leaf on the right: its two-digit year turns from 19 into 20.
    c.rect(262, 92, 372, 192, (235, 235, 225))
    c.rect(262, 92, 372, 110, (190, 40, 40))
    for ring in (282, 352):
        c.rect(ring, 86, ring + 6, 98, (90, 90, 90))
    c.text(272, 126, "19", 4, (160, 160, 160))
    c.text(278, 160, ">20", 4, (20, 60, 150))
    # Title and lines.
    c.text(28, 40, "TOLVANE", 6, (255, 255, 255), shadow=(5, 10, 30))
    c.text(28, 100, "2000", 8, (250, 200, 40), shadow=(5, 10, 30))
    c.text(28, 176, "YEAR 2000 REPAIR", 2, (210, 225, 250))
    c.text(28, 194, "FOR DOS AND WINDOWS PROGRAMS", 1, (210, 225, 250))
    c.text(28, 206, "ON LINUX", 1, (210, 225, 250))
    # A thin frame.
    for x0, y0, x1, y1 in ((0, 0, WIDTH, 2), (0, HEIGHT - 2, WIDTH, HEIGHT),
                           (0, 0, 2, HEIGHT), (WIDTH - 2, 0, WIDTH, HEIGHT)):
        c.rect(x0, y0, x1, y1, (250, 200, 40))
    return c.bmp()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "splash.bmp")
    with open(output, "wb") as f:
        f.write(draw())


if __name__ == "__main__":
    main()
