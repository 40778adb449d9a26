#!/usr/bin/env python3
"""The demo operator site: the pages a game operator's web site offers the
launcher, served on loopback. Standard library only.

    demo_site.py [--host 127.0.0.2] [--port 8718] [--files DIR] [--ready FILE]

With --port 0 a free port is taken. Once listening, the site prints
"demo site ready on http://HOST:PORT" and, with --ready, writes that
address into FILE.

Pages (HTML, UTF-8):
    /entry                 the game's entry page, with a login form
    /login?user=NAME       logs in (cookie "user"), then redirects to /servers
    /servers               the server list: links to the game pages
    /servers?play=N        quick play: redirects to the game page of server N
    /logout                logs out (clears the cookie)
    /download?s=CODE       the download centre for a channel code
    /game/play?sid=N       the game page of server N (the quiet prefix /game/),
    /game2/play?sid=N      with its "param" elements: libmd5, liburl, size and
                           param1, param2 for the loader
    /site /forum /charge /faq
                           the operator's other pages
    /serverinfo?sid=N      the server data as JSON (status, user name, current
                           server, log-off and IM addresses, server list)
    /files/NAME            a file of the --files directory (the loader, the
                           plug-in installer, launcher builds); NAME.md5 gives
                           the MD5 of NAME as 32 hex digits when only NAME exists
    /_ping                 "ok"
"""
import argparse
import hashlib
import html
import http.server
import json
import os
import socketserver
import sys
import urllib.parse

SERVERS = [(1, "一区 晨曦"), (2, "二区 星河"), (3, "三区 远山")]
LOADER = "loader.dll"


class Site:
    def __init__(self, host, port, files):
        self.host = host
        self.port = port
        self.files = files

    @property
    def base(self):
        return "http://%s:%d" % (self.host, self.port)

    def file_md5(self, name):
        path = self.file_path(name)
        if path is None:
            return None
        with open(path, "rb") as f:
            return hashlib.md5(f.read()).hexdigest()

    def file_path(self, name):
        """A plain file name inside the files directory, or None."""
        if not self.files or not name or "/" in name or "\\" in name or name.startswith("."):
            return None
        path = os.path.join(self.files, name)
        return path if os.path.isfile(path) else None


def page(title, body):
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title></head>\n"
            "<body>\n<h1>%s</h1>\n%s\n</body></html>\n" % (html.escape(title), html.escape(title), body))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    site = None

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
            return self.file(url.path[len("/files/"):])
        self.send(404, page("Not found", "<p>No such page: %s</p>" % html.escape(url.path)))

    def entry(self, query):
        body = ("<p>Welcome to the demo game.</p>\n"
                "<form action=\"/login\"><input name=\"user\" value=\"player\">"
                "<input type=\"submit\" value=\"Log in\"></form>\n"
                "<p><a href=\"/login?user=player\">Log in as player</a></p>")
        self.send(200, page("Demo game entry", body))

    def login(self, query):
        user = query.get("user", [""])[0].strip() or "player"
        cookie = "user=%s; Path=/" % urllib.parse.quote(user)
        self.send(302, page("Logged in", "<p><a href=\"/servers\">Servers</a></p>"),
                  headers=(("Location", self.site.base + "/servers"), ("Set-Cookie", cookie)))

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
        self.send(200, page("Logged out", "<p><a href=\"/entry\">Back to the entry page</a></p>"),
                  headers=(("Set-Cookie", "user=; Path=/; Max-Age=0"),))

    def download(self, query):
        code = query.get("s", [""])[0]
        body = "<p>Download centre for channel %s.</p>\n<p><a href=\"/entry\">Play now</a></p>" % html.escape(code)
        self.send(200, page("Demo download centre", body))

    def game(self, query):
        sid = query.get("sid", ["1"])[0]
        if not sid.isdigit():
            sid = "1"
        md5 = self.site.file_md5(LOADER) or "0" * 32
        params = [
            ("libmd5", md5),
            ("liburl", self.site.base + "/files/" + LOADER),
            ("size", "64"),
            ("param1", "server=%s" % sid),
            ("param2", "user=%s" % (self.user() or "guest")),
        ]
        elements = "\n".join("<param name=\"%s\" value=\"%s\">" % (html.escape(n), html.escape(v)) for n, v in params)
        body = "<p>Server %s is starting.</p>\n<object id=\"game\">\n%s\n</object>" % (html.escape(sid), elements)
        self.send(200, page("Demo game", body))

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
        self.send(200, json.dumps(reply, ensure_ascii=False), "application/json; charset=utf-8")

    def file(self, name):
        path = self.site.file_path(name)
        if path is not None:
            with open(path, "rb") as f:
                return self.send(200, f.read(), "application/octet-stream")
        if name.endswith(".md5"):
            digest = self.site.file_md5(name[:-4])
            if digest is not None:
                return self.send(200, digest, "text/plain")
        self.send(404, page("Not found", "<p>No such file.</p>"))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.2")
    parser.add_argument("--port", type=int, default=8718)
    parser.add_argument("--files", default="")
    parser.add_argument("--ready", default="")
    options = parser.parse_args()
    Handler.site = Site(options.host, options.port, os.path.abspath(options.files) if options.files else "")
    server = Server((options.host, options.port), Handler)
    Handler.site.port = server.server_address[1]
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
