#!/usr/bin/env python3
"""Writes a few "LUC1" configuration files as seeds for config_fuzz."""
import os
import struct
import sys

NIL, BOOLEAN, NUMBER, STRING, NODE = 0, 1, 2, 3, 4


def header(array_count, hash_count):
    return struct.pack("<ii", array_count, hash_count) + bytes(16)


def element(kind, payload=b""):
    if kind == NODE:
        return bytes([NODE]) + payload
    return bytes([kind]) + payload.ljust(8, b"\0")


def entry(key_kind, key, value_kind, value=b"", node=b""):
    raw = bytearray(24)
    raw[0:8] = key.ljust(8, b"\0")
    raw[8:16] = value.ljust(8, b"\0")
    raw[16] = key_kind
    raw[21] = value_kind
    return bytes(raw) + node


def slot(n):
    return struct.pack("<i", n)


def number(x):
    return struct.pack("<d", x)


def image(name, strings, root):
    out = b"LUC1" + struct.pack("<i", len(name)) + name
    for s in strings:
        out += struct.pack("<i", len(s)) + s
    return out + struct.pack("<i", -1) + root


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    inner = header(2, 1) + element(NUMBER, number(1.5)) + element(STRING, slot(3)) + \
        entry(STRING, slot(2), BOOLEAN, b"\1")
    seeds = {
        "empty": image(b"empty", [], header(0, 0)),
        "flat": image(b"settings", [b"name", b"value"],
                      header(3, 2) + element(NUMBER, number(42)) + element(BOOLEAN, b"\1") + element(NIL) +
                      entry(STRING, slot(2), STRING, slot(3)) + entry(NUMBER, number(10), NUMBER, number(-1))),
        "nested": image(b"game.options", [b"x", b"deep", b"x"],
                        header(1, 1) + element(NODE, inner) + entry(STRING, slot(3), NODE, node=inner)),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
