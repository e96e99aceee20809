// The field files of a pass, cell by cell in the user's grid: the breaking and
// radiation-stress files, and after the directions are turned into the user's frame
// the wave field file (heights, periods, directions), the total, swell and sea files,
// the set-up file and the breaking flags. Each file gets one block per spectrum: the
// identifier, then one record per row of the user's grid, the top row first (fixed
// layouts 16 values to a line; the dissipation and the force pairs in free format).
#include <vector>

#include "model/model.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"
#include "waves/wave_output.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_BREAK = 17, UNIT_RADS = 18, UNIT_WAVE = 66, UNIT_TOTAL = 95, UNIT_SWELL = 96, UNIT_SEA = 97,
              UNIT_SETUP = 98;

// A cell's value for a record.
using CellValue = std::function<double(const WaveCell&)>;

CellValue of(const Array2<float>& f) {
  return [&f](const WaveCell& c) { return static_cast<double>(f(c.i, c.j)); };
}

// A direction of a field file (F6.1): a direction below -99.9 degrees is written as the
// same direction one turn up (-135 as 225), so that it keeps its whole value and the
// blank that parts it from its neighbour.
CellValue direction_of(const Array2<float>& f) {
  return [&f](const WaveCell& c) {
    const double d = f(c.i, c.j);
    return d < -99.95 ? d + 360.0 : d;
  };
}

// One block of rows in the fixed layout 16(item).
void fixed_rows(GLOBAL& w, TextOutFile& f, const CellValue& value, const FortranItem& item) {
  std::vector<double> v;
  WAVE_USER_ROWS(w, [&](const std::vector<WaveCell>& cells) {
    v.clear();
    for (const WaveCell& c : cells) v.push_back(value(c));
    for (const std::string& line : fmt_repeat(v, 16, item)) f.line(line);
  });
}

// One block of rows, each one free-format record of `per_cell` values per cell.
void free_rows(GLOBAL& w, TextOutFile& f, const std::function<void(ListDirected&, const WaveCell&)>& put) {
  WAVE_USER_ROWS(w, [&](const std::vector<WaveCell>& cells) {
    ListDirected r;
    for (const WaveCell& c : cells) put(r, c);
    f.line(r.str());
  });
}

// The wave forcing of a cell along the user's axes.
void user_force(const GLOBAL& w, const WaveCell& c, float& fx, float& fy) {
  WAVE_USER_VECTOR(w.IORIG, w.WXRS(c.i, c.j), w.WYRS(c.i, c.j), fx, fy);
}

TextOutFile& unit(GLOBAL& w, int u) { return WAVE_FIELD_UNIT(w, u); }

}  // namespace

TextOutFile& WAVE_FIELD_UNIT(GLOBAL& w, int u) {
  if (!wave_out_open(w, u))
    DIAG_PRINT_ERROR("The wave field output on unit " + std::to_string(u) + " was not opened by the set-up");
  return wave_out(w, u);
}

void WAVE_BREAK_STRESS_FILES(Model& m) {
  GLOBAL& w = m.wave;
  if (w.ipryl != 0) return;
  if (w.ibk >= 2) {
    TextOutFile& f = unit(w, UNIT_BREAK);
    f.line(WAVE_ID_FORM_A(w.IDATE1, w.IDATE2));
    free_rows(w, f, [&](ListDirected& r, const WaveCell& c) { r << w.DISS(c.i, c.j); });
  }
  if (w.kout >= 0 && w.irs > 0) {
    TextOutFile& f = unit(w, UNIT_RADS);
    f.line(WAVE_ID_FORM_A(w.IDATE1, w.IDATE2));
    free_rows(w, f, [&](ListDirected& r, const WaveCell& c) {
      float fx = 0.0f, fy = 0.0f;
      user_force(w, c, fx, fy);
      r << fx << fy;
    });
  }
}

void WAVE_DIRECTION_TURN(Model& m) {
  GLOBAL& w = m.wave;
  const float a = 90.0f * static_cast<float>(w.IORIG);
  // The swell and sea directions turn with the mean direction, so that every file and
  // every point record gives them in the user's frame. The directions stay whole: no
  // floor, so the PRYL file, the points and the coupling see the waves' own direction.
  if (w.IORIG < 1 || w.IORIG > 3) return;
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) {
      w.DMN(i, j) += a;
      w.DW13(i, j) += a;
      w.DA13(i, j) += a;
    }
}

void WAVE_FIELD_BLOCKS(Model& m) {
  GLOBAL& w = m.wave;
  if (w.ibk == 1) {
    TextOutFile& f = unit(w, UNIT_BREAK);
    f.line(WAVE_ID_FORM_A(w.IDATE1, w.IDATE2));
    fixed_rows(w, f, [&](const WaveCell& c) { return static_cast<double>(w.IBR(c.i, c.j)); }, {'I', 5});
  }
  // The files of the pass with the fields of their three blocks (height, period,
  // direction) and the layouts of the periods.
  struct File {
    int unit;
    CellValue height, period, direction;
    FortranItem period_item;
  };
  const FortranItem f51{'F', 5, 1};
  std::vector<File> files = {
      {UNIT_WAVE, of(w.H13S), of(w.T13), direction_of(w.DMN), w.DMAX >= 1.0f ? f51 : FortranItem{'F', 7, 3}}};
  if (w.iwet < 0 && w.iwet != -1) files.push_back({UNIT_TOTAL, of(w.H13S), of(w.T13), direction_of(w.DMN), f51});
  if (w.iwet < 0 && w.iwet != -2) {
    files.push_back({UNIT_SWELL, of(w.SW13), of(w.TW13), direction_of(w.DW13), f51});
    files.push_back({UNIT_SEA, of(w.SA13), of(w.TA13), direction_of(w.DA13), f51});
  }
  for (const File& file : files) {
    TextOutFile& f = unit(w, file.unit);
    f.line(file.unit == UNIT_WAVE ? WAVE_ID_FORM_A(w.IDATE1, w.IDATE2) : WAVE_ID_FORM_B(w));
    fixed_rows(w, f, file.height, {'F', 7, 3});
    fixed_rows(w, f, file.period, file.period_item);
    fixed_rows(w, f, file.direction, {'F', 6, 1});
  }
  if (w.irs >= 2 && w.kout >= 0) {
    // The set-up file: its identifier came with the set-up levels.
    TextOutFile& f = unit(w, UNIT_SETUP);
    fixed_rows(w, f, of(w.ETA), {'F', 7, 3});
    fixed_rows(w, f, of(w.DSSS), {'F', 9, 4});
    // The direction of the set-up: the wave direction, turned back where the level drops.
    fixed_rows(w, f, [&](const WaveCell& c) {
      const float d = w.DMN(c.i, c.j);
      return static_cast<double>(w.ETA(c.i, c.j) >= 0.0f ? d - 90.0f + 90.0f : d - 90.0f - 90.0f);
    }, {'F', 6, 0});
  }
}
