// The interpolation tables between the flow cells and the wave grid and their cache
// files.
#include "steering/steer_interp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "geospatial/geospatial.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fingerprint.h"
#include "utilities/fortran_format.h"

// Builds the two weight tables that carry fields between the flow cells and the wave grid, or
// restores them from disk. Each INTERP_COEF routine first settles its extrapolation distance,
// because the cache header is compared with it, then tries the cache, and only on a refusal
// computes the table and saves it. The cache readers fill local tables and move them into the
// model after the last check, so a refused file leaves the model's tables untouched. Readers and
// writers walk the same sequence of records, so a change of layout has to be made on both sides.
// The wave grid's centres and cell sizes must still be allocated here, as both the fingerprint and
// the computation use them.
static_assert(std::endian::native == std::endian::little, "the cache files are little-endian");

namespace {

// The tag is the first record of a file and also enters the fingerprint, so a file of one table is
// refused when read as the other.
constexpr int FLWAV_TAG = 7, WAVFL_TAG = 6;

// ---- Framed records ----------------------------------------------------------------

class RecordReader {
 public:
  explicit RecordReader(const std::string& file) : in_(native_path(file), std::ios::binary) {}
  bool open() const { return static_cast<bool>(in_); }
  // The next record with at least `n` items of 4 bytes; surplus items are skipped.
  template <class T>
  bool read(int n, T* out) {
    // T must be a plain 4-byte type, since the items are copied as raw bytes. The length comes
    // from the file and is checked before it is used. A request for 4 items from a 24-byte record
    // returns the first 16 bytes and drops the rest, leaving the stream at the next record.
    std::int32_t len = 0, tail = 0;
    if (!in_.read(reinterpret_cast<char*>(&len), 4)) return false;
    // The 4LL makes the product 64-bit, so a large item count cannot wrap around and pass the
    // test.
    if (len < 0 || len < 4LL * n) return false;
    buf_.resize(static_cast<std::size_t>(len));
    if (len > 0 && !in_.read(buf_.data(), len)) return false;
    // The closing length must repeat the opening one; a file cut short or read out of step fails
    // here.
    if (!in_.read(reinterpret_cast<char*>(&tail), 4) || tail != len) return false;
    std::memcpy(out, buf_.data(), 4 * static_cast<std::size_t>(n));
    return true;
  }
  template <class T>
  bool read1(T& v) {
    return read(1, &v);
  }

 private:
  std::ifstream in_;
  std::vector<char> buf_;
};

// Writes do not report failure one by one: a failed stream stays failed, so the result of close()
// covers the whole file.
class RecordWriter {
 public:
  explicit RecordWriter(const std::string& file) : out_(native_path(file), std::ios::binary | std::ios::trunc) {}
  template <class T>
  void write(int n, const T* v) {
    // The length counts the payload only: six items give 24, and the record takes 32 bytes with
    // its two frames.
    const std::int32_t len = 4 * n;
    out_.write(reinterpret_cast<const char*>(&len), 4);
    out_.write(reinterpret_cast<const char*>(v), len);
    out_.write(reinterpret_cast<const char*>(&len), 4);
  }
  template <class T>
  void write1(T v) {
    write(1, &v);
  }
  bool close() {
    // Closing flushes what is still buffered, so a full disk may show only here; the state is
    // therefore tested after the close and not before.
    out_.close();
    return !out_.fail();
  }
  bool good() const { return static_cast<bool>(out_); }

 private:
  std::ofstream out_;
};

// A fingerprint of what a table is made from: the flow cells (world centres, sizes,
// origin and angle; for the flow-to-wave table also the connectivity, the cells around
// the mesh nodes and the cells of the boundary strings, which choose the extension
// cells) and the wave grid (size, origin, azimuth, centres and cell sizes). Counts alone
// cannot tell a moved or turned grid from the one a cache was made for.
std::uint64_t grids_fingerprint(const Model& m, int tag) {
  const GEO_DEF& g = m.geo;
  const STEER_DEF& s = m.steer;
  const WAVE_WAVEGRID_DEF& w = m.wavwav;
  Fingerprint f;
  for (std::int32_t v : {tag, g.IGRIDTYPE, g.NCELLS, g.NCELLSD, s.NI, s.NJ}) f.add(v);
  for (float v : {g.XORIGIN, g.YORIGIN, g.GRIDANGLE, s.WAVE_X0, s.WAVE_Y0, s.WAVE_AZIMUTH}) f.add(v);
  for (const Array1<float>* a : {&GEO_WORLD_X(m), &GEO_WORLD_Y(m), &g.X, &g.Y, &g.DX, &g.DY, &w.XWAVE, &w.YWAVE,
                                 &w.DXWAV, &w.DYWAV})
    f.add(a->data(), a->size());
  // The wave-to-flow computation takes none of these arrays, so its cache stays usable when only
  // the connectivity or the boundary strings change.
  if (tag == FLWAV_TAG) {
    f.add(g.NCFACE.data(), g.NCFACE.size());
    f.add(g.CELL2CELL.data(), g.CELL2CELL.size());
    f.add(g.IDIRFACE.data(), g.IDIRFACE.size());
    f.add(g.NNCELL.data(), g.NNCELL.size());
    f.add(g.NODE2CELL.data(), g.NODE2CELL.size());
    for (int k = 1; k <= m.bnd.NBNDSTR; ++k) f.add(m.bnd.BND_STR(k).CELLS.data(), m.bnd.BND_STR(k).CELLS.size());
  }
  return f.h;
}

// The header's counts: ncells, ncellsD, NI, NJ, then the two halves of the grids'
// fingerprint (items a reader of the four counts alone passes over).
struct Counts {
  std::int32_t v[6];
};
// The 64-bit fingerprint is stored low half first, so a value of 0x0000000200000001 gives 1 in
// v[4] and 2 in v[5].
Counts counts(const Model& m, int tag) {
  const std::uint64_t h = grids_fingerprint(m, tag);
  return {{m.geo.NCELLS, m.geo.NCELLSD, m.steer.NI, m.steer.NJ, static_cast<std::int32_t>(h & 0xffffffffu),
           static_cast<std::int32_t>(h >> 32)}};
}

// Reads the records in the order write_header puts them and stops at the first mismatch. The
// wanted counts are computed afresh from the present grids, never taken from the file.
bool header_ok(RecordReader& r, const Model& m, int tag, float dist, float tol) {
  std::int32_t t = 0, mod = 0;
  Counts c{}, want = counts(m, tag);
  float d = 0.0f;
  if (!r.read1(t) || t != tag) return false;
  if (!r.read1(mod) || mod != m.geo.GRIDMODNUM) return false;
  if (!r.read(6, c.v)) return false;
  for (int k = 0; k < 6; ++k)
    if (c.v[k] != want.v[k]) return false;
  // The distance is a computed real, so it is compared within a tolerance: with 0.001, a stored
  // 50.0005 agrees with 50. A stored NaN fails the comparison and rejects the file.
  return r.read1(d) && std::fabs(d - dist) < tol;
}

void write_header(RecordWriter& w, const Model& m, int tag, float dist) {
  w.write1<std::int32_t>(tag);
  w.write1<std::int32_t>(m.geo.GRIDMODNUM);
  const Counts c = counts(m, tag);
  w.write(6, c.v);
  w.write1(dist);
}

// The most cells a wave point of the flow-to-wave table lists.
int table_width(const Model& m) { return m.geo.NCELLSPOLY > 0 ? m.geo.NMAXNODECELLS : 4; }

// Writes through a temporary file renamed over the cache; a failure is warned of and
// leaves no temporary file behind.
template <class F>
bool write_cache(const std::string& file, F body) {
  const std::string tmp = file + ".tmp";
  bool ok = false;
  {
    // The inner block ends the writer's life before the rename or the removal, so the temporary
    // file is no longer held open by then.
    RecordWriter w(tmp);
    if (w.good()) {
      body(w);
      ok = w.close();
    }
  }
  // The rename is tried only after a complete write, so a failed write leaves an earlier cache
  // file as it was.
  if (ok) ok = std::rename(native_path(tmp).c_str(), native_path(file).c_str()) == 0;
  if (!ok) {
    std::remove(native_path(tmp).c_str());
    DIAG_PRINT_WARNING("Could not write the interpolation coefficient file", "  File: " + file,
                       "  The coefficients are computed again by the next run");
  }
  return ok;
}

std::string distance_line(float d) { return "   Extrapolation distance: " + fmt_f(d, 9, 3) + " m"; }

}  // namespace

bool READ_FLWAV_CACHE(Model& m, const std::string& file) {
  if (!file_exists(native_path(file))) return false;
  RecordReader r(file);
  const STEER_DEF& s = m.steer;
  if (!r.open() || !header_ok(r, m, FLWAV_TAG, s.FLWAV_EXTRAP_DIST, 0.001f)) return false;
  std::int32_t mm = 0;
  const int width = table_width(m);
  // The width sets the number of rows of the table, so a file made with another width is refused
  // even if each of its counts would fit.
  if (!r.read1(mm) || mm != width) return false;
  const int npts = s.NI * s.NJ;
  Array2<int> intp;
  Array2<float> cntp;
  intp.allocate(0, width, 1, npts, 0);
  cntp.allocate(width, npts, 0.0f);
  std::vector<std::int32_t> cells(static_cast<std::size_t>(width));
  std::vector<float> weights(static_cast<std::size_t>(width));
  for (int i = 1; i <= s.NI; ++i)
    for (int j = 1; j <= s.NJ; ++j) {
      // Points are numbered with i running fastest while the records run with j fastest. With NI =
      // 3 the records come for t = 1, 4, 7 and so on, and point (2, 2) is t = 5. The writer uses
      // the same loops.
      const int t = i + (j - 1) * s.NI;
      std::int32_t n = 0;
      // The upper bound keeps the k items read below inside the two buffers and the table's rows,
      // which all hold `width` entries.
      if (!r.read1(n) || n > width) return false;
      // A point without cells still has one cell and one weight on file, so each point takes
      // exactly three records.
      const int k = std::max<int>(n, 1);
      if (!r.read(k, cells.data()) || !r.read(k, weights.data())) return false;
      intp(0, t) = n;
      for (int q = 1; q <= k; ++q) {
        intp(q, t) = cells[static_cast<std::size_t>(q - 1)];
        cntp(q, t) = weights[static_cast<std::size_t>(q - 1)];
      }
    }
  // The cell numbers and weights were copied unchecked above; they are judged here, before the
  // model's tables are replaced.
  if (!INTERP_SOURCE_LIST_VALID(intp, cntp, npts, m.geo.NCELLSD)) return false;
  m.flwav.IIFLCELL = std::move(intp);
  m.flwav.COEFINTP_FLWAV = std::move(cntp);
  return true;
}

bool WRITE_FLWAV_CACHE(const Model& m, const std::string& file) {
  const STEER_DEF& s = m.steer;
  const FLOW_WAVEGRID_DEF& f = m.flwav;
  return write_cache(file, [&](RecordWriter& w) {
    write_header(w, m, FLWAV_TAG, s.FLWAV_EXTRAP_DIST);
    w.write1<std::int32_t>(table_width(m));
    std::vector<std::int32_t> cells;
    std::vector<float> weights;
    for (int i = 1; i <= s.NI; ++i)
      for (int j = 1; j <= s.NJ; ++j) {
        const int t = i + (j - 1) * s.NI;
        const std::int32_t n = f.IIFLCELL(0, t);
        const int k = std::max<int>(n, 1);
        cells.assign(static_cast<std::size_t>(k), 0);
        weights.assign(static_cast<std::size_t>(k), 0.0f);
        // The second bound keeps the reads inside the table; slots beyond it are written as the
        // zeros set above.
        for (int q = 1; q <= k && q <= f.IIFLCELL.ubound1(); ++q) {
          cells[static_cast<std::size_t>(q - 1)] = f.IIFLCELL(q, t);
          weights[static_cast<std::size_t>(q - 1)] = f.COEFINTP_FLWAV(q, t);
        }
        w.write1(n);
        w.write(k, cells.data());
        w.write(k, weights.data());
      }
  });
}

bool READ_WAVFL_CACHE(Model& m, const std::string& file) {
  if (!file_exists(native_path(file))) return false;
  RecordReader r(file);
  const STEER_DEF& s = m.steer;
  if (!r.open() || !header_ok(r, m, WAVFL_TAG, s.WAVFL_EXTRAP_DIST, 0.0001f)) return false;
  const int nd = m.geo.NCELLSD;
  Array2<int> ij;
  Array2<float> c;
  ij.allocate(2, nd, 0);
  c.allocate(4, nd, 0.0f);
  // The records carry no cell number: their position alone gives the cell, ghost cells included.
  for (int cell = 1; cell <= nd; ++cell) {
    std::int32_t p[2];
    float wgt[4];
    if (!r.read(2, p) || !r.read(4, wgt)) return false;
    ij(1, cell) = p[0];
    ij(2, cell) = p[1];
    for (int q = 1; q <= 4; ++q) c(q, cell) = wgt[q - 1];
  }
  // A cell without an anchor (0, 0) takes the fill value; any other entry must lie on
  // the wave grid with finite weights.
  for (int cell = 1; cell <= nd; ++cell) {
    const int i = ij(1, cell), j = ij(2, cell);
    if (i == 0 && j == 0) continue;
    // Both indices must have the same sign and a magnitude within the grid: on a 10 x 10 grid (3,
    // 2) and (-3, -2) pass, while (3, -2), (0, 2) and (11, 2) reject the file.
    if (i == 0 || j == 0 || std::abs(i) > s.NI || std::abs(j) > s.NJ || (i > 0) != (j > 0)) return false;
    for (int q = 1; q <= 4; ++q)
      if (!std::isfinite(c(q, cell))) return false;
  }
  m.wavfl.IJWAVCELL = std::move(ij);
  m.wavfl.COEFINTP_WAVFL = std::move(c);
  return true;
}

bool WRITE_WAVFL_CACHE(const Model& m, const std::string& file) {
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  return write_cache(file, [&](RecordWriter& out) {
    write_header(out, m, WAVFL_TAG, m.steer.WAVFL_EXTRAP_DIST);
    for (int cell = 1; cell <= m.geo.NCELLSD; ++cell) {
      const std::int32_t p[2] = {w.IJWAVCELL(1, cell), w.IJWAVCELL(2, cell)};
      const float wgt[4] = {w.COEFINTP_WAVFL(1, cell), w.COEFINTP_WAVFL(2, cell), w.COEFINTP_WAVFL(3, cell),
                            w.COEFINTP_WAVFL(4, cell)};
      out.write(2, p);
      out.write(4, wgt);
    }
  });
}

void INTERP_COEF_FLWAV(Model& m) {
  STEER_DEF& s = m.steer;
  const GEO_DEF& g = m.geo;
  // Mode 2 is the automatic distance, and a distance card sets mode 1 and keeps its own value.
  // Four cells of 400 m2 in total have a mean area of 100 m2, which gives 20 m. The sum is kept in
  // double so that small cells are not lost in a large total.
  if (s.FLWAV_EXTRAP_MODE == 2) {
    double area = 0.0;
    for (int i = 1; i <= g.NCELLS; ++i) area += g.AREAP(i);
    s.FLWAV_EXTRAP_DIST = static_cast<float>(2.0 * std::sqrt(area / std::max(g.NCELLS, 1)));
  }
  if (READ_FLWAV_CACHE(m, s.FLWAV_CACHE_FILE)) {
    DIAG_PRINT_MESSAGE(" ", "Reading flow-to-wave interpolation coefficients", " ");
    return;
  }
  DIAG_PRINT_MESSAGE(" ", "Calculating flow-to-wave interpolation coefficients", distance_line(s.FLWAV_EXTRAP_DIST));
  const WAVE_WAVEGRID_DEF& wv = m.wavwav;
  FLOW_WAVEGRID_DEF& f = m.flwav;
  // Without polygonal cells the centres are local to the flow grid, so its origin and angle go
  // along with them.
  if (g.NCELLSPOLY == 0) {
    INTERP_COEF_TEL2CART(g.NCELLS, g.NCELLSD, g.NMAXFACES, g.XORIGIN, g.YORIGIN, g.GRIDANGLE, g.X, g.Y, g.DX, g.DY,
                         g.CELL2CELL, g.IDIRFACE, g.NCFACE, s.NI, s.NJ, s.WAVE_X0, s.WAVE_Y0, s.WAVE_AZIMUTH, wv.XWAVE,
                         wv.YWAVE, s.FLWAV_EXTRAP_DIST, m.bnd.NBNDSTR, m.bnd.BND_STR, f.IIFLCELL, f.COEFINTP_FLWAV);
  } else {
    // A mesh keeps its centres, in world coordinates, in X and Y.
    INTERP_COEF_POLY2CART(m, g.NCELLS, g.NCELLSD, g.NMAXFACES, g.X, g.Y, g.NCFACE, g.CELL2CELL, g.NNODES,
                          g.NMAXNODECELLS, g.NNCELL, g.NODE2CELL, s.NI, s.NJ, s.WAVE_X0, s.WAVE_Y0, s.WAVE_AZIMUTH,
                          wv.XWAVE, wv.YWAVE, s.FLWAV_EXTRAP_DIST, f.IIFLCELL, f.COEFINTP_FLWAV);
  }
  DIAG_PRINT_MESSAGE(" ", "Saving flow-to-wave interpolation coefficients", " ");
  // The result is not needed: the table is already in memory, and a failed write only costs the
  // next run the computation.
  WRITE_FLWAV_CACHE(m, s.FLWAV_CACHE_FILE);
}

namespace {

// A wave grid that no flow cell takes a value from (laid out by an origin or azimuth
// that puts it beside the flow grid) hands the flow no waves at all: the run goes on,
// as a coupled run of calm sea, but says so.
void warn_wave_grid_outside(const Model& m) {
  const STEER_DEF& s = m.steer;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  // Only the active cells are looked at, and the first weight other than zero ends the search, so
  // a wave grid covering part of the flow grid gives no warning.
  for (int c = 1; c <= m.geo.NCELLS; ++c)
    for (int k = 1; k <= 4; ++k)
      if (w.COEFINTP_WAVFL(k, c) != 0.0f) return;
  const auto value = [](float v) { return trim(fmt_f(v, 15, 2)); };
  DIAG_PRINT_WARNING("The wave grid covers no cell of the flow grid: the flow takes no waves from it",
                     "  Wave grid origin " + value(s.WAVE_X0) + ", " + value(s.WAVE_Y0) + " m, azimuth " +
                         value(s.WAVE_AZIMUTH) + " degrees",
                     "  Simulation file: " + m.wave.SIMFILE);
}

}  // namespace

void INTERP_COEF_WAVFL(Model& m) {
  STEER_DEF& s = m.steer;
  const GEO_DEF& g = m.geo;
  const WAVE_WAVEGRID_DEF& wv = m.wavwav;
  // The largest size over both directions counts: columns up to 50 m and rows up to 80 m give 160
  // m.
  if (s.WAVFL_EXTRAP_MODE == 2) {
    float d = 0.0f;
    for (int i = 1; i <= s.NI; ++i) d = std::max(d, wv.DXWAV(i));
    for (int j = 1; j <= s.NJ; ++j) d = std::max(d, wv.DYWAV(j));
    s.WAVFL_EXTRAP_DIST = 2.0f * d;
  }
  if (READ_WAVFL_CACHE(m, s.WAVFL_CACHE_FILE)) {
    DIAG_PRINT_MESSAGE(" ", "Reading wave-to-flow interpolation coefficients", " ");
    // A table from the cache can be just as empty as a computed one, so the warning is given on
    // this path too.
    warn_wave_grid_outside(m);
    return;
  }
  DIAG_PRINT_MESSAGE("Calculating wave-to-flow interpolation coefficients", distance_line(s.WAVFL_EXTRAP_DIST));
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  if (g.NCELLSPOLY == 0) {
    INTERP_COEF_CART2TEL(s.NI, s.NJ, s.WAVE_X0, s.WAVE_Y0, s.WAVE_AZIMUTH, wv.XWAVE, wv.YWAVE, wv.DXWAV, wv.DYWAV,
                         g.NCELLSD, g.NCELLSD, g.XORIGIN, g.YORIGIN, g.GRIDANGLE, g.X, g.Y, s.WAVFL_EXTRAP_DIST,
                         w.IJWAVCELL, w.COEFINTP_WAVFL);
  } else {
    // A mesh passes its centres without origin or angle, since they are already world coordinates.
    INTERP_COEF_CART2PTS(s.NI, s.NJ, s.WAVE_X0, s.WAVE_Y0, s.WAVE_AZIMUTH, wv.XWAVE, wv.YWAVE, wv.DXWAV, wv.DYWAV,
                         g.NCELLSD, g.NCELLSD, g.X, g.Y, s.WAVFL_EXTRAP_DIST, w.IJWAVCELL, w.COEFINTP_WAVFL);
  }
  DIAG_PRINT_MESSAGE(" ", "Saving wave-to-flow interpolation coefficients", " ");
  WRITE_WAVFL_CACHE(m, s.WAVFL_CACHE_FILE);
  warn_wave_grid_outside(m);
}
