// PROJ (Debian proj-bin) as a test oracle: the points of every job are written into
// one script of its test program gie, which converts them all in one run; the results
// are read back from its report. Never linked into the model; tests that need it skip
// when it is not installed.
#pragma once

#include <array>
#include <string>
#include <vector>

using Pt = std::array<double, 2>;

// True when PROJ's programs can be run.
bool proj_oracle_available();

// One conversion job: source and target systems as PROJ knows them ("EPSG:4269",
// "+proj=utm +zone=18 +ellps=GRS80") and the input pairs in the source's axis order
// (latitude first for EPSG:4269, longitude first for +proj=longlat).
struct ProjJob {
  std::string src, dst;
  std::vector<Pt> in;
  std::vector<Pt> out;  // filled by run_proj_oracle, in the target's axis order
};

// Converts every job; false with a reason when the oracle fails.
bool run_proj_oracle(std::vector<ProjJob>& jobs, std::string& why);

#define NEED_PROJ_ORACLE()        \
  if (!proj_oracle_available()) \
  GTEST_SKIP() << "PROJ's gie (Debian package proj-bin) is not installed; it is the oracle here"
