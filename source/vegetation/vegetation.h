// Vegetation drag: defaults, cards, set-up, summary and the drag term of the current
// equations.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"

struct Model;

// Drag coefficient 0.75, factor 1, stems of 6.4 mm and 1 m; VEG_ON and the dataset are
// left as they are.
void VEG_DEFAULT(Model& m);
// Reads a vegetation card (keyword in cards.CARDNAME); false for any other word.
// "INCLUDE_VEGETATION ON" (exactly) turns the drag on, another word leaves it as it was.
bool VEG_CARDS(Model& m, CardStream& cards);
// With the drag on, the stem density per cell from its dataset; without a dataset the
// run stops naming the card.
void VEG_INIT(Model& m);
std::vector<std::string> VEG_PRINT_LINES(const Model& m);
void VEG_PRINT(Model& m);
// Adds the stem drag to the linearised source SP of every wet active cell:
//   SP -= UV AREAP 0.5 Cd f D NV hv^2 / h,  hv = min(stem height, h).
void VEG_DRAG(Model& m);
