#!/usr/bin/env python3
"""Checks of `mctool sync` against the loopback test server, a package file
and a folder of resources: a full sync, verify and repair, bad input.

Usage: sync_test.py [--wine WINE-RUN] MCTOOL
Needs ORVEX_TEST_HTTP_PORT (build-aux/run-tests.sh starts the server);
without it the check is skipped (exit code 77).
"""
import hashlib
import json
import os
import random
import shutil
import struct
import sys
import tempfile
import time
import urllib.request

from mctool_runner import SKIP, Tool, check, finish, generated as expected, loopback_base, read


CHUNK = 65536


def layout(size, count, seed):
    """Resources back to back over the package. Lengths avoid 0 and 56
    modulo 64, where the engine's stored MD5 differs from RFC 1321's."""
    rng = random.Random(seed)
    items, at = [], 0
    for i in range(count):
        left = size - at
        length = left if i == count - 1 else rng.randint(1, size // count)
        while length % 64 in (0, 56) and i != count - 1:
            length += 1
        items.append(('r%03d.bin' % i, at, length))
        at += length
    assert at == size and 0 < items[-1][2] and items[-1][2] % 64 not in (0, 56)
    return items


def digest_text(data):
    return hashlib.md5(data).digest()[::-1].hex()


def write_manifest(path, package, items):
    with open(path, 'w', newline='') as out:
        out.write('v3|#\r\n')
        for name, offset, length in items:
            out.write('%s|%s|#%d|%d\r\n' % (name, digest_text(package[offset:offset + length]), offset, length))


def sources_that_cannot_deliver(tool, base, work):
    """A truncated package and a stale file in a folder: sync ends on its
    own, exit 1, naming each resource that could not come and why."""
    tag = ('w' if tool.wine else 'n') + str(os.getpid())
    p = lambda name: os.path.join(work, name)
    size, held, seed = 20 * 1024 * 1024 + 400 * 1024, 15 * 1000 * 1000, 1602
    package = expected(size, seed)
    # Even lengths (none 0 or 56 modulo 64): several resources lie past 15 MiB.
    step = size // 60 + 5
    items = [('b%02d.bin' % i, i * step, step if i < 59 else size - 59 * step) for i in range(60)]
    assert all(length % 64 not in (0, 56) for _, _, length in items)
    write_manifest(p('big.txt'), package, items)
    # The server holds only the first 15 MB: ranges past it get 416, the
    # one across its end a short 206.
    source = '%s/gen/%d/%d/id=%s-truncated' % (base, held, seed, tag)
    start = time.monotonic()
    code, out, err = tool.run('sync', tool.path(p('big.txt')), source, tool.path(p('truncated')))
    elapsed = time.monotonic() - start
    lost = sorted(name for name, offset, length in items if offset + length > held)
    named = sorted(line.split(': ', 2)[2].split(' (')[0] for line in err.splitlines()
                   if line.startswith('mctool: not fetched: '))
    check(code == 1, 'truncated package: exit %d' % code)
    check(elapsed < 60, 'truncated package: ended after %.1f s' % elapsed)
    check(named == lost, 'truncated package names the lost ones: %r, not %r' % (named, lost))
    check('timed out' not in err, 'truncated package: given up, not timed out: %s' % err[-300:])
    kept = [name for name, offset, length in items if offset + length <= held
            and read(p('truncated/' + name)) != package[offset:offset + length]]
    check(kept == [], 'truncated package: the others byte-exact: %r' % kept)

    small = items[:8]
    write_manifest(p('stale.txt'), package, small)
    os.makedirs(p('stale-files'))
    for name, offset, length in small:
        with open(p('stale-files/' + name), 'wb') as f:
            f.write(package[offset:offset + length] + (b'older' if name == small[4][0] else b''))
    start = time.monotonic()
    code, out, err = tool.run('sync', tool.path(p('stale.txt')), tool.path(p('stale-files')), tool.path(p('stale')))
    elapsed = time.monotonic() - start
    check(code == 1 and elapsed < 30, 'stale folder file: exit %d after %.1f s' % (code, elapsed))
    check('not fetched: %s (size differs)' % small[4][0] in err, 'stale folder file is named: %s' % err[-300:])

    code, out, err = tool.run('sync', tool.path(p('stale.txt')), tool.path(p('stale-files')), tool.path(p('t')),
                              '--timeout', '0')
    check(code == 2, 'bad --timeout: %d' % code)

    # A source too slow for the time-out: the run ends at it, naming each
    # resource still under way.
    slow = '%s/gen/%d/%d/id=%s-slow&drip=1024,500' % (base, size, seed, tag)
    start = time.monotonic()
    code, out, err = tool.run('sync', tool.path(p('stale.txt')), slow, tool.path(p('slow')), '--timeout', '2')
    elapsed = time.monotonic() - start
    check(code == 1 and 'sync timed out after 2 s' in err, 'time-out: exit %d: %s' % (code, err[-300:]))
    check(elapsed < 30, 'time-out: ended after %.1f s' % elapsed)
    check(all('not fetched: %s (timed out)' % name in err for name, _, _ in small), 'time-out names them all')


def chunk_lists(tool, base, work):
    """`manifest --package` writes PACKAGE.chunks; sync checks each chunk by
    it, so cut answers and a flipped byte in a 12 MiB resource cost little;
    without it the resource comes again whole."""
    tag = ('w' if tool.wine else 'n') + str(os.getpid())
    p = lambda name: os.path.join(work, name)
    size, seed, big = 24 * 1024 * 1024, 1603, 12 * 1024 * 1024
    data = expected(size, seed)
    # big.bin first, then twelve files of 1 MiB (none 0 or 56 modulo 64).
    files, at = [('big.bin', big + 3)], big + 3
    for i in range(12):
        length = size - at if i == 11 else 1024 * 1024 + 5
        files.append(('s%02d.bin' % i, length))
        at += length
    os.makedirs(p('cs'))
    at = 0
    for name, length in files:
        with open(p('cs/' + name), 'wb') as f:
            f.write(data[at:at + length])
        at += length
    code, out, err = tool.run('manifest', tool.path(p('cs')), tool.path(p('cs.txt')), '--package', tool.path(p('cs.bin')))
    check(code == 0, 'manifest --package: %s' % err[-300:])
    package = read(p('cs.bin'))
    chunks = read(p('cs.bin.chunks')) if os.path.exists(p('cs.bin.chunks')) else b''
    count = (len(package) + CHUNK - 1) // CHUNK
    check(chunks[:20] == b'OCKL' + struct.pack('<IIII', 1, CHUNK, len(package), count)
          and len(chunks) == 20 + 16 * count, 'PACKAGE.chunks: header and size')
    last = package[(count - 1) * CHUNK:]
    check(len(last) % 64 in (0, 56) or chunks[-16:] == hashlib.md5(last).digest(), 'the last chunk\'s digest')

    for name in ('cs.bin', 'cs.bin.chunks'):
        request = urllib.request.Request('%s/blob/%s-%s' % (base, tag, name), data=read(p(name)), method='PUT')
        with urllib.request.urlopen(request) as r:
            r.read()
    flip = 5 * 1000 * 1000
    faults = 'cut_every=5&flip=%d' % flip

    def sent(name):
        for _ in range(200):
            with urllib.request.urlopen('%s/_stats?id=%s-%s' % (base, tag, name)) as r:
                report = json.loads(r.read().decode())
            if report['active'] == 0:
                return report['bytes']
            time.sleep(0.05)
        return report['bytes']

    for name, extra, most, line in (('listed', ['--chunks', '%s/blob/%s-cs.bin.chunks' % (base, tag)], 1.15,
                                     '[DL] Bad chunk : %d' % (flip // CHUNK)),
                                    ('unlisted', [], 1.6, '[DL] Bad checksum : big.bin')):
        source = '%s/blob/%s-cs.bin/id=%s-%s&%s' % (base, tag, tag, name, faults)
        code, out, err = tool.run('sync', tool.path(p('cs.txt')), source, tool.path(p('out-' + name)), *extra)
        check(code == 0, 'sync %s: exit %d: %s' % (name, code, err[-300:]))
        wrong = [n for n, _ in files if read(p('out-%s/%s' % (name, n))) != read(p('cs/' + n))]
        check(wrong == [], 'sync %s: byte-exact: %r' % (name, wrong))
        check(sent(name) <= size * most, 'sync %s: %d bytes sent for %d' % (name, sent(name), size))
        check(line in err, 'sync %s: %r in the log' % (name, line))

    # Beside a package file the list is found; a given list that is none
    # ends the run before DIR is made.
    code, out, err = tool.run('sync', tool.path(p('cs.txt')), tool.path(p('cs.bin')), tool.path(p('out-file')))
    check(code == 0 and 'unchecked' not in err, 'sync from the package file with its list: %s' % err[-300:])
    with open(p('bad.chunks'), 'wb') as f:
        f.write(chunks[:-1])
    code, out, err = tool.run('sync', tool.path(p('cs.txt')), tool.path(p('cs.bin')), tool.path(p('out-bad')),
                              '--chunks', tool.path(p('bad.chunks')))
    check(code == 1 and 'no chunk list' in err and not os.path.exists(p('out-bad')),
          'a damaged list: exit %d: %s' % (code, err[-300:]))


def main():
    base = loopback_base()
    if base is None:
        return SKIP
    tool = Tool(sys.argv[1:])
    tag = ('w' if tool.wine else 'n') + str(os.getpid())
    size, seed = 3 * 1024 * 1024 + 4321, 1601
    package = expected(size, seed)
    items = layout(size, 40, seed)

    def url(name, extra=''):
        # The options ride in the path: the downloader keeps no query.
        return '%s/gen/%d/%d/id=%s-%s%s' % (base, size, seed, tag, name, extra)

    def server_log(name):
        for _ in range(200):
            with urllib.request.urlopen('%s/_stats?format=lines&id=%s-%s' % (base, tag, name)) as r:
                lines = [line.split('\t') for line in r.read().decode().splitlines()]
            if ['active', '0'] in lines:
                break
            time.sleep(0.05)
        return lines

    def sent(lines):
        return int([line for line in lines if line[0] == 'bytes'][0][1])

    def ranges(lines):
        spans = []
        for line in lines:
            if line[0] == 'request' and line[5].startswith('bytes='):
                first, last = line[5][6:].split('-')
                spans.append((int(first), int(last) + 1))
        return spans

    def all_there(folder):
        return [name for name, offset, length in items
                if not os.path.exists(os.path.join(folder, name))
                or read(os.path.join(folder, name)) != package[offset:offset + length]]

    work = tempfile.mkdtemp(prefix='mctool-sync-')
    p = lambda name: os.path.join(work, name)
    try:
        write_manifest(p('pack.txt'), package, items)
        manifest = tool.path(p('pack.txt'))

        # A full sync from the web with two downloaders.
        code, out, err = tool.run('sync', manifest, url('full'), tool.path(p('dir')), '--jobs', '2')
        check(code == 0, 'sync: exit %d: %s' % (code, err[-400:]))
        check(all_there(p('dir')) == [], 'sync: every resource byte-exact')
        check('/%d bytes' % size in err and 'KiB/s' in err, 'sync: progress line: %r' % err[-200:])
        check(sent(server_log('full')) < size * 1.05, 'sync: each byte about once')

        # Verify and repair: three damaged, two deleted.
        damaged = [items[3], items[17], items[30]]
        deleted = [items[8], items[39]]
        for name, offset, length in damaged:
            data = bytearray(read(p('dir/' + name)))
            data[length // 2] ^= 0x5A
            with open(p('dir/' + name), 'wb') as f:
                f.write(data)
        for name, offset, length in deleted:
            os.remove(p('dir/' + name))
        repaired = sorted(damaged + deleted)
        code, out, err = tool.run('sync', manifest, url('dry'), tool.path(p('dir')), '--dry-run')
        listed = sorted(line.split('\t') for line in out.splitlines() if '\t' in line)
        check(code == 0, 'dry run: exit %d: %s' % (code, err))
        check(listed == sorted([name, str(length)] for name, offset, length in repaired),
              'dry run lists exactly the five: %r' % listed)
        check('5 resources, %d bytes to fetch' % sum(i[2] for i in repaired) in out, 'dry run summary: %r' % out)
        check(server_log('dry') == [['bytes', '0'], ['active', '0']], 'dry run fetches nothing')

        code, out, err = tool.run('sync', manifest, url('repair'), tool.path(p('dir')))
        check(code == 0, 'repair: exit %d: %s' % (code, err[-400:]))
        check(all_there(p('dir')) == [], 'repair: every resource byte-exact')
        log = server_log('repair')
        wanted = set()
        for name, offset, length in repaired:
            wanted.update(range(offset // CHUNK, (offset + length - 1) // CHUNK + 1))
        asked = set()
        for first, end in ranges(log):
            asked.update(range(first // CHUNK, (end - 1) // CHUNK + 1))
        check(asked and asked <= wanted, 'repair asks only for the chunks of the five: %r' % sorted(asked - wanted))
        check(sent(log) < (len(wanted) + 1) * (CHUNK + 1024), 'repair: bytes sent %d' % sent(log))

        code, out, err = tool.run('sync', manifest, url('again'), tool.path(p('dir')))
        check(code == 0 and sent(server_log('again')) == 0, 'a complete DIR fetches nothing: %s' % err)

        # A package file with one job, and a folder of resources.
        with open(p('pack.bin'), 'wb') as f:
            f.write(package)
        os.makedirs(p('files'))
        for name, offset, length in items:
            with open(p('files/' + name), 'wb') as f:
                f.write(package[offset:offset + length])
        for source, target in (('pack.bin', 'from-file'), ('files', 'from-folder')):
            code, out, err = tool.run('sync', manifest, tool.path(p(source)), tool.path(p(target)), '--jobs', '1')
            check(code == 0, 'sync from %s: exit %d: %s' % (source, code, err[-400:]))
            check(all_there(p(target)) == [], 'sync from %s: byte-exact' % source)

        # Compressed resources: DIR holds their plain data, which is not
        # what the manifest's length and MD5 describe. A second sync keeps
        # them; a damaged one is still found and fetched again, as is every
        # one once the record of what was stored is lost.
        plain = {}
        rng = random.Random(seed)
        for i in range(5):
            words = ' '.join(rng.choice(['alpha', 'beta', 'gamma', 'chunk', 'pack']) for _ in range(15000 + 9000 * i))
            plain['c%d.txt' % i] = words.encode()
        os.makedirs(p('packed'))
        for name, data in plain.items():
            with open(p('plain-' + name), 'wb') as f:
                f.write(data)
        for name, how in (('c0.txt', '--zip'), ('c1.txt', '--7z'), ('c2.txt', '--zip'), ('c3.txt', None),
                          ('c4.txt', None)):
            if how:
                code, out, err = tool.run('compress', how, tool.path(p('plain-' + name)), tool.path(p('packed/' + name)))
                check(code == 0, 'compress %s: %s' % (name, err))
            else:
                shutil.copy(p('plain-' + name), p('packed/' + name))
        compressed = ['c0.txt', 'c1.txt', 'c2.txt']
        check(all(len(read(p('packed/' + n))) < len(plain[n]) for n in compressed), 'the packed ones are smaller')
        code, out, err = tool.run('manifest', tool.path(p('packed')), tool.path(p('packed.txt')),
                                  '--package', tool.path(p('packed.bin')))
        check(code == 0, 'manifest of the packed files: %s' % err)
        packed = [tool.path(p('packed.txt')), tool.path(p('packed.bin')), tool.path(p('unpacked'))]

        def plain_there():
            return sorted(n for n, data in plain.items()
                          if not os.path.exists(p('unpacked/' + n)) or read(p('unpacked/' + n)) != data)

        code, out, err = tool.run('sync', *packed)
        check(code == 0, 'sync of compressed resources: exit %d: %s' % (code, err[-400:]))
        check(plain_there() == [], 'compressed resources are stored plain: %r' % plain_there())
        code, out, err = tool.run('sync', *packed, '--dry-run')
        check(code == 0 and '0 resources, 0 bytes to fetch' in out, 'after a sync nothing is wanted: %r' % out)
        code, out, err = tool.run('sync', *packed)
        check(code == 0 and 'all 5 resources are in' in err, 'a second sync fetches nothing: %s' % err[-300:])

        data = bytearray(read(p('unpacked/c1.txt')))
        data[len(data) // 3] ^= 0x20
        with open(p('unpacked/c1.txt'), 'wb') as f:
            f.write(data)
        code, out, err = tool.run('sync', *packed, '--dry-run')
        listed = [line.split('\t')[0] for line in out.splitlines() if '\t' in line]
        check(code == 0 and listed == ['c1.txt'], 'a damaged plain file is wanted: %r' % out)
        code, out, err = tool.run('sync', *packed)
        check(code == 0 and 'fetched 1 resources' in err and plain_there() == [],
              'the damaged one is fetched again: %s' % err[-300:])

        record = p('unpacked/mctool-sync.record')
        check(os.path.exists(record), 'the record of stored forms is in DIR')
        if os.path.exists(record):
            os.remove(record)
        code, out, err = tool.run('sync', *packed, '--dry-run')
        listed = sorted(line.split('\t')[0] for line in out.splitlines() if '\t' in line)
        check(listed == compressed, 'without the record the compressed ones are wanted: %r' % listed)
        code, out, err = tool.run('sync', *packed)
        check(code == 0 and plain_there() == [], 'they are fetched again: %s' % err[-300:])
        code, out, err = tool.run('sync', *packed)
        check(code == 0 and 'all 5 resources are in' in err, 'and then kept: %s' % err[-300:])

        # Bad input: clear message, exit 1 (2 for usage), nothing lost.
        small = items[:2]
        write_manifest(p('small.txt'), package, small)
        code, out, err = tool.run('sync', tool.path(p('small.txt')), url('gone', '&status=404'),
                                  tool.path(p('gone')))
        check(code == 1 and 'not fetched: r000.bin' in err, 'unreachable source: exit %d: %s' % (code, err[-300:]))
        # Over https: with --cacert every resource arrives; a refused
        # certificate is named and nothing is written.
        tls_port, ca = os.environ.get('ORVEX_TEST_HTTPS_PORT'), os.environ.get('ORVEX_TEST_CA')
        if tls_port and ca:
            def tls(host, name):
                return 'https://%s:%s/gen/%d/%d/id=%s-%s' % (host, tls_port, size, seed, tag, name)
            code, out, err = tool.run('sync', tool.path(p('small.txt')), tls('127.0.0.1', 'tls'),
                                      tool.path(p('tls')), '--cacert', tool.path(ca))
            check(code == 0 and all(os.path.exists(p('tls/' + name)) for name, _, _ in small),
                  'sync https --cacert: exit %d: %s' % (code, err[-300:]))
            start = time.monotonic()
            code, out, err = tool.run('sync', tool.path(p('small.txt')), tls('127.0.0.7', 'tls-expired'),
                                      tool.path(p('tls-expired')), '--cacert', tool.path(ca))
            check(code == 1 and 'refused, certificate expired' in err and 'not fetched: r000.bin' in err,
                  'sync https expired: exit %d: %s' % (code, err[-400:]))
            check(time.monotonic() - start < 60, 'sync https expired: ends')
            check(not any(os.path.exists(p('tls-expired/' + name)) for name, _, _ in small),
                  'sync https expired: nothing written')
            code, out, err = tool.run('sync', tool.path(p('small.txt')), tls('127.0.0.1', 'tls-bad-ca'),
                                      tool.path(p('x')), '--cacert', tool.path(p('small.txt')))
            check(code == 1 and 'no CA certificates' in err, 'sync --cacert of no PEM: exit %d: %s' % (code, err))
        # A manifest naming a file outside DIR is refused whole, with the
        # reason on standard error; nothing is written anywhere.
        write_manifest(p('escape.txt'), package, small)
        with open(p('escape.txt'), 'a', newline='') as out:
            out.write('..\\escape.bin|%s|#0|100\r\n' % digest_text(package[:100]))
        code, out, err = tool.run('sync', tool.path(p('escape.txt')), url('escape'), tool.path(p('inside')))
        check(code == 1 and 'outside' in err, 'a name outside DIR: exit %d: %s' % (code, err[-300:]))
        check(not os.path.exists(p('inside')) and not os.path.exists(p('escape.bin')), 'nothing written')
        code, out, err = tool.run('sync', tool.path(p('nothing.txt')), url('x'), tool.path(p('x')))
        check(code == 1 and 'manifest' in err, 'missing manifest: %d %s' % (code, err))
        code, out, err = tool.run('sync', manifest, url('x'), tool.path(p('x')), '--jobs', '0')
        check(code == 2, 'bad --jobs: %d' % code)
        code, out, err = tool.run('sync', manifest, '%s/gen/1/1?id=q' % base, tool.path(p('x')))
        check(code == 2 and 'query' in err, 'web source with a query: %d %s' % (code, err))

        sources_that_cannot_deliver(tool, base, work)
        chunk_lists(tool, base, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return finish('mctool sync')


if __name__ == '__main__':
    sys.exit(main())
