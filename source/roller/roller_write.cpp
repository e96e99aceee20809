// Roller output: one time step of the roller solution, on the wave grid as it is,
// appended to the wave model's PRYL output file beside the wave model's own datasets
// in its group "Dataset". The step's time is that of the wave run, (STEER_COUNT - 1)
// steering intervals in hours; a run continued from a hot start writes no time the file
// already holds.
#include <cmath>
#include <string>

#include "PRYL/prl_binding.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "roller/roller.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "waves/wave_output.h"

namespace {

constexpr int SCALAR = 1, VECTOR = 2;

// A stop of the output: the lines on the screen, then the end of the run.
[[noreturn]] void stop(const std::string& first, const std::string& second = "") {
  std::vector<std::string> lines{(ListDirected() << first).str()};
  if (!second.empty()) lines.push_back((ListDirected() << second).str());
  diag_write_screen(lines);
  diag_stop_run(first);
}

void say(const std::string& line) { diag_write_screen({(ListDirected() << line).str()}); }

// The groups opened by one write, closed again on every way out.
struct OpenIds {
  PrlId file = -1, group = -1, dset = -1;
  ~OpenIds() {
    PrlStatus st;
    if (dset > 0) PRL_CLOSE_GROUP(dset, st);
    if (group > 0) PRL_CLOSE_GROUP(group, st);
    if (file > 0) PRL_CLOSE_FILE(file, st);
  }
};

// A dataset of this name found in the file must be of the kind and size written.
void check_existing(PrlId dset, int kind, int npoints, const std::string& file, const std::string& name) {
  PrlStatus st = 0;
  int ncomp = 0, nvals = 0, ntimes = 0;
  PRL_GET_DATASET_NUM_TIMES(dset, ntimes, st);
  const bool dataset = st >= 0;
  PRL_GET_DATASET_NUMCOMPONENTS(dset, ncomp, st);
  const bool vector = st >= 0 && ncomp == 2;
  const bool scalar = st < 0;
  bool fits = dataset && (kind == VECTOR ? vector : scalar);
  if (fits && ntimes > 0) {
    PRL_GET_DATASET_NUMVALS(dset, nvals, st);
    fits = st >= 0 && nvals == npoints;
  }
  if (!fits)
    DIAG_PRINT_ERROR("Roller output dataset exists and is not " +
                         std::string(kind == VECTOR ? "a vector" : "a scalar") + " dataset of " + fmt_i0(npoints) +
                         " values",
                     "  File: " + file, "  Dataset: Dataset/" + name);
}

// One step of a dataset under "Dataset", created on its first write.
void append(OpenIds& ids, const Model& m, const std::string& file, const std::string& name, int kind,
            const float* values, int npoints, double time) {
  PrlStatus st = 0;
  PRL_OPEN_GROUP(ids.group, name, ids.dset, st);
  if (st > 0) {
    check_existing(ids.dset, kind, npoints, file, name);
  } else {
    if (kind == SCALAR)
      PRL_CREATE_SCALAR_DATASET(ids.group, name, "none", "Hours", 0, ids.dset, st);
    else
      PRL_CREATE_VECTOR_DATASET(ids.group, name, "none", "Hours", 0, ids.dset, st);
    if (st <= 0) {
      ids.dset = -1;
      stop("COULD NOT CREATE DATASET - " + name);
    }
    say("CREATED DATASET - " + name);
    PRL_DATASET_REFTIME(ids.dset, m.flow.REFTIME, st);
    if (st >= 0) {
      if (kind == SCALAR)
        PRL_SCALAR_DATA_LOCATION(ids.dset, 0, st);
      else
        PRL_VECTOR_2D_DATA_LOCS(ids.dset, 3, 4, st);
    }
    if (st < 0) DIAG_PRINT_ERROR("Could not write the attributes of roller dataset: Dataset/" + name, "  File: " + file);
  }
  if (kind == SCALAR)
    PRL_WRITE_SCALAR_TIMESTEP(ids.dset, time, npoints, values, st);
  else
    PRL_WRITE_VECTOR_TIMESTEP(ids.dset, time, npoints, 2, values, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not write time step of roller dataset: Dataset/" + name, "  File: " + file);
  const PrlId d = ids.dset;
  ids.dset = -1;
  PRL_CLOSE_GROUP(d, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not close roller dataset: Dataset/" + name, "  File: " + file);
}

}  // namespace

void ROL_WRITE(Model& m) {
  if (m.wave.ipryl != 1) return;
  ROL_DEF& r = m.rol;
  const STEER_DEF& s = m.steer;
  const int ni = s.NI, nj = s.NJ, n = ni * nj;

  // Time of the wave run in hours (single precision, as the datasets' times are).
  const float hours = static_cast<float>(s.STEER_COUNT - 1) * s.STEER_INTERVAL / 3600.0f;
  const double time = static_cast<double>(hours);

  const std::string file = rtrim(m.wave.PRYLFILE);
  if (WAVE_PRYL_TIME_HELD(m, file, "Dataset/Roller_Energy", time)) return;
  OpenIds ids;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, false, ids.file, st);
  if (st < 0) {
    ids.file = -1;
    PRL_CREATE_FILE(file, false, ids.file, st);
    say("");
    if (st <= 0) {
      ids.file = -1;
      stop("ERROR CREATING PRYL FILE " + file);
    }
    // Made here, the file is of the run's line of runs as the wave model's would be.
    st = OUT_PRYL_MARK_RUN(ids.file, m.hot.RUN_ID);
    if (st < 0) stop("Could not mark output file with its run: " + file);
    say("BINARY FILE CREATED: " + file);
  }
  PRL_OPEN_GROUP(ids.file, "Dataset", ids.group, st);
  if (st <= 0) {
    PRL_CREATE_GENERIC_GROUP(ids.file, "Dataset", ids.group, st);
    if (st <= 0) {
      ids.group = -1;
      stop("COULD NOT CREATE DATASET - Dataset");
    }
  }

  // Point (i, j) at position i + (j - 1) NI, i fastest, as the arrays are stored.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) r.OUT_SCAL(i + (j - 1) * ni) = 0.5f * r.SR(i, j);
  append(ids, m, file, "Roller_Energy", SCALAR, r.OUT_SCAL.data(), n, time);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float x = r.RXRS(i, j), y = r.RYRS(i, j);
      r.OUT_SCAL(i + (j - 1) * ni) = std::sqrt(x * x + y * y);
      r.OUT_VEC(1, i + (j - 1) * ni) = x;
      r.OUT_VEC(2, i + (j - 1) * ni) = y;
    }
  append(ids, m, file, "Roller_Stress_Mag", SCALAR, r.OUT_SCAL.data(), n, time);
  append(ids, m, file, "Dissipation", SCALAR, m.wavwav.WDISS.data(), n, time);
  append(ids, m, file, "Roller_Stress", VECTOR, r.OUT_VEC.data(), n, time);

  const PrlId group = ids.group, fid = ids.file;
  ids.group = ids.file = -1;
  PRL_CLOSE_GROUP(group, st);
  if (st >= 0) PRL_CLOSE_FILE(fid, st);
  if (st < 0) DIAG_PRINT_ERROR("Could not close the wave model's PRYL output file after the roller output: ", file);
}
