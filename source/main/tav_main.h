// The model's run from the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct Model;

// The program's entry: version fields, coupling defaults, the command line (or the
// console prompts when there are no arguments), the start-up banner, then the run of
// the run mode. A stopped run leaves through RunStop.
void MAIN__(Model& m, const std::vector<std::string>& args, std::istream& console);

// Denormal results flush to zero, for the whole run; set before any thread starts.
void set_flush_to_zero();

// The process entry around MAIN__ with the process arguments and standard input;
// returns the exit status of a run that ends normally.
int tav_main(int argc, char** argv);
