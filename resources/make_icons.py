#!/usr/bin/env python3
"""Draws the program's pictures into resources/icons/ as PNG files.

Every picture is a handful of filled shapes in pixel coordinates, rendered
with 4 x 4 samples per pixel so that slanted edges come out smooth. Only the
standard library is used, so the pictures can be redrawn on any machine:

    python3 resources/make_icons.py
"""

import math
import os
import struct
import zlib

SAMPLES = 4  # per pixel and axis


class Canvas:
    def __init__(self, size):
        self.size = size
        self.n = size * SAMPLES
        # Premultiplied RGBA per sample.
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (self.n * self.n)

    def _blend(self, i, color):
        r, g, b, a = color
        a /= 255.0
        pr, pg, pb, pa = self.px[i]
        k = 1.0 - a
        self.px[i] = (r * a + pr * k, g * a + pg * k, b * a + pb * k, a + pa * k)

    def fill(self, inside, bbox, color):
        """Paints every sample whose centre lies in the shape."""
        x0, y0, x1, y1 = bbox
        sx0 = max(0, int(x0 * SAMPLES) - 1)
        sy0 = max(0, int(y0 * SAMPLES) - 1)
        sx1 = min(self.n, int(x1 * SAMPLES) + 2)
        sy1 = min(self.n, int(y1 * SAMPLES) + 2)
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SAMPLES
            for sx in range(sx0, sx1):
                x = (sx + 0.5) / SAMPLES
                if inside(x, y):
                    self._blend(sy * self.n + sx, color)

    def rect(self, x0, y0, x1, y1, color):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1), color)

    def frame(self, x0, y0, x1, y1, color, w=1.0):
        self.rect(x0, y0, x1, y0 + w, color)
        self.rect(x0, y1 - w, x1, y1, color)
        self.rect(x0, y0 + w, x0 + w, y1 - w, color)
        self.rect(x1 - w, y0 + w, x1, y1 - w, color)

    def polygon(self, pts, color, holes=()):
        """Even-odd fill, so that a hole is one more contour."""
        contours = [pts, *holes]

        def inside(x, y):
            hit = False
            for contour in contours:
                j = len(contour) - 1
                for i in range(len(contour)):
                    xi, yi = contour[i]
                    xj, yj = contour[j]
                    if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                        hit = not hit
                    j = i
            return hit

        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def disc(self, cx, cy, r, color):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r, w, color, start_deg=0.0, end_deg=360.0):
        """An arc of width w; angles clockwise from 12 o'clock."""

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > w / 2:
                return False
            angle = math.degrees(math.atan2(x - cx, cy - y)) % 360.0
            return start_deg <= angle <= end_deg

        self.fill(inside, (cx - r - w, cy - r - w, cx + r + w, cy + r + w), color)

    def line(self, x0, y0, x1, y1, w, color):
        """A stroke with round ends."""

        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2

        self.fill(inside, (min(x0, x1) - w, min(y0, y1) - w, max(x0, x1) + w, max(y0, y1) + w), color)

    def polyline(self, pts, w, color):
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            self.line(xa, ya, xb, yb, w, color)

    def png(self):
        rows = []
        area = SAMPLES * SAMPLES
        for py in range(self.size):
            row = bytearray([0])
            for px in range(self.size):
                r = g = b = a = 0.0
                for sy in range(py * SAMPLES, (py + 1) * SAMPLES):
                    for sx in range(px * SAMPLES, (px + 1) * SAMPLES):
                        sr, sg, sb, sa = self.px[sy * self.n + sx]
                        r += sr
                        g += sg
                        b += sb
                        a += sa
                a /= area
                if a > 0:
                    r, g, b = r / area / a, g / area / a, b / area / a
                row += bytes(round(min(255.0, max(0.0, v))) for v in (r, g, b, a * 255.0))
            rows.append(bytes(row))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT_GREY = (200, 200, 200, 255)
SILVER = (192, 192, 192, 255)
RED = (220, 0, 0, 255)
BLUE = (0, 64, 200, 255)
DARK_BLUE = (0, 0, 128, 255)
NAVY = (20, 40, 110, 255)
GREEN = (0, 128, 0, 255)
BRIGHT_GREEN = (0, 170, 60, 255)
YELLOW = (255, 255, 0, 255)
FOLDER = (240, 200, 60, 255)
FOLDER_LIGHT = (255, 228, 120, 255)
BROWN = (120, 80, 10, 255)
WOOD = (160, 100, 40, 255)


def arrow(c, pointing_left, fill, edge):
    # A shaft and a head, drawn pointing right and mirrored when needed.
    pts = [(2, 6), (8, 6), (8, 2.5), (14, 8), (8, 13.5), (8, 10), (2, 10)]
    if pointing_left:
        pts = [(16 - x, y) for x, y in pts]
    c.polygon(pts, edge)
    inner = [(3, 7), (9, 7), (9, 5), (12.6, 8), (9, 11), (9, 9), (3, 9)]
    if pointing_left:
        inner = [(16 - x, y) for x, y in inner]
    c.polygon(inner, fill)


def page(c, x0, y0, x1, y1, fold):
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], GREY)
    c.polygon([(x0 + 1, y0 + 1), (x1 - fold - 0.4, y0 + 1), (x1 - 1, y0 + fold + 0.4), (x1 - 1, y1 - 1),
               (x0 + 1, y1 - 1)], WHITE)
    c.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], LIGHT_GREY)


def icon_arrow_left(c):
    arrow(c, True, (60, 170, 60, 255), GREEN)


def icon_arrow_right(c):
    arrow(c, False, (60, 170, 60, 255), GREEN)


def icon_flag(c):
    c.rect(1.5, 1, 2.5, 15, GREY)
    c.rect(2.5, 2, 15, 11, BLACK)
    c.rect(3.5, 3, 14, 6, WHITE)
    c.rect(3.5, 6, 14, 8, (0, 57, 166, 255))
    c.rect(3.5, 8, 14, 10, (213, 43, 30, 255))


def icon_open_folder(c):
    c.polygon([(1, 3), (6, 3), (7, 4.5), (13, 4.5), (13, 13), (1, 13)], BROWN)
    c.polygon([(2, 4), (5.5, 4), (6.5, 5.5), (12, 5.5), (12, 12), (2, 12)], FOLDER)
    c.polygon([(1, 13), (4, 7), (15.5, 7), (12.5, 13)], BROWN)
    c.polygon([(2.3, 12.2), (4.7, 8), (14.2, 8), (11.9, 12.2)], FOLDER_LIGHT)


def icon_help_book(c):
    c.rect(3, 1, 14, 15, NAVY)
    c.rect(4, 2, 13, 13, (40, 90, 200, 255))
    c.rect(4, 13, 13.5, 14.3, WHITE)
    c.rect(3, 1, 5, 15, (10, 25, 80, 255))
    c.ring(9, 5.5, 2.2, 1.5, YELLOW, 270, 360)
    c.ring(9, 5.5, 2.2, 1.5, YELLOW, 0, 150)
    c.line(10.1, 7.4, 9, 8.6, 1.5, YELLOW)
    c.line(9, 8.6, 9, 9.3, 1.5, YELLOW)
    c.disc(9, 11.3, 0.9, YELLOW)


def icon_blank_page(c):
    page(c, 3, 1, 13.5, 15, 4)


def icon_line_chart(c):
    c.rect(1, 1, 15, 15, WHITE)
    for v in (4.5, 8, 11.5):
        c.rect(v, 1.5, v + 0.6, 14, LIGHT_GREY)
        c.rect(2, v, 14.5, v + 0.6, LIGHT_GREY)
    c.rect(1, 1, 2, 15, BLACK)
    c.rect(1, 14, 15, 15, BLACK)
    c.polyline([(2.5, 12), (5.5, 8), (8.5, 10), (13.5, 3)], 1.6, RED)


def icon_floppy(c):
    c.polygon([(1, 1), (13, 1), (15, 3), (15, 15), (1, 15)], NAVY)
    c.rect(4, 1, 12, 6, SILVER)
    c.rect(9.5, 2, 11, 5, NAVY)
    c.rect(3, 8.5, 13, 15, WHITE)
    c.rect(4, 10, 12, 10.7, LIGHT_GREY)
    c.rect(4, 12, 12, 12.7, LIGHT_GREY)


def icon_exit(c):
    c.rect(3, 0.5, 13, 4, BRIGHT_GREEN)
    c.rect(4.5, 1.7, 8.5, 2.8, WHITE)
    c.polygon([(9.2, 1.2), (11.6, 2.25), (9.2, 3.3)], WHITE)
    c.rect(3, 5, 13, 15.5, WOOD)
    c.rect(4.5, 6.5, 11.5, 15.5, (30, 30, 40, 255))
    c.polygon([(4.5, 6.5), (8, 7.8), (8, 15.5), (4.5, 15.5)], (200, 150, 90, 255))
    c.disc(7.2, 11.5, 0.55, BLACK)


def icon_table(c):
    c.rect(1, 2, 15, 14, GREY)
    c.rect(2, 3, 14, 13, WHITE)
    c.rect(2, 3, 14, 5.5, (60, 110, 200, 255))
    c.rect(2, 3, 5, 13, (170, 200, 240, 255))
    c.rect(2, 3, 5, 5.5, (60, 110, 200, 255))
    for x in (5, 9.5):
        c.rect(x, 3, x + 0.7, 13, GREY)
    for y in (5.5, 8, 10.5):
        c.rect(2, y, 14, y + 0.7, GREY)


def icon_sum(c):
    c.polygon([(3, 1.5), (13, 1.5), (13.5, 5), (12.3, 5), (11.5, 3.5), (6.5, 3.5), (10.5, 8), (6.5, 12.5),
               (11.8, 12.5), (12.6, 10.8), (13.8, 10.8), (13, 14.5), (2.7, 14.5), (2.7, 13.7), (7.6, 8),
               (3, 2.3)], DARK_BLUE)


def icon_chart_window(c):
    # A green grid crossed by a red broken line on a yellow square.
    c.rect(0, 0, 32, 32, YELLOW)
    for v in (2, 9.5, 17, 24.5):
        c.rect(v, 2, v + 1.5, 31.5, GREEN)
        c.rect(2, v, 31.5, v + 1.5, GREEN)
    c.rect(2, 30, 31.5, 31.5, GREEN)
    c.rect(30, 2, 31.5, 31.5, GREEN)
    c.polyline([(3, 26), (10, 14), (17, 21), (24, 8), (30, 12)], 3, RED)


def icon_program(c):
    # Actual values zig-zag around a rising trend line that runs on into the forecast.
    c.polygon([(4, 2), (44, 2), (46, 4), (46, 44), (44, 46), (4, 46), (2, 44), (2, 4)], NAVY)
    for v in (12, 22, 32):
        c.rect(5, v, 43, v + 1, (60, 80, 150, 255))
        c.rect(v, 5, v + 1, 43, (60, 80, 150, 255))
    c.line(6, 38, 42, 10, 3, (90, 170, 255, 255))
    c.polyline([(6, 35), (12, 36), (18, 27), (24, 30), (30, 19)], 3.2, (255, 70, 60, 255))
    c.disc(38, 10.5, 4, (255, 230, 90, 255))
    c.disc(38, 10.5, 2, WHITE)


def icon_previous(c):
    arrow(c, True, (60, 130, 255, 255), DARK_BLUE)


def icon_next(c):
    arrow(c, False, (60, 130, 255, 255), DARK_BLUE)


def icon_letter_a(c):
    c.polygon([(6.5, 1), (9.5, 1), (15, 15), (12, 15), (10.8, 11.5), (5.2, 11.5), (4, 15), (1, 15)], BLACK,
              holes=[[(8, 4.5), (10.1, 9.2), (5.9, 9.2)]])


def icon_copy(c):
    page(c, 1, 1, 10, 12, 3)
    page(c, 6, 4, 15, 15, 3)
    for y in (8, 10, 12):
        c.rect(8, y, 13, y + 0.7, GREY)


def icon_save_chart(c):
    # A diskette whose label holds a small chart.
    c.polygon([(1, 1), (13, 1), (15, 3), (15, 15), (1, 15)], NAVY)
    c.rect(4.5, 1, 11.5, 5, SILVER)
    c.rect(9, 1.8, 10.5, 4.2, NAVY)
    c.rect(2.5, 6.5, 13.5, 15, WHITE)
    c.rect(3.5, 7.5, 4.2, 14, GREY)
    c.rect(3.5, 13.3, 12.8, 14, GREY)
    c.polyline([(4.8, 12.2), (7, 9.6), (9, 11), (12, 8)], 1.3, RED)


def icon_bounds_band(c):
    # A light blue band widening to the right around a blue line, after a red one.
    c.polygon([(7, 8.5), (15, 3), (15, 13.5), (7, 10.5)], (150, 200, 235, 255))
    c.polyline([(1, 11), (3.5, 9), (5.5, 11), (7, 9.5)], 1.4, RED)
    c.line(7, 9.5, 15, 8.2, 1.4, BLUE)


def icon_analysis(c):
    # Points, a straight and a curved trend through them, and a magnifying glass.
    c.rect(1, 14, 15, 15, BLACK)
    c.rect(1, 1, 2, 15, BLACK)
    c.line(2.5, 12.5, 14, 4, 1.2, BLUE)
    c.polyline([(2.5, 12), (6, 10.5), (9, 8), (11.5, 4.5), (13, 1.5)], 1.2, BRIGHT_GREEN)
    for x, y in ((4, 11), (7, 10.2), (10, 6.5)):
        c.disc(x, y, 1, RED)
    c.disc(10, 8.5, 3.2, (215, 235, 255, 255))
    c.ring(10, 8.5, 3.6, 1.3, NAVY)
    c.line(12.6, 11.1, 15, 13.6, 2, NAVY)


PICTURES = {
    "00.png": (16, icon_arrow_left),
    "01.png": (16, icon_arrow_right),
    "02.png": (16, icon_flag),
    "03.png": (16, icon_open_folder),
    "04.png": (16, icon_help_book),
    "05.png": (16, icon_blank_page),
    "06.png": (16, icon_line_chart),
    "07.png": (16, icon_floppy),
    "08.png": (16, icon_exit),
    "09.png": (16, icon_table),
    "10.png": (16, icon_sum),
    "vega.png": (48, icon_program),
    "chart.png": (32, icon_chart_window),
    "chart-previous.png": (16, icon_previous),
    "chart-next.png": (16, icon_next),
    "chart-marks.png": (16, icon_letter_a),
    "chart-copy.png": (16, icon_copy),
    "chart-save.png": (16, icon_save_chart),
    "chart-bounds.png": (16, icon_bounds_band),
    "analysis.png": (16, icon_analysis),
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(folder, exist_ok=True)
    for name, (size, draw) in PICTURES.items():
        canvas = Canvas(size)
        draw(canvas)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(canvas.png())


if __name__ == "__main__":
    main()
