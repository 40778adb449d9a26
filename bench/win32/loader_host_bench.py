#!/usr/bin/env python3
"""The loader host under the same Wine as a bare loop that drives the same
loader.

1. Frame rate: the sample loader in the launcher's game window (the page
   from the demo operator site, the loader already on disk) against the
   sample loader driven by a bare message loop in a window of the same
   size: goal ratio >= 0.9. The sample loader counts its own frames
   (ORVEX_SAMPLE_FRAMES) in both, from a second after its first render.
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


def read_frames(path):
    """The frames and seconds of the sample loader's report once settled
    (from a second after the first render on: the launcher is still
    fetching the game's server data then, the bare loop mapping its
    window), or of the whole game when it never settled."""
    with open(path) as f:
        fields = dict(piece.split("=", 1) for piece in f.read().split())
    if float(fields.get("settled_seconds", 0)) > 0:
        return int(fields["settled_renders"]), float(fields["settled_seconds"])
    return int(fields["renders"]), float(fields["seconds"])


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
    renders, span = read_frames(frames)
    width, height = values["game_size"].split("x")
    return float(values["page_to_frame_ms"]), renders / span, int(width), int(height)


def bare_run(build, folder, loader, seconds, width, height):
    frames = os.path.join(folder, "bare-frames.txt")
    if os.path.exists(frames):
        os.remove(frames)
    env = dict(os.environ, ORVEX_SAMPLE_FRAMES=windows_path(frames))
    run([os.path.join(build, "orvex_loader_bare_loop.exe"), windows_path(loader), str(seconds), str(width),
         str(height)], folder, env, seconds + 60)
    renders, span = read_frames(frames)
    return renders / span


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
            page_ms, launcher_fps, bare_fps = [], [], []
            for turn in range(TURNS):
                if turn % 2 == 1:
                    bare_fps.append(bare_run(build, folder, loader, seconds, width, height))
                ms, fps, width, height = launcher_run(build, folder, base, loader, seconds)
                page_ms.append(ms)
                launcher_fps.append(fps)
                if turn % 2 == 0:
                    bare_fps.append(bare_run(build, folder, loader, seconds, width, height))
            ratios = [ours / bare for ours, bare in zip(launcher_fps, bare_fps)]
            ratio = statistics.median(ratios)
            print(f"game frames: launcher {statistics.median(launcher_fps):.0f}/s (turns "
                  f"{', '.join(f'{f:.0f}' for f in launcher_fps)}), bare loop "
                  f"{statistics.median(bare_fps):.0f}/s (turns {', '.join(f'{f:.0f}' for f in bare_fps)}), "
                  f"game window {width}x{height}")
            print(f"frame rate ratio launcher / bare loop: {ratio:.2f} (turns "
                  f"{', '.join(f'{r:.2f}' for r in ratios)})   goal >= 0.9: {'met' if ratio >= 0.9 else 'MISSED'}")
            print(f"game page to first game frame, loader on disk: {statistics.median(page_ms):.0f} ms (runs "
                  f"{', '.join(f'{m:.0f}' for m in page_ms)})")
        finally:
            site.terminate()
            site.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
