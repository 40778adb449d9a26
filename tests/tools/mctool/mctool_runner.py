"""Runs mctool natively or under Wine for the command-line tests, and the
checks they share: failures are collected, not raised, so that one run
reports every failed check."""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from http_server import mt19937_state  # noqa: E402

SKIP = 77
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)


def finish(name):
    """The closing line of a test script; its exit status."""
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    print('%s: all checks passed' % name)
    return 0


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def loopback_base():
    """The loopback test server's address, or None when none runs."""
    port = os.environ.get('ORVEX_TEST_HTTP_PORT')
    if not port:
        print('skipped: ORVEX_TEST_HTTP_PORT is not set; build-aux/run-tests.sh starts the server')
        return None
    return 'http://127.0.0.1:%s' % port


def generated(size, seed):
    """The loopback server's /gen/<size>/<seed> data."""
    gen = random.Random()
    gen.setstate(mt19937_state(seed))
    return gen.randbytes((size + 3) & ~3)[:size]


class Tool:
    def __init__(self, argv):
        self.wine = None
        if argv[0] == '--wine':
            self.wine, argv = argv[1], argv[2:]
        self.exe = argv[0]

    def path(self, p):
        return 'Z:' + p.replace('/', '\\') if self.wine else p

    def run(self, *args):
        command = ([self.wine] if self.wine else []) + [self.exe] + list(args)
        try:
            r = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        except subprocess.TimeoutExpired:
            if not self.wine:
                raise
            # Under Wine a new process can wait for the Wine server while
            # other test programs keep it busy: one more try, said aloud.
            print('note: %s %s did not answer under Wine within 120 s; running it once more'
                  % (os.path.basename(self.exe), ' '.join(args)), file=sys.stderr)
            r = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        return r.returncode, r.stdout.decode('utf-8', 'replace'), r.stderr.decode('utf-8', 'replace')
