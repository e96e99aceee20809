// The sediment budget table a run prints ("GLOBAL_SEDIMENT_BUDGET"): its total lines
// read back from the screen, and the round-off its balances must close to.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace sed_budget {

// One line of a budget table: storage, efflux, erosion, deposition, balance, % error.
struct Row {
  double storage = 0, efflux = 0, erosion = 0, deposition = 0, balance = 0, errpct = 0;
  double gross() const { return deposition - erosion + std::fabs(storage) + std::fabs(efflux); }
};
struct Table {
  Row current, cumulative, net;
};

inline Row row_of(const std::string& line) {
  std::istringstream s(line.substr(15));
  Row r;
  s >> r.storage >> r.efflux >> r.erosion >> r.deposition >> r.balance >> r.errpct;
  return r;
}

// The tables of a run, in the order printed (the lines of all classes together).
inline std::vector<Table> tables_of(const std::string& out) {
  std::vector<Table> t;
  std::istringstream s(out);
  std::string line;
  while (std::getline(s, line)) {
    if (line.rfind(" Current       ", 0) == 0) t.push_back({row_of(line), {}, {}});
    else if (!t.empty() && line.rfind(" Cumulative    ", 0) == 0) t.back().cumulative = row_of(line);
    else if (!t.empty() && line.rfind(" Net           ", 0) == 0) t.back().net = row_of(line);
  }
  return t;
}

// The unit round-off of single precision.
constexpr double EPS = 1.0 / 16777216.0;

// Round-off bound of one step's balance. The water's content S (m3 of grains: the net
// store of a run that starts clear) enters through single-precision concentrations and
// volumes (one rounding each, old and new: 2 eps S, and eps S for the stored volume);
// each cell sums its face fluxes in single precision (at most four roundings of its
// faces' fluxes), and a stable interval moves no more out of a cell than it holds, so
// the faces carry at most S from their donors, counted from both sides: 8 eps S; the bed
// change of each cell is formed and summed in single precision from its exchange (3 eps
// of the moved volume, GROSS), and the record's balance adds three single-precision
// terms (3 eps GROSS). So |BALANCE| <= eps (11 S + 6 GROSS); the bound takes
// 16 eps (S + GROSS).
inline double step_bound(const Table& t) { return 16.0 * EPS * (std::fabs(t.net.storage) + t.current.gross()); }

// Every step closes within its bound and the run's sums within the sum of the bounds
// and the roundings of their single-precision sums (eps of the moved volume a step).
inline void expect_closed(const std::vector<Table>& tables) {
  double cum_bound = 0.0;
  for (std::size_t n = 0; n < tables.size(); ++n) {
    const Table& t = tables[n];
    cum_bound += step_bound(t) + 2.0 * EPS * t.cumulative.gross();
    EXPECT_LE(std::fabs(t.current.balance), step_bound(t)) << "step " << n + 1;
    EXPECT_LE(std::fabs(t.cumulative.balance), cum_bound) << "step " << n + 1;
  }
}

}  // namespace sed_budget
