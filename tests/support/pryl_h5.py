"""PRYL files written with h5py alone, for the tests that need a PRYL file the model's
own writer did not make: the file header and one dataset group of scalar or vector
steps."""
import h5py
import numpy as np


def fixed(text):
    return np.array([text.encode()], dtype="S%d" % (len(text) + 1))


def open_pryl(name, mode):
    """The file `name` (mode "w" new, "a" kept) with the PRYL header."""
    f = h5py.File(name, mode)
    if "File Type" not in f:
        f["File Type"] = fixed("Pryl")
        f["File Version"] = np.array([2.1], dtype="<f4")
    return f


def write_dataset(f, path, times, steps, units="m", reftime=2451545.0, time_units="Hours"):
    """Dataset group `path`: one step per list of value texts; values written "x:y"
    make a vector dataset of two components. Times in `time_units` (hours); None
    writes no "TimeUnits" attribute, as files of earlier writers have none."""
    vector = ":" in steps[0][0]
    g = f.create_group(path)
    g.attrs["Grouptype"] = "DATASET VECTOR" if vector else "DATASET SCALAR"
    if time_units is not None:
        g.attrs["TimeUnits"] = time_units
    g.attrs["DatasetUnits"] = units
    g.attrs["DatasetCompression"] = np.array([-1], dtype="<i4")
    g.attrs["Reftime"] = np.array([reftime], dtype="<f8")
    if vector:
        data = np.array([[[float(c) for c in v.split(":")] for v in s] for s in steps], dtype="<f4")
        mags = np.sqrt((data ** 2).sum(axis=2))
    else:
        data = np.array([[float(v) for v in s] for s in steps], dtype="<f4")
        mags = data
    g.create_dataset("Times", data=np.asarray(times, dtype="<f8"), maxshape=(None,), chunks=(10,))
    g.create_dataset("Values", data=data, maxshape=(None,) + data.shape[1:], chunks=(1,) + data.shape[1:])
    g.create_dataset("Mins", data=mags.min(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,))
    g.create_dataset("Maxs", data=mags.max(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,))
