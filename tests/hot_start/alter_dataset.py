"""One dataset of a PRYL file altered in place, for the tests of damaged hot-start
files.

  alter_dataset.py FILE PATH values VALUE [INDEX]
      every value of the last step of the dataset group PATH becomes VALUE, or only
      the one at INDEX (0-based, over the step's values in storage order)
  alter_dataset.py FILE PATH time HOURS
      the time of the last step becomes HOURS
"""
import sys

import h5py


def main():
    name, path, what, value = sys.argv[1:5]
    with h5py.File(name, "a") as f:
        g = f[path]
        if what == "time":
            times = g["Times"]
            times[len(times) - 1] = float(value)
            return
        values = g["Values"]
        last = values[len(values) - 1]
        if len(sys.argv) > 5:
            last.flat[int(sys.argv[5])] = float(value)
        else:
            last[...] = float(value)
        values[len(values) - 1] = last


main()
