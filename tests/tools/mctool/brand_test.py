#!/usr/bin/env python3
"""mctool brand against a launcher program: the branded copy carries the
skin images, script, trust settings and program icon (read back from its
resource directory), its image checksum holds, IN stays as it was; bad
arguments, a missing or imageless skin folder and a bad icon fail with OUT
left as it was. With SIGNED.exe, a signed program's copy drops the
certificate table and says so.

Usage: brand_test.py [--wine WINE-RUN] MCTOOL [LAUNCHER.exe [SIGNED.exe]]
LAUNCHER.exe is the real launcher (Windows build, the system's resource
update) or, natively, a small program built with MinGW that carries
"ORVEXRES" resources and an icon group 101. Without it only the argument
checks run.
"""
import hashlib
import importlib.util
import os
import shutil
import struct
import sys
import tempfile

from mctool_runner import Tool, check, finish, read

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..')
RT_ICON, RT_GROUP_ICON = 3, 14


def load_stamp_model():
    spec = importlib.util.spec_from_file_location('stamp', os.path.join(ROOT, 'build-aux', 'stamp-checksum.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def resources(image):
    """{(type, name, language): bytes} of a PE file's resource directory;
    types and names are ints or upper-case strings."""
    header = struct.unpack_from('<I', image, 0x3C)[0]
    sections, optional_size = struct.unpack_from('<H', image, header + 6)[0], struct.unpack_from('<H', image, header + 20)[0]
    optional = header + 24
    directories = optional + (96 if struct.unpack_from('<H', image, optional)[0] == 0x10B else 112)
    rsrc_rva, rsrc_size = struct.unpack_from('<II', image, directories + 2 * 8)
    table = optional + optional_size
    spans = []
    for i in range(sections):
        size, rva, raw_size, raw = struct.unpack_from('<IIII', image, table + 40 * i + 8)
        spans.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError('rva %x outside the sections' % rva)

    base = offset(rsrc_rva)

    def name_of(value):
        if value & 0x80000000:
            at = base + (value & 0x7FFFFFFF)
            length = struct.unpack_from('<H', image, at)[0]
            return image[at + 2:at + 2 + 2 * length].decode('utf-16-le')
        return value

    def walk(at, path, found):
        named, ids = struct.unpack_from('<HH', image, base + at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from('<II', image, base + at + 16 + 8 * i)
            key = path + (name_of(name),)
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, key, found)
            else:
                data_rva, size = struct.unpack_from('<II', image, base + target)
                found[key] = bytes(image[offset(data_rva):offset(data_rva) + size])
        return found

    return walk(0, (), {})


def named(found, type_name, name):
    """The bytes of every language of one resource."""
    return [data for (t, n, _), data in found.items() if t == type_name and n == name]


def icon_file(images):
    """An .ico of (width, height, bytes) images."""
    out = struct.pack('<HHH', 0, 1, len(images))
    at = 6 + 16 * len(images)
    for width, height, data in images:
        out += struct.pack('<BBBBHHII', width, height, 0, 0, 1, 32, len(data), at)
        at += len(data)
    return out + b''.join(data for _, _, data in images)


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    tool = Tool(argv)
    rest = argv[3:] if tool.wine else argv[1:]
    launcher = rest[0] if rest else None
    signed = rest[1] if len(rest) > 1 else None
    work = tempfile.mkdtemp(prefix='mctool-brand-')
    p = lambda *names: os.path.join(work, *names)
    try:
        os.makedirs(p('skin', 'sub'))
        os.makedirs(p('empty'))
        logo = os.urandom(700)
        extra = b'\x89PNG\r\n\x1a\n' + os.urandom(300)
        write(p('skin', 'Logo.png'), logo)       # replaces the program's LOGO.PNG
        write(p('skin', 'extra.Gif'), extra)     # a new image
        write(p('skin', 'notes.txt'), b'not an image')
        write(p('skin', 'sub', 'deep.png'), b'in a subfolder')
        write(p('empty', 'readme.txt'), b'no images here')
        script = b"print('branded script')\n"
        trust = b'[trust]\r\npublisher1=Brand Test Publisher\r\nsupport=brand@example.test\r\n'
        write(p('launcher.lua'), script)
        write(p('trust.ini'), trust)
        icons = [(32, 32, os.urandom(1200)), (16, 16, os.urandom(400))]
        write(p('icon.ico'), icon_file(icons))
        write(p('bad.ico'), b'\x00\x00\x02\x00\x01\x00 not an icon')
        program = launcher if launcher else p('fake.exe')
        if not launcher:
            write(program, b'MZ' + os.urandom(1000))
        before = read(program)

        def brand(out, skin=p('skin'), icon=None, extra_args=()):
            args = ['brand', tool.path(program), tool.path(out), '--skin', tool.path(skin),
                    '--script', tool.path(p('launcher.lua')), '--trust', tool.path(p('trust.ini'))]
            if icon:
                args += ['--icon', tool.path(icon)]
            return tool.run(*(args + list(extra_args)))

        usage = 'usage: mctool brand IN.exe OUT.exe --skin DIR --script launcher.lua --trust TRUST.ini'
        for args, code, message in (
                ((), 2, usage),
                ((tool.path(program), tool.path(p('o.exe')), '--skin', tool.path(p('skin'))), 2, usage),
                ((tool.path(program), tool.path(p('o.exe')), '--skin', tool.path(p('skin')), '--script',
                  tool.path(p('launcher.lua')), '--trust', tool.path(p('trust.ini')), '--colour', 'red'), 2, usage),
                ((tool.path(program), tool.path(p('o.exe')), '--skin', tool.path(p('skin')), '--skin',
                  tool.path(p('skin')), '--script', tool.path(p('launcher.lua')), '--trust',
                  tool.path(p('trust.ini'))), 2, usage),
                ((tool.path(program), tool.path(program), '--skin', tool.path(p('skin')), '--script',
                  tool.path(p('launcher.lua')), '--trust', tool.path(p('trust.ini'))), 2, 'IN never changes'),
                ((tool.path(p('trust.ini')), tool.path(p('o.exe')), '--skin', tool.path(p('skin')), '--script',
                  tool.path(p('launcher.lua')), '--trust', tool.path(p('trust.ini'))), 1, 'is no Windows program')):
            got, out, err = tool.run('brand', *args)
            check(got == code and message in err, 'brand %r: exit %d, %r (got %d, %r)' % (args, code, message, got, err))
        check(not os.path.exists(p('o.exe')), 'refused arguments write no OUT')

        # Bad inputs: OUT keeps what it held.
        write(p('kept.exe'), b'old OUT')
        for what, args, message in (
                ('missing skin folder', dict(skin=p('absent')), "no skin folder '%s'" % tool.path(p('absent'))),
                ('skin folder without images', dict(skin=p('empty')), 'holds no image'),
                ('bad icon', dict(icon=p('bad.ico')), 'the icon file is no icon'),
                ('missing icon', dict(icon=p('absent.ico')), 'no such file')):
            if what == 'bad icon' and not launcher:
                continue  # the icon is read only where it can be written
            got, out, err = brand(p('kept.exe'), **args)
            check(got == 1 and message in err, '%s: exit 1, %r (got %d, %r)' % (what, message, got, err))
            check(read(p('kept.exe')) == b'old OUT', '%s: OUT left as it was' % what)

        # A file that starts like a program but is none is refused whole.
        write(p('broken.exe'), b'MZ' + os.urandom(1000))
        got, out, err = tool.run('brand', tool.path(p('broken.exe')), tool.path(p('kept.exe')), '--skin',
                                 tool.path(p('skin')), '--script', tool.path(p('launcher.lua')), '--trust',
                                 tool.path(p('trust.ini')))
        check(got == 1 and 'cannot brand' in err, 'a broken program: exit 1 with the reason (got %d, %r)' % (got, err))
        check(read(p('kept.exe')) == b'old OUT', 'a broken program: OUT left as it was')
        os.remove(p('broken.exe'))
        if launcher:
            old = resources(before)
            got, out, err = brand(p('kept.exe'), icon=p('icon.ico'))
            check(got == 0, 'brand: exit 0 (got %d, %r)' % (got, err))
            branded = read(p('kept.exe'))
            found = resources(branded)
            for name, data in (('LOGO.PNG', logo), ('EXTRA.GIF', extra), ('LAUNCHER.LUA', script),
                               ('TRUST.INI', trust)):
                langs = [k for k in found if k[0] == 'ORVEXRES' and k[1] == name]
                check(named(found, 'ORVEXRES', name) == [data] and langs and langs[0][2] == 0,
                      '%s carried once, neutral language, byte for byte' % name)
            check(named(old, 'ORVEXRES', 'LOGO.PNG') != [logo], 'the launcher had another LOGO.PNG before')
            for name in ('NOTES.TXT', 'DEEP.PNG'):
                check(not named(found, 'ORVEXRES', name), '%s is not carried' % name)
            untouched = [k for k in old if k[0] == 'ORVEXRES' and k[1] not in ('LOGO.PNG', 'LAUNCHER.LUA', 'TRUST.INI')]
            check(untouched and all(found.get(k) == old[k] for k in untouched),
                  'the other skin resources stay as they were')
            groups = named(found, RT_GROUP_ICON, 101)
            check(len(groups) == 1, 'one icon group 101 (got %d)' % len(groups))
            if len(groups) == 1:
                count = struct.unpack_from('<H', groups[0], 4)[0]
                entries = [struct.unpack_from('<BBBBHHIH', groups[0], 6 + 14 * i) for i in range(count)]
                check([(e[0], e[1], e[6]) for e in entries] == [(w, h, len(d)) for w, h, d in icons],
                      'the group lists the new images (got %r)' % entries)
                check([named(found, RT_ICON, e[7]) for e in entries] == [[d] for _, _, d in icons],
                      'the group\'s ids name the new images')
                old_ids = [struct.unpack_from('<H', named(old, RT_GROUP_ICON, 101)[0], 6 + 14 * i + 12)[0]
                           for i in range(struct.unpack_from('<H', named(old, RT_GROUP_ICON, 101)[0], 4)[0])]
                check(sorted(k[1] for k in found if k[0] == RT_ICON) == sorted(set(old_ids) | {e[7] for e in entries}),
                      'no icon image is left without its group')
            model = load_stamp_model()
            header = struct.unpack_from('<I', branded, 0x3C)[0]
            check(struct.unpack_from('<I', branded, header + 88)[0] == model.checksum(bytearray(branded), header + 88),
                  'the copy\'s image checksum holds')
            check(read(program) == before, 'IN is left as it was')
            check(sorted(os.listdir(work)) == sorted(['skin', 'empty', 'launcher.lua', 'trust.ini', 'icon.ico',
                                                      'bad.ico', 'kept.exe']),
                  'no temporary file is left beside OUT: %r' % os.listdir(work))
            # Without --icon the program icon stays.
            got, out, err = brand(p('plain.exe'))
            check(got == 0 and named(resources(read(p('plain.exe'))), RT_GROUP_ICON, 101) ==
                  named(old, RT_GROUP_ICON, 101), 'without --icon the icon group stays (%d, %r)' % (got, err))
            check('signature' not in out, 'an unsigned program: no word of a signature (%r)' % out)
        if signed:
            got, out, err = tool.run('brand', tool.path(signed), tool.path(p('resigned.exe')), '--skin',
                                     tool.path(p('skin')), '--script', tool.path(p('launcher.lua')), '--trust',
                                     tool.path(p('trust.ini')))
            copy = read(p('resigned.exe')) if got == 0 else b''
            header = struct.unpack_from('<I', copy, 0x3C)[0] if copy else 0
            optional = header + 24
            directories = optional + (96 if copy and struct.unpack_from('<H', copy, optional)[0] == 0x10B else 112)
            check(got == 0 and 'sign the copy again' in out,
                  'a signed program: branded, and the operator is told to sign again (%d, %r, %r)' % (got, out, err))
            check(copy and struct.unpack_from('<II', copy, directories + 4 * 8) == (0, 0),
                  'a signed program: the copy carries no certificate table')
            check(copy and named(resources(copy), 'ORVEXRES', 'TRUST.INI') == [trust],
                  'a signed program: the copy carries the trust settings')
        check(read(program) == before, 'IN never changes')
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return finish('brand')


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
