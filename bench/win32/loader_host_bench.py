#!/usr/bin/env python3
"""The loader host under the same Wine as a bare loop that drives the same
loader.

1. Frame rate: the sample loader in the launcher's game window (the page
   from the demo operator site, the loader already on disk) against the
   sample loader driven by a bare message loop in a window of the same
   size. The sample loader counts its own frames (ORVEX_SAMPLE_FRAMES) in
   both, from a second after its first render, and the processor time of
   the thread that renders them. Both loops run flat out, so a frame's cost
   in processor time is what sets the rate; it is also what a busy machine
   changes least (the wall-clock rate swings with every other program).
   Judged: the bare loop's processor time per frame / the launcher's, goal
   >= 0.9 with every turn within 15 % of the median; the wall-clock ratio
   and each side's share of a core are printed beside it, so that a host
   that waits between frames shows too.
2. Time from the game page's arrival to the game's first frame, with the
   loader already on disk: reported, median of the runs.

Usage: loader_host_bench.py <windows build folder> [seconds per turn]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RUNNER = os.path.join(ROOT, "build-aux", "wine-run.sh")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import bench_summary  # noqa: E402
from launcher_start_bench import start_site, windows_path, write_config  # noqa: E402

APP = "orvexbench"
# Nine short turns of each rather than a few long ones: this machine's
# speed changes by up to half from one moment to the next, and the median
# of more pairs stands firmer against such a change during one of them.
TURNS = 9


def publish_loaders(build, files):
    """The sample loader's variants as the demo site's loader files."""
    variants = os.path.join(build, "sample-loader", "variants")
    for name in os.listdir(variants):
        if name.endswith(".lod") or name.endswith(".lod.z"):
            shutil.copy(os.path.join(variants, name), os.path.join(files, name))


class Frames:
    """The sample loader's report: frames a second of wall clock and
    processor seconds a frame, once settled (from a second after the first
    render on: the launcher is still fetching the game's server data then,
    the bare loop mapping its window), or over the whole game when it never
    settled."""

    def __init__(self, path):
        with open(path) as f:
            fields = dict(piece.split("=", 1) for piece in f.read().split())
        if float(fields.get("settled_seconds", 0)) > 0:
            renders, seconds = int(fields["settled_renders"]), float(fields["settled_seconds"])
        else:
            renders, seconds = int(fields["renders"]), float(fields["seconds"])
        self.fps = renders / seconds
        cpu_renders, cpu = int(fields.get("cpu_renders", 0)), float(fields.get("cpu_seconds", 0))
        if cpu_renders <= 0 or cpu <= 0:
            raise RuntimeError(f"{path}: no processor time of the settled frames")
        self.cpu_per_frame = cpu / cpu_renders
        # The rendering thread's share of a core while it rendered.
        self.busy = self.fps * self.cpu_per_frame


def run(command, folder, env, timeout):
    done = subprocess.run([RUNNER] + command, cwd=folder, env=env, capture_output=True, text=True,
                          timeout=timeout)
    values = {}
    for line in done.stdout.splitlines():
        if "=" in line and not line.startswith("error"):
            for piece in line.split():
                name, _, value = piece.partition("=")
                values[name] = value
        if line.startswith("error"):
            raise RuntimeError(f"{os.path.basename(command[0])}: {line}")
    return values


def launcher_run(build, folder, base, loader, seconds):
    frames = os.path.join(folder, "launcher-frames.txt")
    if os.path.exists(frames):
        os.remove(frames)
    env = dict(os.environ, ORVEX_SAMPLE_FRAMES=windows_path(frames))
    values = run([os.path.join(build, "orvex_game_frame_bench.exe"), str(seconds), windows_path(loader), APP,
                  windows_path(os.path.join(build, "micro-client.exe")), f"{base}/game/play?sid=1&loader=signed"],
                 folder, env, seconds + 180)
    width, height = values["game_size"].split("x")
    return float(values["page_to_frame_ms"]), Frames(frames), int(width), int(height)


def bare_run(build, folder, loader, seconds, width, height):
    frames = os.path.join(folder, "bare-frames.txt")
    if os.path.exists(frames):
        os.remove(frames)
    env = dict(os.environ, ORVEX_SAMPLE_FRAMES=windows_path(frames))
    run([os.path.join(build, "orvex_loader_bare_loop.exe"), windows_path(loader), str(seconds), str(width),
         str(height)], folder, env, seconds + 60)
    return Frames(frames)


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    variants = os.path.join(build, "sample-loader", "variants")
    with tempfile.TemporaryDirectory() as folder:
        site, base = start_site(folder)
        try:
            publish_loaders(build, os.path.join(folder, "files"))
            write_config(folder, base)
            with open(os.path.join(folder, "config.lua"), "a") as f:
                f.write(f"operator.shortName = '{APP}'\noperator.pluginInstallerURL = ''\n")
            loader = os.path.join(variants, "signed.lod")
            # One turn of each first, not counted: the first start pays for
            # Wine reading its libraries and for the launcher setting up its
            # data directory. Then launcher and bare loop take turns: the
            # machine's speed drifts over tens of seconds, so each turn of the
            # launcher is compared with the bare loop's turn beside it, and
            # the ratio is the median of those. Which of the two goes first
            # alternates, so that a drift in one direction favours neither.
            _, _, width, height = launcher_run(build, folder, base, loader, 2)
            bare_run(build, folder, loader, 2, width, height)
            page_ms, launcher_frames, bare_frames = [], [], []
            for turn in range(TURNS):
                if turn % 2 == 1:
                    bare_frames.append(bare_run(build, folder, loader, seconds, width, height))
                ms, frames, width, height = launcher_run(build, folder, base, loader, seconds)
                page_ms.append(ms)
                launcher_frames.append(frames)
                if turn % 2 == 0:
                    bare_frames.append(bare_run(build, folder, loader, seconds, width, height))
            cpu_ratios = [bare.cpu_per_frame / ours.cpu_per_frame for ours, bare in zip(launcher_frames, bare_frames)]
            wall_ratios = [ours.fps / bare.fps for ours, bare in zip(launcher_frames, bare_frames)]
            ratio = statistics.median(cpu_ratios)
            spread = max(abs(r / ratio - 1.0) for r in cpu_ratios)
            met = ratio >= 0.9 and spread <= 0.15

            def turns(values, digits):
                return ", ".join(f"{v:.{digits}f}" for v in values)

            print(f"game frames: launcher {statistics.median(f.fps for f in launcher_frames):.0f}/s (turns "
                  f"{turns([f.fps for f in launcher_frames], 0)}), bare loop "
                  f"{statistics.median(f.fps for f in bare_frames):.0f}/s (turns {turns([f.fps for f in bare_frames], 0)}), "
                  f"game window {width}x{height}")
            print(f"processor time per frame of the rendering thread: launcher "
                  f"{1e3 * statistics.median(f.cpu_per_frame for f in launcher_frames):.3f} ms, bare loop "
                  f"{1e3 * statistics.median(f.cpu_per_frame for f in bare_frames):.3f} ms; its share of a core: "
                  f"launcher {turns([f.busy for f in launcher_frames], 2)}, bare loop {turns([f.busy for f in bare_frames], 2)}")
            print(f"frame rate ratio launcher / bare loop by processor time per frame: {ratio:.2f} (turns "
                  f"{turns(cpu_ratios, 2)}; within {100 * spread:.0f} % of the median)   goal >= 0.9, turns "
                  f"within 15 %: {'met' if met else 'MISSED'}")
            print(f"frame rate ratio by the wall clock: {statistics.median(wall_ratios):.2f} (turns "
                  f"{turns(wall_ratios, 2)})")
            bench_summary.summary_line(
                os.environ.get("ORVEX_BENCH_SHARE"), bench_summary.SCRIPT_ROWS[2],
                f"{ratio:.2f} by processor time per frame (turns {min(cpu_ratios):.2f} to {max(cpu_ratios):.2f}); "
                f"wall clock {statistics.median(wall_ratios):.2f} (turns {min(wall_ratios):.2f} to "
                f"{max(wall_ratios):.2f})", ">= 0.9, turns within 15 %", met)
            print(f"game page to first game frame, loader on disk: {statistics.median(page_ms):.0f} ms (runs "
                  f"{', '.join(f'{m:.0f}' for m in page_ms)})")
        finally:
            site.terminate()
            site.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
