#!/usr/bin/env python3
"""Writes hash archive files as seeds for hash_archive_fuzz: items, a free
chunk and a deletion record, laid out as the format describes. The entry
mask constant is read from the engine's format header."""
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FORMAT = open(os.path.join(ROOT, 'engine/storage/HashArchiveFormat.h')).read()
MASK_CONSTANT = int(re.search(r'kEntryMaskConstant = (0x[0-9A-Fa-f]+)', FORMAT).group(1), 16)
USE, DEL, NOT = 0x00455355, 0x004C4544, 0x00544F4E


def mask_of(index):
    offset = index * 72
    return (sum(offset.to_bytes(4, 'little')) + MASK_CONSTANT) & 0xFF


def entry(index, words):
    raw = struct.pack('<18I', *words)
    return bytes(b ^ mask_of(index) for b in raw)


def archive(items, count=64, frees=(), deletions=()):
    """items: (name, data, key); frees: lengths; deletions: (name, key)."""
    table_end = 40 + count * 72
    chunks = bytearray()
    entries = []

    def chunk(code, name, data, key, mask=0x21):
        offset = table_end + len(chunks)
        stored = bytes(b ^ mask for b in name.encode('utf-16-le'))
        length = 16 + len(stored) + len(data)
        chunks.extend(struct.pack('<4I', USE, length, 0, len(stored)) + stored + data)
        entries.append([code, offset, length, offset + 16 + len(stored), len(data), 0,
                        offset + 16, len(stored), mask, key[0], key[1], key[2], 0, 0, 1, 2, 3, 4])

    for name, data, key in items:
        chunk(USE, name, data, key)
    for length in frees:
        offset = table_end + len(chunks)
        chunks.extend(bytes(length))
        entries.append([0, offset, length] + [0] * 15)
    for name, key in deletions:
        chunk(DEL, name, b'', key)
    while len(entries) < count:
        entries.append([NOT] + [0] * 17)
    header = struct.pack('<3I', 0x00485350, 1, 3) + bytes(24) + struct.pack('<I', count)
    return header + b''.join(entry(i, e) for i, e in enumerate(entries)) + bytes(chunks)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {
        'empty': archive([]),
        'items': archive([('a.txt', b'alpha', (1, 2, 3)), ('dir\\b.bin', bytes(range(200)), (4, 5, 6)),
                          ('', b'keyed', (7, 8, 9))]),
        'free-and-deleted': archive([('a.txt', b'alpha' * 20, (1, 2, 3))], frees=(64, 300),
                                    deletions=[('gone', (10, 11, 12))]),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
