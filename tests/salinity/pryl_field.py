# Prints a field of a PRYL solution file, one line per time: the time in hours, then
# the value of every full-grid cell (-999 where there is no water).
# Usage: pryl_field.py FILE DATASET   (DATASET e.g. "Simulation/Salinity")
import sys

import h5py

with h5py.File(sys.argv[1], "r") as f:
    d = f[sys.argv[2]]
    for t, row in zip(d["Times"][:], d["Values"][:]):
        print(repr(float(t)), " ".join(repr(float(v)) for v in row))
