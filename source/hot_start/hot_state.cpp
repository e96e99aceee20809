// The flow state of a step end, kept exactly in the hot-start file so that a continued
// run takes its first step from the state the uninterrupted run would step from.
//
// The datasets under HOTPATH carry velocity, pressure and level to the positions of
// the file (the full grid, or the nodes of a mesh), which a reader can show and which
// other programs may prepare; what they cannot carry are the ghost cells behind the
// boundaries, the face values, the gradients and the eddy viscosity of the step end,
// which the first step starts from. Those go under STATEPATH as they stand in memory,
// one value per cell with the ghost cells (NCELLSD) or per face and cell
// (NMAXFACES x NCELLSD), and a run continued from a file that holds them restores them
// once its set-up is complete.
//
// Beside them the velocity history the outer iterations start from: the previous level
// U1, V1 and the two before it (UOLD, VOLD), the previous wet flags, each cell's run of
// wet steps and "History" = (number of levels held, time of the file minus the time of
// each level, s), as they stand before the step end moves them on. The reader moves
// them on as the step end does; a file without them gives the plain start, from the
// level of the file.
//
// A sediment run keeps its concentrations with their ghosts, the total-load correction
// factors, and what its step formed the cell totals from (capacities, suspended shares,
// concentration gradients, bed and wave loads of every class) with the step's
// adaptation coefficient, so that the first record of the run continued holds the
// sediment fields of the run in one go at that time.
//
// A run whose bed moves keeps the bed's remainder and the hard bottom; a run with the
// sediment balance its sums so far; a dredging run the timer, the operations' cursors
// and totals (DREDGE_STATE), so that a run split by a hot start dredges, places and
// logs what one run does. Salinity and temperature are kept cell by cell with their
// ghosts as well: on a mesh the datasets under HOTPATH hold node values, from which the
// cells would take back a smoothed field.
//
// Beside the state, the steps the runs took to it and the step of their cards
// ("Steps"): a run continued with that step counts its steps on from there.
//
// A file written during the start-up ramp also holds the values each boundary cell's
// ramp leads from (levels and velocities of the level strings, the salinity and
// temperature of the scalar strings): the run continued goes on blending from them, as
// the run in one go does, not from the state at the hot start.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "dredge/dredge_op.h"
#include "flow/flow_update.h"
#include "hot_start/hot_start.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "salinity/salinity.h"
#include "schemes/scalar_strings.h"
#include "temperature/temperature.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/tav_def.h"
#include "utilities/time_lib.h"

namespace {

// One field of the step state in a data block: a cell field (a1) or a field of two
// indices (a2: faces by cells, or cells by size classes).
template <class Block>
struct BlockField {
  const char* name;
  const char* unit;
  Array1<float> Block::*a1;
  Array2<float> Block::*a2;
  StateKind kind;
  bool interpolated = false;  // a wave field on the flow cells: -999 where the wave grid covers none
};
using StateField = BlockField<FLOW_DEF>;
using SedStateField = BlockField<SED_DEF>;
using SalStateField = BlockField<SAL_DEF>;
using HeatStateField = BlockField<HEAT_DEF>;

template <class Block>
float* values_of(Block& b, const BlockField<Block>& s) {
  return s.a1 ? (b.*(s.a1)).data() : (b.*(s.a2)).data();
}
template <class Block>
int size_of(const Block& b, const BlockField<Block>& s) {
  return s.a1 ? (b.*(s.a1)).size() : (b.*(s.a2)).size();
}

// Velocity and pressure first: the set-up takes them already in HOT_READ_PRYL.
constexpr StateField FIELDS[] = {
    {"U", "m/s", &FLOW_DEF::U, nullptr, StateKind::VELOCITY},
    {"V", "m/s", &FLOW_DEF::V, nullptr, StateKind::VELOCITY},
    {"P", "m^2/s^2", &FLOW_DEF::P, nullptr, StateKind::PRESSURE},
    {"H", "m", &FLOW_DEF::H, nullptr, StateKind::DEPTH},
    {"ETA", "m", &FLOW_DEF::ETA, nullptr, StateKind::LEVEL},
    {"UV", "m/s", &FLOW_DEF::UV, nullptr, StateKind::VELOCITY},
    {"DUX", "1/s", &FLOW_DEF::DUX, nullptr, StateKind::VELOCITY_GRADIENT},
    {"DUY", "1/s", &FLOW_DEF::DUY, nullptr, StateKind::VELOCITY_GRADIENT},
    {"DVX", "1/s", &FLOW_DEF::DVX, nullptr, StateKind::VELOCITY_GRADIENT},
    {"DVY", "1/s", &FLOW_DEF::DVY, nullptr, StateKind::VELOCITY_GRADIENT},
    {"DPX", "m/s^2", &FLOW_DEF::DPX, nullptr, StateKind::PRESSURE_GRADIENT},
    {"DPY", "m/s^2", &FLOW_DEF::DPY, nullptr, StateKind::PRESSURE_GRADIENT},
    {"VIS", "m^2/s", &FLOW_DEF::VIS, nullptr, StateKind::VISCOSITY},
    {"FLUX", "m^3/s", nullptr, &FLOW_DEF::FLUX, StateKind::FACE_FLUX},
    {"PK", "m^2/s^2", nullptr, &FLOW_DEF::PK, StateKind::PRESSURE},
    {"HK", "m", nullptr, &FLOW_DEF::HK, StateKind::DEPTH},
    {"VISK", "m^2/s", nullptr, &FLOW_DEF::VISK, StateKind::VISCOSITY},
};
constexpr int READ_AT_START = 3;  // U, V, P

// The velocity history of the step end, and its flags and times.
constexpr StateField HISTORY_FIELDS[] = {
    {"U1", "m/s", &FLOW_DEF::U1, nullptr, StateKind::VELOCITY},
    {"V1", "m/s", &FLOW_DEF::V1, nullptr, StateKind::VELOCITY},
    {"UOLD", "m/s", nullptr, &FLOW_DEF::UOLD, StateKind::VELOCITY},
    {"VOLD", "m/s", nullptr, &FLOW_DEF::VOLD, StateKind::VELOCITY},
};
const char* const HISTORY_WET1 = "IWET1";
const char* const HISTORY_WET_STEPS = "WET_STEPS";
const char* const HISTORY_TIMES = "History";
constexpr int HISTORY_TIMES_SIZE = 4;

// The sediment state of a step end beyond what HOTPATH holds: the concentrations with
// their ghost cells and the total-load correction factor the next step's storage starts
// from.
constexpr SedStateField SED_FIELDS[] = {
    {"Sed_CTK", "kg/m^3", nullptr, &SED_DEF::CTK, StateKind::CONCENTRATION},
    {"Sed_BTK", "none", nullptr, &SED_DEF::BTK, StateKind::SHARE},
};
// What the sediment step ended with and formed its cell totals from (SED_TOTAL): the
// capacity and the suspended share of every class and the gradients of its
// concentration; with bed-slope transport the bed load of every class, with
// wave-induced transport its transport along the waves; beside them the adaptation
// coefficient of the step, which the records hold too. The run continued forms the
// totals of its first record from them, as the run in one go formed them at the step
// end; its first step forms them afresh, its deferred corrections starting from the
// gradients as the run in one go's do.
constexpr SedStateField SED_RESULT_FIELDS[] = {
    {"Sed_ALPHAT", "none", &SED_DEF::ALPHAT, nullptr, StateKind::NUMBER},
    {"Sed_CTKSTAR", "kg/m^3", nullptr, &SED_DEF::CTKSTAR, StateKind::CONCENTRATION},
    {"Sed_RSK", "none", nullptr, &SED_DEF::RSK, StateKind::SHARE},
    {"Sed_DCTKX", "kg/m^4", nullptr, &SED_DEF::DCTKX, StateKind::CONCENTRATION_GRADIENT},
    {"Sed_DCTKY", "kg/m^4", nullptr, &SED_DEF::DCTKY, StateKind::CONCENTRATION_GRADIENT},
    {"Sed_QBK", "kg/m/s", nullptr, &SED_DEF::QBK, StateKind::TRANSPORT},
    {"Sed_QWS", "kg/m/s", nullptr, &SED_DEF::QWS, StateKind::TRANSPORT},
};
// The bed of a run whose bed moves (sediment transport or dredging): the part of its
// changes that single precision did not hold; with dredging also the hard bottom, which
// dredging lowers (without it the hard bottom is the set-up's, as the cards give it).
constexpr SedStateField BED_FIELDS[] = {
    {"Sed_ZBREST", "m", &SED_DEF::ZBREST, nullptr, StateKind::DEPTH},
};
constexpr SedStateField DREDGED_FIELDS[] = {
    {"Sed_HARDZB", "m", &SED_DEF::HARDZB, nullptr, StateKind::LEVEL},
};
// Salinity and temperature of every cell with its ghosts.
constexpr SalStateField SAL_FIELDS[] = {
    {"Sal_SAL", "ppt", &SAL_DEF::SAL, nullptr, StateKind::SALINITY},
};
constexpr HeatStateField HEAT_FIELDS[] = {
    {"Heat_HEAT", "c", &HEAT_DEF::HEAT, nullptr, StateKind::TEMPERATURE},
};

// The dredging state (DREDGE_STATE) and the sums of the sediment balance so far (the
// Cumulative records of every class: storage, efflux, bed volume, erosion, deposition).
const char* const DREDGE_STATE_NAME = "Dredge_State";
// The bed elevation of every cell, the layer thicknesses (cells by layers) and the
// fractions (cells by classes by layers).
const char* const BED_ZB_NAME = "Bed_ZB";
const char* const BED_DB_NAME = "Bed_DB";
const char* const BED_PBK_NAME = "Bed_PBK";
const char* const SED_BALANCE_NAME = "Sed_Balance";
constexpr int BALANCE_VALUES = 5;
// The steps the runs took to the step end ("Steps": the count in two parts, whole
// multiples of 2^24 and the rest, each exact in single precision) and the step of their
// cards: a run continued with the same step counts on from there, so that what goes
// by the step counter (the Tecplot files) falls at the steps of the run in one go.
const char* const STEPS_NAME = "Steps";
constexpr double STEPS_PART = 16777216.0;
// The water the flow's steps carry on to be given back (FLOW_WATER_CARRY, m^3), in two
// single-precision parts whose sum holds it to some 1e-14, so that a continued run gives
// back what the run in one go does.
const char* const WATER_CARRY_NAME = "Water_Carry";
const char* const BND_RAMP_START_NAME = "Bnd_Ramp_Start";
const char* const SAL_RAMP_START_NAME = "Sal_Ramp_Start";
const char* const HEAT_RAMP_START_NAME = "Heat_Ramp_Start";

// An array of start values of the ramp and the kind of its values.
struct RampStarts {
  Array1<float>* a;
  StateKind kind;
};
// The arrays of start values of the level strings' ramp, in the order of the string
// types: the levels of each string, with the velocities of those that prescribe them.
std::vector<RampStarts> bnd_ramp_starts(BND_DEF& b) {
  std::vector<RampStarts> v;
  for (const HOT_RAMP_STRING& r : HOT_RAMP_STRINGS(b)) {
    v.push_back({r.WSEBND0, StateKind::LEVEL});
    if (r.UBND0) v.insert(v.end(), {{r.UBND0, StateKind::VELOCITY}, {r.VBND0, StateKind::VELOCITY}});
  }
  return v;
}
// The start values of a scalar's strings.
template <class R>
std::vector<RampStarts> scalar_ramp_starts(Array1<R>& strs, const ScalarStringMembers<R>& mb, StateKind kind) {
  std::vector<RampStarts> v;
  for (R& r : strs) v.push_back({&(r.*mb.bnd0), kind});
  return v;
}
std::size_t total_size(const std::vector<RampStarts>& arrays) {
  std::size_t n = 0;
  for (const RampStarts& a : arrays) n += static_cast<std::size_t>(a.a->size());
  return n;
}

int expected_size(const Model& m, const SedStateField& s) {
  return s.a1 ? m.geo.NCELLSD : m.geo.NCELLSD * m.sed.NSED;
}
int expected_size(const Model& m, const SalStateField&) { return m.geo.NCELLSD; }
int expected_size(const Model& m, const HeatStateField&) { return m.geo.NCELLSD; }
bool sed_state_on(const Model& m) { return m.sed.CALC_SEDIMENT_TRANSPORT && m.sed.NSED > 0; }
bool bed_state_on(const Model& m) { return m.sed.CALC_SEDIMENT_TRANSPORT || m.dredge.DREDGING; }
bool balance_on(const Model& m) { return sed_state_on(m) && m.sed.SEDVOLCUM.size() == m.sed.NSED + 1; }
// The step results a run forms: the bed load only with bed-slope transport and the
// transport along the waves only with wave-induced transport (both stay 0 otherwise).
bool result_formed(const Model& m, const SedStateField& s) {
  if (s.a2 == &SED_DEF::QBK) return m.sed.BEDSLOPE_ON;
  if (s.a2 == &SED_DEF::QWS) return m.sed.WAVE_INDUCED_SED_TRANS;
  return true;
}
// The bed of every cell goes into the file when the run moves it, or keeps one it took
// from its own initial condition.
bool bed_kept(const Model& m) { return (bed_state_on(m) || m.hot.BEDREAD) && m.geo.ZB.size() == m.geo.NCELLSD; }
// The sizes of the layer thicknesses and fractions of a run of several size classes,
// 0 when it keeps none.
int thickness_size(const Model& m) {
  const SED_DEF& s = m.sed;
  const bool kept = sed_state_on(m) && s.NSED > 1 && s.NLAY > 0 && s.DB.size1() == m.geo.NCELLSD &&
                    s.DB.size2() == s.NLAY && s.PBK.size1() == m.geo.NCELLSD && s.PBK.size2() == s.NSED &&
                    s.PBK.size3() >= s.NLAY;
  return kept ? m.geo.NCELLSD * s.NLAY : 0;
}
int fraction_size(const Model& m) {
  const SED_DEF& s = m.sed;
  return thickness_size(m) > 0 ? s.PBK.size1() * s.PBK.size2() * s.PBK.size3() : 0;
}

std::vector<float> balance_values(const Model& m) {
  std::vector<float> v;
  for (int k = 0; k <= m.sed.NSED; ++k) {
    const SEDVOL_RECORD& r = m.sed.SEDVOLCUM(k);
    v.insert(v.end(), {r.STORAGE, r.EFFLUX, r.BEDVOL, r.EROSION, r.DEPOSITION});
  }
  return v;
}
void take_balance(Model& m, const std::vector<float>& v) {
  for (int k = 0; k <= m.sed.NSED; ++k) {
    SEDVOL_RECORD& r = m.sed.SEDVOLCUM(k);
    const float* b = v.data() + static_cast<std::size_t>(BALANCE_VALUES * k);
    r.STORAGE = b[0];
    r.EFFLUX = b[1];
    r.BEDVOL = b[2];
    r.EROSION = b[3];
    r.DEPOSITION = b[4];
  }
}


// The number of values a field of this grid holds: what the file must hold for it.
int expected_size(const Model& m, const StateField& s) {
  if (s.a2 == &FLOW_DEF::UOLD || s.a2 == &FLOW_DEF::VOLD) return 2 * m.geo.NCELLSD;
  return s.a1 ? m.geo.NCELLSD : m.geo.NMAXFACES * m.geo.NCELLSD;
}

// How the file holds a dataset under STATEPATH for this run: not at all, with another
// number of values (of another grid, other strings or operations), of another time than
// the initial condition, or read.
enum class Held { ABSENT, OTHER_SIZE, OTHER_TIME, READ };

// n values of the named dataset under STATEPATH, each within its range of `ranges`
// (a value beyond them stops the run naming the file and the dataset).
Held read_held(const Model& m, const std::string& name, int n, std::vector<float>& buffer,
               const VALUE_RANGES& ranges, double* hours = nullptr) {
  const HOT_DEF& h = m.hot;
  buffer.resize(static_cast<std::size_t>(n));
  double time = 0.0;
  int status = 0;
  READVALSLASTH5(h.ICFILE, std::string(h.STATEPATH) + name, n, buffer.data(), time, status, ranges);
  if (status == -2) return Held::ABSENT;
  if (status < 0) return Held::OTHER_SIZE;
  if (hours) *hours = time;
  return std::fabs(time - h.ICTIME_D) * 3600.0 <= HOT_DUE_TOLERANCE_SEC ? Held::READ : Held::OTHER_TIME;
}
// The same, true when read at the time of the initial condition.
bool read_values(const Model& m, const std::string& name, int n, std::vector<float>& buffer,
                 const VALUE_RANGES& ranges) {
  return read_held(m, name, n, buffer, ranges) == Held::READ;
}

// The range of a field of a block: that of its kind, with the mark -999 besides for a
// wave field on the flow cells.
template <class Block>
VALUE_RANGE range_of(const Model& m, const BlockField<Block>& s) {
  return s.interpolated ? HOT_RANGE_OR_NULL(m, s.kind, CONST_DEF::UNDEFINED) : HOT_RANGE(m, s.kind);
}

// Field `s` from the file into a buffer; false when the file does not hold it for this
// grid at the time of the initial condition.
template <class Field>
bool read_field(const Model& m, const Field& s, std::vector<float>& buffer) {
  return read_values(m, s.name, expected_size(m, s), buffer, {range_of(m, s)});
}

// One dataset of a part of the step state: its name, the number of values this run
// keeps and their ranges.
struct PartDataset {
  std::string name;
  int n;
  VALUE_RANGES ranges;
};
template <class Field>
PartDataset part_dataset(const Model& m, const Field& s) {
  return {s.name, expected_size(m, s), {range_of(m, s)}};
}

// The datasets of a part of the step state (`what`), which a writer writes together,
// into `buffers`: true when the file holds every one for this run. A file that holds
// none of them (of another program, of an earlier version, of a run without the part)
// gives nothing; one that holds some and lacks others, or holds one of another number
// of values or of another time than the initial condition, gives nothing either (the
// part of one state and the rest of another belong to no step), with a warning naming
// the file, the first such dataset and what the run takes instead.
bool read_part(const Model& m, const char* what, const std::string& instead, const std::vector<PartDataset>& datasets,
               std::vector<std::vector<float>>& buffers) {
  buffers.assign(datasets.size(), {});
  std::size_t read = 0, absent = 0, first = datasets.size();
  Held how = Held::READ;
  double hours = 0.0;
  for (std::size_t k = 0; k < datasets.size(); ++k) {
    const PartDataset& d = datasets[k];
    double t = 0.0;
    const Held held = read_held(m, d.name, d.n, buffers[k], d.ranges, &t);
    read += held == Held::READ;
    absent += held == Held::ABSENT;
    if (held == Held::READ || first < datasets.size()) continue;
    first = k;
    how = held;
    hours = t;
  }
  if (read == datasets.size()) return true;
  if (absent == datasets.size()) return false;
  const PartDataset& d = datasets[first];
  const std::string dataset = "  Dataset: " + std::string(m.hot.STATEPATH) + d.name;
  const std::string fault =
      how == Held::ABSENT       ? dataset + " is missing"
      : how == Held::OTHER_SIZE ? dataset + " holds another number of values than the " + fmt_i0(d.n) + " of this run"
                                : dataset + " is of " + trim(fmt_f(hours, 12, 3)) + " hrs, the initial condition of " +
                                      trim(fmt_f(m.hot.ICTIME_D, 12, 3)) + " hrs";
  DIAG_PRINT_WARNING(std::string("The hot start file holds not all of the ") + what + " of the step end", fault,
                     "  " + instead, "  File: " + m.hot.ICFILE);
  return false;
}

template <class Block, class Field>
void take(Block& f, const Field& s, const std::vector<float>& buffer) {
  float* v = values_of(f, s);
  for (std::size_t k = 0; k < buffer.size(); ++k) v[k] = buffer[k];
}

// The fields of block `b` this grid keeps into `file` under STATEPATH, those `kept`
// selects.
template <class Block, std::size_t N, class Kept>
void write_fields(Model& m, const std::string& file, double hours, Block& b, const BlockField<Block> (&fields)[N],
                  Kept kept) {
  const std::string path(m.hot.STATEPATH);
  for (const BlockField<Block>& s : fields) {
    const int n = size_of(b, s);
    if (!kept(s) || n != expected_size(m, s)) continue;
    WRITEVALSH5_D(m, file, path + s.name, values_of(b, s), n, s.unit, hours);
  }
}
template <class Block, std::size_t N>
void write_fields(Model& m, const std::string& file, double hours, Block& b, const BlockField<Block> (&fields)[N]) {
  write_fields(m, file, hours, b, fields, [](const BlockField<Block>&) { return true; });
}

// The fields of block `b` this run keeps, read over the set-up's when the file holds
// every one for this grid at the time of the initial condition (read_part, with `what`
// and `instead`); true when they were.
template <class Block, std::size_t N>
bool read_fields(const Model& m, Block& b, const BlockField<Block> (&fields)[N], const char* what,
                 const std::string& instead) {
  std::vector<PartDataset> datasets;
  std::vector<const BlockField<Block>*> kept;
  for (const BlockField<Block>& s : fields)
    if (size_of(b, s) == expected_size(m, s)) {
      datasets.push_back(part_dataset(m, s));
      kept.push_back(&s);
    }
  std::vector<std::vector<float>> buffers;
  if (datasets.empty() || !read_part(m, what, instead, datasets, buffers)) return false;
  for (std::size_t k = 0; k < kept.size(); ++k) take(b, *kept[k], buffers[k]);
  return true;
}

// The step results of the file over the set-up's: every one this run forms, or none
// (totals of some from the file and others from the set-up belong to no step); true
// when taken.
bool restore_sed_results(Model& m) {
  SED_DEF& d = m.sed;
  std::vector<const SedStateField*> fields;
  std::vector<PartDataset> datasets;
  for (const SedStateField& s : SED_RESULT_FIELDS)
    if (result_formed(m, s)) {
      if (size_of(d, s) != expected_size(m, s)) return false;
      fields.push_back(&s);
      datasets.push_back(part_dataset(m, s));
    }
  std::vector<std::vector<float>> buffers;
  if (!read_part(m, "results of the sediment step", "The first record holds the sediment totals of the state read",
                 datasets, buffers))
    return false;
  for (std::size_t k = 0; k < fields.size(); ++k) take(d, *fields[k], buffers[k]);
  return true;
}

// The values of "History": the number of levels held (1 to 3), then the age of each
// level on the clock.
VALUE_RANGES history_time_ranges(const Model& m) {
  VALUE_RANGE levels = HOT_RANGE(m, StateKind::COUNT);
  levels.LO = 1.0;
  levels.HI = 3.0;
  const VALUE_RANGE age = HOT_RANGE(m, StateKind::CLOCK_SECONDS);
  return {levels, age, age, age};
}

bool history_kept(const Model& m) {
  const FLOW_DEF& f = m.flow;
  const int nd = m.geo.NCELLSD;
  return f.UOLD.allocated() && f.WET_STEPS.size() == nd && f.IWET1.size() == nd && f.U1.size() == nd &&
         f.V1.size() == nd;
}

void write_history(Model& m, const std::string& file, double hours) {
  if (!history_kept(m)) return;
  FLOW_DEF& f = m.flow;
  for (const StateField& s : HISTORY_FIELDS)
    WRITEVALSH5_D(m, file, std::string(m.hot.STATEPATH) + s.name, values_of(f, s), size_of(f, s), s.unit, hours);
  const int nd = m.geo.NCELLSD;
  std::vector<float> w(static_cast<std::size_t>(nd));
  for (int i = 1; i <= nd; ++i) w[i - 1] = static_cast<float>(f.IWET1(i));
  WRITEVALSH5_D(m, file, std::string(m.hot.STATEPATH) + HISTORY_WET1, w.data(), nd, "none", hours);
  for (int i = 1; i <= nd; ++i) w[i - 1] = static_cast<float>(f.WET_STEPS(i));
  WRITEVALSH5_D(m, file, std::string(m.hot.STATEPATH) + HISTORY_WET_STEPS, w.data(), nd, "none", hours);
  const double t = m.time.SIM_TIME_SEC;
  float times[HISTORY_TIMES_SIZE] = {static_cast<float>(f.NOLD), static_cast<float>(t - f.TOLD[0]),
                                     static_cast<float>(t - f.TOLD[1]), static_cast<float>(t - f.TOLD[2])};
  WRITEVALSH5_D(m, file, std::string(m.hot.STATEPATH) + HISTORY_TIMES, times, HISTORY_TIMES_SIZE, "s", hours);
}

// The history of the file moved on past its step; false (nothing changed) when the
// file holds no complete history for this grid.
bool restore_history(Model& m) {
  if (!history_kept(m)) return false;
  FLOW_DEF& f = m.flow;
  const int nd = m.geo.NCELLSD;
  std::vector<PartDataset> datasets;
  for (const StateField& s : HISTORY_FIELDS) datasets.push_back(part_dataset(m, s));
  datasets.push_back({HISTORY_WET1, nd, {HOT_RANGE(m, StateKind::FLAG)}});
  datasets.push_back({HISTORY_WET_STEPS, nd, {HOT_RANGE(m, StateKind::WET_RUN)}});
  datasets.push_back({HISTORY_TIMES, HISTORY_TIMES_SIZE, history_time_ranges(m)});
  std::vector<std::vector<float>> fields;
  if (!read_part(m, "velocity history",
                 "The outer iterations of the first step start from the level of the file, not its history", datasets,
                 fields))
    return false;
  const std::size_t nf = std::size(HISTORY_FIELDS);
  const std::vector<float>&wet1 = fields[nf], &runs = fields[nf + 1], &times = fields[nf + 2];
  const int nold = static_cast<int>(times[0]);
  for (std::size_t k = 0; k < nf; ++k) take(f, HISTORY_FIELDS[k], fields[k]);
  for (int i = 1; i <= nd; ++i) {
    f.IWET1(i) = wet1[i - 1] != 0.0f ? 1 : 0;
    f.WET_STEPS(i) = static_cast<int>(runs[i - 1]);
  }
  const double t = m.time.SIM_TIME_SEC;
  f.NOLD = nold;
  for (int k = 0; k < 3; ++k) f.TOLD[k] = t - static_cast<double>(times[k + 1]);
  // The step of the file began at the time of its U1.
  FLOW_HISTORY_ADVANCE(m, f.TOLD[0]);
  f.IWET1 = f.IWET;
  return true;
}

// The start values of the ramp of `arrays` into one dataset; none when they hold none.
void write_ramp_starts(Model& m, const std::string& file, double hours, const char* name,
                       const std::vector<RampStarts>& arrays) {
  std::vector<float> v;
  v.reserve(total_size(arrays));
  for (const RampStarts& a : arrays) v.insert(v.end(), a.a->data(), a.a->data() + a.a->size());
  if (v.empty()) return;
  WRITEVALSH5_D(m, file, std::string(m.hot.STATEPATH) + name, v.data(), static_cast<int>(v.size()), "none", hours);
}

// The start values of the ramp of `arrays` from the file, when it holds them for these
// strings at the time of the initial condition; true when they were taken. A file
// without them, and start values of another time or of other strings (passed over),
// are warned of: the strings then ramp from the state at their cells.
bool read_ramp_starts(const Model& m, const char* name, const std::vector<RampStarts>& arrays) {
  const std::size_t n = total_size(arrays);
  if (n == 0) return false;
  VALUE_RANGES ranges;
  ranges.reserve(n);
  for (const RampStarts& a : arrays)
    ranges.insert(ranges.end(), static_cast<std::size_t>(a.a->size()), HOT_RANGE(m, a.kind));
  std::vector<float> v;
  const Held held = read_held(m, name, static_cast<int>(n), v, ranges);
  if (held == Held::ABSENT)
    DIAG_PRINT_WARNING("The initial condition file holds no start values of the start-up ramp",
                       "  The strings ramp from the state at their cells", "  File: " + m.hot.ICFILE,
                       "  Dataset: " + std::string(m.hot.STATEPATH) + name);
  if (held == Held::OTHER_TIME || held == Held::OTHER_SIZE)
    DIAG_PRINT_WARNING(held == Held::OTHER_TIME
                           ? "The hot start file holds start values of the start-up ramp of another time"
                           : "The hot start file holds start values of the start-up ramp of other strings",
                       "  They are passed over: the strings ramp from the state at their cells",
                       "  File: " + m.hot.ICFILE, "  Dataset: " + std::string(m.hot.STATEPATH) + name);
  if (held != Held::READ) return false;
  std::size_t k = 0;
  for (const RampStarts& a : arrays)
    for (int j = 1; j <= a.a->size(); ++j) (*a.a)(j) = v[k++];
  return true;
}

}  // namespace

void HOT_WRITE_STEP_STATE(Model& m, const std::string& file, double hours) {
  FLOW_DEF& f = m.flow;
  for (const StateField& s : FIELDS) {
    const int n = size_of(f, s);
    // A field this run does not keep (no eddy viscosity) is left out.
    if (n != expected_size(m, s)) continue;
    WRITEVALSH5_D(m, file, std::string(m.hot.STATEPATH) + s.name, values_of(f, s), n, s.unit, hours);
  }
  write_history(m, file, hours);
  SED_DEF& d = m.sed;
  const std::string path(m.hot.STATEPATH);
  {
    const TIME_DEF& t = m.time;
    const double steps = static_cast<double>(t.STEPS_BEFORE) + t.STEP_COUNT;
    const float v[3] = {static_cast<float>(std::floor(steps / STEPS_PART)),
                        static_cast<float>(std::fmod(steps, STEPS_PART)), static_cast<float>(t.STEP_DT_CARD)};
    WRITEVALSH5_D(m, file, path + STEPS_NAME, v, 3, "none", hours);
  }
  if (m.flow.WATER_CARRY_ON) {
    const float hi = static_cast<float>(m.flow.WATER_CARRY);
    const float v[2] = {hi, static_cast<float>(m.flow.WATER_CARRY - hi)};
    WRITEVALSH5_D(m, file, path + WATER_CARRY_NAME, v, 2, "m^3", hours);
  }
  if (sed_state_on(m)) {
    write_fields(m, file, hours, d, SED_FIELDS);
    write_fields(m, file, hours, d, SED_RESULT_FIELDS, [&m](const SedStateField& s) { return result_formed(m, s); });
  }
  if (bed_state_on(m)) write_fields(m, file, hours, d, BED_FIELDS);
  if (bed_kept(m)) WRITEVALSH5_D(m, file, path + BED_ZB_NAME, m.geo.ZB.data(), m.geo.NCELLSD, "m", hours);
  if (thickness_size(m) > 0) {
    WRITEVALSH5_D(m, file, path + BED_DB_NAME, d.DB.data(), thickness_size(m), "m", hours);
    WRITEVALSH5_D(m, file, path + BED_PBK_NAME, d.PBK.data(), fraction_size(m), "none", hours);
  }
  if (m.dredge.DREDGING) write_fields(m, file, hours, d, DREDGED_FIELDS);
  if (m.sal.SALTRANS) write_fields(m, file, hours, m.sal, SAL_FIELDS);
  if (m.heat.CALC_HEAT) write_fields(m, file, hours, m.heat, HEAT_FIELDS);
  if (balance_on(m)) {
    const std::vector<float> v = balance_values(m);
    WRITEVALSH5_D(m, file, path + SED_BALANCE_NAME, v.data(), static_cast<int>(v.size()), "m^3", hours);
  }
  if (m.dredge.DREDGING) {
    const std::vector<float> v = DREDGE_STATE(m);
    WRITEVALSH5_D(m, file, path + DREDGE_STATE_NAME, v.data(), static_cast<int>(v.size()), "none", hours);
  }
  if (RAMP_FUNC(m.time.SIM_TIME_HOURS, m.time.RAMP_HOURS) < 1.0f) {
    write_ramp_starts(m, file, hours, BND_RAMP_START_NAME, bnd_ramp_starts(m.bnd));
    if (m.sal.SALTRANS)
      write_ramp_starts(m, file, hours, SAL_RAMP_START_NAME,
                        scalar_ramp_starts(m.sal.SAL_STR, SAL_MEMBERS, StateKind::SALINITY));
    if (m.heat.CALC_HEAT)
      write_ramp_starts(m, file, hours, HEAT_RAMP_START_NAME,
                        scalar_ramp_starts(m.heat.HEAT_STR, HEAT_MEMBERS, StateKind::TEMPERATURE));
  }
}

void HOT_READ_STEP_START(Model& m) {
  HOT_DEF& h = m.hot;
  FLOW_DEF& f = m.flow;
  h.STATEREAD = false;
  std::vector<PartDataset> datasets;
  for (int k = 0; k < static_cast<int>(std::size(FIELDS)); ++k) {
    const StateField& s = FIELDS[k];
    if (size_of(f, s) == expected_size(m, s)) datasets.push_back(part_dataset(m, s));
    else if (k < READ_AT_START) return;
  }
  std::vector<std::vector<float>> buffers;
  if (!read_part(m, "flow state",
                 "The run starts from the level and velocity of " + rtrim(h.ICPATH) + ", not the exact state",
                 datasets, buffers))
    return;
  for (int k = 0; k < READ_AT_START; ++k) take(f, FIELDS[k], buffers[k]);
  h.STATEREAD = true;
  DIAG_PRINT_MESSAGE("   Read flow state of the step end: " + std::string(h.STATEPATH));
}

void HOT_RESTORE_STEP(Model& m) {
  m.hot.SEDRESULTSREAD = false;
  if (!HOT_IC_IS_PRYL(m.hot)) return;
  std::vector<float> buffer;
  // The step count of the runs before, when they stepped as this run's cards step.
  TIME_DEF& t = m.time;
  const VALUE_RANGE count = HOT_RANGE(m, StateKind::COUNT);
  if (read_values(m, STEPS_NAME, 3, buffer, {count, count, VALUE_BETWEEN(0.0, 1.0e30, "s")}) &&
      std::fabs(static_cast<double>(buffer[2]) - t.STEP_DT_CARD) <= 1.0e-6 * t.STEP_DT_CARD)
    t.STEPS_BEFORE = static_cast<long long>(buffer[0]) * static_cast<long long>(STEPS_PART) +
                     static_cast<long long>(buffer[1]);
  // The water carried on; a file without it, or from a run that carried none, gives none.
  const VALUE_RANGE volume = HOT_RANGE(m, StateKind::VOLUME);
  if (m.flow.WATER_CARRY_ON && read_values(m, WATER_CARRY_NAME, 2, buffer, {volume, volume}))
    m.flow.WATER_CARRY = static_cast<double>(buffer[0]) + static_cast<double>(buffer[1]);
  if (m.hot.STATEREAD) {
    FLOW_DEF& f = m.flow;
    for (const StateField& s : FIELDS)
      if (size_of(f, s) == expected_size(m, s) && read_field(m, s, buffer)) take(f, s, buffer);
    // The velocity history of the step end (it reads U1 and IWET1 of the file), then the
    // earlier time level of the first step is the state it starts from.
    if (restore_history(m))
      DIAG_PRINT_MESSAGE("   Read velocity history of the step end: " + std::string(m.hot.STATEPATH));
    f.U1 = f.U;
    f.V1 = f.V;
    f.P1 = f.P;
    f.H1 = f.H;
    f.FLUX1 = f.FLUX;
  }
  // The states of the components stand beside the flow state, each with its own
  // fallback: a file without the flow state (of another program, of an earlier version,
  // or damaged) still gives what it holds of them, and is warned of what it lacks.
  SED_DEF& d = m.sed;
  const std::string datasets = rtrim(m.hot.ICPATH);
  if (sed_state_on(m) &&
      read_fields(m, d, SED_FIELDS, "sediment state",
                  "The concentrations are those of " + datasets + ", the correction factors the set-up's")) {
    // The earlier time level of the sediment step, as for the flow.
    d.CTK1 = d.CTK;
    d.BTK1 = d.BTK;
    DIAG_PRINT_MESSAGE("   Read sediment state of the step end: " + std::string(m.hot.STATEPATH));
    // The results are those of the implicit step: the explicit step forms its capacity
    // its own way and keeps no concentration gradients.
    if (RUNS_IMPLICIT_STEP(m.tav)) m.hot.SEDRESULTSREAD = restore_sed_results(m);
  }
  if (bed_state_on(m) && read_fields(m, d, BED_FIELDS, "bed state", "The bed keeps no remainder of its changes"))
    DIAG_PRINT_MESSAGE("   Read bed state of the step end: " + std::string(m.hot.STATEPATH));
  if (m.dredge.DREDGING && read_fields(m, d, DREDGED_FIELDS, "dredged bed", "The hard bottom is that of the set-up")) {
    // The hard-bottom list follows the hard bottom read.
    for (int k = 1; k <= d.NHARD && k <= d.HARDBED.size(); ++k)
      d.HARDBED(k) = std::min(d.HARDBED(k), d.HARDZB(d.IDHARD(k)));
  }
  // Salinity and temperature as the run continued held them; the earlier time level and
  // the start values of the strings' ramps follow them, as they follow the field read.
  if (m.sal.SALTRANS && read_fields(m, m.sal, SAL_FIELDS, "salinity", "The salinity is that of " + datasets)) {
    m.sal.SAL1 = m.sal.SAL;
    SCALAR_STRINGS_START_VALUES(m.sal.SAL_STR, SAL_MEMBERS, m.sal.SAL);
    DIAG_PRINT_MESSAGE("   Read salinity of the step end: " + std::string(m.hot.STATEPATH));
  }
  if (m.heat.CALC_HEAT &&
      read_fields(m, m.heat, HEAT_FIELDS, "temperature", "The temperature is that of " + datasets)) {
    m.heat.HEAT1 = m.heat.HEAT;
    SCALAR_STRINGS_START_VALUES(m.heat.HEAT_STR, HEAT_MEMBERS, m.heat.HEAT);
    DIAG_PRINT_MESSAGE("   Read temperature of the step end: " + std::string(m.hot.STATEPATH));
  }
  if (balance_on(m)) {
    if (read_values(m, SED_BALANCE_NAME, BALANCE_VALUES * (d.NSED + 1), buffer, {HOT_RANGE(m, StateKind::VOLUME)}))
      take_balance(m, buffer);
    else DIAG_PRINT_WARNING("The hot start file holds no sediment balance of this run's size classes",
                            "  The Cumulative lines of the sediment balance start from 0");
  }
  if (m.dredge.DREDGING) {
    const VALUE_RANGES ranges =
        DREDGE_STATE_RANGES(m, HOT_RANGE(m, StateKind::VOLUME), HOT_RANGE(m, StateKind::COUNT));
    if (read_values(m, DREDGE_STATE_NAME, DREDGE_STATE_SIZE(m), buffer, ranges) &&
        DREDGE_STATE_RESTORE(m, buffer))
      DIAG_PRINT_MESSAGE("   Read dredging state of the step end: " + std::string(m.hot.STATEPATH));
    else
      DIAG_PRINT_WARNING("The hot start file holds no dredging state of this run's operations",
                         "  The operations start idle, with their timer and totals at 0");
  }
  // Within the start-up ramp the boundaries go on blending from the values the run
  // continued started its ramp from (a file written after its ramp holds none).
  if (RAMP_FUNC(m.time.SIM_TIME_HOURS, m.time.RAMP_HOURS) < 1.0f) {
    bool read = read_ramp_starts(m, BND_RAMP_START_NAME, bnd_ramp_starts(m.bnd));
    if (m.sal.SALTRANS)
      read = read_ramp_starts(m, SAL_RAMP_START_NAME,
                              scalar_ramp_starts(m.sal.SAL_STR, SAL_MEMBERS, StateKind::SALINITY)) ||
             read;
    if (m.heat.CALC_HEAT)
      read = read_ramp_starts(m, HEAT_RAMP_START_NAME,
                              scalar_ramp_starts(m.heat.HEAT_STR, HEAT_MEMBERS, StateKind::TEMPERATURE)) ||
             read;
    if (read) DIAG_PRINT_MESSAGE("   Read start values of the start-up ramp: " + std::string(m.hot.STATEPATH));
  }
}

bool HOT_READ_BED_STATE(Model& m) {
  if (m.geo.ZB.size() != m.geo.NCELLSD) return false;
  std::vector<std::vector<float>> zb;
  if (!read_part(m, "bed", "The bed is that of " + rtrim(m.hot.ICPATH) + "Depth",
                 {{BED_ZB_NAME, m.geo.NCELLSD, {HOT_RANGE(m, StateKind::BED)}}}, zb))
    return false;
  for (int i = 1; i <= m.geo.NCELLSD; ++i) m.geo.ZB(i) = zb[0][static_cast<std::size_t>(i - 1)];
  return true;
}

bool HOT_READ_COMPOSITION_STATE(Model& m) {
  const int nt = thickness_size(m), nf = fraction_size(m);
  if (nt == 0) return false;
  std::vector<std::vector<float>> layers;
  if (!read_part(m, "bed layers", "The bed layers are those of " + rtrim(m.hot.ICPATH),
                 {{BED_DB_NAME, nt, {HOT_RANGE(m, StateKind::DEPTH)}}, {BED_PBK_NAME, nf, {HOT_RANGE(m, StateKind::SHARE)}}},
                 layers))
    return false;
  std::copy(layers[0].begin(), layers[0].end(), m.sed.DB.data());
  std::copy(layers[1].begin(), layers[1].end(), m.sed.PBK.data());
  DIAG_PRINT_MESSAGE("   Read bed layers of the step end: " + std::string(m.hot.STATEPATH));
  return true;
}

// The coupling with the wave model run inline. A run in one go steers at every multiple
// of the steering interval and drives the flow between two wave states; a continued run
// must steer at the same times and from the same states. Under STATEPATH go "Wave_Clock"
// (the count of wave runs, the times of the two wave levels in seconds, the tides of the
// last cycle, the steering interval) and the wave fields of the step end on the flow
// cells with their ghosts: the two levels, the fields of the step, the wetting record,
// the roller on the flow cells and, with the mass flux, its velocity, which the next
// cycle takes off the current it hands to the wave grid; with the roller also the roller
// variable on the wave grid, from which the steps between two cycles take it. A file
// without them (of an earlier version) is read as before: the coupling resumes at the
// last steering time at or before the start.
namespace {

using WaveStateField = BlockField<WAVE_FLOWGRID_DEF>;
constexpr WaveStateField WAVE_FIELDS[] = {
    {"Wave_WHGT1", "m", &WAVE_FLOWGRID_DEF::WHGT1, nullptr, StateKind::DEPTH, true},
    {"Wave_WHGT2", "m", &WAVE_FLOWGRID_DEF::WHGT2, nullptr, StateKind::DEPTH, true},
    {"Wave_WHGT", "m", &WAVE_FLOWGRID_DEF::WHGT, nullptr, StateKind::DEPTH, true},
    {"Wave_WPER1", "s", &WAVE_FLOWGRID_DEF::WPER1, nullptr, StateKind::WAVE_PERIOD, true},
    {"Wave_WPER2", "s", &WAVE_FLOWGRID_DEF::WPER2, nullptr, StateKind::WAVE_PERIOD, true},
    {"Wave_WPER", "s", &WAVE_FLOWGRID_DEF::WPER, nullptr, StateKind::WAVE_PERIOD, true},
    {"Wave_WUNITX1", "none", &WAVE_FLOWGRID_DEF::WUNITX1, nullptr, StateKind::DIRECTION, true},
    {"Wave_WUNITX2", "none", &WAVE_FLOWGRID_DEF::WUNITX2, nullptr, StateKind::DIRECTION, true},
    {"Wave_WUNITX", "none", &WAVE_FLOWGRID_DEF::WUNITX, nullptr, StateKind::DIRECTION, true},
    {"Wave_WUNITY1", "none", &WAVE_FLOWGRID_DEF::WUNITY1, nullptr, StateKind::DIRECTION, true},
    {"Wave_WUNITY2", "none", &WAVE_FLOWGRID_DEF::WUNITY2, nullptr, StateKind::DIRECTION, true},
    {"Wave_WUNITY", "none", &WAVE_FLOWGRID_DEF::WUNITY, nullptr, StateKind::DIRECTION, true},
    {"Wave_WAVESTRX1", "m^2/s^2", &WAVE_FLOWGRID_DEF::WAVESTRX1, nullptr, StateKind::WAVE_STRESS, true},
    {"Wave_WAVESTRX2", "m^2/s^2", &WAVE_FLOWGRID_DEF::WAVESTRX2, nullptr, StateKind::WAVE_STRESS, true},
    {"Wave_WAVESTRX", "m^2/s^2", &WAVE_FLOWGRID_DEF::WAVESTRX, nullptr, StateKind::WAVE_STRESS, true},
    {"Wave_WAVESTRY1", "m^2/s^2", &WAVE_FLOWGRID_DEF::WAVESTRY1, nullptr, StateKind::WAVE_STRESS, true},
    {"Wave_WAVESTRY2", "m^2/s^2", &WAVE_FLOWGRID_DEF::WAVESTRY2, nullptr, StateKind::WAVE_STRESS, true},
    {"Wave_WAVESTRY", "m^2/s^2", &WAVE_FLOWGRID_DEF::WAVESTRY, nullptr, StateKind::WAVE_STRESS, true},
    {"Wave_WAVEDISS1", "W/m^2", &WAVE_FLOWGRID_DEF::WAVEDISS1, nullptr, StateKind::DISSIPATION, true},
    {"Wave_WAVEDISS2", "W/m^2", &WAVE_FLOWGRID_DEF::WAVEDISS2, nullptr, StateKind::DISSIPATION, true},
    {"Wave_WAVEDISS", "W/m^2", &WAVE_FLOWGRID_DEF::WAVEDISS, nullptr, StateKind::DISSIPATION, true},
    {"Wave_WAVEIBR1", "none", &WAVE_FLOWGRID_DEF::WAVEIBR1, nullptr, StateKind::SHARE, true},
    {"Wave_WAVEIBR2", "none", &WAVE_FLOWGRID_DEF::WAVEIBR2, nullptr, StateKind::SHARE, true},
    {"Wave_WAVEIBR", "none", &WAVE_FLOWGRID_DEF::WAVEIBR, nullptr, StateKind::SHARE, true},
    {"Wave_WANG", "rad", &WAVE_FLOWGRID_DEF::WANG, nullptr, StateKind::ANGLE, true},
    {"Wave_WLEN", "m", &WAVE_FLOWGRID_DEF::WLEN, nullptr, StateKind::WAVE_LENGTH, true},
    {"Wave_WORB", "m/s", &WAVE_FLOWGRID_DEF::WORB, nullptr, StateKind::VELOCITY, true},
    {"Wave_WORBREP", "m/s", &WAVE_FLOWGRID_DEF::WORBREP, nullptr, StateKind::VELOCITY, true},
    {"Wave_WETSTEER", "none", &WAVE_FLOWGRID_DEF::WETSTEER, nullptr, StateKind::FLAG, true},
    {"Wave_SSR", "m^3/s^2", &WAVE_FLOWGRID_DEF::SSR, nullptr, StateKind::ROLLER, true},
};
constexpr StateField WAVE_FLUX_FIELDS[] = {
    {"Wave_US", "m/s", &FLOW_DEF::US, nullptr, StateKind::VELOCITY, true},
    {"Wave_VS", "m/s", &FLOW_DEF::VS, nullptr, StateKind::VELOCITY, true},
};
const char* const WAVE_CLOCK_NAME = "Wave_Clock";
constexpr int WAVE_CLOCK_SIZE = 6;
const char* const WAVE_ROLLER_NAME = "Wave_Roller_SR";
// The flow's state on the wave grid that the last wave run was given (depth grid's own
// orientation, i fastest): the counts NI and NJ of the grid, its still-water depth and
// then its water level, its current along i and then along j.
const char* const WAVE_RUN_GRID_NAME = "Wave_Run_Grid";
const char* const WAVE_RUN_DEPTHS_NAME = "Wave_Run_Depths";
const char* const WAVE_RUN_CURRENTS_NAME = "Wave_Run_Currents";

bool inline_waves(const Model& m) { return m.tav.WAVEFLAG && m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE; }
bool dataset_waves(const Model& m) { return m.tav.WAVEFLAG && m.tav.noptset == RUNMODE_FLOW_WAVE_DATASETS; }
bool wave_state_kept(const Model& m) {
  return (inline_waves(m) || dataset_waves(m)) && m.wavfl.WHGT1.size() == m.geo.NCELLSD;
}
bool wave_flux_kept(const Model& m) { return m.flow.US.size() == m.geo.NCELLSD && m.flow.VS.size() == m.geo.NCELLSD; }
int roller_size(const Model& m) { return m.rol.ROL_ON ? m.rol.SR.size() : 0; }
int expected_size(const Model& m, const WaveStateField&) { return m.geo.NCELLSD; }

// The two fields of the wave grid, one after the other.
std::vector<float> wave_grid_pair(const GLOBAL& w, const Array2<float>& a, const Array2<float>& b) {
  std::vector<float> v;
  v.reserve(2 * static_cast<std::size_t>(w.NI) * static_cast<std::size_t>(w.NJ));
  for (const Array2<float>* f : {&a, &b})
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i) v.push_back((*f)(i, j));
  return v;
}
bool wave_run_inputs_kept(const Model& m) {
  const GLOBAL& w = m.wave;
  const auto holds = [&w](const Array2<float>& a) { return a.size1() >= w.NI && a.size2() >= w.NJ; };
  return inline_waves(m) && w.NI > 0 && w.NJ > 0 && holds(w.DEPIN) && holds(w.ETAIN) && holds(w.UIN) &&
         holds(w.VIN);
}

// The clock a run keeps: n wave runs (from 1, a whole number an int holds), the first
// at the start of the run and one every steering interval I after it, so that the
// second wave level stands at (n - 1) I and the first one interval before it (with one
// run both at the start); the tides of the cycle are levels. A run that ended a step at
// the file's time T had run the wave model for the first steering time at or after T
// (a cycle a step: with steps longer than the interval its clock falls behind), so its
// second level lies no earlier than T and less than an interval after it. Values beyond
// their ranges, times that are not those of the count and the interval (to the
// rounding of n additions in single precision), a count that is not the run of the
// second level's time (whole numbers compared, so that no count passes by the rounding
// it brings), and a second level before T or an interval after it (to the rounding of
// the additions up to T) stop the run naming the file and the dataset. A clock of
// another steering interval than the run's is the clock of that interval. False when
// the file holds no clock for this run.
bool read_wave_clock(const Model& m, std::vector<float>& c) {
  VALUE_RANGE runs = HOT_RANGE(m, StateKind::COUNT), interval;
  runs.LO = 1.0;
  interval.LO = std::numeric_limits<float>::min();
  interval.UNIT = "s";
  const VALUE_RANGE tide = HOT_RANGE(m, StateKind::LEVEL);
  if (!read_values(m, WAVE_CLOCK_NAME, WAVE_CLOCK_SIZE, c, {runs, VALUE_RANGE{}, VALUE_RANGE{}, tide, tide, interval}))
    return false;
  const double n = c[0], I = c[5], t1 = c[1], t2 = c[2];
  const double second = (n - 1.0) * I, first = n > 1.0 ? second - I : second;
  // The rounding of a sum of k additions in single precision at the magnitude `big`.
  const auto rounding = [](double k, double big) {
    const float b = static_cast<float>(big);
    return k * (std::nextafter(b, std::numeric_limits<float>::infinity()) - b) + HOT_DUE_TOLERANCE_SEC;
  };
  const double tol = rounding(n, std::max({std::fabs(t2), std::fabs(second), I}));
  const double file_sec = m.hot.ICTIME_D * 3600.0;
  const double tol_file = rounding(std::ceil(file_sec / I) + 1.0, file_sec + I);
  // The run of the second level's time, a whole number compared with the count.
  const double run_of_t2 = std::nearbyint(t2 / I) + 1.0;
  // With steps longer than the interval a clock falls behind, a cycle a step. The clock
  // this run resumes must be one a run of its own steps keeps, and those steps are at
  // most its card step: the step of the file's velocity history, held to this run's own,
  // adds nothing to it, so a clock behind the file's time is taken only from a run whose
  // card step is longer than the interval.
  const bool long_steps = m.time.STEP_DT_CARD > I;
  std::string fault;
  if (std::fabs(t2 - second) > tol)
    fault = "  Time of the second wave level: " + ld_value(t2) + " s; the runs give " + ld_value(second) + " s";
  else if (std::fabs(t1 - first) > tol)
    fault = "  Time of the first wave level: " + ld_value(t1) + " s; the runs give " + ld_value(first) + " s";
  else if (run_of_t2 != n)
    fault = "  The second wave level at " + ld_value(t2) + " s is that of run " + ld_value(run_of_t2);
  else if (t2 > file_sec + I + tol_file)
    fault = "  Time of the second wave level: " + ld_value(t2) + " s, more than a steering interval after the file's " +
            ld_value(file_sec) + " s";
  else if (t2 < file_sec - tol_file && !long_steps)
    fault = "  Time of the second wave level: " + ld_value(t2) + " s, before the file's " + ld_value(file_sec) +
            " s: a run steering every " + ld_value(I) + " s has run the wave model for " +
            ld_value(std::ceil((file_sec - tol_file) / I) * I) + " s by then";
  if (!fault.empty())
    DIAG_PRINT_ERROR("The wave coupling clock of the hot start file is not one a run keeps:", "  File: " + m.hot.ICFILE,
                     "  Path: " + std::string(m.hot.STATEPATH) + WAVE_CLOCK_NAME,
                     "  Wave runs: " + ld_value(n) + ", steering interval: " + ld_value(I) + " s", fault);
  return true;
}

}  // namespace

void HOT_WRITE_WAVE_STATE(Model& m, const std::string& file, double hours) {
  if (!wave_state_kept(m)) return;
  const std::string path(m.hot.STATEPATH);
  const STEER_DEF& s = m.steer;
  const float clock[WAVE_CLOCK_SIZE] = {static_cast<float>(s.STEER_COUNT), s.WAVE_TIME1,     s.WAVE_TIME2,
                                        s.TIDE_FLOW_TIME,                 s.TIDE_WAVE_TIME, s.STEER_INTERVAL};
  if (inline_waves(m)) WRITEVALSH5_D(m, file, path + WAVE_CLOCK_NAME, clock, WAVE_CLOCK_SIZE, "none", hours);
  write_fields(m, file, hours, m.wavfl, WAVE_FIELDS);
  if (wave_flux_kept(m)) write_fields(m, file, hours, m.flow, WAVE_FLUX_FIELDS);
  if (roller_size(m) > 0)
    WRITEVALSH5_D(m, file, path + WAVE_ROLLER_NAME, m.rol.SR.data(), roller_size(m), "m^3/s^2", hours);
  if (wave_run_inputs_kept(m)) {
    const GLOBAL& w = m.wave;
    const float grid[2] = {static_cast<float>(w.NI), static_cast<float>(w.NJ)};
    WRITEVALSH5_D(m, file, path + WAVE_RUN_GRID_NAME, grid, 2, "none", hours);
    const std::vector<float> depths = wave_grid_pair(w, w.DEPIN, w.ETAIN), currents = wave_grid_pair(w, w.UIN, w.VIN);
    WRITEVALSH5_D(m, file, path + WAVE_RUN_DEPTHS_NAME, depths.data(), static_cast<int>(depths.size()), "m", hours);
    WRITEVALSH5_D(m, file, path + WAVE_RUN_CURRENTS_NAME, currents.data(), static_cast<int>(currents.size()), "m/s",
                  hours);
  }
}

bool HOT_READ_WAVE_RUN_INPUTS(const Model& m, HOT_WAVE_RUN_INPUTS& in) {
  in = HOT_WAVE_RUN_INPUTS{};
  if (!inline_waves(m) || !HOT_IC_IS_PRYL(m.hot)) return false;
  std::vector<float> grid;
  const VALUE_RANGE count = VALUE_BETWEEN(1.0, static_cast<double>(WAVE_MAX_GRID), "", true);
  if (!read_values(m, WAVE_RUN_GRID_NAME, 2, grid, {count})) return false;
  const int ni = static_cast<int>(grid[0]), nj = static_cast<int>(grid[1]);
  const int n = 2 * ni * nj;
  // The still-water depths of the wave grid, then its water levels: held as the bed
  // and the levels of the hot start are. The null -999 stands where the transfer found
  // no flow cell.
  if (!read_values(m, WAVE_RUN_DEPTHS_NAME, n, in.DEPTHS,
                   {HOT_RANGE_OR_NULL(m, StateKind::BED_DEPTH, CONST_DEF::UNDEFINED),
                    HOT_RANGE_OR_NULL(m, StateKind::LEVEL, CONST_DEF::UNDEFINED)}) ||
      !read_values(m, WAVE_RUN_CURRENTS_NAME, n, in.CURRENTS,
                   {HOT_RANGE_OR_NULL(m, StateKind::VELOCITY, CONST_DEF::UNDEFINED)}))
    return false;
  in.NI = ni;
  in.NJ = nj;
  return true;
}

bool HOT_TAKE_WAVE_RUN_INPUTS(Model& m, const HOT_WAVE_RUN_INPUTS& in) {
  GLOBAL& w = m.wave;
  if (in.NI != w.NI || in.NJ != w.NJ) return false;
  // The wave grid's own bed, which the bed transfers start from, is that of the depth
  // file the set-up has just read, as in the run continued.
  FLOW_WAVEGRID_DEF& f = m.flwav;
  f.DEPWAVE0.allocate(w.NI, w.NJ, 0.0f);
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) f.DEPWAVE0(i, j) = w.DEPIN(i, j);
  const std::size_t n = static_cast<std::size_t>(w.NI) * static_cast<std::size_t>(w.NJ);
  std::size_t k = 0;
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i, ++k) {
      w.DEPIN(i, j) = in.DEPTHS[k];
      w.ETAIN(i, j) = in.DEPTHS[n + k];
      w.UIN(i, j) = in.CURRENTS[k];
      w.VIN(i, j) = in.CURRENTS[n + k];
    }
  DIAG_PRINT_MESSAGE("   Read the flow's state of the last wave run: " + std::string(m.hot.STATEPATH) +
                     WAVE_RUN_DEPTHS_NAME);
  return true;
}

void HOT_READ_WAVE_CLOCK(Model& m) {
  STEER_DEF& s = m.steer;
  s.WAVE_RESUME = 0;
  if (m.hot.COLD_START || !m.tav.WAVEFLAG) return;
  s.WAVE_RESUME_SEC = static_cast<float>(HOT_START_SECONDS(m.hot));
  // The wave datasets are read on from their first records up to the start.
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_DATASETS) s.WAVE_RESUME = 1;
  if (!inline_waves(m) || !(s.STEER_INTERVAL > 0.0f)) return;
  std::vector<float> c;
  const bool clock = HOT_IC_IS_PRYL(m.hot) && read_wave_clock(m, c);
  // The wave runs whose outputs the run continued wrote, none of which this run writes
  // again: a run that reached a time (the start, or the last output its solution files
  // held before the run kept their records up to its start, when it went on past the
  // start) had run the wave model for the first steering time after each one it passed;
  // of its own interval when its clock gives one. A time
  // within a third of a step of a steering time is that time, as for the output times.
  const double interval = s.STEER_INTERVAL, start = HOT_START_SECONDS(m.hot);
  const double reached = std::max(start, m.hot.EARLIER_REACH * 3600.0);
  const double earlier = clock ? static_cast<double>(c[5]) : interval;
  const double near = std::max(m.time.STEP_DT / 3.0, HOT_DUE_TOLERANCE_SEC);
  double last = std::ceil((reached - near) / earlier) * earlier;
  if (clock) last = std::max(last, static_cast<double>(c[2]));
  s.STEER_COUNT_WRITTEN = static_cast<int>(std::floor((last + HOT_DUE_TOLERANCE_SEC) / interval)) + 1;
  if (clock && c[5] == s.STEER_INTERVAL) {
    // The start's wave run repeats the last run of the file's clock: the count before it.
    s.STEER_COUNT = static_cast<int>(c[0]) - 1;
    s.WAVE_TIME1 = c[1];
    s.WAVE_TIME2 = c[2];
    s.TIDE_FLOW_TIME = c[3];
    s.TIDE_WAVE_TIME = c[4];
    s.WAVE_RESUME = 2;
    DIAG_PRINT_MESSAGE("   Read wave coupling clock of the step end: " + std::string(m.hot.STATEPATH));
    return;
  }
  // The last steering time at or before the start, to the millisecond of the clock.
  const int n = static_cast<int>(std::floor((start + HOT_DUE_TOLERANCE_SEC) / interval));
  s.STEER_COUNT = n;
  s.WAVE_TIME1 = s.WAVE_TIME2 = static_cast<float>(n * interval);
  s.WAVE_RESUME = 1;
  if (HOT_IC_IS_PRYL(m.hot))
    DIAG_PRINT_WARNING("The initial condition file holds no wave coupling state of this steering interval",
                       "  The wave states restart from a wave run at " + fmt_f(n * interval / 3600.0, 10, 3) +
                           " hrs on the wave model's own inputs",
                       "  File: " + m.hot.ICFILE);
}

void HOT_RESTORE_WAVE_STATE(Model& m) {
  // The records of wave datasets are read again up to the start; their fields as the
  // step end held them (smoothed over the wet cells of their time) come from the file.
  const bool datasets = dataset_waves(m) && m.steer.WAVE_RESUME == 1;
  if ((m.steer.WAVE_RESUME != 2 && !datasets) || !wave_state_kept(m)) return;
  const int nd = m.geo.NCELLSD;
  std::vector<float> buffer;
  bool all = true, any = false;
  for (const WaveStateField& w : WAVE_FIELDS) {
    if (size_of(m.wavfl, w) != nd) continue;
    if (read_field(m, w, buffer)) {
      take(m.wavfl, w, buffer);
      any = true;
    } else {
      all = false;
    }
  }
  // A file of an earlier version: the records read again stand.
  if (datasets && !any) return;
  if (wave_flux_kept(m))
    for (const StateField& w : WAVE_FLUX_FIELDS)
      if (read_field(m, w, buffer)) take(m.flow, w, buffer);
  if (roller_size(m) > 0) {
    if (read_values(m, WAVE_ROLLER_NAME, roller_size(m), buffer,
                    {HOT_RANGE_OR_NULL(m, StateKind::ROLLER, CONST_DEF::UNDEFINED)}))
      std::copy(buffer.begin(), buffer.end(), m.rol.SR.data());
    else
      all = false;
  }
  if (all)
    DIAG_PRINT_MESSAGE("   Read wave states of the step end: " + std::string(m.hot.STATEPATH));
  else
    DIAG_PRINT_WARNING("The hot start file holds not all wave states of this run",
                       datasets ? "  The states it lacks are those of the records read again"
                                : "  The states it lacks are those of the start's wave run",
                       "  File: " + m.hot.ICFILE);
}
