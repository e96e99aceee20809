#!/usr/bin/env python3
"""The whole explicit run of a basin without bed steps, by this build of tav against a
reference build, side by side.

The basin: 300 x 300 cells of 10 m, its bed from 4 m deep at the west column to 10 m at
the east column with ripples of 0.1 m from cell to cell, closed but for a river of
3000 m^3/s through the west column; the explicit step of 0.5 s for 180 s on one thread,
the levels and currents written at the start and the end. No face of it is a crest at
any step, so every face takes the plain terms. The shipped explicit examples run beside
it (--examples), each on one thread.

Each run starts in a fresh copy of its case in a scratch directory, the builds taking
turns run after run; the table gives the fastest clock time of each (the run's own "Clock
time"), their ratio, and whether the two builds wrote the same datasets (h5diff, where
hdf5-tools is installed): every dataset of the solution, the properties of the datasets
among them; the file's own properties, the group /PROPERTIES with the run's mark, are left
out whole, since a build from before the mark writes no such group.

    bench/exp_bed_steps_cost.py --reference REF_TAV [--tav build/tav] [--repeat 5] [--examples]

REF_TAV is a tav built from an earlier revision, as build/tav is (a Release build):

    git worktree add /tmp/tav-ref REV
    cmake -S /tmp/tav-ref -B /tmp/tav-ref/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_TESTS=OFF
    cmake --build /tmp/tav-ref/build --target tav
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NX = NY = 300
EXAMPLES = [("explicit_channel", "explicit_channel"), ("explicit_channel", "explicit_channel_tel"),
            ("explicit_channel", "explicit_channel_sed"), ("explicit_trench", "explicit_trench"),
            ("estuary_channel", "estuary_channel_explicit")]


def write_basin(d):
    with open(os.path.join(d, "basin.cart"), "w") as g:
        g.write("GRID_TYPE RECTILINEAR\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\nGRID_ANGLE 0.0\n")
        g.write(f"GRID_NUMBER_CELLS_X {NX}\nGRID_NUMBER_CELLS_Y {NY}\n")
        g.write("GRID_RESOLUTION_X 10.0\nGRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n")
        for j in range(NY):
            row = (4.0 + 6.0 * i / (NX - 1) + 0.1 * math.sin(2 * math.pi * i / 7) * math.cos(2 * math.pi * j / 5)
                   for i in range(NX))
            g.write(" ".join(f"{d:.4f}" for d in row) + "\n")
        g.write("GRID_DEPTHS_END\n")
    with open(os.path.join(d, "basin.bid"), "w") as b:
        b.write(f" 1    !# of cellstrings\n {NY}    !# of cells in this cellstring\n")
        b.writelines(f" {j * NX + 1}\n" for j in range(NY))
    with open(os.path.join(d, "basin.tavcards"), "w") as c:
        c.write("SOLUTION_SCHEME      EXPLICIT\nGRID_FILE            basin.cart\n"
                "HYDRO_TIMESTEP       0.5 sec\nDURATION_RUN         0.05 hrs\n"
                "MANNINGS_N_CONSTANT  0.025\nNUM_THREADS          1\n"
                "BOUNDARY_BEGIN\n  CELLSTRING basin.bid 1\n  FLUX_BEGIN\n    FLUX_VALUE 3000.0\n"
                "    FLUX_UNITS m^3/s/boundary\n  FLUX_END\nBOUNDARY_END\n"
                "TIME_LIST_1          1  0.0 0.05 0.05  hrs\nWSE_OUT_TIMES_LIST   1\nVEL_OUT_TIMES_LIST   1\n"
                "END_PARAMETERS\n")


def clock_seconds(text):
    """The run's clock time in seconds from its closing summary."""
    m = re.search(r"Clock time:\s*(?:(\d+) hr,\s*)?(?:(\d+) min,\s*)?([0-9.]+) s", text)
    if not m:
        return None
    return int(m.group(1) or 0) * 3600 + int(m.group(2) or 0) * 60 + float(m.group(3))


def run(tav, d, card):
    env = dict(os.environ, OMP_NUM_THREADS="1")
    p = subprocess.run([tav, card], cwd=d, env=env, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"{tav} {card} in {d} ended with exit status {p.returncode}:\n{p.stdout[-2000:]}{p.stderr[-2000:]}")
    t = clock_seconds(p.stdout)
    if t is None:
        sys.exit(f"{tav} {card} in {d}: no clock time in its output")
    return t


def same_results(a, b):
    """True or False where h5diff compares every .h5 file of the two directories, None without it.

    A dataset in one file and not in the other makes them differ; the file's own
    properties (/PROPERTIES, the run's mark) are not compared."""
    if shutil.which("h5diff") is None:
        return None
    files = sorted(f for f in os.listdir(a) if f.endswith(".h5"))
    for f in files:
        if not os.path.exists(os.path.join(b, f)):
            return False
        p = subprocess.run(["h5diff", "-q", "--exclude-path", "/PROPERTIES", os.path.join(a, f), os.path.join(b, f)],
                           capture_output=True)
        if p.returncode != 0:
            return False
    return bool(files)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tav", default=os.path.join(ROOT, "build", "tav"))
    ap.add_argument("--reference", required=True, help="a tav built from an earlier revision")
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--examples", action="store_true", help="also the shipped explicit examples")
    args = ap.parse_args()
    builds = [os.path.abspath(args.tav), os.path.abspath(args.reference)]
    for b in builds:
        if not os.access(b, os.X_OK):
            sys.exit(f"Not an executable: {b}")
    scratch = tempfile.mkdtemp(prefix="tav_bench_bed_steps_")
    cases = [("basin", None, "basin.tavcards")]
    if args.examples:
        cases += [(name, ex, name + ".tavcards") for ex, name in EXAMPLES]
    print(f"{'case':28s} {'this (s)':>9s} {'ref (s)':>9s} {'ratio':>6s}  same results")
    try:
        for name, ex, card in cases:
            # Every run starts in a fresh copy of the case, so that none finds the files of
            # an earlier one.
            case = os.path.join(scratch, name)
            if ex is None:
                os.makedirs(case)
                write_basin(case)
            else:
                shutil.copytree(os.path.join(ROOT, "examples", ex), case)
            dirs = [os.path.join(scratch, f"{name}_{k}") for k in range(2)]
            best = [math.inf, math.inf]
            for _ in range(args.repeat):
                for k in range(2):
                    shutil.rmtree(dirs[k], ignore_errors=True)
                    shutil.copytree(case, dirs[k])
                    best[k] = min(best[k], run(builds[k], dirs[k], card))
            same = same_results(dirs[0], dirs[1])
            same_text = "n/a (no h5diff)" if same is None else ("yes" if same else "no")
            print(f"{name:28s} {best[0]:9.3f} {best[1]:9.3f} {best[0] / best[1]:6.3f}  {same_text}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
