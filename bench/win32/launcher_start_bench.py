#!/usr/bin/env python3
"""The launcher's start-up and its idle cost, under the same Wine as a
reference program.

1. Time from process start to the first visible launcher window (frame
   window 0, the layered one), against a blank Windows program that shows
   one window: median of several runs each, goal ratio <= 1.5. The launcher
   starts twice per run: as players start it, from its copy in the data
   directory (where the desktop shortcut points; the goal applies to this
   one), and as a first start does, from the folder it was downloaded to,
   which also copies itself into the data directory and writes the shortcut.
2. Processor time of the launcher in the frame stage while another window
   has the foreground, read from the host's /proc: goal <= 3 % of one core.

Both run against the demo operator site, started here, through a config.lua
that points the default script at it.

Usage: launcher_start_bench.py <windows build folder> [runs]
"""
import getpass
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RUNNER = os.path.join(ROOT, "build-aux", "wine-run.sh")
sys.path.insert(0, HERE)
from message_loop_bench import cpu_seconds, host_process, windows_path  # noqa: E402


def start_site(folder, autoplay=0):
    """The demo operator site on loopback with its files in folder/files;
    with autoplay N it plays by itself up to the game page of server N."""
    ready = os.path.join(folder, "site.address")
    files = os.path.join(folder, "files")
    os.makedirs(files, exist_ok=True)
    site = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "demo-site", "demo_site.py"),
                             "--host", "127.0.0.2", "--port", "0", "--files", files, "--ready", ready,
                             "--autoplay", str(autoplay)],
                            stdout=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(ready) and open(ready).read().endswith("\n"):
            return site, open(ready).read().strip()
        time.sleep(0.05)
    site.terminate()
    raise RuntimeError("the demo operator site did not start")


def data_directory(app):
    """The launcher's data directory of `app` in the prefix's profile."""
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    return os.path.join(prefix, "drive_c", "users", getpass.getuser(), "orvex", app)


def write_config(folder, base):
    with open(os.path.join(folder, "config.lua"), "w") as f:
        f.write("operator = {\n")
        for name, path in (("entryURL", "/entry"), ("logoutURL", "/logout"), ("serverListURL", "/servers"),
                           ("gamePageURL", "/game/"), ("gamePage2URL", "/game2/"),
                           ("downloadCentreURL", "/download?s=")):
            f.write(f"  {name} = '{base}{path}',\n")
        f.write("}\n")


def installed_copy():
    """The launcher's copy in its data directory, by its Windows path (the
    default script's data directory: "orvex\\demogame" in the profile)."""
    prefix = os.environ.get("WINEPREFIX", "")
    for user in sorted(os.listdir(os.path.join(prefix, "drive_c", "users")) if prefix else []):
        if os.path.isfile(os.path.join(prefix, "drive_c", "users", user, "orvex", "demogame", "demogame.exe")):
            return f"C:\\users\\{user}\\orvex\\demogame\\demogame.exe"
    raise RuntimeError("the launcher's first start left no copy in its data directory")


def time_to_window(starter, kind, program, folder):
    if not program.startswith("C:"):
        program = windows_path(program)
    out = subprocess.run([RUNNER, starter, "time", kind, program], cwd=folder,
                         capture_output=True, text=True, timeout=120).stdout
    for line in out.splitlines():
        if line.startswith("ms="):
            return float(line[3:])
    raise RuntimeError(f"{os.path.basename(program)}: {out.strip() or 'no output'}")


def idle_in_background(starter, launcher, folder, seconds):
    program = subprocess.Popen([RUNNER, launcher], cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    other = subprocess.Popen([RUNNER, starter, "foreground", str(seconds + 6)], cwd=folder,
                             stdout=subprocess.PIPE, text=True)
    try:
        line = other.stdout.readline().strip()
        if line != "ready":
            raise RuntimeError(f"foreground: {line or 'no output'}")
        time.sleep(2)
        pid = host_process(launcher)
        start_wall = time.monotonic()
        start_cpu = cpu_seconds(pid)
        time.sleep(seconds)
        cpu = cpu_seconds(pid) - start_cpu
        return 100.0 * cpu / (time.monotonic() - start_wall)
    finally:
        program.terminate()
        program.wait(timeout=30)
        other.wait(timeout=60)


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    starter = os.path.join(build, "orvex_start_bench.exe")
    blank = os.path.join(build, "orvex_blank_window.exe")
    launcher = os.path.join(build, "micro-client.exe")
    with tempfile.TemporaryDirectory() as folder:
        site, base = start_site(folder)
        try:
            write_config(folder, base)
            # One start of each first: Wine loads its own libraries once, and
            # the launcher installs its copy.
            time_to_window(starter, "any", blank, folder)
            time_to_window(starter, "layered", launcher, folder)
            copy = installed_copy()
            blank_ms, copy_ms, launcher_ms = [], [], []
            for _ in range(runs):
                blank_ms.append(time_to_window(starter, "any", blank, folder))
                copy_ms.append(time_to_window(starter, "layered", copy, folder))
                launcher_ms.append(time_to_window(starter, "layered", launcher, folder))

            def runs_of(figures):
                return f"{statistics.median(figures):.0f} ms (runs {', '.join(f'{m:.0f}' for m in figures)})"

            print(f"first window: launcher from its copy {runs_of(copy_ms)}, from the download folder "
                  f"{runs_of(launcher_ms)}, blank program {runs_of(blank_ms)}")
            ratio = statistics.median(copy_ms) / statistics.median(blank_ms)
            print(f"first window ratio launcher (from its copy) / blank: {ratio:.2f}   goal <= 1.5: "
                  f"{'met' if ratio <= 1.5 else 'MISSED'}")
            print(f"first window ratio launcher (from the download folder) / blank: "
                  f"{statistics.median(launcher_ms) / statistics.median(blank_ms):.2f}")
            cpu = idle_in_background(starter, launcher, folder, 10)
            print(f"frame stage in the background: {cpu:.2f}% of one core   goal <= 3%: "
                  f"{'met' if cpu <= 3.0 else 'MISSED'}")
        finally:
            site.terminate()
            site.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
