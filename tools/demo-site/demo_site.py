#!/usr/bin/env python3
"""The demo operator site: the pages a game operator's web site offers the
launcher, served on loopback. Standard library only.

    demo_site.py [--host 127.0.0.2] [--port 8718] [--mirrors 127.0.0.3,127.0.0.4]
                 [--files DIR] [--ready FILE] [--autoplay N] [--tls-dir DIR]

With --port 0 a free port is taken. The site also listens on each mirror
address at the same port (--mirrors "" for none): the loader's alternative
hosts. Every request knows the address it arrived at. Once listening, the
site prints "demo site ready on http://HOST:PORT" and, with --ready, writes
that address into FILE. With --autoplay N the site plays by itself (a
log-off leads back through the entry page), as a
player who logs in and picks server N would: the entry page leads to
/login?user=player&play=N, which leads to the quick play of server N.
With --tls-dir the site speaks https only (its address starts "https://"):
each address presents DIR/leaf-ADDRESS.pem (certificate, then key), as
build-aux/make-test-certs.sh makes them for 127.0.0.1 to 127.0.0.4. An
operator's staging site needs the same: a certificate for the name (or
address) of every host the launcher is sent to, the main site and every
loader mirror, from a CA the players' systems trust, or from the private
CA that the launcher's trust settings name.

Pages (HTML, UTF-8):
    /entry                 the game's entry page, with a login form
    /login?user=NAME       logs in (cookie "user"), then redirects to /servers
                           (with &play=N: to /servers?play=N)
    /servers               the server list: links to the game pages
    /servers?play=N        quick play: redirects to the game page of server N
    /logout                logs out (clears the cookie)
    /download?s=CODE       the download centre for a channel code
    /game/play?sid=N       the game page of server N (the quiet prefix /game/),
    /game2/play?sid=N      with its "param" elements: libmd5, liburl, size
                           (megabytes wanted on disk), param1 "server=N",
                           param2 "7" and param3 "cdnip=" with the mirror hosts
                           joined by "|" (the loader's alternative hosts)
    /site /forum /charge /faq
                           the operator's other pages
    /serverinfo?sid=N      the server data as JSON (status, user name, current
                           server, log-off and IM addresses, server list);
                           with reply=broken the reply is cut short (no JSON),
                           with reply=deep-objects or deep-arrays it holds a
                           member nested 100,000 levels deep, with reply=huge
                           300 MB of filler follow it
    /files/NAME            a file of the --files directory (the loader, the
                           plug-in installer, launcher builds); NAME.md5 gives
                           the MD5 of NAME in the launcher's digest text (the
                           digest bytes reversed, 32 hex digits) when only NAME
                           exists; libmd5 has the same form. The test
                           set-up puts a stand-in program there as
                           "hall.exe" (the hall program) and
                           "orvexsetup.exe" (the plug-in installer); a test
                           publishes a launcher build by writing NAME (and,
                           for a text of its own, NAME.md5) into that
                           directory (ORVEX_DEMO_SITE_FILES in the tests)
    /loader-log            one line "ADDRESS PATH HOST-HEADER" per request for
                           a loader file (*.lod, *.lod.z) since the start, in
                           order of arrival (stalled requests included)
    /report?...            the launcher's report request: answers "ok"
    /report-log            one line per report request since the start: its
                           path and query, in order of arrival
    /revocation/empty      an empty revocation list
    /revocation/signed     one entry: the digest of signed.lod, no message
    /revocation/message    one entry: the digest of signed.lod with the message
                           "This loader was withdrawn"
    /_ping                 "ok"

The game page's knobs choose the loader delivery of that page load:
    loader=signed          (default) signed.lod and its MD5
    loader=unsigned|other-signer|tampered
                           that variant of the sample loader and its MD5
    loader=compressed      signed.lod.z; libmd5 is the MD5 of the unpacked
                           signed.lod
    loader=truncated       libmd5 of the whole signed.lod, but every host
                           serves only its first half
    loader=badmd5          signed.lod with a digest that no host's bytes have
    loader=probe-import    probe-import.lod (imports orvexprobe.dll) and its MD5
    stall=main             the main host never answers the loader download
                           (it holds the connection until the client goes);
                           the mirrors answer
    hostile=amp-text|amp-attr
                           the page with 1 MB of "&" in its text or in an
                           attribute value
    hostile=huge           the page and 300 MB of filler after it, chunked
An unknown knob value gets a 400 page that names it.

The knobs that act at download time travel in liburl's query, which
survives the launcher's host replacement and its appended "pv=" piece
(after "&" or a second "?"):
    /files/NAME?stall=main /files/NAME?cut=half
A revocation list is 16 digest bytes (the MD5 digest in its raw byte order,
which is its four 32-bit words little-endian), a 32-bit little-endian count
N and N UTF-16LE characters of message, per entry.
"""
import argparse
import hashlib
import html
import http.server
import json
import math
import os
import re
import select
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

import tls_listener
from tls_listener import TlsListener

SERVERS = [(1, "一区 晨曦"), (2, "二区 星河"), (3, "三区 远山")]
# The game page's loader knob: the file that liburl names and the file whose
# MD5 libmd5 announces (None: a digest that no file has).
LOADERS = {
    "signed": ("signed.lod", "signed.lod"),
    "unsigned": ("unsigned.lod", "unsigned.lod"),
    "other-signer": ("other-signer.lod", "other-signer.lod"),
    "tampered": ("tampered.lod", "tampered.lod"),
    "compressed": ("signed.lod.z", "signed.lod"),
    "truncated": ("signed.lod", "signed.lod"),
    "badmd5": ("signed.lod", None),
    "probe-import": ("probe-import.lod", "probe-import.lod"),
}
STALLS = ("main",)
REVOKED = "signed.lod"
WITHDRAWN = "This loader was withdrawn"
# How long a stalled download is held at most when the client stays.
STALL_SECONDS = 600


def is_loader_file(name):
    return name.endswith(".lod") or name.endswith(".lod.z")


def knobs(query):
    """The name=value pieces of a query, split at "&" and also at "?", so
    that a "?pv=..." appended to a query that already had one leaves the
    earlier values whole."""
    values = {}
    for piece in re.split(r"[&?]", query):
        name, _, value = piece.partition("=")
        if name:
            values.setdefault(urllib.parse.unquote(name), urllib.parse.unquote(value))
    return values


class Site:
    def __init__(self, host, port, files, mirrors=()):
        self.host = host
        self.port = port
        self.files = files
        self.mirrors = list(mirrors)
        self.lock = threading.Lock()
        self.loader_log = []
        self.report_log = []
        self.autoplay = 0

    def record_loader_request(self, line):
        with self.lock:
            self.loader_log.append(line)

    def record_report(self, line):
        with self.lock:
            self.report_log.append(line)

    def report_lines(self):
        with self.lock:
            return list(self.report_log)

    def loader_lines(self):
        with self.lock:
            return list(self.loader_log)

    def file_bytes(self, name):
        path = self.file_path(name)
        if path is None:
            return None
        with open(path, "rb") as f:
            return f.read()

    scheme = "http"

    @property
    def base(self):
        return "%s://%s:%d" % (self.scheme, self.host, self.port)

    def file_md5(self, name):
        path = self.file_path(name)
        if path is None:
            return None
        with open(path, "rb") as f:
            return digest_text(f.read())

    def file_path(self, name):
        """A plain file name inside the files directory, or None."""
        if not self.files or not name or "/" in name or "\\" in name or name.startswith("."):
            return None
        path = os.path.join(self.files, name)
        return path if os.path.isfile(path) else None


_MD5_SHIFTS = [7, 12, 17, 22] * 4 + [5, 9, 14, 20] * 4 + [4, 11, 16, 23] * 4 + [6, 10, 15, 21] * 4
_MD5_SINES = [int(abs(math.sin(i + 1)) * 2 ** 32) & 0xFFFFFFFF for i in range(64)]


def _md5_blocks(state, data):
    """The MD5 chaining state after the whole 64-byte blocks of data."""
    a0, b0, c0, d0 = state
    for at in range(0, len(data) - len(data) % 64, 64):
        words = struct.unpack("<16I", data[at:at + 64])
        a, b, c, d = a0, b0, c0, d0
        for i in range(64):
            if i < 16:
                f, g = (b & c) | (~b & d), i
            elif i < 32:
                f, g = (d & b) | (~d & c), (5 * i + 1) % 16
            elif i < 48:
                f, g = b ^ c ^ d, (3 * i + 5) % 16
            else:
                f, g = c ^ (b | ~d), (7 * i) % 16
            f = (f + a + _MD5_SINES[i] + words[g]) & 0xFFFFFFFF
            a, d, c = d, c, b
            b = (b + ((f << _MD5_SHIFTS[i]) | (f >> (32 - _MD5_SHIFTS[i])))) & 0xFFFFFFFF
        a0, b0, c0, d0 = (a0 + a) & 0xFFFFFFFF, (b0 + b) & 0xFFFFFFFF, (c0 + c) & 0xFFFFFFFF, (d0 + d) & 0xFFFFFFFF
    return a0, b0, c0, d0


def digest_text(data):
    """The launcher's digest text of the bytes: its file digest (MD5 with
    the launcher's own padding) as the digest bytes in reverse order, 32
    lower-case hexadecimal digits. The padding is RFC 1321's except for a
    non-empty whole number of blocks (no padding at all) and a last block
    of exactly 56 bytes (the length over the 0x80 byte)."""
    rest = len(data) % 64
    if data and rest == 0:
        state = _md5_blocks((0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476), data)
    elif rest == 56:
        last = bytearray(data[len(data) - 56:]) + struct.pack("<Q", len(data) * 8)
        state = _md5_blocks((0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476), data[:len(data) - 56] + bytes(last))
    else:
        return hashlib.md5(data).digest()[::-1].hex()
    return struct.pack("<4I", *state)[::-1].hex()


def page(title, body):
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title></head>\n"
            "<body>\n<h1>%s</h1>\n%s\n</body></html>\n" % (html.escape(title), html.escape(title), body))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    site = None
    timeout = 120
    # Headers and body go out as separate writes: with Nagle's algorithm the
    # body would wait for the client's delayed acknowledgement (up to 40 ms
    # a reply on loopback), as no operator's web server makes it wait.
    disable_nagle_algorithm = True

    def setup(self):
        tls_listener.handshake(self)
        super().setup()

    def log_message(self, format, *args):
        pass

    def send(self, status, body, content_type="text/html; charset=utf-8", headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def user(self):
        cookies = self.headers.get("Cookie", "")
        for part in cookies.split(";"):
            name, _, value = part.strip().partition("=")
            if name == "user" and value:
                return urllib.parse.unquote(value)
        return ""

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        route = {
            "/entry": self.entry,
            "/login": self.login,
            "/servers": self.servers,
            "/logout": self.logout,
            "/download": self.download,
            "/serverinfo": self.server_info,
            "/_ping": lambda q: self.send(200, "ok", "text/plain"),
        }.get(url.path)
        if route is not None:
            return route(query)
        if url.path in ("/game/play", "/game2/play"):
            return self.game(query)
        if url.path in ("/site", "/forum", "/charge", "/faq"):
            name = url.path[1:]
            return self.send(200, page("Demo %s" % name, "<p>The operator's %s page.</p>" % name))
        if url.path.startswith("/files/"):
            return self.file(url.path[len("/files/"):], knobs(url.query))
        if url.path == "/report":
            self.site.record_report(self.path)
            return self.send(200, "ok", "text/plain")
        if url.path == "/report-log":
            return self.send(200, "".join(line + "\n" for line in self.site.report_lines()), "text/plain")
        if url.path == "/loader-log":
            return self.send(200, "".join(line + "\n" for line in self.site.loader_lines()), "text/plain")
        if url.path.startswith("/revocation/"):
            return self.revocation(url.path[len("/revocation/"):])
        self.send(404, page("Not found", "<p>No such page: %s</p>" % html.escape(url.path)))

    def entry(self, query):
        if self.site.autoplay:
            target = "%s/login?user=player&play=%d" % (self.site.base, self.site.autoplay)
            return self.send(302, page("Logging in", "<p><a href=\"%s\">Log in</a></p>" % html.escape(target)),
                             headers=(("Location", target),))
        body = ("<p>Welcome to the demo game.</p>\n"
                "<form action=\"/login\"><input name=\"user\" value=\"player\">"
                "<input type=\"submit\" value=\"Log in\"></form>\n"
                "<p><a href=\"/login?user=player\">Log in as player</a></p>")
        self.send(200, page("Demo game entry", body))

    def login(self, query):
        user = query.get("user", [""])[0].strip() or "player"
        cookie = "user=%s; Path=/" % urllib.parse.quote(user)
        play = query.get("play", [""])[0]
        target = self.site.base + "/servers" + ("?play=" + play if play.isdigit() else "")
        self.send(302, page("Logged in", "<p><a href=\"%s\">Servers</a></p>" % html.escape(target)),
                  headers=(("Location", target), ("Set-Cookie", cookie)))

    def servers(self, query):
        play = query.get("play", [""])[0]
        if play.isdigit():
            # Quick play: straight on to that server's game page.
            target = "%s/game/play?sid=%s" % (self.site.base, play)
            return self.send(302, page("Playing", "<p><a href=\"%s\">Play</a></p>" % target),
                             headers=(("Location", target),))
        user = self.user()
        items = "\n".join("<li><a href=\"/game/play?sid=%d\">%s</a></li>" % (sid, html.escape(name))
                          for sid, name in SERVERS)
        greeting = "<p>Player: %s</p>" % html.escape(user) if user else "<p>Not logged in.</p>"
        self.send(200, page("Demo game servers", greeting + "\n<ul>\n" + items + "\n</ul>"))

    def logout(self, query):
        clear = ("Set-Cookie", "user=; Path=/; Max-Age=0")
        if self.site.autoplay:
            # Playing by itself: straight back through the entry page.
            target = self.site.base + "/entry"
            return self.send(302, page("Logged out", "<p><a href=\"%s\">Entry</a></p>" % html.escape(target)),
                             headers=(("Location", target), clear))
        self.send(200, page("Logged out", "<p><a href=\"/entry\">Back to the entry page</a></p>"), headers=(clear,))

    def download(self, query):
        code = query.get("s", [""])[0]
        body = "<p>Download centre for channel %s.</p>\n<p><a href=\"/entry\">Play now</a></p>" % html.escape(code)
        self.send(200, page("Demo download centre", body))

    def game(self, query):
        sid = query.get("sid", ["1"])[0]
        if not sid.isdigit():
            sid = "1"
        loader = query.get("loader", ["signed"])[0]
        stall = query.get("stall", [""])[0]
        if loader not in LOADERS or (stall and stall not in STALLS):
            bad = "loader=%s" % loader if loader not in LOADERS else "stall=%s" % stall
            return self.send(400, page("Bad game page request", "<p>No such knob value: %s</p>" % html.escape(bad)))
        served, announced = LOADERS[loader]
        if announced is None:
            data = self.site.file_bytes(served) or b""
            md5 = digest_text(b"not these bytes:" + data)
        else:
            md5 = self.site.file_md5(announced) or "0" * 32
        tokens = []
        if stall:
            tokens.append("stall=" + stall)
        if loader == "truncated":
            tokens.append("cut=half")
        url = self.site.base + "/files/" + served + ("?" + "&".join(tokens) if tokens else "")
        params = [
            ("libmd5", md5),
            ("liburl", url),
            ("size", "64"),
            ("param1", "server=%s" % sid),
            ("param2", "7"),
            ("param3", "cdnip=" + "|".join(self.site.mirrors)),
        ]
        elements = "\n".join("<param name=\"%s\" value=\"%s\">" % (html.escape(n), html.escape(v)) for n, v in params)
        body = "<p>Server %s is starting.</p>\n<object id=\"game\">\n%s\n</object>" % (html.escape(sid), elements)
        hostile = query.get("hostile", [""])[0]
        if hostile == "amp-text":
            body += "\n<p>" + "&" * (1 << 20) + "</p>"
        elif hostile == "amp-attr":
            body += "\n<div title=\"" + "&" * (1 << 20) + "\">x</div>"
        elif hostile == "huge":
            return self.send_huge(page("Demo game", body).encode("utf-8"), 300 << 20)
        elif hostile:
            return self.send(400, page("Bad game page request", "<p>No such knob value: hostile=%s</p>"
                                       % html.escape(hostile)))
        self.send(200, page("Demo game", body))

    def send_huge(self, head, pad, content_type="text/html; charset=utf-8"):
        """head and pad bytes of filler, chunked and made as they go out: a
        client that takes it all takes them all."""
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        if self.command == "HEAD":
            return
        piece = b"<p>filler</p>" * 80000
        try:
            self.wfile.write(b"%x\r\n%s\r\n" % (len(head), head))
            while pad > 0:
                data = piece[:pad]
                pad -= len(data)
                self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def server_info(self, query):
        sid = query.get("sid", ["1"])[0]
        names = dict(SERVERS)
        current = names.get(int(sid) if sid.isdigit() else 1, SERVERS[0][1])
        reply = {
            "status": "ok",
            "user_name": self.user() or "guest",
            "server_name": current,
            "logout_url": self.site.base + "/logout",
            "gsurl": self.site.base + "/site",
            "list": [{"server_name": name, "server_url": "%s/game/play?sid=%d" % (self.site.base, n)}
                     for n, name in SERVERS],
        }
        shape = query.get("reply", [""])[0]
        if shape in ("deep-objects", "deep-arrays"):
            # A member nested 100,000 levels deep (600 KB).
            opening, closing = ('{"a":', "}") if shape == "deep-objects" else ("[", "]")
            reply["deep"] = "@DEEP@"
            text = json.dumps(reply, ensure_ascii=False).replace(
                '"@DEEP@"', opening * 100000 + "1" + closing * 100000)
        else:
            text = json.dumps(reply, ensure_ascii=False)
        if shape == "broken":
            text = text[:len(text) // 2]
        if shape == "huge":
            return self.send_huge(text.encode("utf-8"), 300 << 20, "application/json; charset=utf-8")
        self.send(200, text, "application/json; charset=utf-8")

    def local_address(self):
        return self.connection.getsockname()[0]

    def file(self, name, tokens):
        address = self.local_address()
        if is_loader_file(name):
            self.site.record_loader_request("%s %s %s" % (address, self.path, self.headers.get("Host", "-")))
        data = self.site.file_bytes(name)
        if data is not None:
            if tokens.get("stall") == "main" and address == self.site.host:
                return self.stall()
            if tokens.get("cut") == "half":
                data = data[:len(data) // 2]
            return self.send(200, data, "application/octet-stream")
        if name.endswith(".md5"):
            digest = self.site.file_md5(name[:-4])
            if digest is not None:
                return self.send(200, digest, "text/plain")
        self.send(404, page("Not found", "<p>No such file.</p>"))

    def stall(self):
        """Answers nothing: holds the connection until the client closes it
        (or STALL_SECONDS pass), reading and dropping whatever it sends."""
        self.close_connection = True
        deadline = time.monotonic() + STALL_SECONDS
        while time.monotonic() < deadline:
            readable, _, _ = select.select([self.connection], [], [], 1.0)
            if not readable:
                continue
            try:
                if not self.connection.recv(4096):
                    return
            except OSError:
                return

    def revocation(self, name):
        message = {"empty": None, "signed": "", "message": WITHDRAWN}
        if name not in message:
            return self.send(404, page("Not found", "<p>No such revocation list: %s</p>" % html.escape(name)))
        body = b""
        if message[name] is not None:
            data = self.site.file_bytes(REVOKED)
            if data is None:
                return self.send(404, page("Not found", "<p>%s is missing from the files.</p>" % REVOKED))
            text = message[name].encode("utf-16-le")
            # The launcher's digest of the file, in its raw byte order.
            body = bytes.fromhex(digest_text(data))[::-1] + struct.pack("<I", len(text) // 2) + text
        self.send(200, body, "application/octet-stream")


class Server(TlsListener, socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def use_tls(servers, folder):
    for server in servers:
        server.tls = tls_listener.context(os.path.join(folder, "leaf-%s.pem" % server.server_address[0]))


def listen(host, port, mirrors):
    """The main server and one per mirror address, all at one port. With
    port 0 the main server's free port is taken; when a mirror address has
    it in use, everything is tried again with another port."""
    for _ in range(20):
        servers = [Server((host, port), Handler)]
        try:
            for mirror in mirrors:
                servers.append(Server((mirror, servers[0].server_address[1]), Handler))
            return servers
        except OSError as error:
            for server in servers:
                server.server_close()
            if port != 0:
                sys.exit("demo site: cannot listen on %s at port %d: %s" % (mirror, port, error))
    sys.exit("demo site: found no port free on %s and every mirror address" % host)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.2")
    parser.add_argument("--port", type=int, default=8718)
    parser.add_argument("--mirrors", default="127.0.0.3,127.0.0.4")
    parser.add_argument("--files", default="")
    parser.add_argument("--ready", default="")
    parser.add_argument("--autoplay", type=int, default=0, metavar="N",
                        help="the entry page logs in and plays server N by itself (0: off)")
    parser.add_argument("--tls-dir", default="", help="https only, with the leaf certificates of DIR")
    options = parser.parse_args()
    mirrors = [m.strip() for m in options.mirrors.split(",") if m.strip()]
    Handler.site = Site(options.host, options.port, os.path.abspath(options.files) if options.files else "", mirrors)
    if options.autoplay < 0:
        parser.error("--autoplay takes a server number (1 and up) or 0")
    Handler.site.autoplay = options.autoplay
    servers = listen(options.host, options.port, mirrors)
    if options.tls_dir:
        use_tls(servers, options.tls_dir)
        Site.scheme = "https"
    server = servers[0]
    Handler.site.port = server.server_address[1]
    for mirror in servers[1:]:
        threading.Thread(target=mirror.serve_forever, daemon=True).start()
    address = Handler.site.base
    if options.ready:
        with open(options.ready, "w") as f:
            f.write(address + "\n")
    print("demo site ready on " + address, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
