// Initial-condition reader: the choice between the PRYL and the ASCII form, and the
// PRYL form.
//
// A PRYL initial-condition file (a hot start or solution file of an earlier run, or a
// file prepared elsewhere) holds its datasets under ICPATH. Each quantity has a list of
// accepted names and a fallback when none is there; every dataset is taken at its last
// time step. The file is read in place and read-only: nothing beside it is made,
// changed or deleted, so the run's own hot-start output may name the same file.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PRYL/prl_binding.h"
#include "hot_start/hot_start.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float NO_VALUE = PRYLDEFS::OUTPUT_NULL_VALUE;

// The values of the active cells of `out` (one field, or the two of a vector) from the
// values read into `in`: a cell whose value is the null keeps its own and is counted
// and marked.
void take_held(const Model& m, const std::vector<Array1<float>>& in, const std::vector<Array1<float>*>& out,
               int& nones, Array1<int>* none) {
  nones = 0;
  if (none && none->size() != m.geo.NCELLSD) none->allocate(m.geo.NCELLSD, 0);
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    bool held = true;
    for (const Array1<float>& a : in) held = held && a(i) != NO_VALUE;
    if (none) (*none)(i) = held ? 0 : 1;
    if (!held) {
      ++nones;
      continue;
    }
    for (std::size_t c = 0; c < in.size(); ++c) (*out[c])(i) = in[c](i);
  }
}

}  // namespace

bool HOT_IC_DATASET::scalar(const std::string& name, Array1<float>& field, StateKind kind, Array1<int>* none) {
  path = rtrim(m.hot.ICPATH) + name;
  int status = -1;
  std::vector<Array1<float>> read = {field};
  READSCALLASTH5(m, m.hot.ICFILE, path, nsteps, read[0], reftime, time, status,
                 {HOT_RANGE_OR_NULL(m, kind, NO_VALUE)});
  if (status < 0) return false;
  take_held(m, read, {&field}, NONE, none);
  return true;
}

bool HOT_IC_DATASET::vector(const std::string& name, Array1<float>& x, Array1<float>& y, StateKind kind,
                            Array1<int>* none) {
  path = rtrim(m.hot.ICPATH) + name;
  int status = -1;
  std::vector<Array1<float>> read = {x, y};
  READVECLASTH5(m, m.hot.ICFILE, path, nsteps, read[0], read[1], reftime, time, status,
                {HOT_RANGE_OR_NULL(m, kind, NO_VALUE)});
  if (status < 0) return false;
  take_held(m, read, {&x, &y}, NONE, none);
  return true;
}

namespace {

// The time of a flow dataset read becomes the initial-condition time.
void take_time(Model& m, const HOT_IC_DATASET& r) {
  m.hot.ICTIME_D = r.time;
  m.hot.ICTIME = static_cast<float>(r.time);
  m.hot.ICREFTIME = r.reftime;
}

// A file the data library cannot read as a PRYL file stops the run before any read,
// naming the file and what is wrong with it.
void check_pryl_file(const std::string& file) {
  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, PRYLDEFS::OPEN_READ_ONLY, fid, st);
  if (st > 0) {
    PRL_CLOSE_FILE(fid, st);
    return;
  }
  if (st == ERRORDEFINITIONS::ERROR_FILE_NOT_HDF5)
    DIAG_PRINT_ERROR("Initial condition file is not an HDF5 file (damaged or of another kind): ", file);
  if (st == ERRORDEFINITIONS::ERROR_FILE_NOT_PRYL)
    DIAG_PRINT_ERROR("Initial condition file is not a PRYL file: ", file);
  DIAG_PRINT_ERROR("Could not open file: ", file, "  PRYL status " + fmt_i0(st));
}

// The flow datasets; `dry` marks the cells to which neither the level nor the pressure
// of the file gives a value: they are dry, their level set at the bed once the bed the
// run goes on from is known (dry_levels).
void flow_datasets(Model& m, Array1<int>& dry) {
  HOT_DEF& h = m.hot;
  FLOW_DEF& f = m.flow;
  const int nd = m.geo.NCELLSD;
  HOT_IC_DATASET r(m);
  dry.allocate(nd, 0);
  for (int i = 1; i <= m.geo.NCELLS; ++i) dry(i) = 1;
  Array1<int> none;
  // A cell stays without a level while every dataset read leaves it without a value.
  auto no_level_where = [&](const Array1<int>& n) {
    for (int i = 1; i <= m.geo.NCELLS; ++i) dry(i) = dry(i) && n(i);
  };

  // Water level under the first of its names that the file holds.
  const std::vector<std::string> level_names = {"Water_Elevation", "Water_Surface_Elevation", "Water_Level", "eta",
                                                "wse"};
  for (const std::string& name : level_names) {
    if (!r.scalar(name, f.ETA, StateKind::LEVEL, &none)) continue;
    h.WSEREAD = true;
    no_level_where(none);
    DIAG_PRINT_MESSAGE("Read water level: " + r.path);
    for (int i = 1; i <= nd; ++i) f.P(i) = f.GRAV * f.ETA(i);
    take_time(m, r);
    if (r.nsteps > 1) DIAG_PRINT_MESSAGE("Found multiple time steps in: " + h.ICFILE, "  Using last time step");
    break;
  }

  if (r.scalar("Water_Pressure", f.P, StateKind::PRESSURE, &none)) {
    h.PRESREAD = true;
    no_level_where(none);
    DIAG_PRINT_MESSAGE("Read water pressure: " + r.path, "   Water level calculated from water pressure");
    if (!h.WSEREAD)
      for (int i = 1; i <= nd; ++i) f.ETA(i) = f.P(i) * f.GRAVINV;
    take_time(m, r);
  }
  // Without a level the run would go on from the levels of a cold start as if they had
  // been read.
  if (!h.WSEREAD && !h.PRESREAD) {
    std::string names;
    for (const std::string& n : level_names) names += (names.empty() ? "" : ", ") + n;
    DIAG_PRINT_ERROR("Initial condition file holds no water level dataset: ", h.ICFILE,
                     "  Looked for under " + rtrim(h.ICPATH) + ": " + names + ", Water_Pressure");
  }

  // Velocity: the vector, or its two components; a cell without a value is at rest, as
  // a dry cell is.
  Array1<int> still(nd, 0);
  auto at_rest_where = [&](const Array1<int>& n) {
    for (int i = 1; i <= m.geo.NCELLS; ++i) still(i) = still(i) || n(i);
  };
  bool vel = r.vector("Current_Velocity", f.U, f.V, StateKind::VELOCITY, &none);
  if (vel) {
    at_rest_where(none);
  } else if (r.scalar("u", f.U, StateKind::VELOCITY, &none)) {
    at_rest_where(none);
    vel = r.scalar("v", f.V, StateKind::VELOCITY, &none);
    if (vel) at_rest_where(none);
  }
  h.VELREAD = vel;
  if (vel) {
    DIAG_PRINT_MESSAGE("Read current velocity: " + r.path);
    take_time(m, r);
    for (int i = 1; i <= m.geo.NCELLS; ++i)
      if (still(i)) f.U(i) = f.V(i) = 0.0f;
  } else {
    DIAG_PRINT_WARNING("Unable to find current velocities ", "    Use one of the following paths and names: ",
                       "      \"Datasets\\Current_Velocity\" ", "      \"Datasets\\u\" ", "      \"Datasets\\v\" ",
                       "   Setting current velocities to zero");
    for (int i = 1; i <= f.U.size(); ++i) f.U(i) = 0.0f;
    for (int i = 1; i <= f.V.size(); ++i) f.V(i) = 0.0f;
  }

  // Wet/dry states and face fluxes: values of the active cells. A cell without a wet/dry
  // state keeps its own; a flux dataset without the fluxes of every cell gives no face
  // fluxes, which the set-up then forms from the velocities.
  Array1<float>& w = h.WORK;
  const int n = m.geo.NCELLS;
  for (int i = 1; i <= nd; ++i) w(i) = static_cast<float>(f.IWET(i));
  if (r.scalar("Wet", w, StateKind::FLAG)) {
    h.WETREAD = true;
    DIAG_PRINT_MESSAGE("   Read wet/dry states: " + r.path);
    for (int i = 1; i <= n; ++i) f.IWET(i) = static_cast<int>(w(i));
  }
  for (int k = 1; k <= m.geo.NMAXFACES; ++k) {
    for (int i = 1; i <= nd; ++i) w(i) = f.FLUX(k, i);
    if (!r.scalar("Flux" + fmt_i0(k), w, StateKind::FACE_FLUX) || r.NONE > 0) {
      h.FLUXREAD = false;
      break;
    }
    h.FLUXREAD = true;
    DIAG_PRINT_MESSAGE("   Read cell-face fluxes: " + r.path);
    for (int i = 1; i <= n; ++i) f.FLUX(k, i) = w(i);
  }
}

// The cells without a level are dry: their level is the bed (no depth), and so is their
// pressure, which the initialisation then takes as that of a dry cell.
void dry_levels(Model& m, const Array1<int>& dry) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    if (!dry(i)) continue;
    f.ETA(i) = m.geo.ZB(i);
    f.P(i) = f.GRAV * f.ETA(i);
  }
}

void salinity_temperature(Model& m) {
  HOT_IC_DATASET r(m);
  if (m.sal.SALTRANS) {
    if (r.scalar("Salinity", m.sal.SAL, StateKind::SALINITY)) {
      DIAG_PRINT_MESSAGE(" Read salinity concentrations: " + r.path);
    } else {
      DIAG_PRINT_WARNING("Unable to find initial salinity concentrations", "   Setting salinity concentrations to zero");
      for (int i = 1; i <= m.sal.SAL.size(); ++i) m.sal.SAL(i) = 0.0f;
    }
  }
  if (m.heat.CALC_HEAT) {
    if (r.scalar("Temperature", m.heat.HEAT, StateKind::TEMPERATURE)) {
      DIAG_PRINT_MESSAGE(" Read temperatures: " + r.path);
    } else {
      DIAG_PRINT_WARNING("Unable to find initial temperatures", "   Setting temperatures to 15 deg");
      for (int i = 1; i <= m.heat.HEAT.size(); ++i) m.heat.HEAT(i) = 15.0f;
    }
  }
}

}  // namespace

bool HOT_IC_IS_PRYL(const HOT_DEF& h) { return FILEEXT(h.ICFILE).compare(0, 2, "h5") == 0; }

void HOT_READ(Model& m) {
  HOT_DEF& h = m.hot;
  if (!file_exists(h.ICFILE)) DIAG_PRINT_ERROR("Unable to find Initial Condition File: ", h.ICFILE);
  if (HOT_IC_IS_PRYL(h))
    HOT_READ_PRYL(m);
  else
    HOT_READ_DAT(m);
}

void HOT_READ_PRYL(Model& m) {
  check_pryl_file(m.hot.ICFILE);
  if (m.hot.WORK.size() != m.geo.NCELLSD) m.hot.WORK.allocate(m.geo.NCELLSD, 0.0f);
  DIAG_PRINT_MESSAGE("*** Reading Hot Start File ***");
  Array1<int> dry;
  flow_datasets(m, dry);
  HOT_READ_STEP_START(m);
  // The bed the file holds, whichever components move it.
  if (m.sed.CALC_SEDIMENT_TRANSPORT) HOT_READ_SED(m);
  else HOT_READ_BED(m);
  dry_levels(m, dry);
  salinity_temperature(m);
  // Only a run that continues the run that wrote its solution files goes on after their
  // last time; any other writes them afresh (HOT_CONTINUATION).
  if (m.hot.CONTINUED) {
    HOT_LAST_OUTPUT_TIME(m);
  } else {
    m.hot.LASTOUTTIME = -1.0f;
    m.hot.LASTOUTTIME_D = -1.0;
    DIAG_PRINT_MESSAGE(" Solution file is missing", "  Will create new solution file");
  }
}

HotSolutionTime HOT_SOLUTION_LAST_TIME(const Model& m, double& last, double up_to) {
  last = -1.0;
  // The water level, else the velocity, in the file each group writes; a run that
  // writes neither, the dataset every other group writes at each of its times (so that
  // a run without level output does not write the salinity, bed, ... of its start
  // again).
  const std::string label = rtrim(m.out.SIMLABEL);
  struct Source {
    std::string file, path;
  };
  std::vector<Source> sources = {{m.out.OUTLIST(OUT_GROUP_WSE).FILE, label + "/Water_Elevation"},
                                 {m.out.OUTLIST(OUT_GROUP_VEL).FILE, label + "/Current_Velocity"},
                                 {m.out.SOL_FILE, label + "/Water_Elevation"},
                                 {m.out.SOL_FILE, label + "/Current_Velocity"}};
  const std::pair<int, const char*> others[] = {{OUT_GROUP_EDDY, "Eddy_Viscosity"},
                                                {OUT_GROUP_SED, "Total_Sediment_Transport"},
                                                {OUT_GROUP_MORPH, "Depth"},
                                                {OUT_GROUP_SALT, "Salinity"},
                                                {OUT_GROUP_TEMP, "Temperature"},
                                                {OUT_GROUP_WAVE, "Wave_Height"}};
  for (const auto& [group, name] : others)
    if (m.out.OUTLIST(group).ISON) sources.push_back({m.out.OUTLIST(group).FILE, label + "/" + name});
  bool any_file = false;
  for (const Source& s : sources) {
    if (s.file.empty() || !file_exists(s.file)) continue;
    any_file = true;
    if (DATASET_LAST_TIME(s.file, s.path, last, up_to)) return HotSolutionTime::FOUND;
  }
  return any_file ? HotSolutionTime::NO_DATASET : HotSolutionTime::NO_FILE;
}

void HOT_LAST_OUTPUT_TIME(Model& m) {
  HOT_DEF& h = m.hot;
  double last = -1.0;
  // The files as the run goes on with them: their records after the hot start give way
  // (when its files are started).
  const double kept = h.CONTINUED_FROM;
  const double up_to = kept >= 0.0 ? kept + OUT_SERIES_TOLERANCE(m, OutSeriesKind::PRYL, kept)
                                   : std::numeric_limits<double>::infinity();
  const HotSolutionTime found = HOT_SOLUTION_LAST_TIME(m, last, up_to);
  h.LASTOUTTIME_D = last;
  h.LASTOUTTIME = static_cast<float>(last);
  if (found == HotSolutionTime::FOUND) return;
  if (found == HotSolutionTime::NO_FILE)
    DIAG_PRINT_MESSAGE(" Solution file is missing", "  Will create new solution file");
  else
    DIAG_PRINT_MESSAGE(" Solution file holds no water level or velocity", "  Writing from the start time");
}
