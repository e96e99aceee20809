// The cells of a pass's working grid: structure cells, the arrays the march derives
// from the depth (alongshore-uniformity marks, corner depths, row minima), blocked
// cells and the cell type codes IJB, the row of the deep open water i0 and the lists of
// forward and backward reflection cells.
//
// Cell type codes: -1 blocked, 0 dry (D1 <= 0), 1 wet, 2 wet on a lateral edge row (or
// beside a blocked cell), 4 wet with (i, j-1) dry, 5 with (i, j+1) dry, 6 with (i-1, j)
// and (i, j-1) dry, 7 with (i-1, j) and (i, j+1) dry, 8 with (i-1, j) dry alone, 9 wet
// on an edge row behind a dry cell. Row 1, the sea boundary, keeps 0, 1 or 2.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "utilities/fileparts.h"
#include "waves/wave.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_BLOCK = 19;
const char* const BLOCK_FILE = "block.dat";

// The cells of "block.dat", each handed to put(i, j) in working indices. A cell outside
// the working grid of the pass is skipped with a warning.
template <class F>
void read_block_cells(Model& m, F put) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_open_old(w, UNIT_BLOCK, BLOCK_FILE);
  int n = 0;
  if (!rd.read(n)) wave_read_error(rd, "the number of blocked cells");
  for (int k = 1; k <= n; ++k) {
    int i = 0, j = 0;
    if (!rd.read(i, j)) wave_read_error(rd, "blocked cell " + std::to_string(k));
    if (i < 1 || i > w.NI || j < 1 || j > w.NJ) {
      DIAG_PRINT_WARNING("A blocked cell lies outside the working grid: i = " + std::to_string(i) +
                             ", j = " + std::to_string(j),
                         std::string("  File: ") + BLOCK_FILE, "  Blocked cell record " + std::to_string(k),
                         "  The working grid has " + std::to_string(w.NI) + " rows of " + std::to_string(w.NJ) +
                             " cells",
                         "  The record is skipped");
      continue;
    }
    put(i, j);
  }
  wave_close_in(w, UNIT_BLOCK);
}

bool dry(const Array2<int>& ijb, int i, int j) { return ijb(i, j) == 0; }

}  // namespace

void WAVE_RUNUP_MAP(GLOBAL& w) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  w.IRUNUP.fill(0);
  // Chained from the last entry back, so that a cell's chain runs in list order.
  for (int k = w.NSTR2; k >= 1; --k) {
    const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, w.ISTRUC2(k), w.JSTRUC2(k));
    w.NXRUNUP(k) = w.IRUNUP(c.i, c.j);
    w.IRUNUP(c.i, c.j) = k;
  }
}

void WAVE_STRUCTURE_CELLS(Model& m) {
  GLOBAL& w = m.wave;
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  auto working = [&](int p, int q) { return WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q); };
  WAVE_RUNUP_MAP(w);
  for (int k = 1; k <= w.NSTR2; ++k) w.ISTRROW = std::min(w.ISTRROW, working(w.ISTRUC2(k), w.JSTRUC2(k)).i);
  for (int k = 1; k <= w.NSTR3; ++k) {
    // The depth without the breakwater at the spectrum's water level, from the value
    // as read (the levels of earlier spectra do not accumulate).
    if (w.K3(k) >= 6) w.DSTRUC33(k) = w.DSTRUC33R(k) + w.WLEV;
    w.ISTRROW = std::min(w.ISTRROW, working(w.ISTRUC3(k), w.JSTRUC3(k)).i);
  }
  for (int k = 1; k <= w.NSTR4; ++k) {
    const int p = w.ISTRUC4(k), q = w.JSTRUC4(k);
    const WaveCell c = working(p, q);
    // The depth-grid cell down-wave of the mound: one working row further on.
    const WaveCell down = WAVE_INPUT_CELL(w.IORIG, n.i, n.j, std::min(c.i + 1, w.NI), c.j);
    // The water level of the spectrum (not the set-up a march left in ETA).
    w.DSTRUC4(k) = w.WLEV + w.ETAL(p, q) - w.DSTRUC44(k);
    if ((w.ETAL(p, q) - w.ETAL(down.i, down.j)) / w.DVARX(c.i) > 0.0f) w.KSTRUC4(k) = 1;
    w.D1(c.i, c.j) = w.DSTRUC4(k);
    // An emergent crest stays a little wet, unless the cell is also a run-up cell.
    if (w.IRUNUP(c.i, c.j) == 0 && w.D1(c.i, c.j) < 0.01f) w.D1(c.i, c.j) = 0.01f;
    w.ISTRROW = std::min(w.ISTRROW, c.i);
  }
  w.ISTRROW -= 1;
}

void WAVE_DEPTH_ARRAYS(Model& m) {
  GLOBAL& w = m.wave;
  const Array2<float>& d = w.D1;
  const int ni = w.NI, nj = w.NJ;
  const float fnj = static_cast<float>(nj);
  w.IX1.fill(0);
  w.IX2.fill(0);
  for (int i = 1; i <= ni - 1; ++i) {
    float a = 0.0f, b = 0.0f;
    for (int j = 1; j <= nj; ++j) {
      a += d(i, j) + d(i + 1, j);
      if (i + 2 <= ni) b += d(i, j) + d(i + 1, j) + d(i + 2, j);
    }
    a /= fnj;
    b /= fnj;
    if (i + 1 >= w.ISTRROW) {
      w.IX1(i) = 1;
      w.IX2(i) = 1;
      break;
    }
    bool two = false, three = false;
    for (int j = 1; j <= nj; ++j) {
      if (std::fabs(d(i, j) + d(i + 1, j) - a) > 0.00001f) two = true;
      if (i + 2 <= ni && std::fabs(d(i, j) + d(i + 1, j) + d(i + 2, j) - b) > 0.00001f) three = true;
    }
    if (two) {
      w.IX1(i) = 1;
      break;
    }
    if (three) w.IX2(i) = 1;
  }
  for (int i = 2; i <= ni; ++i) {
    if (w.IX1(i - 1) == 1) w.IX1(i) = 1;
    if (w.IX2(i - 1) == 1) w.IX2(i) = 1;
  }

  // Corner depths, each corner shared by the cells (i-1, j-1), (i, j-1), (i-1, j), (i, j).
  Array2<float>& c = w.DEP;
  auto one_row = [&](int k, int i) {
    c(k, 1) = d(i, 1);
    c(k, nj + 1) = d(i, nj);
    for (int j = 2; j <= nj; ++j) c(k, j) = std::max(0.01f, 0.5f * (d(i, j - 1) + d(i, j)));
  };
  one_row(1, 1);
  bool first_wet = false;
  for (int j = 2; j <= nj; ++j) first_wet = first_wet || c(1, j) > 0.01f;
  for (int i = 2; i <= ni; ++i) {
    c(i, 1) = 0.5f * (d(i - 1, 1) + d(i, 1));
    c(i, nj + 1) = 0.5f * (d(i - 1, nj) + d(i, nj));
    for (int j = 2; j <= nj; ++j) {
      c(i, j) = std::max(0.01f, 0.25f * (d(i - 1, j - 1) + d(i, j - 1) + d(i - 1, j) + d(i, j)));
      w.DEPS(i) = std::min(w.DEPS(i), d(i, j));
    }
    w.DEPS(i) = std::min(w.DEPS(i), d(i, 1));
  }
  w.DEPS(1) = w.DEPS(2);
  if (!first_wet) one_row(2, 2);
  one_row(ni + 1, ni);
}

void WAVE_CELL_CODES(Model& m) {
  GLOBAL& w = m.wave;
  Array2<float>& d = w.D1;
  Array2<int>& c = w.IJB;
  const int ni = w.NI, nj = w.NJ;
  const bool blocked = file_exists(BLOCK_FILE);
  w.IBLOCK = blocked ? 1 : 0;
  if (blocked) {
    wave_say(m, {ld(" *** block.dat FILE FOUND ***"), ld("     Read block cell file"), " "});
    // The sea boundary is never closed this way.
    read_block_cells(m, [&](int i, int j) {
      if (i != 1) d(i, j) = 0.0f;
    });
  }
  for (int i = 1; i <= ni; ++i) {
    c(i, 1) = 2;
    c(i, nj) = 2;
  }
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (d(i, j) <= 0.0f) c(i, j) = 0;
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i) {
      if (d(i, j) <= 0.0f) continue;
      if (d(i, j - 1) <= 0.0f) c(i, j) = 4;
      if (d(i, j + 1) <= 0.0f) c(i, j) = 5;
      if (d(i - 1, j) <= 0.0f) {
        c(i, j) = 8;
        if (d(i, j - 1) <= 0.0f) c(i, j) = 6;
        if (d(i, j + 1) <= 0.0f) c(i, j) = 7;
      }
    }
  for (int i = 2; i <= ni; ++i) {
    if (d(i, 1) > 0.0f && d(i - 1, 1) <= 0.0f) c(i, 1) = 9;
    if (d(i, nj) > 0.0f && d(i - 1, nj) <= 0.0f) c(i, nj) = 9;
  }
  if (blocked)
    read_block_cells(m, [&](int i, int j) {
      c(i, j) = -1;
      if (j + 1 <= nj && c(i, j + 1) == 4) c(i, j + 1) = 2;
      if (j - 1 >= 1 && c(i, j - 1) == 5) c(i, j - 1) = 2;
    });
}

void WAVE_REFLECTION_LISTS(Model& m) {
  GLOBAL& w = m.wave;
  const Array2<int>& c = w.IJB;
  const Array2<float>& d = w.D1;
  const int ni = w.NI, nj = w.NJ;
  const WaveCell n = WAVE_INPUT_COUNTS(w);

  // The last row of the deep open water: rows 2.. holding only plain wet or blocked
  // cells, or cells at least 5 m deep.
  w.I0 = 1;
  if (w.DMIN1 > 1.0f)
    for (int i = 2; i <= ni; ++i) {
      bool pass = true;
      for (int j = 2; j <= nj - 1 && pass; ++j) pass = std::abs(c(i, j)) == 1 || d(i, j) >= 5.0f;
      if (!pass) break;
      w.I0 = i;
    }

  // Forward reflection: wet cells beside a dry cell across the march.
  auto land = [&](int i, int j) { return c(i, j) >= 4; };
  bool over = false;
  w.NKR = 0;
  for (int j = 2; j <= nj - 1 && !over; ++j)
    for (int i = 2; i <= ni - 1 && !over; ++i) {
      if (c(i, j) != 4 && c(i, j) != 5) continue;
      if (w.NKR == WAVE_MAX_FWD_REFL) {
        over = true;
        break;
      }
      const int k = ++w.NKR;
      w.KR(1, k) = i;
      w.KR(2, k) = j;
      float a = 0.0f;
      if (land(i - 1, j - 1) && !land(i + 1, j - 1)) a = 45.0f;
      if (land(i - 1, j + 1) && !land(i + 1, j + 1)) a = -45.0f;
      if (land(i + 1, j - 1) && !land(i - 1, j - 1)) a = -45.0f;
      if (land(i + 1, j + 1) && !land(i - 1, j + 1)) a = 45.0f;
      if (land(i - 1, j) && land(i + 1, j + 1)) a = 30.0f;
      if (land(i - 1, j) && land(i + 1, j - 1)) a = -30.0f;
      if (land(i + 1, j) && land(i - 1, j + 1)) a = -30.0f;
      if (land(i + 1, j) && land(i - 1, j - 1)) a = 30.0f;
      w.YANGL(k) = a;
      // The coefficient field holds the depth grid's cells.
      if (w.iark == 0 || w.iark == 1) {
        w.RK(k) = w.ark;
      } else {
        const WaveCell p = WAVE_INPUT_CELL(w.IORIG, n.i, n.j, i, j);
        w.RK(k) = w.REFLTY(p.i, p.j) > 1.0f ? w.ark : w.REFLTY(p.i, p.j);
      }
    }
  if (w.iark > 0) {
    wave_say(m, {ld("Total forward reflection cells  =", over ? WAVE_MAX_FWD_REFL + 1 : w.NKR)});
    if (over) {
      wave_say(m, {ld("Total forward reflection cells >", WAVE_MAX_FWD_REFL), ld("Need to increase total reflection cells"),
                   ld("allowed -- Stop run")});
      DIAG_PRINT_ERROR("More forward reflection cells than the model holds (" + std::to_string(WAVE_MAX_FWD_REFL) + ")",
                       "  Working grid of " + std::to_string(ni) + " rows of " + std::to_string(nj) + " cells");
    }
    wave_say(m, {" "});
  }

  // Backward reflection: cells whose down-wave neighbour is dry (a blocked cell is not).
  over = false;
  w.NKCR = 0;
  for (int j = 1; j <= nj && !over; ++j)
    for (int i = 2; i <= ni - 1 && !over; ++i) {
      if (c(i, j) == 0 || c(i + 1, j) != 0) continue;
      if (w.NKCR == WAVE_MAX_BWD_REFL) {
        over = true;
        break;
      }
      const int k = ++w.NKCR;
      const int jp = std::min(j + 1, nj), jm = std::max(j - 1, 1);
      w.KCR(1, k) = i;
      w.KCR(2, k) = j;
      float a = 0.0f;
      if (dry(c, i + 1, jp) && !dry(c, i + 1, jm)) a = 30.0f;
      if (dry(c, i + 1, jm) && !dry(c, i + 1, jp)) a = -30.0f;
      if (dry(c, i, jp) && !dry(c, i, jm)) {
        a = 45.0f;
        if (dry(c, i + 1, jm)) a = 30.0f;
      }
      if (dry(c, i, jm) && !dry(c, i, jp)) {
        a = -45.0f;
        if (dry(c, i + 1, jp)) a = -30.0f;
      }
      if (w.iarkr == 0 || w.iarkr == 1) {
        w.RKR(k) = w.arkr;
      } else {
        const WaveCell p = WAVE_INPUT_CELL(w.IORIG, n.i, n.j, i, j);
        w.RKR(k) = w.REFLTX(p.i, p.j) > 1.0f ? w.arkr : w.REFLTX(p.i, p.j);
      }
      // The lateral edge rows face the wall by their inner neighbours alone.
      if (j == 1) {
        a = 0.0f;
        if (dry(c, i, 2)) a = -30.0f;
        if (dry(c, i - 1, 2)) a = -45.0f;
      }
      if (j == nj) {
        a = 0.0f;
        if (dry(c, i, nj - 1)) a = 30.0f;
        if (dry(c, i - 1, nj - 1)) a = 45.0f;
      }
      w.XANGL(k) = a;
    }
  if (w.iarkr > 0) {
    wave_say(m, {ld("Total backward reflection cells =", over ? WAVE_MAX_BWD_REFL + 1 : w.NKCR)});
    if (over) {
      wave_say(m, {ld("Total backward reflection cells >", WAVE_MAX_BWD_REFL),
                   ld("Need to increase total reflection cells"), ld("allowed -- Stop run")});
      DIAG_PRINT_ERROR("More backward reflection cells than the model holds (" + std::to_string(WAVE_MAX_BWD_REFL) + ")",
                       "  Working grid of " + std::to_string(ni) + " rows of " + std::to_string(nj) + " cells");
    }
    wave_say(m, {" "});
  }
}

void WAVE_WALL_CORNER_DEPTHS(GLOBAL& w) {
  if (w.iark <= 0) return;
  const Array2<int>& c = w.IJB;
  const int ni = w.NI, nj = w.NJ;
  // The corner of line a on the wall side b of the wall's row j: the mean of the wet
  // cells of that row on either side of the corner.
  auto corner = [&](int a, int b, int j) {
    float s = 0.0f;
    int n = 0;
    for (int x = a - 1; x <= a; ++x)
      if (x >= 1 && x <= ni && c(x, j) > 0) {
        s += w.D1(x, j);
        ++n;
      }
    if (n > 0) w.DEP(a, b) = std::max(0.01f, s / static_cast<float>(n));
  };
  for (int i = 1; i <= ni; ++i)
    for (int j = 1; j <= nj; ++j) {
      if (c(i, j) <= 0) continue;
      if (j > 1 && c(i, j - 1) == 0) {
        corner(i, j, j);
        corner(i + 1, j, j);
      }
      if (j < nj && c(i, j + 1) == 0) {
        corner(i, j + 1, j);
        corner(i + 1, j + 1, j);
      }
    }
}
