// The highest water level of each cell (DSSS) and, with wave set-up (irs >= 2), the
// set-up field finished for the outputs and the coupling.
//
// Without set-up the highest level is the set-up plus the level of the spectrum plus
// half the wave height (the level alone when irunup is 2). With set-up every cell, in
// order, goes through these rules:
//   - a cell the waves reach without a set-up of its own, where the incident height
//     exceeds the depth, gets half its wave height as set-up and as depth;
//   - the highest level is half the wave height over the set-up, none where there is no
//     set-up and the waves are below a quarter of the incident height;
//   - at the wet edge (a set-up above 1 cm) the run-up reaches 2.5 times the set-up;
//   - on ground that the depth grid shows dry, the set-up fills the cell's depth;
//   - the level of the spectrum is added (not with irunup 2).
// The depths of the user's grid are read again from the depth file (dry ground is
// counted at most 20 m high) with the structures put in. A two-pass spectrum hands the
// set-up, the highest level and the breaking flags of its first pass to the second
// through "setup.dat", which holds them reversed in both indices, so that reading them
// in natural order puts each value on the same place of the ground; the second pass
// keeps the larger of the two.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/model.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"
#include "waves/wave_output.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_DEP = 15, UNIT_SETUP = 98, UNIT_PASS = 68;
const char* const PASS_FILE = "setup.dat";

// The depth file read again into DEP0R (user's orientation), with the structures.
void user_depths(Model& m) {
  GLOBAL& w = m.wave;
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  ListReader& rd = wave_open_old(w, UNIT_DEP, w.DEPFILE);
  int nx = 0, ny = 0;
  if (!rd.read(nx, ny)) wave_read_error(rd, "the depth grid header");
  if (nx != n.i || ny != n.j)
    DIAG_PRINT_ERROR("The depth file read again for the wave set-up has another grid: " + std::to_string(nx) + " x " +
                         std::to_string(ny) + " cells",
                     "  The run's depth grid has " + std::to_string(n.i) + " x " + std::to_string(n.j) + " cells",
                     "  File: " + rd.filename());
  Array2<float>& dep = w.DEP0R;
  if (!wave_read_field_rows(rd, nx, ny, 1, [&](int p, int q, float v, float) { dep(p, q) = v; }))
    wave_read_error(rd, "the depths of the depth grid");
  wave_close_in(w, UNIT_DEP);
  // Land, run-up cells and crests, in this order; a later entry for a cell wins.
  auto inside = [&](int p, int q) { return p >= 1 && p <= nx && q >= 1 && q <= ny; };
  for (int s = 1; s <= w.NSTR1; ++s)
    if (inside(w.ISTRUC1(s), w.JSTRUC1(s))) dep(w.ISTRUC1(s), w.JSTRUC1(s)) = w.DSTRUC1(s);
  for (int s = 1; s <= w.NSTR2; ++s)
    if (inside(w.ISTRUC2(s), w.JSTRUC2(s))) dep(w.ISTRUC2(s), w.JSTRUC2(s)) = -w.DSTRUC2(s);
  for (int s = 1; s <= w.NSTR4; ++s)
    if (inside(w.ISTRUC4(s), w.JSTRUC4(s))) dep(w.ISTRUC4(s), w.JSTRUC4(s)) = -w.DSTRUC44(s);
}

void cell_rules(GLOBAL& w) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  const int ni = w.NI, nj = w.NJ;
  const float tide = w.WLEV, hs0 = w.Hs;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const WaveCell u = WAVE_INPUT_CELL(w.IORIG, n.i, n.j, i, j);
      const float d = std::max(-20.0f, w.DEP0R(u.i, u.j));
      float& eta = w.ETA(i, j);
      float& dsss = w.DSSS(i, j);
      const float h = w.H13S(i, j), e0 = eta;
      if (eta == 0.0f && h > 0.001f && hs0 > w.D1(i, j)) {
        eta = 0.5f * h;
        w.D1(i, j) = eta;
      }
      dsss = 0.5f * h + eta;
      if (eta == 0.0f && h < 0.25f * hs0) dsss = 0.0f;
      if (e0 > 0.01f && i != 1 && i != ni) {
        const float v = 2.5f * eta;
        if (j == 1 || j == nj) {
          const int jn = j == 1 ? 2 : nj - 1;
          const bool wet_around = w.ETA(i + 1, j) >= 0.01f && w.ETA(i - 1, j) >= 0.01f && w.ETA(i, jn) >= 0.01f;
          if (w.IJB(i + 1, j) != 2 && !wet_around && v > dsss) dsss = v;
        } else if (h <= 0.00001f) {
          dsss = 0.0f;
        } else if (v > dsss) {
          dsss = v;
        }
      }
      if (tide + eta + d < 0.0f && w.D1(i, j) > 0.0f) eta = w.D1(i, j) - tide - d;
      if (!(dsss < 0.0000001f || w.irunup == 2)) {
        eta += tide;
        dsss += tide;
      }
    }
}

// One block of "setup.dat": per working row r = ni..1, the cells j = nj..1.
void write_pass_block(TextOutFile& f, const GLOBAL& w, const std::function<double(int, int)>& value,
                      const FortranItem& item) {
  std::vector<double> v(static_cast<std::size_t>(w.NJ));
  for (int r = w.NI; r >= 1; --r) {
    for (int j = w.NJ; j >= 1; --j) v[static_cast<std::size_t>(w.NJ - j)] = value(r, j);
    for (const std::string& line : fmt_repeat(v, 16, item)) f.line(line);
  }
}

// One block of "setup.dat" read back in natural order, each value handed to keep(r, j, v).
void read_pass_block(ListReader& rd, const GLOBAL& w, const char* what,
                     const std::function<void(int, int, float)>& keep) {
  for (int r = 1; r <= w.NI; ++r) {
    rd.begin();
    for (int j = 1; j <= w.NJ; ++j) {
      float v = 0.0f;
      if (!rd.next(v)) {
        rd.finish();
        wave_read_error(rd, std::string("the first pass's ") + what + " of working row " + std::to_string(r));
      }
      keep(r, j, v);
    }
    rd.finish();
  }
}

}  // namespace

bool WAVE_SETUP_LEVELS(Model& m) {
  GLOBAL& w = m.wave;
  w.DSSS.fill(0.0f);
  if (w.irs < 2) {
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i)
        w.DSSS(i, j) = w.irunup == 2 ? w.ETA(i, j) + 0.5f * w.H13S(i, j) : w.ETA(i, j) + w.WLEV + 0.5f * w.H13S(i, j);
    return w.NPASS != 1;
  }
  if (w.kout >= 0 && w.NPASS != 1 && w.ipryl == 0) WAVE_FIELD_UNIT(w, UNIT_SETUP).line(WAVE_ID_SETUP(w));
  if (w.NPASS == 2) {
    // The identifier of the first pass, the date included, heads the rest of the pass.
    ListReader& rd = wave_open_old(w, UNIT_PASS, PASS_FILE);
    double d = 0.0;
    if (!rd.read(d)) wave_read_error(rd, "the identifier of the first pass");
    w.IDATE2 = static_cast<int>(std::trunc(std::fmod(d, 100000.0)));
    w.IDATE1 = static_cast<int>(std::trunc(d / 100000.0));
  }
  user_depths(m);
  cell_rules(w);
  if (w.NPASS == 1) {
    TextOutFile& f = wave_open_out(m, UNIT_PASS, PASS_FILE, TextOutFile::CREATE, 1);
    const bool cycle = w.isteer == 1 && w.IDATE2 < 10000;
    const long long id = w.IDATE1 > 0 ? static_cast<long long>(w.IDATE1) * 100000 + w.IDATE2 : w.IDATE2;
    // Free format; the identifier of a date has 13 digits, wider than a default integer.
    f.line(cycle ? ld(w.iidate) : " " + fmt_i0(id));
    write_pass_block(f, w, [&](int r, int j) { return w.ETA(r, j); }, {'F', 7, 3});
    write_pass_block(f, w, [&](int r, int j) { return w.DSSS(r, j); }, {'F', 9, 4});
    write_pass_block(f, w, [&](int r, int j) { return static_cast<double>(w.IBR(r, j)); }, {'F', 6, 0});
    wave_close_out(w, UNIT_PASS);
    return false;
  }
  if (w.NPASS == 2) {
    ListReader& rd = wave_in(w, UNIT_PASS);
    read_pass_block(rd, w, "set-up", [&](int r, int j, float v) { w.ETA(r, j) = std::max(w.ETA(r, j), v); });
    read_pass_block(rd, w, "highest levels", [&](int r, int j, float v) { w.DSSS(r, j) = std::max(w.DSSS(r, j), v); });
    read_pass_block(rd, w, "breaking flags", [&](int r, int j, float v) {
      if (std::lround(v) > w.IBR(r, j)) w.IBR(r, j) = 1;
    });
    wave_close_in(w, UNIT_PASS);
  }
  return true;
}
