# Prints the water levels of a PRYL water-level file, one line per time: the time in
# hours, then the level of every full-grid cell (-999 where there is no water).
import sys

import h5py

with h5py.File(sys.argv[1], "r") as f:
    d = f["Simulation/Water_Elevation"]
    times = d["Times"][:]
    values = d["Values"][:]
    for t, row in zip(times, values):
        print(repr(float(t)), " ".join(repr(float(v)) for v in row))
