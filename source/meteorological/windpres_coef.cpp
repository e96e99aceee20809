// Field-grid weights of the flow cells for gridded wind and pressure, with their cache.
//
// The cache "Intpcoef_wndfl.bin" is an unformatted sequential file: every record is
// framed by its byte count (4-byte little-endian integer) before and after it, integers
// are 4 bytes and reals IEEE single precision, little-endian. Records: the version 4;
// the active and total cell counts and the field-grid size; then per cell its node pair
// and its four weights CNTPWND(1,1), (2,1), (1,2), (2,2).
#include "meteorological/windpres_coef.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "interpolation/interp_lib.h"
#include "main/model.h"
#include "utilities/diag_lib.h"

namespace {

constexpr std::int32_t CACHE_VERSION = 4;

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

// The cached weights, when the file fits this run: counts, every index within the field
// grid and every weight a number.
bool read_cache(Model& m, const std::string& name) {
  const GEO_DEF& g = m.geo;
  MET_DEF& met = m.met;
  std::ifstream in(name, std::ios::binary);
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

void write_cache(Model& m, const std::string& name) {
  const GEO_DEF& g = m.geo;
  const MET_DEF& met = m.met;
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (out) {
    put_record(out, {word(CACHE_VERSION)});
    put_record(out, {word(g.NCELLS), word(g.NCELLSD), word(met.NIWND), word(met.NJWND)});
    for (int k = 1; k <= g.NCELLSD; ++k) {
      put_record(out, {word(met.IJNTPWND(1, k)), word(met.IJNTPWND(2, k))});
      put_record(out, {word(met.CNTPWND(1, 1, k)), word(met.CNTPWND(2, 1, k)), word(met.CNTPWND(1, 2, k)),
                       word(met.CNTPWND(2, 2, k))});
    }
  }
  if (!out) DIAG_PRINT_WARNING("Could not write the interpolation coefficient file", "  " + name);
}

}  // namespace

void INTERP_COEF_WINDPRES2FL(Model& m) {
  const GEO_DEF& g = m.geo;
  MET_DEF& met = m.met;
  const std::string& name = met.WNDCOEFFILE;

  if (!name.empty() && std::filesystem::exists(name)) {
    if (read_cache(m, name)) return;
    // A cache of other grids, or a damaged one, is removed and rebuilt.
    std::error_code ec;
    std::filesystem::remove(name, ec);
  }

  DIAG_PRINT_MESSAGE("", " Calculating wind-to-flow interpolation coefficients", "");
  met.IJNTPWND.allocate(2, g.NCELLSD, 0);
  met.CNTPWND.allocate(2, 2, g.NCELLSD, 0.0f);
  const bool mesh = g.NCELLSPOLY > 0;
  INTERP_COEF_CURV2PTS(met.NIWND, met.NJWND, met.XWIND, met.YWIND, g.NCELLSD, g.NCELLSD, mesh ? g.X : g.XC,
                       mesh ? g.Y : g.YC, met.IJNTPWND, met.CNTPWND);
  if (name.empty()) return;
  DIAG_PRINT_MESSAGE("", " Saving wind-to-flow interpolation coefficients", "");
  write_cache(m, name);
}
