// Meteorological forcing: the part the set-up needs before the component exists. No card of the
// component is read yet (each is reported as not found); defaults, set-up and summary
// have nothing to do until it is built.
#pragma once

#include "input/card_stream.h"

struct Model;

void MET_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool MET_CARDS(Model& m, CardStream& cards);
void MET_INIT(Model& m);
void MET_PRINT(Model& m);
