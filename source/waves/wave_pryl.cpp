// The PRYL output of a spectrum (PRYLOUT): one time step of each dataset of the group
// "Dataset" in the PRYL file of the wave run, every value at a cell of the user's grid
// (cell k = p + (q - 1) nx, the first index fastest) and every vector in world axes.
//
// The first spectrum of the run (itms 1) deletes the file an earlier run left, when it
// is a PRYL file and no input of the run (any other file at the name stops the run and
// is left as it is). The file is opened, or created, for each spectrum and closed again;
// every status of the library is checked, and a failure stops the run naming the file
// and the dataset. A coupled run (run mode 3) stamps its step with the simulation time
// of the steering cycle, gives every dataset the output reference time when it makes
// it and adds the depth, water level and current it received from the flow model: each
// wave run of the coupled run appends one step to every dataset. The file of a coupled
// run carries the mark of its line of runs in its root, as the flow's PRYL files do
// (output/out_series.h). The first wave run deletes the file of an earlier run, as a
// first spectrum does, unless the run continues the line of runs that wrote it from a
// hot start at T (WAVE_PRYL_FOLDER): the file then keeps its steps up to T and the run
// appends the wave runs after the last one it holds. A wave run is held by the file when
// its "Wave" dataset, which every wave run writes, holds its time: the datasets a wave
// run writes only at times (the depth, at the first wave run of a run on a fixed bed)
// follow the file's wave runs, not their own last steps.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"
#include "waves/wave_orient.h"
#include "waves/wave_output.h"
#include "waves/wave_units.h"

namespace {

std::string status_line(PrlStatus st) { return "  PRYL status " + fmt_i0(st); }

// The file and the group "Dataset" open for one spectrum: closed on every way out, so a
// run stopped by a failed write leaves no handle behind.
class WavePrylFile {
 public:
  explicit WavePrylFile(const std::string& name) : name_(name) {}
  ~WavePrylFile() {
    PrlStatus st = 0;
    if (dset_ > 0) PRL_CLOSE_GROUP(dset_, st);
    if (group_ > 0) PRL_CLOSE_GROUP(group_, st);
    if (file_ > 0) PRL_CLOSE_FILE(file_, st);
  }
  WavePrylFile(const WavePrylFile&) = delete;
  WavePrylFile& operator=(const WavePrylFile&) = delete;

  void open(Model& m) {
    PrlStatus st = 0;
    PRL_OPEN_FILE(name_, PRYLDEFS::OPEN_READ_WRITE, file_, st);
    if (st > 0) {
      // A file of the run's line that an earlier version left without a mark takes it.
      bool& unmarked = wave_units(m.wave).pryl_unmarked;
      if (unmarked) mark(m);
      unmarked = false;
      return;
    }
    file_ = -1;
    // A PRYL file that is there but cannot be opened for writing is no file to create.
    if (file_exists(name_) && OUT_IS_PRYL_FILE(name_)) OUT_PRYL_OPEN_FAILED(name_, st);
    PRL_CREATE_FILE(name_, PRYLDEFS::CREATE_NO_OVERWRITE, file_, st);
    if (st <= 0) {
      file_ = -1;
      if (file_exists(name_))
        DIAG_PRINT_ERROR("ERROR CREATING PRYL FILE " + name_, "  The file is not a PRYL file; it is left as it is");
      DIAG_PRINT_ERROR("ERROR CREATING PRYL FILE " + name_, status_line(st));
    }
    mark(m);
    wave_say(m, {"", ld("BINARY FILE CREATED: " + name_)});
  }

  void open_group() {
    PrlStatus st = 0;
    PRL_OPEN_GROUP(file_, "Dataset", group_, st);
    if (st > 0) return;
    group_ = -1;
    PRL_CREATE_GENERIC_GROUP(file_, "Dataset", group_, st);
    if (st <= 0) {
      group_ = -1;
      DIAG_PRINT_ERROR("COULD NOT CREATE DATASET - Dataset", "  File: " + name_, status_line(st));
    }
  }

  // One time step of the dataset `name` (a scalar, or a vector of x, y pairs), made
  // when new with its location attributes (loci, locj of a vector). In a continued
  // coupled run a dataset there gets no step of a wave run the file holds (`held`), nor
  // of a time it holds itself.
  void step(const Model& m, const std::string& name, bool vector, int loci, int locj, const std::vector<float>& v,
            double time, bool held) {
    const bool coupled = m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE;
    PrlStatus st = 0;
    PRL_OPEN_GROUP(group_, name, dset_, st);
    if (st > 0 && coupled && m.hot.CONTINUED && (held || holds(time))) {
      const PrlId d = dset_;
      dset_ = -1;
      PRL_CLOSE_GROUP(d, st);
      check(st, "Could not close dataset: ", name);
      return;
    }
    if (st <= 0) {
      dset_ = -1;
      if (vector)
        PRL_CREATE_VECTOR_DATASET(group_, name, "none", "Hours", 0, dset_, st);
      else
        PRL_CREATE_SCALAR_DATASET(group_, name, "none", "Hours", 0, dset_, st);
      if (st <= 0) {
        dset_ = -1;
        DIAG_PRINT_ERROR("COULD NOT CREATE DATASET - " + name, "  File: " + name_, status_line(st));
      }
      wave_say(m, {ld("CREATED DATASET - " + name)});
      if (vector)
        PRL_VECTOR_2D_DATA_LOCS(dset_, loci, locj, st);
      else
        PRL_SCALAR_DATA_LOCATION(dset_, loci, st);
      check(st, "Could not write the data location of dataset: ", name);
      // The reference time is an attribute of the dataset, written once with it: the
      // later wave runs of a coupled run append their steps to it.
      if (coupled) {
        PRL_DATASET_REFTIME(dset_, m.flow.REFTIME, st);
        check(st, "Could not write the reference time of dataset: ", name);
      }
    }
    const int n = static_cast<int>(vector ? v.size() / 2 : v.size());
    if (vector)
      PRL_WRITE_VECTOR_TIMESTEP(dset_, time, n, 2, v.data(), st);
    else
      PRL_WRITE_SCALAR_TIMESTEP(dset_, time, n, v.data(), st);
    check(st, "Could not write time step of dataset: ", name);
    const PrlId d = dset_;
    dset_ = -1;
    PRL_CLOSE_GROUP(d, st);
    check(st, "Could not close dataset: ", name);
  }

  void close() {
    PrlStatus st = 0;
    const PrlId g = group_, f = file_;
    group_ = file_ = -1;
    PRL_CLOSE_GROUP(g, st);
    if (st < 0) {
      PrlStatus ignored;
      PRL_CLOSE_FILE(f, ignored);
      DIAG_PRINT_ERROR("Could not close the group Dataset of the PRYL file " + name_, status_line(st));
    }
    PRL_CLOSE_FILE(f, st);
    if (st < 0) DIAG_PRINT_ERROR("Could not close the PRYL file " + name_, status_line(st));
  }

 private:
  // Whether the open dataset holds a step of `time` or a later one: the times are hours
  // in single precision, and within half a second is the same time.
  bool holds(double time) const { return OUT_DATASET_HOLDS_TIME(dset_, time, 0.5 / 3600.0); }
  // The file of a coupled run is of the run's line of runs.
  void mark(const Model& m) {
    if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE) return;
    const PrlStatus st = OUT_PRYL_MARK_RUN(file_, m.hot.RUN_ID);
    if (st < 0) DIAG_PRINT_ERROR("Could not mark output file with its run: ", name_, status_line(st));
  }
  void check(PrlStatus st, const char* what, const std::string& dataset) const {
    if (st < 0) DIAG_PRINT_ERROR(what + dataset, "  File: " + name_, status_line(st));
  }
  std::string name_;
  PrlId file_ = -1, group_ = -1, dset_ = -1;
};

// The first spectrum of the run replaces the file of an earlier run: only a PRYL file
// that the run does not read is deleted.
void delete_old_file(const Model& m, const std::string& name) {
  if (!file_exists(name)) return;
  if (OUT_IS_RUN_INPUT(m, name) || wave_is_input(m, name))
    DIAG_PRINT_ERROR("Output file is an input of this run: " + name, "  The file is left as it is");
  if (!OUT_IS_PRYL_FILE(name))
    DIAG_PRINT_ERROR("Output file exists and is not a PRYL file: " + name, "  The file is left as it is");
  std::error_code ec;
  if (!std::filesystem::remove(native_path(name), ec) || ec)
    DIAG_PRINT_ERROR("ERROR: Could not access: " + name, "  The old PRYL file cannot be deleted: " + ec.message());
}

}  // namespace

void WAVE_PRYL_FOLDER(Model& m) {
  GLOBAL& w = m.wave;
  const HOT_DEF& h = m.hot;
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE || w.ipryl <= 0 || !h.CONTINUED) return;
  const std::string name = rtrim(w.PRYLFILE);
  if (!file_exists(name)) return;
  if (OUT_IS_RUN_INPUT(m, name) || wave_is_input(m, name))
    DIAG_PRINT_ERROR("Output file is an input of this run: " + name, "  The file is left as it is");
  if (!OUT_IS_PRYL_FILE(name))
    DIAG_PRINT_ERROR("Output file exists and is not a PRYL file: " + name, "  The file is left as it is");
  OUT_SERIES_FILE file(name, OutSeriesKind::PRYL);
  const std::string line = OUT_SERIES_LINE(file).value_or("");
  // A file of a coupled run holds the flow's water level, which a run of the wave model
  // alone does not write. The version before this one marked the flow's files and hot
  // starts but not the wave model's file: a coupled run's wave file without a mark beside
  // flow files of the hot start's line is of that line.
  double level_time = -1.0;
  const bool coupled_file = DATASET_LAST_TIME(name, "Dataset/Water_Level", level_time);
  const bool unmarked_of_line = coupled_file && line.empty() && h.FOUND_OUTPUTS;
  if ((coupled_file && line == h.RUN_ID) || unmarked_of_line) {
    // The steps of the line up to the hot start stay; the later ones give way to the
    // run's. The start's wave run repeats the last wave run of the run continued: from a
    // hot start without the flow's state of that wave run it writes nothing (TAV_WAVE),
    // and the step of that wave run stays, the wave fields the run starts under being
    // its own.
    if (wave_units(w).no_state) file.keep_to = WAVE_PRYL_TIME(m);
    // (once the run's files are started).
    if (h.CONTINUED_FROM >= 0.0)
      RUN_FILES_AT_START(m, [file](Model& m) { OUT_KEEP_RECORDS_UP_TO(m, {file}, m.hot.CONTINUED_FROM); });
    wave_units(w).pryl_unmarked = unmarked_of_line;
    return;
  }
  DIAG_PRINT_MESSAGE(" The run does not continue the run that wrote its wave output file: it is written afresh",
                     "  The output file " + name + " is of another run than the hot start file" +
                         (!line.empty()   ? ""
                          : coupled_file ? " (of an earlier version)"
                                         : " (of a run of the wave model alone)"),
                     "  Initial condition file: " + h.ICFILE);
  RUN_FILES_AT_START(m, [name](Model& m) { delete_old_file(m, name); });
}

// A direction brought into 0..360 by one turn each way (360 stays 360).
float WAVE_PRYL_DIRECTION(float d) {
  if (d < 0.0f) d += 360.0f;
  if (d > 360.0f) d -= 360.0f;
  return d;
}

bool WAVE_PRYL_TIME_HELD(const Model& m, const std::string& file, const std::string& dataset, double time) {
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE || !m.hot.CONTINUED || !file_exists(file)) return false;
  if (!OUT_IS_PRYL_FILE(file))
    DIAG_PRINT_ERROR("Output file exists and is not a PRYL file: " + file, "  The file is left as it is");
  // The times are hours in single precision: within half a second is the same time.
  double last = -1.0;
  return DATASET_LAST_TIME(file, dataset, last) && time <= last + 0.5 / 3600.0;
}

double WAVE_PRYL_TIME(const Model& m) {
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    const float t = static_cast<float>(m.steer.STEER_COUNT - 1) * m.steer.STEER_INTERVAL / 3600.0f;
    return static_cast<double>(t);
  }
  return static_cast<double>(static_cast<float>(m.wave.IDATE2));
}

void PRYLOUT(Model& m) {
  GLOBAL& w = m.wave;
  const bool coupled = m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE;
  const WaveCell nn = WAVE_INPUT_COUNTS(w);
  const int nx = nn.i, ny = nn.j;
  const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const float r = w.rad, c = std::cos(w.AZIMUTH * r), s = std::sin(w.AZIMUTH * r);

  std::vector<float> height(n), period(n), dir(n), brk(n), depth(n), surge(n), wave(2 * n), radstr(2 * n),
      currents(2 * n);
  for (int q = 1; q <= ny; ++q)
    for (int p = 1; p <= nx; ++p) {
      const std::size_t k = static_cast<std::size_t>(p - 1) + static_cast<std::size_t>(q - 1) * nx;
      const WaveCell cell = WAVE_WORKING_CELL(w.IORIG, nx, ny, p, q);
      const int i = cell.i, j = cell.j;
      if (coupled) {
        // The flow model's depth at every corner (the computation's D1 has the water
        // level and the structures in it).
        depth[k] = w.DEPIN(p, q);
        surge[k] = w.ETAIN(p, q);
        const float u = w.UIN(p, q), v = w.VIN(p, q);
        currents[2 * k] = c * u - s * v;
        currents[2 * k + 1] = s * u + c * v;
      }
      const float h = w.H13S(i, j), d = WAVE_PRYL_DIRECTION(w.DMN(i, j) + w.AZIMUTH);
      height[k] = h;
      period[k] = w.T13(i, j);
      dir[k] = d;
      wave[2 * k] = h * std::cos(d * r);
      wave[2 * k + 1] = h * std::sin(d * r);
      if (w.irs > 0) {
        float x = 0.0f, y = 0.0f;
        WAVE_USER_VECTOR(w.IORIG, w.WXRS(i, j), w.WYRS(i, j), x, y);
        radstr[2 * k] = c * x - s * y;
        radstr[2 * k + 1] = s * x + c * y;
      }
      if (w.ibk == 1) brk[k] = static_cast<float>(w.IBR(i, j));
      else if (w.ibk >= 2) brk[k] = w.DISS(i, j);
    }

  const double time = WAVE_PRYL_TIME(m);
  PrlStatus st = 0;
  PRL_INITIALIZE(st);
  if (st < 0) DIAG_PRINT_ERROR("The PRYL library could not be started for the file " + rtrim(w.PRYLFILE), status_line(st));
  const std::string name = rtrim(w.PRYLFILE);
  // A continued coupled run appends to the file of its line the wave runs after those it
  // holds (a dataset it lacks gets every step the run writes).
  const bool continued = coupled && m.hot.CONTINUED;
  if (coupled && wave_units(w).no_state) return;
  if (w.itms == 1 && !continued) delete_old_file(m, name);
  const bool held = continued && WAVE_PRYL_TIME_HELD(m, name, "Dataset/Wave", time);

  WavePrylFile f(name);
  f.open(m);
  f.open_group();
  f.step(m, "Wave", true, 0, 0, wave, time, held);
  if (w.irs > 0) f.step(m, "RadStress", true, 0, 0, radstr, time, held);
  f.step(m, "Height", false, 0, 0, height, time, held);
  f.step(m, "Period", false, 0, 0, period, time, held);
  f.step(m, "Direction", false, 0, 0, dir, time, held);
  if (w.ibk > 0) f.step(m, "Breaking_Dissipation", false, 0, 0, brk, time, held);
  if (coupled) {
    if (m.steer.FLWAV_ZB >= 1) f.step(m, "Depth", false, 0, 0, depth, time, held);
    f.step(m, "Water_Level", false, 0, 0, surge, time, held);
    f.step(m, "Currents", true, 0, 4, currents, time, held);
  }
  f.close();
}
