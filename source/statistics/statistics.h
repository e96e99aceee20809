// Statistics: the part the set-up needs before the component exists. No card of the
// component is read yet (each is reported as not found); defaults, set-up and summary
// have nothing to do until it is built.
#pragma once

#include "input/card_stream.h"

struct Model;

void STAT_DEFAULT(Model& m);
// Recognises no card yet: always false.
bool STAT_CARDS(Model& m, CardStream& cards);
void STAT_INIT(Model& m);
void STAT_PRINT(Model& m);
// Updates the running statistics that are due. None exist yet: does nothing.
void STAT_UPDATE(Model& m);
