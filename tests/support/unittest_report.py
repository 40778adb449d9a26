"""Runs a Python unittest case class as a ctest test, with the same JUnit
report the test programs write when GTEST_OUTPUT names a folder
("xml:DIR/"), so make test counts its cases with the others."""

import os
import unittest
from xml.sax.saxutils import quoteattr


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


def write_report(result, directory, program, suite):
    os.makedirs(directory, exist_ok=True)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<testsuites name=%s>' % quoteattr(program),
             '<testsuite name=%s tests="%d">' % (quoteattr(suite), len(result.outcomes))]
    for test, failure in result.outcomes:
        name = test.id().split(".")[-1]
        if failure is None:
            lines.append('<testcase name=%s status="run" result="completed"/>' % quoteattr(name))
        else:
            lines.append('<testcase name=%s status="run"><failure message=%s/></testcase>' %
                         (quoteattr(name), quoteattr(failure)))
    lines += ["</testsuite>", "</testsuites>"]
    with open(os.path.join(directory, program + ".xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def run(case, program, suite):
    """Runs every test of the case class; the exit code for ctest."""
    tests = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(resultclass=Report, verbosity=2).run(tests)
    output = os.environ.get("GTEST_OUTPUT", "")
    if output.startswith("xml:"):
        write_report(result, output[len("xml:"):], program, suite)
    return 0 if result.wasSuccessful() else 1
