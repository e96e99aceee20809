// Hydraulic structures: the part the set-up needs before the component exists. No card of the
// component is read yet (each is reported as not found); defaults, set-up and summary
// have nothing to do until it is built.
#pragma once

#include "input/card_stream.h"

struct Model;

void STRUCT_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool STRUCT_CARDS(Model& m, CardStream& cards);
void STRUCT_INIT(Model& m);
void STRUCT_PRINT(Model& m);
