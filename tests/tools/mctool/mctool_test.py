#!/usr/bin/env python3
"""Command-line checks of the operator tool against an independent model.

Usage: mctool_test.py [--wine WINE-RUN] MCTOOL
The digest model below re-states the streaming MD5 padding rules the stored
formats depend on, so a change in the tool's digest shows here.
"""
import math
import os
import random
import shutil
import struct
import sys
import tempfile

from mctool_runner import Tool, check, failures
import zlib

SIGNATURE8 = bytes([0x4F, 0x56, 0x43, 0x44, 0x0D, 0x0A, 0x1A, 0x0A])

# --- digest model -----------------------------------------------------------
K = [int(abs(math.sin(i + 1)) * 2**32) & 0xFFFFFFFF for i in range(64)]
S = [7, 12, 17, 22] * 4 + [5, 9, 14, 20] * 4 + [4, 11, 16, 23] * 4 + [6, 10, 15, 21] * 4


def _block(state, block):
    a, b, c, d = state
    x = struct.unpack('<16I', block)
    for i in range(64):
        if i < 16:
            f, g = (b & c) | (~b & d), i
        elif i < 32:
            f, g = (d & b) | (~d & c), (5 * i + 1) % 16
        elif i < 48:
            f, g = b ^ c ^ d, (3 * i + 5) % 16
        else:
            f, g = c ^ (b | (~d & 0xFFFFFFFF)), (7 * i) % 16
        t = (a + (f & 0xFFFFFFFF) + K[i] + x[g]) & 0xFFFFFFFF
        a, d, c, b = d, c, b, (b + ((t << S[i]) | (t >> (32 - S[i])))) & 0xFFFFFFFF
    return [(p + q) & 0xFFFFFFFF for p, q in zip(state, (a, b, c, d))]


def file_digest_text(data):
    """64 KiB pieces, each a streaming call with the file's size as total."""
    state = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476]
    total = len(data) & 0xFFFFFFFF
    pieces = [data[i:i + 65536] for i in range(0, len(data), 65536)] or [b'']
    for piece in pieces:
        whole = len(piece) // 64 * 64
        for i in range(0, whole, 64):
            state = _block(state, piece[i:i + 64])
        rest = piece[whole:]
        if piece and not rest:
            continue  # whole blocks get no padding
        block = bytearray(64)
        block[:len(rest)] = rest
        block[len(rest)] = 0x80
        if len(rest) <= 56:
            block[56:] = struct.pack('<Q', total * 8)
            state = _block(state, bytes(block))
        else:
            state = _block(state, bytes(block))
            state = _block(state, bytes(56) + struct.pack('<Q', total * 8))
    a, b, c, d = state
    return '%08x%08x%08x%08x' % (d, c, b, a)


# --- harness ----------------------------------------------------------------


def summary():
    """The failure count line; the exit status."""
    print('%d failure(s)' % len(failures))
    return 1 if failures else 0


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def main():
    tool = Tool(sys.argv[1:])
    work = tempfile.mkdtemp(prefix='mctool-test-')
    p = lambda name: os.path.join(work, name)
    try:
        rng = random.Random(7)
        # digest: the chunk and padding edges
        for size in (0, 3, 55, 56, 57, 64, 65536, 65536 + 56, 65536 * 2 + 100, 200000):
            data = bytes(rng.getrandbits(8) for _ in range(size))
            write(p('d'), data)
            code, out, err = tool.run('digest', tool.path(p('d')))
            check(code == 0 and out.splitlines() == [file_digest_text(data)] and out.strip() == out.strip().splitlines()[0],
                  'digest of %d bytes: got %r %r, want %s' % (size, out, err, file_digest_text(data)))
        check(file_digest_text(b'') == '7e42f8ec980980e904b2008fd98c1dd4', 'model: empty digest')

        # compress / decompress, both methods
        plain = (b'operator pack data ' * 5000) + bytes(rng.getrandbits(8) for _ in range(30000))
        write(p('plain'), plain)
        for flag in ('--zip', '--7z'):
            code, out, err = tool.run('compress', flag, tool.path(p('plain')), tool.path(p('packed')))
            check(code == 0, 'compress %s: %s' % (flag, err))
            packed = read(p('packed'))
            check(packed[:8] == SIGNATURE8, 'compress %s: signature' % flag)
            check((packed[15] == 0) == (flag == '--7z'), 'compress %s: byte 15 tells the method' % flag)
            check(struct.unpack_from('<I', packed, 16)[0] == len(plain), 'compress %s: declared size' % flag)
            check(len(packed) < len(plain) // 2, 'compress %s: smaller' % flag)
            if flag == '--zip':
                check(zlib.decompress(packed[20:]) == plain, 'compress --zip: a zlib stream after the header')
            code, out, err = tool.run('decompress', tool.path(p('packed')), tool.path(p('back')))
            check(code == 0 and read(p('back')) == plain, 'decompress %s round trip: %s' % (flag, err))

            # Already compressed: written unchanged.
            code, out, err = tool.run('compress', '--zip', tool.path(p('packed')), tool.path(p('again')))
            check(code == 0 and read(p('again')) == packed, 'compress of compressed data %s' % flag)

            # Damaged input: failure, message, and OUT as it was.
            write(p('cut'), packed[:len(packed) // 2])
            write(p('keep'), b'old contents')
            code, out, err = tool.run('decompress', tool.path(p('cut')), tool.path(p('keep')))
            check(code == 1 and 'mctool:' in err, 'decompress of a cut %s form fails: %d %r' % (flag, code, err))
            check('[OV] Decompress(%s) Error Code : ' % ('7z' if flag == '--7z' else 'Zip') in err,
                  'the engine\'s decompress line reaches standard error: %r' % err)
            check(read(p('keep')) == b'old contents', 'a failed decompress keeps the old OUT')
            code, out, err = tool.run('decompress', tool.path(p('cut')), tool.path(p('none')))
            check(code == 1 and not os.path.exists(p('none')), 'a failed decompress leaves no OUT')

        # A plain input is copied unchanged.
        code, out, err = tool.run('decompress', tool.path(p('plain')), tool.path(p('copy')))
        check(code == 0 and read(p('copy')) == plain, 'decompress of plain data copies it')

        # Missing input, wrong arguments.
        code, out, err = tool.run('digest', tool.path(p('missing')))
        check(code == 1 and 'missing' in err and out == '', 'digest of a missing file: %d %r' % (code, err))
        code, out, err = tool.run('compress', '--zip', tool.path(p('missing')), tool.path(p('out')))
        check(code == 1 and not os.path.exists(p('out')), 'compress of a missing file leaves no OUT')
        code, out, err = tool.run('compress', '--gzip', tool.path(p('plain')), tool.path(p('out')))
        check(code == 2 and 'usage' in err and not os.path.exists(p('out')), 'compress with an unknown method')
        code, out, err = tool.run('frobnicate')
        check(code == 2 and 'unknown command' in err, 'unknown command')
        code, out, err = tool.run()
        check(code == 2, 'no arguments')
        code, out, err = tool.run('--help')
        check(code == 0 and 'digest' in out and 'decompress' in out, '--help')

        # A file name outside ASCII.
        if not tool.wine:
            name = p('pack-\u00e9\u4e2d.bin')
            write(name, b'abc')
            code, out, err = tool.run('digest', name)
            check(code == 0 and out.strip() == '727fe1287d3f96d6b04fd23c98500190', 'non-ASCII name: %r' % err)

        leftovers = [n for n in os.listdir(work) if n.endswith('.mctool-tmp')]
        check(not leftovers, 'temporary files left behind: %s' % leftovers)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return summary()


if __name__ == '__main__':
    sys.exit(main())
