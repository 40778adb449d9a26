#!/usr/bin/env python3
"""mctool verify-loader against the sample loader's real variants: signed by
the accepted name, by another name, tampered after signing, unsigned,
compressed; the digest option; missing files and wrong arguments.

Usage: verify_loader_test.py [--wine WINE-RUN] MCTOOL [VARIANTS-DIR]
Without VARIANTS-DIR (the native build, which has no signature checks) only
the argument checks and the refusal to judge without signatures run.
"""
import os
import shutil
import sys
import tempfile

from mctool_runner import Tool
from mctool_test import check, file_digest_text, read, summary

ACCEPTED = 'Orvex Sample Publisher'
OTHER = 'Orvex Other Publisher'
SUPPORT = 'loaders@example.test'


def lines(out):
    """{check name: verdict} of the tool's lines, in order."""
    found = []
    for line in out.splitlines():
        name, _, verdict = line.partition(':')
        found.append((name.strip(), verdict.strip()))
    return found


def write(path, text):
    with open(path, 'w', newline='') as f:
        f.write(text)


def argument_checks(tool, work):
    trust = os.path.join(work, 'trust.ini')
    write(trust, '[trust]\npublisher1=%s\n' % ACCEPTED)
    loader = os.path.join(work, 'loader.lod')
    with open(loader, 'wb') as f:
        f.write(b'MZ not really a program')
    cases = [
        ((), 2, 'usage: mctool verify-loader FILE --trust TRUST.ini [--md5 TEXT]'),
        ((tool.path(loader),), 2, 'needs the trust settings: --trust TRUST.ini'),
        ((tool.path(loader), '--trust'), 2, 'usage: mctool verify-loader'),
        ((tool.path(loader), '--trust', tool.path(trust), '--md5'), 2, 'usage: mctool verify-loader'),
        ((tool.path(loader), '--trust', tool.path(trust), '--sha1', 'x'), 2, 'usage: mctool verify-loader'),
        (('--trust', tool.path(trust)), 2, 'usage: mctool verify-loader'),
        ((tool.path(os.path.join(work, 'absent.lod')), '--trust', tool.path(trust)), 1,
         "cannot read '%s': no such file" % tool.path(os.path.join(work, 'absent.lod'))),
        ((tool.path(loader), '--trust', tool.path(os.path.join(work, 'absent.ini'))), 1,
         "cannot read the trust settings '%s'" % tool.path(os.path.join(work, 'absent.ini'))),
    ]
    for args, code, message in cases:
        got, out, err = tool.run('verify-loader', *args)
        check(got == code and message in err and 'result' not in out,
              'verify-loader %s: exit %d, %r on stderr (got %d, %r %r)' % (args, code, message, got, out, err))


def variant_checks(tool, variants, work):
    def variant(name):
        return os.path.join(variants, name)

    trust = variant('trust.ini')
    unsigned_digest = file_digest_text(read(variant('unsigned.lod')))
    other_digest = file_digest_text(read(variant('other-signer.lod')))
    signed_digest = file_digest_text(read(variant('signed.lod')))
    tampered_digest = file_digest_text(read(variant('tampered.lod')))
    # The digest texts the model gives are the tool's own.
    code, out, _ = tool.run('digest', tool.path(variant('unsigned.lod')))
    check(code == 0 and out.strip() == unsigned_digest, 'digest of unsigned.lod matches the model')

    # Settings that list the unsigned build and the foreign one (upper case:
    # digest texts match in any case).
    listing = os.path.join(work, 'listing.ini')
    write(listing, '; operator file\r\n[trust]\r\npublisher1=%s\r\ndigest2=%s\r\ndigest4=%s\r\nsupport=%s\r\n'
          % (ACCEPTED, unsigned_digest.upper(), other_digest, SUPPORT))
    # Settings without any publisher: a signed file is then never accepted.
    nobody = os.path.join(work, 'nobody.ini')
    write(nobody, '[trust]\ndigest1=%s\n' % signed_digest)

    truncated = os.path.join(work, 'truncated.lod.z')
    data = read(variant('signed.lod.z'))
    with open(truncated, 'wb') as f:
        f.write(data[:len(data) // 2])

    refusal_signature = 'refused: Invalid signature of loader, contact ' + SUPPORT
    refusal_unsigned = 'Invalid loader, contact ' + SUPPORT
    cases = [
        ('accepted signer', 'signed.lod', trust, (), 0,
         [('signature', 'verifies, signer "%s"' % ACCEPTED), ('publisher', 'accepted'),
          ('result', 'the launcher loads this file')]),
        ('other signer', 'other-signer.lod', trust, (), 1,
         [('signature', 'verifies, signer "%s"' % OTHER), ('publisher', refusal_signature), ('result', 'refused')]),
        ('other signer although its digest is listed', 'other-signer.lod', listing, (), 1,
         [('signature', 'verifies, signer "%s"' % OTHER), ('publisher', refusal_signature), ('result', 'refused')]),
        ('signed, no publisher listed, its digest listed', 'signed.lod', nobody, (), 1,
         [('signature', 'verifies, signer "%s"' % ACCEPTED),
          ('publisher', 'refused: Invalid signature of loader, contact'), ('result', 'refused')]),
        ('a signer name with a NUL after the accepted name', 'nul-signer.lod', trust, (), 1,
         [('signature', 'verifies, signer ""'), ('publisher', refusal_signature), ('result', 'refused')]),
        ('tampered after signing', 'tampered.lod', trust, (), 1,
         [('signature', 'none that verifies'), ('digest', 'refused %s: %s' % (tampered_digest, refusal_unsigned)),
          ('result', 'refused')]),
        ('unsigned, not listed', 'unsigned.lod', trust, (), 1,
         [('signature', 'none that verifies'), ('digest', 'refused %s: %s' % (unsigned_digest, refusal_unsigned)),
          ('result', 'refused')]),
        ('unsigned, listed', 'unsigned.lod', listing, (), 0,
         [('signature', 'none that verifies'), ('digest', 'accepted ' + unsigned_digest),
          ('result', 'the launcher loads this file')]),
        ('right digest', 'signed.lod', trust, ('--md5', signed_digest.upper()), 0,
         [('md5', 'ok ' + signed_digest), ('signature', 'verifies, signer "%s"' % ACCEPTED),
          ('publisher', 'accepted'), ('result', 'the launcher loads this file')]),
        ('wrong digest', 'signed.lod', trust, ('--md5', unsigned_digest), 1,
         [('md5', 'refused: the file\'s digest is %s, not %s' % (signed_digest, unsigned_digest)),
          ('result', 'refused')]),
        ('compressed, checked as its plain content', 'signed.lod.z', trust, ('--md5', signed_digest), 0,
         [('compressed', 'yes, checked as its plain content'), ('md5', 'ok ' + signed_digest),
          ('signature', 'verifies, signer "%s"' % ACCEPTED), ('publisher', 'accepted'),
          ('result', 'the launcher loads this file')]),
        ('compressed and cut short', truncated, trust, (), 1,
         [('compressed', "refused: cannot decompress '%s': damaged or cut short" % tool.path(truncated))]),
    ]
    for what, name, settings, extra, code, expected in cases:
        got, out, err = tool.run('verify-loader', tool.path(variant(name)), '--trust', tool.path(settings), *extra)
        check(got == code, '%s: exit %d (got %d; %r %r)' % (what, code, got, out, err))
        check(lines(out) == expected, '%s: lines %r (got %r)' % (what, expected, lines(out)))
    # Checking never changes the file.
    check(read(variant('signed.lod.z')) == data, 'the compressed variant is left as it was')


def main(argv):
    tool = Tool(argv)
    rest = argv[3:] if tool.wine else argv[1:]
    work = tempfile.mkdtemp(prefix='orvex-verify-loader-')
    try:
        argument_checks(tool, work)
        if rest:
            variant_checks(tool, rest[0], work)
        else:
            trust = os.path.join(work, 'trust.ini')
            code, out, err = tool.run('verify-loader', tool.path(trust), '--trust', tool.path(trust))
            check(code == 1 and 'signature checks need the Windows build' in err and out == '',
                  'without signature checks nothing is judged (got %d, %r %r)' % (code, out, err))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return summary()


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
