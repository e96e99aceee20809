"""A basin of random triangles for the tests of the implicit step: a rectangle of
length L and width L/2 with nodes every L/20 along its sides and about 1.1 times as many
nodes again at random inside, joined by Delaunay triangles (Bowyer-Watson). Nothing keeps
the random nodes apart, so some triangles come out as slivers, as a mesh made by hand
can. Node depths are all `depth`; the west side is nodestring 1.

Usage: random_triangle_basin.py <out.2dm> <seed> <L> <depth>"""
import random
import sys


def circumcircle(a, b, c):
    ax, ay = a
    bx, by = b
    cx, cy = c
    d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
    ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
    uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
    return ux, uy, (ax - ux) ** 2 + (ay - uy) ** 2


def main():
    out, seed, length, depth = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    random.seed(seed)
    width, step = length / 2, length / 20
    nx, ny = int(length / step), int(width / step)
    pts = []
    for i in range(nx + 1):
        pts.append((i * step, 0.0))
        pts.append((i * step, width))
    for j in range(1, ny):
        pts.append((0.0, j * step))
        pts.append((length, j * step))
    for _ in range(int(nx * ny * 1.1)):
        pts.append((random.uniform(0.3 * step, length - 0.3 * step), random.uniform(0.3 * step, width - 0.3 * step)))
    # Bowyer-Watson from a triangle holding every node.
    big = 1e7
    p = pts + [(-big, -big), (big, -big), (0.0, big)]
    outer = (len(p) - 3, len(p) - 2, len(p) - 1)
    tris = [outer]
    circ = {outer: circumcircle(*[p[i] for i in outer])}
    for k in range(len(pts)):
        x, y = p[k]
        bad = [t for t in tris if (x - circ[t][0]) ** 2 + (y - circ[t][1]) ** 2 < circ[t][2]]
        edges = {}
        for t in bad:
            for e in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                key = tuple(sorted(e))
                edges[key] = edges.get(key, 0) + 1
        for t in bad:
            tris.remove(t)
            del circ[t]
        for (a, b), n in edges.items():
            if n == 1:
                t = (a, b, k)
                tris.append(t)
                circ[t] = circumcircle(p[a], p[b], p[k])
    tris = [t for t in tris if not any(v in outer for v in t)]
    lines = ["MESH2D"]
    for e, (a, b, c) in enumerate(tris, 1):
        (ax, ay), (bx, by), (cx, cy) = p[a], p[b], p[c]
        if (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) < 0:
            b, c = c, b
        lines.append("E3T %d %d %d %d 1" % (e, a + 1, b + 1, c + 1))
    for i, (x, y) in enumerate(pts, 1):
        lines.append("ND %d %.3f %.3f %s" % (i, x, y, depth))
    west = sorted([i + 1 for i, (x, y) in enumerate(pts) if x == 0.0], key=lambda i: pts[i - 1][1])
    ids = [str(n) for n in west[:-1]] + ["-%d" % west[-1]]
    for q in range(0, len(ids), 10):
        lines.append("NS " + " ".join(ids[q:q + 10]))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
