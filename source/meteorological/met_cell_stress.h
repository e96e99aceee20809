// Kinematic wind stress (N/m^2 over water density) that acts on each cell now, for the
// output of the wind forcing.
#pragma once

#include "utilities/array.h"

struct Model;

// True when the run has wind forcing; tx, ty (1..NCELLSD) then hold the stress of every
// active cell and 0 at ghost cells. In the absolute frame that is the curve's uniform
// stress or the cell stresses of fields and stations; relative to the current
// ("WIND_REFERENCE_FRAME LAGRANGIAN") it is the drag times the wind less the current.
bool MET_CELL_STRESS(const Model& m, Array1<float>& tx, Array1<float>& ty);
// The same stress at active cell i alone (0 without wind forcing).
void MET_CELL_STRESS_AT(const Model& m, int i, float& tx, float& ty);
