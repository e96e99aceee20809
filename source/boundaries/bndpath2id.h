// Boundary string id written at the end of a dataset path of a boundary-id file.
#pragma once

#include <string_view>

// The id of a path such as "Grid/Boundaries/String #4" or "Grid/Boundaries/String (4)":
// the integer after the last "#", or between the last "(" and a ")" after it (one
// directly after the "(" does not count), found scanning back from the end of the path
// but not beyond its last "/". A "(" without such a ")" is passed over. A path with no
// such number, and a blank path, give 1. False, with id 1, when the text after "#" or
// inside the brackets is not an integer.
bool BNDPATH2ID(std::string_view path, int& id);
