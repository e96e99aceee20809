// The text outputs of a pass (OUTFILE) in their order, the identifiers and row order of
// the files, and the stages that adjust the result fields before anything is written:
// the output height from the passes and the reflected field, the blocked cells of the
// sea boundary and the alongshore-uniform fill.
#include "waves/wave_output.h"

#include <cmath>

#include "model/model.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_BLOCK = 19;

// The time of a date identifier: the date's last digit and the five digits of the time.
std::string date_and_time(int idate, int itime) {
  return fmt_i(idate / 10, 7) + fmt_i(static_cast<long long>(idate % 10) * 100000 + itime, 6);
}

bool steering_cycle_id(const GLOBAL& w) { return w.isteer == 1 && w.IDATE2 < 10000; }

}  // namespace

std::string WAVE_ID_FORM_A(int idate, int itime) {
  if (idate <= 0) return fmt_i(itime, 8);
  if (itime > 9999) return fmt_i(idate, 8) + fmt_i(itime, 5);
  return date_and_time(idate, itime);
}

std::string WAVE_ID_FORM_B(const GLOBAL& w) {
  if (steering_cycle_id(w)) return ld(w.iidate);
  if (w.IDATE1 == 0) return fmt_x(1) + fmt_i(w.IDATE2, 8);
  if (w.IDATE2 > 9999) return fmt_i(w.IDATE1, 8) + fmt_i(w.IDATE2, 5);
  return date_and_time(w.IDATE1, w.IDATE2);
}

std::string WAVE_ID_SETUP(const GLOBAL& w) {
  if (steering_cycle_id(w)) return ld(w.iidate);
  if (w.IDATE2 > 9999) return fmt_i(w.IDATE1, 8) + fmt_i(w.IDATE2, 10);
  return date_and_time(w.IDATE1, w.IDATE2);
}

void WAVE_USER_ROWS(const GLOBAL& w, const std::function<void(const std::vector<WaveCell>& cells)>& row) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  std::vector<WaveCell> cells(static_cast<std::size_t>(n.i));
  for (int q = n.j; q >= 1; --q) {
    for (int p = 1; p <= n.i; ++p) cells[static_cast<std::size_t>(p - 1)] = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
    row(cells);
  }
}

void OUTFILE(Model& m) {
  GLOBAL& w = m.wave;
  if (w.inest > 0) WAVE_NEST_OUTPUT(m);
  WAVE_COMBINE_FIELDS(m);
  if (w.IBLOCK == 1) WAVE_BLOCK_HEIGHTS(m);
  if (w.IORIG == 0) WAVE_POINT_GRID_OUTPUT(m);
  WAVE_UNIFORM_FILL(m);
  if (w.NPASS != 1) WAVE_BREAK_STRESS_FILES(m);
  if (!WAVE_SETUP_LEVELS(m)) return;
  WAVE_DIRECTION_TURN(m);
  if (w.ipryl == 0) WAVE_FIELD_BLOCKS(m);
  if (w.kout != 0 && w.ipryl != 2) WAVE_SAVE_POINT_OUTPUT(m);
}

// Where a second field exists, the output height carries the energy of both, the root
// of the summed energies: the incident and the reflected waves of a single pass, or
// the two halves of a two-pass spectrum. The direction becomes the weighted vector
// mean and, in the second pass, the period the energy-weighted mean; the second pass
// also adds the breaking dissipation and flags of the first. The first pass's cell at
// working cell (i, j) of the second pass is (ni + 1 - i, nj + 1 - j).
void WAVE_COMBINE_FIELDS(Model& m) {
  GLOBAL& w = m.wave;
  const int ni = w.NI, nj = w.NJ;
  const float rad = w.rad;
  const bool two_passes = w.DISSP.allocated();  // allocated when the options ask for two passes
  if (w.NPASS == 1 && two_passes)
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        w.DISSP(i, j) = w.DISS(i, j);
        w.IBRP(i, j) = w.IBR(i, j);
      }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      if (w.ibref == 1) {
        const float h = w.H13(i, j), hr = w.H13R(i, j);
        w.DMN(i, j) = std::atan2(h * std::sin(w.DMN(i, j) * rad) + hr * std::sin(w.DMNR(i, j) * rad),
                                 h * std::cos(w.DMN(i, j) * rad) + hr * std::cos(w.DMNR(i, j) * rad)) /
                      rad;
      }
      if (w.iview == 0) {
        w.H13S(i, j) = std::sqrt(w.H13(i, j) * w.H13(i, j) + w.H13R(i, j) * w.H13R(i, j));
        continue;
      }
      w.H13S(i, j) = w.H13(i, j);
      if (w.NPASS != 2) continue;
      const int ir = ni + 1 - i, jr = nj + 1 - j;
      const float a = w.H13(i, j) * w.H13(i, j), b = w.H13R(ir, jr) * w.H13R(ir, jr);
      // The first pass's direction, in radians, seen from the turned grid.
      const float dr = w.pi + w.DMNR(ir, jr);
      w.H13S(i, j) = std::sqrt(a + b);
      w.DMN(i, j) = std::atan2(a * std::sin(w.DMN(i, j) * rad) + b * std::sin(dr),
                               a * std::cos(w.DMN(i, j) * rad) + b * std::cos(dr)) /
                    rad;
      w.T13(i, j) = (a * w.T13(i, j) + b * w.T13R(ir, jr)) / (1.0e-10f + a + b);
      if (!two_passes) continue;
      w.DISS(i, j) += w.DISSP(ir, jr);
      w.IBR(i, j) = std::max(w.IBR(i, j), w.IBRP(ir, jr));
    }
}

// The driver closes the listed cells by their depth, except on the sea boundary
// (working row 1), where the incident waves enter: there the height is taken away.
// Cells outside the grid were reported when the file was read at the pass's set-up.
void WAVE_BLOCK_HEIGHTS(Model& m) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_open_old(w, UNIT_BLOCK, "block.dat");
  int n = 0;
  if (!rd.read(n)) wave_read_error(rd, "the number of blocked cells");
  for (int k = 1; k <= n; ++k) {
    int a = 0, b = 0;
    if (!rd.read(a, b)) wave_read_error(rd, "blocked cell " + std::to_string(k));
    if (a == 1 && b >= 1 && b <= w.NJ) w.H13S(1, b) = 0.0f;
  }
  wave_close_in(w, UNIT_BLOCK);
}

// Over a sea without current, wind direction or anything that breaks the symmetry
// along the rows, the leading rows whose depth does not vary along the row carry one
// value each, that of the middle cell: the lateral edges of the grid leave no trace
// there. The first varying row ends the fill; the last row is never filled; a row the
// depth examination marked (IX2) keeps its wave forcing unless it is one of the last two.
// The middle cell of an odd row is (NJ + 1) / 2: on a row of 5 cells cell 2 lies beside
// the edge cell, whose stresses are not formed, and carries the edge's alongshore force.
// Waves that enter unevenly along the sea boundary (nested spectra of their own energy
// or direction) are no such sea, and a row under a wind field that varies along it ends
// the fill as a varying depth does: the fill would put the middle cell's sea everywhere.
void WAVE_UNIFORM_FILL(Model& m) {
  GLOBAL& w = m.wave;
  if (w.icur > 0 || w.WDIR != 0.0f || w.ibref != 0 || w.IBLOCK != 0 || w.NSTR1 != 0 || w.NI < 2) return;
  const int ni = w.NI, nj = w.NJ, mid = (nj + 1) / 2;
  for (int j = 2; j <= nj; ++j)
    if (w.WCC(j) != w.WCC(1) || (w.ibnd == 2 && w.DCD(j) != w.DCD(1))) return;
  const auto varies = [&](const Array2<float>& f, int i) {
    for (int j = 1; j <= nj; ++j)
      if (std::fabs(f(i, j) - f(i, mid)) > 0.00001f) return true;
    return false;
  };
  auto fill_row = [&](Array2<float>& f, int i) {
    const float v = f(i, mid);
    for (int j = 1; j <= nj; ++j) f(i, j) = v;
  };
  for (int i = 1; i <= ni - 1; ++i) {
    if (w.IX1(i) == 1 || varies(w.U10, i) || varies(w.V10, i)) return;
    fill_row(w.H13S, i);
    fill_row(w.T13, i);
    fill_row(w.DMN, i);
    if (w.ibk == 1) {
      const int v = w.IBR(i, mid);
      for (int j = 1; j <= nj; ++j) w.IBR(i, j) = v;
    } else if (w.ibk >= 2) {
      fill_row(w.DISS, i);
    }
    if (w.irs > 0 && !(i + 2 <= ni && w.IX2(i) == 1)) {
      fill_row(w.WXRS, i);
      fill_row(w.WYRS, i);
    }
  }
}
