// Defaults, cards and settings summary of the diagnostics (debug mode, diagnostic file
// and level); the message sink itself is in utilities/diag_lib.
#pragma once

#include <string>
#include <vector>

struct Model;
class CardStream;

void DIAG_DEFAULT(Model& m);
// Offers one card; true when it belongs to the diagnostics component.
bool DIAG_CARDS(Model& m, CardStream& cards);
void DIAG_PRINT(Model& m);
// The diagnostic file a card names receives the run's lines at its end, so it may not
// be one of the run's `inputs`: the run stops, its message going to `fallback` (the
// diagnostic file before the card).
void DIAG_FILE_NOT_INPUT(const std::string& name, const std::vector<std::string>& inputs,
                         const std::string& fallback);
