#!/usr/bin/env python3
"""Writes the wave datasets of the plane beach examples (needs h5py and numpy).

The beach: 28 x 3 cells of 10 m, the still-water depth 4 - x/50 m at the cell centre x
(1:50, the shoreline at x = 200 m). Inside the surf zone (depth below h_b = 2 m) the
waves are saturated, H = gamma h with gamma = 0.78, and the forcing (radiation-stress
gradient over water density, m2/s2) is that of shallow-water waves:

  plane_beach_waves.h5, normal incidence:
      F_x = -(3/8) g gamma^2 h h_x = (3/8) g gamma^2 h tan(beta), F_y = 0
  plane_beach_longshore_waves.h5, breaking angle theta_b = 2 degrees, T = 20 s:
      F_x = 0 (the set-up is left out), F_y = (5/16) g gamma^2 tan(beta) h^(3/2)
            sin(theta_b) / sqrt(h_b)

Outside the surf zone the height is gamma h_b and there is no forcing. The dissipation
is stored with the wave model's sign (negative where the waves break). Times in
seconds; two records 0 and 86400 s of the same waves.

  make_waves.py [directory]
"""
import math
import sys

import h5py
import numpy as np

NX, NY, DX = 28, 3, 10.0
G, GAMMA, HB, TANB = 9.81, 0.78, 2.0, 1.0 / 50.0


def depth(i):
    return 4.0 - (i - 0.5) * DX * TANB


def fixed(text):
    return np.array([text.encode()], dtype="S%d" % (len(text) + 1))


def dataset(f, path, values, units):
    steps = np.array([values, values], dtype="<f4")
    g = f.create_group(path)
    g.attrs["Grouptype"] = "DATASET VECTOR" if steps.ndim == 3 else "DATASET SCALAR"
    g.attrs["TimeUnits"] = "Seconds"
    g.attrs["DatasetUnits"] = units
    g.attrs["DatasetCompression"] = np.array([-1], dtype="<i4")
    g.attrs["Reftime"] = np.array([2451545.0], dtype="<f8")
    mags = np.sqrt((steps ** 2).sum(axis=2)) if steps.ndim == 3 else steps
    g.create_dataset("Times", data=np.array([0.0, 86400.0], dtype="<f8"), maxshape=(None,), chunks=(10,))
    g.create_dataset("Values", data=steps, maxshape=(None,) + steps.shape[1:], chunks=(1,) + steps.shape[1:])
    g.create_dataset("Mins", data=mags.min(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,))
    g.create_dataset("Maxs", data=mags.max(axis=1).astype("<f4"), maxshape=(None,), chunks=(10,))


def write(name, period, angle_b, forcing):
    height, per, direction, diss, force = [], [], [], [], []
    for j in range(1, NY + 1):
        for i in range(1, NX + 1):
            h = depth(i)
            surf = 0.0 < h < HB
            height.append(GAMMA * h if surf else (GAMMA * HB if h >= HB else 0.0))
            per.append(period)
            direction.append(angle_b)
            diss.append(-1.0 if surf else 0.0)
            force.append(forcing(h) if surf else (0.0, 0.0))
    with h5py.File(name, "w") as f:
        f["File Type"] = fixed("Pryl")
        f["File Version"] = np.array([2.1], dtype="<f4")
        dataset(f, "Waves/Height", height, "m")
        dataset(f, "Waves/Period", per, "s")
        dataset(f, "Waves/Direction", direction, "deg")
        dataset(f, "Waves/Dissipation", diss, "none")
        dataset(f, "Waves/Forcing", force, "m2/s2")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    write(out + "/plane_beach_waves.h5", 8.0, 0.0, lambda h: (3.0 / 8.0 * G * GAMMA ** 2 * h * TANB, 0.0))
    tb = math.radians(2.0)
    write(out + "/plane_beach_longshore_waves.h5", 20.0, 2.0,
          lambda h: (0.0, 5.0 / 16.0 * G * GAMMA ** 2 * TANB * h ** 1.5 * math.sin(tb) / math.sqrt(HB)))


main()
