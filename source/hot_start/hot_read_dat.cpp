// Initial-condition reader, ASCII dataset form: a water level and a current velocity
// from a QEL dataset file, each the first dataset in the file under one of its
// accepted names, taken at its last time step, with the wet/dry states from the
// status flags when the dataset carries them. Velocities of cells it flags dry become
// zero.
// Nothing else is read; the time of the initial condition stays that of the cards. A
// file without a water level stops the run.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "geospatial/geospatial.h"
#include "hot_start/hot_start.h"
#include "input/read_dat.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

constexpr std::array<std::string_view, 5> LEVEL_NAMES = {"Water_Elevation", "Water_Surface_Elevation", "Water_Level",
                                                         "wse", "WSE"};
constexpr std::array<std::string_view, 4> VELOCITY_NAMES = {"Current_Velocity", "Water_Velocity",
                                                            "Depth-Averaged_Current_Velocity",
                                                            "Depth-Averaged_Velocity"};

template <std::size_t N>
bool named(const std::string& name, const std::array<std::string_view, N>& names) {
  const std::string n = rtrim(name);
  return std::find(names.begin(), names.end(), std::string_view(n)) != names.end();
}

// Full-grid (or node) values onto the cells.
void to_cells(Model& m, const Array1<float>& full, Array1<float>& cells) {
  if (m.geo.NCELLSPOLY > 0)
    INTERP_SCAL_NODE2CELL(m, full, cells);
  else
    MAP_SCAL_FULL2ACTIVE(m, full, cells);
}

// The size line of a dataset that does not fit the grid, with the file.
std::string size_line(const Model& m, const IN_DEF::DATASET_HEADER& d) {
  return "  Dataset " + rtrim(d.NAME) + ": " + fmt_i0(d.ND) + " values, grid: " + fmt_i0(m.geo.NCELLSFULL) +
         "; file: " + m.hot.ICFILE;
}

// A dataset that holds no step cannot give an initial condition.
void check_steps(const Model& m, const IN_DEF::DATASET_HEADER& d) {
  if (d.NT < 1)
    DIAG_PRINT_ERROR("Initial condition dataset holds no time step: " + rtrim(d.NAME), "  File: " + m.hot.ICFILE);
}

// Wet/dry states from the status flags of the last step; true when the dataset has them.
bool wet_flags(Model& m, const IN_DEF::DATASET_HEADER& d, Array1<float>& full) {
  if (d.ISTAT != 1 || d.STAT.size2() < d.NT) return false;
  for (int p = 1; p <= d.ND; ++p) full(p) = static_cast<float>(d.STAT(p, d.NT));
  Array1<float>& cells = m.hot.WORK;
  for (int i = 1; i <= cells.size(); ++i) cells(i) = static_cast<float>(m.flow.IWET(i));
  to_cells(m, full, cells);
  for (int i = 1; i <= m.geo.NCELLS; ++i) m.flow.IWET(i) = static_cast<int>(cells(i));
  return true;
}

}  // namespace

void HOT_READ_DAT(Model& m) {
  HOT_DEF& h = m.hot;
  FLOW_DEF& f = m.flow;
  const int full = m.geo.NCELLSFULL, nd = m.geo.NCELLSD;
  int nscal = 0, nvec = 0;
  Array1<SCAL_DATASET> scal;
  Array1<VEC_DATASET> vec;
  READ_DAT(h.ICFILE, nscal, scal, nvec, vec);
  if (h.WORK.size() != nd) h.WORK.allocate(nd, 0.0f);
  Array1<float> a(full, 0.0f), b(full, 0.0f);
  bool level = false;
  bool flagged = false;  // wet/dry states read from the file

  for (int d = 1; d <= nscal; ++d) {
    const SCAL_DATASET& s = scal(d);
    if (!named(s.NAME, LEVEL_NAMES)) continue;
    if (s.ND != full)
      DIAG_PRINT_ERROR("Invalid initial conditions size", "  Size of dataset does not match grid.", size_line(m, s));
    check_steps(m, s);
    for (int p = 1; p <= full; ++p) a(p) = s.VAL(p, s.NT);
    to_cells(m, a, f.ETA);
    flagged = wet_flags(m, s, a);
    for (int i = 1; i <= nd; ++i) f.P(i) = f.GRAV * f.ETA(i);
    level = true;
    break;
  }
  // A file without a level would start the run from the levels of a cold start as if
  // they had been read (a file of another kind, or one whose datasets are named
  // otherwise).
  if (!level)
    DIAG_PRINT_ERROR("Initial condition file holds no water level dataset: ", h.ICFILE,
                     "  Water level names: Water_Elevation, Water_Surface_Elevation, Water_Level, wse, WSE");

  for (int d = 1; d <= nvec; ++d) {
    const VEC_DATASET& v = vec(d);
    if (!named(v.NAME, VELOCITY_NAMES)) continue;
    if (v.ND != full)
      DIAG_PRINT_ERROR("Invalid initial conditions size", "  Size of dataset does not match grid", size_line(m, v));
    check_steps(m, v);
    for (int p = 1; p <= full; ++p) {
      a(p) = v.VAL(p, 1, v.NT);
      b(p) = v.VAL(p, 2, v.NT);
    }
    to_cells(m, a, f.U);
    to_cells(m, b, f.V);
    if (wet_flags(m, v, a)) flagged = true;
    // Cells the file flags dry keep no velocity. Without flags the wet states are those
    // the set-up found for its own start, not the file's (a closed basin is all dry
    // until the set-up lets it pond), so the velocities stay as read; cells the read
    // levels leave dry are put at rest once the depths are known.
    if (!flagged) break;
    for (int i = 1; i <= nd; ++i) {
      f.U(i) *= static_cast<float>(f.IWET(i));
      f.V(i) *= static_cast<float>(f.IWET(i));
    }
    break;
  }
}
