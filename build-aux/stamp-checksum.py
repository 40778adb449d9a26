#!/usr/bin/env python3
"""Stamps the image checksum into the PE header of a program, so that the
launcher's start-up check of its own file holds. Run after every link of a
launcher program (and after anything that changes its bytes).

    stamp-checksum.py PROGRAM.exe
"""
import array
import struct
import sys


def checksum(data, offset):
    """The 16-bit one's-complement sum of the words (the field at offset
    counted as zero), plus the file's length."""
    even = len(data) - len(data) % 2
    words = array.array("H", bytes(data[:even]))
    if sys.byteorder != "little":
        words.byteswap()
    words[offset // 2] = 0
    words[offset // 2 + 1] = 0
    total = sum(words) + (data[-1] if len(data) % 2 else 0)
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if data[:2] != b"MZ":
        sys.exit("stamp-checksum: %s is no program" % path)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        sys.exit("stamp-checksum: %s has no PE header" % path)
    offset = header + 88
    struct.pack_into("<I", data, offset, checksum(data, offset))
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(data[offset:offset + 4])
    return 0


if __name__ == "__main__":
    sys.exit(main())
