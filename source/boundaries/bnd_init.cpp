// Boundary set-up: the one pass after the cards and the grid that turns every boundary
// string into a ready record.
//
// The string types are set up in a fixed order: flux, tidal and harmonic, single water
// level, water level per cell, water level and velocity per cell, cross-shore; then the
// parent simulations and the nested strings; then tidal-database strings. Each string
// gets its cells and open faces, its forcing series read and smoothed (its stencil in
// the parent, or its constituents from the database), and zeroed arrays for the values
// of the run. The pass ends with the release of the parents' geometry, the list of all
// strings in type order and the list of the wall faces.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_cards_lib.h"
#include "boundaries/bnd_init_parent.h"
#include "boundaries/bnd_lib.h"
#include "boundaries/boundaries.h"
#include "boundaries/nest_lib.h"
#include "boundaries/tdb_init.h"
#include "model/model.h"
#include "schemes/computational.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// Discharge conversions: cubic metres per cubic foot.
constexpr float CUBIC_FEET = 0.028316848f;
constexpr float DEG2RAD = 0.017453292f;

template <class R>
BND_STRING_NAME string_name(int type, int i, const R& r) {
  return BND_STRING_NAME{BND_STRING_LABEL(type, i), r.BIDFILE, r.BIDPATH};
}

// Cells and open faces of a string record.
template <class R>
void read_cells(Model& m, const BND_STRING_NAME& s, R& r) {
  READ_BNDSTR(m, s, r.STRKIND, r.IDNUM, r.NCELLS, r.CELLS, r.FACES);
}

// The reference position of measures along a string: NCELLS div 2, the first cell for
// strings of fewer than two entries.
int reference_position(int ncells) { return std::max(1, ncells / 2); }

Array1<float> zeros(int n) { return Array1<float>(n, 0.0f); }

// Time smoothing of a series in place (`width` may be raised to the next odd number).
void smooth_time(int passes, int& width, int n, float* values) {
  if (passes >= 1 && width >= 1) MOVING_AVERAGE(passes, width, n, values);
}

// Space smoothing of a per-entry table (time, entry) along the string, one time level
// at a time.
void smooth_space(int passes, int& width, int ntimes, int ncells, Array2<float>& table) {
  if (passes < 1 || width < 3) return;
  std::vector<float> level(static_cast<std::size_t>(ncells));
  for (int t = 1; t <= ntimes; ++t) {
    for (int j = 1; j <= ncells; ++j) level[j - 1] = table(t, j);
    MOVING_AVERAGE(passes, width, ncells, level.data());
    for (int j = 1; j <= ncells; ++j) table(t, j) = level[j - 1];
  }
}

// Water-level variation along a string from its gradients, measured from the
// reference cell.
void gradient_variation(const Model& m, const Array1<int>& cells, int ncells, float gx, float gy, Array1<float>& var) {
  const GEO_DEF& g = m.geo;
  const int c0 = cells(reference_position(ncells));
  for (int j = 1; j <= ncells; ++j) {
    const int c = cells(j);
    var(j) = (g.X(c) - g.X(c0)) * gx + (g.Y(c) - g.Y(c0)) * gy;
  }
}

// ---- Before the strings ----

// Directions and gradients of the cards in the grid's convention. The cards give them
// in map terms, and the grid angle is final only once the grid is read (a ".cart" file
// sets its own after the cards), so they are turned here, once: a direction d becomes
// 90 - GRIDANGLE - d degrees from the grid's x axis, brought into 0..360 once (the
// incident direction of a tide then in radians), and a gradient (gx, gy) in map axes
// becomes (gx cos a + gy sin a, gy cos a - gx sin a) with a the grid angle.
void grid_directions(Model& m) {
  BND_DEF& b = m.bnd;
  const float angle = m.geo.GRIDANGLE;
  const float a = angle * DEG2RAD, ca = std::cos(a), sa = std::sin(a);
  auto turn = [&](float& gx, float& gy) {
    const float x = gx, y = gy;
    gx = x * ca + y * sa;
    gy = y * ca - x * sa;
  };
  for (int i = 1; i <= b.NQSTR; ++i) {
    Q_STR_RECORD& q = b.Q_STR(i);
    if (q.QANGLE > -900.0f) q.QANGLE = bnd_grid_direction(angle, q.QANGLE);
  }
  for (int i = 1; i <= b.NTHSTR; ++i) {
    TH_STR_RECORD& t = b.TH_STR(i);
    if (t.INCANGLE > -900.0f) t.INCANGLE = bnd_grid_direction(angle, t.INCANGLE) * DEG2RAD;
    turn(t.WSEGRADX, t.WSEGRADY);
  }
  for (int i = 1; i <= b.NHSTR; ++i) turn(b.H_STR(i).WSEGRADX, b.H_STR(i).WSEGRADY);
}

// A water level per cell named by a water-level-and-velocity string as well (same
// boundary-id file and path) is set by that string alone.
void drop_duplicate_levels(Model& m) {
  BND_DEF& b = m.bnd;
  if (b.NMHVSTR == 0 || b.NMHSTR == 0) return;
  std::vector<bool> keep(static_cast<std::size_t>(b.NMHSTR) + 1, true);
  for (int j = 1; j <= b.NMHSTR; ++j) {
    const MH_STR_RECORD& mh = b.MH_STR(j);
    for (int i = 1; i <= b.NMHVSTR && keep[j]; ++i) {
      const MHV_STR_RECORD& mhv = b.MHV_STR(i);
      if (rtrim(mh.BIDPATH) != rtrim(mhv.BIDPATH) || rtrim(mh.BIDFILE) != rtrim(mhv.BIDFILE)) continue;
      keep[j] = false;
      DIAG_PRINT_WARNING(
          BND_STRING_LABEL(4, j) + " is dropped",
          "  " + BND_STRING_LABEL(5, i) + " has the same cells and sets their level",
          "  Boundary ID file: " + rtrim(mh.BIDFILE), "  Boundary ID: " + rtrim(mh.BIDPATH));
    }
  }
  Array1<MH_STR_RECORD> kept;
  int n = 0;
  for (int j = 1; j <= b.NMHSTR; ++j) n += keep[j] ? 1 : 0;
  kept.allocate(n);
  n = 0;
  for (int j = 1; j <= b.NMHSTR; ++j)
    if (keep[j]) kept(++n) = std::move(b.MH_STR(j));
  b.MH_STR = std::move(kept);
  b.NMHSTR = n;
}

}  // namespace

// The one-line tidal cards come in pairs of a cellstring card and a constituent list;
// TIDPENDREC is the record of the one left waiting.
void BND_TIDAL_PAIRING(Model& m) {
  BND_DEF& b = m.bnd;
  const int waiting = b.TIDPENDREC >= 1 && b.TIDPENDREC <= b.NTHSTR ? b.TIDPENDREC : 0;
  if (b.TIDSTRPEND) {
    const std::vector<std::string> lines = {"Missing tidal constituents for cell string",
                                            (ListDirected() << "Tread= " << true << "  Tide_read=" << false).str()};
    if (waiting > 0) BND_STRING_ERROR(string_name(2, waiting, b.TH_STR(waiting)), lines);
    DIAG_PRINT_ERROR(lines[0], lines[1]);
  }
  if (!b.TIDCONPEND) return;
  b.TIDCONPEND = false;
  b.TIDPENDREC = 0;
  DIAG_PRINT_WARNING("Missing cell string for tidal constituents", "  Tidal constituents will be ignored");
  if (waiting == 0) return;
  for (int k = waiting; k < b.NTHSTR; ++k) b.TH_STR(k) = std::move(b.TH_STR(k + 1));
  --b.NTHSTR;
  b.TH_STR.resize(b.NTHSTR);
}

namespace {

// ---- The string types ----

// Flux strings: the inflow direction, the discharge of the whole string in m^3/s as a
// constant, a series or the discharges of a rating curve.
void setup_flux(Model& m, int i) {
  const GEO_DEF& g = m.geo;
  Q_STR_RECORD& q = m.bnd.Q_STR(i);
  const BND_STRING_NAME s = string_name(1, i, q);
  read_cells(m, s, q);

  // Without a direction from the cards the inflow crosses the face of the reference
  // position into the cell.
  if (q.QANGLE < -900.0f) {
    const int j = reference_position(q.NCELLS);
    const int c = q.CELLS(j), k = q.FACES(j);
    if (q.STRKIND == 1)
      q.QANGLE = static_cast<float>((4 - g.IDIRFACE(k, c)) * 90);
    else
      q.QANGLE = std::atan2(g.RY(k, c), g.RX(k, c)) * 57.2957763671875f - 180.0f;
  }

  // Discharges per cell become discharges of the string, cubic feet cubic metres.
  float fq = 1.0f;
  switch (q.IUNITS) {
    case 0:
      fq = static_cast<float>(q.NCELLS);
      break;
    case 2:
      fq = CUBIC_FEET;
      break;
    case 3:
      fq = static_cast<float>(q.NCELLS) * CUBIC_FEET;
      break;
    default:
      fq = 1.0f;
      break;
  }

  if (q.QTYPE == 1) {
    q.QCONST = q.QCONST * fq;
  } else if (q.QTYPE == 2) {
    READ_FLUXDATA(m, s, q.QFILE, q.QPATH, q.NTIMES, q.TIMES, q.QCURV);
    q.IORDER = std::max(1, std::min(q.IORDER, q.NTIMES - 1));
    smooth_time(q.SMOOTHITER, q.SMOOTHWIDTH, q.NTIMES, q.QCURV.data());
    for (int t = 1; t <= q.NTIMES; ++t) q.QCURV(t) = q.QCURV(t) * fq;
  } else if (q.QTYPE == 3) {
    // The rating curve's discharges are in the units of the cards as well.
    READ_FLUXDATA(m, s, q.QFILE, q.QPATH, q.NSTAGE, q.STAGE, q.RFLOW, true);
    for (int k = 1; k <= q.NSTAGE; ++k) q.RFLOW(k) = q.RFLOW(k) * fq;
  }
}

// Tidal and harmonic strings: the level variation from the gradients and the phase lag
// of every constituent at every cell from the direction the tide arrives from.
void setup_tidal(Model& m, int i) {
  const GEO_DEF& g = m.geo;
  TH_STR_RECORD& t = m.bnd.TH_STR(i);
  const BND_STRING_NAME s = string_name(2, i, t);
  read_cells(m, s, t);
  const int n = t.NCELLS;
  if (n < 3) t.WSEFORCECORR = false;
  t.WSEBND0 = zeros(n);
  t.WSEBND = zeros(n);
  t.WSEVAR = zeros(n);
  if (t.WSEFORCECORR) t.WSEADJ = zeros(n);
  t.PSI.allocate(n, t.NCON, 0.0f);

  // Mean depth of the string below the offset level: the speed of the tidal wave.
  float h = 0.0f;
  if (t.INCANGLE > -900.0f) {
    float sum = 0.0f;
    for (int j = 1; j <= n; ++j) sum += t.WSEOFFSET - g.ZB(t.CELLS(j));
    h = sum / static_cast<float>(n);
    if (!(h > 0.0f))
      BND_STRING_ERROR(s, {"Tidal string has no depth below its offset level for the incident direction",
                           "  Mean depth below WSE_OFFSET: " + trim(ld_real(h)) + " m",
                           "  The phase lags need the shallow-water wave speed sqrt(g h)"});
  }

  const int c0 = t.CELLS(reference_position(n));
  const float ct = std::cos(t.INCANGLE), st = std::sin(t.INCANGLE);
  for (int j = 1; j <= n; ++j) {
    const int c = t.CELLS(j);
    const float dx = g.X(c) - g.X(c0), dy = g.Y(c) - g.Y(c0);
    t.WSEVAR(j) = t.WSEGRADX * dx + t.WSEGRADY * dy;
    if (t.INCANGLE > -900.0f) {
      // Hours by which the tide reaches the cell before the reference cell.
      const float tau = (dx * ct + dy * st) / std::sqrt(m.flow.GRAV * h) / 3600.0f;
      for (int k = 1; k <= t.NCON; ++k) t.PSI(j, k) = t.PSI(j, k) + t.SPEED(k) * tau;
    }
  }
}

// Single water-level strings: a constant, or a series limited in order and smoothed in
// time; the level variation from the gradients.
void setup_single_level(Model& m, int i) {
  H_STR_RECORD& h = m.bnd.H_STR(i);
  const BND_STRING_NAME s = string_name(3, i, h);
  read_cells(m, s, h);
  const int n = h.NCELLS;
  if (n < 3) h.WSEFORCECORR = false;
  if (!rtrim(h.WSEFILE).empty()) {
    READ_SNGLWSEDATA(m, s, h.WSEFILE, h.WSEPATH, h.NTIMES, h.TIMES, h.WSECURV);
    h.IORDER = std::max(1, std::min(h.IORDER, h.NTIMES - 1));
    smooth_time(h.SMOOTHITER, h.SMOOTHWIDTH, h.NTIMES, h.WSECURV.data());
  }
  h.WSEBND0 = zeros(n);
  h.WSEBND = zeros(n);
  h.WSEVAR = zeros(n);
  if (h.WSEFORCECORR) h.WSEADJ = zeros(n);
  if (std::fabs(h.WSEGRADX) > 1.0e-20f || std::fabs(h.WSEGRADY) > 1.0e-20f)
    gradient_variation(m, h.CELLS, n, h.WSEGRADX, h.WSEGRADY, h.WSEVAR);
}

// Water level per cell: the series smoothed along the string, then in time.
void setup_multi_level(Model& m, int i) {
  MH_STR_RECORD& h = m.bnd.MH_STR(i);
  const BND_STRING_NAME s = string_name(4, i, h);
  read_cells(m, s, h);
  const int n = h.NCELLS;
  READ_MULTIWSEDATA(m, s, h.WSEFILE, h.WSEPATH, n, h.CELLS, h.NTIMES, h.TIMES, h.WSEDATA);
  smooth_space(h.SPACEITER, h.SPACEWIDTH, h.NTIMES, n, h.WSEDATA);
  for (int j = 1; j <= n; ++j) smooth_time(h.SMOOTHITER, h.SMOOTHWIDTH, h.NTIMES, &h.WSEDATA(1, j));
  h.WSEBND = zeros(n);
  h.WSEBND0 = zeros(n);
}

// Water level and velocity per cell: both smoothed along the string (u and v each on
// its own), then in time.
void setup_multi_level_velocity(Model& m, int i) {
  MHV_STR_RECORD& h = m.bnd.MHV_STR(i);
  const BND_STRING_NAME s = string_name(5, i, h);
  read_cells(m, s, h);
  const int n = h.NCELLS;
  READ_MULTIWSEDATA(m, s, h.WSEFILE, h.WSEPATH, n, h.CELLS, h.NTIMES, h.TIMESWSE, h.WSEDATA);
  READ_MULTIVELDATA(m, s, h.VELFILE, h.VELPATH, n, h.CELLS, h.NTIMESVEL, h.TIMESVEL, h.UDATA, h.VDATA);
  smooth_space(h.SPACEITER, h.SPACEWIDTH, h.NTIMES, n, h.WSEDATA);
  smooth_space(h.SPACEITERVEL, h.SPACEWIDTHVEL, h.NTIMESVEL, n, h.UDATA);
  smooth_space(h.SPACEITERVEL, h.SPACEWIDTHVEL, h.NTIMESVEL, n, h.VDATA);
  for (int j = 1; j <= n; ++j) smooth_time(h.SMOOTHITER, h.SMOOTHWIDTH, h.NTIMES, &h.WSEDATA(1, j));
  for (int j = 1; j <= n; ++j) {
    smooth_time(h.SMOOTHITERVEL, h.SMOOTHWIDTHVEL, h.NTIMESVEL, &h.UDATA(1, j));
    smooth_time(h.SMOOTHITERVEL, h.SMOOTHWIDTHVEL, h.NTIMESVEL, &h.VDATA(1, j));
  }
  h.WSEBND = zeros(n);
  h.WSEBND0 = zeros(n);
  h.UBND = zeros(n);
  h.UBND0 = zeros(n);
  h.VBND = zeros(n);
  h.VBND0 = zeros(n);
}

// Cross-shore strings run from their deeper end; the set-up and current arrays start
// at zero.
void setup_cross_shore(Model& m, int i) {
  const GEO_DEF& g = m.geo;
  CS_STR_RECORD& c = m.bnd.CS_STR(i);
  const BND_STRING_NAME s = string_name(6, i, c);
  read_cells(m, s, c);
  const int n = c.NCELLS;
  if (n < 2)
    BND_STRING_ERROR(s, {"Cross-shore string has fewer than two cells",
                         "  The current along the string is solved between its two ends"});
  if (g.ZB(c.CELLS(1)) > g.ZB(c.CELLS(n))) {
    for (int j = 1; j <= n / 2; ++j) {
      std::swap(c.CELLS(j), c.CELLS(n + 1 - j));
      std::swap(c.FACES(j), c.FACES(n + 1 - j));
    }
  }
  c.WSECSH = zeros(n);
  c.UCSH = zeros(n);
  c.VCSH = zeros(n);
}

// Cell centres of a string in the grid's projection: XC, YC of Cartesian and
// telescoping grids, the polygon-cell centres of a mesh (already in the projected frame).
template <class R>
void string_centres(const Model& m, R& t) {
  const GEO_DEF& g = m.geo;
  const int n = t.NCELLS;
  const bool mesh = g.NCELLSPOLY > 0 || !g.XC.allocated();
  t.XBND.allocate(n);
  t.YBND.allocate(n);
  for (int j = 1; j <= n; ++j) {
    const int c = t.CELLS(j);
    t.XBND(j) = mesh ? g.X(c) : g.XC(c);
    t.YBND(j) = mesh ? g.Y(c) : g.YC(c);
  }
}

// Nested strings: cells, centres, zeroed levels, and the stencil of every cell in the
// parent's points. Cells outside the parent are listed in one warning; a string with
// no cell inside its parent would impose no level at all and stops the run.
template <class R>
void nested_cells(Model& m, int type, int i, R& t) {
  const BND_STRING_NAME s = string_name(type, i, t);
  read_cells(m, s, t);
  string_centres(m, t);
  const int n = t.NCELLS;
  t.TIMEWSEHRS = zeros(t.IORDER + 1);
  t.WSEBND = zeros(n);
  t.WSEBND0 = zeros(n);
  t.WSEDATA.allocate(n, t.IORDER + 1, 0.0f);
  t.INDGAP.allocate(n, 0);
  const PARSIM_RECORD& p = m.bnd.PARSIM(t.IPARSIM);
  NEST_STENCILS(m, p, n, t.XBND, t.YBND, t.NINTP, t.INTP, t.CNTP);
  std::vector<int> outside;
  for (int j = 1; j <= n; ++j)
    if (t.INTP(0, j) == 0) outside.push_back(j);
  if (outside.empty()) return;
  constexpr std::size_t SHOWN = 20;
  std::string ids;
  for (std::size_t k = 0; k < outside.size() && k < SHOWN; ++k)
    ids += " " + fmt_i0(BND_CELL_ID(m, t.CELLS(outside[k])));
  if (outside.size() > SHOWN) ids += " ... (" + fmt_i0(static_cast<long long>(outside.size())) + " cells)";
  if (static_cast<int>(outside.size()) == n)
    BND_STRING_ERROR(s, {"No cell of the nested string lies inside its parent simulation",
                         "  Parent: " + rtrim(p.CTLFILEPAR), "  Cells:" + ids,
                         "  The parent's points, in the grid's projection, do not surround any of them"});
  DIAG_PRINT_WARNING("Nested boundary cells outside the parent simulation", s.line(),
                     "  Parent: " + rtrim(p.CTLFILEPAR), "  Cells:" + ids,
                     type == 8 ? "  Their levels and currents are filled from their neighbours along the string"
                               : "  Their levels are filled from their neighbours along the string");
}

void setup_nested_level(Model& m, int i) { nested_cells(m, 7, i, m.bnd.NH_STR(i)); }

void setup_nested_level_velocity(Model& m, int i) {
  NHV_STR_RECORD& t = m.bnd.NHV_STR(i);
  nested_cells(m, 8, i, t);
  const int n = t.NCELLS;
  t.TIMEVELHRS = zeros(t.IORDERVEL + 1);
  t.UBND = zeros(n);
  t.UBND0 = zeros(n);
  t.VBND = zeros(n);
  t.VBND0 = zeros(n);
  t.UDATA.allocate(n, t.IORDERVEL + 1, 0.0f);
  t.VDATA.allocate(n, t.IORDERVEL + 1, 0.0f);
  t.VELGAP.allocate(n, 0);
  for (int j = 1; j <= n; ++j) t.VELGAP(j) = t.INTP(0, j) == 0 ? 1 : 0;
  if (t.VELOUT) t.VELREC = zeros(2 * n);
}

// Tidal-database strings: the cell centres, the constituents of the database at them,
// zeroed levels.
template <class R>
void database_cells(Model& m, int type, int i, R& t) {
  read_cells(m, string_name(type, i, t), t);
  string_centres(m, t);
  const int n = t.NCELLS;
  t.WSEBND0 = zeros(n);
  t.WSEBND = zeros(n);
  if (t.WSEFORCECORR) t.WSEADJ = zeros(n);
}

void setup_tidal_database(Model& m, int i) {
  NTH_STR_RECORD& t = m.bnd.NTH_STR(i);
  database_cells(m, 9, i, t);
  TDB_INIT(m, t.TDBNAME, t.TDBPATH, t.TDBPROJ, t.NCELLS, t.XBND, t.YBND, t.SPACEITER, t.SPACEWIDTH, t.NCONIN,
           t.NAMEIN, t.NCON, t.NAME, t.SPEED, t.F, t.VU, t.AMP, t.PHASE, nullptr, nullptr);
}

void setup_tidal_database_velocity(Model& m, int i) {
  NTHV_STR_RECORD& t = m.bnd.NTHV_STR(i);
  database_cells(m, 10, i, t);
  t.UBND0 = zeros(t.NCELLS);
  t.UBND = zeros(t.NCELLS);
  t.VBND0 = zeros(t.NCELLS);
  t.VBND = zeros(t.NCELLS);
  // The atlases hold no currents: refused before anything of the database is read.
  TDB_CHECK_CURRENTS(t.TDBNAME);
  TDB_CURRENTS cur;
  TDB_INIT(m, t.TDBNAME, t.TDBPATH, t.TDBPROJ, t.NCELLS, t.XBND, t.YBND, t.SPACEITER, t.SPACEWIDTH, t.NCONIN,
           t.NAMEIN, t.NCON, t.NAME, t.SPEED, t.F, t.VU, t.AMP, t.PHASE, &cur, &t.ROTANGLE);
  t.AMPU = std::move(cur.UAMP);
  t.PHASEU = std::move(cur.UPHA);
  t.AMPV = std::move(cur.VAMP);
  t.PHASEV = std::move(cur.VPHA);
}

// ---- The list of all strings ----

// Every open face belongs to one string: a face claimed twice would take the momentum
// terms of both strings and the level of only one of them. Refused naming both strings
// and the first face they share, in string order.
void refuse_shared_faces(const Model& m) {
  const GEO_DEF& g = m.geo;
  const BND_DEF& b = m.bnd;
  if (g.NCELLS <= 0) return;
  Array2<int> owner(g.NMAXFACES, g.NCELLS, 0);  // (k, cell): the claiming string, by its place in `names`
  std::vector<BND_STRING_NAME> names;
  BND_FOR_EACH_STRING(b, [&](int type, int i, const auto& r) {
    names.push_back(string_name(type, i, r));
    const int self = static_cast<int>(names.size());
    for (int j = 1; j <= r.NCELLS; ++j) {
      const int c = r.CELLS(j), k = r.FACES(j);
      int& o = owner(k, c);
      if (o != 0 && o != self)
        DIAG_PRINT_ERROR("Two boundary strings claim the same open face", names[static_cast<std::size_t>(o - 1)].line(),
                         names.back().line(),
                         "  First shared cell: " + fmt_i0(BND_CELL_ID(m, c)) + "  Face: " + fmt_i0(k),
                         "  Each open face takes the forcing of one string only");
      o = self;
    }
  });
}

void copy2bnd(int& ibnd, int type, int ncells, const Array1<int>& cells, const Array1<int>& faces, BND_DEF& b) {
  BND_STR_RECORD& e = b.BND_STR(++ibnd);
  e.ITYPE = type;
  e.NCELLS = ncells;
  e.CELLS.allocate(std::max(ncells, 0));
  e.FACES.allocate(std::max(ncells, 0));
  for (int j = 1; j <= ncells; ++j) {
    e.CELLS(j) = cells(j);
    e.FACES(j) = faces(j);
  }
}

void assemble_bnd_str(BND_DEF& b) {
  b.NBNDSTR =
      b.NQSTR + b.NTHSTR + b.NHSTR + b.NMHSTR + b.NMHVSTR + b.NCSSTR + b.NNHSTR + b.NNHVSTR + b.NNTHSTR + b.NNTHVSTR;
  b.BND_STR.allocate(std::max(b.NBNDSTR, 0));
  int ibnd = 0;
  BND_FOR_EACH_STRING(b, [&](int type, int, const auto& r) { copy2bnd(ibnd, type, r.NCELLS, r.CELLS, r.FACES, b); });
}

}  // namespace

void BND_INIT(Model& m) {
  BND_DEF& b = m.bnd;
  grid_directions(m);
  drop_duplicate_levels(m);
  // The one-line tidal pairs were checked when the cards were complete (BND_CARDS_END).
  for (int i = 1; i <= b.NQSTR; ++i) setup_flux(m, i);
  for (int i = 1; i <= b.NTHSTR; ++i) setup_tidal(m, i);
  for (int i = 1; i <= b.NHSTR; ++i) setup_single_level(m, i);
  for (int i = 1; i <= b.NMHSTR; ++i) setup_multi_level(m, i);
  for (int i = 1; i <= b.NMHVSTR; ++i) setup_multi_level_velocity(m, i);
  if (m.geo.NCELLSPOLY > 0 && b.NCSSTR > 0) DIAG_PRINT_ERROR("Cross-shore boundary condition not supported");
  for (int i = 1; i <= b.NCSSTR; ++i) setup_cross_shore(m, i);
  for (int i = 1; i <= b.NPARSIM; ++i) BND_PARENT_INIT(m, i);
  for (int i = 1; i <= b.NNHSTR; ++i) setup_nested_level(m, i);
  for (int i = 1; i <= b.NNHVSTR; ++i) setup_nested_level_velocity(m, i);
  if (b.NNTHSTR + b.NNTHVSTR > 0) BND_WARN_NODAL_YEAR(m.flow.START_YEAR, "Tidal database constituents");
  for (int i = 1; i <= b.NNTHSTR; ++i) setup_tidal_database(m, i);
  for (int i = 1; i <= b.NNTHVSTR; ++i) setup_tidal_database_velocity(m, i);
  // The stencils are all the run needs of the parents' geometry.
  for (int i = 1; i <= b.NPARSIM; ++i) BND_PARENT_RELEASE(b.PARSIM(i));
  refuse_shared_faces(m);
  assemble_bnd_str(b);
  BND_WALL_FACES(m);
}
