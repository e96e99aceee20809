// Start-up files of the wave run: the three files no run can do without, the structure
// file, the structure and wind files under fixed names in the working directory, and
// the wind steering cycle counter "wind1.dat".
#include "model/model.h"
#include "utilities/fileparts.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_CYCLE = 7, UNIT_SPEC = 8, UNIT_OPTS = 11, UNIT_DEP = 15, UNIT_STRUC = 23, UNIT_WIND = 27;

// The two integers of a wind file's header (its cell counts); true when both were read.
bool wind_header(GLOBAL& w) {
  return wave_in(w, UNIT_WIND).read(w.NIWIND, w.NJWIND);
}

// Writes the next cycle number into "wind1.dat" and asks the user to check it.
void write_wind_cycle(Model& m) {
  const int next = m.wave.nwcycle + 1;
  TextOutFile f("wind1.dat", TextOutFile::CREATE);
  f.line(ld(next));
  f.close();
  wave_say(m, {" ", ld(" *** Please check Cycle Number ***"), ld("     You are in Cycle", next),
               ld("     Check Cycle Number is correct not!!"), ld(" *** Modify wind1.dat for correct cycle?"), " "});
}

}  // namespace

void WAVE_STARTUP_FILES(Model& m) {
  GLOBAL& w = m.wave;
  // A missing one stops the run: "Could not find file: " and its name.
  wave_open_old(w, UNIT_OPTS, w.OPTSFILE);
  wave_open_old(w, UNIT_SPEC, w.ENGINFILE);
  wave_open_old(w, UNIT_DEP, w.DEPFILE);

  // The structure file, when it exists and has a first line, stays open at its start.
  w.STRUCT_OPEN = false;
  if (file_exists(w.STRUCFILE) && wave_open_in(w, UNIT_STRUC, w.STRUCFILE)) {
    std::string line;
    if (wave_in(w, UNIT_STRUC).read_columns(line, 180)) {
      wave_in(w, UNIT_STRUC).seek_line(1);
      w.STRUCT_OPEN = true;
    } else {
      wave_close_in(w, UNIT_STRUC);
    }
  }
  if (file_exists("struct.dat")) {
    wave_say(m, {ld(" *** struct.dat FILE FOUND ***"), ld("     Read struct.dat file"), " "}, true);
    wave_open_old(w, UNIT_STRUC, "struct.dat");
    w.STRUCT_OPEN = true;
  }

  // The wind file: "wind.dat" of the working directory, else the simulation file's.
  w.iwnd = 0;
  w.iwind = 0;
  bool wind_found = false;
  if (file_exists("wind.dat")) {
    wave_say(m, {ld(" *** wind FILE FOUND ***"), ld("      Read wind.dat"), " "});
    wave_unit9(m, {ld(" *** wind FILE FOUND ***"), ld("     Read wind file"), " "});
    wave_open_old(w, UNIT_WIND, "wind.dat");
    if (wind_header(w)) {
      w.iwind = 1;
      wind_found = true;
    }
  }
  if (w.iwind == 0 && file_exists(w.WINDFILE)) {
    wave_say(m, {ld(" *** wind FILE FOUND ***"), ld("     Read wind file"), " "}, true);
    wave_open_old(w, UNIT_WIND, w.WINDFILE);
    if (wind_header(w)) w.iwind = 1;
    wind_found = true;
  }

  // The wind steering cycle: the count of wind fields the earlier runs of a steered
  // sequence used, kept in "wind1.dat".
  w.nwcycle = 0;
  if (file_exists("wind1.dat")) {
    ListReader& rd = wave_open_old(w, UNIT_CYCLE, "wind1.dat");
    if (!rd.read(w.nwcycle)) wave_read_error(rd, "the wind steering cycle number");
    wave_close_in(w, UNIT_CYCLE);
    if (WAVE_STEER_NAME(w.SIMFILE).first) {
      w.nwcycle = 0;
      wave_say(m, {ld("*** Wind Steering No.1 Cycle ***")});
    }
    write_wind_cycle(m);
  }
  if (wind_found) write_wind_cycle(m);
}
