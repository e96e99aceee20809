// The field grid of gridded wind and pressure, and the weights that carry its values to
// the flow cells, with their cache.
//
// The field grid has NIWND rows by NJWND columns of points; row 1 is the top (northern)
// row at y = YWND0, each further row DYWND lower, and column 1 lies at x = XWND0, each
// further column DXWND to the right, unless a coordinates file gives every point. The
// points are converted into the flow grid's projection when the records differ in
// datum, system, units or zone. Each cell centre gets the field-grid cell that holds it
// and the bilinear weights of its four corners (INTERP_COEF_CURV2PTS).
//
// The cache "Intpcoef_wndfl.bin" is an unformatted sequential file: every record is
// framed by its byte count (4-byte little-endian integer) before and after it, integers
// are 4 bytes and reals IEEE single precision, little-endian. Records: the version 4;
// the active and total cell counts and the field-grid size; then per cell its node pair
// and its four weights CNTPWND(1,1), (2,1), (1,2), (2,2). Counts alone cannot tell a
// moved grid from the one the cache was made for, so the companion key file
// "Intpcoef_wndfl.key" holds the file kind and a fingerprint of the field-grid points
// and the cell centres; the cache is used only when its key matches this run. Both are
// written under temporary names and renamed into place.
#include "meteorological/windpres_coef.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "geospatial/geospatial.h"
#include "input/card_parsers.h"
#include "interpolation/interp_lib.h"
#include "meteorological/met_lib.h"
#include "model/model.h"
#include "model/proj_def.h"
#include "output/out_files.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fingerprint.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr std::int32_t CACHE_VERSION = 4;
// The most field-grid points a run takes (a global grid of 1/12 degree has 9.3e6).
constexpr long long MAX_FIELD_POINTS = 20000000LL;

std::uint32_t to_le(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}

// One record of 4-byte words.
void put_record(std::ofstream& out, const std::vector<std::uint32_t>& words) {
  const std::uint32_t n = to_le(static_cast<std::uint32_t>(4 * words.size()));
  out.write(reinterpret_cast<const char*>(&n), 4);
  for (std::uint32_t w : words) {
    const std::uint32_t le = to_le(w);
    out.write(reinterpret_cast<const char*>(&le), 4);
  }
  out.write(reinterpret_cast<const char*>(&n), 4);
}

// Reads one record that must hold exactly `count` words; false on a short file or a
// frame that does not match.
bool get_record(std::ifstream& in, int count, std::vector<std::uint32_t>& words) {
  std::uint32_t head = 0, tail = 0;
  if (!in.read(reinterpret_cast<char*>(&head), 4)) return false;
  if (to_le(head) != static_cast<std::uint32_t>(4 * count)) return false;
  words.assign(static_cast<std::size_t>(count), 0u);
  for (auto& w : words) {
    if (!in.read(reinterpret_cast<char*>(&w), 4)) return false;
    w = to_le(w);
  }
  if (!in.read(reinterpret_cast<char*>(&tail), 4)) return false;
  return to_le(tail) == to_le(head);
}

std::uint32_t word(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::uint32_t word(float v) { return std::bit_cast<std::uint32_t>(v); }
std::int32_t as_int(std::uint32_t w) { return static_cast<std::int32_t>(w); }
float as_real(std::uint32_t w) { return std::bit_cast<float>(w); }

// The text of the key file of this run's grids.
std::string cache_key(const Model& m) {
  const GEO_DEF& g = m.geo;
  const MET_DEF& t = m.met;
  // The sizes, the file kind, the field-grid points and the cell centres.
  Fingerprint f;
  for (int v : {g.NCELLS, g.NCELLSD, t.NIWND, t.NJWND, t.WNDFILETYPE}) f.add(word(v));
  f.add(t.XWIND.data(), t.XWIND.size());
  f.add(t.YWIND.data(), t.YWIND.size());
  f.add(GEO_WORLD_X(m).data(), g.NCELLSD);
  f.add(GEO_WORLD_Y(m).data(), g.NCELLSD);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(f.h));
  return "TAV wind-to-flow interpolation coefficients\nkind " + fmt_i0(t.WNDFILETYPE) + "\ncells " +
         fmt_i0(g.NCELLS) + " " + fmt_i0(g.NCELLSD) + "\nfield grid " + fmt_i0(t.NIWND) + " " + fmt_i0(t.NJWND) +
         "\nfingerprint " + hex + "\n";
}

std::string key_file(const std::string& cache) {
  std::string dir, base, ext;
  FILEPARTS(cache, dir, base, ext);
  return dir + base + ".key";
}

std::string temporary(const std::string& name) { return name + ".tmp" + fmt_i0(::getpid()); }

void remove_quietly(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(native_path(name), ec);
}

// The cached weights, when the file fits this run: counts, every index within the field
// grid and every weight a number.
bool read_cache(Model& m, const std::string& name) {
  const GEO_DEF& g = m.geo;
  MET_DEF& met = m.met;
  std::ifstream in(native_path(name), std::ios::binary);
  if (!in) return false;
  std::vector<std::uint32_t> w;
  if (!get_record(in, 1, w) || as_int(w[0]) != CACHE_VERSION) return false;
  if (!get_record(in, 4, w)) return false;
  if (as_int(w[0]) != g.NCELLS || as_int(w[1]) != g.NCELLSD || as_int(w[2]) != met.NIWND ||
      as_int(w[3]) != met.NJWND)
    return false;
  DIAG_PRINT_MESSAGE("", " Reading wind-to-flow interpolation coefficients", "");
  Array2<int> ij(2, g.NCELLSD, 0);
  Array3<float> cw(2, 2, g.NCELLSD, 0.0f);
  for (int k = 1; k <= g.NCELLSD; ++k) {
    if (!get_record(in, 2, w)) return false;
    ij(1, k) = as_int(w[0]);
    ij(2, k) = as_int(w[1]);
    if (!get_record(in, 4, w)) return false;
    cw(1, 1, k) = as_real(w[0]);
    cw(2, 1, k) = as_real(w[1]);
    cw(1, 2, k) = as_real(w[2]);
    cw(2, 2, k) = as_real(w[3]);
  }
  if (!INTERP_NODE_BLOCK_VALID(ij, cw, g.NCELLSD, met.NIWND, met.NJWND)) return false;
  met.IJNTPWND = std::move(ij);
  met.CNTPWND = std::move(cw);
  return true;
}

// Writes `name` through a temporary file renamed into place; false (nothing left
// behind) on any failure.
template <class Write>
bool write_replacing(const std::string& name, std::ios::openmode mode, Write write) {
  const std::string tmp = temporary(name);
  {
    std::ofstream out(native_path(tmp), mode | std::ios::trunc);
    if (out) write(out);
    out.close();
    if (!out) {
      remove_quietly(tmp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(native_path(tmp), native_path(name), ec);
  if (ec) remove_quietly(tmp);
  return !ec;
}

void write_cache(Model& m, const std::string& name, const std::string& key) {
  const GEO_DEF& g = m.geo;
  const MET_DEF& met = m.met;
  // The old key goes first: a cache left without its key is never used.
  const std::string kfile = key_file(name);
  remove_quietly(kfile);
  const bool ok =
      write_replacing(name, std::ios::binary,
                      [&](std::ofstream& out) {
                        put_record(out, {word(CACHE_VERSION)});
                        put_record(out, {word(g.NCELLS), word(g.NCELLSD), word(met.NIWND), word(met.NJWND)});
                        for (int k = 1; k <= g.NCELLSD; ++k) {
                          put_record(out, {word(met.IJNTPWND(1, k)), word(met.IJNTPWND(2, k))});
                          put_record(out, {word(met.CNTPWND(1, 1, k)), word(met.CNTPWND(2, 1, k)),
                                           word(met.CNTPWND(1, 2, k)), word(met.CNTPWND(2, 2, k))});
                        }
                      }) &&
      write_replacing(kfile, std::ios::out, [&](std::ofstream& out) { out << key; });
  if (!ok)
    DIAG_PRINT_WARNING("Could not write the interpolation coefficient file", "  " + name,
                       "  The coefficients are computed again by the next run");
}

bool key_matches(const std::string& cache, const std::string& key) {
  std::ifstream in(native_path(key_file(cache)), std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text == key;
}

// The field-grid points of a coordinates file: one line per point, x and y first.
void read_coordinates(MET_DEF& t, const std::string& file) {
  MET_FIELD_STREAM s;
  if (!MET_STREAM_OPEN(s, file)) DIAG_PRINT_ERROR("Could not find wind location/coordinate file: ", file);
  std::string line;
  for (int i = 1; i <= t.NIWND; ++i)
    for (int j = 1; j <= t.NJWND; ++j) {
      do {
        if (!MET_STREAM_LINE(s, line))
          DIAG_PRINT_ERROR("Wind location/coordinate file ends early: " + file,
                           "  Points read: " + fmt_i0((i - 1) * static_cast<long long>(t.NJWND) + j - 1) + " of " +
                               fmt_i0(static_cast<long long>(t.NIWND) * t.NJWND),
                           "  One line per point: x and y");
      } while (line.find_first_not_of(" \t,") == std::string::npos);
      FreeReader rd(line);
      float x = 0.0f, y = 0.0f;
      if (!rd.read(x) || !rd.read(y))
        DIAG_PRINT_ERROR("Invalid line in wind location/coordinate file: " + file,
                         "  Line " + fmt_i0(s.LINE) + ": " + line,
                         "  Expected x and y of point (" + fmt_i0(i) + ", " + fmt_i0(j) + ")");
      t.XWIND(i, j) = x;
      t.YWIND(i, j) = y;
    }
  MET_STREAM_CLOSE(s);
}

// The first line of a field-grid file written by this model: three numbers.
bool looks_like_grid_output(const std::string& line) {
  FreeReader rd(line);
  float a = 0.0f, b = 0.0f, c = 0.0f;
  return rd.read(a) && rd.read(b) && rd.read(c) && rd.at_end();
}

void write_grid(Model& m) {
  MET_DEF& t = m.met;
  std::string dir, base, ext;
  FILEPARTS(t.WNDGRIDFILE, dir, base, ext);
  if (dir.empty()) t.WNDGRIDFILE = rtrim(m.tav.FLOWPATH) + t.WNDGRIDFILE;
  const std::string name = t.WNDGRIDFILE;
  RUN_FILE_WRITTEN(m, name, "wind field grid file", {"OUTPUT_WIND_PRESSURE_GRID_FILE", "OUTPUT_WIND_PRESSURE_GRID"});
  if (file_exists(native_path(name))) {
    if (OUT_IS_RUN_INPUT(m, name)) RUN_FILE_INPUT_ERROR(m, name);
    if (!looks_like_grid_output(OUT_TEXT_FIRST_LINE(name))) {
      RUN_FILES_CHECK_FILE(m, name);
      DIAG_PRINT_ERROR("Output file exists and is not a file of its kind written by this model: ", name,
                       "  The file is left as it is");
    }
  }
  RUN_FILES_AT_START(m, [name](Model& m) {
    const MET_DEF& t = m.met;
    TextOutFile out(name, TextOutFile::CREATE);
    for (int i = 1; i <= t.NIWND; ++i)
      for (int j = 1; j <= t.NJWND; ++j) {
        ListDirected l;
        l << t.XWIND(i, j) << t.YWIND(i, j) << t.METANEMHGT;
        out.line(l.str());
      }
    out.close();
  });
}

}  // namespace

void WINDPRES_GRID(Model& m) {
  MET_DEF& t = m.met;
  // 1. Size and spacing: from the first Oceanweather header, fixed for blended winds,
  // from the cards otherwise.
  if (t.WNDFILETYPE == 0 || t.WNDFILETYPE == 1) {
    if (t.WNDFILETYPE == 0) {
      const OWI_GRID og = OWI_FIRST_GRID(t.WNDFILE);
      t.NIWND = og.NI;
      t.NJWND = og.NJ;
      t.DXWND = og.DX;
      t.DYWND = og.DY;
      t.XWND0 = og.SWLON;
      t.YWND0 = static_cast<float>((og.NI - 1) * static_cast<double>(og.DY) + og.SWLAT);
    } else {
      // Rows of latitude from 89.75 down to -89.75, columns of longitude 0 to 359.75.
      t.NIWND = 719;
      t.NJWND = 1440;
      t.YWND0 = 89.75f;
      t.XWND0 = 0.0f;
      t.DYWND = t.DXWND = 0.25f;
    }
    t.PROJMET = PROJECTION{PROJ_NAD83, PROJ_GEOGRAPHIC, 0, 4, 9, 2, 0.0f};
  }
  // 2. A size the grid can have.
  if (t.NIWND == 0 || t.NJWND == 0)
    DIAG_PRINT_ERROR("Must specify wind grid size", "  Field grid of " + fmt_i0(t.NIWND) + " rows and " +
                                                        fmt_i0(t.NJWND) + " columns");
  if (t.NIWND < 2 || t.NJWND < 2 || static_cast<long long>(t.NIWND) * t.NJWND > MAX_FIELD_POINTS)
    DIAG_PRINT_ERROR("Invalid wind grid size: " + fmt_i0(t.NIWND) + " rows and " + fmt_i0(t.NJWND) + " columns",
                     "  The field grid needs at least two rows and two columns and at most " +
                         fmt_i0(MAX_FIELD_POINTS) + " points");
  if (!t.WNDXY && (t.DXWND == 0.0f || t.DYWND == 0.0f || !std::isfinite(t.DXWND) || !std::isfinite(t.DYWND)))
    DIAG_PRINT_ERROR("Invalid wind grid spacing: " + ld_real(t.DXWND) + " " + ld_real(t.DYWND),
                     "  The spacings of a regular field grid must not be zero");

  // 3, 4. The points.
  t.XWIND.allocate(t.NIWND, t.NJWND, 0.0f);
  t.YWIND.allocate(t.NIWND, t.NJWND, 0.0f);
  if (t.WNDXY) {
    t.WNDXYFILE = resolve_card_file(m.tav.FLOWPATH, t.WNDXYFILE);
    if (!file_exists(native_path(t.WNDXYFILE)))
      DIAG_PRINT_ERROR("Could not find wind location/coordinate file: ", t.WNDXYFILE);
    read_coordinates(t, t.WNDXYFILE);
  } else {
    for (int i = 1; i <= t.NIWND; ++i)
      for (int j = 1; j <= t.NJWND; ++j) {
        t.XWIND(i, j) = static_cast<float>(t.XWND0 + (j - 1) * static_cast<double>(t.DXWND));
        t.YWIND(i, j) = static_cast<float>(t.YWND0 - (i - 1) * static_cast<double>(t.DYWND));
      }
  }

  // 5. Into the flow grid's projection: records that differ in datum, system, units or
  // zone are converted (or refused where no conversion exists); equal ones stay.
  PROJ_HORIZ_CONV(m, t.PROJMET, m.geo.GRIDPROJ, t.NIWND * t.NJWND, t.XWIND.data(), t.YWIND.data());

  // 6. The grid file.
  if (t.WNDGRIDOUT) write_grid(m);
}

void INTERP_COEF_WINDPRES2FL(Model& m) {
  const GEO_DEF& g = m.geo;
  MET_DEF& met = m.met;
  const std::string& name = met.WNDCOEFFILE;
  const std::string key = cache_key(m);

  if (!name.empty()) {
    RUN_FILE_WRITTEN(m, name, "wind interpolation coefficient file");
    RUN_FILE_WRITTEN(m, key_file(name), "wind interpolation coefficient key file");
  }
  if (!name.empty() && file_exists(native_path(name))) {
    if (key_matches(name, key) && read_cache(m, name)) return;
    // A cache of other grids or another file kind, or a damaged one, is removed and
    // rebuilt (once the run's files are started).
    RUN_FILES_AT_START(m, [name](Model&) {
      remove_quietly(name);
      remove_quietly(key_file(name));
    });
  }

  DIAG_PRINT_MESSAGE("", " Calculating wind-to-flow interpolation coefficients", "");
  met.IJNTPWND.allocate(2, g.NCELLSD, 0);
  met.CNTPWND.allocate(2, 2, g.NCELLSD, 0.0f);
  INTERP_COEF_CURV2PTS(met.NIWND, met.NJWND, met.XWIND, met.YWIND, g.NCELLSD, g.NCELLSD, GEO_WORLD_X(m), GEO_WORLD_Y(m),
                       met.IJNTPWND, met.CNTPWND);
  if (name.empty()) return;
  DIAG_PRINT_MESSAGE("", " Saving wind-to-flow interpolation coefficients", "");
  RUN_FILES_AT_START(m, [name, key](Model& m) { write_cache(m, name, key); });
}
