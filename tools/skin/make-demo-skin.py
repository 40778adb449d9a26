#!/usr/bin/env python3
"""Writes the demo skin's PNG images into resources/ (run from anywhere).

Every image is drawn here from plain colours, so the skin carries nothing
made elsewhere. Colours are distinct so that tests can tell the parts apart.
"""
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); 8-bit RGBA, straight alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(data)


def solid(r, g, b, a=255):
    return lambda x, y: (r, g, b, a)


def with_border(width, height, inner, edge):
    return lambda x, y: edge if x == 0 or y == 0 or x == width - 1 or y == height - 1 else inner


def frame_background(x, y):
    # Rounded-off corners: a 16-pixel transparent square in each corner.
    w, h = 400, 300
    if (x < 16 or x >= w - 16) and (y < 16 or y >= h - 16):
        return (0, 0, 0, 0)
    if y < 28:
        return (0x18, 0x24, 0x48, 255)
    return (0x20, 0x30, 0x60, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    png("frame_bg.png", 400, 300, frame_background)
    png("btn_normal.png", 80, 30, with_border(80, 30, (0x20, 0xA0, 0x40, 255), (0x10, 0x50, 0x20, 255)))
    png("btn_hover.png", 80, 30, with_border(80, 30, (0xE0, 0xC0, 0x20, 255), (0x70, 0x60, 0x10, 255)))
    png("btn_pressed.png", 80, 30, with_border(80, 30, (0xC0, 0x30, 0x30, 255), (0x60, 0x18, 0x18, 255)))
    png("close_normal.png", 20, 20, solid(0x80, 0x80, 0x90))
    png("close_hover.png", 20, 20, solid(0xF0, 0x50, 0x50))
    png("close_pressed.png", 20, 20, solid(0x90, 0x20, 0x20))
    png("bar_full.png", 200, 16, solid(0xF0, 0x80, 0x10))
    png("bar_empty.png", 200, 16, solid(0x50, 0x50, 0x50))
    png("title_left.png", 120, 30, solid(0x30, 0x20, 0x50))
    png("title_mid.png", 8, 30, lambda x, y: (0x40, 0x30, 0x60, 255) if x < 4 else (0x44, 0x34, 0x66, 255))
    png("title_right.png", 120, 30, solid(0x50, 0x20, 0x40))
    png("title_icon.png", 16, 16, solid(0xF0, 0xD0, 0x40))
    png("menu_normal.png", 24, 20, solid(0x60, 0x90, 0xC0))
    png("menu_hover.png", 24, 20, solid(0x90, 0xC0, 0xF0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
