#!/usr/bin/env python3
"""The end of make bench: one line for each figure that has a goal, with the
figure, the goal and "met" or "not met", or "not run" when its benchmark
left nothing.

Two sources, both in the share folder of the run:
  - Google Benchmark's JSON output of orvex_bench (native.json, win.json):
    a benchmark's `ratio` counter (reference time / ours) against its
    `goal_ratio` or `goal_ratio_min` counter, or the goal in ROWS below when
    it carries none;
  - summary.txt, the lines the Python benchmarks append (summary_line()):
    "label|figure|goal|met" or "label|figure|goal|not met".

Usage: bench_summary.py <share folder>
"""
import json
import os
import sys

# (label, JSON file, benchmark name, goal ratio when the benchmark gives
# none, how the figure is shown). "times" shows ours / reference, a cost
# whose goal is a most; "ratio" shows reference / ours, whose goal is a least.
ROWS = [
    ("Hash archive, every item of 256 MiB, 64 KiB items, vs plain reads", "win.json",
     "BM_HashArchiveReadAll256MiB/64", 0.8, "ratio"),
    ("Hash archive, every item of 256 MiB, 1 MiB items, vs plain reads", "win.json",
     "BM_HashArchiveReadAll256MiB/1024", 0.9, "ratio"),
    ("Resource downloader, 256 MiB, test server, vs one DownloadToBuffer", "win.json",
     "BM_ResourceDownloaderWeb256MiB", 0.8, "ratio"),
    ("Resource downloader, 256 MiB, nginx, vs one DownloadToBuffer", "win.json",
     "BM_ResourceDownloaderNginx256MiB", 0.8, "ratio"),
    ("Copy downloader, 256 MiB into 1,024 files", "win.json", "BM_ResourceDownloaderCopy256MiB", 0.8, "ratio"),
    ("Binary manifest of 10^5 entries vs an unordered_map", "win.json", "BM_ManifestLoadBinary100k", 0.9, "ratio"),
    ("Layered 800x600 frame, 10 buttons, repaint vs one plain push", "win.json",
     "BM_LayeredFrameRepaint800x600TenButtons_vsPlainPush", 1.0 / 3.0, "times"),
]
# The Python benchmarks' rows, in the order they are printed.
SCRIPT_ROWS = [
    "Process start to the game's first frame, warm cache",
    "Resident memory in the game stage",
    "Sample loader's frame rate in the launcher vs a bare loop",
]


def plain_name(name):
    """A benchmark's name without the settings Google Benchmark appends
    ("/min_time:2.000", "/iterations:6", "/real_time"), its arguments kept."""
    return "/".join(part for part in name.split("/") if ":" not in part and part not in ("real_time", "manual_time"))


def load_benchmarks(path):
    """name -> counters of the benchmark's first run (not an aggregate)."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    found = {}
    for entry in data.get("benchmarks", []):
        if entry.get("run_type", "iteration") != "iteration" or "error_occurred" in entry:
            continue
        name = entry.get("run_name") or entry.get("name", "")
        found.setdefault(plain_name(name), entry)
    return found


def benchmark_line(label, entry, default_goal, shown):
    ratio = entry.get("ratio") if entry else None
    if not isinstance(ratio, (int, float)) or ratio <= 0:
        return f"{label}: not run"
    goal = entry.get("goal_ratio", entry.get("goal_ratio_min", default_goal))
    met = "met" if ratio >= goal else "not met"
    if shown == "times":
        return f"{label}: {1.0 / ratio:.2f}x the reference; goal <= {1.0 / goal:.2f}x; {met}"
    return f"{label}: {ratio:.3f}; goal >= {goal:.2f}; {met}"


def script_lines(path):
    """label -> its line, the last one a run wrote for the label."""
    lines = {}
    try:
        with open(path) as f:
            for line in f:
                fields = line.rstrip("\n").split("|")
                if len(fields) == 4 and fields[3] in ("met", "not met"):
                    lines[fields[0]] = f"{fields[0]}: {fields[1]}; goal {fields[2]}; {fields[3]}"
    except OSError:
        pass
    return lines


def summary(share):
    out = []
    tables = {}
    for label, source, name, goal, shown in ROWS:
        if source not in tables:
            tables[source] = load_benchmarks(os.path.join(share, source))
        out.append(benchmark_line(label, tables[source].get(name), goal, shown))
    written = script_lines(os.path.join(share, "summary.txt"))
    for label in SCRIPT_ROWS:
        out.append(written.get(label, f"{label}: not run"))
    return out


def summary_line(share, label, figure, goal, met):
    """What a Python benchmark appends for one of SCRIPT_ROWS."""
    text = f"{label}|{figure}|{goal}|{'met' if met else 'not met'}"
    if share:
        with open(os.path.join(share, "summary.txt"), "a") as f:
            f.write(text + "\n")
    return text


def main():
    if len(sys.argv) != 2:
        print("usage: bench_summary.py <share folder>", file=sys.stderr)
        return 2
    lines = summary(sys.argv[1])
    print("== summary (figure; goal; met or not)")
    for line in lines:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
