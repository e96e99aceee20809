// The command-line stage of a run: the input files named by the arguments or typed at
// the console prompts, the coupling interval and methods, the run mode, and the names
// derived from them (diagnostic file, card file, default grid, model parameter and
// telescoping files).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct Model;

// Reads up to six arguments: two input files ("<case>.tavcards", "<case>.sim"), the
// coupling interval in hours and the water-level, current and bed methods. With no
// arguments the console is asked. A card file's lines are offered to the coupling card
// reader before anything else is read. Bad input stops the run.
void GET_COM_ARG(Model& m, const std::vector<std::string>& args, std::istream& console);
