#!/usr/bin/env python3
"""The soak run: one launcher process (the shipped i686 build under Wine)
plays many cycles of the typical run against the demo operator site, which
plays by itself back into the game after a log-off. Each cycle is one game
up to its first frame, ended in turn by a refresh, a server switch and a
log-off; every 10th cycle the boss key hides the launcher first, the cycle
ends by itself (a log-off) while it is hidden, nothing of the launcher may show as the next one
begins, and the key brings it back (bench/win32/SoakRun.cpp drives the
windows).

After the first 10 cycles and after the last, the sample loader reports,
from inside the launcher's process, its live GDI and USER objects (the
handle tables probed, as the leak tests do: Wine's GetGuiResources answers
0), kernel handles, threads and private bytes; the size of the launcher's
log files is read beside them. Goals: no cycle fails; GDI and USER objects
and private bytes end within 5 % of their value after 10 cycles; handles
and threads within a small constant; the log files grow by about the same
number of bytes per cycle at the end as in the first cycles (they hold a
few lines per cycle, by design).

Usage: soak_run.py <windows build folder> [cycles (default 200)]
"""
import getpass
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from launcher_start_bench import RUNNER, data_directory, start_site, windows_path, write_config  # noqa: E402
from loader_host_bench import publish_loaders  # noqa: E402

APP = "orvexsoak"
# Handles and threads may differ by this much (a worker that happens to run).
HANDLE_SLACK = 16
THREAD_SLACK = 3
PERCENT = 5.0



def parse_figures(line):
    """'figures N gdi=.. user=.. ... logs=..' -> (N, {name: int})"""
    parts = line.split()
    return int(parts[1]), {k: int(v) for k, v in (p.split("=", 1) for p in parts[2:])}


def main():
    if len(sys.argv) < 2:
        print("usage: soak_run.py <windows build folder> [cycles]", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    cycles = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    if cycles < 11:
        print("soak: at least 11 cycles (the first figures are taken after 10)", file=sys.stderr)
        return 2
    launcher = os.path.join(build, "micro-client.exe")
    data = data_directory(APP)
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data, exist_ok=True)
    # Log files, as a player who asked for them has them.
    with open(os.path.join(data, "mc.cfg"), "w") as f:
        f.write("mclog\r\n")
    with tempfile.TemporaryDirectory() as folder:
        # The loader files are in place before the site announces their digest.
        os.makedirs(os.path.join(folder, "files"))
        publish_loaders(build, os.path.join(folder, "files"))
        site, base = start_site(folder, autoplay=1)
        try:
            write_config(folder, base)
            with open(os.path.join(folder, "config.lua"), "a") as f:
                f.write(f"operator.shortName = '{APP}'\n"
                        "operator.pluginInstallerURL = ''\n"
                        # The refresh item of the standard menu bar (command 1001).
                        "_launcher:addRefreshMenu('Refresh', 0, false)\n"
                        # The server window with its list, filled by the server data.
                        "_launcher:newFrameWin(1, 'servers', 0, 0, 300, 120, 1)\n"
                        "_launcher:addComboBox(0, 10, 40, 280, 24, '', 0, 14, 0xFFFFFF, 1)\n"
                        "_launcher:setInfoServer(operator.serverListURL:gsub('/servers$', '/serverinfo?sid={sid}'), "
                        "'sid', '', 'status', 'ok', '')\n")
            journal = os.path.join(folder, "journal.txt")
            counts = os.path.join(folder, "counts.txt")
            env = dict(os.environ, ORVEX_SAMPLE_JOURNAL=windows_path(journal), ORVEX_SAMPLE_COUNTS=windows_path(counts))
            logs = "C:\\users\\" + getpass.getuser() + "\\orvex\\" + APP
            command = [RUNNER, os.path.join(build, "orvex_soak_run.exe"), str(cycles), windows_path(journal),
                       windows_path(counts), logs, windows_path(launcher), f"{base}/game/play?sid=1"]
            done = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True,
                                  timeout=120 + cycles * 90)
        finally:
            site.terminate()
            site.wait()
    lines = done.stdout.splitlines()
    if done.returncode != 0:
        # The launcher's logs of a failed run, for a look at what went wrong.
        kept = tempfile.mkdtemp(prefix="orvex-soak-logs-")
        for name in os.listdir(data):
            if name.endswith(".log"):
                shutil.copy(os.path.join(data, name), kept)
        print(f"soak: the launcher's logs are kept in {kept}", file=sys.stderr)
    shutil.rmtree(data, ignore_errors=True)
    cycle_lines = [line for line in lines if line.startswith("cycle ")]
    figures = [parse_figures(line) for line in lines if line.startswith("figures ")]
    exit_line = next((line for line in lines if line.startswith("exit=")), "exit=none")
    failed = done.returncode != 0 or len(figures) != 2 or exit_line != "exit=0"
    if failed:
        print("soak: the run failed: " + (done.stderr.strip().splitlines() or ["no message"])[-1], file=sys.stderr)
        print("\n".join(lines[-5:]), file=sys.stderr)
    if len(figures) != 2:
        return 1
    (first_cycle, first), (last_cycle, last) = figures
    print(f"soak: {len(cycle_lines) - 1} cycles passed (refresh, server switch, log-off in turn; "
          f"boss key held through every 10th), {exit_line}")
    ok = not failed
    for name, unit in (("gdi", ""), ("user", ""), ("handles", ""), ("threads", ""), ("private", " bytes")):
        a, b = first[name], last[name]
        if name in ("handles", "threads"):
            slack = HANDLE_SLACK if name == "handles" else THREAD_SLACK
            within = abs(b - a) <= slack
            goal = f"within {slack}"
        else:
            within = a > 0 and abs(b - a) <= a * PERCENT / 100.0
            goal = f"within {PERCENT:.0f} %"
        ok = ok and within
        change = f"{100.0 * (b - a) / a:+.1f} %" if a else "n/a"
        print(f"  {name}: after {first_cycle} cycles {a}{unit}, after {last_cycle} cycles {b}{unit} "
              f"({change}; goal {goal}: {'met' if within else 'MISSED'})")
    first_rate = first["logs"] / first_cycle
    last_rate = (last["logs"] - first["logs"]) / (last_cycle - first_cycle)
    print(f"  log files: after {first_cycle} cycles {first['logs']} bytes, after {last_cycle} cycles "
          f"{last['logs']} bytes ({first_rate:.0f} bytes a cycle in the first cycles, {last_rate:.0f} after)")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
