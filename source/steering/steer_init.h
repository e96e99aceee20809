// The blocks that carry the wave fields between the flow model and the spectral wave
// model: their creation, the set-up of the coupling from the first wave run, and the
// wave-to-flow transfer of a wave-grid field through the stored table.
#pragma once

#include "utilities/array.h"

struct Model;

// Allocates every field of WAVE_FLOWGRID_DEF with NCELLSD entries (the wave-to-flow
// table 2 x and 4 x NCELLSD): periods and the wave length 1, everything else 0, and
// WETSTEER 1 on the active cells whose bed lies deeper below the datum than the drying
// depth. Setting the block up a second time stops the run.
void WAVE_FLGRID_INIT(Model& m);
// The wave grid's geometry (NI, NJ of the coupling) and its eight result fields, zeroed.
void WAVE_WAVEGRID_INIT(Model& m);
// The flow fields on the wave grid and the flow-to-wave table (M = the grid's most cells
// around a node), zeroed.
void FLOW_WAVEGRID_INIT(Model& m);
// The coupling's set-up after the first wave run: cache file names, the three blocks,
// the wave grid's size, depths, cell sizes, cell centres, origin and azimuth from the
// wave model, and the bed method settled (0 when the bed cannot change; a negative one
// becomes 1, and with a method of 1 or more the starting depths are kept).
void STEER_INIT(Model& m);
// The bed method checked before the first wave run: method 3 takes the bed of the
// bathymetry update datasets, so a run whose bed can change (sediment transport) but
// has no such datasets is refused, naming the method and the card it needs.
void STEER_CHECK_BED_METHOD(const Model& m);
// Releases the wave grid's geometry once the interpolation tables are built.
void FREEMEMORY_FL_WAV(Model& m);

// A wave-grid field (NI x NJ) onto every flow cell 1..NCELLSD by the wave-to-flow
// table, every wave point usable; -999 where no weight is found. Vectors keep the wave
// grid's axes.
void INTERP_SCAL_WAVFL(Model& m, const Array2<float>& WAVE, Array1<float>& FLOW);
void INTERP_VEC_WAVFL(Model& m, const Array2<float>& WAVEX, const Array2<float>& WAVEY, Array1<float>& FLOWX,
                      Array1<float>& FLOWY);
