// Regional tidal databases: the harmonic constants of the ADCIRC-format databases
// KORVEN and TALMIR at the cells of a boundary string.
//
// Only the part of the database mesh around the points is worked on: the elements
// that reach into the points' bounding rectangle, with their nodes. Every point that
// lies in a database triangle lies in a kept one, since the cut keeps each element
// whose extent overlaps the rectangle. A point outside every triangle (beyond the
// database's coast or open edge) takes the constants of the nearest database node, so
// no boundary cell is left without tide.
#include <algorithm>
#include <cmath>
#include <vector>

#include "boundaries/tide_db.h"
#include "geospatial/grid14.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

void count_line(int ne, int nn) {
  diag_write_screen({(ListDirected() << "   Elements: " << ne << " Nodes: " << nn).str()});
}

// A coordinate for a message: the list-directed item without its blanks.
std::string real_text(float v) {
  std::string s = ld_real(v);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Nearest node of the whole mesh to (x, y), the first of equal distances.
int nearest_node(int NN, const Array1<float>& XN, const Array1<float>& YN, float x, float y) {
  int best = 1;
  double dbest = 0.0;
  for (int n = 1; n <= NN; ++n) {
    const double dx = static_cast<double>(XN(n)) - x, dy = static_cast<double>(YN(n)) - y;
    const double d = dx * dx + dy * dy;
    if (n == 1 || d < dbest) {
      best = n;
      dbest = d;
    }
  }
  return best;
}

}  // namespace

void TIDE_ADCIRC(const std::string& TDBNAME, const std::string& TDBPATH, int NPTS, const Array1<float>& XPTS,
                 const Array1<float>& YPTS, int NTCIN, const Array1<std::string>& NAMEIN, int& NTC,
                 Array1<std::string>& NAME, Array1<float>& SPEED, Array2<float>& AMP, Array2<float>& PHASE,
                 TDB_CURRENTS* cur) {
  std::string base;
  if (TDBNAME.rfind("KORVEN", 0) == 0)
    base = "korven";
  else if (TDBNAME.rfind("TALMIR", 0) == 0)
    base = "talmir";
  else
    DIAG_PRINT_ERROR("Invalid Tidal Database Name " + TDBNAME);
  const std::string grdfile = TDBPATH + base + ".grd";
  const std::string tdbfile = TDBPATH + base + ".tdb";

  // Database mesh.
  diag_write_screen({" Reading Tidal Database Grid ..."});
  int NE = 0, NN = 0;
  Array1<float> XN, YN, ZN;
  Array2<int> ELEM2NODE;
  READ_GRID14(grdfile, NE, NN, XN, YN, ZN, ELEM2NODE);
  count_line(NE, NN);
  if (NPTS > 0 && NN == 0) DIAG_PRINT_ERROR("Tidal database grid has no nodes: ", grdfile);

  // Cut around the points' bounding rectangle.
  float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
  for (int i = 1; i <= NPTS; ++i) {
    xmin = i == 1 ? XPTS(i) : std::min(xmin, XPTS(i));
    xmax = i == 1 ? XPTS(i) : std::max(xmax, XPTS(i));
    ymin = i == 1 ? YPTS(i) : std::min(ymin, YPTS(i));
    ymax = i == 1 ? YPTS(i) : std::max(ymax, YPTS(i));
  }
  diag_write_screen({" Extracting Subgrid ..."});
  int NES = 0, NNS = 0;
  Array1<float> XNS, YNS, ZNS;
  Array2<int> E2NS;
  Array1<int> KNS;
  if (NPTS > 0)
    TRISUBRECT(NE, NN, XN, YN, ZN, ELEM2NODE, xmin, xmax, ymin, ymax, NES, NNS, XNS, YNS, ZNS, E2NS, KNS);
  ZNS.deallocate();
  count_line(NES, NNS);

  // Weights of the containing triangles; points in none take their nearest node.
  diag_write_screen({" Calculating Interpolation Coefficients ..."});
  Array2<int> INTP;
  Array2<float> CNTP;
  INTERP_COEF_TRI2PTS(NES, NNS, XNS, YNS, E2NS, NPTS, XPTS, YPTS, 1.0e20f, INTP, CNTP);
  std::vector<int> extra(static_cast<std::size_t>(NPTS) + 1, 0);
  for (int i = 1; i <= NPTS; ++i) {
    if (INTP(0, i) != 0) continue;
    extra[i] = nearest_node(NN, XN, YN, XPTS(i), YPTS(i));
    DIAG_PRINT_WARNING("Boundary point outside the tidal database grid", "  Database: " + grdfile,
                       "  Point " + fmt_i0(i) + ": x = " + real_text(XPTS(i)) + ", y = " + real_text(YPTS(i)),
                       "  Using the constants of the nearest database node, " + fmt_i0(extra[i]));
  }

  // Needed nodes: the cut's and the nearest nodes, ascending, each once.
  std::vector<int> need;
  for (int k = 1; k <= NNS; ++k) need.push_back(KNS(k));
  for (int i = 1; i <= NPTS; ++i)
    if (extra[i] > 0) need.push_back(extra[i]);
  std::sort(need.begin(), need.end());
  need.erase(std::unique(need.begin(), need.end()), need.end());
  const int NNEED = static_cast<int>(need.size());
  Array1<int> KNEED(NNEED);
  for (int k = 1; k <= NNEED; ++k) KNEED(k) = need[k - 1];
  auto position = [&](int node) {
    return static_cast<int>(std::lower_bound(need.begin(), need.end(), node) - need.begin()) + 1;
  };
  for (int i = 1; i <= NPTS; ++i) {
    if (INTP(0, i) == 0) {
      INTP(0, i) = 1;
      INTP(1, i) = position(extra[i]);
      CNTP(1, i) = 1.0f;
      for (int m = 2; m <= 3; ++m) {
        INTP(m, i) = 0;
        CNTP(m, i) = 0.0f;
      }
    } else {
      for (int m = 1; m <= INTP(0, i); ++m) INTP(m, i) = position(KNS(INTP(m, i)));
    }
  }

  // Constants of the needed nodes.
  diag_write_screen({" Reading Tidal Database: " + tdbfile});
  Array2<float> EAMP, EPHA;
  TDB_CURRENTS node_cur;
  TDB_ADCIRC_READ(tdbfile, NNEED, KNEED, NTCIN, NAMEIN, NTC, NAME, SPEED, EAMP, EPHA, cur ? &node_cur : nullptr);

  // Interpolation to the points.
  AMP.allocate(NPTS, NTC, 0.0f);
  PHASE.allocate(NPTS, NTC, 0.0f);
  diag_write_screen({" Interpolating Tidal Constituents ..."});
  if (cur) {
    cur->UAMP.allocate(NPTS, NTC, 0.0f);
    cur->UPHA.allocate(NPTS, NTC, 0.0f);
    cur->VAMP.allocate(NPTS, NTC, 0.0f);
    cur->VPHA.allocate(NPTS, NTC, 0.0f);
  }
  TDB_INTERP_TRI(NPTS, INTP, CNTP, NNEED, NTC, EAMP, EPHA, AMP, PHASE, cur ? &node_cur : nullptr, cur);
}
