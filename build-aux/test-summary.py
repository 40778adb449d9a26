#!/usr/bin/env python3
"""Sums the GoogleTest XML reports of one `make test` run into the closing
line 'Tests: N passed, N failed, N skipped', after a line that names the
Windows configuration the run used. Each failed case is named before it with
the first lines of its failure, so a log that is cut in the middle still says
what failed.
Usage: test-summary.py REPORTS EXIT-CODE [CONFIGURATION]"""
import glob
import sys
import xml.etree.ElementTree as ET

passed = failed = skipped = 0
failures = []
for path in glob.glob(sys.argv[1] + "/**/*.xml", recursive=True):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        failed += 1  # a report cut short: the program died while writing it
        failures.append(f"{path}: report cut short")
        continue
    for case in root.iter("testcase"):
        fault = case.find("failure")
        if fault is None:
            fault = case.find("error")
        if fault is not None:
            failed += 1
            text = (fault.get("message") or fault.text or "").strip().splitlines()
            failures.append(f"{case.get('classname')}.{case.get('name')}: {' | '.join(text[:3])}")
        elif case.get("status") == "notrun" or case.find("skipped") is not None or case.get("result") == "skipped":
            skipped += 1
        else:
            passed += 1
# A program that crashed leaves no report: the run still failed.
if len(sys.argv) > 2 and sys.argv[2] != "0" and failed == 0:
    print("a test program failed without a report (crash or check failure)")
    failed = 1
for line in failures:
    print(f"FAILED {line}")
if len(sys.argv) > 3:
    print(f"Configuration: {sys.argv[3]}")
print(f"Tests: {passed} passed, {failed} failed, {skipped} skipped")
