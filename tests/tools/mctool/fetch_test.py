#!/usr/bin/env python3
"""Checks of `mctool fetch` against the loopback test server.

Usage: fetch_test.py [--wine WINE-RUN] MCTOOL
Needs ORVEX_TEST_HTTP_PORT (build-aux/run-tests.sh starts the server);
without it the check is skipped (exit code 77).
"""
import os
import shutil
import sys
import tempfile

from mctool_runner import SKIP, Tool, check, finish, generated as expected, loopback_base, read
import time
import urllib.request


def main():
    base = loopback_base()
    if base is None:
        return SKIP
    tool = Tool(sys.argv[1:])
    tag = ('w' if tool.wine else 'n') + str(os.getpid())

    def url(name, size, seed, extra=''):
        return '%s/gen/%d/%d?id=%s-%s%s' % (base, size, seed, tag, name, extra)

    def server_log(name):
        """The record once every request is answered (the server logs a
        request after its last byte, which the tool may have read first)."""
        for _ in range(200):
            with urllib.request.urlopen('%s/_stats?format=lines&id=%s-%s' % (base, tag, name)) as r:
                lines = [line.split('\t') for line in r.read().decode().splitlines()]
            if ['active', '0'] in lines:
                break
            time.sleep(0.05)
        return lines

    work = tempfile.mkdtemp(prefix='mctool-fetch-')
    p = lambda name: os.path.join(work, name)
    try:
        # Whole file, slowly: the progress line shows on standard error.
        code, out, err = tool.run('fetch', url('whole', 700001, 3, '&drip=65536,10'), tool.path(p('whole')))
        check(code == 0, 'fetch whole: exit %d: %s' % (code, err))
        check(os.path.exists(p('whole')) and read(p('whole')) == expected(700001, 3), 'fetch whole: byte-exact')
        check('%' in err, 'fetch whole: progress on standard error')

        # A range, END inclusive; the cookie reaches the server.
        code, out, err = tool.run('fetch', url('range', 5000, 4), tool.path(p('range')),
                                  '--range', '100-199', '--cookie', 'session=abc')
        check(code == 0 and read(p('range')) == expected(5000, 4)[100:200], 'fetch --range 100-199: %s' % err)
        requests = [f for f in server_log('range') if f[0] == 'request']
        check(len(requests) == 1 and requests[0][4] == 'session=abc' and requests[0][5] == 'bytes=100-199',
              'fetch --range/--cookie: server saw %r' % requests)

        # Stalled: the time-out ends the attempt, the retry resumes.
        code, out, err = tool.run('fetch', url('stall', 300000, 5, '&stall=6000&stall_at=150000'),
                                  tool.path(p('stall')), '--timeout', '1000')
        check(code == 0 and read(p('stall')) == expected(300000, 5), 'fetch --timeout after a stall: %s' % err)

        # Failures: non-zero exit, a message, and OUT untouched.
        with open(p('keep'), 'wb') as f:
            f.write(b'old contents')
        for name, target in (('e404', url('e404', 5000, 6, '&status=404')),
                             ('file', url('file', 5000, 6, '&redirect=302&to=file%3A%2F%2F%2Fetc%2Fhostname'))):
            code, out, err = tool.run('fetch', target, tool.path(p('keep')))
            check(code == 1 and 'failed' in err and 'not written' in err, 'fetch %s: exit %d: %s' % (name, code, err))
            check(read(p('keep')) == b'old contents', 'fetch %s: OUT left as it was' % name)
        check('HTTP status 404' in tool.run('fetch', url('e404b', 10, 6, '&status=404'), tool.path(p('x')))[2],
              'fetch 404: the status is named')
        check(not os.path.exists(p('x')), 'fetch 404: no OUT')

        # https: trusted through --cacert; each refusal named, once tried,
        # and OUT left as it was.
        tls_port, ca = os.environ.get('ORVEX_TEST_HTTPS_PORT'), os.environ.get('ORVEX_TEST_CA')
        if tls_port and ca:
            def tls(host, name, size, seed):
                return 'https://%s:%s/gen/%d/%d?id=%s-%s' % (host, tls_port, size, seed, tag, name)
            code, out, err = tool.run('fetch', tls('127.0.0.1', 'tls', 300000, 7), tool.path(p('tls')),
                                      '--cacert', tool.path(ca))
            check(code == 0 and read(p('tls')) == expected(300000, 7), 'fetch https --cacert: exit %d: %s' % (code, err))
            cases = [('127.0.0.6', 'certificate of an unknown CA', ['--cacert', tool.path(ca)]),
                     ('127.0.0.5', 'self-signed certificate', ['--cacert', tool.path(ca)]),
                     ('127.0.0.7', 'certificate expired', ['--cacert', tool.path(ca)]),
                     ('127.0.0.8', 'certificate for another host name', ['--cacert', tool.path(ca)])]
            # The test CA itself is unknown without --cacert, unless the run
            # put it into the Wine prefix's root store.
            if not (tool.wine and os.environ.get('ORVEX_TEST_CA_IN_ROOT') == '1'):
                cases.append(('127.0.0.1', 'certificate of an unknown CA', []))
            for host, reason, extra in cases:
                start = time.monotonic()
                code, out, err = tool.run('fetch', tls(host, 'refused', 1000, 8), tool.path(p('keep')), *extra)
                check(code == 1 and ('refused: ' + reason) in err and 'not written' in err,
                      'fetch https %s: exit %d: %s' % (host, code, err))
                check(time.monotonic() - start < 20 and 'attempt(s)' not in err, 'fetch https %s: not retried' % host)
                check(read(p('keep')) == b'old contents', 'fetch https %s: OUT left as it was' % host)
            with open(p('not-pem'), 'wb') as f:
                f.write(b'no certificate here')
            code, out, err = tool.run('fetch', tls('127.0.0.1', 'bad-ca', 10, 1), tool.path(p('y')),
                                      '--cacert', tool.path(p('not-pem')))
            check(code == 1 and 'no CA certificates' in err and not os.path.exists(p('y')),
                  'fetch --cacert of no PEM: exit %d: %s' % (code, err))
        else:
            print('fetch: https checks skipped: ORVEX_TEST_HTTPS_PORT or ORVEX_TEST_CA is not set')

        # Wrong arguments.
        for args in (['fetch', url('args', 10, 1)], ['fetch', url('args', 10, 1), p('y'), '--range', '9-3'],
                     ['fetch', url('args', 10, 1), p('y'), '--timeout', 'soon'],
                     ['fetch', url('args', 10, 1), p('y'), '--what', 'x']):
            code, out, err = tool.run(*args)
            check(code == 2, 'fetch usage %r: exit %d' % (args[2:], code))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return finish('fetch')


if __name__ == '__main__':
    sys.exit(main())
