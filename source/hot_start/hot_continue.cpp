// Whether a run goes on with the output files of an earlier run or writes them afresh.
//
// A run goes on with the output files of a folder only when it starts from a hot start
// of this system and every output it finds there is of the line of runs of that hot
// start: every PRYL file the model makes carries the mark of its line (OUT_PRYL_RUN),
// the record beside the text outputs names theirs (output/out_series.h). A cold start,
// and any run that does not go on, takes a new mark; a continued run takes the mark of
// its hot start, so that its own files and hot starts carry the line on. The records
// the files hold after the time of the hot start (an earlier run of the line went on
// past it) give way to the continued run's own. Hot starts and files of earlier
// versions carry no mark: they are of the line of no mark, and go on together as that
// version went on, whatever the times they hold.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "hot_start/hot_start.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_lib.h"
#include "output/out_series.h"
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

// Why a run from the initial condition does not go on with the outputs of the folder
// (empty when it does); `run` the mark of its line then.
std::string why_afresh(const Model& m, const std::vector<OUT_SERIES_FILE>& outputs, std::string& run) {
  const HOT_DEF& h = m.hot;
  if (!HOT_IC_IS_PRYL(h) || !file_exists(h.ICFILE) || !OUT_IS_PRYL_FILE(h.ICFILE) ||
      !HOT_IS_HOT_START_FILE(h.ICFILE, h.ICPATH))
    return "  The initial condition file is no hot start file of this model";
  run = OUT_PRYL_LINE_MARK(h.ICFILE);
  if (run == "?") return "  The hot start file carries a mark of no run of this model";
  for (const OUT_SERIES_FILE& f : outputs) {
    if (!file_exists(f.file)) continue;
    const std::optional<std::string> line = OUT_SERIES_LINE(f);
    if (line && *line != run)
      return "  The output file " + f.file + " is of another run than the hot start file" +
             (line->empty() ? " (of an earlier version)" : "");
  }
  return "";
}

}  // namespace

void HOT_CONTINUATION(Model& m, const std::vector<OUT_SERIES_FILE>& outputs) {
  HOT_DEF& h = m.hot;
  const bool existing =
      std::any_of(outputs.begin(), outputs.end(), [](const OUT_SERIES_FILE& f) { return file_exists(f.file); });
  std::string run, why;
  if (!h.COLD_START) why = why_afresh(m, outputs, run);
  h.CONTINUED = !h.COLD_START && why.empty();
  h.FOUND_OUTPUTS = existing;
  h.RUN_ID = h.CONTINUED ? run : new_run_mark();
  if (!h.COLD_START && !h.CONTINUED && existing)
    DIAG_PRINT_MESSAGE(" The run does not continue the run that wrote its output files: they are written afresh",
                       why, "  Initial condition file: " + h.ICFILE);
  h.CONTINUED_FROM = h.EARLIER_REACH = -1.0;
  if (h.CONTINUED) {
    double at = -1.0;
    if (DATASET_LAST_TIME(h.ICFILE, rtrim(h.ICPATH) + "Water_Elevation", at)) h.CONTINUED_FROM = at;
    HOT_SOLUTION_LAST_TIME(m, h.EARLIER_REACH);
  }

  // The old hot-start file, which the first hot start of the run replaces: never a file
  // the run reads or another output of it. The explicit solver writes none and leaves
  // one alone. A run that does not continue the run that wrote it deletes it once its
  // files are started.
  if (!h.HOTOUT || !RUNS_IMPLICIT_STEP(m.tav)) return;
  RUN_FILE_WRITTEN(m, h.HOTFILE, "hot start file",
                   {"HOT_START_FILE", "HOT_START_OUTPUT_FILE", "HOT_START_TIME", "AUTO_HOT_START_INTERVAL",
                    "HOT_START_INTERVAL", "HOT_START_OUTPUT_INTERVAL"});
  if (OUT_IS_RUN_INPUT(m, h.HOTFILE)) RUN_FILE_INPUT_ERROR(m, h.HOTFILE);
  if (!file_exists(h.HOTFILE)) return;
  if (!HOT_IS_HOT_START_FILE(h.HOTFILE, h.HOTPATH)) {
    RUN_FILES_CHECK_FILE(m, h.HOTFILE);
    DIAG_PRINT_ERROR("Hot start output file exists and is not a hot start file written by this model:",
                     "  " + h.HOTFILE, "  The file is not deleted");
  }
  if (h.CONTINUED) return;
  RUN_FILES_AT_START(m, [file = h.HOTFILE](Model&) {
    std::error_code ec;
    if (!std::filesystem::remove(native_path(file), ec) || ec)
      DIAG_PRINT_ERROR("Could not delete the old hot start file: ", file, "  " + ec.message());
  });
}

bool HOT_KEEPS_OUTPUT(const Model& m, const std::string& file) {
  return m.hot.CONTINUED && file_exists(file) && OUT_PRYL_RUN(file) == m.hot.RUN_ID;
}
