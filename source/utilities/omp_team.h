// The team of a parallel loop, sized by its work.
//
// Waking threads and joining them again costs the same whatever a loop holds, so a
// loop over few cells runs faster on fewer threads: a loop takes one thread for every
// TEAM_CELLS cells (faces, entries) it runs over, at least one and at most the run's
// thread count, which the set-up gives the runtime (the card "NUM_THREADS").
#pragma once

#include <omp.h>

#include <algorithm>

#include "utilities/tav_def.h"

inline int OMP_TEAM(const TAV_DEF& t, long work) {
  const long per = std::max(1, t.TEAM_CELLS);
  const long want = std::max(1L, work / per);
  return static_cast<int>(std::min<long>(want, std::max(1, omp_get_max_threads())));
}
