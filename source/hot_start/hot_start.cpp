// Start mode of a run and its hot-start settings: defaults, the hot-start and
// initial-condition cards, the checks after the card loop and the summary.
#include "hot_start/hot_start.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "PRYL/prl_binding.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// A bare name lies in the card file's directory.
std::string with_card_dir(const Model& m, const std::string& name) {
  std::string dir, base, ext;
  FILEPARTS(name, dir, base, ext);
  return dir.empty() ? rtrim(m.tav.FLOWPATH) + name : name;
}

// "INITIAL_STARTUP_FILE", "INITIAL_CONDITION_FILE": the file (and for ".h5" files the
// dataset path); "NONE" or "DEFAULT" as the name written on the card asks a cold start.
void initial_condition_file(Model& m, CardStream& cards) {
  HOT_DEF& h = m.hot;
  const std::string written = card_words(cards, 1)[0];
  if (FILEEXT(written).empty()) {
    // A value without an extension is both the file and the dataset path.
    h.ICFILE = written;
    h.ICPATH = written;
  } else {
    CARD_DATASET(cards, h.ICFILE, m.tav.FLOWPATH, h.ICFILE, h.ICPATH);
  }
  std::string dir, base, ext;
  FILEPARTS(written, dir, base, ext);
  const std::string name = upper(base + (ext.empty() ? "" : "." + ext));
  if (name.compare(0, 7, "DEFAULT") == 0 || name.compare(0, 4, "NONE") == 0) {
    h.ICFILE = "NONE";
    h.COLD_START = true;
    return;
  }
  h.COLD_START = false;
  h.ICFILE = with_card_dir(m, h.ICFILE);
}

// A time in hours, "hrs" when no unit is written; a unit the card cannot take stops
// the run naming the card.
float hours(CardStream& cards) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(cards, "hrs", "hrs", v, status);
  return v;
}

// A hot-start output time or interval: after the start of the run (the first file can
// be written at the end of the first step only).
float output_hours(CardStream& cards) {
  const float v = hours(cards);
  if (!(v > 0.0f))
    DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(),
                     "  Card value out of range: " + fmt_f(v, 0, 2) + " hrs", "  Allowed: more than 0 hrs",
                     card_where(cards));
  return v;
}

struct HotCard {
  std::vector<std::string_view> keys;
  std::function<void(Model&, CardStream&)> read;
};

const std::vector<HotCard>& hot_card_table() {
  static const std::vector<HotCard> table = {
      {{"INITIAL_STARTUP_FILE", "INITIAL_CONDITION_FILE"}, initial_condition_file},
      {{"INITIAL_CONDITION_TIME"},
       [](Model& m, CardStream& c) {
         m.hot.ICTIME = hours(c);
         m.hot.ICTIME_D = m.hot.ICTIME;
         m.hot.COLD_START = false;
       }},
      {{"INITIAL_CONDITION_DATE_TIME"},
       [](Model& m, CardStream& c) {
         HOT_DEF& h = m.hot;
         CARD_DATETIME(c, h.ICDATE_YEAR, h.ICDATE_MONTH, h.ICDATE_DAY, h.ICDATE_HOUR, h.ICDATE_MINUTE,
                       h.ICDATE_SECOND);
         h.ICDATE_GIVEN = true;
       }},
      {{"HOT_START_OUTPUT_FILE", "HOT_START_FILE"},
       [](Model& m, CardStream& c) { m.hot.HOTFILE = with_card_dir(m, card_words(c, 1)[0]); }},
      {{"HOT_START_TIME"},
       [](Model& m, CardStream& c) {
         m.hot.HOTTIME = output_hours(c);
         m.hot.HOTTIME_CARD = card_where(c);
         m.hot.HOTTIMEON = m.hot.HOTOUT = true;
       }},
      {{"AUTO_HOT_START_INTERVAL", "HOT_START_INTERVAL", "HOT_START_OUTPUT_INTERVAL"},
       [](Model& m, CardStream& c) {
         m.hot.HOTINTERVAL = output_hours(c);
         m.hot.HOTINTERVAL_CARD = card_where(c);
         m.hot.HOTINTON = m.hot.HOTOUT = true;
       }},
  };
  return table;
}

// The writer's mark on the dataset group of a hot-start file.
constexpr const char* MARK_NAME = "File Contents";
constexpr const char* MARK_VALUE = "Hot start";

}  // namespace

void HOT_DEFAULT(Model& m) {
  m.hot = HOT_DEF{};
  // The case names the file, so that the cases of one folder keep their own.
  const std::string case_name = rtrim(m.tav.CASENAME);
  m.hot.HOTFILE = rtrim(m.tav.FLOWPATH) + (case_name.empty() ? "" : case_name + "_") + "Hot_Start.h5";
}

bool HOT_CARDS(Model& m, CardStream& cards) {
  const std::string& c = cards.CARDNAME;
  for (const HotCard& card : hot_card_table())
    for (std::string_view key : card.keys)
      if (c == key) {
        card.read(m, cards);
        return true;
      }
  return false;
}

bool HOT_IS_HOT_START_FILE(const std::string& file, const std::string& path) {
  return OUT_PRYL_TEXT(file, path, MARK_NAME) == MARK_VALUE;
}

// Marks the dataset group `path` of the open file as a hot start of this system; the
// library status of the last call.
PrlStatus HOT_MARK_FILE(PrlId fid, const std::string& path) { return OUT_PRYL_WRITE_TEXT(fid, path, MARK_NAME, MARK_VALUE); }

void HOT_CARDS_END(Model& m) {
  HOT_DEF& h = m.hot;
  // The date of the initial condition is a time of the run only against its start
  // date; without one it would lie some hundred centuries after day 0.
  if (h.ICDATE_GIVEN && m.flow.START_YEAR == 0)
    DIAG_PRINT_ERROR("INITIAL_CONDITION_DATE_TIME needs the start date of the run:",
                     "  Give STARTING_DATE_TIME (or STARTING_JDATE) as well, or the time of the initial",
                     "  condition in hours with INITIAL_CONDITION_TIME");
  if (h.ICDATE_GIVEN) {
    const double day = CALENDAR2JULIAN(h.ICDATE_YEAR, h.ICDATE_MONTH, h.ICDATE_DAY, h.ICDATE_HOUR, h.ICDATE_MINUTE,
                                       h.ICDATE_SECOND);
    h.ICTIME_D = (day - m.flow.START_DAYNUMBER) * 24.0;
    h.ICTIME = static_cast<float>(h.ICTIME_D);
  }

  // A hot-start time or interval beyond the end of the run would leave the run without
  // the file the cards ask for. The explicit solver writes none (it warns that the cards
  // are ignored), so its runs are not held to them.
  // A time within a third of a step of the end of the run is the end, as for the output
  // times: 6 min in single-precision hours lies a hair after a duration of 0.1 hrs.
  const TIME_DEF& t = m.time;
  const double end = t.RUN_DURATION_SEC / 3600.0, tol = t.STEP_DT_CARD / 3.0 / 3600.0;
  const bool writes = RUNS_IMPLICIT_STEP(m.tav);
  const auto apart = [end](double hours) {
    const int d = TIME_DECIMALS_APART(hours, end, 2);
    return fmt_f(hours, 0, d) + " hrs, end of the run: " + fmt_f(end, 0, d) + " hrs";
  };
  if (writes && h.HOTTIMEON && h.HOTTIME > end + tol)
    DIAG_PRINT_ERROR("Hot start time lies after the end of the run:", "  Time: " + apart(h.HOTTIME), h.HOTTIME_CARD);
  if (writes && h.HOTINTON && h.HOTINTERVAL > end + tol)
    DIAG_PRINT_ERROR("Hot start interval is longer than the run:", "  Interval: " + apart(h.HOTINTERVAL),
                     h.HOTINTERVAL_CARD);

}

void HOT_PRINT(Model& m) {
  const HOT_DEF& h = m.hot;
  std::vector<std::string> lines;
  lines.emplace_back("");
  lines.push_back(std::string("Start Mode:                     ") + (h.COLD_START ? "COLD" : "HOT"));
  if (h.HOTOUT) {
    lines.emplace_back("Hot Start Output: ");
    lines.push_back("  File:                         " + rtrim(h.HOTFILE));
    if (h.HOTTIMEON) lines.push_back("  Time:                      " + fmt_f(h.HOTTIME, 10, 2) + " hrs");
    if (h.HOTINTON) lines.push_back("  Recurring Interval:          " + fmt_f(h.HOTINTERVAL, 6, 2) + " hrs");
  }
  DiagFileHold hold;
  for (const std::string& l : lines) diag_write_line(l);
}

void HOT_WARN_UNREACHED_TIME(const Model& m) {
  const HOT_DEF& h = m.hot;
  const TIME_DEF& t = m.time;
  const double dt = t.STEP_DT_CARD, start = t.SIM_TIME_SEC, span = t.RUN_DURATION_SEC - start;
  if (!RUNS_IMPLICIT_STEP(m.tav) || !h.HOTTIMEON || !(dt > 0.0) || !(span > 0.0)) return;
  const double at = 3600.0 * static_cast<double>(h.HOTTIME), tol = HOT_DUE_TOLERANCE_SEC;
  if (at <= start + tol) return;
  // The step ends of the card step from the start up to the first that reaches the end
  // of the run, as the time loop takes them.
  const double steps = std::max(1.0, std::ceil((span - 1.0e-3 * std::min(dt, span)) / dt));
  const double n = std::min(std::max(1.0, std::round((at - start) / dt)), steps);
  if (std::fabs(start + n * dt - at) <= tol) return;
  const double nearest = (start + n * dt) / 3600.0;
  const int d = TIME_DECIMALS_APART(h.HOTTIME, nearest, 2);
  DIAG_PRINT_WARNING("Hot start time between the ends of the time steps is not written: " + fmt_f(h.HOTTIME, 0, d) +
                         " hrs",
                     "  Time step: " + fmt_f(dt, 0, 2) + " s; the nearest step of the run ends at " +
                         fmt_f(nearest, 0, d) + " hrs",
                     h.HOTTIME_CARD);
}

bool HOT_DUE(const Model& m, double tsec) {
  const HOT_DEF& h = m.hot;
  if (h.HOTTIMEON && std::fabs(tsec - 3600.0 * static_cast<double>(h.HOTTIME)) <= HOT_DUE_TOLERANCE_SEC) return true;
  return h.HOTINTON && h.HOTINTERVAL > 0.0f &&
         ON_PERIOD(tsec, 3600.0 * static_cast<double>(h.HOTINTERVAL), HOT_DUE_TOLERANCE_SEC);
}
