// The coordinate transformation program cs2cs (Debian proj-bin) as a test oracle:
// points are written to a scratch file and converted by one run of the program.
// Never linked into the model; tests that need it skip when it is not installed.
#pragma once

#include <array>
#include <string>
#include <vector>

using Pt = std::array<double, 2>;

// True when cs2cs can be run.
bool cs2cs_available();

// One conversion job: the arguments naming the source and target systems (such as
// "EPSG:4269 EPSG:26929") and the input pairs in the source's axis order.
struct Cs2csJob {
  std::string systems;
  std::vector<Pt> in;
  std::vector<Pt> out;  // filled by run_cs2cs, in the target's axis order
};

// Runs every job (several side by side); false with a reason when a run fails.
bool run_cs2cs(std::vector<Cs2csJob>& jobs, std::string& why);
