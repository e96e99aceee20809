"""The records of every output series of a case directory, for the tests of runs in one
folder.

  output_records.py DIR
      one line per record, "SERIES<TAB>TIME<TAB>VALUES", the records of each series in
      the order its file holds them: every dataset of the PRYL files (SERIES
      "file:path", the values of the step), every QEL dataset file ("TS" blocks), every
      observation-cell file (a line each), every save-point file (a line each after the
      series' begin line) and the Tecplot history (its zones, every value after the
      zone's "i =" line). Hot-start files (a name ending in "Hot_Start.h5" or "_keep.h5")
      hold one state and are left out.
"""
import glob
import os
import re
import sys

import h5py
import numpy

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?")


def numbers(text):
    return [m.group(0).replace("d", "e").replace("D", "e") for m in NUMBER.finditer(text)]


def emit(out, series, time, values):
    out.append((series, float(time), values))


def records(d):
    """The records of every output series of the directory d: (series, time, values)."""
    out = []
    for f in sorted(glob.glob(os.path.join(d, "*.h5"))):
        base = os.path.basename(f)
        if base.endswith("Hot_Start.h5") or base.endswith("_keep.h5"):
            continue
        with h5py.File(f, "r") as h:
            def visit(name, obj):
                if isinstance(obj, h5py.Group) and "Times" in obj:
                    times = obj["Times"][()]
                    values = obj["Values"][()] if "Values" in obj else None
                    for k, t in enumerate(times):
                        row = [] if values is None else numpy.ravel(values[k])
                        emit(out, "%s:%s" % (base, name), t, ["%.9g" % v for v in row])
            h.visititems(visit)
    for f in sorted(glob.glob(os.path.join(d, "*.dat"))):
        with open(f) as s:
            lines = s.read().splitlines()
        if not lines or not lines[0].startswith("DATASET"):
            continue
        series, time, block = os.path.basename(f), None, []
        for l in lines + ["TS"]:
            if l.startswith("TS") or l.startswith("ENDDS"):
                if time is not None:
                    emit(out, series, time, block)
                time, block = (l.split()[2] if l.startswith("TS ") else None), []
            elif time is not None:
                block += numbers(l)
    for f in sorted(glob.glob(os.path.join(d, "*.txt"))):
        with open(f) as s:
            lines = s.read().splitlines()
        if lines and lines[0].startswith("% time(hrs)"):
            for l in lines:
                if l.strip() and not l.startswith("%"):
                    v = numbers(l)
                    emit(out, os.path.basename(f), v[0], v[1:])
    for f in sorted(glob.glob(os.path.join(d, "*.sp"))):
        inside = False
        with open(f) as s:
            for l in s:
                if "_TS_BEGIN" in l:
                    inside = True
                elif "_TS_END" in l:
                    inside = False
                elif inside and l.strip():
                    v = numbers(l)
                    emit(out, os.path.basename(f), v[0], v[1:])
    for f in sorted(glob.glob(os.path.join(d, "*.his"))):
        time, block, values = None, [], False
        with open(f) as s:
            for l in list(s) + [" title="]:
                t = l.strip()
                if t.startswith("title="):
                    if time is not None:
                        emit(out, os.path.basename(f), time, block)
                    time, block, values = None, [], False
                elif t.startswith("zone t="):
                    time = t.split('"')[1]
                elif t.startswith("i ="):
                    values = True
                elif values:
                    block += numbers(t)
    return out


if __name__ == "__main__":
    print("\n".join("%s\t%r\t%s" % (s, round(t, 6), " ".join(v)) for s, t, v in records(sys.argv[1])))
