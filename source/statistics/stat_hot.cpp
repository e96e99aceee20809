// The statistics in progress across a hot start: the sums, extremes and sample counts
// every group has gathered since its last write go into the hot-start file with the
// flow state, and a run continued from that file takes them back, so that its next
// write holds the whole period as one uninterrupted run would.
//
// The values are stored as they stand in memory, one per cell with the ghost cells,
// under "<STAT_HOT_PATH><group>/"; the group's window goes with them, so that a
// continued run whose window differs starts its statistics afresh instead of mixing
// two periods.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hot_start/hot_start.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "statistics/stat_catalogue.h"
#include "statistics/statistics.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

struct GroupState {
  StatGroup group;
  const char* label;  // name of the group in the hot-start file and in the messages
  bool STAT_DEF::*on;
  STAT_WINDOW STAT_DEF::*window;
  int STAT_DEF::*count;
  bool STAT_DEF::*continued;
};

constexpr GroupState GROUPS[] = {
    {StatGroup::FLOW, "Flow", &STAT_DEF::STATFLOWON, &STAT_DEF::STATFLOW, &STAT_DEF::NSTATFLOW, &STAT_DEF::FLOWCONT},
    {StatGroup::SED, "Sediment", &STAT_DEF::STATSEDON, &STAT_DEF::STATSED, &STAT_DEF::NSTATSED, &STAT_DEF::SEDCONT},
    {StatGroup::SAL, "Salinity", &STAT_DEF::STATSALON, &STAT_DEF::STATSAL, &STAT_DEF::NSTATSAL, &STAT_DEF::SALCONT},
    {StatGroup::WAVE, "Wave", &STAT_DEF::STATWAVEON, &STAT_DEF::STATWAVE, &STAT_DEF::NSTATWAVE,
     &STAT_DEF::WAVECONT},
};

std::string group_path(const GroupState& g) { return std::string(STAT_HOT_PATH) + g.label + "/"; }

// Every array the group keeps on this grid, with the name it is stored under.
struct StoredArray {
  std::string name;
  StatField field;
  std::string_view unit;
  const StatDataset* dataset;
};
std::vector<StoredArray> stored_arrays(const Model& m, StatGroup g) {
  std::vector<StoredArray> v;
  for (const StatDataset& d : STAT_CATALOGUE()) {
    if (d.group != g || !STAT_KEPT(m, d)) continue;
    const std::string name(d.name);
    if (d.y) {
      v.push_back({name + "_X", d.x, d.unit, &d});
      v.push_back({name + "_Y", d.y, d.unit, &d});
    } else {
      v.push_back({name, d.x, d.unit, &d});
    }
  }
  return v;
}

// What an array in progress can hold after `samples` samples: a sum (of a mean or a
// weighted sum) that of as many samples of its kind, a length that of the pair it is
// the length of, an extreme that of one sample; besides, the value it starts from,
// which a cell no sample reached keeps (the extremes start beyond any sample).
VALUE_RANGE range_in_progress(const Model& m, const StatDataset& d, double samples) {
  VALUE_RANGE r;
  if (d.scale == StatScale::MEAN || d.scale == StatScale::WEIGHT)
    r = HOT_RANGE_OF_SUM(m, d.kind, samples);
  else if (d.scale == StatScale::LENGTH)
    r = HOT_RANGE_OF_SUM(m, d.kind, 2.0 * std::max(samples, 1.0));
  else
    r = HOT_RANGE(m, d.kind);
  r.HAS_NULL = true;
  r.NULL_VALUE = d.start;
  return r;
}

void restart_warning(const GroupState& g, const std::string& file, const std::string& why, double tsec) {
  DIAG_PRINT_WARNING(std::string(g.label) + " statistics restart at " + fmt_f(tsec / 3600.0, 10, 3) + " hrs:", why,
                     "  Initial condition file: " + file);
}

// The group's sums, extremes and count from `file` when it holds all of them for this
// grid and window at the start time; false (nothing changed) otherwise, with `why`.
bool read_group(Model& m, const GroupState& gs, const std::string& file, bool& absent, std::string& why) {
  STAT_DEF& s = m.stat;
  const std::string path = group_path(gs);
  const double tsec = m.time.SIM_TIME_SEC;
  float window[3] = {0.0f, 0.0f, 0.0f};
  double time = 0.0;
  int status = 0;
  READVALSLASTH5(file, path + "Window", 3, window, time, status);
  absent = status < 0;
  if (absent) {
    why = "  The file holds no " + std::string(gs.label) + " statistics in progress";
    return false;
  }
  const STAT_WINDOW& w = s.*(gs.window);
  if (window[0] != w.TSTART || window[1] != w.TEND || window[2] != w.TINTERVAL) {
    why = "  The statistics window differs from the one the file was written with";
    return false;
  }
  if (std::fabs(time * 3600.0 - tsec) > STAT_DUE_TOLERANCE_SEC) {
    why = "  The statistics in the file are of " + fmt_f(time, 10, 3) + " hrs";
    return false;
  }
  float count = 0.0f;
  READVALSLASTH5(file, path + "Samples", 1, &count, time, status, {HOT_RANGE(m, StateKind::COUNT)});
  if (status < 0) {
    why = "  The file holds no sample count of the statistics";
    return false;
  }
  // Everything read aside first: a file short of one array changes nothing.
  const std::vector<StoredArray> arrays = stored_arrays(m, gs.group);
  std::vector<std::vector<float>> values(arrays.size());
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const Array1<float>& a = s.*(arrays[k].field);
    values[k].resize(static_cast<std::size_t>(a.size()));
    READVALSLASTH5(file, path + arrays[k].name, a.size(), values[k].data(), time, status,
                   {range_in_progress(m, *arrays[k].dataset, count)});
    if (status < 0) {
      why = "  The file holds no dataset " + path + arrays[k].name + " for the cells of this grid";
      return false;
    }
  }
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    Array1<float>& a = s.*(arrays[k].field);
    for (int i = 1; i <= a.size(); ++i) a(i) = values[k][static_cast<std::size_t>(i - 1)];
  }
  s.*(gs.count) = static_cast<int>(count);
  return true;
}

}  // namespace

void STAT_WRITE_STATE(Model& m, const std::string& file, double hours) {
  STAT_DEF& s = m.stat;
  for (const GroupState& gs : GROUPS) {
    if (!(s.*(gs.on))) continue;
    const std::string path = group_path(gs);
    const STAT_WINDOW& w = s.*(gs.window);
    const float window[3] = {w.TSTART, w.TEND, w.TINTERVAL};
    WRITEVALSH5_D(m, file, path + "Window", window, 3, "sec", hours);
    const float count = static_cast<float>(s.*(gs.count));
    WRITEVALSH5_D(m, file, path + "Samples", &count, 1, "none", hours);
    for (const StoredArray& a : stored_arrays(m, gs.group)) {
      const Array1<float>& v = s.*(a.field);
      WRITEVALSH5_D(m, file, path + a.name, v.data(), v.size(), a.unit, hours);
    }
  }
}

void STAT_READ_STATE(Model& m, const std::string& file, bool hot_start_file) {
  STAT_DEF& s = m.stat;
  for (const GroupState& gs : GROUPS) {
    s.*(gs.continued) = false;
    if (!(s.*(gs.on))) continue;
    std::string why;
    bool absent = false;
    if (read_group(m, gs, file, absent, why)) {
      s.*(gs.continued) = true;
      DIAG_PRINT_MESSAGE(" Read " + std::string(gs.label) + " statistics in progress: " + fmt_i0(s.*(gs.count)) +
                         " samples");
    } else if (hot_start_file || !absent) {
      // A file of another kind (a solution file, a prepared field) has no statistics
      // to go on with: the run's own begin at its start without a word.
      restart_warning(gs, file, why, m.time.SIM_TIME_SEC);
    }
  }
}
