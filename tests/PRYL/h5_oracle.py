"""Independent view of PRYL files through h5py, for the PRYL library tests.

  h5_oracle.py dump FILE          one line per group, dataset and attribute:
                                  G|path   D|path|type|shape|maxshape|chunks|filters
                                  A|path|name|type|shape|value
  h5_oracle.py make KIND FILE     writes a fixture file made without the library
"""
import sys

import h5py
import numpy as np


def type_text(tid):
    cls = tid.get_class()
    if cls == h5py.h5t.STRING:
        if tid.is_variable_str():
            return "vstr"
        pad = {h5py.h5t.STR_NULLTERM: "nullterm", h5py.h5t.STR_NULLPAD: "nullpad",
               h5py.h5t.STR_SPACEPAD: "spacepad"}[tid.get_strpad()]
        return "str%d:%s" % (tid.get_size(), pad)
    order = "le" if tid.get_order() == h5py.h5t.ORDER_LE else "be"
    if cls == h5py.h5t.INTEGER:
        sign = "i" if tid.get_sign() == h5py.h5t.SGN_2 else "u"
        return "%s%d%s" % (sign, 8 * tid.get_size(), order)
    if cls == h5py.h5t.FLOAT:
        return "f%d%s" % (8 * tid.get_size(), order)
    return "other"


def value_text(v):
    if isinstance(v, bytes):
        return v.decode()
    if isinstance(v, str):
        return v
    if isinstance(v, np.ndarray):
        return "[" + ",".join(value_text(x) for x in v.reshape(-1)) + "]"
    if isinstance(v, np.floating):
        return ("%.7g" if v.dtype.itemsize == 4 else "%.17g") % v
    return str(v)


def filters_text(d):
    parts = []
    if d.compression:
        parts.append("%s%s" % (d.compression, d.compression_opts))
    if d.shuffle:
        parts.append("shuffle")
    if d.fletcher32:
        parts.append("fletcher32")
    return ",".join(parts) if parts else "none"


def dump(name):
    out = []
    with h5py.File(name, "r") as f:
        def attrs(path, obj):
            for a in obj.attrs:
                aid = h5py.h5a.open(obj.id, a.encode())
                out.append("A|%s|%s|%s|%s|%s" % (path, a, type_text(aid.get_type()), aid.shape,
                                                  value_text(obj.attrs[a])))

        def visit(path, obj):
            p = "/" + path
            if isinstance(obj, h5py.Group):
                out.append("G|%s" % p)
            else:
                out.append("D|%s|%s|%s|%s|%s|%s" % (p, type_text(obj.id.get_type()), obj.shape,
                                                    obj.maxshape, obj.chunks, filters_text(obj)))
            attrs(p, obj)

        out.append("G|/")
        attrs("/", f)
        f.visititems(visit)
    print("\n".join(out))


def fixed(text):
    return np.array([text.encode()], dtype="S%d" % (len(text) + 1))


def make(kind, name):
    with h5py.File(name, "w") as f:
        if kind == "notpryl":
            f["data"] = np.arange(3, dtype="f4")
            return
        f["File Type"] = fixed("Other") if kind == "othertype" else (
            np.array(["Pryl"], dtype=h5py.string_dtype()) if kind == "vlentype" else fixed("Pryl"))
        f["File Version"] = np.array([2.1], dtype="<f4")
        if kind in ("othertype", "vlentype"):
            return
        g = f.create_group("ds")
        g.attrs["Grouptype"] = "DATASET SCALAR"          # variable-length, as h5py writes texts
        g.attrs["TimeUnits"] = "Hours"
        g.attrs["DatasetUnits"] = "m"
        g.attrs["DatasetCompression"] = np.array([-1], dtype="<i4")
        if kind == "indexed":
            g.create_dataset("Times", data=np.array([1.0, 2.0]), maxshape=(None,), chunks=(10,))
            g.create_dataset("Values", data=np.array([[10, 20, 30], [40, 50, 60]], dtype="<f4"),
                             maxshape=(None, 3), chunks=(1, 3))
            g.create_dataset("Mins", data=np.array([10, 40], dtype="<f4"), maxshape=(None,), chunks=(10,))
            g.create_dataset("Maxs", data=np.array([30, 60], dtype="<f4"), maxshape=(None,), chunks=(10,))
            g.create_dataset("Indices", data=np.array([[3, -1, 1], [2, 3, -1]], dtype="<i2"))
        elif kind == "numtimes":
            g.attrs["NumTimes"] = np.array([2], dtype="<i4")
            g.create_dataset("Times", data=np.array([0.5, 1.0, 1.5, 2.0, 2.5]), maxshape=(None,), chunks=(10,))
            g.create_dataset("Values", data=np.arange(20, dtype="<f4").reshape(5, 4), maxshape=(None, 4),
                             chunks=(1, 4))
            g.create_dataset("Mins", data=np.arange(5, dtype="<f4"), maxshape=(None,), chunks=(10,))
            g.create_dataset("Maxs", data=np.arange(5, dtype="<f4") + 10, maxshape=(None,), chunks=(10,))
        else:
            raise SystemExit("unknown fixture " + kind)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
