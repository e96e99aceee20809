// Finite-volume geometry of an unstructured mesh once its connectivity exists.
#pragma once

struct Model;

// Completes a mesh read by READ_2DM: cell bed elevation (mean of the node elevations),
// area, centroid and face vectors of every active cell; the ghost cells mirrored
// across their faces; the distances across faces (DN, DSXY, DC); the owned-face lists
// that visit every face once; the extended node-neighbour stencil (at most NMAXEXT =
// 12 cells, with a warning when a cell has more); the area statistics; and, when the
// geometry output switch is on, the "_geo.txt" inspection file. A cell with fewer
// than three vertices, a zero-length face or no area, and a face through both
// centres, stop the run naming the element. The node coordinates are used as they
// stand: no grid angle or origin applies to a mesh.
void GEO_INIT_POLY(Model& m);
