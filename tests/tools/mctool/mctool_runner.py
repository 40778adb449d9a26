"""Runs mctool natively or under Wine for the command-line tests."""
import subprocess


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
        r = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        return r.returncode, r.stdout.decode('utf-8', 'replace'), r.stderr.decode('utf-8', 'replace')
