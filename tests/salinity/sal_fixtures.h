// Fixtures of the salinity and temperature tests: a case set up through the whole
// run set-up, a prescribed uniform channel flow, salt content and moments of a field,
// the lines of a captured log.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PRYL/prl_binding.h"
#include "flow/flow_test_support.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "model/salinity_def.h"
#include "support/test_support.h"

namespace sal_test {

namespace fs = std::filesystem;

// A Cartesian grid of nx by ny square cells of side d, every bed at -depth.
inline std::string cart_flat(int nx, int ny, float d, float depth) {
  std::string s = "GRID_NUMBER_CELLS_X " + std::to_string(nx) + "\nGRID_NUMBER_CELLS_Y " + std::to_string(ny) +
                  "\nGRID_RESOLUTION_X " + std::to_string(d) + "\nGRID_RESOLUTION_Y " + std::to_string(d) +
                  "\nGRID_DEPTHS_BEGIN\n";
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) s += std::to_string(depth) + " ";
    s += "\n";
  }
  return s + "GRID_DEPTHS_END\n";
}

// The case of `grid_file` (text `grid`) with the cards, through the run set-up.
inline std::unique_ptr<Model> set_up_case(const fs::path& dir, const std::string& grid_file, const std::string& grid,
                                          const std::string& cards) {
  write_file(dir / grid_file, grid);
  write_file(dir / "basin.tavcards", "GRID_FILE " + grid_file + "\n" + cards + "END_PARAMETERS\n");
  return prestart_basin(dir);
}

// A uniform flow u (m/s, along +x) of depth h through every x-face of a Cartesian
// grid, boundary faces included, with the face viscosity K (m2/s); every active cell
// wet, the two-level time scheme with step dt. With u = 0 any grid kind serves.
inline void prescribe_channel(Model& m, float u, float h, float K, double dt) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= g.NCELLSD; ++i) {
    f.H(i) = f.H1(i) = h;
    for (int k = 1; k <= g.NMAXFACES; ++k) {
      f.FLUX(k, i) = 0.0f;
      f.HK(k, i) = h;
      f.VISKFL(k, i) = K;
    }
  }
  // Ghosts are dry (walls) until a string opens them.
  for (int i = 1; i <= g.NCELLSD; ++i) f.IWET(i) = i <= g.NCELLS ? 1 : 0;
  for (int i = 1; i <= g.NCELLS && u != 0.0f; ++i) {
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int d = g.IDIRFACE(k, i);
      if (d == 2) f.FLUX(k, i) = u * h * g.DS(k, i);
      if (d == 4) f.FLUX(k, i) = -u * h * g.DS(k, i);
    }
  }
  m.time.TIME_ORDER = 1;
  m.time.STEP_DT = dt;
  m.time.STEP_DT_SP = static_cast<float>(dt);
  m.time.RAMP_FACTOR = 1.0f;
}

// Content sum h A phi over the active cells, with the depth of the previous level.
inline double content(const Model& m, const Array1<float>& phi) {
  double c = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    c += static_cast<double>(m.flow.H1(i)) * m.geo.AREAP(i) * phi(i);
  return c;
}

// Centroid and variance in x of a field over the active cells.
struct Moments {
  double mass = 0.0, centre = 0.0, variance = 0.0;
};
inline Moments moments_x(const Model& m, const Array1<float>& phi) {
  Moments r;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    r.mass += phi(i);
    r.centre += phi(i) * static_cast<double>(m.geo.X(i));
  }
  r.centre /= r.mass;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    const double dx = m.geo.X(i) - r.centre;
    r.variance += phi(i) * dx * dx;
  }
  r.variance /= r.mass;
  return r;
}

// One group of a PRYL boundary-id file: the string's cells ("Cells", full-grid ids) and
// float series beside them.
struct StringGroup {
  std::string path;
  std::vector<int> cells;
  std::vector<std::pair<std::string, std::vector<float>>> series;
};

// A PRYL file holding the groups (a path "A/B" needs its parent "A" listed first).
inline fs::path pryl_strings(const fs::path& file, const std::vector<StringGroup>& groups) {
  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, fid, st);
  EXPECT_GE(st, 0) << file;
  std::vector<PrlId> open;
  for (const StringGroup& g : groups) {
    PrlId gid = -1;
    PRL_CREATE_GENERIC_GROUP(fid, g.path, gid, st);
    EXPECT_GE(st, 0) << g.path;
    if (!g.cells.empty())
      PRL_WRITE_PROPERTY_INT(gid, "Cells", static_cast<int>(g.cells.size()), g.cells.data(), -1, st);
    for (const auto& p : g.series)
      PRL_WRITE_PROPERTY_FLOAT(gid, p.first, static_cast<int>(p.second.size()), p.second.data(), -1, st);
    open.push_back(gid);
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) PRL_CLOSE_GROUP(*it, st);
  PRL_CLOSE_FILE(fid, st);
  return file;
}

// The boundary blocks of a channel: a river of q m^3/s on the string of group "River"
// and the sea level held at 0 m on the string of group "Sea" of the PRYL file `bid`.
inline std::string river_and_sea_cards(const std::string& bid, double q) {
  std::ostringstream c;
  c << "BOUNDARY_BEGIN\n CELLSTRING " << bid << " \"River\"\n FLUX_BEGIN\n  FLUX_VALUE " << q
    << " m^3/s\n FLUX_END\nBOUNDARY_END\n"
    << "BOUNDARY_BEGIN\n CELLSTRING " << bid << " \"Sea\"\n WSE_BEGIN\n  WSE_CONSTANT 0.0\n WSE_END\n"
    << "BOUNDARY_END\n";
  return c.str();
}

// The heat record file "fort.41" in `dir` with one record: air and dew point at T deg C,
// a clear sky, and the net solar radiation (returned, W/m2) that balances the long-wave
// loss of water at T, so that still water at T exchanges no heat with the air (the sun
// is written to 1e-4 W/m2).
inline double write_balanced_heat_record(const fs::path& dir, double T) {
  const double TaK = T + 273.16;
  const double sun = 5.44224e-8 * std::pow(TaK, 4) - 0.938e-5 * TaK * TaK * 5.49893045e-8 * std::pow(TaK, 4);
  std::ostringstream rec;
  rec.setf(std::ios::fixed);
  rec.precision(4);
  rec << "1\n0.0 " << T << " " << T << " 0.0 " << sun << "\n";
  write_file(dir / "fort.41", rec.str());
  return sun;
}

// The faces of a Cartesian grid's edge in direction dir (1 north, 2 east, 3 south,
// 4 west): every active cell whose face in that direction leads to a ghost, in cell
// order, with the face index.
inline std::vector<std::pair<int, int>> edge_faces(const Model& m, int dir) {
  const GEO_DEF& g = m.geo;
  std::vector<std::pair<int, int>> e;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (g.IDIRFACE(k, i) == dir && g.CELL2CELL(k, i) > g.NCELLS) e.emplace_back(i, k);
  return e;
}

// A salinity string on the given faces holding `value` (no series); the ghosts beyond
// its faces wet like their cells, as the flow's wet/dry pass leaves them.
inline SAL_STR_RECORD& add_sal_string(Model& m, const std::vector<std::pair<int, int>>& faces, float value) {
  SAL_DEF& s = m.sal;
  ++s.NSALSTR;
  s.SAL_STR.resize(s.NSALSTR);
  SAL_STR_RECORD& r = s.SAL_STR(s.NSALSTR);
  r = SAL_STR_RECORD{};
  r.NCELLS = static_cast<int>(faces.size());
  r.CELLS.allocate(r.NCELLS);
  r.FACES.allocate(r.NCELLS);
  r.SALBND0.allocate(r.NCELLS, value);
  r.SALBND = value;
  for (int j = 1; j <= r.NCELLS; ++j) {
    r.CELLS(j) = faces[j - 1].first;
    r.FACES(j) = faces[j - 1].second;
    const int gh = m.geo.CELL2CELL(r.FACES(j), r.CELLS(j));
    m.flow.IWET(gh) = m.flow.IWET(r.CELLS(j));
  }
  return r;
}

// The lines of a text that contain `what`.
inline std::vector<std::string> lines_with(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    if (line.find(what) != std::string::npos) out.push_back(line);
    pos = end + 1;
  }
  return out;
}

// The lines of `text` offered one after the other to a component's card reader as the
// card loop offers them; true when each was the reader's.
inline bool read_cards_with(Model& m, const std::string& text, bool (*reader)(Model&, CardStream&)) {
  CardStream cards;
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  cards.assign(lines, "case.tavcards");
  std::string line;
  bool all = true;
  while (cards.read_line(line)) {
    if (!card_keyword(line, cards.CARDNAME)) continue;
    all = reader(m, cards) && all;
  }
  return all;
}

// The counts of the iteration lines "    " I10 " " E13.4 " " of a text, in order.
inline std::vector<std::string> iteration_counts(const std::string& text) {
  static const std::regex line(R"(^    ( {0,9}\d{1,10}) +-?0\.\d{4}E[+-]\d{2} $)");
  std::vector<std::string> out;
  for (const std::string& l : lines_with(text, "E")) {
    std::smatch mt;
    if (l.size() == 29 && std::regex_match(l, mt, line)) out.push_back(std::to_string(std::stoi(mt[1])));
  }
  return out;
}

// One record of a dataset of a PRYL output file: its time (hours) and the value of
// every full-grid cell.
struct Field {
  double t;
  std::vector<double> v;
};

// The records of one dataset ("Simulation/Salinity") of a PRYL output file, read with
// h5py (empty when h5py is not installed).
inline std::vector<Field> read_field(const fs::path& file, const std::string& dataset) {
  std::vector<Field> out;
  if (h5py_python().empty()) return out;
  const ProcessResult r = run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                                      "/tests/salinity/pryl_field.py' '" + file.string() + "' '" + dataset + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    Field f;
    ls >> f.t;
    for (double x; ls >> x;) f.v.push_back(x);
    out.push_back(f);
  }
  return out;
}

// The shipped estuary channel copied into dir.
inline void copy_estuary_example(const fs::path& dir) {
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "estuary_channel";
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
}

// The salt of the estuary channel at record n (ppt m^3): its 180 cells of 50 m by 50 m
// over a bed 5 m below datum.
inline double estuary_salt(const std::vector<Field>& sal, const std::vector<Field>& wse, std::size_t n) {
  double sum = 0.0;
  for (std::size_t c = 0; c < 180; ++c) sum += sal[n].v[c] * (5.0 + wse[n].v[c]) * 2500.0;
  return sum;
}

}  // namespace sal_test
