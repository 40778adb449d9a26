#!/usr/bin/env python3
"""Writes seeds for zip_fuzz, memory_image_fuzz and manifest_fuzz: zip files
(stored and deflated entries), plain memory-archive images and manifests in
the text and binary forms."""
import io
import os
import struct
import sys
import zipfile


def put(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def zips(folder):
    for method, name in ((zipfile.ZIP_STORED, 'stored'), (zipfile.ZIP_DEFLATED, 'deflated')):
        out = io.BytesIO()
        with zipfile.ZipFile(out, 'w', method) as z:
            z.writestr('dir/', b'')
            z.writestr('dir/a.txt', b'alpha ' * 40)
            z.writestr('b.lua', b'return { skin = "bg.png" }\n')
            z.writestr('empty.bin', b'')
        put(folder, name, out.getvalue())


def image_item(name, data):
    units = name.encode('utf-16-le')
    return struct.pack('<I', len(name)) + units + b'\0\0' + struct.pack('<I', len(data)) + data


def images(folder):
    put(folder, 'two-items', image_item('a.txt', b'alpha') + image_item('dir\\b.png', bytes(range(64))))
    put(folder, 'empty-item', image_item('e', b''))


def manifests(folder):
    md5 = '0123456789abcdef0123456789abcdef'
    text = ('http://cdn/game|$\r\nv7|#\r\n*|[]\r\ntop.bin|%s|10\r\ndata\\sub|[]\r\n'
            'a.png|%s|#0|100|pack1.ood\r\nb.txt|%s|#100|50|pack1.ood\r\n' % (md5, md5, md5))
    put(folder, 'text', b'\xff\xfe' + text.encode('utf-16-le'))
    entries = b''
    for name, length, offset, package in (('top.bin', 10, -1, ''), ('data\\sub\\a.png', 100, 0, 'pack1.ood')):
        entries += struct.pack('<I', len(name)) + name.encode('utf-16-le') + bytes(range(16))
        entries += struct.pack('<IiI', length, offset, len(package)) + package.encode('utf-16-le')
    put(folder, 'binary', b'OOC1' + struct.pack('<II', 2, 7) + entries)


def main():
    out = sys.argv[1]
    zips(os.path.join(out, 'zip'))
    images(os.path.join(out, 'memory-image'))
    manifests(os.path.join(out, 'manifest'))


if __name__ == '__main__':
    main()
