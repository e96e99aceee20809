// Grid-dependent arrays of an explicit run: the dummy-cell links, the flow arrays with
// the starting water levels, and on telescoping grids the face model.
#pragma once

#include "utilities/array.h"

struct Model;

// Cartesian grids: LINKTODUMMIES, the flow arrays, the starting levels (dummies
// mirroring level and bed), the advection-corner and mixing-edge cells, and the
// forcing arrays that do not exist yet. Once per run.
void INITIALIZE_FLOW_ARRAYS(Model& m);

// Telescoping grids: the face model with its stencils, regular and transition sets
// and gradient stencils, and the flow arrays with the starting levels. A grid whose
// refinement the scheme cannot carry (a neighbour more than 10 % larger that is not
// split in two, neighbours that do not name each other) stops the run naming its
// cells or faces. Once per run.
void INITIALIZE_FLOW_ARRAYS_TEL(Model& m);
// Its steps, in their order.
void EXP_TEL_DUMMY_LINKS(Model& m);   // LINKTODUMMIESTEL; dummies take their owner's sizes
void EXP_TEL_CELLMAP(Model& m);       // CELLMAP, checked
void EXP_TEL_FACES(Model& m);         // CELLFACES, the x-faces and y-faces, the face arrays
void EXP_TEL_ADVF(Model& m);          // XFACE_ADVF, YFACE_ADVF: the faces beyond a face's two cells
void EXP_TEL_CADVF(Model& m);         // XFACE_CADVF, YFACE_CADVF: the faces meeting at a face's ends
void EXP_TEL_SPECIALS(Model& m);      // SPECX, SPECY of the H_STR strings, their stencils trimmed
void EXP_TEL_FLOW_ARRAYS(Model& m);   // flow arrays, starting levels and discharges, forcing arrays
void EXP_TEL_SETS(Model& m);          // REGCELLS, TBCELLS, the regular and transition faces, XFACE_SIDE, YFACE_SIDE
// Stops the run when a non-wall transition face lacks an entry of its cross stencil, or
// a non-wall regular face one of slots 1, 2 and 5: the error names the size rule and
// the two cells of each such face by grid id and size (twelve faces at most).
void EXP_TEL_CHECK_CROSS(Model& m);
// Gradient cells, weights and orientation of every face; wall and like-sized faces get
// the plain stencil (second and first cell, weights 1, 1, 0, 0, orientation 0). Stops the
// run, listing the faces, when a smaller cell is not among its larger neighbour's cells
// on their common side.
void EXP_GRADIENT_INDEXES_TEL(Model& m);
// REGXFACE_STENCIL ... TBYFACE_STENCIL: the stencil record of every face of the regular
// and transition lists, in list order, which the momentum step reads; gathered again
// whenever a list or a stencil changes.
void EXP_TEL_FACE_RECORDS(Model& m);

// ---- Shared by both grid kinds ----

// What the shared set-up leaves of the flow state, from which a run that continues an
// initial condition or hot start starts: levels (-999 dry), wet flags and velocities.
struct ExpStartState {
  bool continued = false;  // an initial condition or hot start was read
  Array1<float> eta, u, v;
  Array1<int> wet;
};
ExpStartState EXP_START_STATE(const Model& m);

// Starting levels of every cell into ETA and ETAN: 0 m on a cold start, else the
// continued levels; then an active cell no deeper than 0.9 hdry gets a film of
// 0.9 hdry above its bed. An active cell is wet (IWET 1) where it is deeper than hdry,
// dry (0) elsewhere; dummy cells are wet.
void EXP_START_LEVELS(Model& m, const ExpStartState& s);

// Starting unit discharge between cells a and b of a continued run: the mean of the
// two cells' velocity times depth (u for x faces, v for y faces); 0 on a cold start,
// at a dummy cell and when either cell is dry.
float EXP_START_DISCHARGE(const Model& m, const ExpStartState& s, int a, int b, bool xdir);

// PRESSATM, TAUWINDX, TAUWINDY (meteorological block) and WAVESTRX, WAVESTRY (wave
// fields on the flow grid), each created as NCELLSD zeros when it does not exist, and
// the cell flags of the advection check (ADVECT_OVER).
void EXP_FORCING_ARRAYS(Model& m);
