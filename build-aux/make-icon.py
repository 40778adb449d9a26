#!/usr/bin/env python3
"""Writes the program icon (resource 101): a 32x32, 32-bit ICO drawn here,
so that no binary image has to live in the repository."""
import struct
import sys

SIZE = 32


def pixel(x, y):
    # A rounded green tile with a light play triangle.
    cx, cy = x - 15.5, y - 15.5
    if abs(cx) > 14 or abs(cy) > 14 or (abs(cx) > 11 and abs(cy) > 11 and cx * cx + cy * cy > 2 * 12.5 ** 2):
        return (0, 0, 0, 0)
    if 10 <= x <= 23 and abs(y - 15.5) <= (x - 10) * 0.6 and x - 10 <= 13:
        return (240, 250, 245, 255)
    return (60, 150, 90, 255)


rows = []
for y in range(SIZE - 1, -1, -1):  # bottom-up
    row = b""
    for x in range(SIZE):
        r, g, b, a = pixel(x, y)
        row += bytes((b, g, r, a))
    rows.append(row)
xor = b"".join(rows)
and_mask = b"\x00" * (SIZE * 4)  # 32 bits per row, all opaque (alpha rules)
header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
image = header + xor + and_mask
ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image
with open(sys.argv[1], "wb") as f:
    f.write(ico)
