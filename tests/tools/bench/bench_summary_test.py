#!/usr/bin/env python3
"""make bench's closing summary read from real files as the benchmarks
leave them: Google Benchmark JSON and the Python benchmarks' lines.

Run by ctest; with GTEST_OUTPUT=xml:DIR/ it also writes its results in the
GoogleTest report form, so that the test summary counts them."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "bench"))
import bench_summary  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import unittest_report  # noqa: E402

REPAINT = "BM_LayeredFrameRepaint800x600TenButtons_vsPlainPush"
MANIFEST = "BM_ManifestLoadBinary100k"
ARCHIVE = "BM_HashArchiveReadAll256MiB/64"


def entry(name, **counters):
    return dict({"name": name, "run_name": name, "run_type": "iteration", "iterations": 3}, **counters)


class BenchSummaryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.share = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def write_json(self, benchmarks):
        with open(os.path.join(self.share, "win.json"), "w") as f:
            json.dump({"context": {}, "benchmarks": benchmarks}, f)

    def line(self, prefix):
        found = [line for line in bench_summary.summary(self.share) if line.startswith(prefix)]
        self.assertEqual(len(found), 1, found)
        return found[0]

    def test_each_benchmark_row_against_its_goal(self):
        # (benchmark entries, row label, expected line ending)
        cases = [
            # The goal the benchmark carries wins over the table's.
            ([entry(MANIFEST, ratio=0.85, goal_ratio=0.8)], "Binary manifest", "0.850; goal >= 0.80; met"),
            ([entry(MANIFEST, ratio=0.85)], "Binary manifest", "0.850; goal >= 0.90; not met"),
            # A cost shown as times the reference, its goal as a most.
            ([entry(REPAINT, ratio=0.4, goal_ratio_min=1.0 / 3.0)], "Layered", "2.50x the reference; goal <= 3.00x; met"),
            ([entry(REPAINT, ratio=0.25, goal_ratio_min=1.0 / 3.0)], "Layered", "4.00x the reference; goal <= 3.00x; not met"),
            # Aggregates and failed runs do not count; a name's first run does.
            ([dict(entry(ARCHIVE, ratio=0.99), run_type="aggregate"), entry(ARCHIVE, ratio=0.5),
              entry(ARCHIVE, ratio=0.95)], "Hash archive, every item of 256 MiB, 64", "0.500; goal >= 0.80; not met"),
            ([entry(ARCHIVE, ratio=0.9, error_occurred=True)], "Hash archive, every item of 256 MiB, 64", "not run"),
            # The settings Google Benchmark appends to a name do not hide it.
            ([entry(REPAINT + "/min_time:2.000", ratio=0.5)], "Layered", "2.00x the reference; goal <= 3.00x; met"),
            ([entry(ARCHIVE + "/min_time:1.000", ratio=0.9), entry("BM_HashArchiveReadAll256MiB/1024/min_time:1.000",
              ratio=0.1)], "Hash archive, every item of 256 MiB, 64", "0.900; goal >= 0.80; met"),
            ([entry("BM_ResourceDownloaderWeb256MiB/iterations:2/real_time", ratio=0.2, goal_ratio=0.8)],
             "Resource downloader, 256 MiB, test server", "0.200; goal >= 0.80; not met"),
            ([entry(ARCHIVE)], "Hash archive, every item of 256 MiB, 64", "not run"),
            ([], "Binary manifest", "not run"),
        ]
        for benchmarks, label, ending in cases:
            with self.subTest(label=label, ending=ending):
                self.write_json(benchmarks)
                self.assertTrue(self.line(label).endswith(ending), self.line(label))

    def test_missing_or_broken_sources_say_not_run(self):
        with open(os.path.join(self.share, "win.json"), "w") as f:
            f.write('{"benchmarks": [')  # cut short, as a killed run leaves it
        with open(os.path.join(self.share, "summary.txt"), "w") as f:
            f.write("Resident memory in the game stage|62 MB|<= 40 MB|maybe\n")
        lines = bench_summary.summary(self.share)
        self.assertEqual(len(lines), len(bench_summary.ROWS) + len(bench_summary.SCRIPT_ROWS))
        for line in lines:
            self.assertTrue(line.endswith(": not run"), line)

    def test_script_rows_keep_their_order_and_the_last_word(self):
        memory, frames = bench_summary.SCRIPT_ROWS[1], bench_summary.SCRIPT_ROWS[2]
        bench_summary.summary_line(self.share, frames, "0.95 (turns 0.93-0.97)", ">= 0.9", True)
        bench_summary.summary_line(self.share, memory, "45.0 MB", "<= 40 MB", False)
        bench_summary.summary_line(self.share, memory, "39.0 MB", "<= 40 MB", True)
        lines = bench_summary.summary(self.share)[len(bench_summary.ROWS):]
        self.assertEqual(lines, [
            f"{bench_summary.SCRIPT_ROWS[0]}: not run",
            f"{memory}: 39.0 MB; goal <= 40 MB; met",
            f"{frames}: 0.95 (turns 0.93-0.97); goal >= 0.9; met",
        ])


def main():
    return unittest_report.run(BenchSummaryTest, "bench_summary_test", "BenchSummary")


if __name__ == "__main__":
    sys.exit(main())
