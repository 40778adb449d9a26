#!/usr/bin/env python3
"""Writes the demo skin's PNG images into resources/ (run from anywhere):
the small test skin, and the images that the default launcher.lua names.

Every image is drawn here from plain colours and a tiny pixel font, so the
skin carries nothing made elsewhere. Colours are distinct so that tests can
tell the parts apart.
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


# A 5 x 7 pixel font for the few words on the default skin's buttons.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "X": ["10001", "01010", "00100", "00100", "00100", "01010", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    " ": ["00000"] * 7,
}


def text_mask(word, scale):
    """The set of lit pixels of a word, and its width and height."""
    lit = set()
    for i, letter in enumerate(word):
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            lit.add(((i * 6 + col) * scale + dx, row * scale + dy))
    return lit, (len(word) * 6 - 1) * scale, 7 * scale


def button(width, height, inner, edge, word="", ink=(255, 255, 255, 255), scale=2):
    """A bordered button with a centred word."""
    lit, tw, th = text_mask(word, scale) if word else (set(), 0, 0)
    left, top = (width - tw) // 2, (height - th) // 2

    def pixel(x, y):
        if (x - left, y - top) in lit:
            return ink
        return edge if x < 2 or y < 2 or x >= width - 2 or y >= height - 2 else inner

    return pixel


def three_states(name, width, height, word, base, digits=1, start=1, only=(1, 2, 3)):
    """name1..3 (or name01..03): normal, hover (lighter), pressed (darker)."""
    r, g, b = base
    shades = {
        1: (r, g, b),
        2: (min(255, r + 60), min(255, g + 60), min(255, b + 60)),
        3: (r * 2 // 3, g * 2 // 3, b * 2 // 3),
    }
    for state in only:
        inner = shades[state] + (255,)
        edge = (shades[state][0] // 2, shades[state][1] // 2, shades[state][2] // 2, 255)
        label = "%0*d" % (digits, state)
        png("%s%s.png" % (name, label), width, height, button(width, height, inner, edge, word))


def panel(width, height, body, band, band_height=40, corner=0):
    """A window background: a title band over a body, corners cut off."""

    def pixel(x, y):
        if corner and (x < corner or x >= width - corner) and (y < corner or y >= height - corner):
            return (0, 0, 0, 0)
        return band if y < band_height else body

    return pixel


def default_skin():
    """The images that the default launcher.lua names."""
    # The main window's title bar: icon, background, buttons and menus.
    png("logo.png", 16, 16, solid(0xE0, 0xB0, 0x40))
    png("bg_top_l.png", 240, 56, solid(0x42, 0x61, 0x80))
    png("bg_top_m.png", 8, 56, solid(0x3A, 0x58, 0x76))
    png("bg_top_r.png", 240, 56, solid(0x42, 0x61, 0x80))
    three_states("tray", 24, 20, "", (0x60, 0x70, 0x90), digits=2)
    three_states("mini", 24, 20, "-", (0x60, 0x70, 0x90), digits=2)
    three_states("max", 24, 20, "", (0x60, 0x80, 0x70), digits=2)
    three_states("restore", 24, 20, "", (0x60, 0x80, 0x70), digits=2)
    three_states("gameclose", 24, 20, "X", (0xA0, 0x40, 0x40), digits=2)
    png("blur.png", 8, 24, solid(0x20, 0x30, 0x40, 96))
    png("user.png", 24, 24, solid(0x70, 0xA0, 0xD0))
    three_states("drop", 24, 24, "", (0x50, 0x90, 0x70), digits=2)
    for name, colour in (("im", (0xD0, 0x80, 0x30)), ("refresh", (0x40, 0xA0, 0x60)),
                         ("web", (0x40, 0x80, 0xC0)), ("bbs", (0x80, 0x60, 0xC0)), ("boss", (0x90, 0x90, 0x90))):
        prefix = "BUTTON_BOSS" if name == "boss" else "button_" + name
        hover = "BUTTON_BOSS_hover" if name == "boss" else prefix + "_hover"
        png(prefix + ("_UP.png" if name == "boss" else "_up.png"), 24, 24, solid(*colour))
        png(hover + ".png", 24, 24, solid(*(min(255, c + 60) for c in colour)))

    # Frame window 0, the start window: 1200 x 780 with its page at (446, 284).
    png("bg.png", 1200, 780, frame_zero_background)
    three_states("close", 56, 45, "X", (0xA0, 0x40, 0x40))
    three_states("min", 40, 38, "-", (0x50, 0x60, 0x80))
    three_states("clear", 76, 29, "CLEAN", (0x50, 0x80, 0x60), only=(1, 2))
    three_states("web", 110, 35, "WEBSITE", (0x30, 0x70, 0xB0))
    three_states("charge", 110, 35, "PAY", (0xC0, 0x80, 0x20))
    three_states("bbs", 110, 35, "BBS", (0x70, 0x50, 0xB0))
    three_states("faq", 110, 35, "FAQ", (0x30, 0x90, 0x90))

    # The boss-key window, the plug-in windows and the copy window.
    png("setboss_bg.png", 349, 164, panel(349, 164, (0x2C, 0x3E, 0x50, 255), (0x1E, 0x2C, 0x3A, 255), 28))
    three_states("ok", 70, 26, "OK", (0x40, 0x90, 0x50))
    three_states("setboss_close", 19, 19, "", (0xA0, 0x40, 0x40))
    png("plugin1_bg.png", 554, 275, panel(554, 275, (0x2C, 0x3E, 0x50, 255), (0x1E, 0x2C, 0x3A, 255), 60, 8))
    png("plugin2_bg.png", 554, 275, panel(554, 275, (0x30, 0x44, 0x58, 255), (0x1E, 0x2C, 0x3A, 255), 60, 8))
    three_states("install", 128, 31, "INSTALL", (0x40, 0x90, 0x50))
    three_states("plugin_close", 20, 18, "X", (0xA0, 0x40, 0x40))
    png("copybg.png", 550, 275, panel(550, 275, (0x2C, 0x3E, 0x50, 255), (0x1E, 0x2C, 0x3A, 255), 60))
    png("copypg1.png", 165, 14, solid(0x40, 0xB0, 0x60))
    png("copypg2.png", 165, 14, solid(0x40, 0x48, 0x50))


HEADLINE, HEADLINE_WIDTH, HEADLINE_HEIGHT = text_mask("DEMO GAME", 5)


def frame_zero_background(x, y):
    """The start window: a header band with the game's name, a panel where
    the page sits and a footer, with rounded-off corners."""
    w, h = 1200, 780
    if (x < 20 or x >= w - 20) and (y < 20 or y >= h - 20):
        return (0, 0, 0, 0)
    if (x - 60, y - 42) in HEADLINE:
        return (0xE0, 0xB0, 0x40, 255)
    if y < 120:
        return (0x1C, 0x2A, 0x3C, 255)
    if 436 <= x < 1136 and 274 <= y < 664:
        return (0x14, 0x1C, 0x28, 255)
    if y >= 680:
        return (0x1C, 0x2A, 0x3C, 255)
    return (0x2A, 0x3E, 0x58, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    default_skin()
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
