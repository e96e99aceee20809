"""One dataset of a PRYL file altered in place, for the tests of damaged hot-start
files.

  alter_dataset.py FILE PATH values VALUE [INDEX [VALUE INDEX ...]]
      every value of the last step of the dataset group PATH becomes VALUE, or only
      the one at each INDEX (0-based, over the step's values in storage order)
  alter_dataset.py FILE PATH time HOURS
      the time of the last step becomes HOURS
  alter_dataset.py FILE PATH resize COUNT
      every step holds COUNT values more (the last value repeated) or, for a negative
      COUNT, fewer
  alter_dataset.py FILE PATH delete
      the group PATH (a dataset, or a group of datasets) is removed
"""
import sys

import h5py
import numpy as np


def main():
    name, path, what = sys.argv[1:4]
    args = sys.argv[4:]
    with h5py.File(name, "a") as f:
        if what == "delete":
            del f[path]
            return
        g = f[path]
        if what == "time":
            times = g["Times"]
            times[len(times) - 1] = float(args[0])
            return
        values = g["Values"]
        if what == "resize":
            data = values[...]
            count = int(args[0])
            if count < 0:
                data = data[:, :count]
            else:
                data = np.concatenate([data] + [data[:, -1:]] * count, axis=1)
            del g["Values"]
            g.create_dataset("Values", data=data, maxshape=(None,) + data.shape[1:],
                             chunks=(1,) + data.shape[1:])
            return
        last = values[len(values) - 1]
        if len(args) == 1:
            last[...] = float(args[0])
        for value, index in zip(args[0::2], args[1::2]):
            last.flat[int(index)] = float(value)
        values[len(values) - 1] = last


main()
