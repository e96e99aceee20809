// Sub-step planning and the messages of the conservative explicit update.
#include "explicit/exp_conc_update.h"

#include <cmath>

#include "boundaries/bnd_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// More sub-steps than this in one interval means a cell all but empty: the run stops.
constexpr int MAX_SUBSTEPS = 10000;

// The interval in seconds, to a tenth.
std::string seconds(double T) { return fmt_f(T, 0, 1); }

}  // namespace

int EXP_SUBSTEPS(double worst_old, double worst_min) {
  // The old volume alone decides whether to split: ratios 0.9 (old) and 3.0 (smaller volume) still
  // give one update. A NaN passes on to the next test.
  if (!(worst_old > 1.0) && !std::isnan(worst_old)) return 1;
  // Written negated so that NaN and infinity also give 10001, the value EXP_SUBSTEP_NOTE reports
  // as an error; it also keeps the int cast below in range.
  if (!(worst_min < static_cast<double>(MAX_SUBSTEPS))) return MAX_SUBSTEPS + 1;
  // Rounded up so that no sub-step takes more than its share: 3.4 gives 4.
  return std::max(2, static_cast<int>(std::ceil(worst_min)));
}

// plan calls this once per split interval, outside its parallel loops, so the counters need no
// lock.
void EXP_SUBSTEP_NOTE(const Model& m, EXP_SUBSTEP_LOG& log, int n, int cell, double T) {
  const std::string where = "  Cell " + fmt_i0(BND_CELL_ID(m, cell)) + " (grid id)";
  if (n > MAX_SUBSTEPS)
    DIAG_PRINT_ERROR(log.what + ": the explicit update of an interval of " + seconds(T) +
                         " s would take more than " + fmt_i0(MAX_SUBSTEPS) + " sub-steps",
                     where + " passes far more water than it holds",
                     "  The interval is that of the card " + log.card + " (at least one HYDRO_TIMESTEP step):",
                     "  a shorter one keeps each update within the water of its cells",
                     "  Card file: " + m.tav.FLOWFILE);
  // Must precede the increment, since a zero count marks the first split.
  if (log.nsplit == 0)
    DIAG_PRINT_WARNING(log.what + ": an interval of " + seconds(T) + " s takes more water out of a cell than it holds",
                       where + ": the interval runs as " + fmt_i0(n) + " sub-steps",
                       "  Later intervals are split as needed; the end of the run counts them");
  ++log.nsplit;
  // Strictly greater, so the earliest cell stays on ties.
  if (n > log.maxsub) {
    log.maxsub = n;
    log.worst = cell;
  }
}

void EXP_SUBSTEP_SUMMARY(const Model& m, const EXP_SUBSTEP_LOG& log) {
  if (log.nsplit == 0) return;
  diag_write_screen({" " + log.what + ": " + fmt_i0(log.nsplit) + " intervals ran as sub-steps, at most " +
                     fmt_i0(log.maxsub) + " (cell " + fmt_i0(BND_CELL_ID(m, log.worst)) + ", grid id)"});
}
