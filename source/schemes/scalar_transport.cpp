// Transport of the depth-averaged scalars (see scalar_transport.h).
#include "schemes/scalar_transport.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>

#include "PRYL/prl_binding.h"
#include "boundaries/bnd_pryl.h"
#include "derivatives/der_lib.h"
#include "flow/flow_imp_conv.h"
#include "geospatial/geom_lib.h"
#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "schemes/scalar_corrections.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/math_lib.h"
#include "utilities/omp_team.h"

namespace {

constexpr int EQ_SCALAR = 5;         // equation index of the transported scalars in SOLVE
constexpr int MAX_SCATTER_POINTS = 1000;

// The number a cell goes by in the grid files: its full-grid id where the grid has the map.
int full_id(const GEO_DEF& g, int cell) {
  if (g.MAPID.allocated() && cell >= g.MAPID.lbound() && cell <= g.MAPID.ubound()) return g.MAPID(cell);
  return cell;
}

// "    nnnnnnnnnn 0.ddddE+ee ": an iteration count and the residual RMOM(5).
std::string iteration_line(int k, float res) { return "    " + fmt_i(k, 10) + " " + fmt_e(res, 13, 4) + " "; }

}  // namespace

// ---- Boundary series ----

float SCALAR_SERIES_VALUE(int ntimes, const Array1<float>& times, const Array1<float>& vals, int& inc, float t,
                          bool& outside) {
  outside = false;
  if (ntimes < 1) return 0.0f;
  if (ntimes == 1) return vals(1);
  inc = std::clamp(inc, 1, ntimes - 1);
  while (inc < ntimes - 1 && times(inc + 1) <= t) ++inc;
  outside = t < times(1) || t > times(ntimes);
  // Beyond the records the nearest end value holds.
  const float w = std::clamp((t - times(inc)) / (times(inc + 1) - times(inc)), 0.0f, 1.0f);
  return (1.0f - w) * vals(inc) + w * vals(inc + 1);
}

void SCALAR_BND_SERIES(const std::string& file, const std::string& path, const ScalarSeriesNames& names,
                       const std::string& label, int& ntimes, Array1<float>& times, Array1<float>& vals) {
  const std::string fname = rtrim(file), gpath = rtrim(path);
  const std::string where_file = "  File: " + fname, where_path = "  Path: " + gpath, where_str = "  String: " + label;
  BndPrylFile f;
  PrlId gid = -1;
  int n = -1;
  PrlStatus st = -1;
  if (f.open(fname)) gid = f.group(gpath);
  if (gid > 0) PRL_GET_PROPERTY_NUMBER(gid, names.times, n, st);
  if (st < 0 || n < 0)
    DIAG_PRINT_ERROR(names.missing, where_file, where_path, where_str,
                     std::string("  The group of the string's cells needs the properties \"") + names.times +
                         "\" and \"" + names.values + "\"");
  int nv = -1;
  PrlStatus sv = -1;
  PRL_GET_PROPERTY_NUMBER(gid, names.values, nv, sv);
  if (sv < 0 || nv != n)
    DIAG_PRINT_ERROR(std::string("Invalid ") + names.quantity + " series of a boundary string", where_file,
                     where_path, where_str,
                     sv < 0 ? std::string("  The property \"") + names.values + "\" is missing"
                            : std::string("  \"") + names.values + "\" holds " + fmt_i0(nv) + " values, \"" +
                                  names.times + "\" " + fmt_i0(n));
  ntimes = n;
  times.allocate(n, 0.0f);
  vals.allocate(n, 0.0f);
  if (n > 0) {
    PRL_READ_PROPERTY_FLOAT(gid, names.times, n, times.data(), st);
    PRL_READ_PROPERTY_FLOAT(gid, names.values, n, vals.data(), sv);
    if (st < 0 || sv < 0)
      DIAG_PRINT_ERROR(std::string("Could not read the ") + names.quantity + " series of a boundary string",
                       where_file, where_path, where_str,
                       std::string("  \"") + names.times + "\" and \"" + names.values + "\" must be lists of reals");
  }
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(times(i)) || !std::isfinite(vals(i)))
      DIAG_PRINT_ERROR(std::string("Invalid ") + names.quantity + " series of a boundary string", where_file,
                       where_path, where_str, "  Record " + fmt_i0(i) + " holds a value that is not a number");
    if (!SCALAR_IN_RANGE(names.range, vals(i)))
      DIAG_PRINT_ERROR(std::string("Invalid ") + names.quantity + " series of a boundary string", where_file,
                       where_path, where_str,
                       "  Record " + fmt_i0(i) + " of \"" + names.values + "\": " + ld_value(vals(i)),
                       SCALAR_RANGE_TEXT(names.range));
    if (i > 1 && !(times(i) > times(i - 1)))
      DIAG_PRINT_ERROR(std::string("Invalid ") + names.quantity + " series of a boundary string", where_file,
                       where_path, where_str,
                       std::string("  The times of \"") + names.times + "\" must increase strictly (record " +
                           fmt_i0(i) + ")");
  }
  if (n == 0)
    DIAG_PRINT_WARNING(std::string("Empty ") + names.quantity + " series of a boundary string", where_file, where_path,
                       where_str, "  Inflow through the string blends from its initial value to 0 over the ramp");
}

bool SCALAR_IN_RANGE(const ScalarRange& r, float v) { return v >= r.lo && v <= r.hi; }

std::string SCALAR_RANGE_TEXT(const ScalarRange& r) {
  const std::string unit = r.unit[0] != '\0' ? " " + std::string(r.unit) : "";
  if (r.hi >= FLT_MAX) return "  Allowed: " + ld_value(r.lo) + unit + " or more";
  return "  Allowed: " + ld_value(r.lo) + " to " + ld_value(r.hi) + unit;
}

float SCALAR_SCHMIDT_CARD(CardStream& cards) {
  const float v = CARD_REAL(cards);
  // The diffusivity is the eddy viscosity divided by this number.
  if (!(v > 0.0f))
    DIAG_PRINT_ERROR("Invalid Card Specification: " + rtrim(cards.current_line()),
                     "  The Schmidt number must be above 0", card_where(cards));
  return v;
}

void SCALAR_WARN_UNUSED_CARDS(const std::string& component, const std::vector<std::string>& cards) {
  if (cards.empty()) return;
  std::string list;
  for (const std::string& c : cards)
    if (list.find(c) == std::string::npos) list += (list.empty() ? "" : ", ") + c;
  DIAG_PRINT_WARNING(component + " cards without effect: " + list,
                     "  The boundaries of " + component + " are the open boundary strings of the flow,",
                     "  each with the series of the PRYL group of its cells, and the step runs every time step");
}

void SCALAR_BLOCK_LINES(CardStream& cards, int max_lines, const std::function<bool(const std::string&)>& line) {
  std::string text;
  for (int counted = 0; counted < max_lines;) {
    if (!cards.read_line(text)) return;
    FreeReader rd(text);
    std::string key;
    if (!rd.read(key) || key.empty()) continue;
    ++counted;
    if (key[0] == '!' || key[0] == '#') continue;
    cards.CARDNAME = key;
    if (line(key)) return;
  }
}

// ---- The step's system ----

void SCALAR_COEFFSOURCESINK(Model& m, CoefFunction coef, float schmidt, const Array1<float>& phi1,
                            const Array1<float>& phi2, Array1<float>& su0) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
  const float rdt = 1.0f / m.time.STEP_DT_SP;
  const float rschmidt = 1.0f / schmidt;
  const bool three = m.time.TIME_ORDER == 2 && phi2.size() >= g.NCELLSD && f.H2.size() >= g.NCELLSD;
  const float w1 = f.THETA_OLD1, w2 = f.THETA_OLD2;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    // Storage of the old levels (continuity substituted: the new depth does not enter),
    // in the water of the cell's pores where a rubble mound stands. The old water is what
    // the flow's continuity holds: a cell that has just wetted held no more than the
    // film over its bed, not the minimum depth, and water it did not hold would bring
    // its scalar into the cell or dilute it. A trace of water keeps the row's diagonal.
    const float gw = static_cast<float>(f.IWET(i)) * rdt * g.AREAP(i) * STRUCT_PORE_SHARE(m.strc, i);
    const float trace = 1.0e-3f * f.HMIN;
    if (!three) {
      const float a = gw * std::max(FLOW_HELD_DEPTH(m, i, f.H1, f.P1), trace);
      f.SP(i) = -a;
      su0(i) = a * phi1(i);
    } else {
      const float a1 = w1 * gw * std::max(FLOW_HELD_DEPTH(m, i, f.H1, f.P1), trace),
                  a2 = w2 * gw * std::max(FLOW_HELD_DEPTH(m, i, f.H2, f.P2), trace);
      f.SP(i) = a2 - a1;
      // a1 phi1 - a2 phi2, written so that a uniform field gives exactly its diagonal.
      su0(i) = (a1 - a2) * phi1(i) + a2 * (phi1(i) - phi2(i));
    }
    // Advection and turbulent diffusion through every face.
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const float D = f.VISKFL(k, i) * rschmidt * f.HK(k, i) * g.DSXY(k, i);
      f.ACOEF(k, i) = coef(D, f.FLUX(k, i));
    }
  }
}

void SCALAR_BOUND_WETDRY(Model& m, const Array1<float>& phi, Array1<float>& su0) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int n = g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i) {
    const int nf = g.NCFACE(i);
    if (f.IWET(i) == 1) {
      for (int k = 1; k <= nf; ++k) {
        const int nb = g.CELL2CELL(k, i);
        f.ACOEF(k, i) = nb >= 1 ? f.ACOEF(k, i) * static_cast<float>(f.IWET(nb)) : 0.0f;
      }
      continue;
    }
    int wet = 0;
    for (int k = 1; k <= nf; ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb >= 1 && nb <= n) wet += f.IWET(nb);
    }
    su0(i) = 0.0f;
    f.SP(i) = 0.0f;
    bool coupled = false;
    for (int k = 1; k <= nf; ++k) {
      const int nb = g.CELL2CELL(k, i);
      float a = 0.0f;
      if (nb >= 1 && nb <= n) a = wet >= 1 ? static_cast<float>(f.IWET(nb)) : g.DSXY(k, i);
      f.ACOEF(k, i) = a;
      coupled = coupled || a != 0.0f;
    }
    // Nothing to average (only ghosts around): the cell keeps its value.
    if (!coupled) {
      f.SP(i) = -1.0f;
      su0(i) = phi(i);
    }
  }
}

void SCALAR_BOUND_STRING(Model& m, int ncells, const Array1<int>& cells, const Array1<int>& faces, float bnd,
                         const Array1<float>& bnd0, Array1<float>& phi, Array1<float>& su0) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float r = m.time.RAMP_FACTOR;
  for (int j = 1; j <= ncells; ++j) {
    const int c = cells(j), k = faces(j);
    if (c < 1 || c > g.NCELLS || k < 1 || k > g.NCFACE(c)) continue;
    const int gh = g.CELL2CELL(k, c);
    if (f.FLUX(k, c) >= 0.0f) {
      phi(gh) = phi(c);  // outflow: zero gradient across the face
    } else {
      const float b0 = j <= bnd0.size() ? bnd0(j) : bnd;
      const float s = r * bnd + (1.0f - r) * b0;
      const float a = f.ACOEF(k, c);
      phi(gh) = s;
      su0(c) += a * s;
      f.SP(c) -= a;
    }
    f.ACOEF(k, c) = 0.0f;
  }
}

void SCALAR_ITERATE(Model& m, const ScalarSystem& s) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  SOLV_DEF& solv = m.solv;
  Array1<float>& phi = *s.f.phi;
  Array1<float>& save = *s.f.save;
  const Array1<float>& su0 = *s.f.su0;
  const int n = g.NCELLS, nd = g.NCELLSD;
  const int scheme = f.ADVECTION_SCHEME_CODE;

  if (m.diag.DEBUGMODE) CHECK_VARIABLES(m, EQ_SCALAR);
  DIAG_PRINT_MESSAGE(s.header);
  solv.RMOM(EQ_SCALAR) = 100.0f;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i) save(i) = phi(i);

  // The step's fixed source, then what depends on the latest iterate: the correction of
  // the advection scheme and the mass the structures deliver.
  const bool gradient = SCALAR_DEFCOR_NEEDS_GRADIENT(m, scheme);
  auto iterate_source = [&] {
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
    for (int i = 1; i <= nd; ++i) f.SU(i) = su0(i);
    if (gradient) DER_GRAD_EVAL(m, m.der.GRADOP_WET, m.der.ILIM, phi, *s.f.dx, *s.f.dy);
    SCALAR_DEFCOR(m, scheme, phi, *s.f.dx, *s.f.dy, f.SU);
    STRUCT_SCALAR_SOURCE(m, phi, f.SU);
  };
  int last = 1;
  bool met = false;
  for (int k = 1; k <= s.maxiter; ++k) {
    iterate_source();
    // The matrix is that of the first solve of the step.
    solv.KEEP_FACTORS = k > 1;
    SOLVE(m, f.ACOEF, f.SU, f.SP, *s.f.rs, phi, EQ_SCALAR);
    last = k;
    if (k == 1 || k % 10 == 0) diag_write_screen({iteration_line(k, solv.RMOM(EQ_SCALAR))});
    if (solv.RMOM(EQ_SCALAR) < s.tol && k > 5) {
      met = true;
      break;
    }
  }
  solv.KEEP_FACTORS = false;
  const int count = (!met && s.count_past_limit && s.maxiter >= 1) ? s.maxiter + 1 : last;

  // The solver sees its residual in single precision only: its last iterate stands
  // within that rounding of the solution, and on one side of it, which step after step
  // shows in the scalar's mass. One Jacobi correction by the residual of the system of
  // the latest iterate, summed in double precision, leaves each wet value at the
  // nearest of the solution instead; rs keeps that residual over the diagonal. A limit
  // of no iterations solves nothing.
  if (s.maxiter >= 1) {
    Array1<float>& rs = *s.f.rs;
    iterate_source();
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) {
      rs(i) = 0.0f;
      if (f.IWET(i) != 1) continue;
      double a = 0.0, t = 0.0;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const double c = f.ACOEF(k, i);
        a += c;
        t += c * phi(g.CELL2CELL(k, i));
      }
      const double ap = a - f.SP(i);
      if (ap > 0.0) rs(i) = static_cast<float>((f.SU(i) + t - ap * phi(i)) / ap);
    }
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) phi(i) = static_cast<float>(static_cast<double>(phi(i)) + rs(i));
  }

  // Dry cells keep what they held before the step.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i)
    if (f.IWET(i) == 0) phi(i) = save(i);

  const std::string line = iteration_line(count, solv.RMOM(EQ_SCALAR));
  if (count % 10 != 0) diag_write_screen({line});
  diag_write_file({line});

  // A value that is not a number in a wet cell is a failed step, whatever the mode.
  int bad = INT_MAX;
#pragma omp parallel for schedule(static) reduction(min : bad) num_threads(OMP_TEAM(m.tav, n))
  for (int i = 1; i <= n; ++i)
    if (f.IWET(i) == 1 && !std::isfinite(phi(i)) && i < bad) bad = i;
  if (bad <= n)
    DIAG_PRINT_ERROR(std::string("The ") + s.quantity + " step gave a value that is not a number",
                     "  Cell: " + fmt_i0(full_id(g, bad)),
                     "  Time: " + trim(fmt_f(m.time.SIM_TIME_SEC / 3600.0, 16, 4)) + " hrs",
                     "  Check the flow, the boundary series and the time step");
}

void SCALAR_STEP_STAT(const Model& m, const Array1<float>& phi, const char* avg, const char* max, const char* min) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  int count = 0, imax = 1, imin = 1;
  float sum = 0.0f, vmax = -1.0e6f, vmin = 1.0e6f;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.IWET(i) != 1) continue;
    ++count;
    sum += phi(i);
    if (phi(i) > vmax) {
      vmax = phi(i);
      imax = i;
    }
    if (phi(i) < vmin) {
      vmin = phi(i);
      imin = i;
    }
  }
  const float mean = sum / static_cast<float>(count < 2 ? 1 : count);
  diag_write_line(std::string(avg) + fmt_f(mean, 6, 3) + max + fmt_i(full_id(g, imax), 6) + ")=" + fmt_f(vmax, 6, 3) +
                  min + fmt_i(full_id(g, imin), 6) + ")=" + fmt_f(vmin, 6, 3));
}

// ---- Initial field ----

void SCALAR_PRINT(bool on, const ScalarSummaryTexts& t, const ScalarStart& s, const std::string& scatter,
                  int maxiter) {
  DiagFileHold hold;
  diag_write_line("");
  if (!on) {
    diag_write_line(t.off);
    return;
  }
  diag_write_line(t.on);
  if (s.method == 1) {
    diag_write_line(std::string(t.constant) + " " + fmt_f(s.value, 13, 3));
  } else if (s.method == 2) {
    diag_write_line("  Initial Condition File:       " + rtrim(s.file));
    diag_write_line("  Initial Condition Dataset:    " + rtrim(s.path));
  } else {
    diag_write_line("  Initial Condition Scatter:    " + rtrim(scatter));
  }
  diag_write_line(std::string(t.iterations) + " " + fmt_i(maxiter, 3));
}

void SCALAR_ALLOCATE(const Model& m, const ScalarFields& f) {
  const int nd = std::max(m.geo.NCELLSD, 0);
  for (Array1<float>* a : {f.phi, f.phi1, f.dx, f.dy, f.su0, f.rs, f.save}) a->allocate(nd, 0.0f);
}

void SCALAR_START_FIELD(Model& m, const ScalarStart& s, const std::vector<ScalarHeldString>& strings,
                        Array1<float>& phi) {
  if (s.method == 1) {
    phi.fill(s.value);
    return;
  }
  int status = 0;
  READSCALH5(m, s.file, s.path, phi, status);
  if (status != 0) DIAG_PRINT_ERROR(s.dataset_error, "  File: " + s.file, "  Path: " + s.path);
  SCALAR_GHOSTS_FROM_CELLS(m, strings, phi);
}

void SCALAR_START_LEVELS(const Model& m, const ScalarFields& f) {
  *f.phi1 = *f.phi;
  // The level before exists wherever the flow keeps one (the copies of each step).
  if (m.time.TIME_ORDER == 2 || m.time.TIME_WEIGHT > 1.0e-4f) *f.phi2 = *f.phi1;
}

void SCALAR_GHOSTS_FROM_CELLS(const Model& m, const std::vector<ScalarHeldString>& strings, Array1<float>& phi) {
  const GEO_DEF& g = m.geo;
  for (const ScalarHeldString& s : strings)
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = (*s.cells)(j), k = (*s.faces)(j);
      if (c >= 1 && c <= g.NCELLS && k >= 1 && k <= g.NCFACE(c)) phi(g.CELL2CELL(k, c)) = phi(c);
    }
}

// ---- Initial field from scattered points ----

namespace {

// The polygon of a mesh cell holds the point.
bool mesh_cell_holds(const GEO_DEF& g, int i, float x, float y, Array1<float>& xv, Array1<float>& yv) {
  const int nv = g.NCFACE(i);  // a polygon has as many corners as faces
  if (nv < 3 || nv > xv.size()) return false;
  for (int k = 1; k <= nv; ++k) {
    const int node = g.CELL2NODE(k, i);
    if (node < 1 || node > g.NNODES) return false;
    xv(k) = g.XN(node);
    yv(k) = g.YN(node);
  }
  return INPOLY(x, y, nv, xv, yv);
}

}  // namespace

void SCALAR_SCATTER_POINTS(Model& m, const std::string& file, const ScalarFillTexts& t, Array2<float>& obs,
                           int& nobs) {
  GEO_DEF& g = m.geo;
  std::ifstream in(native_path(file));
  if (file.empty() || !in) DIAG_PRINT_ERROR(t.not_found, file, t.card);
  std::vector<std::array<float, 3>> pts;
  std::string line;
  std::getline(in, line);  // header
  int lineno = 1;
  bool warned = false;
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t,") == std::string::npos) continue;
    if (static_cast<int>(pts.size()) == MAX_SCATTER_POINTS) {
      if (!warned)
        DIAG_PRINT_WARNING("More than " + fmt_i0(MAX_SCATTER_POINTS) + " points in the scatter file: " + file,
                           "  Line " + fmt_i0(lineno) + " and the lines after it are ignored");
      warned = true;
      break;
    }
    FreeReader rd(line);
    std::array<float, 3> p{};
    if (!rd.read(p[0]) || !rd.read(p[1]) || !rd.read(p[2]) || !std::isfinite(p[0]) || !std::isfinite(p[1]) ||
        !std::isfinite(p[2]))
      DIAG_PRINT_ERROR("Invalid point in the scatter file: " + file, "  Line " + fmt_i0(lineno) + ": " + line,
                       "  Expected x, y and the value");
    if (!SCALAR_IN_RANGE(t.range, p[2]))
      DIAG_PRINT_ERROR("Invalid point in the scatter file: " + file, "  Line " + fmt_i0(lineno) + ": " + line,
                       "  Value out of range: " + ld_value(p[2]), SCALAR_RANGE_TEXT(t.range));
    pts.push_back(p);
  }
  if (pts.empty()) DIAG_PRINT_ERROR("The scatter file holds no point: " + file, t.card);

  nobs = static_cast<int>(pts.size());
  obs.allocate(nobs, 4, 0.0f);
  // Points into the grid frame: origin, then the grid's angle.
  double cd = 1.0, sd = 0.0;
  ANGLE_COS_SIN(g.GRIDANGLE, cd, sd);
  const float ca = static_cast<float>(cd), sa = static_cast<float>(sd);
  const bool mesh = g.IGRIDTYPE == GRID_MESH;
  Array1<float> xv(std::max(g.NMAXFACES, 3) + 8), yv(std::max(g.NMAXFACES, 3) + 8);
  for (int p = 1; p <= nobs; ++p) {
    const float dx = pts[p - 1][0] - g.XORIGIN, dy = pts[p - 1][1] - g.YORIGIN;
    const float x = dx * ca + dy * sa, y = -dx * sa + dy * ca;
    obs(p, 1) = x;
    obs(p, 2) = y;
    obs(p, 3) = pts[p - 1][2];
    obs(p, 4) = -1.0f;
    int cell = 0;
    for (int i = 1; i <= g.NCELLS && cell == 0; ++i) {
      const bool holds = mesh ? mesh_cell_holds(g, i, x, y, xv, yv)
                              : std::fabs(x - g.X(i)) <= 0.5f * g.DX(i) && std::fabs(y - g.Y(i)) <= 0.5f * g.DY(i);
      if (holds) cell = i;
    }
    if (cell == 0) DIAG_PRINT_ERROR(t.outside, "  Point " + fmt_i0(p) + " of " + file);
    obs(p, 4) = static_cast<float>(cell);
    ListDirected ld;
    ld << cell;
    if (!mesh && g.ICOL.size() >= cell && g.IROW.size() >= cell) ld << g.ICOL(cell) << g.IROW(cell);
    diag_write_screen({ld.str()});
  }
}

void SCALAR_FIRST_GUESS(const Model& m, const Array2<float>& obs, int nobs, Array1<float>& phi) {
  const GEO_DEF& g = m.geo;
  const int nd = std::min(g.NCELLSD, std::min(g.X.size(), phi.size()));
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nd))
  for (int i = 1; i <= nd; ++i) {
    float sw = 0.0f, swv = 0.0f;
    for (int p = 1; p <= nobs; ++p) {
      const float dx = g.X(i) - obs(p, 1), dy = g.Y(i) - obs(p, 2);
      const float w = 1.0f / (dx * dx + 1.0e-15f + dy * dy);
      sw += w;
      swv += w * obs(p, 3);
    }
    phi(i) = sw > 0.0f ? swv / sw : 0.0f;
  }
}

void SCALAR_LAPLACE_FILL(Model& m, const ScalarFillTexts& t, int maxiter, float tol,
                         const std::vector<ScalarHeldString>& strings, const Array2<float>& obs, int nobs,
                         Array1<float>& phi, Array1<float>& rs) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  SOLV_DEF& solv = m.solv;
  const int n = g.NCELLS;
  const int slots = f.ACOEF.size1();
  // Wet at the start: the depth of the initial water level reaches the drying depth
  // (the wet flags of the start state are only final after the set-up). The solver
  // measures its residual over the cells these flags call wet.
  auto wet = [&](int c) { return f.P(c) * f.GRAVINV - g.ZB(c) >= f.HDRY; };
  const Array1<int> flags = f.IWET;
  for (int i = 1; i <= n; ++i) f.IWET(i) = wet(i) ? 1 : 0;
  auto hold = [&](int c, float v) {
    for (int k = 1; k <= slots; ++k) f.ACOEF(k, c) = 0.0f;
    f.SP(c) = -1.0f;
    f.SU(c) = v;
  };
  diag_write_screen({(ListDirected() << t.title).str(), (ListDirected() << t.columns).str()});
  for (int it = 1; it <= 3 * maxiter; ++it) {
    // Laplace weights, then the held cells, later rules winning.
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= g.NCFACE(i); ++k) f.ACOEF(k, i) = g.DSXY(k, i);
      f.SU(i) = 0.0f;
      f.SP(i) = 0.0f;
    }
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, n))
    for (int i = 1; i <= n; ++i) {
      if (f.IWET(i) == 0) {
        phi(i) = 0.0f;
        hold(i, 0.0f);
      } else {
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const int nb = g.CELL2CELL(k, i);
          if (nb < 1 || nb > n || f.IWET(nb) == 0) f.ACOEF(k, i) = 0.0f;
        }
      }
    }
    for (const ScalarHeldString& s : strings)
      for (int j = 1; j <= s.ncells; ++j) {
        const int c = (*s.cells)(j);
        if (c >= 1 && c <= n) hold(c, s.value);
      }
    for (int p = 1; p <= nobs; ++p) hold(static_cast<int>(obs(p, 4)), obs(p, 3));
    SOLVE(m, f.ACOEF, f.SU, f.SP, rs, phi, EQ_SCALAR);
    if (it % 5 == 0)
      diag_write_screen({"     " + fmt_i(it, 10) + "    " + fmt_e(solv.RMOM(EQ_SCALAR), 13, 4) + " "});
    if (solv.RMOM(EQ_SCALAR) <= tol) break;
  }
  f.IWET = flags;
  SCALAR_GHOSTS_FROM_CELLS(m, strings, phi);
}

void SCALAR_SCATTER_FILL(Model& m, const ScalarFillTexts& t, const std::string& file, int maxiter, float tol,
                         const std::function<std::vector<ScalarHeldString>()>& strings_now, Array2<float>& obs,
                         int& nobs, Array1<float>& phi, Array1<float>& rs) {
  // The fill solves on the coefficient arrays of the implicit step, which an explicit
  // run never builds.
  if (!RUNS_IMPLICIT_STEP(m.tav))
    DIAG_PRINT_ERROR("Scattered initial conditions are not available with SOLUTION_SCHEME EXPLICIT", t.card,
                     "  Give the initial field as a dataset or a constant");
  SCALAR_SCATTER_POINTS(m, file, t, obs, nobs);
  SCALAR_FIRST_GUESS(m, obs, nobs, phi);
  // The strings hold their values of the start time.
  TIME_DEF& tm = m.time;
  tm.SIM_TIME_SEC = tm.START_TIME_SEC;
  tm.SIM_TIME_SEC_SP = static_cast<float>(tm.START_TIME_SEC);
  tm.SIM_TIME_HOURS = static_cast<float>(tm.START_TIME_SEC / 3600.0);
  SCALAR_LAPLACE_FILL(m, t, maxiter, tol, strings_now(), obs, nobs, phi, rs);
}
