// The transfers between the flow cells and the wave grid at a steering time.
#pragma once

#include <string>

#include "utilities/array.h"

struct Model;

// The flow state handed to the wave model before an inline wave run: the wet fraction
// of every wave point from the wetting record, the bed, water level and current by the
// three transfer methods (the tidal levels TIDE_FLOW_TIME, TIDE_WAVE_TIME of the cycle
// for the level methods 2 and 3), the current turned onto the wave grid's axes, and the
// dry test: a point shallower than the drying depth, or without a wet source, goes to
// the wave model dry (depth 1e-5, no level, no current) and keeps its input depth.
void SETWAVE(Model& m);

// Every value of VAL (N1 x N2) that is not a number is reported as NAME(i, j)=value on
// the screen and in the diagnostic file and replaced by 0; IERR -1 when one was found,
// else 0.
void CHECK_WAVE_VAR(int N1, int N2, Array2<float>& VAL, const std::string& NAME, int& IERR);

// The wave model's last result as wave level 2 on the flow cells: the fields copied
// from the model's working grid (by its origin corner) onto the wave grid, the
// breaking indicator from the dissipation, the Stokes correction of the forcing with
// the wave mass flux, the smoothing passes, the forcing confined to the breaking zone,
// the roller, the interpolation to the flow cells with its floors, and the forcing and
// direction turned onto the flow grid's axes.
void GETWAVE(Model& m);
