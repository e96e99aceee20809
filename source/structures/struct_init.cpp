// Set-up of the structures on the grid, once after the grid and the boundaries.
//
// Rubble mounds of the block are built from their datasets: one mound per cell marked
// in the rubble-mound dataset, with rock diameter, porosity, base depth and Forchheimer
// method from constants or datasets, and the Forchheimer coefficients A and B of the
// hydraulic gradient A u + B u|u| through the rock. Then every cell list turns from
// full-grid into active ids, and the bed is adjusted at structure cells: raised to the
// gate bottom and the weir crest, lowered to the culvert inverts, set to the base of a
// rubble mound, in that order, each rule seeing the result of the earlier ones.
#include <algorithm>
#include <string>

#include "geospatial/geospatial.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "structures/struct_lib.h"
#include "structures/struct_read.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"

namespace {

// One dataset into `values` (one entry per active cell); a missing name or a failed read
// stops the run naming the card, file and path.
void read_mound_dataset(Model& m, const std::string& card, const std::string& file, const std::string& path,
                        Array1<float>& values) {
  if (file.empty())
    DIAG_PRINT_ERROR("Rubble-mound block: no dataset for " + card,
                     "  Give the card " + card + (card == "RUBBLE_MOUND_DATASET" ? "" : " or its constant"));
  int status = 0;
  READSCALH5(m, file, path, values, status);
  if (status < 0)
    DIAG_PRINT_ERROR("Could not read the rubble-mound dataset of " + card, "  File: " + file, "  Path: " + path);
}

// Step group A: the rubble mounds of the block.
void rubble_mounds_from_datasets(Model& m) {
  STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  // The dataset reader fills the active cells of arrays it holds over every cell.
  for (Array1<float>* a : {&s.PERMEABILITY, &s.ROCKDIAM, &s.STRUCTPORO, &s.STRUCTBASED, &s.STRUCTMETH})
    a->allocate(g.NCELLSD, 0.0f);
  read_mound_dataset(m, "RUBBLE_MOUND_DATASET", s.RUBMOUNDFILE, s.RUBMOUNDPATH, s.PERMEABILITY);

  // One mound per marked cell, in increasing active-cell order, listed by full-grid id.
  int n = 0;
  for (int i = 1; i <= nc; ++i) n += s.PERMEABILITY(i) > 0.0f ? 1 : 0;
  s.NUMRUBMOUND = n;
  if (n == 0) return;
  s.NRUBMOUND.allocate(0, n, 0);
  for (int k = 0; k <= n; ++k) s.NRUBMOUND(k) = k;
  for (Array1<float>* a : {&s.RUBMOUNDDIA, &s.RUBMOUNDPORO, &s.RUBMOUNDA, &s.RUBMOUNDB, &s.METHRUBMOUNDAB,
                           &s.RUBMOUNDBOTM})
    a->allocate(n, 0.0f);
  s.IDRUBMOUND.allocate(n, 0);
  Array1<int> active(n, 0);
  for (int i = 1, j = 0; i <= nc; ++i)
    if (s.PERMEABILITY(i) > 0.0f) {
      ++j;
      active(j) = i;
      s.IDRUBMOUND(j) = g.MAPID(i);
    }

  // The four properties: a constant above 0 for every mound, else the dataset at the mounds.
  struct Property {
    const char* card;
    float constant;
    const std::string *file, *path;
    Array1<float>& work;
    Array1<float>& mound;
  };
  Property props[] = {
      {"ROCK_DIAMETER_DATASET", s.ROCKDIAMCONST, &s.ROCKDIAMFILE, &s.ROCKDIAMPATH, s.ROCKDIAM, s.RUBMOUNDDIA},
      {"STRUCTURE_POROSITY_DATASET", s.STRUCTPOROCONST, &s.STRUCTPOROFILE, &s.STRUCTPOROPATH, s.STRUCTPORO,
       s.RUBMOUNDPORO},
      {"STRUCTURE_BASE_DEPTH_DATASET", s.STRUCTBASEDCONST, &s.STRUCTBASEDFILE, &s.STRUCTBASEDPATH, s.STRUCTBASED,
       s.RUBMOUNDBOTM},
      {"FORCHHEIMER_COEFF_METHOD_DATASET", s.STRUCTMETHCONST, &s.STRUCTMETHFILE, &s.STRUCTMETHPATH, s.STRUCTMETH,
       s.METHRUBMOUNDAB},
  };
  for (Property& p : props) {
    if (p.constant > 0.0f) {
      p.mound.fill(p.constant);
      continue;
    }
    read_mound_dataset(m, p.card, *p.file, *p.path, p.work);
    for (int j = 1; j <= n; ++j) p.mound(j) = p.work(active(j));
  }

  // Forchheimer coefficients with the viscosity and gravity the flow cards gave; a
  // method of the dataset other than 1 to 3 takes the Sidiropoulou row.
  if (!(s.STRUCTMETHCONST > 0.0f))
    for (int j = 1; j <= n; ++j) {
      const float meth = s.METHRUBMOUNDAB(j);
      if (meth == 1.0f || meth == 2.0f || meth == 3.0f) continue;
      DIAG_PRINT_WARNING("Rubble mound: Forchheimer method " + struct_num(meth) +
                             " is not 1 (Sidiropoulou), 2 (Kadlec) or 3 (Ward)",
                         "  Cell: " + std::to_string(s.IDRUBMOUND(j)) + " of " + s.STRUCTMETHFILE,
                         "  The mounds of such methods take the Sidiropoulou coefficients");
      break;
    }
  const float nu = m.flow.VISKIN, grav = m.flow.GRAV;
  for (int j = 1; j <= n; ++j) {
    const float d = s.RUBMOUNDDIA(j), por = s.RUBMOUNDPORO(j);
    const std::string cell = "  Cell: " + std::to_string(s.IDRUBMOUND(j));
    if (!(d > 0.0f)) DIAG_PRINT_ERROR("Rubble mound: rock diameter " + struct_num(d) + " is not above 0", cell);
    if (!(por > 0.0f && por <= 1.0f))
      DIAG_PRINT_ERROR("Rubble mound: porosity " + struct_num(por) + " is not above 0 and at most 1", cell);
    RUBBLE_COEFFS_BLOCK(s.METHRUBMOUNDAB(j), nu, grav, d, por, s.RUBMOUNDA(j), s.RUBMOUNDB(j));
  }
}

// Where a structure cell list was read: the card and its line, or the rubble-mound
// dataset of the block.
std::string cells_at(const std::string& at) { return at.empty() ? "" : "  " + at; }

// Every id of a cell list lies in the full grid before the map is read.
void check_ids(const Model& m, const char* label, int nstruct, const Array1<int>& ptr, const Array1<int>& ids,
               const std::string& at) {
  const int full = m.geo.NCELLSFULL;
  for (int k = 1; k <= nstruct; ++k)
    for (int j = ptr(k - 1) + 1; j <= ptr(k); ++j)
      if (ids(j) < 1 || ids(j) > full)
        DIAG_PRINT_ERROR(std::string(label) + " " + std::to_string(k) + ": cell " + std::to_string(ids(j)) +
                             " is not a cell of the grid",
                         "  The full grid has the cells 1 to " + std::to_string(full), cells_at(at));
}

// One list to active ids, naming the card that gave it when a cell is not active.
void map_list(Model& m, const char* label, int nstruct, const Array1<int>& ptr, Array1<int>& ids,
              const std::string& at) {
  check_ids(m, label, nstruct, ptr, ids, at);
  MAP_CELL_FULL2ACTIVE(m, ptr(nstruct), ids, [&](int j) {
    int k = 1;
    while (ptr(k) < j) ++k;
    return cells_at(at) + " (" + label + " " + std::to_string(k) + ")";
  });
}

// Step group B1: full-grid ids to active ids.
void map_cells(Model& m) {
  STRUCT_DEF& s = m.strc;
  if (s.NUMTIDEGATE > 0) map_list(m, "Tide gate", s.NUMTIDEGATE, s.NTIDEGATE, s.IDTIDEGATE, s.TIDEGATE_CELLS_AT);
  if (s.NUMWEIR > 0) map_list(m, "Weir", s.NUMWEIR, s.NWEIR, s.IDWEIR, s.WEIR_CELLS_AT);
  if (s.NUMCULVERT > 0) {
    const int n = s.NUMCULVERT;
    Array1<int> ends(n, 0), ptr(0, n, 0);
    for (int k = 1; k <= n; ++k) ptr(k) = k;
    for (int j = 1; j <= 2; ++j) {
      for (int k = 1; k <= n; ++k) ends(k) = s.IDCULVERT(k, j);
      map_list(m, j == 1 ? "Culvert (bay end)" : "Culvert (sea end)", n, ptr, ends, s.CULVERT_CELLS_AT);
      for (int k = 1; k <= n; ++k) s.IDCULVERT(k, j) = ends(k);
    }
  }
  if (s.NUMRUBMOUND > 0) {
    const std::string at = s.RUBMOUND_CELLS_AT.empty() ? "Rubble-mound dataset " + s.RUBMOUNDFILE : s.RUBMOUND_CELLS_AT;
    map_list(m, "Rubble mound", s.NUMRUBMOUND, s.NRUBMOUND, s.IDRUBMOUND, at);
  }
}

// The longest side of a cell: the larger of its column and row sizes on Cartesian and
// telescoping grids (where a face may be a part of a side), its longest face on a mesh.
float longest_side(const GEO_DEF& g, int c) {
  float side = 0.0f;
  if (g.DX.size() >= c && g.DY.size() >= c) side = std::max(g.DX(c), g.DY(c));
  if (g.IGRIDTYPE == GRID_MESH)
    for (int k = 1; k <= g.NCFACE(c); ++k) side = std::max(side, g.DS(k, c));
  return side;
}

// A barrel opens into the two cells it joins: neither its width (the diameter of a
// circle) nor its height can exceed the longest side of either cell. A barrel wider
// than its cells takes more water than they hold and the step diverges; one higher
// than them never runs full.
void check_barrels(const Model& m) {
  const STRUCT_DEF& s = m.strc;
  const GEO_DEF& g = m.geo;
  for (int k = 1; k <= s.NUMCULVERT; ++k) {
    const int end = longest_side(g, s.IDCULVERT(k, 2)) < longest_side(g, s.IDCULVERT(k, 1)) ? 2 : 1;
    const int c = s.IDCULVERT(k, end);
    const float side = longest_side(g, c);
    const bool wide = s.CULVERTWIDTH(k) > side;
    if (!wide && !(s.CULVERTHEIGHT(k) > side)) continue;
    const int id = g.MAPID.size() >= c ? g.MAPID(c) : c;
    const char* what = s.ICULVERTTYPE(k) == 1 ? "diameter" : wide ? "width" : "height";
    const float size = wide ? s.CULVERTWIDTH(k) : s.CULVERTHEIGHT(k);
    const std::string& at = wide || s.ICULVERTTYPE(k) == 1 ? s.CULVERT_WIDTH_AT : s.CULVERT_HEIGHT_AT;
    DIAG_PRINT_ERROR("Culvert " + std::to_string(k) + ": its barrel is larger than the cells it joins",
                     std::string("  Barrel ") + what + ": " + struct_num(size) + " m; the longest side of its " +
                         (end == 1 ? "bay-end" : "sea-end") + " cell " + std::to_string(id) + ": " +
                         struct_num(side) + " m",
                     "  A barrel's width and height are at most the longest side of either cell it joins",
                     cells_at(at));
  }
}

// Step group B2: the bed at structure cells.
void adjust_bed(Model& m) {
  const STRUCT_DEF& s = m.strc;
  Array1<float>& zb = m.geo.ZB;
  for (int k = 1; k <= s.NUMTIDEGATE; ++k)
    for (int j = s.NTIDEGATE(k - 1) + 1; j <= s.NTIDEGATE(k); ++j)
      zb(s.IDTIDEGATE(j)) = std::max(zb(s.IDTIDEGATE(j)), s.ELEVTIDEGATE(k));
  for (int k = 1; k <= s.NUMWEIR; ++k)
    for (int j = s.NWEIR(k - 1) + 1; j <= s.NWEIR(k); ++j) zb(s.IDWEIR(j)) = std::max(zb(s.IDWEIR(j)), s.ELEVWEIR(k));
  for (int k = 1; k <= s.NUMCULVERT; ++k) {
    zb(s.IDCULVERT(k, 1)) = std::min(zb(s.IDCULVERT(k, 1)), s.CULVERTELEVBAY(k));
    zb(s.IDCULVERT(k, 2)) = std::min(zb(s.IDCULVERT(k, 2)), s.CULVERTELEVSEA(k));
  }
  // Mounds of the flat card bring no base depth and leave the bed as it is.
  if (s.RUBMOUNDBOTM.size() < s.NUMRUBMOUND) return;
  for (int k = 1; k <= s.NUMRUBMOUND; ++k)
    for (int j = s.NRUBMOUND(k - 1) + 1; j <= s.NRUBMOUND(k); ++j) zb(s.IDRUBMOUND(j)) = -s.RUBMOUNDBOTM(k);
}

// A gate without an operation type never opens.
void warn_unscheduled_gates(const STRUCT_DEF& s) {
  if (s.NUMTIDEGATE <= 0) return;
  if (s.MTIDEGATEOPT.size() < s.NUMTIDEGATE) {
    DIAG_PRINT_WARNING("The tide gates have no operation schedule: they stay closed");
    return;
  }
  for (int k = 1; k <= s.NUMTIDEGATE; ++k)
    if (s.MTIDEGATEOPT(k) < 1 || s.MTIDEGATEOPT(k) > 4)
      DIAG_PRINT_WARNING("Tide gate " + std::to_string(k) + " has no operation type (" +
                         std::to_string(s.MTIDEGATEOPT(k)) + "): it stays closed");
}

}  // namespace

void STRUCT_INIT(Model& m) {
  STRUCT_DEF& s = m.strc;
  if (s.IRUBMOUNDBLOCK == 1) rubble_mounds_from_datasets(m);

  // Tide gates and weirs face the sea along a face direction, which mesh cells lack.
  if (m.geo.IGRIDTYPE == GRID_MESH && (s.NUMTIDEGATE > 0 || s.NUMWEIR > 0))
    DIAG_PRINT_ERROR("Tide gates and weirs need a Cartesian or telescoping grid",
                     "  Their orientation is a face direction, which the cells of a mesh do not have");

  map_cells(m);
  check_barrels(m);
  adjust_bed(m);
  warn_unscheduled_gates(s);

  // What the pressure-correction solves move through the structures.
  const GEO_DEF& g = m.geo;
  if (s.NUMTIDEGATE > 0) s.QTGMOVED.allocate(g.NMAXFACES, s.NTIDEGATE(s.NUMTIDEGATE), 0.0f);
  if (s.NUMWEIR > 0) s.QWEIRMOVED.allocate(g.NMAXFACES, s.NWEIR(s.NUMWEIR), 0.0f);
  if (s.NUMCULVERT > 0) {
    s.QCVMOVED.allocate(s.NUMCULVERT, 2, 0.0f);
    s.PPCVASSEMBLY.allocate(s.NUMCULVERT, 2, 0.0f);
  }
  if (s.NUMTIDEGATE > 0 || s.NUMWEIR > 0 || s.NUMCULVERT > 0) s.PASSEMBLY.allocate(g.NCELLSD, 0.0f);
  // The pores of the mounds hold the water of their cells.
  s.PORECELL.deallocate();
  if (s.NUMRUBMOUND > 0) {
    s.PORECELL.allocate(g.NCELLSD, 1.0f);
    for (int r = 1; r <= s.NUMRUBMOUND; ++r)
      for (int j = s.NRUBMOUND(r - 1) + 1; j <= s.NRUBMOUND(r); ++j) s.PORECELL(s.IDRUBMOUND(j)) = s.RUBMOUNDPORO(r);
  }
  s.MOVED_PENDING = false;
}
