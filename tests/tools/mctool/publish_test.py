#!/usr/bin/env python3
"""mctool publish and publish-loader: the files a site serves for the
self-upgrade and the loader, with the digest text the launcher computes,
written whole; an existing revocation list is kept; wrong input is refused
and leaves the folder as it was.

Usage: publish_test.py [--wine WINE-RUN] MCTOOL
"""
import os
import random
import shutil
import struct
import sys
import tempfile

from mctool_runner import Tool, check, finish, read
from mctool_test import file_digest_text


def image(size, seed):
    """A file that starts like a Windows program: "MZ", the PE header's
    offset at 0x3C, "PE\\0\\0" there; random bytes after it."""
    rng = random.Random(seed)
    head = bytearray(b'MZ' + bytes(0x3A) + struct.pack('<I', 0x80) + bytes(0x40) + b'PE\0\0')
    return bytes(head) + bytes(rng.getrandbits(8) for _ in range(size - len(head)))


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def files(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def publish_checks(tool, work):
    build = os.path.join(work, 'mc.exe')
    site = os.path.join(work, 'site', 'builds')
    for size, seed in ((200000, 1), (70000, 2)):  # more than one 64 KiB piece
        data = image(size, seed)
        write(build, data)
        code, out, err = tool.run('publish', tool.path(build), tool.path(site))
        check(code == 0, 'publish of %d bytes: exit %d %r' % (size, code, err))
        check(files(site) == ['mc.exe', 'mc.exe.md5'], 'publish writes the pair: %r' % files(site))
        check(read(os.path.join(site, 'mc.exe')) == data, 'the published build has the bytes')
        digest = read(os.path.join(site, 'mc.exe.md5'))
        check(digest == file_digest_text(data).encode(), 'the digest text is the launcher\'s, alone: %r' % digest)
        check(file_digest_text(data) in out, 'the tool prints the digest: %r' % out)

    before = {name: read(os.path.join(site, name)) for name in files(site)}
    for what, data in (('no image', b'just text, not a program'), ('MZ without PE', b'MZ' + bytes(100))):
        write(build, data)
        code, out, err = tool.run('publish', tool.path(build), tool.path(site))
        check(code == 1 and 'not a Windows program' in err, '%s refused: %d %r' % (what, code, err))
        check({name: read(os.path.join(site, name)) for name in files(site)} == before, '%s leaves the site' % what)

    code, out, err = tool.run('publish', tool.path(os.path.join(work, 'missing.exe')), tool.path(site))
    check(code == 1, 'a missing build: exit %d' % code)
    for args in ((), ('a',), ('a', 'b', 'c')):
        code, out, err = tool.run('publish', *args)
        check(code == 2 and 'usage: mctool publish' in err, 'publish %r: usage, exit %d' % (args, code))


def publish_loader_checks(tool, work):
    loader = os.path.join(work, 'game.lod')
    site = os.path.join(work, 'loaders')
    data = image(150000, 3)
    write(loader, data)

    code, out, err = tool.run('publish-loader', tool.path(loader), tool.path(site))
    check(code == 0, 'publish-loader: exit %d %r' % (code, err))
    check(files(site) == ['game.lod', 'game.lod.md5', 'revocation.list'], 'plain files: %r' % files(site))
    check(read(os.path.join(site, 'game.lod')) == data, 'the loader has its bytes')
    check(read(os.path.join(site, 'game.lod.md5')) == file_digest_text(data).encode(), 'the loader digest text')
    check(read(os.path.join(site, 'revocation.list')) == b'', 'an empty revocation list')

    # An operator's revocation entries survive the next publication.
    entries = bytes(range(16)) + struct.pack('<I', 2) + 'no'.encode('utf-16-le')
    write(os.path.join(site, 'revocation.list'), entries)
    code, out, err = tool.run('publish-loader', tool.path(loader), tool.path(site), '--compress')
    check(code == 0, 'publish-loader --compress: exit %d %r' % (code, err))
    check('game.lod.z' in files(site), 'the compressed loader: %r' % files(site))
    check(read(os.path.join(site, 'revocation.list')) == entries, 'the revocation list is kept')
    check(read(os.path.join(site, 'game.lod.md5')) == file_digest_text(data).encode(),
          'the digest is that of the plain loader')
    plain = os.path.join(work, 'unpacked.lod')
    code, out, err = tool.run('decompress', tool.path(os.path.join(site, 'game.lod.z')), tool.path(plain))
    check(code == 0 and read(plain) == data, 'the compressed loader unpacks to the loader: %d %r' % (code, err))

    code, out, err = tool.run('publish-loader', tool.path(loader), tool.path(site), '--zip')
    check(code == 2 and 'usage: mctool publish-loader' in err, 'an unknown option: usage, exit %d' % code)


def main():
    tool = Tool(sys.argv[1:])
    work = tempfile.mkdtemp(prefix='mctool-publish-')
    try:
        publish_checks(tool, work)
        publish_loader_checks(tool, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return finish('publish_test')


if __name__ == '__main__':
    sys.exit(main())
