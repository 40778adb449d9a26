#!/usr/bin/env python3
"""Processor time of the engine's message loop sitting idle, measured from
outside: the Windows program runs under Wine, and its user and system time
are read from the host's /proc at the start and at the end of the idle
period. Goals: minimised at most 1 % of one core and at most 5 idle rounds a
second; in the background at most 3 %. A process that only sleeps for the
same time is measured as the reference (Wine's own background cost). When
orvex_main_idle_bench.exe sits beside the program, the launcher's main
window with its title bar is measured in the background too (goal 3 %).

Usage: message_loop_bench.py <orvex_loop_bench.exe> [seconds]
"""
import os
import subprocess
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User plus system time of a process (all its threads), in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def host_process(program, timeout=10.0):
    """The host pid of the Wine process running program: its first argument
    is the program's Windows path (started from Windows, or from the shell
    in WoW64 mode, where Wine starts it from a start.exe of its own) or the
    path Wine was given."""
    wanted = (windows_path(program).lower(), program.lower())
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    first = f.read().split(b"\0", 1)[0].decode(errors="replace")
            except OSError:
                continue
            if first.lower() in wanted:
                return int(pid)
        time.sleep(0.1)
    raise RuntimeError(f"no process of {os.path.basename(program)} found in /proc")


def wineserver_pid():
    """The wine server of this prefix: it works in a directory named after
    the prefix's device and inode."""
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    st = os.stat(prefix)
    wanted = f"server-{st.st_dev:x}-{st.st_ino:x}"
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == wanted:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().startswith("wineserver"):
                        return int(pid)
        except OSError:
            pass
    return None


def measure(exe, mode, seconds):
    # The project's runner picks wine32 or wine64 to fit the program.
    runner = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build-aux", "wine-run.sh")
    proc = subprocess.Popen([runner, exe, mode, str(seconds)], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    server = wineserver_pid()
    try:
        line = proc.stdout.readline().strip()
        if line != "ready":
            raise RuntimeError(f"{mode}: {line or 'no output'}")
        pid = host_process(exe)
        start_wall = time.monotonic()
        start_cpu = cpu_seconds(pid)
        start_server = cpu_seconds(server) if server else 0.0
        line = proc.stdout.readline().strip()
        wall = time.monotonic() - start_wall
        cpu = cpu_seconds(pid) - start_cpu
        server_cpu = (cpu_seconds(server) - start_server) if server else float("nan")
        if not line.startswith("done rounds="):
            raise RuntimeError(f"{mode}: {line or 'no output'}")
        rounds = int(line.split("=", 1)[1])
    finally:
        proc.stdin.close()
        proc.wait(timeout=60)
    # The first round runs at the start; each further one follows a sleep.
    return {"cpu": 100.0 * cpu / wall, "server": 100.0 * server_cpu / wall,
            "rounds": max(rounds - 1, 0) / wall, "wall": wall}


def main():
    exe = sys.argv[1]
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    results = {mode: measure(exe, mode, seconds) for mode in ("wait", "minimised", "background")}
    main_exe = os.path.join(os.path.dirname(os.path.abspath(exe)), "orvex_main_idle_bench.exe")
    if os.path.exists(main_exe):
        results["main window"] = measure(main_exe, "background", seconds)
    print(f"{'state':<12}{'process CPU':>13}{'wineserver CPU':>16}{'idle rounds/s':>15}   goal")
    goals = {"minimised": (1.0, 5.0), "background": (3.0, None), "wait": (None, None), "main window": (3.0, None)}
    for mode, r in results.items():
        cpu_goal, rounds_goal = goals[mode]
        verdict = []
        if cpu_goal is not None:
            verdict.append(f"CPU <= {cpu_goal:g}%: {'met' if r['cpu'] <= cpu_goal else 'MISSED'}")
        if rounds_goal is not None:
            verdict.append(f"rounds <= {rounds_goal:g}/s: {'met' if r['rounds'] <= rounds_goal else 'MISSED'}")
        label = "reference" if mode == "wait" else mode
        rounds = "-" if mode == "wait" else f"{r['rounds']:.1f}"
        print(f"{label:<12}{r['cpu']:>12.2f}%{r['server']:>15.2f}%{rounds:>15}   {'; '.join(verdict)}")
    ref = results["wait"]["cpu"]
    for mode in [m for m in results if m != "wait"]:
        over = results[mode]["cpu"] - ref
        print(f"{mode} over the sleeping reference: {over:+.2f}% of one core")
    return 0


if __name__ == "__main__":
    sys.exit(main())
