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

// Sums of a parallel loop in a fixed order. A reduction clause adds the threads' parts
// in the order they arrive, so two runs of one case on one thread count could differ in
// the last bits of a norm and then take different decisions (another outer iteration,
// another Krylov cycle). Here the indices lo..hi-1 are split into even ranges, one per
// thread of the team; each thread adds its range in index order, and the parts are
// added in thread order after the loop. The result depends on the team's size alone.
// body(i, part) adds the terms of index i to the thread's part, a number or OrderedSums.
template <int N, class T>
struct OrderedSums {
  T v[N] = {};
  T& operator[](int k) { return v[k]; }
  const T& operator[](int k) const { return v[k]; }
  OrderedSums& operator+=(const OrderedSums& o) {
    for (int k = 0; k < N; ++k) v[k] += o.v[k];
    return *this;
  }
};

inline constexpr int kOrderedTeamMax = 256;  // threads of a fixed-order sum at most

template <class Part, class Body>
Part OMP_ORDERED_SUM(int team, int lo, int hi, Body body) {
  struct alignas(64) Slot {
    Part part{};
  };
  Slot slots[kOrderedTeamMax];
  int used = 1;
#pragma omp parallel num_threads(std::clamp(team, 1, kOrderedTeamMax))
  {
    const int nt = omp_get_num_threads(), me = omp_get_thread_num();
    if (me == 0) used = nt;
    const long len = static_cast<long>(hi) - lo;
    const int a = static_cast<int>(lo + len * me / nt), b = static_cast<int>(lo + len * (me + 1) / nt);
    Part part{};
    for (int i = a; i < b; ++i) body(i, part);
    slots[me].part = part;
  }
  Part sum = slots[0].part;
  for (int q = 1; q < used; ++q) sum += slots[q].part;
  return sum;
}
