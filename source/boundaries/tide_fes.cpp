// Global tidal atlases: water-level amplitude and phase of each constituent on a
// regular longitude-latitude grid, one text file per constituent, interpolated
// bilinearly to the cells of a boundary string.
//
// An atlas file holds, after five header records (longitude and latitude of the first
// column and row, spacing, column and row counts, undefined marks), each latitude row
// from the south in blocks of 30 columns: 30 amplitudes (cm), then 30 phases
// (degrees). FES2004 rows end with one record of amplitudes and one of phases that are
// not read; its last column, 360 degrees east of the first, is the first column again.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "boundaries/tide_db.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr int ATLAS_BLOCK = 30;
// Largest grid the reader accepts, a check on the counts before they size the grids.
constexpr long long MAX_ATLAS_NODES = 100000000LL;

// Free-format reads of an atlas file: each read starts on a new line, takes values
// over as many lines as it needs and drops the rest of its last line.
class AtlasRecords {
 public:
  explicit AtlasRecords(const std::string& file) : file_(file), in_(native_path(file)) {}
  bool is_open() const { return in_.is_open(); }
  const std::string& file() const { return file_; }
  int line_no() const { return line_no_; }

  void read(int n, double* out, const std::string& what) {
    int got = 0;
    while (got < n) {
      std::string line;
      if (!std::getline(in_, line))
        DIAG_PRINT_ERROR("Tidal database file ends early: ", file_, "  After line: " + fmt_i0(line_no_),
                         "  " + what);
      ++line_no_;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      FreeReader rd(line);
      while (got < n && !rd.at_end())
        if (!rd.read(out[got++]))
          DIAG_PRINT_ERROR("Problem reading tidal database file: ", file_, "  Line: " + fmt_i0(line_no_),
                           "  " + what);
    }
  }
  void skip_record(const std::string& what) {
    std::string line;
    if (!std::getline(in_, line))
      DIAG_PRINT_ERROR("Tidal database file ends early: ", file_, "  After line: " + fmt_i0(line_no_), "  " + what);
    ++line_no_;
  }

 private:
  std::string file_;
  std::ifstream in_;
  int line_no_ = 0;
};

struct AtlasGrid {
  float LONMIN = 0, LATMIN = 0, DLON = 0, DLAT = 0, UNDEF = 0;
  int NLON = 0, NLAT = 0;
  bool global = false;  // columns go round the globe: column NLON + 1 is column 1
  Array2<float> GA, GP;
};

std::string file_extension(const std::string& kind) {
  if (kind == "FES95") return ".fes95.2";
  if (kind == "FES2004") return "_fes2004.asc";
  return ".legi";
}

void read_atlas(const std::string& file, const std::string& kind, AtlasGrid& g) {
  AtlasRecords f(file);
  if (!f.is_open()) DIAG_PRINT_ERROR("Could not find tidal database file: " + file);
  double v[2];
  f.read(2, v, "Longitude range expected");
  double lonmin = v[0];
  f.read(2, v, "Latitude range expected");
  g.LATMIN = static_cast<float>(v[0]);
  f.read(2, v, "Grid spacing expected");
  g.DLON = static_cast<float>(v[0]);
  g.DLAT = static_cast<float>(v[1]);
  f.read(2, v, "Column and row counts expected");
  if (v[0] != std::floor(v[0]) || v[1] != std::floor(v[1]) || v[0] < 1 || v[1] < 2 ||
      v[0] * v[1] > static_cast<double>(MAX_ATLAS_NODES) || !(g.DLON > 0.0f) || !(g.DLAT > 0.0f))
    DIAG_PRINT_ERROR("Invalid tidal database grid: ", file,
                     (ListDirected() << "  Columns:" << v[0] << " Rows:" << v[1]).str(),
                     (ListDirected() << "  Spacing:" << g.DLON << g.DLAT).str());
  g.NLON = static_cast<int>(v[0]);
  g.NLAT = static_cast<int>(v[1]);
  const bool fes2004 = kind == "FES2004";
  const int nread = fes2004 ? g.NLON - 1 : g.NLON;
  if (nread < ATLAS_BLOCK || nread % ATLAS_BLOCK != 0)
    DIAG_PRINT_ERROR("Invalid tidal database grid: ", file, "  Columns: " + fmt_i0(g.NLON),
                     fes2004 ? "  FES2004 grids hold a multiple of 30 columns plus one"
                             : "  The grid must hold a multiple of 30 columns");
  f.read(2, v, "Undefined values expected");
  if (std::fabs(v[0] - v[1]) > 1e-5) DIAG_PRINT_ERROR(" FATAL ERROR: UNDEFa <> UNDEFp ", "  File: " + file);
  g.UNDEF = static_cast<float>(v[0]);
  // FES2004 grids run from 0 to 360 degrees east; they are used as 360 to 0 west.
  if (fes2004) lonmin -= 360.0;
  g.LONMIN = static_cast<float>(lonmin);

  g.GA.allocate(g.NLON, g.NLAT, g.UNDEF);
  g.GP.allocate(g.NLON, g.NLAT, g.UNDEF);
  std::vector<double> buf(ATLAS_BLOCK);
  for (int j = 1; j <= g.NLAT; ++j) {
    const std::string row = "Row " + fmt_i0(j);
    for (int c = 1; c <= g.NLON - 1; c += ATLAS_BLOCK) {
      f.read(ATLAS_BLOCK, buf.data(), row + ", amplitudes of columns " + fmt_i0(c) + " on");
      for (int k = 0; k < ATLAS_BLOCK; ++k) g.GA(c + k, j) = static_cast<float>(buf[k]);
      f.read(ATLAS_BLOCK, buf.data(), row + ", phases of columns " + fmt_i0(c) + " on");
      for (int k = 0; k < ATLAS_BLOCK; ++k) g.GP(c + k, j) = static_cast<float>(buf[k]);
    }
    if (fes2004) {
      f.skip_record(row + ", last amplitude record");
      f.skip_record(row + ", last phase record");
      g.GA(g.NLON, j) = g.GA(1, j);
      g.GP(g.NLON, j) = g.GP(1, j);
    }
  }
  // Columns 1..NLON span the globe when one more interval reaches 360 degrees.
  g.global = static_cast<double>(g.NLON) * g.DLON >= 360.0 - 1e-3 * g.DLON;
}

// A coordinate for a message: the list-directed item without its blanks.
std::string real_text(float v) {
  std::string s = ld_real(v);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Degrees east of the grid's first column, in [0, 360): the longitude reduced into
// [LONMIN, LONMIN + 360).
double east_of_origin(const AtlasGrid& g, float lon) {
  double d = std::fmod(static_cast<double>(lon) - g.LONMIN, 360.0);
  if (d < 0.0) d += 360.0;
  return d;
}

// Interpolated amplitude (cm) and phase (degrees) at one point.
void interp_point(const AtlasGrid& g, int p, float xin, float y, const std::string& file, float& amp,
                  float& pha) {
  const float dx = static_cast<float>(east_of_origin(g, xin));
  const float dy = y - g.LATMIN;
  const float top = static_cast<float>(g.NLAT - 1) * g.DLAT;
  int i = static_cast<int>(dx / g.DLON) + 1;
  int j = dy >= 0.0f ? static_cast<int>(dy / g.DLAT) + 1 : 0;
  if (j == g.NLAT && dy <= top) j = g.NLAT - 1;  // on the top row
  if (i > g.NLON) i = g.NLON;
  const bool lon_ok = g.global || i < g.NLON;
  if (!(dy >= 0.0f) || !(dy <= top) || j < 1 || !lon_ok)
    DIAG_PRINT_ERROR("Boundary point outside the tidal database grid", "  File: " + file,
                     "  Point " + fmt_i0(p) + ": longitude " + real_text(xin) + ", latitude " + real_text(y),
                     (ListDirected() << "  Grid from longitude" << g.LONMIN << " latitude" << g.LATMIN).str(),
                     (ListDirected() << "  Columns:" << g.NLON << " Rows:" << g.NLAT << " Spacing:" << g.DLON
                                     << g.DLAT)
                         .str());
  const int i2 = i == g.NLON ? 1 : i + 1;
  const int j2 = j + 1;
  const float fx = (dx - static_cast<float>(i - 1) * g.DLON) / g.DLON;
  const float fy = (dy - static_cast<float>(j - 1) * g.DLAT) / g.DLAT;
  const int ci[4] = {i, i2, i2, i};
  const int cj[4] = {j, j, j2, j2};
  float w[4] = {(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), fx * fy, (1.0f - fx) * fy};
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) {
    if (g.GA(ci[k], cj[k]) == g.UNDEF || g.GP(ci[k], cj[k]) == g.UNDEF) w[k] = 0.0f;
    sum += w[k];
  }
  sum = std::max(sum, 1e-10f);
  constexpr float DEG2RAD = 0.0174532924f;
  float re = 0.0f, im = 0.0f;
  for (int k = 0; k < 4; ++k) {
    const float a = w[k] / sum * g.GA(ci[k], cj[k]);
    re += a * std::cos(g.GP(ci[k], cj[k]) * DEG2RAD);
    im += a * std::sin(g.GP(ci[k], cj[k]) * DEG2RAD);
  }
  tdb_amp_phase(re, im, 1e-6f, amp, pha);
}

// The grid around the points, one line per defined node: longitude, latitude, value.
// The longitudes of the window are those of the grid (xmin, xmax reduced as the
// interpolation reduces them).
void write_debug_grid(const AtlasGrid& g, const Array2<float>& G, const std::string& name, float xmin, float xmax,
                      float ymin, float ymax) {
  auto window = [](float lo, float hi, float origin, float step, int count, int& a, int& b) {
    a = std::max(1, static_cast<int>((lo - origin) / step) + 1 - 100);
    b = std::min(count, static_cast<int>((hi - origin) / step) + 2 + 100);
  };
  int i1, i2, j1, j2;
  window(xmin, xmax, g.LONMIN, g.DLON, g.NLON, i1, i2);
  window(ymin, ymax, g.LATMIN, g.DLAT, g.NLAT, j1, j2);
  std::ofstream out(native_path(name), std::ios::trunc);
  for (int j = j1; j <= j2 && out; ++j)
    for (int i = i1; i <= i2; ++i)
      if (std::fabs(G(i, j) - g.UNDEF) > 0.0001f)
        out << fmt_f(g.LONMIN + static_cast<float>(i - 1) * g.DLON, 9, 3)
            << fmt_f(g.LATMIN + static_cast<float>(j - 1) * g.DLAT, 9, 3) << fmt_f(G(i, j), 9, 3) << '\n';
  out.close();
  if (!out) DIAG_PRINT_ERROR("Could not write file: ", name);
}

}  // namespace

std::string fes_atlas_kind(const std::string& TDBNAME) {
  for (const char* kind : {"FES95", "FES2004", "LEPROVOST"})
    if (TDBNAME.rfind(kind, 0) == 0) return kind;
  return "";
}

void TIDE_FES(Model& m, const std::string& TDBNAME, const std::string& TDBPATH, int n, const Array1<float>& XLON,
              const Array1<float>& YLAT, int NTCIN, const Array1<std::string>& NAMEIN, int& NTC,
              Array1<std::string>& NAME, Array2<float>& ETAMP, Array2<float>& ETPHA) {
  const std::string kind = fes_atlas_kind(TDBNAME);
  if (kind.empty()) DIAG_PRINT_ERROR("Invalid Tidal Database Name " + TDBNAME);
  if (NTCIN == 0) {
    std::vector<std::string> list;
    if (kind == "FES95")
      list = {"M2", "S2", "N2", "K1", "O1", "2N2", "Q1", "K2"};
    else if (kind == "FES2004")
      list = {"M2", "S2", "N2", "K1", "M4", "O1", "2N2", "S1", "MM", "MF", "Q1", "P1", "K2"};
    else
      list = {"M2", "S2", "N2", "K1", "O1", "NU2", "MU2", "2N2", "Q1", "T2", "P1", "L2", "K2"};
    NTC = static_cast<int>(list.size());
    NAME.allocate(NTC);
    for (int k = 1; k <= NTC; ++k) NAME(k) = list[k - 1];
  } else {
    NTC = NTCIN;
    NAME.allocate(NTC);
    for (int k = 1; k <= NTC; ++k) NAME(k) = tdb_constituent_name(NAMEIN(k));
  }
  ETAMP.allocate(n, NTC, 0.0f);
  ETPHA.allocate(n, NTC, 0.0f);
  FES_INTERP(m, TDBPATH, TDBNAME, n, XLON, YLAT, NTC, NAME, ETAMP, ETPHA);
}

void FES_INTERP(Model& m, const std::string& TDBPATH, const std::string& FESNAME, int n, const Array1<float>& XLON,
                const Array1<float>& YLAT, int NTC, const Array1<std::string>& TCNAME, Array2<float>& ETAMP,
                Array2<float>& ETPHA) {
  const std::string kind = fes_atlas_kind(FESNAME);
  float ymin = 0, ymax = 0;
  for (int p = 1; p <= n; ++p) {
    ymin = p == 1 ? YLAT(p) : std::min(ymin, YLAT(p));
    ymax = p == 1 ? YLAT(p) : std::max(ymax, YLAT(p));
  }
  diag_write_screen({"Reading in Tidal Database File(s): "});
  for (int k = 1; k <= NTC; ++k) {
    const std::string short_name = TCNAME(k).substr(0, 3);
    const std::string file = TDBPATH + short_name + file_extension(kind);
    if (!file_exists(file)) DIAG_PRINT_ERROR("Could not find tidal database file: " + file);
    diag_write_screen({"  " + file});
    AtlasGrid g;
    read_atlas(file, kind, g);
    if (m.diag.DEBUGMODE) {
      // The points' longitudes on the grid's own range, as the interpolation takes them.
      double emin = 0.0, emax = 0.0;
      for (int p = 1; p <= n; ++p) {
        const double e = east_of_origin(g, XLON(p));
        emin = p == 1 ? e : std::min(emin, e);
        emax = p == 1 ? e : std::max(emax, e);
      }
      const float xmin = static_cast<float>(g.LONMIN + emin), xmax = static_cast<float>(g.LONMIN + emax);
      const std::string stem = m.out.OUTPREFIX + "_" + FESNAME + "_" + short_name;
      write_debug_grid(g, g.GA, stem + "_Amp.xyz", xmin, xmax, ymin, ymax);
      write_debug_grid(g, g.GP, stem + "_Pha.xyz", xmin, xmax, ymin, ymax);
    }
    for (int p = 1; p <= n; ++p) {
      float amp = 0.0f, pha = 0.0f;
      interp_point(g, p, XLON(p), YLAT(p), file, amp, pha);
      ETAMP(p, k) = amp / 100.0f;
      ETPHA(p, k) = pha;
    }
  }
}
