#!/usr/bin/env python3
"""The typical run under Wine against the demo operator site, which plays by
itself (entry page, login, quick play of server 1), with the sample loader:

The site and the operator's settings are those of make run; the launcher
is the build itself, whose trust settings accept the sample loader.

1. Time from the launcher's process start to the game's first frame (the
   sample loader's first render in its journal) with a warm cache: the
   loader already in the data directory from the run before. Median of the
   runs after one run that downloads the loader; the blank Windows program's
   time to its window is the reference of the same runs.
2. Resident memory (VmRSS from the host's /proc) of the launcher a few
   seconds after the first frame, and of the blank program under the same
   Wine.
3. Processor time of the launcher with its main window minimised, as a
   percentage of one core, with the wine server's share and the game's
   turns a second (the loader's update calls) beside it.

Goals: the first frame within 600 ms, resident memory at most 40 MB; the
rest is reported. Each run ends as a player's would (the
main window closed, the exit question answered yes).

Usage: typical_run_bench.py <windows build folder> [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import bench_summary  # noqa: E402
from launcher_start_bench import RUNNER, data_directory, start_site, time_to_window, write_config  # noqa: E402
from loader_host_bench import publish_loaders  # noqa: E402
from message_loop_bench import cpu_seconds, host_process, wineserver_pid, windows_path  # noqa: E402

APP = "orvextypical"
SETTLE_SECONDS = 3
FIRST_FRAME_GOAL_MS = 600
RESIDENT_GOAL_MB = 40
IDLE_SECONDS = 10



def publish_site_files(build, files):
    """The site's files as make run has them: the loader's variants, and the
    tests' stand-in program as the plug-in installer and hall program."""
    publish_loaders(build, files)
    recorder = os.path.join(build, "desk-programs", "ran-recorder.exe")
    if os.path.exists(recorder):
        for name in ("orvexsetup.exe", "hall.exe"):
            shutil.copy(recorder, os.path.join(files, name))


def loader_requests(base):
    """The loader files the demo site has served so far."""
    with urllib.request.urlopen(f"{base}/loader-log", timeout=10) as reply:
        return len(reply.read().decode().splitlines())


def game_updates(journal):
    """The sample loader's update calls so far."""
    with open(journal, "rb") as f:
        return f.read().count(b" _OrvexUpdate ")


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError(f"process {pid} has no VmRSS")


class Starter:
    """orvex_typical_run_bench and its answers, one a line."""

    def __init__(self, build, folder, env, launcher, url):
        self.journal = os.path.join(folder, "journal.txt")
        self.proc = subprocess.Popen([RUNNER, os.path.join(build, "orvex_typical_run_bench.exe"),
                                      windows_path(self.journal), windows_path(launcher), url],
                                     cwd=folder, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def answer(self, prefix):
        line = self.proc.stdout.readline().strip()
        if not line.startswith(prefix):
            raise RuntimeError(f"typical run: {line or 'no output'} (waiting for {prefix})")
        return line[len(prefix):]

    def ask(self, command, prefix):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return self.answer(prefix)

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        self.proc.wait(timeout=60)


def launcher_run(build, folder, env, launcher, url):
    """One typical run: first frame ms, resident MB, and with the main window
    minimised: CPU %, the wine server's CPU % and the game's turns a second."""
    starter = Starter(build, folder, env, launcher, url)
    try:
        frame_ms = float(starter.answer("first_frame_ms="))
        pid = host_process(launcher)
        time.sleep(SETTLE_SECONDS)
        rss = resident_mb(pid)
        starter.ask("minimise", "minimised")
        time.sleep(1)
        server = wineserver_pid()
        start_wall, start_cpu = time.monotonic(), cpu_seconds(pid)
        start_server = cpu_seconds(server) if server else 0.0
        start_turns = game_updates(starter.journal)
        time.sleep(IDLE_SECONDS)
        wall = time.monotonic() - start_wall
        cpu = 100.0 * (cpu_seconds(pid) - start_cpu) / wall
        server_cpu = 100.0 * (cpu_seconds(server) - start_server) / wall if server else float("nan")
        turns = (game_updates(starter.journal) - start_turns) / wall
        code = starter.ask("end", "exit=")
        if code != "0":
            raise RuntimeError(f"typical run: the launcher ended with exit code {code}")
        return frame_ms, rss, cpu, server_cpu, turns
    finally:
        starter.close()


def blank_resident_mb(blank, folder):
    program = subprocess.Popen([RUNNER, blank], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        pid = host_process(blank)
        time.sleep(SETTLE_SECONDS)
        return resident_mb(pid)
    finally:
        program.terminate()
        program.wait(timeout=30)


def figures(values, unit, digits=0):
    runs = ", ".join(f"{v:.{digits}f}" for v in values)
    return f"{statistics.median(values):.{digits}f}{unit} (runs {runs})"


def main():
    if len(sys.argv) < 2:
        print("usage: typical_run_bench.py <windows build folder> [runs]", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    starter = os.path.join(build, "orvex_start_bench.exe")
    blank = os.path.join(build, "orvex_blank_window.exe")
    launcher = os.path.join(build, "micro-client.exe")
    data = data_directory(APP)
    shutil.rmtree(data, ignore_errors=True)
    with tempfile.TemporaryDirectory() as folder:
        site, base = start_site(folder, autoplay=1)
        try:
            publish_site_files(build, os.path.join(folder, "files"))
            write_config(folder, base)
            with open(os.path.join(folder, "config.lua"), "a") as f:
                f.write(f"operator.shortName = '{APP}'\n")
                for name, path in (("websiteURL", "/site"), ("forumURL", "/forum"), ("chargeURL", "/charge"),
                                   ("faqURL", "/faq"), ("pluginInstallerURL", "/files/orvexsetup.exe"),
                                   ("buildURL", "/files/micro-client.exe")):
                    f.write(f"operator.{name} = '{base}{path}'\n")
            env = dict(os.environ, ORVEX_SAMPLE_JOURNAL=windows_path(os.path.join(folder, "journal.txt")))
            url = f"{base}/entry"
            # The first run downloads the loader (and has Wine load its own
            # libraries once); the runs after it find the loader on disk.
            cold_ms = launcher_run(build, folder, env, launcher, url)[0]
            downloads = loader_requests(base)
            if downloads == 0:
                raise RuntimeError("the first run fetched no loader from the demo site")
            time_to_window(starter, "any", blank, folder)
            frame_ms, rss, cpu, server, turns = [], [], [], [], []
            blank_ms, blank_rss = [], []
            # Launcher and blank program take turns, so that a busy moment of
            # the machine falls on both.
            for _ in range(runs):
                run = launcher_run(build, folder, env, launcher, url)
                for values, value in zip((frame_ms, rss, cpu, server, turns), run):
                    values.append(value)
                blank_ms.append(time_to_window(starter, "any", blank, folder))
                blank_rss.append(blank_resident_mb(blank, folder))
            if loader_requests(base) != downloads:
                raise RuntimeError("a later run fetched the loader again: the loader on disk was not used")
            print(f"process start to the game's first frame, warm cache: {figures(frame_ms, ' ms')}; "
                  f"blank program to its window {figures(blank_ms, ' ms')}; ratio "
                  f"{statistics.median(frame_ms) / statistics.median(blank_ms):.1f}")
            share = os.environ.get("ORVEX_BENCH_SHARE")
            bench_summary.summary_line(
                share, bench_summary.SCRIPT_ROWS[0], figures(frame_ms, " ms"), f"<= {FIRST_FRAME_GOAL_MS} ms",
                statistics.median(frame_ms) <= FIRST_FRAME_GOAL_MS)
            print(f"the same with the loader downloaded (first run): {cold_ms:.0f} ms")
            print(f"resident memory in the game stage: {figures(rss, ' MB', 1)}; "
                  f"blank program {figures(blank_rss, ' MB', 1)}")
            bench_summary.summary_line(
                share, bench_summary.SCRIPT_ROWS[1], f"{figures(rss, ' MB', 1)}, blank program "
                f"{statistics.median(blank_rss):.1f} MB", f"<= {RESIDENT_GOAL_MB} MB",
                statistics.median(rss) <= RESIDENT_GOAL_MB)
            print(f"CPU with the main window minimised: {figures(cpu, '% of one core', 2)}; "
                  f"wine server meanwhile {figures(server, '%', 2)}; game turns {figures(turns, '/s', 1)}")
        finally:
            site.terminate()
            site.wait()
            shutil.rmtree(data, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
