// The implicit flow step on closed Cartesian basins of 10^4, 10^5 and 10^6 cells, in the
// two-level and the three-level time scheme, and on a channel with open ends of 10^5 and
// 10^6 cells against the same channel closed.
//
// Each basin (square cells of 10 m, uniform depth 5 m, closed on every side, a
// Gaussian hump of 0.1 m on the surface so that the step has work to do) is set up
// through the run's own set-up sequence from a card file and a grid written by this
// harness into a scratch directory, and then advanced by the time loop's calls
// (TIMING, FLOW_IMP, FLOW_UPDATE). Every set-up at every thread count (1, 2, 4, 8) is a
// process of its own whose card file asks for that many threads, as a user's run
// would, so every count steps from the same state with the solver settings that count
// gives (one block of the incomplete factorisation per thread), and the peak resident
// memory (VmHWM of /proc/self/status) is that of one run. The set-ups go round the
// thread counts several times and the fastest of each count is kept, since a shared
// machine slows single runs at random. The table printed at the end gives the wall
// time per step per cell, the speed-up and parallel efficiency against one thread, the
// outer iterations per step (the mean over the timed steps) and the peak memory per cell.
// The three-level scheme takes its first step with one old level, as every run does;
// the timed steps that follow use both.
//
// The channel (16 times as long as it is wide, with the same cells, depth and hump) has
// a river of 0.5 m^3/s per metre of width on the west edge and a constant level at
// datum on the east edge; its closed twin has walls there instead. The second table
// gives both at each thread count as wall time per outer iteration per cell, from
// runs that go round the two cases and the thread counts together, and the ratio of
// the open channel to the closed one. Since the solver's work in an outer iteration
// depends on how far the iterations have come, the boundary calls of one outer
// iteration are also timed alone on each run's last state: their extra time in the
// open channel, against the closed channel's outer iteration, is what the open
// boundaries cost.
//
// The tidal channel (50 km long, 3 rows of cells of 125 m to 1 km, 10 m deep,
// frictionless, without mixing terms, a 0.1 m M2 tide held at the east end by a
// water-level string from the start at rest) runs 25 h at steps of 30, 120 and 600 s
// in both time schemes, on one thread, in five ways: the minimum residuals of the cards
// alone, taken as a user's own limits, with the iterations starting from the last level
// (the convergence test before the round-off floors); the same with the floors (the test
// before the default minimum residuals had to stop falling); the default test with that
// start (plain); the default test with the start carried on from the last levels (the
// default); and a reference whose steps all run 40
// iterations without a minimum residual. The third table gives for each the outer
// iterations per step (mean and largest), the steps that ended at the iteration limit,
// the wall time of the run and its ratio to the first way, and the largest difference
// of level and velocity from the reference over all steps and cells.
//
// The triangle seiche (a closed basin 10 km long and 200 m wide, 10 m deep,
// frictionless, without mixing terms, two rows of squares cut along alternating
// diagonals into triangles of 100, 50 and 25 m, the first mode of 0.01 m from rest)
// runs 1.65 periods at steps of 30 s in both time schemes, on one thread. The fourth
// table gives the outer iterations per step (mean and largest), the steps that did not
// end converged and the wall time per step.
//
//   bench_flow_step                 all sizes, both time schemes, the tidal channel, the triangle seiche
//   bench_flow_step --tidal-only [--dx D] [--dt T]   the tidal channel table alone (one cell size, one step)
//   bench_flow_step --triangles-only  the triangle seiche table alone
//   bench_flow_step --max-cells N   the sizes up to N cells
//   bench_flow_step --repeat R      R set-ups of each size and thread count (default 5)
//   bench_flow_step --scheme S      one time scheme: 2 two-level, 3 three-level
//   bench_flow_step --channel-only  the channel table alone
//   bench_flow_step --cells N [--threads T] [--scheme S] [--repeat R] [--case C]   one size, in this
//                                   process; C is basin (default), closed or open (the channels)
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_basin.h"
#include "bench_run.h"
#include "boundaries/bnd_terms.h"
#include "flow/flow.h"
#include "flow/flow_imp.h"
#include "flow/flow_update.h"
#include "main/prestart.h"
#include "main/timing.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int THREADS[] = {1, 2, 4, 8};
constexpr int SCHEMES[] = {2, 3};   // time levels of the scheme: two-level, three-level
constexpr int CHANNEL_ASPECT = 16;  // channel length over width
constexpr double RIVER_PER_WIDTH = 0.5;  // m^3/s per metre of channel width

// The cases: the square basin, the channel closed or with its open ends, and the tidal
// channel of the small grids.
enum class Case { BASIN, CLOSED, OPEN, TIDAL };

const char* case_name(Case c) {
  switch (c) {
    case Case::BASIN: return "basin";
    case Case::CLOSED: return "closed";
    case Case::OPEN: return "open";
    default: return "tidal";
  }
}

Case case_of(const std::string& c) {
  return c == "open" ? Case::OPEN : c == "closed" ? Case::CLOSED : c == "tidal" ? Case::TIDAL : Case::BASIN;
}

constexpr int TIDAL_ROWS = 3;  // rows of the tidal channel's table
fs::path write_tidal_case(double dx, double dt, int scheme, int rows = TIDAL_ROWS, int threads = 1);

// The tidal channel of the small grids: cells of 125 m, 400 columns, as many rows as
// the cell count gives, steps of 120 s.
constexpr double SMALL_DX = 125.0, SMALL_DT = 120.0;
constexpr int SMALL_COLUMNS = 400;
constexpr int SMALL_CELLS[] = {1600, 6400};

// The boundary-id file of the channel: its west and its east column.
void write_strings(const fs::path& file, int nx, int ny) {
  std::ofstream b(file);
  b << "2\n" << ny << "\n";
  for (int j = 0; j < ny; ++j) b << j * nx + 1 << "\n";
  b << ny << "\n";
  for (int j = 0; j < ny; ++j) b << (j + 1) * nx << "\n";
}

fs::path write_case(int cells, int threads, int scheme, Case kind) {
  if (kind == Case::TIDAL) return write_tidal_case(SMALL_DX, SMALL_DT, scheme, std::max(1, cells / SMALL_COLUMNS), threads);
  const int aspect = kind == Case::BASIN ? 1 : CHANNEL_ASPECT;
  int nx = 0, ny = 0;
  bench::basin_shape(cells, nx, ny, aspect);
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_flow_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::write_basin_grid(dir, cells, aspect);
  {
    std::ofstream c(dir / "basin.tavcards");
    c << "SOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 20.0 sec\nDURATION_RUN 10000.0 hrs\n"
      << (scheme == 3 ? "TEMPORAL_SCHEME THREE-LEVEL\n" : "") << "NUM_THREADS " << threads << "\n";
    if (kind == Case::OPEN) {
      if (!fs::exists(dir / "ends.bid")) write_strings(dir / "ends.bid", nx, ny);
      c << "BOUNDARY_BEGIN\n CELLSTRING ends.bid 1\n FLUX_BEGIN\n  FLUX_VALUE " << RIVER_PER_WIDTH * ny * bench::CELL_SIZE
        << "\n  FLUX_UNITS m^3/s/boundary\n FLUX_END\nBOUNDARY_END\n"
        << "BOUNDARY_BEGIN\n CELLSTRING ends.bid 2\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\nBOUNDARY_END\n";
    }
    c << "END_PARAMETERS\n";
  }
  return dir;
}

// The levels and velocities of every cell after a step, appended to `out` as one record
// of NCELLS triples of floats.
void write_fields(const Model& m, std::FILE* out) {
  std::vector<float> rec;
  rec.reserve(3 * static_cast<std::size_t>(m.geo.NCELLS));
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    rec.push_back(m.flow.ETA(i));
    rec.push_back(m.flow.U(i));
    rec.push_back(m.flow.V(i));
  }
  std::fwrite(rec.data(), sizeof(float), rec.size(), out);
}

// The largest differences of level and velocity between two files of write_fields
// records of `cells` cells, over every step both hold.
int compare_fields(const std::string& a, const std::string& b, int cells) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb || cells < 1) {
    std::printf("cannot compare %s and %s\n", a.c_str(), b.c_str());
    return 1;
  }
  std::vector<float> ra(3 * static_cast<std::size_t>(cells)), rb(ra.size());
  const auto bytes = static_cast<std::streamsize>(ra.size() * sizeof(float));
  double d_eta = 0.0, d_uv = 0.0;
  int steps = 0;
  while (fa.read(reinterpret_cast<char*>(ra.data()), bytes) && fb.read(reinterpret_cast<char*>(rb.data()), bytes)) {
    ++steps;
    for (std::size_t q = 0; q < ra.size(); ++q) {
      const double d = std::fabs(static_cast<double>(ra[q]) - rb[q]);
      double& worst = q % 3 == 0 ? d_eta : d_uv;
      worst = std::max(worst, d);
    }
  }
  std::printf("steps %d, largest differences: level %.3e m, velocity %.3e m/s\n", steps, d_eta, d_uv);
  return 0;
}

// Factorisations and Krylov steps of the flow's factor sets so far (-1 where the
// solver keeps no such counts).
template <class Solv>
void factor_counts(const Solv& s, long& factorisations, long& krylov) {
  factorisations = krylov = -1;
  if constexpr (requires { s.ILUSET; }) {
    factorisations = krylov = 0;
    for (int k = 1; k <= std::min(2, s.ILUSET.size()); ++k) {
      factorisations += s.ILUSET(k).FACTORISATIONS;
      krylov += s.ILUSET(k).KRYLOV;
    }
  }
}

long peak_memory_kb() {
  std::ifstream s("/proc/self/status");
  for (std::string line; std::getline(s, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// What one run measured: wall time per timed step, outer iterations per step, the wall
// time of the boundary terms of one outer iteration (run alone on the last state), and
// per step the incomplete factorisations and Krylov steps of the flow solves (-1 where
// the solver keeps no counts).
struct RunStats {
  double sec = 0.0, iters = 0.0, bnd = 0.0, factorisations = -1.0, krylov = -1.0;
  double cpu = 0.0;  // processor time of the process per timed step, all its threads
};

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One repetition at one thread count: a fresh set-up, one untimed step (first touch of
// the work arrays), then the timed steps; with `fields` the levels and velocities of
// every step go there.
// Cells a thread of a parallel loop takes at least, when "--team-cells" sets it (0:
// the model's own).
int team_cells = 0;

template <class Tav>
void set_team_cells(Tav& t) {
  if constexpr (requires { t.TEAM_CELLS; })
    if (team_cells > 0) t.TEAM_CELLS = team_cells;
}

// Krylov steps a kept factorisation may add, when "--margin" sets it (-1: the model's).
int krylov_margin = -1;

template <class Solv>
void set_margin(Solv& s) {
  if constexpr (requires { s.KRYLOV_MARGIN; })
    if (krylov_margin >= 0) s.KRYLOV_MARGIN = krylov_margin;
}

RunStats run_once(int cells, int threads, int scheme, Case kind, int steps, std::ostringstream& sink,
                  std::FILE* fields = nullptr) {
  const fs::path dir = write_case(cells, threads, scheme, kind);
  // The run may use as many threads as its card asks for.
  omp_set_num_threads(threads);
  Model m;
  set_team_cells(m.tav);
  bench::set_up_basin(m, dir, kind != Case::TIDAL);
  set_margin(m.solv);
  TIMING(m);
  FLOW_IMP(m);
  if (fields != nullptr) write_fields(m, fields);
  FLOW_UPDATE(m);
  sink.str("");
  long outer = 0;
  long fac0 = 0, kry0 = 0;
  factor_counts(m.solv, fac0, kry0);
  const double cpu0 = process_cpu_seconds();
  const auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < steps; ++s) {
    TIMING(m);
    FLOW_IMP(m);
    outer += std::min(m.flow.HYDRO_ITER, m.flow.HYDRO_MAX_ITER);
    if (fields != nullptr) write_fields(m, fields);
    FLOW_UPDATE(m);
    sink.str("");
  }
  RunStats r;
  r.sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
  r.cpu = (process_cpu_seconds() - cpu0) / steps;
  r.iters = static_cast<double>(outer) / steps;
  long fac1 = 0, kry1 = 0;
  factor_counts(m.solv, fac1, kry1);
  if (fac0 >= 0) {
    r.factorisations = static_cast<double>(fac1 - fac0) / steps;
    r.krylov = static_cast<double>(kry1 - kry0) / steps;
  }
  // The boundary calls of one outer iteration: the river spread before the momentum
  // assembly and after the corrections, the momentum terms, the face fluxes of the
  // pressure-correction assembly and after the corrections, the pressure-correction
  // terms. They change only sources and ghost values, so repeating them costs what
  // one iteration spends on them.
  constexpr int PASSES = 20;
  const auto b0 = std::chrono::steady_clock::now();
  for (int p = 0; p < PASSES; ++p) {
    BNDRIVER_VEL(m);
    BOUND_UV(m);
    BNDFLUX(m);
    BOUND_PP(m);
    BNDRIVER_VEL(m);
    BNDFLUX(m);
  }
  r.bnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count() / PASSES;
  sink.str("");
  return r;
}

// Timed steps of one size at each thread count; prints one "result" line per thread
// count and one "memory" line.
int run_size(int cells, const std::vector<int>& threads, int scheme, Case kind, int repeat, int steps_asked = 0,
             const std::string& fields = "") {
  int steps = kind == Case::TIDAL ? 200 : cells >= 1000000 ? 3 : cells >= 100000 ? 6 : 30;
  if (steps_asked > 0) steps = steps_asked;
  if (!fields.empty()) {
    // The fields of every step of one run, for a comparison with another build.
    std::FILE* out = std::fopen(fields.c_str(), "wb");
    if (out == nullptr) return 1;
    const int status = bench::run_captured([&](std::ostringstream& sink) {
      const RunStats r = run_once(cells, threads.front(), scheme, kind, steps, sink, out);
      std::printf("result %d %d %.6e %.2f %.6e %.2f %.2f %.6e\n", cells, threads.front(), r.sec, r.iters, r.bnd,
                  r.factorisations, r.krylov, r.cpu);
    });
    std::fclose(out);
    fs::remove_all(fs::temp_directory_path() / ("tav_bench_tidal_" + std::to_string(::getpid())));
    fs::remove_all(fs::temp_directory_path() / ("tav_bench_flow_" + std::to_string(::getpid())));
    return status;
  }
  const int status = bench::run_captured([&](std::ostringstream& sink) {
    // Repetitions go round the thread counts, so that a slow spell of the machine
    // falls on every count alike rather than on one.
    std::map<int, RunStats> best;
    std::map<int, double> bnd;
    for (int r = 0; r < repeat; ++r) {
      for (int t : threads) {
        const RunStats one = run_once(cells, t, scheme, kind, steps, sink);
        if (r == 0 || one.sec < best[t].sec) best[t] = one;
        if (r == 0 || one.bnd < bnd[t]) bnd[t] = one.bnd;
      }
    }
    for (int t : threads)
      std::printf("result %d %d %.6e %.2f %.6e %.2f %.2f %.6e\n", cells, t, best[t].sec, best[t].iters, bnd[t],
                  best[t].factorisations, best[t].krylov, best[t].cpu);
    std::fflush(stdout);
  });
  std::printf("memory %d %ld\n", cells, peak_memory_kb());
  fs::remove_all(fs::temp_directory_path() / ("tav_bench_flow_" + std::to_string(::getpid())));
  fs::remove_all(fs::temp_directory_path() / ("tav_bench_tidal_" + std::to_string(::getpid())));
  return status;
}

struct SizeResult {
  int cells = 0;
  int scheme = 2;
  Case kind = Case::BASIN;
  std::map<int, double> step_sec;  // fastest run of each thread count
  std::map<int, double> iters;     // outer iterations per step of that run
  std::map<int, double> bnd_sec;   // fastest boundary terms of one outer iteration
  std::map<int, long> peak_kb;     // largest peak of each thread count
};

// One run of `cells` cells on `threads` threads in a child process; its result and
// memory lines are merged into r.
void run_child(int cells, int threads, SizeResult& r) {
  bench::for_child_lines("--cells " + std::to_string(cells) + " --threads " + std::to_string(threads) +
                             " --scheme " + std::to_string(r.scheme) + " --repeat 1 --case " + case_name(r.kind) +
                             (team_cells > 0 ? " --team-cells " + std::to_string(team_cells) : ""),
                         [&](const std::string& tag, std::istringstream& in) {
                           if (tag == "result") {
                             int n = 0, t = 0;
                             double sec = 0.0, it = 0.0, bnd = 0.0;
                             in >> n >> t >> sec >> it >> bnd;
                             if (!r.bnd_sec.count(t) || bnd < r.bnd_sec[t]) r.bnd_sec[t] = bnd;
                             const auto old = r.step_sec.find(t);
                             if (old == r.step_sec.end() || sec < old->second) {
                               r.step_sec[t] = sec;
                               r.iters[t] = it;
                             }
                           } else if (tag == "memory") {
                             int n = 0;
                             long kb = -1;
                             in >> n >> kb;
                             r.peak_kb[threads] = std::max(r.peak_kb.count(threads) ? r.peak_kb[threads] : -1L, kb);
                           }
                         });
}

// ---- The tidal channel ----

constexpr double TIDAL_LENGTH = 50000.0, TIDAL_DEPTH = 10.0, TIDAL_AMPLITUDE = 0.1, TIDAL_HOURS = 25.0;

// The ways of running the outer iterations, as above.
enum class Way { CARDS, FLOORS, PLAIN, DEFAULT, REFERENCE };
constexpr Way WAYS[] = {Way::CARDS, Way::FLOORS, Way::PLAIN, Way::DEFAULT, Way::REFERENCE};
const char* way_name(Way w) {
  switch (w) {
    case Way::CARDS: return "cards";
    case Way::FLOORS: return "floors";
    case Way::PLAIN: return "plain";
    case Way::DEFAULT: return "default";
    default: return "reference";
  }
}

struct TidalResult {
  double mean_iters = 0.0, seconds = 0.0, d_eta = 0.0, d_uv = 0.0;
  int max_iters = 0, at_limit = 0, steps = 0;
};

fs::path write_tidal_case(double dx, double dt, int scheme, int rows, int threads) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_tidal_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const int nx = static_cast<int>(std::lround(TIDAL_LENGTH / dx));
  {
    std::ofstream g(dir / "basin.cart");
    g << "GRID_TYPE RECTILINEAR\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\nGRID_ANGLE 0.0\nGRID_NUMBER_CELLS_X " << nx
      << "\nGRID_NUMBER_CELLS_Y " << rows << "\nGRID_RESOLUTION_X " << dx << "\nGRID_RESOLUTION_Y " << dx
      << "\nGRID_DEPTHS_BEGIN\n";
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < nx; ++i) g << TIDAL_DEPTH << " ";
      g << "\n";
    }
    g << "GRID_DEPTHS_END\n";
  }
  {
    std::ofstream b(dir / "mouth.bid");
    b << "1\n" << rows << "\n";
    for (int j = 1; j <= rows; ++j) b << j * nx << "\n";
  }
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.cart\nHYDRO_TIMESTEP " << dt << " sec\nDURATION_RUN " << TIDAL_HOURS
    << " hrs\nSTARTING_DATE_TIME 2000-01-01 00:00:00\nMANNINGS_N_CONSTANT 0.0\nUSE_MIXING_TERMS OFF\nNUM_THREADS " << threads
    << "\n" << (scheme == 3 ? "TEMPORAL_SCHEME THREE-LEVEL\n" : "")
    << "BOUNDARY_BEGIN\n CELLSTRING mouth.bid 1\n TIDAL_CONSTITUENTS_BEGIN\n  CONSTITUENT M2 " << TIDAL_AMPLITUDE
    << " 0.0\n TIDAL_CONSTITUENTS_END\nBOUNDARY_END\nEND_PARAMETERS\n";
  return dir;
}

// One run of the tidal channel the way `w`; the levels and velocities of every step
// go to `fields` when it is the reference, and are compared with `fields` otherwise.
TidalResult run_tidal(double dx, double dt, int scheme, Way w, std::vector<std::vector<float>>& fields,
                      std::ostringstream& sink) {
  const fs::path dir = write_tidal_case(dx, dt, scheme);
  omp_set_num_threads(1);
  Model m;
  bench::set_up_basin(m, dir, false);
  FLOW_DEF& f = m.flow;
  f.RES_FLOOR_SCALE = w == Way::CARDS || w == Way::REFERENCE ? 0.0f : 1.0f;
  // The cards as a user's own limits: the test stops as soon as the residuals are below them.
  f.PRES_MIN_RES_GIVEN = f.VEL_MIN_RES_GIVEN = w == Way::CARDS || w == Way::FLOORS;
  f.EXTRAPOLATE_START = w == Way::DEFAULT;
  if (w == Way::REFERENCE) {
    f.PRES_MIN_RES = f.VEL_MIN_RES = 0.0f;
    f.HYDRO_MAX_ITER = 40;
  }
  TidalResult r;
  long outer = 0;
  const auto t0 = bench::Clock::now();
  TIME_DEF& t = m.time;
  for (int n = 0; TIME_MORE_STEPS(t); ++n) {
    TIMING(m);
    FLOW_IMP(m);
    const int it = std::min(f.HYDRO_ITER, f.HYDRO_MAX_ITER);
    outer += it;
    r.max_iters = std::max(r.max_iters, it);
    if (f.HYDRO_ITER > f.HYDRO_MAX_ITER) ++r.at_limit;
    if (w == Way::REFERENCE) fields.emplace_back();
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      const float now[3] = {f.ETA(i), f.U(i), f.V(i)};
      for (int q = 0; q < 3; ++q) {
        if (w == Way::REFERENCE) {
          fields.back().push_back(now[q]);
        } else if (n < static_cast<int>(fields.size())) {
          const double d = std::fabs(now[q] - fields[n][3 * (i - 1) + q]);
          (q == 0 ? r.d_eta : r.d_uv) = std::max(q == 0 ? r.d_eta : r.d_uv, d);
        }
      }
    }
    FLOW_UPDATE(m);
    sink.str("");
    ++r.steps;
  }
  r.seconds = bench::seconds_since(t0);
  r.mean_iters = r.steps > 0 ? static_cast<double>(outer) / r.steps : 0.0;
  fs::remove_all(dir);
  return r;
}

// The tidal table over every cell size and step, or over the one of --dx and --dt.
void tidal_table(double only_dx = 0.0, double only_dt = 0.0) {
  std::printf("\nTidal channel, 50 km, 10 m deep, M2 of 0.1 m at the mouth, 25 h, one thread: outer iterations per "
              "step,\nsteps at the iteration limit, wall time, and the largest difference from the reference\n");
  std::printf("%6s %6s %6s %10s %8s %6s %8s %9s %8s %11s %11s\n", "dx m", "dt s", "levels", "way", "iters",
              "max", "at lim", "time s", "time/c", "dEta m", "dU m/s");
  bench::run_captured([&](std::ostringstream& sink) {
    for (double dx : {125.0, 250.0, 500.0, 1000.0})
      for (double dt : {30.0, 120.0, 600.0})
        for (int scheme : SCHEMES) {
          if ((only_dx > 0.0 && dx != only_dx) || (only_dt > 0.0 && dt != only_dt)) continue;
          std::vector<std::vector<float>> ref;
          run_tidal(dx, dt, scheme, Way::REFERENCE, ref, sink);
          double cards_sec = 0.0;
          for (Way w : WAYS) {
            if (w == Way::REFERENCE) continue;
            const TidalResult r = run_tidal(dx, dt, scheme, w, ref, sink);
            if (w == Way::CARDS) cards_sec = r.seconds;
            std::printf("%6.0f %6.0f %6d %10s %8.2f %6d %8d %9.3f %8.2f %11.2e %11.2e\n", dx, dt, scheme, way_name(w),
                        r.mean_iters, r.max_iters, r.at_limit, r.seconds, cards_sec > 0.0 ? r.seconds / cards_sec : 0.0,
                        r.d_eta, r.d_uv);
            std::fflush(stdout);
          }
        }
  });
  std::printf("(ways: cards, the minimum residuals of the cards as given limits, from the last level; floors, "
              "the same with the round-off floors; plain, the default test from the last level; default, the "
              "default test from the start carried on from the last levels; time/c: wall time over that of the "
              "first way)\n");
}

// ---- The triangle seiche ----

constexpr double SEICHE_LENGTH = 10000.0, SEICHE_DEPTH = 10.0, SEICHE_AMPLITUDE = 0.01, SEICHE_DT = 30.0;
constexpr int SEICHE_ROWS = 2;

// Two rows of squares of side `side`, each cut into two triangles along diagonals that
// turn from square to square, as a mesh file with the basin's depth at every node.
fs::path write_triangle_seiche(double side, int scheme) {
  const fs::path dir = fs::temp_directory_path() / ("tav_bench_triangles_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const int nx = static_cast<int>(std::lround(SEICHE_LENGTH / side)), ny = SEICHE_ROWS;
  {
    std::ofstream g(dir / "basin.2dm");
    g << "MESH2D\n";
    int id = 0;
    auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
        if ((i + j) % 2 == 1) {
          g << "E3T " << ++id << " " << a << " " << b << " " << d << " 1\n";
          g << "E3T " << ++id << " " << b << " " << c << " " << d << " 1\n";
        } else {
          g << "E3T " << ++id << " " << a << " " << b << " " << c << " 1\n";
          g << "E3T " << ++id << " " << a << " " << c << " " << d << " 1\n";
        }
      }
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) g << "ND " << node(i, j) << " " << i * side << " " << j * side << " " << SEICHE_DEPTH << "\n";
  }
  std::ofstream c(dir / "basin.tavcards");
  c << "SOLUTION_SCHEME IMPLICIT\nGRID_FILE basin.2dm\nHYDRO_TIMESTEP " << SEICHE_DT
    << " sec\nDURATION_RUN 2.0 hrs\nMANNINGS_N_CONSTANT 0.0\nUSE_MIXING_TERMS OFF\nNUM_THREADS 1\n"
    << (scheme == 3 ? "TEMPORAL_SCHEME THREE-LEVEL\n" : "") << "END_PARAMETERS\n";
  return dir;
}

void triangle_table() {
  std::printf("\nTriangle seiche, 10 km, 10 m deep, first mode of 0.01 m, steps of 30 s over 1.65 periods, one "
              "thread: outer iterations per step, steps not converged, wall time per step\n");
  std::printf("%8s %6s %7s %8s %6s %8s %10s\n", "side m", "levels", "cells", "iters", "max", "unconv", "ms/step");
  const double period = 2.0 * SEICHE_LENGTH / std::sqrt(9.81 * SEICHE_DEPTH);
  bench::run_captured([&](std::ostringstream& sink) {
    for (double side : {100.0, 50.0, 25.0})
      for (int scheme : SCHEMES) {
        const fs::path dir = write_triangle_seiche(side, scheme);
        omp_set_num_threads(1);
        Model m;
        bench::set_up_basin(m, dir, false);
        FLOW_DEF& f = m.flow;
        const GEO_DEF& g = m.geo;
        for (int i = 1; i <= g.NCELLS; ++i) {
          const float eta = static_cast<float>(SEICHE_AMPLITUDE * std::cos(3.14159265358979 * g.X(i) / SEICHE_LENGTH));
          f.P(i) = f.P1(i) = f.GRAV * eta;
          f.H(i) = f.H1(i) = eta - g.ZB(i);
        }
        BND_COPY_TO_CLOSED_GHOSTS(m, f.P);
        FLOW_GRAD_INTERP(m);
        long outer = 0;
        int most = 0, unconverged = 0, steps = 0;
        const auto t0 = bench::Clock::now();
        while (steps * SEICHE_DT < 1.65 * period) {
          TIMING(m);
          FLOW_IMP(m);
          outer += std::min(f.HYDRO_ITER, f.HYDRO_MAX_ITER);
          most = std::max(most, std::min(f.HYDRO_ITER, f.HYDRO_MAX_ITER));
          if (m.solv.ICONV != ICONV_CONVERGED) ++unconverged;
          FLOW_UPDATE(m);
          sink.str("");
          ++steps;
        }
        const double ms = 1e3 * bench::seconds_since(t0) / steps;
        std::printf("%8.0f %6d %7d %8.2f %6d %8d %10.2f\n", side, scheme, g.NCELLS,
                    static_cast<double>(outer) / steps, most, unconverged, ms);
        std::fflush(stdout);
        fs::remove_all(dir);
      }
  });
}

// The tidal channel on the small grids at every thread count, each a process of its own
// whose card asks for that many threads: wall time per step and per cell-step, outer
// iterations per step and the speed against one thread.
void small_table(int repeat) {
  std::vector<SizeResult> results;
  for (int n : SMALL_CELLS) {
    SizeResult r;
    r.cells = n;
    r.kind = Case::TIDAL;
    for (int rep = 0; rep < repeat; ++rep)
      for (int t : THREADS) run_child(n, t, r);
    results.push_back(r);
  }
  std::printf("\nTidal channel on small grids, 50 km, cells of %.0f m, steps of %.0f s, two-level scheme (fastest of %d "
              "runs)\n",
              SMALL_DX, SMALL_DT, repeat);
  std::printf("%9s %7s %12s %14s %8s %6s\n", "cells", "threads", "ms/step", "us/(step*cell)", "speed-up", "iters");
  for (const SizeResult& r : results) {
    const auto one = r.step_sec.find(1);
    for (int t : THREADS) {
      const auto it = r.step_sec.find(t);
      if (it == r.step_sec.end()) {
        std::printf("%9d %7d %12s\n", r.cells, t, "failed");
        continue;
      }
      const double speed = one != r.step_sec.end() ? one->second / it->second : 0.0;
      std::printf("%9d %7d %12.3f %14.2f %8.2f %6.2f\n", r.cells, t, 1e3 * it->second, 1e6 * it->second / r.cells,
                  speed, r.iters.at(t));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Args args(argc, argv, 5);
  const int repeat = args.repeat, scheme = std::atoi(args.value("--scheme", "0").c_str());
  const long max_cells = args.max_cells;
  const Case kind = case_of(args.value("--case", "basin"));
  team_cells = std::atoi(args.value("--team-cells", "0").c_str());
  krylov_margin = std::atoi(args.value("--margin", "-1").c_str());
  const bool channel_only = args.has("--channel-only");
  if (args.has("--compare"))
    return compare_fields(args.value("--compare", ""), args.value("--with", ""), static_cast<int>(args.cells));
  if (args.has("--tidal-only")) {
    tidal_table(std::atof(args.value("--dx", "0").c_str()), std::atof(args.value("--dt", "0").c_str()));
    return 0;
  }
  if (args.has("--triangles-only")) {
    triangle_table();
    return 0;
  }
  std::vector<int> threads(std::begin(THREADS), std::end(THREADS));
  if (args.threads > 0) threads = {args.threads};
  if (args.cells > 0)
    return run_size(static_cast<int>(args.cells), threads, scheme == 3 ? 3 : 2, kind, repeat,
                    std::atoi(args.value("--steps", "0").c_str()), args.value("--fields", ""));
  if (args.has("--small-only")) {
    small_table(repeat);
    return 0;
  }

  // Runs go round the thread counts, so that a slow spell of the machine falls on
  // every count alike rather than on one.
  std::vector<SizeResult> results;
  for (int sc : SCHEMES) {
    if (channel_only || (scheme != 0 && sc != scheme)) continue;
    for (int n : {10000, 100000, 1000000}) {
      if (n > max_cells) continue;
      SizeResult r;
      r.cells = n;
      r.scheme = sc;
      for (int rep = 0; rep < repeat; ++rep)
        for (int t : THREADS) run_child(n, t, r);
      results.push_back(r);
    }
  }

  if (!results.empty()) {
    std::printf("\nImplicit flow step, closed Cartesian basin (fastest of %d runs: wall time per step; outer "
                "iterations per step of that run)\n",
                repeat);
    std::printf("%6s %9s %7s %12s %14s %8s %10s %6s %14s\n", "levels", "cells", "threads", "ms/step",
                "ns/(step*cell)", "speed-up", "efficiency", "iters", "peak B/cell");
  }
  for (const SizeResult& r : results) {
    const auto one = r.step_sec.find(1);
    for (int t : THREADS) {
      const auto it = r.step_sec.find(t);
      if (it == r.step_sec.end()) {
        std::printf("%6d %9d %7d %12s\n", r.scheme, r.cells, t, "failed");
        continue;
      }
      const double speed = one != r.step_sec.end() ? one->second / it->second : 0.0;
      const long kb = r.peak_kb.count(t) ? r.peak_kb.at(t) : -1;
      std::printf("%6d %9d %7d %12.3f %14.2f %8.2f %9.0f%% %6.2f %14.0f\n", r.scheme, r.cells, t, 1e3 * it->second,
                  1e9 * it->second / r.cells, speed, 100.0 * speed / t, r.iters.at(t),
                  kb > 0 ? 1024.0 * static_cast<double>(kb) / r.cells : 0.0);
    }
  }
  // The channel, open and closed, in the two-level scheme: the two cases and the thread
  // counts taken in turn within every repetition.
  std::vector<std::pair<SizeResult, SizeResult>> channels;
  for (int n : {100000, 1000000}) {
    if (n > max_cells) continue;
    SizeResult open, closed;
    open.cells = closed.cells = n;
    open.kind = Case::OPEN;
    closed.kind = Case::CLOSED;
    for (int rep = 0; rep < repeat; ++rep)
      for (int t : THREADS) {
        run_child(n, t, open);
        run_child(n, t, closed);
      }
    channels.emplace_back(open, closed);
  }
  if (!channels.empty()) {
    std::printf("\nChannel %d times as long as wide, two-level scheme: a river and a water level at its ends against "
                "walls there\n(fastest of %d runs: wall time per outer iteration per cell)\n",
                CHANNEL_ASPECT, repeat);
    std::printf("%9s %7s %14s %14s %7s %8s %10s %8s %13s %13s %11s\n", "cells", "threads", "open ns/it/c",
                "closed ns/it/c", "ratio", "it open", "it closed", "speed-up", "bnd open ns/c", "bnd clsd ns/c",
                "bnd extra %");
    for (const auto& [open, closed] : channels) {
      for (int t : THREADS) {
        if (!open.step_sec.count(t) || !closed.step_sec.count(t)) {
          std::printf("%9d %7d %14s\n", open.cells, t, "failed");
          continue;
        }
        const double o = open.step_sec.at(t) / open.iters.at(t) / open.cells;
        const double c = closed.step_sec.at(t) / closed.iters.at(t) / closed.cells;
        const double o1 = open.step_sec.count(1) ? open.step_sec.at(1) / open.iters.at(1) / open.cells : 0.0;
        const double bo = open.bnd_sec.at(t) / open.cells, bc = closed.bnd_sec.at(t) / closed.cells;
        std::printf("%9d %7d %14.2f %14.2f %7.3f %8.2f %10.2f %8.2f %13.2f %13.2f %11.2f\n", open.cells, t, 1e9 * o,
                    1e9 * c, o / c, open.iters.at(t), closed.iters.at(t), o1 / o, 1e9 * bo, 1e9 * bc,
                    100.0 * (bo - bc) / c);
      }
    }
    std::printf("(bnd: the boundary terms of one outer iteration alone; bnd extra: what the open ends add to them, "
                "in percent of the closed channel's outer iteration)\n");
  }

  if (!channel_only) {
    small_table(repeat);
    tidal_table();
    triangle_table();
  }

  const std::map<int, double> gbs = bench::stream_bandwidth(THREADS);
  std::printf("\nMemory bandwidth of this machine (a = b + s c over 10^7 values)\n%7s %10s %8s\n", "threads", "GB/s",
              "speed-up");
  for (int t : THREADS) std::printf("%7d %10.1f %8.2f\n", t, gbs.at(t), gbs.at(t) / gbs.at(1));
  return 0;
}
