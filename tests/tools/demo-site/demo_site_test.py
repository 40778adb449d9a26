#!/usr/bin/env python3
"""The demo operator site, started for real on loopback: pages, the login
cookie, the game page's param elements and loader knobs, the server data,
the files on the main host and the mirrors, the stalled host, the record of
loader downloads and the revocation lists.

Run by ctest; with GTEST_OUTPUT=xml:DIR/ it also writes its results in the
GoogleTest report form, so that the test summary counts them."""
import hashlib
import json
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import unittest_report  # noqa: E402

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "demo-site", "demo_site.py")


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def start_site(files, *options):
    """The site on a free port with the options; its process and address."""
    ready = os.path.join(files, "ready")
    if os.path.exists(ready):
        os.remove(ready)
    process = subprocess.Popen([sys.executable, SITE, "--host", "127.0.0.2", "--port", "0", "--files", files,
                                "--ready", ready] + list(options), stdout=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(ready) and open(ready).read().endswith("\n"):
            break
        time.sleep(0.05)
    return process, open(ready).read().strip()


class DemoSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.TemporaryDirectory()
        cls.loader = b"MZ demo loader" + bytes(range(256))
        # Stand-ins for the sample loader's variants: the site only serves bytes.
        cls.variants = {name: ("MZ %s " % name).encode() + bytes(range(200)) * 3
                        for name in ("signed.lod", "unsigned.lod", "other-signer.lod", "tampered.lod",
                                     "signed.lod.z")}
        for name, data in [("loader.dll", cls.loader)] + list(cls.variants.items()):
            with open(os.path.join(cls.files.name, name), "wb") as f:
                f.write(data)
        cls.process, cls.base = start_site(cls.files.name)

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait()
        cls.files.cleanup()

    def get(self, path, cookie=None, follow=True, host=None):
        base = self.base if host is None else self.base.replace("127.0.0.2", host)
        request = urllib.request.Request(base + path)
        if cookie:
            request.add_header("Cookie", cookie)
        opener = urllib.request.build_opener() if follow else urllib.request.build_opener(NoRedirect)
        try:
            with opener.open(request, timeout=10) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def test_pages_answer_with_their_titles(self):
        for path, title in (("/entry", "Demo game entry"), ("/servers", "Demo game servers"),
                            ("/logout", "Logged out"), ("/download?s=abc", "Demo download centre"),
                            ("/site", "Demo site"), ("/faq", "Demo faq")):
            status, headers, body = self.get(path)
            self.assertEqual(status, 200, path)
            self.assertIn("charset=utf-8", headers["Content-Type"])
            self.assertIn("<title>%s</title>" % title, body.decode("utf-8"), path)
        self.assertEqual(self.get("/nothing")[0], 404)

    def test_login_sets_the_cookie_and_leads_to_the_servers(self):
        status, headers, _ = self.get("/login?user=alice", follow=False)
        self.assertEqual(status, 302)
        self.assertEqual(headers["Location"], self.base + "/servers")
        self.assertTrue(headers["Set-Cookie"].startswith("user=alice"))
        body = self.get("/servers", cookie="user=alice")[2].decode("utf-8")
        self.assertIn("Player: alice", body)
        self.assertEqual(len(re.findall(r'href="/game/play\?sid=\d"', body)), 3)

    def test_login_with_a_server_number_leads_to_its_quick_play(self):
        for query, location in (("&play=3", "/servers?play=3"), ("&play=x", "/servers")):
            status, headers, _ = self.get("/login?user=bob" + query, follow=False)
            self.assertEqual(status, 302, query)
            self.assertEqual(headers["Location"], self.base + location, query)

    def test_autoplay_goes_from_the_entry_page_through_login_to_the_game_page(self):
        self.assertEqual(self.get("/entry", follow=False)[0], 200)
        files = tempfile.TemporaryDirectory()
        process, base = start_site(files.name, "--autoplay", "2", "--mirrors", "")
        try:
            hops = []
            url = base + "/entry"
            while len(hops) < 5:
                try:
                    with urllib.request.build_opener(NoRedirect).open(url, timeout=10) as reply:
                        status, body = reply.status, reply.read().decode("utf-8")
                        break
                except urllib.error.HTTPError as error:
                    self.assertEqual(error.code, 302, url)
                    url = error.headers["Location"]
                    hops.append(url[len(base):])
            self.assertEqual(hops, ["/login?user=player&play=2", "/servers?play=2", "/game/play?sid=2"])
            self.assertEqual(status, 200)
            self.assertIn('<param name="libmd5"', body)
        finally:
            process.terminate()
            process.wait()
            files.cleanup()
        # A bad server number is refused at start.
        bad = subprocess.run([sys.executable, SITE, "--port", "0", "--autoplay", "-1"], capture_output=True, text=True)
        self.assertNotEqual(bad.returncode, 0)
        self.assertIn("--autoplay", bad.stderr)

    def test_quick_play_redirects_to_the_game_page_of_a_numbered_server_only(self):
        status, headers, _ = self.get("/servers?play=2", follow=False)
        self.assertEqual(status, 302)
        self.assertEqual(headers["Location"], self.base + "/game/play?sid=2")
        self.assertEqual(self.get("/servers?play=x", follow=False)[0], 200)

    def params(self, path):
        status, _, body = self.get(path)
        self.assertEqual(status, 200, path)
        return re.findall(r'<param name="([^"]+)" value="([^"]*)">', body.decode("utf-8"))

    def md5(self, name):
        # The launcher's digest text: the digest bytes in reverse order.
        return hashlib.md5(self.variants[name]).digest()[::-1].hex()

    def test_game_page_carries_the_loader_parameters_in_order(self):
        params = self.params("/game/play?sid=2")
        self.assertEqual([name for name, _ in params], ["libmd5", "liburl", "size", "param1", "param2", "param3"])
        values = dict(params)
        self.assertEqual(values["libmd5"], self.md5("signed.lod"))
        self.assertEqual(values["liburl"], self.base + "/files/signed.lod")
        self.assertEqual(values["size"], "64")
        self.assertEqual(values["param1"], "server=2")
        self.assertEqual(values["param2"], "7")
        self.assertEqual(values["param3"], "cdnip=127.0.0.3|127.0.0.4")
        self.assertIn("<param", self.get("/game2/play?sid=x")[2].decode("utf-8"))

    def test_loader_knobs_choose_the_file_the_digest_and_what_the_hosts_serve(self):
        cases = (
            # knobs, liburl's path, announced digest (None: none of the files'), bytes served
            ("loader=signed", "/files/signed.lod", "signed.lod", "signed.lod"),
            ("loader=unsigned", "/files/unsigned.lod", "unsigned.lod", "unsigned.lod"),
            ("loader=other-signer", "/files/other-signer.lod", "other-signer.lod", "other-signer.lod"),
            ("loader=tampered", "/files/tampered.lod", "tampered.lod", "tampered.lod"),
            ("loader=compressed", "/files/signed.lod.z", "signed.lod", "signed.lod.z"),
            ("loader=truncated", "/files/signed.lod?cut=half", "signed.lod", "half"),
            ("loader=badmd5", "/files/signed.lod", None, "signed.lod"),
            ("loader=signed&stall=main", "/files/signed.lod?stall=main", "signed.lod", "signed.lod"),
        )
        digests = {hashlib.md5(data).digest()[::-1].hex() for data in self.variants.values()}
        for knob, path, announced, served in cases:
            values = dict(self.params("/game/play?sid=1&" + knob))
            self.assertEqual(values["liburl"], self.base + path, knob)
            if announced is None:
                self.assertNotIn(values["libmd5"], digests, knob)
            else:
                self.assertEqual(values["libmd5"], self.md5(announced), knob)
            expected = self.variants["signed.lod"][:len(self.variants["signed.lod"]) // 2] if served == "half" \
                else self.variants[served]
            # Every mirror serves the same, with the launcher's "pv" piece
            # appended either way.
            for host in ("127.0.0.3", "127.0.0.4"):
                for pv in ("&pv=10004" if "?" in path else "?pv=10004", "?pv=10004"):
                    status, _, body = self.get(path + pv, host=host)
                    self.assertEqual((status, body), (200, expected), (knob, host, pv))

    def test_bad_knob_values_get_a_page_that_names_them(self):
        for knob in ("loader=nothing", "stall=mirror"):
            status, _, body = self.get("/game/play?sid=1&" + knob)
            self.assertEqual(status, 400, knob)
            self.assertIn(knob, body.decode("utf-8"))

    def test_the_main_host_stalls_while_the_mirrors_answer_and_the_log_names_each_host(self):
        port = int(self.base.rsplit(":", 1)[1])
        path = "/files/signed.lod?stall=main&pv=10004"
        with socket.create_connection(("127.0.0.2", port)) as stalled:
            stalled.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.2:%d\r\n\r\n" % (path, port)).encode())
            stalled.settimeout(1.5)
            with self.assertRaises(socket.timeout):
                stalled.recv(1)
            # The mirror is asked under the main host's name, as the
            # launcher's connection does.
            request = urllib.request.Request("http://127.0.0.3:%d%s" % (port, path))
            request.add_header("Host", "127.0.0.2:%d" % port)
            with urllib.request.urlopen(request, timeout=10) as reply:
                self.assertEqual(reply.read(), self.variants["signed.lod"])
        # Files that are no loader are not recorded.
        self.get("/files/loader.dll")
        log = self.get("/loader-log")[2].decode("utf-8").splitlines()
        self.assertIn("127.0.0.2 %s 127.0.0.2:%d" % (path, port), log)
        self.assertIn("127.0.0.3 %s 127.0.0.2:%d" % (path, port), log)
        self.assertLess(log.index("127.0.0.2 %s 127.0.0.2:%d" % (path, port)),
                        log.index("127.0.0.3 %s 127.0.0.2:%d" % (path, port)))
        self.assertFalse([line for line in log if "loader.dll" in line])

    def test_revocation_lists(self):
        def entries(body):
            out = []
            while len(body) >= 20:
                count = struct.unpack_from("<I", body, 16)[0]
                out.append((body[:16], body[20:20 + 2 * count].decode("utf-16-le")))
                body = body[20 + 2 * count:]
            self.assertEqual(body, b"")
            return out

        digest = hashlib.md5(self.variants["signed.lod"]).digest()
        for name, expected in (("empty", []), ("signed", [(digest, "")]),
                               ("message", [(digest, "This loader was withdrawn")])):
            status, _, body = self.get("/revocation/" + name)
            self.assertEqual(status, 200, name)
            self.assertEqual(entries(body), expected, name)
        # The digest bytes are the four 32-bit words A, B, C, D of the MD5
        # state, each little-endian; the digest text writes D, C, B, A.
        words = struct.unpack("<4I", self.get("/revocation/signed")[2][:16])
        self.assertEqual("".join("%08x" % w for w in reversed(words)), self.md5("signed.lod"))
        self.assertEqual(self.get("/revocation/other")[0], 404)

    def test_server_data_and_files(self):
        reply = json.loads(self.get("/serverinfo?sid=3", cookie="user=carol")[2].decode("utf-8"))
        self.assertEqual(reply["status"], "ok")
        self.assertEqual(reply["user_name"], "carol")
        self.assertEqual(reply["server_name"], "三区 远山")
        self.assertEqual(len(reply["list"]), 3)
        self.assertEqual(self.get("/files/loader.dll")[2], self.loader)
        self.assertEqual(self.get("/files/loader.dll.md5")[2].decode(), hashlib.md5(self.loader).digest()[::-1].hex())
        for bad in ("/files/../demo_site.py", "/files/.ready", "/files/missing.dll", "/files/missing.dll.md5"):
            self.assertEqual(self.get(bad)[0], 404, bad)


    def test_report_requests_are_answered_and_listed_in_order(self):
        for channel in ("a1", "b2"):
            self.assertEqual(self.get("/report?c=" + channel)[:3:2], (200, b"ok"))
        log = self.get("/report-log")[2].decode("utf-8").splitlines()
        self.assertEqual([line for line in log if line in ("/report?c=a1", "/report?c=b2")],
                         ["/report?c=a1", "/report?c=b2"])


def main():
    return unittest_report.run(DemoSiteTest, "demo_site_test", "DemoSite")


if __name__ == "__main__":
    sys.exit(main())
