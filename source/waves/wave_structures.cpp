// The structure file of the wave run: cells of land, reefs and trenches (kind 1),
// run-up cells (2), floating breakwaters (3), bottom-mound breakwaters (4, 5) and
// flexible porous (6) and normal permeable (7) breakwaters. Each kind goes to a list of
// its own and may change the depth of its cell in DEP0 (depth plus water level):
//   1     the cell takes the feature's depth (-10 m, land, when none is given);
//   3     the draft (at least 0.05 m, not deeper than the cell) is kept, the depth not;
//   6, 7  the cell is at least as deep as the value given, plus the water level once
//         more, and its depth without the breakwater is kept for the transmission;
//   4, 5  the cell takes the water depth over the crest (negative when emergent);
//   2     a cell with a height given becomes dry by that height above the water.
// Run-up cells are read from the file, or found on the grid's land (-3 to 0.05 m) when
// the options ask for it and the grid holds land. The records are kept, so that the
// depth changes are applied again whenever a refresh renews the depths.
#include <algorithm>
#include <string>

#include "model/model.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_STRUC = 23;
constexpr int RUNUP_LIMIT = WAVE_MAX_RUNUP - 1;  // the run-up list holds 149999 cells

bool given(float v) { return v >= -999.0f; }

[[noreturn]] void list_full(const GLOBAL& w, const char* what) {
  DIAG_PRINT_ERROR(std::string("More ") + what + " in the structure file than the model holds (" +
                       std::to_string(WAVE_MAX_STRUCT) + ")",
                   "  File: " + w.STRUCFILE);
}

// Appends an entry to a list of count n; its number.
int append(const GLOBAL& w, int& n, const char* what) {
  if (n >= WAVE_MAX_STRUCT) list_full(w, what);
  return ++n;
}

// The depth change of a record of kind 1, 3 to 7. With `build` the record is entered in
// the list of its kind (rec.entry); otherwise its entry is the one made then.
void apply_record(GLOBAL& w, WAVE_STRUCT_RECORD& rec, bool build) {
  const int i = rec.i, j = rec.j, k = rec.K;
  float v = rec.value;
  float& dep = w.DEP0(i, j);
  if (k <= 1) {
    if (!given(v)) v = -10.0f;
    dep = v;
    if (build) {
      const int n = rec.entry = append(w, w.NSTR1, "land, reef and trench cells");
      w.ISTRUC1(n) = i;
      w.JSTRUC1(n) = j;
      w.DSTRUC1(n) = v;
    }
  } else if (k == 3 || k >= 6) {
    if (v < 0.05f) return;
    const float d = dep;
    if (k >= 6 && v > dep) dep = v;
    if (build && dep >= v) {
      const int n = rec.entry = append(w, w.NSTR3, "floating and permeable breakwater cells");
      w.ISTRUC3(n) = i;
      w.JSTRUC3(n) = j;
      w.DSTRUC3(n) = v;
      w.K3(n) = k;
    }
    if (k >= 6) {
      if (rec.entry > 0) w.DSTRUC33R(rec.entry) = w.DSTRUC33(rec.entry) = d;
      dep += w.ETAL(i, j);
    }
  } else if (k == 4 || k == 5) {
    if (build) {
      const int n = rec.entry = append(w, w.NSTR4, "bottom-mound cells");
      w.ISTRUC4(n) = i;
      w.JSTRUC4(n) = j;
      w.K4(n) = k;
    }
    // No crest given: the crest is the bed.
    if (!given(v)) v = w.ETAL(i, j) - dep;
    w.DSTRUC44(rec.entry) = v;
    dep = w.ETAL(i, j) - v;
  }
}

// The height above the water of run-up entry n, and its cell made dry by a height given.
void apply_runup(GLOBAL& w, const WAVE_STRUCT_RECORD& rec) {
  const int n = rec.entry;
  if (rec.value >= 0.0f) {
    w.DSTRUC2(n) = rec.value - w.ETAL(rec.i, rec.j);
    w.DEP0(rec.i, rec.j) = -w.DSTRUC2(n);
  } else {
    w.DSTRUC2(n) = -w.DEP0(rec.i, rec.j);
  }
}

// The records of the file: count line, then one record per line, i j K value with the
// missing trailing items 0, 0, -1000. A record beyond the end of the file, or that is
// no number, ends the list.
void read_records(Model& m) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_in(w, UNIT_STRUC);
  rd.seek_line(1);
  int nstruc = 0;
  if (!rd.read(nstruc)) nstruc = 0;
  for (int r = 1; r <= nstruc; ++r) {
    std::string text;
    if (!rd.read_columns(text, 180)) break;
    WAVE_STRUCT_RECORD rec;
    rec.value = -1000.0f;
    FreeReader fr(text);
    const bool ok = fr.read(rec.i) && (fr.at_end() || fr.read(rec.j)) && (fr.at_end() || fr.read(rec.K)) &&
                    (fr.at_end() || fr.read(rec.value));
    if (!ok) {
      DIAG_PRINT_WARNING("A structure record cannot be read: the list ends before it", "  File: " + rd.filename(),
                         "  Record " + std::to_string(r) + ", line " + std::to_string(rd.start_line()));
      break;
    }
    if (rec.j == 0) continue;
    // Kinds below 1 are land cells and above 7 permeable breakwaters; 0 is the kind of a
    // record that gives none.
    if (rec.K < 0 || rec.K > 7)
      DIAG_PRINT_WARNING("A structure record of unknown kind: " + std::to_string(rec.K), "  File: " + rd.filename(),
                         "  Record " + std::to_string(r) + ", line " + std::to_string(rd.start_line()),
                         rec.K < 0 ? "  It is taken as kind 1, a land, reef or trench cell"
                                   : "  It is taken as kind 7, a normal permeable breakwater",
                         "  The kinds are 1 to 7");
    if (rec.i < 1 || rec.i > w.NI || rec.j < 1 || rec.j > w.NJ) {
      DIAG_PRINT_WARNING("A structure cell lies outside the grid: i = " + std::to_string(rec.i) +
                             ", j = " + std::to_string(rec.j),
                         "  File: " + rd.filename(),
                         "  Record " + std::to_string(r) + ", line " + std::to_string(rd.start_line()),
                         "  The grid has " + std::to_string(w.NI) + " x " + std::to_string(w.NJ) + " cells",
                         "  The record is skipped");
      continue;
    }
    w.STRUC_RECORDS.push_back(rec);
  }
}

void runup_limit_block(Model& m, bool automatic) {
  const std::string stars = "***************************************************";
  std::vector<std::string> lines = {" ", ld(stars)};
  if (automatic) lines.insert(lines.end(), {ld("************ WARNING  WARNING  WARNING ************"), ld(stars)});
  lines.insert(lines.end(), {ld("This version of TAV-Wave is statically dimensioned."),
                             ld("It has a limit of total wave run-up cells  = 150000.")});
  if (automatic)
    lines.insert(lines.end(), {ld("The total wave runup cells found is over the limit."),
                               ld("This Run-up setting covers only partial model area."),
                               ld("Suggest switch to non-automatic mode, use *.struct."), ld(stars), " "});
  else
    lines.insert(lines.end(), {ld("The input total wave run-up cells is over the limit"),
                               ld("Please revise the data in *.struct file and re-run."), ld(stars)});
  wave_say(m, lines);
}

void summaries(Model& m) {
  GLOBAL& w = m.wave;
  if (w.NSTR1 > 0)
    wave_say(m, {" ", ld("*** Land/reef/trench feature ***"), ld("   (need feature depth info,"),
                 ld("    can be negative for land)"), ld("Total Struc 1 Cell(s)=", w.NSTR1)},
             true);
  if (w.NSTR2 > 0) {
    const std::vector<std::string> head = {" ", ld("*** Wave run-up calculation ***"), ld("    (input max beach height,"),
                                           ld("     or top structure elev.,"), ld("     no effect if elev < 0 m)")};
    std::vector<std::string> screen = head, unit9 = head;
    screen.push_back(ld("Total Struc 2 Cell(s)=  ", w.NSTR2));
    unit9.push_back(ld("Total Struc 2 Cell(s)=", w.NSTR2));
    wave_say(m, screen);
    wave_unit9(m, unit9);
    w.irs = 2;
  }
  struct Kind {
    int k;
    const char* name;
    const char* need;
    const char* more;
  };
  for (const Kind& kd : {Kind{3, "*** Floating Breakwater ***", "    (need average draft", "     < depth & > 0.05 m)"},
                         Kind{6, "*** Flexible Porous Breakwater ***", "    (need without-breakwater", "     depth & > 0.05 m)"},
                         Kind{7, "*** Normal Permeable Breakwater ***", "    (need without-breakwater", "     depth & > 0.05 m)"}}) {
    int n = 0;
    for (int e = 1; e <= w.NSTR3; ++e) n += w.K3(e) == kd.k ? 1 : 0;
    if (n > 0)
      wave_say(m, {" ", ld(kd.name), ld(kd.need), ld(kd.more), ld("Total Struc " + std::to_string(kd.k) + " Cell(s)=", n)},
               true);
  }
  if (w.NSTR4 > 0)
    wave_say(m, {" ", ld("*** Bottom-mound Breakwater ***"), ld("    (input crest elevation,"),
                 ld("     can be submerged < 0 m)"), ld("Total Struc 4/5 Cell(s)=", w.NSTR4)},
             true);
}

}  // namespace

void WAVE_STRUCTURE_INPUT(Model& m) {
  GLOBAL& w = m.wave;
  w.NSTR1 = w.NSTR2 = w.NSTR3 = w.NSTR4 = 0;
  w.STRUC_RECORDS.clear();
  w.RUNUP_AUTO = false;
  if (w.STRUCT_OPEN) read_records(m);
  for (WAVE_STRUCT_RECORD& rec : w.STRUC_RECORDS)
    if (rec.K != 2) apply_record(w, rec, true);

  if (w.irunup > 0 && w.DMIN < -0.01f) {
    // Run-up cells on the grid's land, as far as the list holds them.
    w.RUNUP_AUTO = true;
    for (int j = 1; j <= w.NJ && w.NSTR2 < RUNUP_LIMIT; ++j)
      for (int i = 1; i <= w.NI && w.NSTR2 < RUNUP_LIMIT; ++i)
        if (w.DEP0(i, j) >= -3.0f && w.DEP0(i, j) < 0.05f) {
          const int n = ++w.NSTR2;
          w.ISTRUC2(n) = i;
          w.JSTRUC2(n) = j;
          w.DSTRUC2(n) = -w.DEP0(i, j);
        }
    if (w.NSTR2 >= RUNUP_LIMIT) runup_limit_block(m, true);
    wave_say(m, {ld("*** Automatic Runup trigger ***")});
  } else {
    for (WAVE_STRUCT_RECORD& rec : w.STRUC_RECORDS) {
      if (rec.K != 2) continue;
      if (w.NSTR2 + 1 > RUNUP_LIMIT) {
        runup_limit_block(m, false);
        DIAG_PRINT_ERROR("More run-up cells in the structure file than the model holds (" +
                             std::to_string(RUNUP_LIMIT) + ")",
                         "  File: " + w.STRUCFILE);
      }
      const int n = rec.entry = ++w.NSTR2;
      w.ISTRUC2(n) = rec.i;
      w.JSTRUC2(n) = rec.j;
      apply_runup(w, rec);
    }
  }
  if (w.STRUCT_OPEN) {
    wave_close_in(w, UNIT_STRUC);
    w.STRUCT_OPEN = false;
  }
  summaries(m);
}

void WAVE_STRUCTURE_DEPTHS(Model& m) {
  GLOBAL& w = m.wave;
  for (WAVE_STRUCT_RECORD& rec : w.STRUC_RECORDS)
    if (rec.K != 2) apply_record(w, rec, false);
  if (w.RUNUP_AUTO) {
    for (int n = 1; n <= w.NSTR2; ++n) w.DSTRUC2(n) = -w.DEP0(w.ISTRUC2(n), w.JSTRUC2(n));
  } else {
    for (const WAVE_STRUCT_RECORD& rec : w.STRUC_RECORDS)
      if (rec.K == 2) apply_runup(w, rec);
  }
}
