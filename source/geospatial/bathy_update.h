// Bathymetry prescribed as a time series: a PRYL dataset of water depths by time
// step (BATHYUPDFILE, BATHYUPDPATH), interpolated in time between the two steps that
// bracket the current time and blended with the bed the grid was read with by the
// start-up ramp: the initial bed while the ramp is 0, the series alone once it is 1.
//
// Step times are read as seconds and kept in hours since the dataset's first step.
// DEPTH1 and DEPTH2 hold the depths (positive down) of the bracketing steps; ZB0 the
// bed at set-up.
#pragma once

#include "utilities/array.h"

struct Model;

// Set-up after the grid geometry: ZB0 from ZB, the first step read, the bracket of
// the current time found and the blend written into ZB (which the ramp, still 0 at
// set-up, leaves as read). A dataset path that is not in the file, a step that cannot
// be read and a step without a time stop the run naming the file and the path.
void GEO_INIT_BATHYDATA(Model& m);

// Advances the bracket to the current time and writes sign x (ramp x series depth -
// (1 - ramp) x ZB0) into ZBED at the active cells and at the ghost cells behind the
// open boundary strings; sign 1 gives the water depth below the datum, -1 the bed
// elevation. A time before the first step holds the first step, a time after the
// last holds the last.
void GEO_BATHY_UPDATE(Model& m, Array1<float>& ZBED, int sign);

// After a bed change: the bed slopes DZBX, DZBY (GRADOP_ALL, no limiter) and the face
// beds ZBK from ZB.
void GEO_BED_FACES_UPDATE(Model& m);

// After a bed change: bed slopes and face beds (GEO_BED_FACES_UPDATE); the water depth H from the level P at the active cells, no less than
// the drying depth HDRY, with the velocities rescaled so that the unit discharges H U,
// H V are kept (a cell left without water keeps no velocity); the ghost cells behind
// the open boundary strings take their depth from their own level, no less than HMIN.
void GEO_FLOWDEPTH_UPDATE(Model& m);
