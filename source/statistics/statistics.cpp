// Statistics settings: defaults, the statistics cards, the set-up of the groups with
// their windows and accumulators, the grid smoothness and the summary.
#include "statistics/statistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "hot_start/hot_start.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_text.h"
#include "statistics/stat_catalogue.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"
#include "utilities/unitconv_lib.h"

namespace {

using S = STAT_DEF;

// The statistics cards with their aliases: the window each sets and the switch it
// turns on.
struct StatCard {
  std::string_view words[2];
  STAT_WINDOW S::*window;
  bool S::*on;
};
constexpr StatCard STAT_CARD_TABLE[] = {
    {{"GLOBAL_STATISTICS", ""}, &S::STATGLOBAL, &S::STATGLOBALON},
    {{"HYDRO_STATISTICS", "FLOW_STATISTICS"}, &S::STATFLOW, &S::STATFLOWON},
    {{"SEDIMENT_STATISTICS", "SED_STATISTICS"}, &S::STATSED, &S::STATSEDON},
    {{"SALINITY_STATISTICS", "SALT_STATISTICS"}, &S::STATSAL, &S::STATSALON},
    {{"WAVE_STATISTICS", ""}, &S::STATWAVE, &S::STATWAVEON},
};

// Start, end and interval from the card's own line, converted from the card's time
// unit to seconds. Values the line does not give keep what the window holds.
void read_window(CardStream& cards, STAT_WINDOW& w) {
  cards.backspace();
  std::string line;
  cards.read_line(line);
  FreeReader rd(line);
  rd.skip();
  float v[3] = {w.TSTART, w.TEND, w.TINTERVAL};
  bool given[3] = {false, false, false};
  int n = 0;
  while (n < 3 && !rd.at_end() && !CARD_IS_COMMENT(rd.tokens()[rd.position()])) {
    given[n] = !rd.tokens()[rd.position()].empty;
    if (!rd.read(v[n]))
      DIAG_PRINT_ERROR("Invalid Card Specification: ", line,
                       "  Start, end and update interval must be numbers, followed by an optional time unit",
                       card_where(cards));
    ++n;
  }
  std::string unit = "hrs";
  if (n == 3 && !rd.at_end() && !CARD_IS_COMMENT(rd.tokens()[rd.position()])) rd.read(unit);
  if (!(given[0] && given[1] && given[2]))
    DIAG_PRINT_WARNING("Missing values on statistics card: " + rtrim(cards.CARDNAME),
                       "  Start, end and update interval expected; the missing ones keep their earlier values",
                       card_where(cards));
  card_check_units(cards, unit, "sec");
  // Times of the run: never negative (-1, a value left unset, is no card's value), and
  // the ends of the window no later than the longest span of the cards' times, as the
  // start-up ramp's (the summary holds them in hours).
  for (int k = 0; k < 3; ++k) {
    if (!given[k]) continue;
    float hours = v[k];
    UNITCONV_SCAL(unit, "hrs", hours);
    UNITCONV_SCAL(unit, "sec", v[k]);
    card_check_range(cards, v[k], 0.0, FLT_MAX);
    if (k < 2) card_check_range(cards, hours, 0.0, TIME_RAMP_MAX_HOURS, "hrs");
  }
  // A window with an end must end after it starts, and its updates fit into it.
  if (v[1] >= 0.0f && v[0] >= 0.0f && v[1] <= v[0])
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Statistics window does not end after it starts",
                     card_where(cards));
  if (v[1] >= 0.0f && v[0] >= 0.0f && v[2] > v[1] - v[0])
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Statistics update interval is longer than the window",
                     card_where(cards));
  w.TSTART = v[0];
  w.TEND = v[1];
  w.TINTERVAL = v[2];
  w.CARD = card_where(cards);
}

// An update interval of the card below the time step is raised to the step.
void raise_interval(STAT_WINDOW& w, double dtsec) {
  if (static_cast<double>(w.TINTERVAL) >= dtsec) return;
  if (w.TINTERVAL >= 0.0f)
    DIAG_PRINT_WARNING("Statistics update interval is shorter than the time step:",
                       "  Interval: " + fmt_f(w.TINTERVAL, 0, 2) + " s, raised to the time step " +
                           fmt_f(dtsec, 0, 2) + " s",
                       w.CARD);
  w.TINTERVAL = static_cast<float>(dtsec);
}

// A group window without an end of its own takes the global window; otherwise its
// interval is at least the time step.
void fix_window(STAT_WINDOW& w, const STAT_WINDOW& global, double dtsec) {
  if (w.TEND < 0.0f)
    w = global;
  else
    raise_interval(w, dtsec);
}

// The old statistics file. One that a group would append to must be a PRYL file and
// no input of the run; one of this model is removed unless the run continues the run
// that wrote it.
void check_old_file(Model& m) {
  const STAT_DEF& s = m.stat;
  const std::string file = rtrim(s.STATFILE);
  if (!file_exists(file)) return;
  const bool written = s.STATFLOWON || s.STATSEDON || s.STATSALON || s.STATWAVEON;
  const bool input = OUT_IS_RUN_INPUT(m, file), pryl = OUT_IS_PRYL_FILE(file);
  if (written && input) RUN_FILE_INPUT_ERROR(m, file);
  if (written && !pryl) {
    RUN_FILES_CHECK_FILE(m, file);
    DIAG_PRINT_ERROR("Output file exists and is not a PRYL file written by this model: ", file,
                     "  The file is not deleted");
  }
  if (input || !pryl) return;
  // Deleted once the run's files are started.
  RUN_FILES_AT_START(m, [file](Model& m) {
    if (!file_exists(file) || HOT_KEEPS_OUTPUT(m, file)) return;
    std::error_code ec;
    if (!std::filesystem::remove(native_path(file), ec)) DIAG_PRINT_ERROR("Could not access output file ", file);
  });
}

// A window that starts after the end of the run takes no sample in it and writes
// nothing (the implicit steps; the explicit ones keep no statistics).
bool starts_after_run(const Model& m, const STAT_WINDOW& w) {
  return m.tav.nfsch == 0 && static_cast<double>(w.TSTART) > m.time.RUN_DURATION_SEC + STAT_DUE_TOLERANCE_SEC;
}

void print_group(const Model& m, std::vector<std::string>& lines, const std::string& name, const STAT_WINDOW& w) {
  const auto hours = [](float sec) { return fmt_f(sec / 3600.0f, 10, 2) + " hrs"; };
  lines.emplace_back("");
  lines.push_back(name + " Statistics:                ON");
  lines.push_back("  Starting at:                " + hours(w.TSTART));
  lines.push_back("  Ending at:                  " + hours(w.TEND));
  lines.push_back("  Duration:                   " + hours(w.TEND - w.TSTART));
  lines.push_back("  Update Interval:            " + hours(w.TINTERVAL));
  if (starts_after_run(m, w))
    lines.push_back("  Written:                    none, the run ends at " +
                    fmt_f(m.time.RUN_DURATION_SEC / 3600.0, 0, 2) + " hrs");
}

// The window and the end of the run in hours, with the decimals that show the time
// `apart` (s) of the window apart from the end of the run.
std::string window_and_end(const Model& m, const STAT_WINDOW& w, double apart) {
  const double end = m.time.RUN_DURATION_SEC / 3600.0;
  const int d = TIME_DECIMALS_APART(apart / 3600.0, end, 2);
  return "  Window: " + fmt_f(w.TSTART / 3600.0, 0, d) + " to " + fmt_f(w.TEND / 3600.0, 0, d) +
         " hrs, the run ends at " + fmt_f(end, 0, d) + " hrs";
}

void after_run(const Model& m, const char* group, const STAT_WINDOW& w) {
  if (!starts_after_run(m, w)) return;
  DIAG_PRINT_WARNING(std::string(group) + " statistics window starts after the end of the run",
                     window_and_end(m, w, w.TSTART),
                     "  The run takes no sample and writes no statistics of the group", w.CARD);
}

// Whether the run writes a hot start after its start, which a run continued from it
// takes the statistics in progress from.
bool writes_hot_start(const Model& m) {
  const HOT_DEF& h = m.hot;
  const TIME_DEF& t = m.time;
  const double tol = HOT_DUE_TOLERANCE_SEC, t0 = t.SIM_TIME_SEC, t1 = t.RUN_DURATION_SEC + tol;
  if (!h.HOTOUT) return false;
  const double at = 3600.0 * static_cast<double>(h.HOTTIME), every = 3600.0 * static_cast<double>(h.HOTINTERVAL);
  if (h.HOTTIMEON && at > t0 + tol && at <= t1) return true;
  return h.HOTINTON && every > 0.0 && (std::floor((t0 + tol) / every) + 1.0) * every <= t1;
}

// A window that starts within the run and ends after it, in a run that writes no hot
// start: its period never ends within the run, so no continued run writes its samples
// either. The run writes the group at most once, at the window's start.
void ends_after_run(const Model& m, const char* group, const STAT_WINDOW& w) {
  const TIME_DEF& t = m.time;
  if (m.tav.nfsch != 0 || starts_after_run(m, w) || writes_hot_start(m)) return;
  const double start = w.TSTART, end = w.TEND, tol = STAT_DUE_TOLERANCE_SEC;
  const double last = std::max(t.RUN_DURATION_SEC, t.SIM_TIME_SEC + t.STEP_DT_CARD);
  // An end within half a step of the end of the run is written there.
  if (!(end > last + tol) || STAT_PERIOD_END_AT_RUN_END(w, t) >= 0.0) return;
  // The sample of the window's start is written at once: the one before the first step
  // of a cold start, or that of a step ending there.
  TIME_REACH r;
  TIME_REACH_ADD(r, start, t.SIM_TIME_SEC, t.STEP_DT_CARD, t.RUN_DURATION_SEC, tol);
  const bool once = (m.hot.COLD_START && std::fabs(start - t.SIM_TIME_SEC) <= tol) || r.reached > 0;
  const auto hours = [](double sec) { return fmt_f(sec / 3600.0, 0, 2); };
  DIAG_PRINT_WARNING(std::string(group) + " statistics window ends after the end of the run, which writes no hot start",
                     window_and_end(m, w, end),
                     once ? "  The group is written once, at " + hours(start) +
                                " hrs with the one sample of that time; the samples after it are lost"
                          : std::string("  No statistics of the group are written; its samples are lost"),
                     w.CARD);
}

// A group writes its period at a step that ends within STAT_DUE_TOLERANCE_SEC of the
// period's end; a period that ends between two steps is not written and its samples go
// on into the next period that a step end meets. Said once at set-up for each group.
void unreached_periods(const Model& m, const char* group, const STAT_WINDOW& w) {
  if (m.tav.nfsch != 0) return;  // the explicit steps keep no statistics
  const TIME_DEF& t = m.time;
  const double period = static_cast<double>(w.TEND) - static_cast<double>(w.TSTART);
  if (!(period >= t.STEP_DT_CARD)) return;
  TIME_REACH r;
  const double at_end = STAT_PERIOD_END_AT_RUN_END(w, t);
  for (double end = static_cast<double>(w.TSTART) + period; end <= t.RUN_DURATION_SEC + STAT_DUE_TOLERANCE_SEC;
       end += period) {
    // The period that ends with the run is written at its last step.
    if (at_end >= 0.0 && std::fabs(end - at_end) <= STAT_DUE_TOLERANCE_SEC &&
        end > t.SIM_TIME_SEC + STAT_DUE_TOLERANCE_SEC) {
      r.asked += 1;
      r.reached += 1;
      continue;
    }
    TIME_REACH_ADD(r, end, t.SIM_TIME_SEC, t.STEP_DT_CARD, t.RUN_DURATION_SEC, STAT_DUE_TOLERANCE_SEC);
  }
  if (r.reached == r.asked) return;
  DIAG_PRINT_WARNING(std::string(group) + " statistics periods that end between two time steps are not written",
                     "  Period: " + fmt_f(period / 3600.0, 0, 3) + " hrs, time step: " + fmt_f(t.STEP_DT_CARD, 0, 2) +
                         " s",
                     "  Written at " + fmt_i0(r.reached) + " of the " + fmt_i0(r.asked) +
                         " period ends of the run; the first not written: " + fmt_f(r.first_missed / 3600.0, 0, 3) +
                         " hrs",
                     "  The samples of a period not written go on into the next one that is", w.CARD);
}

}  // namespace

void STAT_DEFAULT(Model& m) {
  m.stat = STAT_DEF{};
  m.stat.STATFILE = rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME) + "_stat.h5";
}

bool STAT_CARDS(Model& m, CardStream& cards) {
  for (const StatCard& c : STAT_CARD_TABLE)
    for (std::string_view word : c.words) {
      if (word.empty() || cards.CARDNAME != word) continue;
      read_window(cards, m.stat.*(c.window));
      m.stat.*(c.on) = true;
      return true;
    }
  return false;
}

void STAT_INIT(Model& m) {
  STAT_DEF& s = m.stat;
  const double dtsec = m.time.STEP_DT;
  s.STATGROUP = rtrim(m.out.SIMLABEL) + "/";
  if (s.STATGLOBALON) {
    s.STATFLOWON = true;
    if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE) s.STATWAVEON = true;
    raise_interval(s.STATGLOBAL, dtsec);
    if (m.sed.CALC_SEDIMENT_TRANSPORT) s.STATSEDON = true;
    if (m.sal.SALTRANS) s.STATSALON = true;
  }
  if (!m.sed.CALC_SEDIMENT_TRANSPORT) s.STATSEDON = false;
  if (!m.sal.SALTRANS) s.STATSALON = false;
  if (m.tav.noptset < RUNMODE_FLOW_WAVE_INLINE) s.STATWAVEON = false;
  check_old_file(m);
  if (s.STATFLOWON) STAT_INIT_FLOW(m);
  if (s.STATSEDON) STAT_INIT_SED(m);
  if (s.STATSALON) STAT_INIT_SAL(m);
  if (s.STATWAVEON) STAT_INIT_WAVE(m);
  // A continued run appends to the statistics file: the periods it already holds (once
  // those after the hot start have given way, when the run's files are started) are not
  // written again.
  if (!m.hot.CONTINUED) return;
  RUN_FILES_AT_START(m, [](Model& m) {
    STAT_DEF& s = m.stat;
    if (s.STATFLOWON) s.STATFLOW.LASTWRITE = STAT_LAST_WRITTEN(m, StatGroup::FLOW);
    if (s.STATSEDON) s.STATSED.LASTWRITE = STAT_LAST_WRITTEN(m, StatGroup::SED);
    if (s.STATSALON) s.STATSAL.LASTWRITE = STAT_LAST_WRITTEN(m, StatGroup::SAL);
    if (s.STATWAVEON) s.STATWAVE.LASTWRITE = STAT_LAST_WRITTEN(m, StatGroup::WAVE);
  });
}

bool STAT_WRITES_FILE(const Model& m) {
  const STAT_DEF& s = m.stat;
  return s.STATGLOBALON || s.STATFLOWON || s.STATSEDON || s.STATSALON || s.STATWAVEON;
}

void STAT_INIT_FLOW(Model& m) {
  fix_window(m.stat.STATFLOW, m.stat.STATGLOBAL, m.time.STEP_DT);
  STAT_ALLOCATE(m, StatGroup::FLOW);
  if (m.stat.QAREACHG.allocated()) STAT_GRID_SMOOTHNESS(m);
}

void STAT_INIT_SED(Model& m) {
  fix_window(m.stat.STATSED, m.stat.STATGLOBAL, m.time.STEP_DT);
  STAT_ALLOCATE(m, StatGroup::SED);
}

void STAT_INIT_SAL(Model& m) {
  fix_window(m.stat.STATSAL, m.stat.STATGLOBAL, m.time.STEP_DT);
  STAT_ALLOCATE(m, StatGroup::SAL);
}

void STAT_INIT_WAVE(Model& m) {
  // The wave interval defaults to the time step before the global window applies.
  STAT_WINDOW& w = m.stat.STATWAVE;
  if (w.TINTERVAL < 0.0f) w.TINTERVAL = static_cast<float>(m.time.STEP_DT);
  if (w.TEND < 0.0f) w = m.stat.STATGLOBAL;
  STAT_ALLOCATE(m, StatGroup::WAVE);
}

void STAT_GRID_SMOOTHNESS(Model& m) {
  const GEO_DEF& g = m.geo;
  Array1<float>& q = m.stat.QAREACHG;
  const int nc = g.NCELLS;
  // Area change over the distance between centres, relative to the square root of the
  // smaller area; neighbours at no distance or of no area carry no measure.
  const auto distance = [&g](int i, int j) { return std::hypot(g.X(j) - g.X(i), g.Y(j) - g.Y(i)); };
  const auto usable = [&](int i, int j) { return j >= 1 && g.AREAP(j) > 0.0f && distance(i, j) > 0.0f; };
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    q(i) = 0.0f;
    if (g.NCFACE(i) < 1 || !(g.AREAP(i) > 0.0f)) continue;
    const float ai = g.AREAP(i);
    int big = i;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i);
      if (usable(i, j) && g.AREAP(j) > g.AREAP(big)) big = j;
    }
    if (big != i) q(i) = ((g.AREAP(big) - ai) / std::sqrt(ai)) / distance(i, big);
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int j = g.CELL2CELL(k, i);
      if (!usable(i, j)) continue;
      const float v = ((ai - g.AREAP(j)) / std::sqrt(std::min(ai, g.AREAP(j)))) / distance(i, j);
      q(i) = std::max(q(i), v);
    }
  }
}

void STAT_PRINT(Model& m) {
  const STAT_DEF& s = m.stat;
  std::vector<std::string> lines;
  if (s.STATFLOWON) print_group(m, lines, "Flow", s.STATFLOW);
  if (s.STATSEDON) print_group(m, lines, "Sediment", s.STATSED);
  if (s.STATSALON) print_group(m, lines, "Salinity", s.STATSAL);
  if (s.STATWAVEON) print_group(m, lines, "Waves", s.STATWAVE);
  if (!lines.empty()) diag_write_block(lines);
}

void STAT_WARN_UNREACHED_PERIODS(const Model& m) {
  const STAT_DEF& s = m.stat;
  if (s.STATFLOWON) after_run(m, "Flow", s.STATFLOW);
  if (s.STATSEDON) after_run(m, "Sediment", s.STATSED);
  if (s.STATSALON) after_run(m, "Salinity", s.STATSAL);
  if (s.STATWAVEON) after_run(m, "Wave", s.STATWAVE);
  if (s.STATFLOWON) ends_after_run(m, "Flow", s.STATFLOW);
  if (s.STATSEDON) ends_after_run(m, "Sediment", s.STATSED);
  if (s.STATSALON) ends_after_run(m, "Salinity", s.STATSAL);
  if (s.STATWAVEON) ends_after_run(m, "Wave", s.STATWAVE);
  if (s.STATFLOWON) unreached_periods(m, "Flow", s.STATFLOW);
  if (s.STATSEDON) unreached_periods(m, "Sediment", s.STATSED);
  if (s.STATSALON) unreached_periods(m, "Salinity", s.STATSAL);
  if (s.STATWAVEON) unreached_periods(m, "Wave", s.STATWAVE);
}
