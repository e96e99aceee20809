"""Initial-condition files in the PRYL layout written with h5py alone, for the
hot-start reader tests.

  make_ic.py FILE NAME=v1,v2,...[;w1,w2,...] ...
      one scalar dataset group "Datasets/NAME" per argument, one time step per
      ";"-separated list of values (times 0.5, 1.0, 1.5, ... hours)
  make_ic.py FILE NAME=x1:y1,x2:y2,...
      a vector dataset when the values are x:y pairs
"""
import sys

import h5py
import numpy as np


def fixed(text):
    return np.array([text.encode()], dtype="S%d" % (len(text) + 1))


def main():
    with h5py.File(sys.argv[1], "w") as f:
        f["File Type"] = fixed("Pryl")
        f["File Version"] = np.array([2.1], dtype="<f4")
        for arg in sys.argv[2:]:
            name, values = arg.split("=", 1)
            steps = [s.split(",") for s in values.split(";")]
            vector = ":" in steps[0][0]
            g = f.create_group("Datasets/" + name)
            g.attrs["Grouptype"] = "DATASET VECTOR" if vector else "DATASET SCALAR"
            g.attrs["TimeUnits"] = "Hours"
            g.attrs["DatasetUnits"] = "m"
            g.attrs["DatasetCompression"] = np.array([-1], dtype="<i4")
            g.attrs["Reftime"] = np.array([2451545.0], dtype="<f8")
            if vector:
                data = np.array([[[float(c) for c in v.split(":")] for v in s] for s in steps], dtype="<f4")
                mags = np.sqrt((data ** 2).sum(axis=2))
            else:
                data = np.array([[float(v) for v in s] for s in steps], dtype="<f4")
                mags = data
            nt, n = data.shape[0], data.shape[1]
            times = 0.5 * np.arange(1, nt + 1)
            g.create_dataset("Times", data=times, maxshape=(None,), chunks=(10,))
            g.create_dataset("Values", data=data, maxshape=(None,) + data.shape[1:], chunks=(1,) + data.shape[1:])
            g.create_dataset("Mins", data=mags.min(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,))
            g.create_dataset("Maxs", data=mags.max(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,))


main()
