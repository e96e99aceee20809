// The coefficient fields of the wave run: the forward and backward reflection fields,
// read whole at the set-up, and the checks of the mud and friction files, which every
// pass reads again in its own orientation. A requested field whose file is missing
// falls back to the constant coefficient (reflection) or to no field (mud).
#include "model/model.h"
#include "utilities/fileparts.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_REFL = 18, UNIT_FRIC = 28, UNIT_MUD = 29;

std::string header_text(int ni, int nj, float dx) {
  return "  The file's grid is " + std::to_string(ni) + " x " + std::to_string(nj) + " cells of " + ld_real(dx) + " m";
}

// A reflection coefficient field in the depth grid's own orientation.
void read_reflection(Model& m, const std::string& file, const char* wrong, Array2<float>& field) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_open_old(w, UNIT_REFL, file);
  int ni = 0, nj = 0;
  float dx = 0.0f;
  if (!rd.read(ni, nj, dx)) wave_read_error(rd, "the header of the reflection field");
  if (ni != w.NI || nj != w.NJ || dx != w.DX) {
    wave_close_in(w, UNIT_REFL);
    DIAG_PRINT_ERROR(wrong, "  File: " + file, header_text(ni, nj, dx), header_text(w.NI, w.NJ, w.DX) + " in the depth grid");
  }
  for (int j = w.NJ; j >= 1; --j) {
    rd.begin();
    for (int i = 1; i <= w.NI; ++i)
      if (!rd.next(field(i, j))) wave_read_error(rd, "the reflection field row j = " + std::to_string(j));
    rd.finish();
  }
  wave_close_in(w, UNIT_REFL);
}

}  // namespace

void WAVE_FIELD_FILES(Model& m) {
  GLOBAL& w = m.wave;
  // Forward reflection.
  if (w.iark == 0) {
    w.ark = 0.0f;
  } else if (w.iark == 2) {
    if (file_exists(w.FRFLFILE)) {
      wave_say(m, {ld(" *** FrflFile Found ***"), ld("     Read forward reflection coef file"), " "}, true);
      read_reflection(m, w.FRFLFILE, "Wrong forward reflection field file", w.REFLTY);
    } else {
      w.iark = 1;
    }
  }
  // Backward reflection.
  if (w.iarkr == 0) {
    w.arkr = 0.0f;
  } else if (w.iarkr == 2) {
    if (file_exists(w.BRFLFILE)) {
      wave_say(m, {ld(" *** BrflFile FOUND ***"), ld("     Read backward reflection coef file")}, true);
      wave_say(m, {" "});
      read_reflection(m, w.BRFLFILE, "Wrong backward reflection field file", w.REFLTX);
    } else {
      w.iarkr = 1;
    }
  }
  // Mud: the header must match the grid; an unreadable header switches the mud off.
  if (file_exists(w.MUDFILE) && w.imud <= 0) {
    wave_say(m, {" ", ld(" *** MudFile Found ***"), " "}, true);
    ListReader& rd = wave_open_old(w, UNIT_MUD, w.MUDFILE);
    int ni = 0, nj = 0;
    float dx = 0.0f;
    if (!rd.read(ni, nj, dx)) {
      DIAG_PRINT_WARNING("The header of the mud field file cannot be read: " + w.MUDFILE, rd.where(),
                         "  The run goes on without mud");
      w.imud = 1;
    } else if (ni != w.NI || nj != w.NJ || dx != w.DX) {
      wave_close_in(w, UNIT_MUD);
      DIAG_PRINT_ERROR("Wrong mud field file", "  File: " + w.MUDFILE, header_text(ni, nj, dx),
                       header_text(w.NI, w.NJ, w.DX) + " in the depth grid");
    }
    wave_close_in(w, UNIT_MUD);
  } else {
    w.imud = 1;
  }
  // Friction: only the cell counts must match.
  w.FRIC_FOUND = w.ibf != 0 && file_exists(w.FRICFILE);
  if (w.FRIC_FOUND) {
    wave_say(m, {" ", ld(" *** FricFile FOUND ***"), ld("     Read friction coef file"), " "});
    ListReader& rd = wave_open_old(w, UNIT_FRIC, w.FRICFILE);
    int ni = 0, nj = 0;
    if (!rd.read(ni, nj)) wave_read_error(rd, "the header of the friction field");
    wave_close_in(w, UNIT_FRIC);
    if (ni != w.NI || nj != w.NJ)
      DIAG_PRINT_ERROR("Wrong friction field file", "  File: " + w.FRICFILE,
                       "  The file's grid is " + std::to_string(ni) + " x " + std::to_string(nj) +
                           " cells, the depth grid's " + std::to_string(w.NI) + " x " + std::to_string(w.NJ));
  }
}
