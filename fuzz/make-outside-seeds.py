#!/usr/bin/env python3
"""Seeds of the fuzz targets for outside data, one folder per target: the
test pages, and what the demo operator site answers (its pages, server data
and revocation lists, run in this process on a loopback port), with the
game page's parameters, install.inf and mcconfig.ini laid out as the
launcher writes them.

Usage: make-outside-seeds.py OUT
"""
import html.parser
import os
import struct
import sys
import tempfile
import threading
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "demo-site"))
import demo_site  # noqa: E402


class Params(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pairs = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "param" and "name" in attrs and "value" in attrs:
            self.pairs.append((attrs["name"], attrs["value"]))


def demo_answers():
    """{path: body} of the demo site, or {} when it cannot run here."""
    files = tempfile.mkdtemp(prefix="orvex-seeds-")
    with open(os.path.join(files, "signed.lod"), "wb") as f:
        f.write(b"MZ stand-in loader for the seeds")
    demo_site.Handler.site = demo_site.Site("127.0.0.1", 0, files, [])
    demo_site.Handler.site.autoplay = 0
    try:
        server = demo_site.Server(("127.0.0.1", 0), demo_site.Handler)
    except OSError:
        return {}
    demo_site.Handler.site.port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    answers = {}
    for path in ("/entry", "/servers", "/game/play?sid=2", "/game/play?sid=3&loader=unsigned",
                 "/game2/play?sid=1&loader=compressed", "/site", "/download?s=demo", "/serverinfo?sid=2",
                 "/serverinfo?sid=1&reply=broken", "/revocation/empty", "/revocation/signed",
                 "/revocation/message"):
        try:
            with urllib.request.urlopen(demo_site.Handler.site.base + path, timeout=10) as answer:
                answers[path] = answer.read()
        except OSError:
            pass
    server.shutdown()
    return answers


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    answers = demo_answers()
    pages = os.path.join(ROOT, "tests", "support", "pages")
    for name in sorted(os.listdir(pages)):
        with open(os.path.join(pages, name), "rb") as f:
            data = f.read()
        if name.endswith(".json"):
            for form in range(8):
                write(os.path.join(out, "server-data"), "test-%d-%s" % (form, name), bytes([form]) + data)
        else:
            write(os.path.join(out, "page"), name, data)
    for i, (path, data) in enumerate(sorted(answers.items())):
        if path.startswith("/serverinfo"):
            for form in range(8, 16):
                write(os.path.join(out, "server-data"), "demo-%d-%d" % (i, form), bytes([form]) + data)
        elif path.startswith("/revocation/"):
            write(os.path.join(out, "revocation-list"), path.rsplit("/", 1)[1], data)
        else:
            write(os.path.join(out, "page"), "demo-%d.html" % i, data)
            found = Params()
            found.feed(data.decode("utf-8", "replace"))
            if found.pairs:
                lines = "\n".join("%s=%s" % pair for pair in found.pairs)
                write(os.path.join(out, "game-parameters"), "demo-%d" % i, lines.encode("utf-8"))
    # A list of two entries, one without a message, for the reader's loop.
    write(os.path.join(out, "revocation-list"), "two",
          b"\x01" * 16 + struct.pack("<I", 0) + b"\x02" * 16 + struct.pack("<I", 3) + "abc".encode("utf-16-le"))
    write(os.path.join(out, "game-parameters"), "hosts",
          "libmd5=0123456789abcdef0123456789abcdef\nliburl=http://user@[::1]:8080/a/tavrine.lod?x=1#f\n"
          "size=64\nparam1=server=2\nparam3=cdnip= 10.0.0.2 |10.0.0.3:81|[::2]|\n".encode("utf-8"))
    install = os.path.join(out, "install-files")
    for i, path in enumerate(("C:\\Users\\player\\orvex\\demo", "D:\\orvex\\demo", "\\\\share\\orvex\\demo")):
        write(install, "install-%d" % i, b"\x00" + path.encode("utf-16-le"))
    write(install, "mcconfig-on", b"\x01" + struct.pack("<II", 0x0751, 1))
    write(install, "mcconfig-off", b"\x01" + struct.pack("<II", 0x0342, 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
