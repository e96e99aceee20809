"""Parent solution files in the PRYL layout written with h5py alone, for the nesting
tests.

  make_solution.py FILE PATH TIMES STEP;STEP;...
      one dataset group PATH (added to FILE when it exists) with the times TIMES
      (comma-separated hours) and one step per ";"-separated list of comma-separated
      values; values written x:y make a vector dataset of two components
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pryl_h5  # noqa: E402


def main():
    name, path, times, steps = sys.argv[1:5]
    steps = [s.split(",") for s in steps.split(";")]
    vector = ":" in steps[0][0]
    with pryl_h5.open_pryl(name, "a") as f:
        pryl_h5.write_dataset(f, path, [float(t) for t in times.split(",")], steps, "m/s" if vector else "m",
                              2455197.5)


main()
