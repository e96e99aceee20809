#!/usr/bin/env python3
"""Writes channel.tel, channel_tel.bid and explicit_channel_tel_start.dat, the channel of
channel.cart on a telescoping grid with a refined middle reach and its starting level.

The channel: 40 x 5 cells of 250 m by 100 m, the depth 4 + x/2500 m at the cell centre
x (4.05 m at the upper end, 7.95 m at the mouth). Columns 17 to 24 (x from 4000 to
6000 m) are split into four cells of 125 m by 50 m each, with the depth at their own
centres. Cells are numbered by rows of the coarse grid from the south-west; a split
cell gives its four cells in the order south-west, south-east, north-west, north-east.
The strings of channel_tel.bid are those of channel.bid: 1 the cells of the upper
(west) column, 2 those of the mouth (east) column. The start holds every cell at the
tide's level at the start, as explicit_channel_start.dat does on channel.cart.

  make_tel_grid.py [directory]
"""
import os
import sys

NX, NY, DX, DY = 40, 5, 250.0, 100.0
REFINED = range(16, 24)  # columns from 0


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    # Leaves on a raster of half cells: (x, y, size) in half cells.
    leaves = []
    for j in range(NY):
        for i in range(NX):
            if i in REFINED:
                for d in range(4):
                    leaves.append((2 * i + d % 2, 2 * j + d // 2, 1))
            else:
                leaves.append((2 * i, 2 * j, 2))
    owner = {}
    for k, (x, y, s) in enumerate(leaves):
        for yy in range(y, y + s):
            for xx in range(x, x + s):
                owner[(xx, yy)] = k + 1

    def at(x, y):
        return owner.get((x, y), 0)

    lines = ["channel of channel.cart with a refined middle reach", "0 0 0 %d" % len(leaves)]
    for k, (x, y, s) in enumerate(leaves):
        e = s - 1
        # Neighbours clockwise from the western half of the north side; the second of a
        # side is 0 when one cell holds the whole side.
        pts = [(x, y + s), (x + e, y + s), (x + s, y + e), (x + s, y), (x + e, y - 1), (x, y - 1), (x - 1, y),
               (x - 1, y + e)]
        slots = []
        for side in range(4):
            a, b = at(*pts[2 * side]), at(*pts[2 * side + 1])
            slots += [a, b if b != a else 0]
        w, h = s * DX / 2.0, s * DY / 2.0
        xc, yc = x * DX / 2.0 + w / 2.0, y * DY / 2.0 + h / 2.0
        depth = 4.0 + xc / 2500.0
        lines.append("%d %g %g %g %g %s %.4f" % (k + 1, xc, yc, w, h, " ".join(str(v) for v in slots), depth))
    with open(os.path.join(out, "channel.tel"), "w") as f:
        f.write("\n".join(lines) + "\n")

    west = [k + 1 for k, (x, y, s) in enumerate(leaves) if x == 0]
    east = [k + 1 for k, (x, y, s) in enumerate(leaves) if x + s == 2 * NX]
    with open(os.path.join(out, "channel_tel.bid"), "w") as f:
        f.write(" 2    !# of cellstrings\n")
        for cells in (west, east):
            f.write(" %d    !# of cells in this cellstring\n" % len(cells))
            f.write("".join(" %d\n" % c for c in cells))

    # The M2 tide of the year 2000 at the start: 1.022 cos(134.705 degrees).
    n = len(leaves)
    with open(os.path.join(out, "explicit_channel_tel_start.dat"), "w") as f:
        f.write("DATASET\nOBJTYPE \"scat2d\"\nBEGSCL\nOBJID 1\nND    %d\nNC    %d\n" % (n, n))
        f.write("NAME \"Water_Elevation\"\nRT_JULIAN     2451544.500\nTIMEUNITS hours\nTS 0       0.0000\n")
        f.write(" -7.18933E-01\n" * n)
        f.write("ENDDS\n")


if __name__ == "__main__":
    main()
