// Output writers on a closed Cartesian basin of 10^6 cells: the time of one Tecplot
// snapshot, of one step of the QEL water-level dataset and of one PRYL water-level and
// velocity step, as the rate of bytes they add to their files and as a fraction of one
// implicit flow step on the same basin.
//
// The basin (square cells of 10 m, depth 5 m, a Gaussian surface hump so that the
// fields are not uniform) is set up through the run's own set-up sequence with Tecplot
// and super-file output on, advanced by two implicit steps (the second timed), and
// then each writer is timed on the state reached; the fastest of three calls counts.
// The Tecplot snapshot is written every second step, so the target is a snapshot time
// under half a step (a quarter of a step per step).
//
//   bench_output_files [--cells N]   (default 1000000)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "bench_basin.h"
#include "bench_run.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/output.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace fs = std::filesystem;

namespace {

fs::path write_case(int cells) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_output_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells);
  std::ofstream c(dir / "basin.tavcards");
  c << "TAV_VERSION 5.0\nSOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 20.0 sec\n"
    << "DURATION_RUN 10000.0 hrs\nGLOBAL_SUPER_FILES ON\nGLOBAL_TECPLOT_FILES ON\nEND_PARAMETERS\n";
  return dir;
}

double seconds(const std::function<void()>& f) {
  const auto t0 = bench::Clock::now();
  f();
  return bench::seconds_since(t0);
}

double best_of(int n, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < n; ++i) best = std::min(best, seconds(f));
  return best;
}

std::uintmax_t size_of(const fs::path& p) {
  std::error_code ec;
  const auto s = fs::file_size(p, ec);
  return ec ? 0 : s;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 1);
  const int cells = args.cells > 0 ? static_cast<int>(args.cells) : 1000000;
  const fs::path dir = write_case(cells);
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    Model m;
    bench::set_up_basin(m, dir);
    auto step = [&m, &sink] {
      TIMING(m);
      FLOW_IMP(m);
      FLOW_UPDATE(m);
      sink.str("");
    };
    step();
    const double t_step = best_of(2, step);

    const fs::path snap = m.out.TECPLOT_DAT_FILE;
    const double t_snap = best_of(3, [&m] { WRITE_TECPLOT_DAT(m); });
    const double mb_snap = static_cast<double>(size_of(snap)) / 1e6;

    const std::string prefix = m.out.SUPER_PREFIX;
    const fs::path eta_dat = prefix + "_eta.dat";
    WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", m.flow.ETA);
    double t_qel = 1e30, mb_qel = 0.0;
    for (int r = 0; r < 3; ++r) {
      const auto before = size_of(eta_dat);
      t_qel = std::min(t_qel, seconds([&] { WRITE_SCAL_DAT_FILE(m, prefix, "Water_Elevation", "eta", m.flow.ETA); }));
      mb_qel = static_cast<double>(size_of(eta_dat) - before) / 1e6;
    }

    const std::string h5 = (dir / "basin_bench.h5").string();
    const std::string group = "Simulation/";
    double t_pryl = 1e30, mb_pryl = 0.0;
    for (int r = 0; r < 3; ++r) {
      const auto before = size_of(h5);
      t_pryl = std::min(t_pryl, seconds([&] {
                          WRITESCALH5(m, h5, group, "Water_Elevation", m.flow.ETA, "m", static_cast<float>(r), 0);
                          WRITEVECH5(m, h5, group, "Current_Velocity", m.flow.U, m.flow.V, "m/s",
                                     static_cast<float>(r), 0);
                        }));
      mb_pryl = static_cast<double>(size_of(h5) - before) / 1e6;
    }

    std::printf("Output writers on a closed basin of %d cells (%d with ghost cells)\n", m.geo.NCELLS, m.geo.NCELLSD);
    std::printf("  implicit flow step:                 %9.4f s\n", t_step);
    std::printf("  %-34s %9s %9s %9s %14s\n", "writer", "time (s)", "MB", "MB/s", "step fraction");
    auto row = [t_step](const char* what, double t, double mb) {
      std::printf("  %-34s %9.4f %9.2f %9.1f %14.3f\n", what, t, mb, mb / t, t / t_step);
    };
    row("Tecplot snapshot", t_snap, mb_snap);
    row("QEL water-level step", t_qel, mb_qel);
    row("PRYL water level and velocity step", t_pryl, mb_pryl);
    std::printf("  Tecplot snapshot every second step: %.3f of a step per step (target below 0.25)\n",
                0.5 * t_snap / t_step);
  });
  fs::remove_all(dir);
  return status;
}
