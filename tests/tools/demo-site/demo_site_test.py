#!/usr/bin/env python3
"""The demo operator site, started for real on loopback: pages, the login
cookie, the game page's param elements, the server data and the files.

Run by ctest; with GTEST_OUTPUT=xml:DIR/ it also writes its results in the
GoogleTest report form, so that the test summary counts them."""
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
from xml.sax.saxutils import quoteattr

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "demo-site", "demo_site.py")


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


class DemoSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.TemporaryDirectory()
        cls.loader = b"MZ demo loader" + bytes(range(256))
        with open(os.path.join(cls.files.name, "loader.dll"), "wb") as f:
            f.write(cls.loader)
        ready = os.path.join(cls.files.name, "ready")
        cls.process = subprocess.Popen([sys.executable, SITE, "--host", "127.0.0.2", "--port", "0",
                                        "--files", cls.files.name, "--ready", ready], stdout=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(ready) and open(ready).read().endswith("\n"):
                break
            time.sleep(0.05)
        cls.base = open(ready).read().strip()

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait()
        cls.files.cleanup()

    def get(self, path, cookie=None, follow=True):
        request = urllib.request.Request(self.base + path)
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

    def test_quick_play_redirects_to_the_game_page_of_a_numbered_server_only(self):
        status, headers, _ = self.get("/servers?play=2", follow=False)
        self.assertEqual(status, 302)
        self.assertEqual(headers["Location"], self.base + "/game/play?sid=2")
        self.assertEqual(self.get("/servers?play=x", follow=False)[0], 200)

    def test_game_page_carries_the_loader_parameters_in_order(self):
        body = self.get("/game/play?sid=2", cookie="user=bob")[2].decode("utf-8")
        params = re.findall(r'<param name="([^"]+)" value="([^"]*)">', body)
        self.assertEqual([name for name, _ in params], ["libmd5", "liburl", "size", "param1", "param2"])
        values = dict(params)
        self.assertEqual(values["libmd5"], hashlib.md5(self.loader).hexdigest())
        self.assertEqual(values["liburl"], self.base + "/files/loader.dll")
        self.assertEqual(values["param1"], "server=2")
        self.assertEqual(values["param2"], "user=bob")
        self.assertIn("<param", self.get("/game2/play?sid=x")[2].decode("utf-8"))

    def test_server_data_and_files(self):
        reply = json.loads(self.get("/serverinfo?sid=3", cookie="user=carol")[2].decode("utf-8"))
        self.assertEqual(reply["status"], "ok")
        self.assertEqual(reply["user_name"], "carol")
        self.assertEqual(reply["server_name"], "三区 远山")
        self.assertEqual(len(reply["list"]), 3)
        self.assertEqual(self.get("/files/loader.dll")[2], self.loader)
        self.assertEqual(self.get("/files/loader.dll.md5")[2].decode(), hashlib.md5(self.loader).hexdigest())
        for bad in ("/files/../demo_site.py", "/files/.ready", "/files/missing.dll", "/files/missing.dll.md5"):
            self.assertEqual(self.get(bad)[0], 404, bad)


class Report(unittest.TextTestResult):
    """Keeps each test's outcome for the report."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.outcomes = []

    def addSuccess(self, test):
        super().addSuccess(test)
        self.outcomes.append((test, None))

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self.outcomes.append((test, self._exc_info_to_string(err, test)))

    def addError(self, test, err):
        super().addError(test, err)
        self.outcomes.append((test, self._exc_info_to_string(err, test)))


def write_report(result, directory):
    os.makedirs(directory, exist_ok=True)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<testsuites name="demo_site_test">',
             '<testsuite name="DemoSite" tests="%d">' % len(result.outcomes)]
    for test, failure in result.outcomes:
        name = test.id().split(".")[-1]
        if failure is None:
            lines.append('<testcase name=%s status="run" result="completed"/>' % quoteattr(name))
        else:
            lines.append('<testcase name=%s status="run"><failure message=%s/></testcase>' %
                         (quoteattr(name), quoteattr(failure)))
    lines += ["</testsuite>", "</testsuites>"]
    with open(os.path.join(directory, "demo_site_test.xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(DemoSiteTest)
    result = unittest.TextTestRunner(resultclass=Report, verbosity=2).run(suite)
    output = os.environ.get("GTEST_OUTPUT", "")
    if output.startswith("xml:"):
        write_report(result, output[len("xml:"):])
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
