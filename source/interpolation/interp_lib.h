// The interpolation library: cell-to-node weights of meshes and the transfers between
// cells, faces and nodes; the face values of cell scalars; small one-dimensional,
// triangle and quadrilateral interpolation routines; the grid-to-grid weight sets, their
// builders and their application.
//
// Triangles and quadrilaterals are the fixed arrays of the geometry library, corner 1
// at index 0.
//
// All values, weights and sums are single precision, summed in increasing index order.
#pragma once

#include <array>
#include <span>
#include <string>

#include "geospatial/geom_lib.h"
#include "model/bnd_def.h"
#include "utilities/array.h"

struct Model;

// ---- Cell-to-node weights of meshes --------------------------------------------------
// Each builder gives every active cell around node n (NODE2CELL(j, n) <= NCELLS) a raw
// weight and divides by their sum; ghost cells and entries beyond NNC(n) keep 0. A node
// with no active cell keeps all weights 0, which the transfers read as "no value".

// Raw weight 1 / AREA(c): small cells, close to the node, count most.
void INTERP_COEF_CELL2NODE_INVAREA(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   int NCELLS, int NCELLSD, const Array1<float>& AREA, Array2<float>& WC2N);

// Raw weight d^-POWER of the distance d from node to cell centre. A cell centre on the
// node takes the whole weight.
void INTERP_COEF_CELL2NODE_INVDIST(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   const Array1<float>& XN, const Array1<float>& YN, int NCELLS, int NCELLSD,
                                   const Array1<float>& XC, const Array1<float>& YC, float POWER,
                                   Array2<float>& WC2N);

// Raw weights 1 + a dx + b dy, with (a, b) chosen so that the weights reproduce a
// linear field exactly at the node. A node whose active cells cannot fix a plane
// (fewer than three, or all on one line) takes inverse-distance weights instead.
void INTERP_COEF_CELL2NODE_LSTSQRS(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   const Array1<float>& XN, const Array1<float>& YN, int NCELLS, int NCELLSD,
                                   const Array1<float>& XC, const Array1<float>& YC, Array2<float>& WC2N);

// ---- Face values of cell scalars ------------------------------------------------------
// Values of PHI on every face of the active cells, both sides of a face alike. With
// L = (1 - FINTP) PHI(i) + FINTP PHI(nb), the mode settles the faces beside dry cells
// (wet means IWET = 1):
//   0  L everywhere (bed elevation);
//   1  L between wet cells, the wet cell's value beside a dry one, the mean between dry
//      cells (water-surface pressure);
//   2  L, except the cell's own value towards a dry ghost cell;
//   3  L between wet cells, 0 on any face that touches a dry cell (eddy viscosity);
//  -1  each side extrapolated to the face with its own gradient, blended by FINTP and
//      clipped into the range of the two cell values; needs the gradient pair.
// Any other mode leaves the first stage out. With the gradient pair and the skewness
// correction on, the face values of joint and polygon cells are then moved with the
// cell gradients along the face correction vectors (RPX, RPY).
void INTERP_SCAL_CELL2FACE(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK);
// The face value of mode 1 from the linear value `lin` of the face and the values of its
// two cells: lin between wet cells, the wet cell's value beside a dry one, the mean
// between dry cells.
inline float INTERP_WETDRY_FACE(float lin, float phi_i, float phi_nb, bool wet_i, bool wet_nb) {
  return wet_i && wet_nb ? lin : wet_i ? phi_i : wet_nb ? phi_nb : 0.5f * (phi_i + phi_nb);
}
void INTERP_SCAL_CELL2FACE(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK,
                           const Array1<float>& DPHIX, const Array1<float>& DPHIY);

// ---- Transfers between cells, mesh nodes and faces (WC2N of the interpolation block) --
// IALLCELLS = 1: every active cell of a node counts; any other value: only the wet ones
// (IWET = 1), renormalised. Cells holding the null value -999 are left out of either
// mean. A node that receives nothing gets -999.
void INTERP_SCAL_CELL2NODE(Model& m, const Array1<float>& VAR, Array1<float>& SCALOUT, int IALLCELLS);
// VECOUT(1, n), VECOUT(2, n): the x and y components at node n.
void INTERP_VEC_CELL2NODE(Model& m, const Array1<float>& VARX, const Array1<float>& VARY, Array2<float>& VECOUT,
                          int IALLCELLS);
// Mean of the cell's node values, for the active cells.
void INTERP_SCAL_NODE2CELL(Model& m, const Array1<float>& VAR, Array1<float>& VTEMP);
void INTERP_VEC_NODE2CELL(Model& m, const Array2<float>& VTEMP, Array1<float>& VARX, Array1<float>& VARY);
// The same for node values that may hold no value, marked by `NULLV` (a node without a
// wet cell in an output file): a cell one of whose nodes holds none has none itself
// and gets NULLV; a vector node holds none when either component is NULLV.
void INTERP_SCAL_NODE2CELL_HELD(Model& m, const Array1<float>& VAR, Array1<float>& VTEMP, float NULLV);
void INTERP_VEC_NODE2CELL_HELD(Model& m, const Array2<float>& VTEMP, Array1<float>& VARX, Array1<float>& VARY,
                               float NULLV);
// Mean of the two end nodes of every face of the active cells.
void INTERP_SCAL_NODE2FACE(Model& m, const Array1<float>& VTEMP, Array2<float>& VARK);

// ---- Triangle weights and extrapolation taper -------------------------------------------
// Barycentric weights of (XI, YI) in the triangle (XT, YT), computed in the triangle's
// bounding box scaled to the unit square. A point outside gets negative members. Weights
// that are not finite or do not sum to one within 1e-5 stop the run.
void INTERP_COEF_TRI(float XI, float YI, const TRI_XY& XT, const TRI_XY& YT, TRI_XY& W);
// Cosine taper 0.5 + 0.5 cos(pi min(D, DMAX) / DMAX): 1 at D = 0, 0 from DMAX on.
float XTRAPFUNC(float D, float DMAX);
// Stops the run when an extrapolation distance is not positive (`who` names the builder).
void INTERP_CHECK_XTRAP_DISTANCE(float DMAX, const std::string& who);

// ---- One-dimensional and quadrilateral interpolation ------------------------------------
// Linear between (X(1), Y(1)) and (X(2), Y(2)), held at the end values outside.
float INTERP1DLIN(const std::array<float, 2>& X, const std::array<float, 2>& Y, float XI);
// The two linear weights of X(ISTART) and X(ISTART+1) at XI in the increasing table
// X(1..NX), end values held outside; ISTART is the caller's guess and the window found.
void INTERP_LINEAR_FIT(int NX, std::span<const float> X, float XI, int& ISTART, float& W1, float& W2);
// Quadratic through three points, held at the end values outside them.
float INTERP1DQUAD(const std::array<float, 3>& X, const std::array<float, 3>& Y, float XI);
// Inverse-distance weights of the four corners at (XI, YI), in the quadrilateral's
// bounding box scaled to the unit square.
void INTERP_COEF_QUAD(float XI, float YI, const QUAD_XY& XQ, const QUAD_XY& YQ, QUAD_XY& W);
// Bilinear map x = c1 + c2 l + c3 m + c4 l m of the unit square onto the quadrilateral
// of counter-clockwise corners (0,0), (1,0), (1,1), (0,1).
void INTERP_QUAD_MAPPING(const QUAD_XY& XQ, const QUAD_XY& YQ, QUAD_XY& XCOEF, QUAD_XY& YCOEF);
// Bilinear corner weights of (XI, YI) from the inverted map; all 0 outside the
// quadrilateral.
void INTERP_QUAD_BILINEAR_COEF(const QUAD_XY& XCOEF, const QUAD_XY& YCOEF, float XI, float YI, QUAD_XY& W);

// ---- Weight sets between grids and their application -----------------------------------
// Three layouts, one column per target:
//  source list  INTP(0:NMAX, t), CNTP(NMAX, t): INTP(0, t) = n >= 1 sources INTP(1..n, t)
//               with weights CNTP(1..n, t); 0 an extrapolated target from the nearest
//               source INTP(1, t) with the taper weight CNTP(1, t); negative: no
//               transfer. NMAX is the first upper bound of INTP. The target (i, j) of a
//               regular NI x NJ grid is the column t = i + (j - 1) NI.
//  grid corner  INTP(2, t), CNTP(4, t): (i, j) >= 1 the corners (i, j), (i1, j),
//               (i1, j1), (i, j1), i1 = min(i + 1, NI), j1 = min(j + 1, NJ); (-i, -j)
//               an extrapolated target from (i, j) with the taper CNTP(1, t); (0, 0)
//               no anchor, the fill value; any other pair: no transfer.
//  node block   IJNTP(2, t), CNTP(2, 2, t): the nodes (i + a - 1, j + b - 1) with the
//               weights CNTP(a, b, t); i = 0 or j = 0: no source, the default value.
// Extrapolation modes IXTRAP of an extrapolated target with a wet nearest source: 1 the
// tapered value, 2 a blend of the tapered value into the target's previous value, 3 the
// source value; 0, negative or above 3 leave the target unchanged. A dry nearest source
// gives FILL for every mode above 0. A source counts as wet only when its mask is 1.

// Flow-cell values to the points of a regular grid (source list).
void INTERP_SCAL_TEL2CART(int NTEL, const Array1<float>& VARTEL, const Array1<int>& IWETTEL, int NI, int NJ,
                          const Array2<int>& INTP, const Array2<float>& CNTP, Array2<float>& VARCART, float FILL,
                          int IXTRAP);
void INTERP_VEC_TEL2CART(int NTEL, const Array1<float>& VECXTEL, const Array1<float>& VECYTEL,
                         const Array1<int>& IWETTEL, int NI, int NJ, const Array2<int>& INTP,
                         const Array2<float>& CNTP, Array2<float>& VECXCART, Array2<float>& VECYCART, float FILL,
                         int IXTRAP);

// Cell values of a regular grid to targets 1..NINTP (grid corner).
void INTERP_SCAL_CART2TEL(int NI, int NJ, const Array2<float>& VARCART, const Array2<int>& IWETCART,
                          const Array2<int>& INTP, const Array2<float>& CNTP, int NINTP, int NTEL,
                          Array1<float>& VARTEL, float FILL, int IXTRAP);
void INTERP_VEC_CART2TEL(int NI, int NJ, const Array2<float>& VECXCART, const Array2<float>& VECYCART,
                         const Array2<int>& IWETCART, const Array2<int>& INTP, const Array2<float>& CNTP, int NINTP,
                         int NTEL, Array1<float>& VECXTEL, Array1<float>& VECYTEL, float FILL, int IXTRAP);

// Node values of a curvilinear grid to targets 1..NINTP (node block). A node counts when
// its value lies more than 0.001 from UNDEF and strictly between VMIN and VMAX (for a
// vector: both components); a target without counted nodes gets VDEF.
void INTERP_SCAL_CURV2TEL(int NI, int NJ, int NTEL, int NINTP, const Array2<int>& IJNTP, const Array3<float>& CNTP,
                          float UNDEF, float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1,
                          Array1<float>& VEC1);
void INTERP_VEC_CURV2TEL(int NI, int NJ, int NTEL, int NINTP, const Array2<int>& IJNTP, const Array3<float>& CNTP,
                         float UNDEF, float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1,
                         Array1<float>& VEC1, const Array2<float>& MAT2, Array1<float>& VEC2);
void INTERP_CURV2PTS(int NI, int NJ, int NPTS, const Array2<int>& IJNTP, const Array3<float>& CNTP, float UNDEF,
                     float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1, Array1<float>& VEC1);
void INTERP_CURV2PTS(int NI, int NJ, int NPTS, const Array2<int>& IJNTP, const Array3<float>& CNTP, float UNDEF,
                     float VMIN, float VMAX, float VDEF, const Array2<float>& MAT1, Array1<float>& VEC1,
                     const Array2<float>& MAT2, Array1<float>& VEC2);

// Checks of weight sets read from files before they are used: every index within the
// extents given (sources 1..NSRC, codes up to NMAX; corners 1..NI and 1..NJ; node blocks
// 1..NI-1 and 1..NJ-1 or the zero pair) and every weight a finite number. False on the
// first entry that is out of range.
bool INTERP_SOURCE_LIST_VALID(const Array2<int>& INTP, const Array2<float>& CNTP, int NTARGETS, int NSRC);
bool INTERP_GRID_CORNER_VALID(const Array2<int>& INTP, const Array2<float>& CNTP, int NTARGETS, int NI, int NJ);
bool INTERP_NODE_BLOCK_VALID(const Array2<int>& IJNTP, const Array3<float>& CNTP, int NTARGETS, int NI, int NJ);

// ---- Weight set builders -----------------------------------------------------------------
// Each builder runs once at set-up, serially, and settles every target by the first of
// its tests that succeeds, scanning candidates in index order. Grids lie at an origin
// (X0, Y0) with an angle in degrees, the counter-clockwise rotation of their local x
// axis. Extrapolated targets carry the taper XTRAPFUNC(d, DMAX) of the distance d to
// their nearest source; DMAX must be positive. Outputs are allocated by the builders
// (source-list sets as INTP(0:NMAX, targets)), except those of the curvilinear
// builders, which keep what the caller passes for the targets they do not settle.

// Cartesian or telescoping flow cells to the NI x NJ points of a regular grid (source
// list, NMAX 4): a centre at the point (1), the rectangle of four regular centres (4),
// a triangle of a centre and two face neighbours (3); beyond them the nearest cell: on
// a boundary string code 0, else code -1 with the nearest ghost. Column of point (i, j):
// i + (j - 1) NI.
void INTERP_COEF_TEL2CART(int NCELLS, int NCELLSD, int MAXFACES, float X0, float Y0, float ANGLE,
                          const Array1<float>& XTEL, const Array1<float>& YTEL, const Array1<float>& DXTEL,
                          const Array1<float>& DYTEL, const Array2<int>& C2CF, const Array2<int>& IDF,
                          const Array1<int>& NCF, int NI, int NJ, float X0W, float Y0W, float ANGLEW,
                          const Array1<float>& XI, const Array1<float>& YJ, float DMAX, int NSTR,
                          const Array1<BND_STR_RECORD>& BNDSTR, Array2<int>& INTP, Array2<float>& CNTP);

// Points of a regular NI x NJ grid (cells DXWAV x DYWAV about them) to N targets (grid
// corner, extents ND): a point at the target, the rectangle of four points, the cell of
// a point, else the nearest point of the grid's perimeter. The grid needs two points in
// each direction. Targets are cell centres in a flow grid's frame (CART2TEL) or points
// in global coordinates (CART2PTS).
void INTERP_COEF_CART2TEL(int NI, int NJ, float X0W, float Y0W, float ANGLEW, const Array1<float>& XI,
                          const Array1<float>& YJ, const Array1<float>& DXWAV, const Array1<float>& DYWAV, int N,
                          int ND, float X0F, float Y0F, float ANGLEF, const Array1<float>& XF,
                          const Array1<float>& YF, float DMAX, Array2<int>& INTP, Array2<float>& CNTP);
void INTERP_COEF_CART2PTS(int NI, int NJ, float X0W, float Y0W, float ANGLEW, const Array1<float>& XI,
                          const Array1<float>& YJ, const Array1<float>& DXWAV, const Array1<float>& DYWAV, int ND,
                          int N, const Array1<float>& XPTS, const Array1<float>& YPTS, float DMAX,
                          Array2<int>& INTP, Array2<float>& CNTP);

// The first N1 cells of a Cartesian or telescoping grid (local frame at X0, Y0, THETA)
// to M points in outer coordinates (TEL2PTS), or to the listed cells of a second such
// grid (TEL2TEL): a centre within 0.001 (1), the rectangle of four regular centres (4),
// a triangle of the fan of the first cell whose box holds the target (3), else the
// nearest centre (0). Source-list sets INTP(0:4, M), CNTP(4, M).
void INTERP_COEF_TEL2PTS(int N1, int ND, int MF, float X0, float Y0, float THETA, const Array1<float>& XTEL,
                         const Array1<float>& YTEL, const Array1<float>& DXTEL, const Array1<float>& DYTEL,
                         const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF, int M,
                         const Array1<float>& XPTS, const Array1<float>& YPTS, float DMAX, Array2<int>& INTP,
                         Array2<float>& CNTP);
void INTERP_COEF_TEL2TEL(int N1, int ND, int MF, float X0, float Y0, float THETA, const Array1<float>& XTEL,
                         const Array1<float>& YTEL, const Array1<float>& DXTEL, const Array1<float>& DYTEL,
                         const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF, int N2, int ND2,
                         float X02, float Y02, float THETA2, const Array1<float>& XTEL2, const Array1<float>& YTEL2,
                         float DMAX, int M, const Array1<int>& IINTPCELLS, Array2<int>& INTP, Array2<float>& CNTP);

// Nodes of a triangle mesh (elements E2N(3, NE)) to M points (TRI2PTS, INTP(0:3, M)) or
// to the listed cells of a Cartesian or telescoping grid (TRI2TEL, INTP(0:4, M)): the
// first element holding the target (3), else the nearest node (0).
void INTERP_COEF_TRI2PTS(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array2<int>& E2N,
                         int M, const Array1<float>& XPTS, const Array1<float>& YPTS, float DMAX, Array2<int>& INTP,
                         Array2<float>& CNTP);
void INTERP_COEF_TRI2TEL(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array2<int>& E2N,
                         int ND, float X0, float Y0, float THETA, const Array1<float>& XTEL,
                         const Array1<float>& YTEL, float DMAX, int M, const Array1<int>& IINTPCELLS,
                         Array2<int>& INTP, Array2<float>& CNTP);

// Polygon-mesh cell centres (global coordinates) to the NI x NJ points of a regular grid
// (source list, NMAX the node capacity): a centre within a tenth of the smallest cell
// size (1), a triangle of a centre and two face neighbours (3), the polygon of the
// active cells around a node (its cell count), else the nearest cell (0). Prints a
// progress table; in debug mode writes the method of every point to
// "<output prefix>_Poly2cart.xyz".
void INTERP_COEF_POLY2CART(Model& m, int NCELLS, int NCELLSD, int MAXFACES, const Array1<float>& XC,
                           const Array1<float>& YC, const Array1<int>& NCF, const Array2<int>& C2CF, int NNODES,
                           int NMAX, const Array1<int>& NNC, const Array2<int>& N2C, int NI, int NJ, float X0,
                           float Y0, float ANGLE, const Array1<float>& XI, const Array1<float>& YJ, float DMAX,
                           Array2<int>& INTP, Array2<float>& CNTP);
// Inverse-distance weights W(1..NP) of the polygon corners at (XI, YI), measured in the
// polygon's bounding box scaled to the unit square; W(NP+1..NMAX) = 0.
void INTERP_COEF_POLY(float XI, float YI, int NMAX, int NP, const Array1<float>& XP, const Array1<float>& YP,
                      Array1<float>& W);

// Nodes of a curvilinear NI x NJ grid to points (CURV2PTS, targets 1..NPTS) or to listed
// cells of a rotated Cartesian or telescoping grid (CURV2TEL, column m for list entry m):
// the quadrilateral cell holding the target with area-ratio weights of its corners,
// searched first around the previous target's cell. A point in no cell is warned about
// and tied to the nearest node (CURV2PTS); a listed cell in no cell is reported and
// left without weights (CURV2TEL). Outputs IJNTP(2, N), CNTP(2, 2, N).
void INTERP_COEF_CURV2PTS(int NI, int NJ, const Array2<float>& XCURV, const Array2<float>& YCURV, int N, int NPTS,
                          const Array1<float>& XP, const Array1<float>& YP, Array2<int>& IJNTP, Array3<float>& CNTP);
void INTERP_COEF_CURV2TEL(int NI, int NJ, const Array2<float>& XCURV, const Array2<float>& YCURV, int N, float X0,
                          float Y0, float ANGLE, const Array1<float>& XTEL, const Array1<float>& YTEL, int NINTP,
                          const Array1<int>& IINTPCELLS, Array2<int>& IJNTP, Array3<float>& CNTP);
