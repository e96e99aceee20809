// Planar geometry of the geometry library: point-in-shape tests for triangles,
// quadrilaterals and polygons, their areas, the angular sort of polygon vertices, the
// intersection of two lines, and the finite-volume quantities of one polygon cell.
//
// All arithmetic is single precision. Every area formula first subtracts the smallest
// x and y of its own points, so that projected coordinates of hundreds of kilometres
// keep their area. Polygons are vertex lists XV(1..N), YV(1..N), closed implicitly
// (the edge after vertex N goes back to vertex 1); the arrays may be longer than N.
// Triangles and quadrilaterals are fixed arrays with vertex 1 at index 0.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "utilities/array.h"

using TRI_XY = std::array<float, 3>;
using QUAD_XY = std::array<float, 4>;

// Offset along a face of a Cartesian or telescoping grid from the centre of a cell
// (centre y, size dy along the face) to the centre of the face it shares with a
// neighbour (yn, dyn): the middle of the overlap of their two sides. Across a
// refinement step it is zero for the small cell, whose side is the whole face, and
// half the small size for the large one.
inline float FACE_CENTRE_OFFSET(float y, float dy, float yn, float dyn) {
  const float lo = std::max(y - 0.5f * dy, yn - 0.5f * dyn);
  const float hi = std::min(y + 0.5f * dy, yn + 0.5f * dyn);
  return 0.5f * (lo + hi) - y;
}

// Crossing-number test of the point (X, Y) against the polygon of N vertices. The
// half-open comparisons put points on the left and lower sides of an axis-aligned
// rectangle inside, those on its right and upper sides outside. A vertex list whose
// outline crosses itself (vertices given in scrambled order) is first put into angular
// order about its centroid, as POLY_SORT does; an outline that is already simple is
// used as given, so a non-convex cell keeps its shape. The caller's arrays are not
// changed. N < 1 gives false.
bool INPOLY(float X, float Y, int N, const Array1<float>& XV, const Array1<float>& YV);

// Sorts the N vertices in place by their bearing from the vertex mean (measured from
// +y towards +x): clockwise, starting nearest -y. Restores the boundary order of a
// convex polygon given in any order.
void POLY_SORT(int N, Array1<float>& XP, Array1<float>& YP);

// Intersection of line 1 through (X1, Y1), (X2, Y2) with line 2 through (X3, Y3),
// (X4, Y4), from the segment parameters t and u of the two lines. IFLAG = -1 for
// parallel lines (XI = YI = 0), 0 when the point lies strictly inside both segments
// (0 < t < 1 and 0 < u < 1), 1 otherwise (an end point or beyond).
void LINE_LINE_INTERCEPT(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4,
                         float& XI, float& YI, int& IFLAG);

// Area of a triangle with its coordinates shifted by its own smallest x and y.
float TRIANGLE_AREA(const TRI_XY& XT, const TRI_XY& YT);
// True when the three sub-triangles about the point add up to the triangle's area
// within a relative 1e-4 (points on edges and vertices count as inside); false for a
// degenerate triangle. AREA, when given, replaces the triangle's own area.
bool INTRIANGLE(float X, float Y, const TRI_XY& XT, const TRI_XY& YT, std::optional<float> AREA = std::nullopt);

// Area of a quadrilateral with its vertices in order: half the cross product of the
// diagonals.
float QUAD_AREA(const QUAD_XY& XQ, const QUAD_XY& YQ);
// True when the four triangles from the point to the sides add up to the area within
// a relative 1e-3 (strict).
bool INQUAD(float X, float Y, const QUAD_XY& XQ, const QUAD_XY& YQ, std::optional<float> AREA = std::nullopt);

// Shoelace area of the polygon; 0 for N < 1.
float POLY_AREA(int N, const Array1<float>& XP, const Array1<float>& YP);
// Area test: the triangles from the point to every edge, added edge by edge, stop at
// false once they exceed the area by 0.5 %; true when they end within 0.1 % of it.
// False for N < 1 and for a polygon without area.
bool INPOLYOLD(float X, float Y, int N, const Array1<float>& XP, const Array1<float>& YP,
               std::optional<float> AREA = std::nullopt);

// Face results of one polygon cell; every array has NDIM entries, face k joins vertex
// k to the next vertex (vertex 1 after the last).
struct POLY_FACES {
  explicit POLY_FACES(int ndim);
  Array1<float> CNX, CNY;  // outward unit normal
  Array1<float> S;         // face length
  Array1<float> SX, SY;    // normal times length
  Array1<float> RX, RY;    // centroid to face midpoint
  Array1<float> RNX, RNY;  // reconstruction point to face midpoint (normal part)
  Array1<float> RPX, RPY;  // centroid to reconstruction point (tangential part)
};

// Status of POLYVAR: 0 for a proper cell, k > 0 when face k has zero length.
enum : int { POLYVAR_FEW_VERTICES = -1, POLYVAR_ZERO_AREA = -2 };

// Area (always positive), area centroid and face results of the polygon of NVERT
// vertices XN(1..NVERT), YN(1..NVERT), listed either way round. Normals point out of
// the cell by the sign of the signed area, so they are outward on non-convex cells as
// well. The reconstruction point of face k, the face midpoint projected onto the line
// through the centroid parallel to the face, is moved onto the first edge that the
// segment from the midpoint to it crosses when it falls outside the cell. A cell with
// fewer than three vertices, a zero-length face or no area returns its status and
// leaves the outputs undefined.
int POLYVAR(int NDIM, int NVERT, const Array1<float>& XN, const Array1<float>& YN, float& AREA, float& XCEN,
            float& YCEN, POLY_FACES& F);
