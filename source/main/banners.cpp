// Start-up, start and end banners and the run summary.
#include "main/banners.h"

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

const std::string STARS58 = " " + std::string(58, '*');
const std::string STARS25(25, '*');
const std::string STARS33(33, '*');

// Text centred in a field of w columns.
std::string centred(const std::string& text, std::size_t w) {
  // The size test comes before the subtraction because both operands are unsigned: a text longer
  // than w would otherwise wrap round to a huge indent. An odd remainder goes to the right, so
  // "TAV2D" in 56 columns gets 51 / 2 = 25 blanks before it and 26 after.
  const std::size_t left = text.size() < w ? (w - text.size()) / 2 : 0;
  std::string s = std::string(left, ' ') + text;
  // The maximum lets resize only pad, so a text wider than the field stays whole.
  s.resize(std::max(w, s.size()), ' ');
  return s;
}

// Date text of the clock reading: year-month-day hour:minute:second.
std::string date_text(const DateTimeValues& v) { return rtrim(TIME_CAL2STR(0, v[0], v[1], v[2], v[4], v[5], v[6])); }

// Label of 31 columns, one blank and the value.
std::string labelled(const char* label, const std::string& value) { return std::string(label) + " " + rtrim(value); }

// Base name and extension of a file, without its directory.
std::string file_name_only(const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  // Both parts are trimmed before joining, so no trailing blanks come between the name and the
  // dot.
  return rtrim(name) + "." + rtrim(ext);
}

}  // namespace

std::vector<std::string> header_lines(const Model& m) {
  const TAV_DEF& t = m.tav;
  std::vector<std::string> b = {"", STARS58,
                                centred("TAV Coastal Modelling Group", 56),
                                centred("TAV2D", 56),
                                centred("Coastal and Estuarine Process Model", 56),
                                "           TAV2D, Version " + fmt_f(t.VERSION, 5, 2) + "." + fmt_i(t.REVISION, 2, 2) +
                                    " " + (t.RELEASEFLAG ? "RELEASE" : "BETA")};
  if (!t.RELEASEFLAG) b.push_back("          This version is for testing purposes only!    ");
  b.push_back("               Last updated - " + t.BUILDDATE);
  b.push_back(STARS58);
  b.push_back("");
  return b;
}

void PRINT_HEADER(Model& m) {
  // Has to precede the block: starting the file anew afterwards would discard the banner just
  // written to it.
  diag_start_file();
  diag_write_block(header_lines(m));
}

std::vector<std::string> sim_start_lines(const DateTimeValues& now) {
  return {"", STARS25, "  START OF SIMULATION ", "  " + date_text(now), STARS25};
}

void SIM_START_PRINT(Model& m) {
  m.tav.CPU_AT_START = TIME_CPU();
  // One clock reading serves both the printed date and CLOCK_AT_START, so the banner shows the
  // very instant from which elapsed time is counted.
  const DateTimeValues now = TIME_LOCAL_VALUES();
  m.time.CLOCK_AT_START = TIME_JUL(now);
  // The first progress interval begins at this banner, and simulated time already reached at the
  // start does not count as progress.
  m.time.CLOCK_AT_REPORT = m.time.CLOCK_AT_START;
  m.time.SIM_TIME_AT_REPORT = m.time.SIM_TIME_SEC_SP;
  diag_write_block(sim_start_lines(now));
}

// Both elapsed times are in seconds. elapsed_clock divides the run duration, so a flow run needs
// it above zero: 86400 simulated seconds in 432 s of clock time give a speed of 200.00.
std::vector<std::string> sim_end_lines(const Model& m, const DateTimeValues& now, double elapsed_clock,
                                       double elapsed_cpu) {
  std::vector<std::string> b = {"", STARS33, "  END OF SIMULATION ", "  " + date_text(now),
                                "  - Clock time: " + rtrim(TIME_SEC2STR(elapsed_clock))};
  // Simulated seconds of the whole duration per second of wall clock.
  if (m.tav.FLOWFLAG)
    b.push_back("  - Computational Speed: " + fmt_f_wide(m.time.RUN_DURATION_SEC / elapsed_clock, 8, 2));
  b.push_back("  - CPU time:   " + rtrim(TIME_SEC2STR(elapsed_cpu)));
  b.push_back(STARS33);
  return b;
}

// Relies on SIM_START_PRINT having run earlier on the same model, since both differences are taken
// from the start readings it stores.
void SIM_END_PRINT(Model& m) {
  const DateTimeValues now = TIME_LOCAL_VALUES();
  const double elapsed_clock = TIME_JUL(now) - m.time.CLOCK_AT_START;
  diag_write_block(sim_end_lines(m, now, elapsed_clock, TIME_CPU() - m.tav.CPU_AT_START));
}

std::vector<std::string> tav_print_lines(const Model& m) {
  const TAV_DEF& t = m.tav;
  const STEER_DEF& s = m.steer;
  std::vector<std::string> b;
  // The comparison leans on the numeric order of the run modes: a mode added at or above
  // RUNMODE_FLOW_ALONE also gets the flow lines.
  if (t.noptset >= RUNMODE_FLOW_ALONE) {
    b.push_back("");
    b.push_back(labelled("TAV-Flow Path:                 ", t.FLOWPATH));
    b.push_back(labelled("TAV-Flow Card File:            ", file_name_only(t.FLOWFILE)));
    // No separating blank is added as in labelled: a version below 10 fills only four of the five
    // columns, so its padding blank lines the value up with those above.
    b.push_back("Input Version:                 " + fmt_f(t.INPUTVERSION, 5, 2));
  }
  if (t.noptset == RUNMODE_WAVE_ALONE || t.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    b.push_back("");
    b.push_back(labelled("TAV-Wave Path:                 ", t.WAVEPATH));
    b.push_back(labelled("TAV-Wave Sim File:             ", file_name_only(t.WAVEFILE)));
  }
  if (t.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    b.push_back("");
    b.push_back("Steering Mode:                  ON");
    // The interval is held in seconds and shown in hours, so 10800 prints as 3.000.
    b.push_back("Steering Interval:           " + fmt_f(s.STEER_INTERVAL / 3600.0f, 8, 3) + " hrs");
    b.push_back("Wave-to-Flow Coupling:");
    b.push_back("  Temporal Interpolation:       LINEAR");
    b.push_back("");
    b.push_back("Wave-to-Flow Coupling:");
    b.push_back("  Temporal Extrapolation: ");
    b.push_back("    Water Level: ");
    // These switches only describe the chosen coupling and compute nothing, so the texts must be
    // kept in step with the code that applies the codes. An unlisted code leaves its heading with
    // no line below it.
    switch (s.FLWAV_WSE) {
      case 0: b.push_back("      wse(wave_time,wave_grid) = 0.0"); break;
      case 1: b.push_back("      wse(wave_time,wave_grid) = wse(flow_time,flow_grid)"); break;
      case 2: b.push_back("      wse(wave_time,wave_grid) = tide(wave_time,flow_grid)"); break;
      // The flow level is carried forward by the change in tide: a level of 0.50 with the tide
      // going from 0.20 to 0.35 gives 0.65.
      case 3:
        b.push_back("      wse(wave_time,wave_grid) = wse(flow_time,flow_grid) ");
        b.push_back("             + tide(wave_time) - tide(flow_time)");
        break;
      default: break;
    }
    b.push_back("    Current Velocities:");
    switch (s.FLWAV_VEL) {
      case 0: b.push_back("      vel(wave_time,wave_grid) = 0.0"); break;
      case 1: b.push_back("      vel(wave_time,wave_grid) = vel(flow_time,flow_grid)"); break;
      default: break;
    }
    b.push_back("    Bed Elevation: ");
    switch (s.FLWAV_ZB) {
      case 0: b.push_back("      zb(wave_grid) = zb(wave_grid)"); break;
      case 1: b.push_back("      zb(wave_time,wave_grid) = zb(flow_time,flow_grid)"); break;
      // Only the bed change since the start is passed on, so the wave grid keeps its own initial
      // bed: -5.0 there, with the flow bed going from -4.8 to -4.6, gives -4.8.
      case 2:
        b.push_back("      zb(wave_time,wave_grid) = zb(start_time,wave_grid) ");
        b.push_back("           + zb(flow_time,flow_grid) - zb(start_time,flow_grid)");
        break;
      default: break;
    }
  }
  // A dataset with an empty path still prints its label, followed by nothing.
  if (t.noptset == RUNMODE_FLOW_WAVE_DATASETS) {
    b.push_back(labelled("Wave Height Dataset:           ", s.WAVE_HEIGHT_PATH));
    b.push_back(labelled("Wave Period Dataset:           ", s.WAVE_PERIOD_PATH));
    b.push_back(labelled("Wave Direction Dataset:        ", s.WAVE_DIRECTION_PATH));
    b.push_back(labelled("Wave Dissipation Dataset:      ", s.WAVE_DISS_PATH));
    b.push_back(labelled("Radiation Stress Dataset:      ", s.WAVE_RSTRESS_PATH));
  }
  return b;
}

// Shows the settings as they stand at the call, so they must be read in beforehand.
void TAV_PRINT(Model& m) { diag_write_block(tav_print_lines(m)); }
