// Whether a run goes on with the output files of an earlier run or writes them afresh.
//
// A run continues the run that wrote its output files only from a hot start of that
// run. Every PRYL file the model makes carries the mark of its run (OUT_PRYL_RUN): a
// cold start, and any run that does not continue, takes a new mark; a continued run
// takes the mark of the hot start it starts from, so that its own files and hot starts
// carry it on. A hot start whose mark is that of the output files is a hot start of
// the run that wrote them; the records the files hold after its time are the ones that
// run went on to write, which the output and statistics of the continued run pass over
// (LASTOUTTIME and the times the text files hold). Hot starts and files of earlier
// versions carry no mark: for them the files' own times decide, the files continuing
// when they end at or after the time of the hot start.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "hot_start/hot_start.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// A mark no other run has: the clock to the microsecond, the process and 64 random
// bits.
std::string new_run_mark() {
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::random_device device;
  const std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
  static const char* const HEX = "0123456789abcdef";
  std::string random(16, '0');
  for (int k = 0; k < 16; ++k) random[static_cast<std::size_t>(15 - k)] = HEX[(bits >> (4 * k)) & 0xF];
  return "tav-run " + fmt_i0(static_cast<long long>(us.count())) + " " + fmt_i0(static_cast<long long>(getpid())) +
         " " + random;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return file_exists(a) && file_exists(b) && std::filesystem::equivalent(native_path(a), native_path(b), ec);
}

// Why a run from the initial condition does not continue the run that wrote `existing`
// (empty when it does); `run` the mark it then carries on.
std::string why_afresh(const Model& m, const std::vector<std::string>& existing, std::string& run) {
  const HOT_DEF& h = m.hot;
  if (!HOT_IC_IS_PRYL(h) || !file_exists(h.ICFILE) || !OUT_IS_PRYL_FILE(h.ICFILE) ||
      !HOT_IS_HOT_START_FILE(h.ICFILE, h.ICPATH))
    return "  The initial condition file is no hot start file of this model";
  run = OUT_PRYL_RUN(h.ICFILE);
  if (existing.empty()) return "";
  bool marked = false, same = false;
  for (const std::string& f : existing) {
    const std::string mark = OUT_PRYL_RUN(f);
    marked = marked || !mark.empty();
    same = same || mark == run;
  }
  if (!run.empty()) return same ? "" : "  The hot start file is of another run than the output files";
  if (marked) return "  The hot start file is of another run than the output files";
  // Both of an earlier version: the files end at or after the time of the hot start.
  double start = -1.0, last = -1.0;
  if (!DATASET_LAST_TIME(h.ICFILE, rtrim(h.ICPATH) + "Water_Elevation", start)) return "";
  HOT_SOLUTION_LAST_TIME(m, last);
  if (last >= start - m.time.STEP_DT / 10800.0) return "";
  return "  The output files end at " + fmt_f(last, 0, 3) + " hrs, before the time of the hot start file, " +
         fmt_f(start, 0, 3) + " hrs";
}

}  // namespace

void HOT_CONTINUATION(Model& m, const std::vector<std::string>& outputs) {
  HOT_DEF& h = m.hot;
  std::vector<std::string> existing;
  for (const std::string& f : outputs)
    if (file_exists(f) && OUT_IS_PRYL_FILE(f)) existing.push_back(f);
  std::string run, why;
  if (!h.COLD_START) why = why_afresh(m, existing, run);
  h.CONTINUED = !h.COLD_START && why.empty();
  h.RUN_ID = h.CONTINUED ? run : new_run_mark();
  if (!h.COLD_START && !h.CONTINUED && !existing.empty())
    DIAG_PRINT_MESSAGE(" The run does not continue the run that wrote its output files: they are written afresh",
                       why, "  Initial condition file: " + h.ICFILE);

  // The old hot-start file, which the first hot start of the run replaces.
  // The explicit solver writes none; it deletes an old one at a cold start only.
  if (!h.HOTOUT || !file_exists(h.HOTFILE) || (!h.COLD_START && !RUNS_IMPLICIT_STEP(m.tav))) return;
  if (!HOT_IS_HOT_START_FILE(h.HOTFILE, h.HOTPATH))
    DIAG_PRINT_ERROR("Hot start output file exists and is not a hot start file written by this model:",
                     "  " + h.HOTFILE, "  The file is not deleted");
  if (h.CONTINUED || (!h.COLD_START && same_file(h.HOTFILE, h.ICFILE))) return;
  std::error_code ec;
  if (!std::filesystem::remove(native_path(h.HOTFILE), ec) || ec)
    DIAG_PRINT_ERROR("Could not delete the old hot start file: ", h.HOTFILE, "  " + ec.message());
}

bool HOT_KEEPS_OUTPUT(const Model& m, const std::string& file) {
  return m.hot.CONTINUED && file_exists(file) && OUT_PRYL_RUN(file) == m.hot.RUN_ID;
}
