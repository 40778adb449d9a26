#!/usr/bin/env python3
"""Copies a PE file with one byte changed in the middle of its first
section's raw data, so that a signature over it no longer verifies.

Usage: tamper-pe.py IN OUT
"""
import struct
import sys

data = bytearray(open(sys.argv[1], "rb").read())
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections = pe + 24 + struct.unpack_from("<H", data, pe + 20)[0]
size, offset = struct.unpack_from("<II", data, sections + 16)
data[offset + size // 2] ^= 0xFF
open(sys.argv[2], "wb").write(data)
