// Output defaults and set-up: the save-point variable table, the reference time of the
// datasets, the output file names, which solution groups the run writes and at which
// times, the dataset switches that fit the components that are on, the clean-up of
// the output files of an earlier run and the cell areas.
#include "output/output.h"

#include <filesystem>

#include "PRYL/prl_binding.h"
#include "boundaries/boundaries.h"
#include "dredge/dredge.h"
#include "hot_start/hot_start.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "statistics/statistics.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

struct SavePointTable {
  const char* name;
  std::vector<const char*> vars, units;
  std::vector<int> kinds;  // 1 scalar, 2 vector
};

// The variables of the five save-point groups.
const SavePointTable SAVEPT_TABLE[OUT_NSAVEPTGROUPS] = {
    {"HYDRO", {"eta", "uv", "flux", "totdep"}, {"m", "m/sec", "m^2/sec", "m"}, {1, 2, 2, 1}},
    {"SEDIMENT", {"susp_conc", "trans", "susp_epsv", "susp_beta"}, {"kg/m^3", "kg/m/sec", "m^2/sec", "-"}, {1, 2, 1, 1}},
    {"SALINITY", {"salt"}, {"ppt"}, {1}},
    {"WAVES", {"height", "period", "hgt-vec", "diss"}, {"m", "sec", "m", "N/m/s"}, {1, 1, 2, 1}},
    {"Morhology", {"depth", "morph"}, {"m", "m"}, {1, 1}},
};

// Group names and the suffixes of their own files.
struct GroupName {
  const char* name;
  const char* suffix;
};
const GroupName GROUP_NAMES[OUT_NGROUPS] = {
    {"WSE", "_wse.h5"},       {"VEL", "_vel.h5"},         {"EDDY", "_visc.h5"},   {"SED", "_sed.h5"},
    {"MORPH", "_morph.h5"},   {"SALT", "_salt.h5"},       {"WAVE", "_wave.h5"},   {"MET", "_met.h5"},
    {"TRANS", "_trans.h5"},   {"BEDCOMP", "_bedcomp.h5"}, {"SEDFRAC", "_sedfrac.h5"}, {"WAVEADV", "_wave.h5"},
    {"FRIC", "_fric.h5"},     {"TEMPERATUR", "_temp.h5"},
};

// Inputs of other components that the output set-up asks about. The surface roller
// runs with inline wave runs only (the card end turns it off otherwise). Wind comes
// from a curve, stations or gridded files;
// the atmospheric pressure field exists with gridded pressure only; a pressure curve
// is uniform (it acts on the boundary water levels alone).
bool roller_on(const Model& m) { return m.rol.ROL_ON; }
bool wind_input(const Model& m) { return m.met.WNDCURVE || m.met.WNDFIELD || m.met.METSTAWIND; }
bool pressure_input(const Model& m) { return m.met.PRESFIELD && m.met.PRESSATM.allocated(); }
// A uniform pressure from a curve: written as a uniform field with no gradient.
bool pressure_curve(const Model& m) { return m.met.PRESCURVE && m.met.NPRESCRV > 0; }

// A dataset the cards ask for that the run cannot write: said once, at set-up.
void not_written(const char* dataset, const std::string& why) {
  DIAG_PRINT_WARNING(std::string("Requested output is not written: ") + dataset, why);
}

bool is_absolute(const std::string& name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
}

// An output file named without a directory lies in the card-file directory; one whose
// relative directory does not exist as given, too.
std::string resolve_output_name(const Model& m, const std::string& name) {
  std::string dir, base, ext;
  FILEPARTS(name, dir, base, ext);
  std::error_code ec;
  if (dir.empty() || (!is_absolute(name) && !std::filesystem::is_directory(native_path(dir), ec)))
    return rtrim(m.tav.FLOWPATH) + name;
  return name;
}

// Groups that take over the whole record of another, after their own settings.
void follow(OUT_GROUP& follower, const OUT_GROUP& leader) { follower = leader; }

// The morphology file receives the bed at the water-level times when dredging is on
// and the morphology group has no time list of its own.
bool morph_with_water_level(const Model& m) {
  const OUT_DEF& o = m.out;
  return m.dredge.DREDGING && !o.OUTLIST(OUT_GROUP_MORPH).ISON && o.OUTLIST(OUT_GROUP_WSE).ISON;
}

bool is_run_input(const Model& m, const std::string& name) { return OUT_IS_RUN_INPUT(m, name); }

// The PRYL solution files the run writes: those of its groups and the cell areas.
std::vector<std::string> solution_files(const Model& m) {
  const OUT_DEF& o = m.out;
  std::vector<std::string> files;
  for (int k = 1; k <= OUT_NGROUPS; ++k)
    if (o.OUTLIST(k).ISON) files.push_back(o.OUTLIST(k).FILE);
  if (morph_with_water_level(m)) files.push_back(o.OUTLIST(OUT_GROUP_MORPH).FILE);
  if (o.OUT_AREA) files.push_back(o.SOL_FILE);
  return files;
}

// Every output series file the run writes, once each: its PRYL solution and statistics
// files, the QEL set (its super file), the Tecplot history, the observation and
// save-point files, the dredging series, the structure totals and the time series of
// the nested strings.
// With `every`, a file of two series is given once for each (the run's files then tell
// the two uses apart).
std::vector<OUT_SERIES_FILE> series_files(const Model& m, bool every = false) {
  const OUT_DEF& o = m.out;
  std::vector<OUT_SERIES_FILE> files;
  auto add = [&files, every](OUT_SERIES_FILE f) {
    if (trim(f.file).empty()) return;
    for (const OUT_SERIES_FILE& e : files)
      if (e.file == f.file && (!every || e.kind == f.kind)) return;
    files.push_back(std::move(f));
  };
  for (const std::string& f : solution_files(m)) add({f, OutSeriesKind::PRYL});
  // The explicit solver keeps no statistics.
  if (STAT_WRITES_FILE(m) && RUNS_IMPLICIT_STEP(m.tav) && !every) add({rtrim(m.stat.STATFILE), OutSeriesKind::PRYL});
  if (o.WRITE_SUPER) add({o.SUPER_PREFIX + "_sol.sup", OutSeriesKind::QEL_SUPER, 1, OUT_QEL_SUPER_SIGNATURE});
  if (o.WRITE_TECPLOT) add({o.TECPLOT_HIS_FILE, OutSeriesKind::TECPLOT_HISTORY, 1, OUT_TECPLOT_SIGNATURE});
  for (const OUT_SERIES_FILE& f : OBS_SERIES_FILES(m)) add(f);
  if (o.SAVE_POINTS_ON) {
    add({SAVEPT_INDEX_FILE(m), OutSeriesKind::SAVE_POINT_INDEX, 1, OUT_SAVEPT_INDEX_SIGNATURE});
    for (const SAVEPT_SERIES& f : SAVEPT_SERIES_FILES(m))
      add({f.file, OutSeriesKind::SAVE_POINT, f.record_lines, OUT_SAVEPT_SIGNATURE});
  }
  if (m.dredge.DREDGING)
    for (int k = 1; k <= m.dredge.NDREDGE_OPERATIONS; ++k)
      add({DREDGE_TS_FILE(k), OutSeriesKind::DREDGE, 1, DREDGE_TS_HEADER});
  if (RUNS_IMPLICIT_STEP(m.tav))
    for (const std::string& f : STRUCT_TOTALS_FILES(m)) add({f, OutSeriesKind::STRUCT_TOTALS});
  for (const auto& [f, n] : bnd_series_outputs(m.bnd))
    add({f, OutSeriesKind::TIME_SERIES, n > 0 ? 1 + (n - 1) / 10000 : 1, OUT_TSD_SIGNATURE});
  return files;
}

// Old output files. The files the run writes (the debug file among them: a divergence
// writes it in every mode) must not be inputs of the run, and where one exists
// already it must be a PRYL file. Checked at set-up, before anything is touched.
std::vector<std::string> written_pryl_files(const Model& m) {
  std::vector<std::string> written = solution_files(m);
  written.push_back(m.out.DEBUG_FILE);  // a divergence writes it in every mode
  return written;
}

void check_old_files(const Model& m) {
  for (const std::string& f : written_pryl_files(m)) {
    if (!file_exists(f)) continue;
    if (is_run_input(m, f)) RUN_FILE_INPUT_ERROR(m, f);
    if (!OUT_IS_PRYL_FILE(f)) {
      RUN_FILES_CHECK_FILE(m, f);
      DIAG_PRINT_ERROR("Output file exists and is not a PRYL file written by this model: ", f,
                       "  The file is not deleted");
    }
  }
}

// A run that does not continue the run that wrote them deletes the old PRYL files, and
// the common solution file, a continued run those that another run wrote, and every
// run the debug file, when they are PRYL files that no input of the run is.
void clean_old_files(Model& m) {
  OUT_DEF& o = m.out;
  const std::vector<std::string> written = written_pryl_files(m);
  std::vector<std::string> cleaned;
  if (!m.hot.CONTINUED) {
    cleaned = written;
    cleaned.push_back(o.SOL_FILE);
  } else {
    for (const std::string& f : written)
      if (!HOT_KEEPS_OUTPUT(m, f)) cleaned.push_back(f);
  }
  cleaned.push_back(o.DEBUG_FILE);
  std::vector<std::string> doomed;
  for (const std::string& f : cleaned)
    if (file_exists(f) && !is_run_input(m, f) && OUT_IS_PRYL_FILE(f)) doomed.push_back(f);
  for (const std::string& f : doomed) {
    std::error_code ec;
    if (file_exists(f) && !std::filesystem::remove(native_path(f), ec))
      DIAG_PRINT_ERROR("Could not access output file ", f);
  }
}

// What each output series file is to the run, and the cards that name it or ask for it.
void name_outputs(Model& m) {
  const OUT_DEF& o = m.out;
  struct Group {
    int group;
    const char* use;
  };
  const Group groups[] = {{OUT_GROUP_WSE, "water level file"},         {OUT_GROUP_VEL, "current velocity file"},
                          {OUT_GROUP_EDDY, "eddy viscosity file"},     {OUT_GROUP_SED, "sediment file"},
                          {OUT_GROUP_MORPH, "morphology change file"}, {OUT_GROUP_SALT, "salinity file"},
                          {OUT_GROUP_WAVE, "wave file"},               {OUT_GROUP_MET, "meteorological file"},
                          {OUT_GROUP_TRANS, "transport file"},         {OUT_GROUP_BEDCOMP, "bed composition file"},
                          {OUT_GROUP_SEDFRAC, "sediment fraction file"}, {OUT_GROUP_WAVEADV, "wave details file"},
                          {OUT_GROUP_FRIC, "bed friction file"},       {OUT_GROUP_TEMP, "temperature file"}};
  // The groups of the solution are datasets of their own in whatever file they share.
  const std::string solution = "solution";
  for (const Group& g : groups) {
    const OUT_GROUP& r = o.OUTLIST(g.group);
    if (r.ISON || (g.group == OUT_GROUP_MORPH && morph_with_water_level(m)))
      RUN_FILE_WRITTEN(m, r.FILE, g.use, OUT_GROUP_CARDS(g.group), solution);
  }
  if (o.OUT_AREA) RUN_FILE_WRITTEN(m, o.SOL_FILE, "cell area file", {"CELL_AREA_OUTPUT", "OUTPUT_CELL_AREA"}, solution);
  RUN_FILE_WRITTEN(m, o.DEBUG_FILE, "debug file of a step that fails");
  if (o.WRITE_SUPER) {
    const std::vector<std::string> super = {"GLOBAL_SUPER_FILES", "GLOBAL_SUPER_ASCII"};
    RUN_FILE_WRITTEN(m, o.SUPER_PREFIX + ".xy", "QEL scatter file", super);
    const std::pair<bool, const char*> datasets[] = {{o.OUT_AREA, "area"},
                                                     {o.OUTLIST(OUT_GROUP_WSE).ISON, "eta"},
                                                     {o.OUTLIST(OUT_GROUP_VEL).ISON, "vel"}};
    for (const auto& [on, name] : datasets)
      if (on) RUN_FILE_WRITTEN(m, QEL_DATASET_FILE(o.SUPER_PREFIX, name), std::string("QEL dataset ") + name, super);
  }
  if (o.WRITE_TECPLOT) RUN_FILE_WRITTEN(m, o.TECPLOT_DAT_FILE, "Tecplot snapshot file", {"GLOBAL_TECPLOT_FILES"});
  // The other series files by kind.
  struct Kind {
    OutSeriesKind kind;
    const char* use;
    std::vector<std::string> cards;
  };
  if (STAT_WRITES_FILE(m) && RUNS_IMPLICIT_STEP(m.tav))
    RUN_FILE_WRITTEN(m, rtrim(m.stat.STATFILE), "statistics file",
                     {"FLOW_STATISTICS", "HYDRO_STATISTICS", "GLOBAL_STATISTICS", "SALINITY_STATISTICS",
                      "SEDIMENT_STATISTICS", "WAVE_STATISTICS"});
  static const Kind kinds[] = {
      {OutSeriesKind::QEL_SUPER, "QEL super file", {"GLOBAL_SUPER_FILES", "GLOBAL_SUPER_ASCII"}},
      {OutSeriesKind::TECPLOT_HISTORY, "Tecplot history file", {"GLOBAL_TECPLOT_FILES"}},
      {OutSeriesKind::OBSERVATION, "observation cell file",
       {"ELEV_OBS_CELLS_BEGIN", "HYDRO_OBS_CELLS_BEGIN", "TIME_SERIES_OBS_CELLS_BEGIN", "FLOW_OBS_CELLS_BEGIN",
        "Q_TRANS_OBS_CELLS_BEGIN", "BED_OBS_CELLS_BEGIN"}},
      {OutSeriesKind::SAVE_POINT_INDEX, "save point index file", {"SAVE_POINT_BEGIN", "SAVE_POINT"}},
      {OutSeriesKind::SAVE_POINT, "save point file", {"SAVE_POINT_BEGIN", "SAVE_POINT"}},
      {OutSeriesKind::DREDGE, "dredging series file", {"DREDGE_OPERATION_BEGIN"}},
      {OutSeriesKind::STRUCT_TOTALS, "structure flow totals file", {}},
      {OutSeriesKind::TIME_SERIES, "nested boundary series file", {"WSE_OUTPUT", "VEL_OUTPUT"}},
  };
  for (const OUT_SERIES_FILE& f : series_files(m, true)) {
    for (const Kind& k : kinds)
      if (k.kind == f.kind) RUN_FILE_WRITTEN(m, f.file, k.use, k.cards);
    // The record of the runs of the directory's text outputs, which all share it.
    if (f.kind != OutSeriesKind::PRYL)
      RUN_FILE_WRITTEN(m, OUT_RUN_RECORD_FILE(f.file), "record of the runs of the text outputs", {},
                       "record of the runs", "the record every run keeps beside its text outputs");
  }
}

}  // namespace

void OUT_DEFAULT(Model& m) {
  OUT_DEF& o = m.out;
  o = OUT_DEF{};
  if (!trim(m.tav.FLOWPATH).empty()) o.OUTPATH = m.tav.FLOWPATH;
  o.OUTPREFIX = rtrim(o.OUTPATH) + rtrim(m.tav.CASENAME);
  for (int k = 1; k <= OUT_NSAVEPTGROUPS; ++k) {
    const SavePointTable& t = SAVEPT_TABLE[k - 1];
    SAVEPT_GROUP& s = o.SAVEPT(k);
    s.NAME = t.name;
    s.NVARS = static_cast<int>(t.vars.size());
    s.NAMES.allocate(s.NVARS);
    s.OUNIT.allocate(s.NVARS);
    s.VALS.allocate(s.NVARS);
    for (int i = 1; i <= s.NVARS; ++i) {
      const auto j = static_cast<std::size_t>(i - 1);
      s.NAMES(i) = t.vars[j];
      s.OUNIT(i) = t.units[j];
      s.VALS(i) = t.kinds[j];
    }
  }
}

std::vector<RUN_FILE> OUT_RUN_INPUTS(const Model& m) {
  std::vector<RUN_FILE> files;
  const auto add = [&files](const std::string& name, const char* use) {
    if (!trim(name).empty()) files.push_back({name, use});
  };
  const GEO_DEF& g = m.geo;
  const MET_DEF& w = m.met;
  const STRUCT_DEF& s = m.strc;
  const SED_DEF& sd = m.sed;
  const std::pair<const std::string*, const char*> named[] = {
      {&m.tav.FLOWFILE, "card file"},
      {&m.tav.PARAMS_FILE, "model parameter file"},
      {&g.GRDFILE, "grid file"},
      {&g.TELFILE, "telescoping grid file"},
      {&g.LATFILE, "cell latitude file"},
      {&g.LONFILE, "cell longitude file"},
      {&g.BATHYUPDFILE, "bathymetry update file"},
      {&m.fric.FRIC_DATASET_FILE, "friction dataset file"},
      {&w.RAINEVAPFILE, "rainfall and evaporation file"},
      {&w.RAINFILE, "rainfall file"},
      {&w.EVAPFILE, "evaporation file"},
      {&w.WNDFILE, "wind file"},
      {&w.PRESFILE, "atmospheric pressure file"},
      {&w.WNDXYFILE, "wind location file"},
      {&s.RUBMOUNDFILE, "rubble mound file"},
      {&s.ROCKDIAMFILE, "rubble mound rock diameter file"},
      {&s.STRUCTPOROFILE, "rubble mound porosity file"},
      {&s.STRUCTBASEDFILE, "rubble mound base file"},
      {&s.STRUCTMETHFILE, "rubble mound method file"},
      {&m.sal.SALICFILE, "salinity initial condition file"},
      {&m.sal.SALSCATFILE, "salinity scatter file"},
      {&m.heat.HEAT_IC_FILE, "temperature initial condition file"},
      {&m.heat.HEAT_IC_ASCII, "temperature initial condition file"},
      {&m.heat.HEATRECFILE, "heat flux record file"},
      // The datasets of the sediment cards.
      {&sd.ADAPTATION_LENGTH_FILE, "adaptation length file"},
      {&sd.BED_FRACTIONAL_COMPOSITION_FILE, "bed composition file"},
      {&sd.HARDBOTTOM_FILE, "hard bottom file"},
      {&sd.SEDFLUXFILE, "sediment flux file"},
      {&sd.SEDSOURCEFILE, "sediment source file"},
  };
  for (const auto& [name, use] : named) add(*name, use);
  // The datasets of the bed layers.
  for (int k = 1; k <= sd.BEDLAY.size(); ++k) {
    const BEDLAY_RECORD& l = sd.BEDLAY(k);
    add(l.DBFILE, "bed layer thickness file");
    add(l.PBFILE, "bed layer composition file");
    for (const PERDIAM_RECORD& p : l.PERDIAM) add(p.DPERFILE, "bed layer grain size file");
  }
  // Wind stations, the wave datasets, vegetation and the explicit rainfall.
  for (const METSTA_REC& st : w.METSTA) add(st.METFILE, "meteorological station file");
  const STEER_DEF& st = m.steer;
  const std::pair<const std::string*, const char*> more[] = {
      {&st.WAVE_HEIGHT_FILE, "wave height dataset file"},   {&st.WAVE_PERIOD_FILE, "wave period dataset file"},
      {&st.WAVE_DIRECTION_FILE, "wave direction dataset file"}, {&st.WAVE_DISS_FILE, "wave dissipation dataset file"},
      {&st.WAVE_RSTRESS_FILE, "wave stress dataset file"},  {&m.veg.VEG_FILE, "vegetation file"},
      {&m.exp.rain_file, "rainfall file"}};
  for (const auto& [name, use] : more) add(*name, use);
  if (!m.tav.WAVEFILE.empty()) add(m.tav.WAVEPATH + m.tav.WAVEFILE, "wave simulation file");
  // The initial condition, which a run that does not continue the run that wrote it
  // would otherwise replace when it is one of its outputs (its hot-start output may
  // name it: the hot-start writer replaces only hot starts of this system).
  if (!m.hot.COLD_START) add(m.hot.ICFILE, "initial condition file");
  for (const std::string& f : bnd_input_files(m.bnd)) add(f, "boundary file");
  const DREDGE_DEF& d = m.dredge;
  for (int k = 1; k <= d.DREDGE_OPERATIONS.size(); ++k) {
    const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    std::vector<std::string> named = {op.DREDGEAREAFILE};
    for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j) named.push_back(op.DREDGEPLACEAREAFILE(j));
    for (const std::string& f : named)
      if (!trim(f).empty()) add(DREDGE_DATASET_FILE(m, f), "dredging area file");
  }
  return files;
}

std::vector<std::string> OUT_RUN_INPUT_FILES(const Model& m) {
  std::vector<std::string> names;
  for (const RUN_FILE& f : OUT_RUN_INPUTS(m)) names.push_back(f.NAME);
  return names;
}

void OUT_INIT(Model& m) {
  OUT_DEF& o = m.out;

  // Reference time of every dataset: the astronomical Julian date of the start; a
  // start date the calendar refuses (none given) leaves 0.
  FLOW_DEF& f = m.flow;
  f.REFTIME = 0.0;
  double jd = 0.0;
  PrlStatus st = 0;
  PRL_CALENDAR_TO_JULIAN(true, f.START_YEAR, f.START_MONTH, f.START_DAY, f.START_HOUR, f.START_MINUTE,
                         f.START_SECOND, jd, st);
  if (st > 0) f.REFTIME = jd;

  // Fixed names, then the file of each group: its own file, or the common one for
  // card files of versions before 3.8 and on request.
  o.OUTPREFIX = rtrim(o.OUTPATH) + rtrim(m.tav.CASENAME);
  o.TECPLOT_HIS_FILE = o.OUTPREFIX + "_tecplot.his";
  o.TECPLOT_DAT_FILE = o.OUTPREFIX + "_tecplot.dat";
  o.SOL_FILE = o.OUTPREFIX + "_sol.h5";
  o.DEBUG_FILE = o.OUTPREFIX + "_diag.h5";
  for (int k = 1; k <= OUT_NGROUPS; ++k)
    if (o.OUTLIST(k).DEFAULT_FILE) o.OUTLIST(k).FILE = o.OUTPREFIX + GROUP_NAMES[k - 1].suffix;
  if (m.tav.INPUTVERSION < 3.8f || o.USE_COMMON_FILE)
    for (int k = 1; k <= OUT_NGROUPS; ++k) o.OUTLIST(k).FILE = o.SOL_FILE;
  for (int k = 1; k <= OUT_NGROUPS; ++k) {
    OUT_GROUP& g = o.OUTLIST(k);
    g.NAME = GROUP_NAMES[k - 1].name;
    g.ISON = false;
    g.ITIME = 1;
  }

  // Groups and datasets of the components that are on.
  auto series = [&o](int k) -> int& { return o.OUTLIST(k).SERIES; };
  // No predictor stage fills predicted fields, with "PREDICTOR_CORRECTOR" or without.
  o.OUT_PRED_DEPTH = o.OUT_PRED_WSE = o.OUT_PRED_VEL = false;
  const bool sed = m.sed.CALC_SEDIMENT_TRANSPORT, bathy = m.geo.BATHYUPDATE;
  if (!sed) {
    series(OUT_GROUP_SED) = series(OUT_GROUP_BEDCOMP) = series(OUT_GROUP_SEDFRAC) = 0;
    if (!bathy) series(OUT_GROUP_MORPH) = 0;
  } else if (m.sed.SINGLE_GRAIN_SIZE) {
    series(OUT_GROUP_BEDCOMP) = series(OUT_GROUP_SEDFRAC) = 0;
  } else if (series(OUT_GROUP_BEDCOMP) == 0) {
    series(OUT_GROUP_BEDCOMP) = series(OUT_GROUP_MORPH);
  }
  if (!m.sal.SALTRANS) series(OUT_GROUP_SALT) = 0;
  if (!m.heat.CALC_HEAT) series(OUT_GROUP_TEMP) = 0;
  if (!sed) {
    if (!m.sal.SALTRANS) series(OUT_GROUP_TRANS) = 0;
    o.OUT_MORPH = false;
    if (!bathy) series(OUT_GROUP_MORPH) = 0;
  }
  if (m.tav.noptset <= RUNMODE_FLOW_ALONE) {
    series(OUT_GROUP_WAVE) = series(OUT_GROUP_WAVEADV) = 0;
    o.OUT_WAVE_DETAILS = o.OUT_WAVE_DISS = o.OUT_WAVE_RAD_STRESS = o.OUT_WAVE_ORB_VEL = o.OUT_WAVE_LENGTH = false;
    o.OUT_WAVE_VEL = o.OUT_WAVE_VEL_MAG = o.OUT_ROLLER_ENERGY = o.OUT_ROLLER_STRESS = false;
  } else {
    if (o.OUT_WAVE_DETAILS) {
      o.OUT_WAVE_DISS = o.OUT_WAVE_BREAK = o.OUT_WAVE_RAD_STRESS = o.OUT_WAVE_ORB_VEL = o.OUT_WAVE_LENGTH = true;
      o.OUT_ROLLER_ENERGY = o.OUT_ROLLER_STRESS = true;
    }
    if (!roller_on(m)) o.OUT_ROLLER_ENERGY = o.OUT_ROLLER_STRESS = o.OUT_ROLLER_DISS = false;
    if (!f.WAVE_MASS_FLUX_ON) o.OUT_WAVE_VEL = o.OUT_WAVE_VEL_MAG = false;
  }
  // Atmospheric pressure of a field or a curve; asked for without either, it is not
  // written. The meteorological group writes it with or without wind.
  if (!pressure_input(m) && !pressure_curve(m)) {
    const std::string why = "  The run has no atmospheric pressure input (a pressure curve or field)";
    if (o.OUT_ATM_PRES) not_written("Atm_Pressure", why);
    if (o.OUT_ATM_PRES_GRAD) not_written("Atm_Pressure_GradX, Atm_Pressure_GradY", why);
    o.OUT_ATM_PRES = o.OUT_ATM_PRES_GRAD = false;
  }
  const bool pressure = o.OUT_ATM_PRES || o.OUT_ATM_PRES_GRAD;
  if (pressure && series(OUT_GROUP_MET) == 0)
    not_written("Atm_Pressure", "  The meteorological output has no output times (WIND_OUT_TIMES_LIST)");
  if (!wind_input(m)) {
    if (!pressure) series(OUT_GROUP_MET) = 0;
    o.OUT_WIND_MAG = o.OUT_WIND_STRESS = o.OUT_WIND_STRESS_MAG = false;
  }
  if (m.tav.nfsch == 0 && m.diag.DEBUGMODE) o.OUT_PRES_RES = o.OUT_VEL_RES = true;
  if (m.tav.nfsch > 0) o.OUT_PRES_RES = o.OUT_VEL_RES = false;
  // Friction datasets asked for without a list of their own follow the velocity group.
  if ((o.OUT_MEAN_SHEAR || o.OUT_NORM_ROUGH || o.OUT_NORM_APP_ROUGH) && series(OUT_GROUP_FRIC) == 0)
    follow(o.OUTLIST(OUT_GROUP_FRIC), o.OUTLIST(OUT_GROUP_VEL));
  // The friction group writes every roughness height; those of the bedforms exist
  // only where the friction follows the bed. One the cards ask for that the friction
  // does not compute is said once and left out.
  const FRIC_DEF& fr = m.fric;
  const struct {
    bool OUT_DEF::*on;
    const char* name;
    const Array1<float>& field;
  } heights[] = {{&OUT_DEF::OUT_ROUGH_RIPPLE, "Roughness_Height_Ripple", fr.RKSR},
                 {&OUT_DEF::OUT_ROUGH_MEGARIPPLE, "Roughness_Height_Megaripple", fr.RKSMR},
                 {&OUT_DEF::OUT_ROUGH_DUNE, "Roughness_Height_Dune", fr.RKSD},
                 {&OUT_DEF::OUT_ROUGH_GRAIN, "Roughness_Height_Grain", fr.RKSG},
                 {&OUT_DEF::OUT_ROUGH_TRANSPORT, "Roughness_Height_Transport_Current", fr.RKSTC}};
  if (series(OUT_GROUP_FRIC) > 0) {
    o.OUT_ROUGH_TOTAL = o.OUT_MANNING = true;
    for (const auto& h : heights) {
      const bool computed = h.field.size() >= m.geo.NCELLS;
      if (o.*(h.on) && !computed)
        not_written(h.name, "  The friction of this run does not compute it (bedform roughness only)");
      o.*(h.on) = computed;
    }
  }

  // Output times of each group; times already reached at set-up are passed over.
  const double now = m.time.SIM_TIME_HOURS;
  for (int k = 1; k <= OUT_NGROUPS; ++k) {
    OUT_GROUP& g = o.OUTLIST(k);
    if (g.SERIES == 0) {
      g.ISON = false;
      g.NTIMES = 0;
      continue;
    }
    const OUT_SERIES& s = o.OUTSERIES(g.SERIES);
    g.NTIMES = s.NTIMES;
    if (g.NTIMES == 0) {
      g.ISON = false;
      continue;
    }
    g.TIMES = s.TIMES;
    g.ITIME = 1;
    g.ISON = true;
    while (g.ITIME <= g.NTIMES && now > g.TIMES(g.ITIME) + 0.0001) g.ITIME += 1;
    g.FILE = resolve_output_name(m, g.FILE);
  }
  if (morph_with_water_level(m)) {
    OUT_GROUP& g = o.OUTLIST(OUT_GROUP_MORPH);
    g.FILE = resolve_output_name(m, g.FILE);
  }

  // Groups that follow another group's times and file.
  if (series(OUT_GROUP_TRANS) > 0) {
    const OUT_GROUP& trans = o.OUTLIST(OUT_GROUP_TRANS);
    if (series(OUT_GROUP_SED) == 0 && sed) follow(o.OUTLIST(OUT_GROUP_SED), trans);
    if (series(OUT_GROUP_SALT) == 0 && m.sal.SALTRANS) follow(o.OUTLIST(OUT_GROUP_SALT), trans);
    if (series(OUT_GROUP_TEMP) == 0 && m.heat.CALC_HEAT) follow(o.OUTLIST(OUT_GROUP_TEMP), trans);
  }
  if (series(OUT_GROUP_WAVE) > 0 && series(OUT_GROUP_WAVEADV) == 0 && o.OUT_WAVE_DETAILS && m.tav.WAVEFLAG)
    follow(o.OUTLIST(OUT_GROUP_WAVEADV), o.OUTLIST(OUT_GROUP_WAVE));

  // Total flux velocity only with the wave mass flux.
  if (!f.WAVE_MASS_FLUX_ON) o.OUT_TOTAL_VEL = o.OUT_TOTAL_VEL_MAG = o.OUT_WAVE_VEL = o.OUT_WAVE_VEL_MAG = false;
  if (!o.OUT_TOTAL_VEL) o.OUT_TOTAL_VEL_MAG = false;

  // Whether the run goes on with the files of the run it continues, keeping of them
  // what that run wrote up to the hot start; the record of the run's text outputs; then
  // the files of an earlier run that it does not continue.
  // Every file is checked at set-up; what the run does to the files (the records kept,
  // the record of the text outputs, the deletions) waits for the start of its files.
  o.SUPER_PREFIX = rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME);
  const std::vector<OUT_SERIES_FILE> outputs = series_files(m);
  name_outputs(m);
  HOT_CONTINUATION(m, outputs);
  OUT_CHECK_SERIES_FILES(m, outputs);
  check_old_files(m);
  if (o.WRITE_SUPER) {
    OUT_CHECK_REPLACEABLE(m, o.SUPER_PREFIX + ".xy", OUT_QEL_XY_SIGNATURE);
    for (const RUN_FILE& f : m.files.WRITTEN)
      if (f.USE.starts_with("QEL dataset ")) OUT_CHECK_REPLACEABLE(m, f.NAME, OUT_QEL_DATASET_SIGNATURE);
  }
  const double kept_to = m.hot.CONTINUED ? m.hot.CONTINUED_FROM : -1.0;
  RUN_FILES_AT_START(m, [outputs, kept_to](Model& m) {
    if (kept_to >= 0.0) OUT_KEEP_RECORDS_UP_TO(m, outputs, kept_to);
    OUT_RECORD_TEXT_OUTPUTS(m, outputs);
    clean_old_files(m);
  });

  // Work storage of the writers. The morphology change is counted from the bed at
  // set-up; the grid keeps that bed itself only for bathymetry updates.
  GEO_DEF& g = m.geo;
  if (!g.ZB0.allocated()) g.ZB0 = g.ZB;
  o.WORK_FULL.allocate(g.NCELLSFULL);
  o.WORK_VEC.allocate(2, g.NCELLSFULL);
  o.VECX.allocate(g.NCELLSD);
  o.VECY.allocate(g.NCELLSD);
  o.VAL.allocate(g.NCELLSD);

  // QEL super file and scatter set of the cell centres.
  o.QEL_STARTED.clear();
  o.TECPLOT_HIS_STARTED = false;
  // Cell areas, once, into the common solution file (and a QEL dataset), at the time of
  // the set-up. A continued run finds them in the files of the earlier run and leaves
  // those as they are.
  const float set_up_hours = m.time.SIM_TIME_HOURS;
  RUN_FILES_AT_START(m, [set_up_hours](Model& m) {
    OUT_DEF& o = m.out;
    // The QEL writers stamp their blocks with the clock: that of the set-up.
    const float clock = m.time.SIM_TIME_HOURS;
    m.time.SIM_TIME_HOURS = set_up_hours;
    if (o.WRITE_SUPER) {
      WRITE_SUP_FILE(m, o.SUPER_PREFIX);
      WRITE_XY_FILE(m, o.SUPER_PREFIX, rtrim(m.tav.CASENAME));
    }
    const bool continued = m.hot.CONTINUED;
    const std::string group = rtrim(o.SIMLABEL) + "/";
    if (o.OUT_AREA && o.WRITE_SUPER && !(continued && file_exists(QEL_DATASET_FILE(o.SUPER_PREFIX, "area"))))
      WRITE_SCAL_DAT_FILE(m, o.SUPER_PREFIX, "area", "area", m.geo.AREAP);
    if (o.OUT_AREA && !(continued && OUT_PRYL_HAS_GROUP(o.SOL_FILE, group + "Cell_Area")))
      WRITESCALH5(m, o.SOL_FILE, group, "Cell_Area", m.geo.AREAP, "m^2", set_up_hours, 1);
    m.time.SIM_TIME_HOURS = clock;
  });
}

void OUT_PRINT(Model& m) {
  const OUT_DEF& o = m.out;
  auto name_ext = [](const std::string& file) {
    std::string dir, base, ext;
    FILEPARTS(file, dir, base, ext);
    return rtrim(base) + (trim(ext).empty() ? "" : "." + rtrim(ext));
  };
  auto left = [](std::string s, std::size_t w) {
    s.resize(w, ' ');
    return s;
  };
  std::vector<std::string> lines = {"", "Global Output"};
  if (!trim(o.OUTPATH).empty()) lines.push_back("  Output Path:                 " + fmt_x(1) + rtrim(o.OUTPATH));
  lines.push_back("  Simulation Label:            " + fmt_x(1) + rtrim(o.SIMLABEL));
  // One line for each group the run writes, with the file it writes into (the groups
  // that follow the transport group write into its file); the groups without a writer
  // in this version stop the run when due and are not listed.
  struct FileLine {
    int group;
    const char* label;
  };
  const FileLine files[] = {
      {OUT_GROUP_WSE, "  Water Level File:            "},
      {OUT_GROUP_VEL, "  Current Velocity File:       "},
      {OUT_GROUP_EDDY, "  Eddy Viscosity File:         "},
      {OUT_GROUP_SED, "  Sediment File:               "},
      {OUT_GROUP_MORPH, "  Morphology Change File:      "},
      {OUT_GROUP_SALT, "  Salinity File:               "},
      {OUT_GROUP_TEMP, "  Temperature File:            "},
      {OUT_GROUP_WAVE, "  Wave File:                   "},
      {OUT_GROUP_MET, "  Meteorological File:         "},
      {OUT_GROUP_BEDCOMP, "  Bed Composition File:        "},
      {OUT_GROUP_FRIC, "  Bed Friction/Roughness File: "},
  };
  for (const FileLine& f : files) {
    const bool written = o.OUTLIST(f.group).ISON || (f.group == OUT_GROUP_MORPH && morph_with_water_level(m));
    if (written) lines.push_back(f.label + fmt_x(1) + name_ext(o.OUTLIST(f.group).FILE));
  }
  if (o.OUT_AREA) lines.push_back("  Cell Area File:              " + fmt_x(1) + name_ext(o.SOL_FILE));
  if (o.WRITE_SUPER)
    lines.push_back("  QEL Super File:              " + fmt_x(1) + name_ext(o.SUPER_PREFIX + "_sol.sup"));
  if (o.WRITE_TECPLOT) {
    lines.push_back("  Tecplot Snapshot File:       " + fmt_x(1) + o.TECPLOT_DAT_FILE);
    lines.push_back("  Tecplot History File:        " + fmt_x(1) + o.TECPLOT_HIS_FILE);
  }
  if (m.diag.DEBUGMODE) lines.push_back("  Diagnostic File:             " + fmt_x(1) + o.DEBUG_FILE);
  if (o.OBS_CELLS_ON) {
    lines.push_back("Observation Cells:              ON");
    const char* labels[OUT_NOBSKINDS] = {"  Time series increment:     ", "  Flow rate increment:       ",
                                         "  Transport increment:       ", "  Bed increment:             "};
    for (int k = 1; k <= OUT_NOBSKINDS; ++k)
      if (o.OBS(k).ISON) lines.push_back(labels[k - 1] + fmt_f(o.OBS(k).INCREMENT, 8, 2) + " sec");
  }
  if (o.SAVE_POINTS_ON) {
    lines.push_back("");
    lines.push_back("Save Points:                    ON");
    const GEO_DEF& g = m.geo;
    for (int k = 1; k <= OUT_NSAVEPTGROUPS; ++k) {
      const SAVEPT_GROUP& s = o.SAVEPT(k);
      if (!s.ISON) continue;
      lines.push_back("  Group:                        " + s.NAME);
      lines.push_back("  Number of variables:          " + fmt_i(s.NVARS, 2));
      lines.push_back("    Variable,   File,                                   Units");
      for (int v = 1; v <= s.NVARS; ++v)
        lines.push_back(fmt_x(4) + fmt_x(2) + left(s.NAMES(v), 10) + left(name_ext(s.FILES(v)), 40) + "'" +
                        rtrim(s.OUNIT(v)) + "'");
      lines.push_back("  Number of Points:            " + fmt_i(s.NPTS, 4));
      lines.push_back("  Point ID, Point Name,          Cell ID,   X-Coordinate (m),  Y-Coordinate (m)");
      for (int p = 1; p <= s.NPTS; ++p) {
        const int c = s.CELL(p);
        const int id = g.MAPID.allocated() && c >= 1 && c <= g.MAPID.size() ? g.MAPID(c) : c;
        lines.push_back(fmt_x(2) + fmt_i(p, 6) + fmt_x(5) + left(s.ID(p), 20) + fmt_i(id, 6) + fmt_f(s.X(p), 12, 3) +
                        fmt_x(7) + fmt_f(s.Y(p), 12, 3));
      }
    }
  }
  for (auto& l : lines) l = diag_trim_line(l);
  DiagFileHold hold;
  diag_write_screen(lines);
  diag_write_file(lines);
}

void OUT_WARN_UNREACHED_TIMES(const Model& m) {
  OUT_WARN_TIMES_OUTSIDE_RUN(m);
  if (m.tav.nfsch != 0) return;  // the explicit steps take the nearest step, half a step either side
  const OUT_DEF& o = m.out;
  const TIME_DEF& t = m.time;
  const double dt = t.STEP_DT_CARD;
  for (int k = 1; k <= o.OUTSERIES.size(); ++k) {
    bool followed = false;
    for (int g = 1; g <= OUT_NGROUPS; ++g) followed = followed || (o.OUTLIST(g).ISON && o.OUTLIST(g).SERIES == k);
    if (!followed) continue;
    const OUT_SERIES& s = o.OUTSERIES(k);
    TIME_REACH r;
    for (int i = 1; i <= s.NTIMES; ++i)
      TIME_REACH_ADD(r, 3600.0 * s.TIMES(i), t.SIM_TIME_SEC, dt, t.RUN_DURATION_SEC, dt / 3.0);
    if (r.reached == r.asked) continue;
    DIAG_PRINT_WARNING("Output times between the ends of the time steps are not written: TIME_LIST_" + fmt_i0(k),
                       "  Written at " + fmt_i0(r.reached) + " of the " + fmt_i0(r.asked) +
                           " times of the run; the first not written: " + fmt_f(r.first_missed / 3600.0, 0, 3) + " hrs",
                       "  Time step: " + fmt_f(dt, 0, 2) +
                           " s; a time is written by the step that ends within a third of a step of it");
  }
  if (m.out.OBS_CELLS_ON)
    for (int k = 1; k <= OUT_NOBSKINDS; ++k) OBS_WARN_UNREACHED_TIMES(m, k);
}
