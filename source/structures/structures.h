// Hydraulic structures: the part the set-up needs before the component exists. No card of the
// component is read yet (each is reported as not found); defaults, set-up and summary
// have nothing to do until it is built.
#pragma once

#include "input/card_stream.h"
#include "utilities/array.h"

struct Model;

void STRUCT_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool STRUCT_CARDS(Model& m, CardStream& cards);
void STRUCT_INIT(Model& m);
void STRUCT_PRINT(Model& m);
// Wet flags of the tide-gate and weir cells in the wet/dry update. With no structure
// read yet there is no structure cell, so no flag changes.
void STRUCT_WETDRY(Model& m);
// Ponding seeds of the structures: each tide-gate and weir cell and its wet
// neighbours, and both end cells of each culvert, are marked as reached in ipond. With
// no structure read yet nothing is seeded.
void STRUCT_POND(Model& m, const Array1<int>& iwet, Array1<int>& ipond);
