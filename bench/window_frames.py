#!/usr/bin/env python3
"""Times the window's frames: plays bench/window_frames.scenario in the game's window with
--stats, in passes, and prints each scene's median frame beside the bare frame (clear and
present, nothing drawn) timed between its frames in the same run, with their ratio. A figure is
the median of its passes; a ratio is taken within a pass. Without a display it runs under a
virtual display of its own (tests/virtual_display.sh) with Mesa's software renderer, as the
window's tests do.

    bench/window_frames.py [--game build/release/busgame] [--passes 3] [--scenario FILE]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

GOAL_MS = 16.7  # a frame of a 60 Hz display
LINE = re.compile(r"stats: (?:scene (\S+)|(bare) clear-and-present) at (\d+)x(\d+), (\d+) frames: .*?([\d.]+) ms \(median\)")


def one_pass(game, scenario):
    command = [game, "play", "--window", "--script", scenario, "--stats"]
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    if not env.get("DISPLAY"):
        if shutil.which("Xvfb") is None:
            sys.exit("no display and no Xvfb (scripts/install-deps.sh installs it)")
        here = os.path.dirname(os.path.abspath(__file__))
        command = [os.path.join(here, "..", "tests", "virtual_display.sh")] + command
    out = subprocess.run(command, env=env, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("the benchmark scenario failed:\n" + out.stdout + out.stderr)
    figures, size = {}, ""
    for line in out.stdout.splitlines():
        m = LINE.search(line)
        if m:
            figures[m.group(1) or "bare"] = float(m.group(6))
            size = "%sx%s" % (m.group(3), m.group(4))
    if "bare" not in figures:
        sys.exit("no bare frames in the game's --stats output:\n" + out.stdout)
    return figures, size


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "release", "busgame"))
    parser.add_argument("--scenario", default=os.path.join(here, "window_frames.scenario"))
    parser.add_argument("--passes", type=int, default=3)
    args = parser.parse_args()
    passes = [one_pass(args.game, args.scenario) for _ in range(max(1, args.passes))]
    size = passes[0][1]
    scenes = [s for s in passes[0][0] if s != "bare"]
    bare = statistics.median(p[0]["bare"] for p in passes)
    print("| window frame at %s (median) | measured | goal | baseline | ratio |" % size)
    print("|---|---|---|---|---|")
    for scene in scenes:
        frame = statistics.median(p[0][scene] for p in passes if scene in p[0])
        ratio = statistics.median(p[0][scene] / p[0]["bare"] for p in passes if scene in p[0])
        print("| %s | %.2f ms | <= %.1f ms | bare clear-and-present %.2f ms | %.2f x |" % (scene, frame, GOAL_MS, bare, ratio))
    return 0


if __name__ == "__main__":
    sys.exit(main())
