#!/usr/bin/env python3
"""Makes the loading animation that the game window shows until the game's
first frame: a ring of twelve dots on near black, a bright spot circling
once over 24 frames, as an animated GIF that loops forever. Standard library
only; the GIF and its LZW compression are written here.

    make-loading-gif.py OUTPUT   (the committed copy is resources/IDR_LOADING)
"""
import math
import struct
import sys

SIZE = 64
FRAMES = 24
DOTS = 12
RING = 22.0          # radius of the ring of dot centres
DOT = 4.5            # radius of one dot
DELAY = 8            # hundredths of a second per frame (about 83 ms)
BACKGROUND = 0x11    # the loading screen's near black
LEVELS = 16          # grey levels from the background up to white
SAMPLES = 4          # sub-pixel samples per axis for the dots' edges


def palette():
    """Index 0 is the background; the rest rise evenly to white."""
    greys = [BACKGROUND + (0xFF - BACKGROUND) * i // (LEVELS - 1) for i in range(LEVELS)]
    return b"".join(bytes((g, g, g)) for g in greys)


def dot_brightness(dot, frame):
    """0.25 for a resting dot up to 1.0 at the bright spot, which moves half
    a dot further each frame and leaves a fading tail behind it."""
    spot = frame * DOTS / FRAMES
    behind = (spot - dot) % DOTS
    return 0.25 + 0.75 * max(0.0, 1.0 - behind / 4.0)


def render(frame):
    """One frame as palette indices, row by row."""
    centre = (SIZE - 1) / 2.0
    dots = []
    for d in range(DOTS):
        angle = 2 * math.pi * d / DOTS - math.pi / 2
        dots.append((centre + RING * math.cos(angle), centre + RING * math.sin(angle), dot_brightness(d, frame)))
    pixels = bytearray(SIZE * SIZE)
    step = 1.0 / SAMPLES
    for y in range(SIZE):
        for x in range(SIZE):
            level = 0.0
            for cx, cy, brightness in dots:
                if abs(x - cx) > DOT + 1 or abs(y - cy) > DOT + 1:
                    continue
                inside = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        px = x + (sx + 0.5) * step - 0.5
                        py = y + (sy + 0.5) * step - 0.5
                        if (px - cx) ** 2 + (py - cy) ** 2 <= DOT * DOT:
                            inside += 1
                level = max(level, brightness * inside / (SAMPLES * SAMPLES))
            pixels[y * SIZE + x] = int(round(level * (LEVELS - 1)))
    return bytes(pixels)


def lzw(indices, minimum):
    """The GIF flavour of LZW: codes grow from minimum + 1 bits up to 12, a
    code widens once the last entry added needs the wider size, and a clear
    code starts over when the table is full."""
    clear = 1 << minimum
    end = clear + 1
    out = bytearray()
    state = [0, 0]  # bit buffer, bits in it

    def emit(code, size):
        state[0] |= code << state[1]
        state[1] += size
        while state[1] >= 8:
            out.append(state[0] & 0xFF)
            state[0] >>= 8
            state[1] -= 8

    def fresh():
        return {bytes((i,)): i for i in range(clear)}, end + 1, minimum + 1

    table, next_code, size = fresh()
    emit(clear, size)
    word = bytes(indices[:1])
    for value in indices[1:]:
        longer = word + bytes((value,))
        if longer in table:
            word = longer
            continue
        emit(table[word], size)
        if next_code < 4096:
            table[longer] = next_code
            if next_code == 1 << size and size < 12:
                size += 1
            next_code += 1
        else:
            emit(clear, size)
            table, next_code, size = fresh()
        word = bytes((value,))
    emit(table[word], size)
    emit(end, size)
    if state[1]:
        out.append(state[0] & 0xFF)
    return bytes(out)


def sub_blocks(data):
    """Data in blocks of at most 255 bytes, each after its length, then the
    empty block."""
    blocks = bytearray()
    for start in range(0, len(data), 255):
        piece = data[start:start + 255]
        blocks.append(len(piece))
        blocks += piece
    blocks.append(0)
    return bytes(blocks)


def gif():
    bits = (LEVELS - 1).bit_length()  # 4 bits: 16 colours
    out = bytearray(b"GIF89a")
    # Logical screen with a global colour table of 2^bits entries.
    out += struct.pack("<HHBBB", SIZE, SIZE, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    out += palette()
    # Loop forever.
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    minimum = max(2, bits)
    for frame in range(FRAMES):
        # Graphic control: each frame replaces the last whole, no transparency.
        out += b"\x21\xf9\x04" + struct.pack("<BHB", 1 << 2, DELAY, 0) + b"\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out.append(minimum)
        out += sub_blocks(lzw(render(frame), minimum))
    out.append(0x3B)
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-loading-gif.py OUTPUT")
    with open(sys.argv[1], "wb") as f:
        f.write(gif())
    return 0


if __name__ == "__main__":
    sys.exit(main())
