// The wave grid: the depth file with its cell counts, cell sizes and depths, the water
// level of a wave-only run, the allocation of the data block to the grid, and the
// renewal of depth and water level before every further spectrum.
//
// Depths are positive below the still-water datum and negative on land; they are
// clipped at -20 m (and with iwet = 1 every depth below 0.01 m becomes land, -10 m). A
// water level of magnitude 900 or more is no value: a single gap along j between two
// values takes their mean, a lateral edge row of the same depth as its neighbour takes
// the neighbour's level, and what is still missing counts as 0.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_orient.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_DEP = 15, UNIT_SURGE = 21;

bool missing(float eta) { return std::fabs(eta) >= 900.0f; }

// Clipping of one depth value as read.
float clipped(const GLOBAL& w, float d) {
  if (d < -20.0f) d = -20.0f;
  if (w.iwet == 1 && d < 0.01f) d = -10.0f;
  return d;
}

// Gap filling of the water level, then the level added to the depth and kept as the
// level of the spectrum (ETA goes on to hold the wave set-up of the march).
void apply_level(GLOBAL& w) {
  for (int i = 1; i <= w.NI; ++i) {
    for (int j = 2; j <= w.NJ - 1; ++j)
      if (missing(w.ETA(i, j)) && !missing(w.ETA(i, j + 1)) && !missing(w.ETA(i, j - 1)))
        w.ETA(i, j) = 0.5f * (w.ETA(i, j + 1) + w.ETA(i, j - 1));
    if (w.DEP0(i, 2) == w.DEP0(i, 1)) w.ETA(i, 1) = w.ETA(i, 2);
    if (w.DEP0(i, w.NJ - 1) == w.DEP0(i, w.NJ)) w.ETA(i, w.NJ) = w.ETA(i, w.NJ - 1);
  }
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) {
      if (missing(w.ETA(i, j))) w.ETA(i, j) = 0.0f;
      w.DEP0(i, j) += w.ETA(i, j);
      w.ETAL(i, j) = w.ETA(i, j);
    }
}

// One row of NI values in one free-format read, into f(., j).
bool read_row(ListReader& rd, Array2<float>& f, int j, int ni) {
  rd.begin();
  bool ok = true;
  for (int i = 1; i <= ni && ok; ++i) ok = rd.next(f(i, j));
  rd.finish();
  return ok;
}

bool read_vector(ListReader& rd, Array1<float>& v, int n) {
  rd.begin();
  bool ok = true;
  for (int k = 1; k <= n && ok; ++k) ok = rd.next(v(k));
  rd.finish();
  return ok;
}

void check_sizes(const ListReader& rd, const Array1<float>& v, int n, const char* what) {
  for (int k = 1; k <= n; ++k)
    if (!(v(k) > 0.0f))
      DIAG_PRINT_ERROR(std::string("A cell size ") + what + " is not positive: " + ld_real(v(k)),
                       "  File: " + rd.filename(), rd.where());
}

// The first water level of a wave-only run. False when the field is not complete.
bool read_first_level(Model& m) {
  GLOBAL& w = m.wave;
  if (!wave_open_in(w, UNIT_SURGE, w.SURGEFILE)) return false;
  ListReader& rd = wave_in(w, UNIT_SURGE);
  std::string text;
  bool ok = rd.read_columns(text, 30) && rd.read_columns(text, 150);
  double stamp = 0.0;
  if (ok) ok = FreeReader(text).read(stamp);
  if (ok) {
    rd.begin();
    for (int j = w.NJ; j >= 1 && ok; --j)
      for (int i = 1; i <= w.NI && ok; ++i) ok = rd.next(w.ETA(i, j));
    rd.finish();
  }
  if (!ok)
    DIAG_PRINT_WARNING("The water-level file ends before its field is complete: " + w.SURGEFILE, rd.where(),
                       "  The depths are used without a water level");
  return ok;
}

}  // namespace

void WAVE_ALLOCATE(Model& m) {
  GLOBAL& w = m.wave;
  const int n1 = w.NI + 1, n2 = w.NJ + 1;
  w.NMAX = std::max(w.NI, w.NJ);
  const int na = w.NMAX + 1;
  for (Array2<float>* f : {&w.DEP0, &w.DEP0R, &w.DEPIN, &w.ETAIN, &w.ETA, &w.ETAL, &w.UIN, &w.VIN, &w.REFLTY, &w.REFLTX})
    f->allocate(n1, n2, 0.0f);
  for (Array2<float>* f : wave_working_fields(w)) f->allocate(n1, n2, 0.0f);
  if (w.iview > 0) {
    for (Array2<float>* f : {&w.UREAD, &w.VREAD, &w.DISSP}) f->allocate(n1, n2, 0.0f);
    w.IBRP.allocate(n1, n2, 0);
  }
  // The wind field as read, which the origin corner of a spectrum looks at.
  if (w.iview > 0 || w.iwind > 0)
    for (Array2<float>* f : {&w.U10READ, &w.V10READ}) f->allocate(n1, n2, 0.0f);
  w.IJB.allocate(n1, n2, 1);
  w.IBR.allocate(n1, n2, 0);
  w.KCRMAP.allocate(n1, n2, 0);
  w.IRUNUP.allocate(n1, n2, 0);
  for (Array1<float>* v : {&w.DVARXX, &w.DVARYY, &w.DVARX, &w.DVARY, &w.DCD, &w.SJ, &w.SJJ, &w.FJF, &w.DMNJ,
                           &w.HSB, &w.HSG, &w.HSK, &w.SLF, &w.DEPM, &w.WLMN, &w.CMN, &w.SIGM, &w.H13A, &w.H13B,
                           &w.HSGG, &w.DD11})
    v->allocate(na, 0.0f);
  w.DEPS.allocate(na, 999.0f);
  w.DBIG.allocate(na, 999.0f);
  w.ASLOP.allocate(na, 1.0f);
  w.WCC.allocate(na, 1.0f);
  w.IX1.allocate(na, 0);
  w.IX2.allocate(na, 0);
  for (Array1<float>* v : {&w.FFCN, &w.FCN, &w.DF, &w.DCM, &w.COSA, &w.SINA, &w.FSP, &w.WDD})
    v->allocate(WAVE_MAX_BINS, 0.0f);
  w.DSFD.allocate(WAVE_MAX_BINS, WAVE_MAX_BINS, 0.0f);
  for (Array1<float>* v : {&w.XC, &w.YC, &w.HS13, &w.WC, &w.WCD}) v->allocate(WAVE_MAX_SPECTRA + 2, 0.0f);
  for (Array3<float>* a : {&w.SI, &w.SIMAX, &w.WK2}) a->allocate(na, WAVE_MAX_BINS, WAVE_MAX_BINS, 0.0f);
  for (Array2<float>* a : {&w.SCP, &w.SJF, &w.SGMA0, &w.SGMA1, &w.SCPP}) a->allocate(na, WAVE_MAX_BINS, 0.0f);
  for (Array3<float>* a : {&w.CWK, &w.CGK}) a->allocate(na, 2, WAVE_MAX_BINS, 0.0f);
  w.SSMAX.allocate(na, 0.0f);
  GLOBAL::ADI_WORK& q = w.ADIW;
  for (Array2<float>* a : {&q.AP, &q.AW, &q.AE, &q.AS, &q.AN, &q.SU}) a->allocate(na, WAVE_MAX_BINS, 0.0f);
  q.NW.allocate(na, WAVE_MAX_BINS, 0);
  q.NE.allocate(na, WAVE_MAX_BINS, 0);
  // The halo rows jstart - 1 and jend + 1 and the halo bins 0 and ND + 1, also for 50 bins.
  q.F.allocate(0, na, 0, WAVE_MAX_BINS + 1, 0.0f);
  q.F0.allocate(0, na, 0, WAVE_MAX_BINS + 1, 0.0f);
  // A line runs along the bins of a cell or along the cells of a bin.
  q.AA1.allocate(0, std::max(na, WAVE_MAX_BINS), 0.0f);
  q.CC1.allocate(0, std::max(na, WAVE_MAX_BINS), 0.0f);
  w.AA.allocate(5, na * WAVE_MAX_BINS, 0.0f);
  w.IA.allocate(5, na * WAVE_MAX_BINS, 0);
  w.B.allocate(na * WAVE_MAX_BINS, 0.0f);
  w.X.allocate(na * WAVE_MAX_BINS, 0.0f);
  // Structure lists at their capacities.
  for (Array1<int>* v : {&w.ISTRUC1, &w.JSTRUC1, &w.ISTRUC3, &w.JSTRUC3, &w.K3, &w.ISTRUC4, &w.JSTRUC4, &w.KSTRUC4, &w.K4})
    v->allocate(WAVE_MAX_STRUCT, 0);
  for (Array1<float>* v : {&w.DSTRUC1, &w.DSTRUC3, &w.DSTRUC33, &w.DSTRUC33R, &w.DSTRUC44, &w.DSTRUC4})
    v->allocate(WAVE_MAX_STRUCT, 0.0f);
  w.ISTRUC2.allocate(WAVE_MAX_RUNUP, 0);
  w.JSTRUC2.allocate(WAVE_MAX_RUNUP, 0);
  w.DSTRUC2.allocate(WAVE_MAX_RUNUP, 0.0f);
  // Reflection lists (RK and RKR hold their start values already); the spectra of the
  // backward cells for as many cells as the list or the grid can hold.
  w.KR.allocate(2, WAVE_MAX_FWD_REFL, 0);
  w.YANGL.allocate(WAVE_MAX_FWD_REFL, 0.0f);
  w.KCR.allocate(2, WAVE_MAX_BWD_REFL, 0);
  w.XANGL.allocate(WAVE_MAX_BWD_REFL, 0.0f);
  w.SR.allocate(std::min(WAVE_MAX_BWD_REFL, w.NI * w.NJ), WAVE_MAX_BINS, WAVE_MAX_BINS, 0.0f);
  w.NXRUNUP.allocate(WAVE_MAX_RUNUP, 0);
}

void WAVE_DEPTH_INPUT(Model& m) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_in(w, UNIT_DEP);
  std::string head;
  if (!rd.read_columns(head, 150)) wave_read_error(rd, "the depth grid header");
  FreeReader fr(head);
  w.DY = 0.0f;
  if (fr.read(w.NI) && fr.read(w.NJ) && fr.read(w.DX)) fr.read(w.DY);
  if (w.NI > WAVE_MAX_GRID || w.NJ > WAVE_MAX_GRID) {
    wave_say(m, {ld("****************************************************"),
                 ld("This version of TAV-Wave is statically dimensioned"), ld("and has a limit of NI = 2500, NJ = 2500"),
                 ld("in the near future a dynamically dimensioned version"), ld("will become available. "),
                 ld("****************************************************")});
    DIAG_PRINT_ERROR("The depth grid has more than 2500 cells along an axis: NI = " + std::to_string(w.NI) +
                         ", NJ = " + std::to_string(w.NJ),
                     "  File: " + rd.filename());
  }
  if (w.NI < WAVE_MIN_GRID || w.NJ < WAVE_MIN_GRID)
    DIAG_PRINT_ERROR("The depth grid needs at least 3 cells along each axis: NI = " + std::to_string(w.NI) +
                         ", NJ = " + std::to_string(w.NJ),
                     "  File: " + rd.filename(), "  at line 1");
  if (!(w.DX > 0.0f))
    DIAG_PRINT_ERROR("The cell size of the depth grid is not positive: " + ld_real(w.DX), "  File: " + rd.filename(),
                     "  at line 1");
  if (w.DY < 0.0f)
    DIAG_PRINT_ERROR("The cell size along j of the depth grid is negative: " + ld_real(w.DY),
                     "  File: " + rd.filename(), "  at line 1");
  WAVE_ALLOCATE(m);

  // Depth rows, the last row j = NJ first; the statistics of the first column see the
  // values as read, the others the clipped values.
  w.DMAX = 0.0f;
  w.DMAX1 = 0.0f;
  w.DMIN = 10000.0f;
  w.DMIN1 = 10000.0f;
  w.DSTRUC33.fill(0.0f);
  w.DSTRUC33R.fill(0.0f);
  for (int j = w.NJ; j >= 1; --j) {
    if (!read_row(rd, w.DEP0, j, w.NI)) wave_read_error(rd, "the depth row j = " + std::to_string(j));
    // Land may stand at any height (it is clipped below); a sea bed lies within the
    // Earth's relief.
    for (int i = 1; i <= w.NI; ++i)
      if (!(w.DEP0(i, j) <= CONST_DEF::RELIEF_BOTTOM))
        DIAG_PRINT_ERROR("Depth beyond the Earth's relief in the depth grid: " + ld_value(w.DEP0(i, j)) + " m at i = " +
                             std::to_string(i) + ", j = " + std::to_string(j),
                         "  Allowed: at most " + ld_value(CONST_DEF::RELIEF_BOTTOM) + " m below datum",
                         "  File: " + rd.filename(), rd.where());
    w.DMAX1 = std::max(w.DMAX1, w.DEP0(1, j));
    w.DMIN1 = std::min(w.DMIN1, w.DEP0(1, j));
    for (int i = 1; i <= w.NI; ++i) {
      w.DEP0(i, j) = clipped(w, w.DEP0(i, j));
      w.DMAX = std::max(w.DMAX, w.DEP0(i, j));
      w.DMIN = std::min(w.DMIN, w.DEP0(i, j));
    }
  }
  w.HCALM = w.DMAX > 3.0f ? 0.05f : 0.001f;
  w.HSBND = 0.78f * w.DMAX1;
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) w.DEPIN(i, j) = w.DEP0(i, j);

  // The water level of a wave-only run; the file stays open for the later spectra.
  w.SURGE_FOUND = m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE && file_exists(w.SURGEFILE);
  if (w.SURGE_FOUND && read_first_level(m)) apply_level(w);
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) w.ETAIN(i, j) = w.ETA(i, j);

  // Cell sizes: square, constant dx and dy, or a list per column and row (DY = 999).
  w.DVARXX.fill(w.DX);
  w.DVARYY.fill(w.DX);
  if (w.DY != 0.0f && w.DY != 999.0f) {
    w.DVARYY.fill(w.DY);
    wave_say(m, {" ", ld("Constant dx=", w.DX), ld("Constant dy=", w.DY)}, true);
  } else if (w.DY == 999.0f) {
    wave_say(m, {" "});
    if (read_vector(rd, w.DVARXX, w.NI) && read_vector(rd, w.DVARYY, w.NJ)) {
      check_sizes(rd, w.DVARXX, w.NI, "along i");
      check_sizes(rd, w.DVARYY, w.NJ, "along j");
      wave_say(m, {ld(" *** Variable dx and dy arrays ***")});
      wave_unit9(m, {" ", ld("*** Variable dx & dy arrays ***"), " "});
    } else {
      w.DVARXX.fill(w.DX);
      w.DVARYY.fill(w.DX);
      wave_say(m, {ld("*** Incomplete dx dy arrays ***"), ld("  So switch to square cell grid")});
    }
  }
  wave_close_in(w, UNIT_DEP);
  w.GRID_LX = 0.0f;
  w.GRID_LY = 0.0f;
  for (int i = 1; i <= w.NI; ++i) w.GRID_LX += w.DVARXX(i);
  for (int j = 1; j <= w.NJ; ++j) w.GRID_LY += w.DVARYY(j);
}

void WAVE_DEPTH_REFRESH(Model& m) {
  GLOBAL& w = m.wave;
  w.ETA.reshape(w.NI + 1, w.NJ + 1);
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    // The still-water depth and the water level the coupling gives on the wave grid.
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i) {
        w.ETA(i, j) = missing(w.ETAIN(i, j)) ? 0.0f : w.ETAIN(i, j);
        w.ETAL(i, j) = w.ETA(i, j);
        w.DEP0(i, j) = w.DEPIN(i, j) + w.ETA(i, j);
      }
    WAVE_STRUCTURE_DEPTHS(m);
    return;
  }
  if (w.itms < 2) return;
  if (!w.SURGE_FOUND) {
    w.ETA.fill(0.0f);
    return;
  }
  // The next record of the water-level file: a time line, then NJ rows. The record
  // and the depth file are read whole before anything changes. Once the file has no
  // record left, the depths and the level of the last record given stay (ETA holds
  // the last spectrum's set-up by now, ETAL the level).
  ListReader& rd = wave_in(w, UNIT_SURGE);
  std::string text;
  if (!rd.read_columns(text, 150)) return;
  double stamp = 0.0;
  if (!FreeReader(text).read(stamp)) wave_read_error(rd, "the time of a water-level record");
  ListReader& dep = wave_open_old(w, UNIT_DEP, w.DEPFILE);
  if (!dep.read_columns(text, 150)) wave_read_error(dep, "the depth grid header");
  // The work fields EXX and EYY hold the new rows until the record is complete.
  Array2<float>& depth = w.EXX;
  Array2<float>& level = w.EYY;
  depth.reshape(w.NI + 1, w.NJ + 1);
  level.reshape(w.NI + 1, w.NJ + 1);
  for (int j = w.NJ; j >= 1; --j) {
    if (!read_row(dep, depth, j, w.NI)) wave_read_error(dep, "the depth row j = " + std::to_string(j));
    if (!read_row(rd, level, j, w.NI)) {
      wave_close_in(w, UNIT_DEP);
      DIAG_PRINT_WARNING("The water-level file ends inside a record: " + w.SURGEFILE, rd.where(),
                         "  The depths of the spectrum stay as they were");
      return;
    }
  }
  wave_close_in(w, UNIT_DEP);
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) {
      w.DEP0(i, j) = clipped(w, depth(i, j));
      w.ETA(i, j) = level(i, j);
    }
  apply_level(w);
  // The depths as read carry no structures: they are applied again.
  WAVE_STRUCTURE_DEPTHS(m);
}
