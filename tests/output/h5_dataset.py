"""Independent view of PRYL datasets through h5py, for the output tests.

  h5_dataset.py FILE PATH...  prints the file type, then for each dataset a line
                              path=PATH and key=value lines: the dataset's attributes
                              and null value (when it has one), its times, the shape of its values,
                              every step's values, the filter of the values
                              (gzip level, or none), the stored minima and maxima, and
                              for a scalar dataset the minima and maxima numpy finds
                              over the values other than the null value
  h5_dataset.py FILE          prints the file type and a line dataset=PATH for every
                              dataset group of the file
"""
import sys

import h5py
import numpy as np

NULL = -999.0


def text(v):
    if isinstance(v, np.ndarray):
        return ",".join(text(x) for x in v.reshape(-1))
    if isinstance(v, bytes):
        return v.decode()
    if isinstance(v, (np.floating, float)):
        return repr(float(v))
    return str(v)


def dataset(d, out):
    for a in sorted(d.attrs):
        out.append("attr." + a + "=" + text(d.attrs[a]))
    if "PROPERTIES" in d:
        out.append("nullvalue=" + text(d["PROPERTIES"]["nullvalue"][()]))
    out.append("times=" + text(d["Times"][()]))
    values = d["Values"][()]
    out.append("shape=" + ",".join(str(n) for n in values.shape))
    stored = d["Values"]
    out.append("filter=" + ("gzip%s" % stored.compression_opts if stored.compression else "none"))
    for i, step in enumerate(values):
        out.append("values%d=%s" % (i + 1, text(step)))
    out.append("mins=" + text(d["Mins"][()]))
    out.append("maxs=" + text(d["Maxs"][()]))
    if values.ndim == 2:
        kept = [step[step != NULL] for step in values]
        lows = [k.min() if k.size else NULL for k in kept]
        highs = [k.max() if k.size else NULL for k in kept]
        out.append("numpy_mins=" + text(np.array(lows, dtype=values.dtype)))
        out.append("numpy_maxs=" + text(np.array(highs, dtype=values.dtype)))


def main():
    with h5py.File(sys.argv[1], "r") as f:
        out = ["filetype=" + text(f["File Type"][()])]
        if len(sys.argv) == 2:
            def visit(name, obj):
                if isinstance(obj, h5py.Group) and text(obj.attrs.get("Grouptype", b"")).startswith("DATASET"):
                    out.append("dataset=" + name)
            f.visititems(visit)
        for path in sys.argv[2:]:
            out.append("path=" + path)
            dataset(f[path], out)
        print("\n".join(out))


main()
