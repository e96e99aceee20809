// Hot-start file writer: the state of the run at a due time, one time step per
// dataset under HOTPATH, in the order
//   Water_Pressure, Water_Elevation, Current_Velocity;
//   with sediment or dredging, or a bed taken from the initial condition: Depth;
//   with sediment: Concentration (one class) or Concentration_NN for every class and,
//   per bed layer k, "Thickness (k)" and "Fraction_NN (k)" for every class;
//   Salinity; Temperature;
// then the exact flow state under STATEPATH and the statistics in progress under
// STAT_HOT_PATH.
// Every active cell carries its value, wet or dry. The file holds one state: the new
// one is written completely beside the old file and then renamed over it, so at every
// moment HOTFILE is either the previous hot start or the new one; a new file left
// half-written by a run that was killed is removed at the next write.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "hot_start/hot_start.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "statistics/statistics.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace fs = std::filesystem;

namespace {

// Class and layer labels of the dataset names: "_01" and " (1)", " (10)".
std::string class_label(int n) { return "_" + fmt_i(n, 2, 2); }
std::string layer_label(int k) { return " (" + fmt_i0(k) + ")"; }

// A name beside `file` that no file has: the new hot start is written there.
std::string fresh_name(const std::string& file) {
  for (int n = 0;; ++n) {
    const std::string name = file + ".writing." + fmt_i0(static_cast<long long>(getpid())) + "." + fmt_i0(n);
    if (!file_exists(name)) return name;
  }
}

// Half-written hot starts beside `file` that a run killed during its write left
// behind: "<file>.writing.<pid>.<n>" of a process that no longer runs, or of this
// one (a pid taken over from a finished run). Those of runs still writing stay.
void remove_stale_parts(const std::string& file) {
  const fs::path target(native_path(file));
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  const std::string prefix = target.filename().string() + ".writing.";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    auto digits = [](const std::string& t) {
      return !t.empty() && t.size() < 12 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dot == std::string::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) continue;
    const pid_t pid = static_cast<pid_t>(std::stoll(rest.substr(0, dot)));
    const bool gone = pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
    if (!gone) continue;
    std::error_code rm;
    if (fs::remove(it->path(), rm)) DIAG_PRINT_MESSAGE("Removed a half-written hot start file: " + it->path().string());
  }
}

void column(const Array2<float>& a, int k, Array1<float>& out) {
  for (int i = 1; i <= out.size(); ++i) out(i) = a(i, k);
}

// Every dataset of the state into `file` at `hours`.
void write_state(Model& m, const std::string& file, double hours) {
  HOT_DEF& h = m.hot;
  const std::string& g = h.HOTPATH;
  FLOW_DEF& f = m.flow;
  WRITESCALH5_D(m, file, g, "Water_Pressure", f.P, "m^2/s^2", hours, 1);
  WRITESCALH5_D(m, file, g, "Water_Elevation", f.ETA, "m", hours, 1);
  WRITEVECH5_D(m, file, g, "Current_Velocity", f.U, f.V, "m/s", hours, 1);

  const int nd = m.geo.NCELLSD;
  if (h.WORK.size() != nd) h.WORK.allocate(nd, 0.0f);
  Array1<float>& w = h.WORK;
  // The bed, which sediment transport and dredging move, and which a run that took it
  // from its initial condition hands on.
  if (m.sed.CALC_SEDIMENT_TRANSPORT || m.dredge.DREDGING || h.BEDREAD) {
    for (int i = 1; i <= nd; ++i) w(i) = -m.geo.ZB(i);
    WRITESCALH5_D(m, file, g, "Depth", w, "m", hours, 1);
  }
  if (m.sed.CALC_SEDIMENT_TRANSPORT) {
    const SED_DEF& s = m.sed;
    if (s.NSED == 1) {
      column(s.CTK, 1, w);
      WRITESCALH5_D(m, file, g, "Concentration", w, "kg/m^3", hours, 1);
    } else {
      for (int n = 1; n <= s.NSED; ++n) {
        column(s.CTK, n, w);
        WRITESCALH5_D(m, file, g, "Concentration" + class_label(n), w, "kg/m^3", hours, 1);
      }
      for (int k = 1; k <= s.NLAY; ++k) {
        column(s.DB, k, w);
        WRITESCALH5_D(m, file, g, "Thickness" + layer_label(k), w, "m", hours, 1);
        for (int n = 1; n <= s.NSED; ++n) {
          for (int i = 1; i <= nd; ++i) w(i) = s.PBK(i, n, k);
          WRITESCALH5_D(m, file, g, "Fraction" + class_label(n) + layer_label(k), w, "none", hours, 1);
        }
      }
    }
  }
  if (m.sal.SALTRANS) WRITESCALH5_D(m, file, g, "Salinity", m.sal.SAL, "ppt", hours, 1);
  if (m.heat.CALC_HEAT) WRITESCALH5_D(m, file, g, "Temperature", m.heat.HEAT, "c", hours, 1);

  // Beside them, what a continued run needs to go on exactly: the flow state as it
  // stands and the statistics in progress.
  HOT_WRITE_STEP_STATE(m, file, hours);
  HOT_WRITE_WAVE_STATE(m, file, hours);
  STAT_WRITE_STATE(m, file, hours);

  // The mark that tells a later cold start this file may be replaced.
  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, PRYLDEFS::OPEN_READ_WRITE, fid, st);
  if (st <= 0) DIAG_PRINT_ERROR("Could not open hot start file: ", file, "  PRYL status " + fmt_i0(st));
  const PrlStatus mark = HOT_MARK_FILE(fid, g);
  PRL_CLOSE_FILE(fid, st);
  if (mark < 0 || st < 0)
    DIAG_PRINT_ERROR("Could not complete hot start file: ", file, "  PRYL status " + fmt_i0(mark < 0 ? mark : st));
}

}  // namespace

void HOT_WRITE(Model& m) {
  const double tsec = m.time.SIM_TIME_SEC;
  if (!HOT_DUE(m, tsec)) return;
  DIAG_PRINT_MESSAGE("", "Writing Hotstart File at: " + fmt_f(tsec / 3600.0, 13, 4) + " hrs");
  HOT_WRITE_PRYL(m);
}

void HOT_WRITE_PRYL(Model& m) {
  const std::string target = rtrim(m.hot.HOTFILE);
  remove_stale_parts(target);
  const std::string part = fresh_name(target);
  const double hours = m.time.SIM_TIME_SEC / 3600.0;
  try {
    write_state(m, part, hours);
  } catch (...) {
    std::error_code ec;
    fs::remove(native_path(part), ec);
    throw;
  }
  std::error_code ec;
  fs::rename(native_path(part), native_path(target), ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(native_path(part), ignored);
    DIAG_PRINT_ERROR("Could not write hot start file: ", target, "  " + ec.message(),
                     "  The previous hot start file is left as it was");
  }
}
