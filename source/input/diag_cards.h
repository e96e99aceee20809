// Defaults, cards and settings summary of the diagnostics (debug mode, diagnostic file
// and level); the message sink itself is in utilities/diag_lib.
#pragma once

struct Model;
class CardStream;

void DIAG_DEFAULT(Model& m);
// Offers one card; true when it belongs to the diagnostics component.
bool DIAG_CARDS(Model& m, CardStream& cards);
void DIAG_PRINT(Model& m);
