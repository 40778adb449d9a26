#!/usr/bin/env python3
"""Loopback HTTP server for the download tests and benchmarks.

Serves generated files with Range/206 support and injects faults per request,
chosen by the query of the URL, so that tests running at the same time never
disturb each other. Standard library only.

    GET /gen/<size>/<seed>?<options>   <size> bytes of generated data
    GET /gen/<size>/<seed>/<options>   the same, the options as a path segment
                                       (for clients that keep no query); the
                                       query wins where both name an option
    GET /gen/<size>/<seed>/<options>/<name>   the same under any name (for
                                       a web base that fetches by name)
    GET /_stats?id=<id>                what was sent for <id>, as JSON, or with
                                       format=lines as tab-separated lines:
                                       "bytes\t<n>", "active\t<n>" (requests
                                       still being answered), then per answered
                                       request "request\t<status>\t<local
                                       address>\t<Host>\t<Cookie>\t<Range>\t
                                       <User-Agent>\t<X-Test>\t<stall>\t<path>" ("-"
                                       for a missing header)
    GET /_ping                         "ok"
    PUT /blob/<name>                   keeps the request body as <name>
                                       (letters, digits, "-", "_", ".")
    GET /blob/<name>?<options>         that body, with the options below
                                       as for generated data
    GET /blob/<name>/<options>         the same, the options as a path segment
    GET /page/<name>?<options>         the page tests/support/pages/<name> as
                                       text/html, with "{{PORT}}" replaced by
                                       the server's port, "{{ID}}" by the id,
                                       "{{COUNT}}" by the number of this
                                       request for the id and
                                       "{{REPEAT <n>}}text{{END}}" by n times
                                       the text; the options
                                       redirect (with to), status, stall and
                                       times apply as below; pad=<n> adds <n>
                                       bytes of filler text after the page,
                                       made as it is sent (with chunked=1
                                       chunked, else with its Content-Length)

The data of /gen/<size>/<seed> is the output of the 32-bit Mersenne Twister
(MT19937, seeded like std::mt19937(seed)), each word stored little-endian,
cut to <size> bytes. Files are generated once into the data directory and
streamed from there with sendfile.

Options (all optional):
    id=<text>             accounting key: bytes sent and the requests seen
                          (path, Host, local address, Cookie, Range, status)
    times=<n>             apply the faults below only to the first <n>
                          requests of this id; later requests are served
                          normally
    redirect=<code>       answer 301/302/303/307/308 with a small body ...
    redirect_from=<n>     ... only from the <n>-th request of this id on
    to=<url>              ... whose Location is <url> (any scheme), or
    hops=<n>              ... the same URL with hops=<n-1>; hops=0 serves
    status=<code>         answer <code> (404, 503 ...) with an error body
    stall=<ms>            stop sending for <ms> milliseconds (ended early
                          when the client closes the connection; the
                          request log tells "left" or "waited") ...
    stall_at=<offset>     ... once the body reaches this file offset (only
                          when the request starts before it; default: at
                          the start of the body)
    cut=<o1,o2,...>       close the connection at the first listed file
                          offset beyond the start of the request
    drip=<bytes>,<ms>     send <bytes> every <ms> milliseconds ...
    drip_at=<offset>      ... only in answers whose body holds this offset
    cut_every=<n>         close the connection half-way through the body of
                          every <n>-th ranged answer of this id (whatever
                          `times` says)
    length=<+k|-k>        declare a Content-Length off by k bytes
    chunked=1             chunked transfer encoding
    norange=1             ignore the Range header: always the whole file
    flip=<offset>         flip every bit of the byte at this file offset in
                          the first answer of this id whose body holds it
                          (once per id, whatever `times` says; a body cut
                          before the byte does not hold it)

The server listens on 127.0.0.1, 127.0.0.2 and 127.0.0.3 with the same
port, so a test can redirect to a different host on loopback.

With --tls-dir (the certificates of build-aux/make-test-certs.sh) it serves
the same over TLS on a second port, common to 127.0.0.1 to 127.0.0.8; the
certificate depends on the address: 127.0.0.1 to .4 a leaf of the test CA
for that address, .5 a self-signed one, .6 one of an unknown CA, .7 an
expired one, .8 one for another host name.
"""

import argparse
import json
import os
import random
import re
import select
import signal
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "demo-site"))
import tls_listener  # noqa: E402
from tls_listener import TlsListener  # noqa: E402
from urllib.parse import parse_qs, quote, urlsplit

ERROR_BODY = b"ERROR-BODY " * 372 + b"\n"
REDIRECT_BODY = b"REDIRECT-BODY " * 73 + b"\n"
CHUNK = 1 << 20
PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")


def mt19937_state(seed):
    """State of std::mt19937(seed) in the form random.setstate() takes."""
    mt = [seed & 0xFFFFFFFF]
    for i in range(1, 624):
        prev = mt[-1]
        mt.append((1812433253 * (prev ^ (prev >> 30)) + i) & 0xFFFFFFFF)
    return (3, tuple(mt) + (624,), None)


BLOB_NAME = re.compile(r"^[A-Za-z0-9_.-]{1,120}$")


class DataFiles:
    """Generated files, made once in the data directory, and the files that
    tests put."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()

    def path(self, size, seed):
        path = os.path.join(self.folder, "gen-%d-%d.bin" % (size, seed))
        with self.lock:
            if not os.path.exists(path):
                gen = random.Random()
                gen.setstate(mt19937_state(seed))
                tmp = path + ".part"
                with open(tmp, "wb") as out:
                    left = size
                    while left > 0:
                        n = min(left, CHUNK)
                        # Whole words only, so the stream matches word by word.
                        out.write(gen.randbytes((n + 3) & ~3)[:n])
                        left -= n
                os.replace(tmp, path)
        return path

    def put_blob(self, name, body):
        folder = os.path.join(self.folder, "blobs")
        os.makedirs(folder, exist_ok=True)
        tmp = os.path.join(folder, name + ".part")
        with open(tmp, "wb") as out:
            out.write(body)
        os.replace(tmp, os.path.join(folder, name))

    def blob_path(self, name):
        """The stored file, or None."""
        if not BLOB_NAME.match(name) or name.endswith(".part"):
            return None
        path = os.path.join(self.folder, "blobs", name)
        return path if os.path.isfile(path) else None


class Ledger:
    """Bytes sent and requests seen, per id; the fault counters."""

    def __init__(self):
        self.lock = threading.Lock()
        self.entries = {}

    def entry(self, key):
        return self.entries.setdefault(key, {"bytes": 0, "requests": [], "faulted": 0,
                                             "active": 0})

    def begin(self, key):
        """Counts a request in; returns its number for this id (from 1)."""
        with self.lock:
            e = self.entry(key)
            e["active"] += 1
            e["seen"] = e.get("seen", 0) + 1
            return e["seen"]

    def add_bytes(self, key, n):
        with self.lock:
            self.entry(key)["bytes"] += n

    def add_request(self, key, record):
        with self.lock:
            e = self.entry(key)
            e["requests"].append(record)
            e["active"] -= 1

    def take_flip(self, key):
        """True the first time only, per id."""
        with self.lock:
            e = self.entry(key)
            if e.get("flipped"):
                return False
            e["flipped"] = True
            return True

    def count_ranged(self, key):
        """The number of this ranged answer for the id (from 1)."""
        with self.lock:
            e = self.entry(key)
            e["ranged"] = e.get("ranged", 0) + 1
            return e["ranged"]

    def take_fault(self, key, times):
        """True while this id has faults left (times < 0: always)."""
        with self.lock:
            e = self.entry(key)
            if times >= 0 and e["faulted"] >= times:
                return False
            e["faulted"] += 1
            return True

    def report(self, key):
        with self.lock:
            e = self.entry(key)
            return {"id": key, "bytes": e["bytes"], "active": e["active"],
                    "requests": list(e["requests"])}

    def report_lines(self, key):
        report = self.report(key)
        lines = ["bytes\t%d" % report["bytes"], "active\t%d" % report["active"]]
        fields = ("status", "local", "host", "cookie", "range", "agent", "test", "stall", "path")
        for r in report["requests"]:
            lines.append("\t".join(["request"] + [
                "-" if r[f] is None else str(r[f]) for f in fields]))
        return ("\n".join(lines) + "\n").encode()


def parse_range(header, size):
    """(first, last) inclusive for a single byte range, None for no range,
    or "bad" when unsatisfiable."""
    if not header or not header.startswith("bytes=") or "," in header:
        return None
    first, _, last = header[6:].strip().partition("-")
    try:
        if first == "":
            n = int(last)
            if n <= 0:
                return "bad"
            return (max(size - n, 0), size - 1)
        a = int(first)
        b = int(last) if last else size - 1
    except ValueError:
        return None
    if a >= size or b < a:
        return "bad"
    return (a, min(b, size - 1))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvexTestServer/1.0"
    timeout = 120

    def setup(self):
        tls_listener.handshake(self)
        super().setup()
        # Header and body go out in separate writes; without this the
        # client's delayed acknowledgement holds each small answer back.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("http_server: " + (format % args) + "\n")

    # -- output, counted per id ------------------------------------------

    def send(self, data):
        self.connection.sendall(data)
        self.server.ledger.add_bytes(self.key, len(data))

    def send_head(self, status, headers):
        lines = ["HTTP/1.1 %d %s" % (status, self.responses.get(status, ("",))[0])]
        lines.append("Server: " + self.server_version)
        for name, value in headers:
            lines.append("%s: %s" % (name, value))
        if self.close_connection:
            lines.append("Connection: close")
        self.status = status
        self.send(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1"))

    def send_small(self, status, body, headers=()):
        self.send_head(status, list(headers) + [
            ("Content-Type", "text/plain"), ("Content-Length", str(len(body)))])
        if self.command != "HEAD":
            self.send(body)

    # -- requests ----------------------------------------------------------

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        url = urlsplit(self.path)
        query = {}
        parts = url.path.split("/")
        if (len(parts) == 5 and parts[1] == "gen") or (len(parts) == 4 and parts[1] == "blob"):
            query.update({k: v[-1] for k, v in parse_qs(parts[-1], keep_blank_values=True).items()})
        elif len(parts) == 6 and parts[1] == "gen":
            # /gen/<size>/<seed>/<options>/<name>: any name is the same file
            query.update({k: v[-1] for k, v in parse_qs(parts[4], keep_blank_values=True).items()})
        query.update({k: v[-1] for k, v in parse_qs(url.query, keep_blank_values=True).items()})
        self.key = query.get("id", "")
        self.status = 0
        self.stalled = None
        counted = url.path not in ("/_stats", "/_ping")
        self.ordinal = self.server.ledger.begin(self.key) if counted else 0
        try:
            if url.path == "/_ping":
                self.send_small(200, b"ok\n")
            elif url.path == "/_stats":
                if query.get("format") == "lines":
                    body = self.server.ledger.report_lines(self.key)
                else:
                    body = json.dumps(self.server.ledger.report(self.key)).encode()
                self.send_small(200, body, [("Cache-Control", "no-store")])
            elif url.path.startswith("/gen/"):
                self.serve_generated(url, query)
            elif url.path.startswith("/blob/"):
                self.serve_blob(url, query)
            elif url.path.startswith("/page/"):
                self.serve_page(url, query)
            else:
                self.send_small(404, ERROR_BODY)
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            self.close_connection = True
        except ValueError:
            # An option that is no number: a refused request, not a crash.
            if self.status == 0:
                self.send_small(400, ERROR_BODY)
            self.close_connection = True
        finally:
            if counted:
                self.server.ledger.add_request(self.key, {
                    "path": self.path,
                    "host": self.headers.get("Host", ""),
                    "local": self.connection.getsockname()[0],
                    "cookie": self.headers.get("Cookie"),
                    "range": self.headers.get("Range"),
                    "agent": self.headers.get("User-Agent"),
                    "test": self.headers.get("X-Test"),
                    "stall": self.stalled,
                    "status": self.status,
                })

    def do_PUT(self):
        url = urlsplit(self.path)
        name = url.path[len("/blob/"):] if url.path.startswith("/blob/") else ""
        self.key = ""
        self.status = 0
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length > 0 else b""
        if not BLOB_NAME.match(name):
            self.send_small(400, ERROR_BODY)
            return
        self.server.files.put_blob(name, body)
        self.send_small(200, b"stored\n")

    def serve_blob(self, url, query):
        path = self.server.files.blob_path(url.path.split("/")[2])
        if path is None:
            self.send_small(404, ERROR_BODY)
            return
        self.serve_file(url, query, path, os.path.getsize(path))

    def serve_generated(self, url, query):
        parts = url.path.split("/")
        try:
            size, seed = int(parts[2]), int(parts[3])
        except (IndexError, ValueError):
            self.send_small(404, ERROR_BODY)
            return
        self.serve_file(url, query, None, size, seed)

    def serve_file(self, url, query, path, size, seed=0):
        """A file with the faults of the query; path None: generated data."""
        faulty = self.server.ledger.take_fault(self.key, int(query.get("times", "-1")))

        if faulty and "redirect" in query and self.ordinal >= int(query.get("redirect_from", "1")):
            code = int(query["redirect"])
            if "to" in query:
                location = query["to"]
            else:
                hops = int(query.get("hops", "1"))
                if hops > 0:
                    rest = {k: v for k, v in query.items() if k != "hops"}
                    rest["hops"] = str(hops - 1)
                    if hops - 1 == 0:
                        rest.pop("redirect")
                    location = url.path + "?" + "&".join(
                        "%s=%s" % (k, quote(v, safe="")) for k, v in rest.items())
                else:
                    location = None
            if location is not None:
                self.send_small(code, REDIRECT_BODY, [("Location", location)])
                return
        if faulty and "status" in query:
            self.send_small(int(query["status"]), ERROR_BODY)
            return

        span = None if query.get("norange") == "1" else parse_range(self.headers.get("Range"), size)
        if span == "bad":
            self.send_small(416, ERROR_BODY, [("Content-Range", "bytes */%d" % size)])
            return
        first, last = span if span else (0, size - 1)
        count = last - first + 1 if size > 0 else 0
        headers = [("Content-Type", "application/octet-stream"), ("Accept-Ranges", "bytes")]
        if span:
            headers.append(("Content-Range", "bytes %d-%d/%d" % (first, last, size)))

        plan = self.fault_plan(query, first, count) if faulty else {}
        if "cut_every" in query and span and count > 1 \
                and self.server.ledger.count_ranged(self.key) % max(int(query["cut_every"]), 1) == 0:
            plan["cut"] = first + count // 2
        # A body cut before the byte does not hold it.
        if "flip" in query and count > 0 and first <= int(query["flip"]) <= last \
                and ("cut" not in plan or plan["cut"] > int(query["flip"])) \
                and self.server.ledger.take_flip(self.key):
            plan["flip"] = int(query["flip"])
        chunked = faulty and query.get("chunked") == "1"
        if chunked:
            headers.append(("Transfer-Encoding", "chunked"))
        else:
            declared = count + plan.get("length", 0)
            headers.append(("Content-Length", str(max(declared, 0))))
        if plan.get("length") or "cut" in plan:
            self.close_connection = True
        self.send_head(206 if span else 200, headers)
        if self.command == "HEAD" or count == 0:
            if chunked:
                self.send(b"0\r\n\r\n")
            return

        if path is None:
            path = self.server.files.path(size, seed)
        with open(path, "rb") as data:
            if not plan and not chunked:
                self.send_file(data, first, count)
            else:
                self.send_faulty(data, first, count, plan, chunked)

    def serve_page(self, url, query):
        name = url.path[len("/page/"):]
        path = os.path.join(PAGES, name)
        if "/" in name or name.startswith(".") or not os.path.isfile(path):
            self.send_small(404, ERROR_BODY)
            return
        faulty = self.server.ledger.take_fault(self.key, int(query.get("times", "-1")))
        if faulty and "redirect" in query and "to" in query:
            self.send_small(int(query["redirect"]), REDIRECT_BODY, [("Location", query["to"])])
            return
        if faulty and "status" in query:
            self.send_small(int(query["status"]), ERROR_BODY)
            return
        if faulty and "stall" in query and not self.hold(int(query["stall"]) / 1000.0):
            return
        with open(path, "rb") as page:
            body = page.read()
        body = (body.replace(b"{{PORT}}", str(self.server.server_address[1]).encode())
                .replace(b"{{ID}}", self.key.encode()).replace(b"{{COUNT}}", str(self.ordinal).encode()))
        body = re.sub(rb"\{\{REPEAT (\d+)\}\}(.*?)\{\{END\}\}", lambda m: m.group(2) * int(m.group(1)), body,
                      flags=re.S)
        pad = int(query.get("pad", "0"))
        chunked = pad > 0 and query.get("chunked") == "1"
        headers = [("Content-Type", "text/html"), ("Cache-Control", "no-store")]
        if chunked:
            headers.append(("Transfer-Encoding", "chunked"))
        else:
            headers.append(("Content-Length", str(len(body) + pad)))
        self.send_head(200, headers)
        if self.command == "HEAD":
            return
        if pad == 0:
            self.send(body)
            return
        # The filler is made piece by piece: a huge page costs no memory here.
        piece = (b"filler text " * (CHUNK // 12 + 1))[:CHUNK]
        pieces = [body]
        left = pad
        while pieces or left > 0:
            if not pieces:
                pieces.append(piece[:min(left, CHUNK)])
                left -= len(pieces[0])
            data = pieces.pop()
            self.send(b"%x\r\n%s\r\n" % (len(data), data) if chunked else data)
        if chunked:
            self.send(b"0\r\n\r\n")

    def hold(self, seconds):
        """The stall: sends nothing for `seconds`. False when the client
        closed the connection meanwhile."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                self.stalled = "waited"
                return True
            readable, _, _ = select.select([self.connection], [], [], left)
            if readable:
                try:
                    gone = self.connection.recv(1, socket.MSG_PEEK) == b""
                except OSError:
                    gone = True
                if gone:
                    self.stalled = "left"
                    self.close_connection = True
                    return False
                time.sleep(min(left, 0.05))

    def fault_plan(self, query, first, count):
        plan = {}
        end = first + count
        if "stall" in query:
            at = int(query.get("stall_at", first))
            if first <= at < end and (at > first or "stall_at" not in query):
                plan["stall"] = (at, int(query["stall"]) / 1000.0)
        if "cut" in query:
            cuts = sorted(int(c) for c in query["cut"].split(",") if c)
            beyond = [c for c in cuts if first < c < end]
            if beyond:
                plan["cut"] = beyond[0]
        if "drip" in query and ("drip_at" not in query or first <= int(query["drip_at"]) < end):
            n, ms = query["drip"].split(",")
            plan["drip"] = (max(int(n), 1), int(ms) / 1000.0)
        if "length" in query:
            plan["length"] = int(query["length"])
        return plan

    def send_file(self, data, first, count):
        if self.server.tls is not None:
            # No sendfile through TLS: large writes instead of its 8 KiB ones.
            data.seek(first)
            while count > 0:
                block = data.read(min(count, 1 << 20))
                if not block:
                    break
                self.send(block)
                count -= len(block)
            return
        sent = self.connection.sendfile(data, first, count)
        self.server.ledger.add_bytes(self.key, sent)

    def send_faulty(self, data, first, count, plan, chunked):
        pos, end = first, first + count
        if "cut" in plan:
            end = plan["cut"]
        if plan.get("length", 0) < 0:
            # A shorter declared length: the surplus follows, then the close.
            pass
        step, pause = plan.get("drip", (64 * 1024, 0.0))
        stall = plan.get("stall")
        data.seek(pos)
        while pos < end:
            if stall and pos >= stall[0]:
                if not self.hold(stall[1]):
                    return
                stall = None
            n = min(step, end - pos)
            if stall and pos < stall[0]:
                n = min(n, stall[0] - pos)
            block = data.read(n)
            if not block:
                break
            flip = plan.get("flip")
            if flip is not None and pos <= flip < pos + len(block):
                block = bytearray(block)
                block[flip - pos] ^= 0xFF
                block = bytes(block)
            if chunked:
                block = b"%x\r\n" % len(block) + block + b"\r\n"
            self.send(block)
            pos += n
            if pause:
                time.sleep(pause)
        if stall and not self.hold(stall[1]):
            return
        if "cut" in plan:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        elif chunked:
            self.send(b"0\r\n\r\n")


class Server(TlsListener, ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


TLS_CERTIFICATES = [("127.0.0.%d" % n, "leaf-127.0.0.%d.pem" % n) for n in (1, 2, 3, 4)] + [
    ("127.0.0.5", "self-signed.pem"), ("127.0.0.6", "unknown-ca.pem"),
    ("127.0.0.7", "expired.pem"), ("127.0.0.8", "wrong-host.pem")]


def make_servers(hosts, port, files, ledger, verbose, contexts=None):
    for _ in range(20):
        servers = []
        try:
            for host in hosts:
                server = Server((host, port), Handler)
                if contexts is not None:
                    server.tls = contexts[host]
                port = server.server_address[1]
                servers.append(server)
        except OSError:
            for server in servers:
                server.server_close()
            if port == 0 or not servers:
                raise
            port = 0
            continue
        for server in servers:
            server.files, server.ledger, server.verbose = files, ledger, verbose
        return servers
    raise OSError("no common free port for " + ", ".join(hosts))


def write_port(path, port):
    tmp = path + ".part"
    with open(tmp, "w") as out:
        out.write("%d\n" % port)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--data-dir", required=True, help="where generated files go")
    parser.add_argument("--hosts", default="127.0.0.1,127.0.0.2,127.0.0.3")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--tls-dir", help="certificates for the TLS listeners")
    parser.add_argument("--tls-port-file", help="write the TLS port here once listening")
    args = parser.parse_args()

    os.makedirs(args.data_dir, exist_ok=True)
    servers = make_servers(args.hosts.split(","), args.port, DataFiles(args.data_dir),
                           Ledger(), args.verbose)
    port = servers[0].server_address[1]
    tls_port = None
    if args.tls_dir:
        contexts = {host: tls_listener.context(os.path.join(args.tls_dir, name)) for host, name in TLS_CERTIFICATES}
        tls_servers = make_servers([host for host, _ in TLS_CERTIFICATES], 0, servers[0].files,
                                   servers[0].ledger, args.verbose, contexts)
        tls_port = tls_servers[0].server_address[1]
        servers += tls_servers
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    if tls_port is not None and args.tls_port_file:
        write_port(args.tls_port_file, tls_port)
    if args.port_file:
        write_port(args.port_file, port)
    else:
        print(port, flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    done.wait()
    for server in servers:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
