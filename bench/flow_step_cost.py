#!/usr/bin/env python3
"""The implicit step on the closed basin of bench_flow_step, by this build against a
reference build, side by side.

The basin is bench_flow_step's (square cells of 10 m, 5 m deep, closed, a surface hump
of 0.1 m), two-level scheme, 10^6 cells by default. For each thread count the two builds
take turns, run after run, each run a process of its own timing the steps of one set-up
(bench_flow_step --cells N --threads T --repeat 1); the table gives the fastest wall time
per step of each build, the outer iterations per step of that run, and the ratio of this
build to the reference. Then one run of each build on one thread writes the level and
velocities of every step, and the largest differences between the two are printed.

    bench/flow_step_cost.py --reference REF_BENCH [--bench build/bench_flow_step]
                            [--cells 1000000] [--threads 1,8] [--repeat 5]

REF_BENCH is bench_flow_step built from an earlier revision in a Release tree configured
with -DTAV_BENCH=ON, as build/bench_flow_step is:

    mkdir /tmp/tav-ref && git archive REV | tar -x -C /tmp/tav-ref
    cmake -S /tmp/tav-ref -B /tmp/tav-ref/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_BENCH=ON
    cmake --build /tmp/tav-ref/build --target bench_flow_step

Run it on a machine as quiet as can be had: the two builds share whatever load there
is, since they take turns, but a busy machine spreads single runs by more than the
differences this is meant to see.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULT = re.compile(r"^result (\d+) (\d+) (\S+) (\S+)", re.M)


def run(bench, cells, threads, extra=()):
    """Wall time per step (s) and outer iterations per step of one run."""
    p = subprocess.run([bench, "--cells", str(cells), "--threads", str(threads), "--repeat", "1", "--scheme", "2",
                        *extra], capture_output=True, text=True)
    m = RESULT.search(p.stdout)
    if p.returncode != 0 or not m:
        sys.exit(f"{bench} --cells {cells} --threads {threads} ended with exit status {p.returncode}:\n"
                 f"{p.stdout[-2000:]}{p.stderr[-2000:]}")
    return float(m.group(3)), float(m.group(4))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", default=os.path.join(ROOT, "build", "bench_flow_step"))
    ap.add_argument("--reference", required=True, help="bench_flow_step built from an earlier revision")
    ap.add_argument("--cells", type=int, default=1000000)
    ap.add_argument("--threads", default="1,8")
    ap.add_argument("--repeat", type=int, default=5)
    args = ap.parse_args()
    builds = [os.path.abspath(args.bench), os.path.abspath(args.reference)]
    for b in builds:
        if not os.access(b, os.X_OK):
            sys.exit(f"Not an executable: {b}")
    threads = [int(t) for t in args.threads.split(",")]

    print(f"{'cells':>9s} {'threads':>7s} {'this (ms)':>10s} {'iters':>6s} {'ref (ms)':>10s} {'iters':>6s} {'ratio':>6s}")
    for t in threads:
        best = [(math.inf, 0.0), (math.inf, 0.0)]
        for _ in range(args.repeat):
            for k in range(2):
                sec, iters = run(builds[k], args.cells, t)
                if sec < best[k][0]:
                    best[k] = (sec, iters)
        print(f"{args.cells:9d} {t:7d} {1e3 * best[0][0]:10.1f} {best[0][1]:6.2f} {1e3 * best[1][0]:10.1f} "
              f"{best[1][1]:6.2f} {best[0][0] / best[1][0]:6.3f}", flush=True)

    # The fields of every timed step, one thread, both builds.
    with tempfile.TemporaryDirectory(prefix="tav_bench_flow_cost_") as d:
        files = [os.path.join(d, f"fields_{k}.bin") for k in range(2)]
        for k in range(2):
            run(builds[k], args.cells, 1, ("--fields", files[k]))
        p = subprocess.run([builds[0], "--compare", files[0], "--with", files[1], "--cells", str(args.cells)],
                           capture_output=True, text=True)
        print("this build against the reference, one thread: " + p.stdout.strip())


if __name__ == "__main__":
    main()
