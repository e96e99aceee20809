"""The record times of every output file of a case directory, for the tests of
continued runs.

  output_times.py DIR
      one line NAME=t1,t2,... per record series, in the order the file holds them:
      every dataset of the PRYL files (NAME "file:path"), every QEL dataset file
      ("TS" blocks), every observation-cell file and save-point file (first column of
      each record; save points of a few points, one line a record) and the Tecplot
      history file (its zones). The hot-start file is
      left out: it holds one state, replaced at each write.
"""
import glob
import os
import sys

import h5py


def text(times):
    return ",".join(repr(round(float(t), 6)) for t in times)


def main():
    d = sys.argv[1]
    out = []
    for f in sorted(glob.glob(os.path.join(d, "*.h5"))):
        if os.path.basename(f).endswith("Hot_Start.h5"):
            continue
        with h5py.File(f, "r") as h:
            def visit(name, obj):
                if isinstance(obj, h5py.Group) and "Times" in obj:
                    out.append("%s:%s=%s" % (os.path.basename(f), name, text(obj["Times"][()])))
            h.visititems(visit)
    for f in sorted(glob.glob(os.path.join(d, "*.dat"))):
        with open(f) as s:
            lines = s.read().splitlines()
        if lines and lines[0].startswith("DATASET"):
            out.append("%s=%s" % (os.path.basename(f), text(l.split()[2] for l in lines if l.startswith("TS "))))
    for f in sorted(glob.glob(os.path.join(d, "*.txt"))):
        with open(f) as s:
            lines = s.read().splitlines()
        if lines and lines[0].startswith("% time(hrs)"):
            # A continued run marks its start with a header line of its own.
            records = [l for l in lines if l.strip() and not l.startswith("%")]
            out.append("%s=%s" % (os.path.basename(f), text(l.split()[0] for l in records)))
    for f in sorted(glob.glob(os.path.join(d, "*.sp"))):
        times, inside = [], False
        with open(f) as s:
            for l in s:
                if "_TS_BEGIN" in l:
                    inside = True
                elif "_TS_END" in l:
                    inside = False
                elif inside and l.strip():
                    times.append(l.split()[0])
        out.append("%s=%s" % (os.path.basename(f), text(times)))
    for f in sorted(glob.glob(os.path.join(d, "*.his"))):
        with open(f) as s:
            zones = [l.split('"')[1] for l in s if l.strip().startswith("zone t=")]
        out.append("%s=%s" % (os.path.basename(f), text(zones)))
    print("\n".join(out))


main()
