#!/usr/bin/env python3
"""mctool check-site against the demo operator site: the default game page
passes; a wrong loader digest, an unsigned or foreign-signed loader, a
withdrawn loader, a malformed server-data reply and a missing page fail
with a line that says why; wrong arguments are refused.

Usage: check_site_test.py [--wine WINE-RUN] MCTOOL
Needs ORVEX_DEMO_SITE (build-aux/run-tests.sh starts the site) and the
sample loader's variants among its files; without them the check is skipped
(exit code 77). The native build cannot judge signatures: there the trust
check passes only on an accepted digest.
"""
import os
import shutil
import sys
import tempfile
import urllib.error
import urllib.request

from mctool_runner import SKIP, Tool, check, finish

PUBLISHER = 'Orvex Sample Publisher'
SUPPORT = 'help@example.test'
ORDER = ['page', 'params', 'server-data', 'loader-download', 'md5', 'trust', 'revocation', 'result']


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as r:
            return r.read()
    except (urllib.error.URLError, OSError):
        return None


def fetch_text(url):
    data = fetch(url)
    return data.decode() if data else None


def report(out):
    """[(check, verdict, text)] of the tool's lines, in order."""
    found = []
    for line in out.splitlines():
        name, _, rest = line.partition(': ')
        verdict, _, text = rest.partition(' - ')
        found.append((name, verdict, text))
    return found


def write(path, text):
    with open(path, 'w', newline='') as f:
        f.write(text)


def main():
    site = os.environ.get('ORVEX_DEMO_SITE')
    if not site:
        print('skipped: ORVEX_DEMO_SITE is not set; build-aux/run-tests.sh starts the demo site')
        return SKIP
    signed = fetch_text(site + '/files/signed.lod.md5')
    unsigned = fetch_text(site + '/files/unsigned.lod.md5')
    if not signed or not unsigned:
        print('skipped: the demo site serves no sample loader variants (build sample_loader_variants)')
        return SKIP
    signed_size = len(fetch(site + '/files/signed.lod'))
    tool = Tool(sys.argv[1:])
    windows = tool.wine is not None
    work = tempfile.mkdtemp(prefix='mctool-check-site-')
    p = lambda name: os.path.join(work, name)
    try:
        server = ('[server]\nurl=%s/serverinfo?sid={sid}%%s\nparam=sid\nstatusKey=status\nstatusValue=ok\n'
                  'nameField=user_name\nlogoutField=logout_url\nserverKey=server_name\nnameKey=server_name\n'
                  'urlKey=server_url\nimKey1=gsurl\n' % site)
        write(p('server.ini'), server % '')
        write(p('broken.ini'), server % '&reply=broken')
        write(p('deep-objects.ini'), server % '&reply=deep-objects')
        write(p('deep-arrays.ini'), server % '&reply=deep-arrays')
        write(p('huge.ini'), server % '&reply=huge')
        trust = '[trust]\r\npublisher1=%s\r\nsupport=%s\r\nrevocationURL=%s/revocation/%%s\r\n' % (
            PUBLISHER, SUPPORT, site)
        write(p('signer.ini'), trust % 'empty')
        # The signed loader's digest listed too: what the native build can judge.
        write(p('digest.ini'), trust % 'empty' + 'digest1=%s\r\n' % signed.upper())
        write(p('revoked.ini'), trust % 'message' + 'digest1=%s\r\n' % signed)
        accepting = p('signer.ini') if windows else p('digest.ini')

        def run(query, trust_file=accepting, server_file=p('server.ini'), page='/game/play?sid=2'):
            args = ['check-site', site + page + query]
            if trust_file:
                args += ['--trust', tool.path(trust_file)]
            if server_file:
                args += ['--server', tool.path(server_file)]
            return tool.run(*args)

        cannot_judge = 'this build cannot judge signatures'
        trust_ok = ('ok', 'signed by "%s", an accepted publisher' % PUBLISHER) if windows else \
                   ('ok', 'digest %s is an accepted digest (%s' % (signed, cannot_judge))
        unsigned_refused = ('FAILED', 'the loader is not signed (or its signature does not verify) and digest %s is '
                            'not an accepted digest; the player sees "Invalid loader, contact %s"'
                            % (unsigned, SUPPORT)) if windows else \
                           ('FAILED', '%s (run the Windows build' % cannot_judge)
        # (what, run arguments, exit, {check: (verdict, text prefix)}, the checks reported, in order)
        cases = [
            ('default page passes', dict(query=''), 0,
             {'page': ('ok', site + '/game/play?sid=2, 6 "param" element(s)'),
              'params': ('ok', 'libmd5 %s, liburl %s/files/signed.lod, size 64 MB, 3 loader parameter(s)'
                         % (signed, site)),
              'server-data': ('ok', 'reply from %s/serverinfo?sid=2: user "guest", 3 server(s), current server '
                              '"二区 星河"' % site),
              'loader-download': ('ok', '%d bytes from %s/files/signed.lod?pv=10004' % (signed_size, site)),
              'md5': ('ok', signed), 'trust': trust_ok, 'revocation': ('ok', '0 entries, none for this loader'),
              'result': ('ok', "a player's launcher gets this game running")}, ORDER),
            ('compressed loader passes as its plain content', dict(query='&loader=compressed'), 0,
             {'loader-download': ('ok', '%d bytes from %s/files/signed.lod.z?pv=10004, unpacked to %d bytes'
                                  % (len(fetch(site + '/files/signed.lod.z')), site, signed_size)), 'md5': ('ok', signed), 'trust': trust_ok, 'result': ('ok', '')},
             ORDER),
            ('wrong loader digest', dict(query='&loader=badmd5'), 1,
             {'md5': ('FAILED', "the loader's digest is %s, the page announces " % signed),
              'result': ('FAILED', '1 check(s) failed')}, ORDER[:5] + ['result']),
            ('unsigned loader', dict(query='&loader=unsigned'), 1,
             {'md5': ('ok', unsigned), 'trust': unsigned_refused, 'result': ('FAILED', '1 check(s) failed')},
             ORDER),
            ('malformed server data', dict(query='', server_file=p('broken.ini')), 1,
             {'server-data': ('FAILED', 'the launcher refuses the reply of %s/serverinfo?sid=2&reply=broken: the '
                              'reply is no JSON object' % site),
              'md5': ('ok', signed), 'trust': trust_ok, 'result': ('FAILED', '1 check(s) failed')}, ORDER),
            # Hostile input: each is refused or read in bounded time, and the tool goes on.
            ('server data nested 100,000 objects deep', dict(query='', server_file=p('deep-objects.ini')), 1,
             {'server-data': ('FAILED', 'the launcher refuses the reply of %s/serverinfo?sid=2&reply=deep-objects: '
                              'the reply nests deeper than 64 levels' % site),
              'md5': ('ok', signed), 'result': ('FAILED', '1 check(s) failed')}, ORDER),
            ('server data nested 100,000 arrays deep', dict(query='', server_file=p('deep-arrays.ini')), 1,
             {'server-data': ('FAILED', 'the launcher refuses the reply of %s/serverinfo?sid=2&reply=deep-arrays: '
                              'the reply nests deeper than 64 levels' % site)}, ORDER),
            ('server data of 300 MB', dict(query='', server_file=p('huge.ini')), 1,
             {'server-data': ('FAILED', 'cannot fetch %s/serverinfo?sid=2&reply=huge: larger than 1048576 bytes, '
                              'which the launcher refuses' % site)}, ORDER),
            ('a megabyte of "&" in the page text', dict(query='&hostile=amp-text'), 0,
             {'page': ('ok', site + '/game/play?sid=2&hostile=amp-text, 6 "param" element(s)'),
              'result': ('ok', '')}, ORDER),
            ('a megabyte of "&" in an attribute', dict(query='&hostile=amp-attr'), 0,
             {'params': ('ok', 'libmd5 %s' % signed), 'result': ('ok', '')}, ORDER),
            ('a page of 300 MB', dict(query='&hostile=huge'), 1,
             {'page': ('FAILED', 'cannot fetch %s/game/play?sid=2&hostile=huge: the page is larger than 8388608 '
                       'bytes: the launcher refuses it' % site)}, ['page', 'result']),
            ('withdrawn loader', dict(query='', trust_file=p('revoked.ini')), 1,
             {'revocation': ('FAILED', 'the list withdraws this loader; the player sees "This loader was withdrawn"'),
              'result': ('FAILED', '1 check(s) failed')}, ORDER),
            ('no trust settings', dict(query='', trust_file=None, server_file=None), 1,
             {'server-data': ('skipped', 'no server settings given'),
              'trust': ('FAILED', 'no trust settings given (--trust TRUST.ini): the launcher accepts no loader'),
              'result': ('FAILED', '1 check(s) failed')}, ORDER[:6] + ['result']),
            ('missing page', dict(query='', page='/game/absent'), 1,
             {'page': ('FAILED', 'cannot fetch %s/game/absent: HTTP status 404' % site),
              'result': ('FAILED', '1 check(s) failed')}, ['page', 'result']),
            ('page without parameters', dict(query='', page='/entry'), 1,
             {'params': ('FAILED', 'the page has at most one "param" element')}, ['page', 'params', 'result']),
        ]
        if windows:
            cases.append(('foreign signer', dict(query='&loader=other-signer'), 1,
                          {'trust': ('FAILED', 'signed by "Orvex Other Publisher", not an accepted publisher; the '
                                     'player sees "Invalid signature of loader, contact %s"' % SUPPORT)}, ORDER))
        else:
            cases.append(('signer not judged natively', dict(query='', trust_file=p('signer.ini')), 1,
                          {'trust': ('FAILED', '%s (run the Windows build of mctool under Wine) and digest %s is '
                                     'not an accepted digest' % (cannot_judge, signed))}, ORDER))
        for what, args, code, expected, order in cases:
            got, out, err = run(**args)
            lines = report(out)
            check(got == code, '%s: exit %d (got %d; %s %s)' % (what, code, got, out, err))
            check([name for name, _, _ in lines] == order, '%s: checks %r (got %r)' % (what, order, lines))
            for name, (verdict, text) in expected.items():
                found = [(v, t) for n, v, t in lines if n == name]
                check(len(found) == 1 and found[0][0] == verdict and found[0][1].startswith(text),
                      '%s: %s: %s - %s... (got %r)' % (what, name, verdict, text, found))
            failed = [n for n, v, _ in lines if v == 'FAILED' and n != 'result']
            check(all(expected.get(n, ('',))[0] == 'FAILED' for n in failed),
                  '%s: only the expected checks fail (got %r)' % (what, failed))

        # The same site over https: every check passes with the test CA given
        # by --cacert; a refused certificate fails the page check with its
        # reason (the test CA is unknown without --cacert, unless the run put
        # it into the Wine prefix's root store).
        secure, ca = os.environ.get('ORVEX_DEMO_SITE_TLS'), os.environ.get('ORVEX_TEST_CA')
        if secure and ca:
            write(p('tls-server.ini'), (server % '').replace(site, secure))
            write(p('tls-trust.ini'), open(accepting).read().replace(site, secure))
            args = ['check-site', secure + '/game/play?sid=2', '--trust', tool.path(p('tls-trust.ini')),
                    '--server', tool.path(p('tls-server.ini'))]
            got, out, err = tool.run(*(args + ['--cacert', tool.path(ca)]))
            lines = report(out)
            check(got == 0 and [n for n, _, _ in lines] == ORDER and all(v == 'ok' for _, v, _ in lines),
                  'https site with --cacert: exit %d: %s %s' % (got, out, err))
            check(('loader-download', 'ok', '%d bytes from %s/files/signed.lod?pv=10004' % (signed_size, secure))
                  in lines, 'https site: the loader over https: %r' % lines)
            if not (windows and os.environ.get('ORVEX_TEST_CA_IN_ROOT') == '1'):
                got, out, err = tool.run(*args)
                check(got == 1 and ('page', 'FAILED', 'cannot fetch %s/game/play?sid=2: refused: certificate of an '
                                    'unknown CA' % secure) in report(out),
                      'https site without --cacert: exit %d: %s %s' % (got, out, err))
        else:
            print('check-site: https checks skipped: ORVEX_DEMO_SITE_TLS or ORVEX_TEST_CA is not set')

        # Wrong arguments and unreadable settings: nothing is checked.
        for args, code, message in (
                ((), 2, 'usage: mctool check-site URL [--trust TRUST.ini] [--server SERVER.ini]'),
                ((site + '/entry', '--trust'), 2, 'usage: mctool check-site'),
                ((site + '/entry', '--color', 'x'), 2, 'usage: mctool check-site'),
                (('--trust', tool.path(accepting)), 2, 'usage: mctool check-site'),
                ((site + '/entry', '--trust', tool.path(p('absent.ini'))), 1,
                 "cannot read the trust settings '%s'" % tool.path(p('absent.ini')))):
            got, out, err = tool.run('check-site', *args)
            check(got == code and message in err and out == '',
                  'check-site %r: exit %d and %r (got %d, %r %r)' % (args, code, message, got, out, err))
        got, out, err = run('', server_file=p('absent.ini'))
        check(got == 1 and ('server-data', 'FAILED', "cannot read the server settings '%s'" % tool.path(
            p('absent.ini'))) in report(out), 'unreadable server settings fail their check: %r' % out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return finish('check-site')


if __name__ == '__main__':
    sys.exit(main())
