"""Initial-condition files in the PRYL layout written with h5py alone, for the
hot-start reader tests.

  make_ic.py FILE NAME=v1,v2,...[;w1,w2,...] ...
      one scalar dataset group "Datasets/NAME" per argument, one time step per
      ";"-separated list of values (times 0.5, 1.0, 1.5, ... hours)
  make_ic.py FILE NAME=x1:y1,x2:y2,...
      a vector dataset when the values are x:y pairs
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pryl_h5  # noqa: E402


def main():
    with pryl_h5.open_pryl(sys.argv[1], "w") as f:
        for arg in sys.argv[2:]:
            name, values = arg.split("=", 1)
            steps = [s.split(",") for s in values.split(";")]
            times = [0.5 * k for k in range(1, len(steps) + 1)]
            pryl_h5.write_dataset(f, "Datasets/" + name, times, steps)


main()
