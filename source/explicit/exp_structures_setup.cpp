// Rubble mounds and culverts of an explicit run.
//
// A rubble mound makes its cells porous: water fills only the share POR of a cell, and
// the flow through a face of the mound meets a resistance a u + b u|u| over the path L
// the water takes inside the mound (half a cell from a face on the mound's edge to the
// cell centre, from centre to centre between two mound cells, with harmonic means of
// the porosity and of HC there). The mound stands on a base at depth BASE: the bed of
// its cells is lowered to -BASE and the hard bottom follows, so that the mound itself is
// the porous water column, filled to the level the run starts the cell at. A culvert joins two cells by a pipe; CELLUI lists the cells
// whose levels the culvert update refreshes.
#include <algorithm>
#include <string>
#include <vector>

#include "explicit/exp_tables.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

void screen(const ListDirected& line) { diag_write_screen({line.str()}); }

// The active cell of a full-grid id on a structure card.
int card_cell(const GEO_DEF& g, const char* card, int id) {
  const bool in_grid = id >= 1 && id <= g.NCELLSFULL && id >= g.IDMAP.lbound() && id <= g.IDMAP.ubound();
  if (!in_grid)
    DIAG_PRINT_ERROR(std::string(card) + ": cell id " + fmt_i0(id) + " is outside the grid",
                     "  The grid has cells 1 to " + fmt_i0(g.NCELLSFULL));
  const int c = g.IDMAP(id);
  if (c < 1 || c > g.NCELLS)
    DIAG_PRINT_ERROR(std::string(card) + ": cell id " + fmt_i0(id) + " is not an active cell of the grid");
  return c;
}

// The dummy cells beyond cell c take its bed and levels.
void mirror_into_dummies(Model& m, int c) {
  const GEO_DEF& g = m.geo;
  auto copy = [&](int d) {
    m.geo.ZB(d) = g.ZB(c);
    m.flow.ETA(d) = m.flow.ETA(c);
    m.exp.ETAN(d) = m.exp.ETAN(c);
  };
  const EXP_GLOBAL_DEF& e = m.exp;
  for (int j = 1; j <= e.LINKTODUMMIES.ubound(); ++j)
    if (e.LINKTODUMMIES(j) == c) copy(g.NCELLS + j);
  for (int k = 1; k <= e.ndummylinks; ++k)
    if (e.LINKTODUMMIESTEL(1, k) == c) copy(e.LINKTODUMMIESTEL(2, k));
}

// One list of mound faces: for each mound cell its face towards side `back` (owned by
// the cell) and, where the neighbour on side `ahead` is no mound cell, its face on that
// side (owned by the neighbour). `size` is the cell size across those faces.
void mound_faces(EXP_STRUCTURES_DEF& s, const GEO_DEF& g, RM_FACE_LIST& fl, int back, int ahead,
                 const Array1<float>& size) {
  const RM_CELL_LIST& rm = s.RMS;
  int n = 0;
  for (int i = 1; i <= rm.N; ++i) n += s.HASSTRUCT(g.CELL2CELL(ahead, rm.CELLS(i))) ? 1 : 2;
  fl.N = n;
  for (Array1<float>* a : {&fl.POR, &fl.HGT, &fl.HC, &fl.L, &fl.A, &fl.B}) a->allocate(n, 0.0f);
  fl.CELLS.allocate(n, 0);
  int j = 0;
  auto own = [&](int c) {
    fl.POR(j) = s.HASPOR(c);
    fl.HC(j) = s.HASHC(c);
    fl.HGT(j) = s.HASHGT(c);
    fl.A(j) = s.HASA(c);
    fl.B(j) = s.HASB(c);
  };
  for (int i = 1; i <= rm.N; ++i) {
    const int c = rm.CELLS(i), w = g.CELL2CELL(back, c), e = g.CELL2CELL(ahead, c);
    fl.CELLS(++j) = c;
    own(c);
    if (s.HASSTRUCT(w)) {
      // Between two mound cells: centre to centre, harmonic means.
      fl.L(j) = 0.5f * (size(w) + size(c));
      fl.POR(j) = 2.0f / (1.0f / s.HASPOR(c) + 1.0f / s.HASPOR(w));
      fl.HC(j) = 2.0f / (1.0f / s.HASHC(c) + 1.0f / s.HASHC(w));
      fl.HGT(j) = 0.5f * (s.HASHGT(c) + s.HASHGT(w));
    } else {
      fl.L(j) = 0.5f * size(c);
    }
    if (s.HASSTRUCT(e)) continue;
    fl.CELLS(++j) = e;
    own(c);
    fl.L(j) = 0.5f * size(c);
  }
}

// The level each mound cell starts at, before its bed is lowered: its own where the
// run starts it wet (the level of a cold start, an initial condition or a hot start),
// else the mean level of its wet neighbours outside the mounds (the water around a
// mound whose crest stands dry fills its pores), else 0 m.
std::vector<float> mound_start_levels(const Model& m) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const RM_CELL_LIST& rm = m.expstruct.RMS;
  std::vector<char> mound(static_cast<std::size_t>(std::max(g.NCELLSD, 0)) + 1, 0);
  for (int i = 1; i <= rm.N; ++i) mound[static_cast<std::size_t>(rm.CELLS(i))] = 1;
  const auto wet = [&](int c) { return f.ETA(c) - g.ZB(c) > m.exp.hdry; };
  std::vector<float> level;
  for (int i = 1; i <= rm.N; ++i) {
    const int c = rm.CELLS(i);
    if (wet(c)) {
      level.push_back(f.ETA(c));
      continue;
    }
    double sum = 0.0;
    int n = 0;
    for (int k = 1; k <= g.NCFACE(c); ++k) {
      const int o = g.CELL2CELL(k, c);
      if (o < 1 || o > g.NCELLS || mound[static_cast<std::size_t>(o)] || !wet(o)) continue;
      sum += f.ETA(o);
      ++n;
    }
    level.push_back(n > 0 ? static_cast<float>(sum / n) : 0.0f);
  }
  return level;
}

ListDirected cell_record(const RM_FACE_LIST& fl) {
  ListDirected l;
  for (int j = 1; j <= fl.N; ++j) l << fl.CELLS(j);
  return l;
}

void rubble_mounds(Model& m) {
  GEO_DEF& g = m.geo;
  EXP_STRUCTURES_DEF& s = m.expstruct;
  RM_CELL_LIST& rm = s.RMS;
  if (g.IGRIDTYPE == GRID_TELESCOPING)
    DIAG_PRINT_WARNING("Rubble mounds on a telescoping grid: the telescoping momentum step has no mound faces",
                       "  The mound cells get their porosity, bed and levels; no flow resistance acts");
  if (!s.rm_base_on)
    DIAG_PRINT_WARNING("No STRUCT_RM_BASE card: the beds of the rubble-mound cells go to 0 m");

  // Card ids become active cells; a cell named twice is kept once.
  std::vector<int> ids, repeated;
  std::vector<int> seen(static_cast<std::size_t>(std::max(g.NCELLS, 0)) + 1, 0);
  int n = 0;
  for (int i = 1; i <= rm.N; ++i) {
    const int id = rm.CELLS(i), c = card_cell(g, "STRUCT_RM", id);
    if (seen[static_cast<std::size_t>(c)]++) {
      repeated.push_back(id);
      continue;
    }
    ++n;
    rm.CELLS(n) = c;
    rm.IVAL(n) = id;
    rm.POR(n) = rm.POR(i);
    rm.HGT(n) = rm.HGT(i);
    rm.HC(n) = rm.HC(i);
    rm.A(n) = rm.A(i);
    rm.B(n) = rm.B(i);
  }
  if (!repeated.empty()) {
    ListDirected l;
    for (int id : repeated) l << id;
    DIAG_PRINT_WARNING("STRUCT_RM names cells more than once; each is kept once", "  Cell ids:" + l.str());
    rm.N = n;
    rm.CELLS.resize(n);
    rm.IVAL.resize(n);
    for (Array1<float>* a : {&rm.POR, &rm.HGT, &rm.HC, &rm.A, &rm.B}) a->resize(n);
  }

  const int nd = std::max(g.NCELLSD, 0);
  s.HASSTRUCT.allocate(nd, 0);
  for (Array1<float>* a : {&s.HASPOR, &s.HASHGT, &s.HASHC, &s.HASA, &s.HASB}) a->allocate(nd, 0.0f);
  for (int i = 1; i <= rm.N; ++i) {
    const int c = rm.CELLS(i);
    s.HASSTRUCT(c) = 1;
    s.HASPOR(c) = rm.POR(i);
    s.HASHGT(c) = rm.HGT(i);
    s.HASHC(c) = rm.HC(i);
    s.HASA(c) = rm.A(i);
    s.HASB(c) = rm.B(i);
  }
  mound_faces(s, g, s.RM_UFACES, 4, 2, g.DX);
  screen(ListDirected() << "Structures - U face mod = " << s.RM_UFACES.N << s.RM_UFACES.N);
  mound_faces(s, g, s.RM_VFACES, 3, 1, g.DY);
  screen(ListDirected() << "SRM - u faces:");
  screen(cell_record(s.RM_UFACES));
  screen(ListDirected() << "SRM - v faces:");
  screen(cell_record(s.RM_VFACES));
  screen(ListDirected() << "Structures - V face mod = " << s.RM_VFACES.N << s.RM_VFACES.N);
  s.HASSTRUCT.deallocate();
  for (Array1<float>* a : {&s.HASPOR, &s.HASHGT, &s.HASHC, &s.HASA, &s.HASB}) a->deallocate();

  // The mound stands on its base: bed and hard bottom at -BASE, its pores filled to the
  // level the run starts the cell at, or a film over the new bed, and the water volumes
  // of the transport records after it.
  SED_DEF& sed = m.sed;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const float hdry = m.exp.hdry;
  const std::vector<float> start = mound_start_levels(m);
  for (int i = 1; i <= rm.N; ++i) {
    const int c = rm.CELLS(i);
    rm.HGT(i) = -g.ZB(c);
    g.ZB(c) = -rm.BASE;
    for (int k = 1; k <= sed.NHARD; ++k)
      if (sed.IDHARD(k) == c) sed.HARDBED(k) = g.ZB(c);
    if (sed.HARDZB.allocated() && sed.HARDZB(c) > -900.0f) sed.HARDZB(c) = g.ZB(c);
    float& eta = m.flow.ETA(c);
    float& etan = m.exp.ETAN(c);
    eta = etan = start[static_cast<std::size_t>(i - 1)];
    if (eta - g.ZB(c) <= 0.9f * hdry) eta = etan = static_cast<float>(static_cast<double>(g.ZB(c)) + 0.9f * hdry);
    m.flow.IWET(c) = eta - g.ZB(c) > hdry ? 1 : 0;
    const float vol = (etan - g.ZB(c)) * g.DX(c) * g.DY(c);
    if (m.sal.SALTRANS && t.SALT.allocated()) t.SALT(c).VOL = vol;
    if (t.ADSS.allocated()) t.ADSS(c).VOL = vol;
    mirror_into_dummies(m, c);
  }
}

void culverts(Model& m) {
  const GEO_DEF& g = m.geo;
  CULVERT_LIST& cl = m.expstruct.CULS;
  cl.FLOW.allocate(std::max(cl.N, 0), 0.0f);
  if (m.sal.SALTRANS) cl.SALTF.allocate(std::max(cl.N, 0), 0.0f);
  std::vector<int> joined(static_cast<std::size_t>(std::max(g.NCELLS, 0)) + 1, 0);
  for (int k = 1; k <= cl.N; ++k) {
    if (cl.CELLS1(k) == cl.CELLS2(k))
      DIAG_PRINT_ERROR("STRUCT_CUL: culvert " + fmt_i0(k) + " joins cell " + fmt_i0(cl.CELLS1(k)) + " to itself",
                       "  A culvert joins two different cells");
    cl.CELLS1(k) = card_cell(g, "STRUCT_CUL", cl.CELLS1(k));
    cl.CELLS2(k) = card_cell(g, "STRUCT_CUL", cl.CELLS2(k));
    joined[static_cast<std::size_t>(cl.CELLS1(k))] = joined[static_cast<std::size_t>(cl.CELLS2(k))] = 1;
  }
  cl.NCELLUI = 0;
  for (int c = 1; c <= g.NCELLS; ++c) cl.NCELLUI += joined[static_cast<std::size_t>(c)];
  cl.CELLUI.allocate(cl.NCELLUI, 0);
  int n = 0;
  for (int c = 1; c <= g.NCELLS; ++c)
    if (joined[static_cast<std::size_t>(c)]) cl.CELLUI(++n) = c;
  for (int k = 1; k <= cl.NCELLUI; ++k) screen(ListDirected() << k << cl.CELLUI(k));
}

}  // namespace

void INITIALIZE_STRUCTURES_CWR(Model& m) {
  const EXP_STRUCTURES_DEF& s = m.expstruct;
  if (!s.struct_on) return;
  if (s.rm_on) rubble_mounds(m);
  if (s.cul_on) culverts(m);
}
