#!/usr/bin/env python3
"""Checks of the archive commands (pack, unpack, ls, manifest) against an
independent reading of the formats.

Usage: archive_test.py [--wine WINE-RUN] MCTOOL
The hash archive layout is read here from its description; only the entry
mask constant is taken from the engine's format header.
"""
import hashlib
import io
import os
import random
import re
import shutil
import struct
import sys
import tempfile
import zipfile

from mctool_runner import Tool
from mctool_test import check, file_digest_text, read, summary

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..')
FORMAT = open(os.path.join(ROOT, 'engine', 'storage', 'HashArchiveFormat.h')).read()
MASK_CONSTANT = int(re.search(r'kEntryMaskConstant = (0x[0-9A-Fa-f]+)', FORMAT).group(1), 16)
USE = 0x00455355

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def tree(folder):
    """{relative name with '/': bytes} of every file under folder."""
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(base, name)
            files[os.path.relpath(full, folder).replace(os.sep, '/')] = read(full)
    return files


def hash_archive_items(data):
    """{stored name: (bytes, checksum digest text)} of a hash archive file."""
    magic, fmt, _version = struct.unpack_from('<3I', data, 0)
    assert (magic, fmt) == (0x00485350, 1)
    count = struct.unpack_from('<I', data, 36)[0]
    items = {}
    for i in range(count):
        offset = i * 72
        mask = (sum(offset.to_bytes(4, 'little')) + MASK_CONSTANT) & 0xFF
        raw = bytes(b ^ mask for b in data[40 + offset:40 + offset + 72])
        words = struct.unpack('<18I', raw)
        code, chunk, _length, data_offset, data_length = words[:5]
        name_offset, name_length, name_mask = words[6:9]
        if code != USE or chunk == 0:
            continue
        name = bytes(b ^ name_mask for b in data[name_offset:name_offset + name_length]).decode('utf-16-le')
        a, b, c, d = words[14:18]
        items[name] = (data[data_offset:data_offset + data_length], '%08x%08x%08x%08x' % (d, c, b, a))
    return items


def manifest_text_entries(data):
    """[(name, md5, offset or None, length, package)] of a text manifest."""
    assert data[:2] == b'\xff\xfe'
    entries, directory = [], ''
    for line in data[2:].decode('utf-16-le').split('\r\n'):
        if not line:
            continue
        fields = line.split('|')
        if fields[1] == '[]':
            directory = '' if fields[0] == '*' else fields[0]
            continue
        name = directory + '\\' + fields[0] if directory else fields[0]
        if fields[2].startswith('#'):
            entries.append((name, fields[1], int(fields[2][1:]), int(fields[3]), fields[4] if len(fields) > 4 else ''))
        else:
            entries.append((name, fields[1], None, int(fields[2]), fields[3] if len(fields) > 3 else ''))
    return entries


def manifest_binary_entries(data):
    assert data[:4] == b'OOC1'
    count, _version = struct.unpack_from('<2I', data, 4)
    at, entries = 12, []
    for _ in range(count):
        n = struct.unpack_from('<I', data, at)[0]
        name = data[at + 4:at + 4 + 2 * n].decode('utf-16-le')
        at += 4 + 2 * n
        a, b, c, d, length, offset, m = struct.unpack_from('<5IiI', data, at)
        at += 28
        package = data[at:at + 2 * m].decode('utf-16-le')
        at += 2 * m
        entries.append((name, '%08x%08x%08x%08x' % (d, c, b, a), None if offset == -1 else offset, length, package))
    return entries


def memory_image(items):
    out = b''
    for name, data in items:
        out += struct.pack('<I', len(name)) + name.encode('utf-16-le') + b'\0\0' + struct.pack('<I', len(data)) + data
    return out


def main():
    tool = Tool(sys.argv[1:])
    work = tempfile.mkdtemp(prefix='mctool-archive-test-')
    p = lambda *parts: os.path.join(work, *parts)
    t = lambda *parts: tool.path(p(*parts))
    try:
        rng = random.Random(13)
        # A folder of 1,000 files in nested folders, some empty, one large.
        source = {}
        for i in range(1000):
            folder = 'dir%d/sub%d/' % (i % 7, i % 3) if i % 4 else ''
            size = 0 if i % 97 == 0 else rng.randrange(1, 5000)
            source[folder + 'file%04d.bin' % i] = bytes(rng.getrandbits(8) for _ in range(size))
        source['dir0/large.bin'] = bytes(rng.getrandbits(8) for _ in range(300000))
        for name, data in source.items():
            write(p('src', name), data)

        code, out, err = tool.run('pack', t('src'), t('a.pak'))
        check(code == 0, 'pack: %d %r' % (code, err))
        items = hash_archive_items(read(p('a.pak')))
        check(len(items) == len(source), 'pack: %d items for %d files' % (len(items), len(source)))
        for name, data in source.items():
            stored = items.get(name.replace('/', '\\'))
            check(stored is not None and stored[0] == data, 'pack: item %s holds the file' % name)
            check(stored is not None and stored[1] == file_digest_text(data), 'pack: checksum of %s' % name)

        code, out, err = tool.run('ls', t('a.pak'))
        lines = out.splitlines()
        check(code == 0 and len(lines) == len(source), 'ls: %d lines, %r' % (len(lines), err))
        listed = {}
        for line in lines:
            digest, length, name = line.split(None, 2)
            listed[name] = (digest, int(length))
        for name, data in source.items():
            check(listed.get(name.replace('/', '\\')) == (file_digest_text(data), len(data)), 'ls: line of %s' % name)
        check([l.split(None, 2)[2] for l in lines] == sorted(l.split(None, 2)[2] for l in lines), 'ls: sorted')

        code, out, err = tool.run('unpack', t('a.pak'), t('out'))
        check(code == 0 and tree(p('out')) == source, 'pack then unpack reproduces the folder: %r' % err)

        # A zip file written by another program: stored and deflated entries.
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, 'w') as z:
            z.writestr('docs/', b'')
            z.writestr(zipfile.ZipInfo('docs/Read.txt'), b'stored text')
            z.writestr('docs/big.bin', source['dir0/large.bin'], compress_type=zipfile.ZIP_DEFLATED)
        write(p('a.zip'), buffer.getvalue())
        code, out, err = tool.run('unpack', t('a.zip'), t('zip-out'))
        check(code == 0 and tree(p('zip-out')) == {'docs/read.txt': b'stored text',
                                                   'docs/big.bin': source['dir0/large.bin']},
              'unpack of a zip file: %r' % err)
        code, out, err = tool.run('ls', t('a.zip'))
        check(code == 0 and out.splitlines()[0].split() ==
              [file_digest_text(source['dir0/large.bin']), '300000', 'docs\\big.bin'], 'ls of a zip: %r' % out)

        # A memory-archive image.
        write(p('image.bin'), memory_image([('one.txt', b'1'), ('two\\deep.txt', b'22')]))
        code, out, err = tool.run('unpack', t('image.bin'), t('image-out'))
        check(code == 0 and tree(p('image-out')) == {'one.txt': b'1', 'two/deep.txt': b'22'},
              'unpack of a memory image: %r' % err)

        # Names that leave the folder: refused, nothing written anywhere.
        for evil in ('../evil.txt', 'a/../../evil.txt', '/abs/evil.txt', 'c:/evil.txt'):
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, 'w') as z:
                z.writestr('good.txt', b'good')
                z.writestr(zipfile.ZipInfo(evil), b'evil')
            write(p('evil.zip'), buffer.getvalue())
            code, out, err = tool.run('unpack', t('evil.zip'), t('evil-out'))
            check(code == 1 and 'mctool:' in err, 'unpack of %s fails: %d %r' % (evil, code, err))
            check('[RM] Refused item name outside its archive' in err, 'the refusal is named: %r' % err)
            check(not os.path.exists(p('evil-out')) and not os.path.exists(p('evil.txt')),
                  'nothing is written for %s' % evil)
        write(p('evil-image.bin'), memory_image([('ok.txt', b'1'), ('..\\up.txt', b'2')]))
        code, out, err = tool.run('unpack', t('evil-image.bin'), t('evil-out'))
        check(code == 1 and not os.path.exists(p('evil-out')), 'an escaping image name fails: %r' % err)

        # Bad input: a clear message, exit 1, nothing lost.
        write(p('keep', 'mine.txt'), b'mine')
        code, out, err = tool.run('unpack', t('a.pak'), t('keep'))
        check(code == 1 and 'not an empty folder' in err and tree(p('keep')) == {'mine.txt': b'mine'},
              'unpack into a used folder: %d %r' % (code, err))
        write(p('junk.bin'), b'PSH\0 but no archive')
        for command in (('ls', t('junk.bin')), ('unpack', t('junk.bin'), t('junk-out')), ('ls', t('missing.pak')),
                        ('pack', t('missing'), t('b.pak')), ('manifest', t('missing'), t('m.txt'))):
            code, out, err = tool.run(*command)
            check(code == 1 and 'mctool:' in err, '%s: %d %r' % (command[0], code, err))
        check(not os.path.exists(p('b.pak')) and not os.path.exists(p('junk-out')), 'failures leave no output')
        write(p('old.pak'), b'old archive')
        code, out, err = tool.run('pack', t('missing'), t('old.pak'))
        check(code == 1 and read(p('old.pak')) == b'old archive', 'a failed pack keeps the old ARCHIVE')
        for command in (('pack', t('src')), ('unpack', t('a.pak')), ('ls',), ('manifest', t('src')),
                        ('manifest', t('src'), t('m.txt'), '--zip')):
            code, out, err = tool.run(*command)
            check(code == 2 and 'usage' in err, 'wrong arguments to %s: %d' % (command[0], code))

        # Manifests: text, binary, and with a package of the files.
        names = sorted(source)
        want = [(n.replace('/', '\\'), file_digest_text(source[n]), None, len(source[n]), '')
                for n in sorted(names, key=lambda n: n.replace('/', '\\'))]
        code, out, err = tool.run('manifest', t('src'), t('m.txt'))
        check(code == 0 and manifest_text_entries(read(p('m.txt'))) == want, 'manifest text: %r' % err)
        code, out, err = tool.run('manifest', t('src'), t('m.bin'), '--binary')
        check(code == 0 and manifest_binary_entries(read(p('m.bin'))) == want, 'manifest --binary: %r' % err)
        code, out, err = tool.run('manifest', t('src'), t('p.txt'), '--package', t('data.ood'))
        entries = manifest_text_entries(read(p('p.txt')))
        package = read(p('data.ood'))
        check(code == 0 and len(entries) == len(source), 'manifest --package: %r' % err)
        at = 0
        for name, md5, offset, length, pack in entries:
            data = source[name.replace('\\', '/')]
            check(offset == at and length == len(data) and pack == 'data.ood' and package[at:at + length] == data,
                  'package entry %s' % name)
            at += length
        check(at == len(package), 'the package holds the files and nothing else')

        leftovers = [n for n in os.listdir(work) if 'mctool-tmp' in n or n.endswith('.tmp')]
        check(not leftovers, 'temporary files left behind: %s' % leftovers)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return summary()


if __name__ == '__main__':
    sys.exit(main())
