// Surface roller: the part the set-up needs before the component exists. No card of the
// component is read yet (each is reported as not found); defaults, set-up and summary
// have nothing to do until it is built.
#pragma once

#include "input/card_stream.h"

struct Model;

void ROL_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool ROL_CARDS(Model& m, CardStream& cards);
void ROL_INIT(Model& m);
void ROL_PRINT(Model& m);
