// Failure report of one cell.
#include "output/diag_var.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// Collects a failing cell's stored values into text blocks and hands each block to the diagnostic
// writer. DIAG_PRINT_VAR runs the section functions in order: identity, flow, then sediment and
// waves where they apply. Each fills its own Section in memory and ends with write(), so nothing
// appears until that call. The holds() overloads guard the reads, because a report may be made
// while arrays are unallocated or smaller than the index. The headings here are indexed by kind -
// 1, so their order must follow the kind numbers.
constexpr const char* kHeadings[6] = {
    "ERROR in solving the pressure equation",          "ERROR in solving the U-momentum equation",
    "ERROR in solving the V-momentum equation",        "ERROR in solving the sediment transport equation",
    "ERROR in solving the salinity transport equation", "ERROR in solving the temperature transfer equation"};

// Value printed for the neighbour of a face that has none.
constexpr int kNoValue = -999;

template <class T>
bool holds(const Array1<T>& a, int i) {
  // The allocation test comes first, so the bounds are consulted only for an array that exists; an
  // index of 0 or past the end gives false instead of a bad read.
  return a.allocated() && i >= a.lbound() && i <= a.ubound();
}
template <class T>
bool holds(const Array2<T>& a, int k, int i) {
  return a.allocated() && k >= a.lbound1() && k <= a.ubound1() && i >= a.lbound2() && i <= a.ubound2();
}
template <class T>
bool holds(const Array3<T>& a, int i, int ks, int l) {
  // Unlike the other two overloads, this one takes every lower bound as 1, so it suits only arrays
  // numbered from 1.
  return a.allocated() && i >= 1 && i <= a.size1() && ks >= 1 && ks <= a.size2() && l >= 1 && l <= a.size3();
}

// One section of the report: groups of a label line and a value line.
class Section {
 public:
  void line(const ListDirected& l) { lines_.push_back(l.str()); }
  void group(const char* label, const ListDirected& values) {
    lines_.push_back((ListDirected() << label).str());
    lines_.push_back(values.str());
  }
  // Cell values of several cell arrays; left out unless every one holds the cell.
  void cells(const char* label, std::initializer_list<const Array1<float>*> arrays, int i) {
    // Values gather in a local line, so the early return on a missing array drops the whole group
    // and leaves no label without values.
    ListDirected v;
    for (const auto* a : arrays) {
      if (!holds(*a, i)) return;
      v << (*a)(i);
    }
    group(label, v);
  }
  // Values 1..n of one group, value(k) giving the k-th or null when it does not exist;
  // left out unless every one exists.
  template <class Value>
  void series(const char* label, int n, Value value) {
    // With n = 0 the loop does not run and the label is still written, followed by a line without
    // values.
    ListDirected v;
    for (int k = 1; k <= n; ++k) {
      const float* x = value(k);
      if (x == nullptr) return;
      v << *x;
    }
    group(label, v);
  }
  // Values of every face slot of the cell.
  void faces(const char* label, const Array2<float>& a, int nf, int i) {
    // The face slot is the first index here and the cell the second; classes() has the cell first,
    // so the two helpers are not interchangeable.
    series(label, nf, [&](int k) { return holds(a, k, i) ? &a(k, i) : nullptr; });
  }
  // Per-class values of the cell (ks = 1..nsed).
  void classes(const char* label, const Array2<float>& a, int nsed, int i) {
    series(label, nsed, [&](int ks) { return holds(a, i, ks) ? &a(i, ks) : nullptr; });
  }
  // Hands all lines over as one block. No destructor does this, so a section function that returns
  // without calling it loses its lines.
  void write() const { diag_write_block(lines_); }

 private:
  std::vector<std::string> lines_;
};

// Values of a cell array at the neighbours across the faces of cell i.
template <class T>
void neighbours(Section& s, const char* label, const Array1<T>& a, const GEO_DEF& g, int nf, int i) {
  // Only `a` is checked here; CELL2CELL(k, i) is read unguarded, so the caller must first know
  // that all nf slots exist. A missing neighbour fills its place with kNoValue instead of dropping
  // the group, which keeps the values in step with the cell2cell line. For neighbours 12, 0, 7 and
  // an array over 1..20, the line reads a(12), -999, a(7).
  if (!a.allocated()) return;
  ListDirected v;
  for (int k = 1; k <= nf; ++k) {
    const int nb = g.CELL2CELL(k, i);
    if (holds(a, nb)) v << a(nb);
    else v << kNoValue;
  }
  s.group(label, v);
}

void identity(Model& m, int i, int kind) {
  const GEO_DEF& g = m.geo;
  Section s;
  s.line(ListDirected());
  // The range test protects the table: kind 4 takes kHeadings[3], while kind 0 or 7 would index
  // outside it.
  if (kind >= 1 && kind <= 6) s.line(ListDirected() << kHeadings[kind - 1]);
  s.line(ListDirected() << "Flow Iteration:" << m.flow.HYDRO_ITER);
  // Without a map entry for the cell, its own index i is printed instead.
  s.line(ListDirected() << "Cell ID:" << (holds(g.MAPID, i) ? g.MAPID(i) : i));
  if (g.IGRIDTYPE == GRID_CARTESIAN) {
    if (holds(g.XC, i) && holds(g.YC, i)) s.line(ListDirected() << "Global Coordinates: " << g.XC(i) << g.YC(i));
    if (holds(g.ICOL, i) && holds(g.IROW, i)) s.line(ListDirected() << " i: " << g.ICOL(i) << ", j: " << g.IROW(i));
  } else if (holds(g.X, i) && holds(g.Y, i)) {
    s.line(ListDirected() << "Global Coordinates: " << g.X(i) << g.Y(i));
  }
  s.write();
}

void flow_groups(Model& m, int i) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  Section s;
  if (holds(f.IWET, i) && holds(f.IWET1, i)) s.group("iwet(i),iwet1(i)", ListDirected() << f.IWET(i) << f.IWET1(i));
  s.cells("u(i),v(i),uv(i),u1(i),v1(i)", {&f.U, &f.V, &f.UV, &f.U1, &f.V1}, i);
  // Written out by hand because cells() prints stored values only, and the pressure here is
  // multiplied by GRAVINV first.
  if (holds(g.ZB, i) && holds(f.P, i) && holds(f.PP, i) && holds(f.H, i) && holds(f.H1, i))
    s.group("zb(i),p(i)*gravinv,pp(i),h(i),h1(i)",
            ListDirected() << g.ZB(i) << f.P(i) * f.GRAVINV << f.PP(i) << f.H(i) << f.H1(i));

  // The cell's faces and neighbours, in face order.
  const int nf = holds(g.NCFACE, i) ? g.NCFACE(i) : 0;
  // This check is what allows the unguarded CELL2CELL reads below and in neighbours(). A cell with
  // no face count gets nf = 0, and one slot outside the table is enough to skip all neighbour and
  // face groups; the cell's own groups still follow.
  bool have_faces = nf > 0;
  for (int k = 1; k <= nf; ++k) have_faces = have_faces && holds(g.CELL2CELL, k, i);
  if (have_faces) {
    ListDirected nb;
    for (int k = 1; k <= nf; ++k) nb << g.CELL2CELL(k, i);
    s.group("cell2cell(1:ncface(i),i)", nb);
    neighbours(s, "iwet(cell2cell(1:ncface(i),i))", f.IWET, g, nf, i);
    neighbours(s, "pp(cell2cell(1:ncface(i),i)", f.PP, g, nf, i);
    neighbours(s, "h(cell2cell(1:ncface(i),i)", f.H, g, nf, i);
    neighbours(s, "p(cell2cell(1:ncface(i),i)", f.P, g, nf, i);
    s.faces("(flux(k,i),k=1,ncface(i))", f.FLUX, nf, i);
    s.faces("(acoef(k,i),k=1,ncface(i))", f.ACOEF, nf, i);
    s.faces("(hk(k,i),k=1,ncface(i))", f.HK, nf, i);
    s.faces("(dsxy(k,i),k=1,ncface(i))", g.DSXY, nf, i);
    s.faces("(visk(k,i),k=1,ncface(i))", f.VISK, nf, i);
  }
  s.cells("su(i),sp(i)", {&f.SU, &f.SP}, i);
  s.cells("cfrict(i)", {&fr.CFRICT}, i);
  s.cells("vis(i),uelwc(i)", {&f.VIS, &fr.UELWC}, i);
  s.cells("dpx(i),dpy(i)", {&f.DPX, &f.DPY}, i);
  s.cells("dppx(i),dppy(i)", {&f.DPPX, &f.DPPY}, i);
  s.cells("dux(i),duy(i),dvx(i),dvy(i)", {&f.DUX, &f.DUY, &f.DVX, &f.DVY}, i);
  s.write();
}

void sediment_groups(Model& m, int i) {
  const SED_DEF& d = m.sed;
  Section s;
  s.line(ListDirected() << "Sediment Iteration:" << m.flow.HYDRO_ITER);
  // A single grain size reads class 1 only, and pairs related values on one line instead of
  // listing each array over the classes.
  if (d.SINGLE_GRAIN_SIZE) {
    s.cells("alphat(i),dzb(i)", {&d.ALPHAT, &d.DZB}, i);
    if (holds(d.WSFALL, 1) && holds(d.VARSIGMA, i, 1) && holds(d.SB, i, 1))
      s.group("wsfall(1),varsigma(i,1),Sb(i,1)", ListDirected() << d.WSFALL(1) << d.VARSIGMA(i, 1) << d.SB(i, 1));
    if (holds(d.BTK, i, 1) && holds(d.BTK1, i, 1))
      s.group("btk(i,1),btk1(i,1)", ListDirected() << d.BTK(i, 1) << d.BTK1(i, 1));
    if (holds(d.CTSTARP, i, 1) && holds(d.CTKSTAR, i, 1))
      s.group("CtstarP(i,1),Ctkstar(i,1)", ListDirected() << d.CTSTARP(i, 1) << d.CTKSTAR(i, 1));
    if (holds(d.CTK, i, 1) && holds(d.CTK1, i, 1))
      s.group("Ctk(i,1),Ctk1(i,1)", ListDirected() << d.CTK(i, 1) << d.CTK1(i, 1));
    // The block must be written before this early return, since the write at the end of the
    // function is not reached.
    s.write();
    return;
  }

  const int nsed = d.NSED;
  s.cells("alphat(i)", {&d.ALPHAT}, i);
  // WSFALL is indexed by class alone, with no cell index, so classes() cannot serve it.
  s.series("(wsfall(ks),ks=1,nsed)", nsed, [&](int ks) { return holds(d.WSFALL, ks) ? &d.WSFALL(ks) : nullptr; });
  s.classes("(Sb(i,ks),ks=1,nsed)", d.SB, nsed, i);
  s.classes("(varsigma(i,ks),ks=1,nsed)", d.VARSIGMA, nsed, i);
  s.classes("(CtstarP(i,ks),ks=1,nsed)", d.CTSTARP, nsed, i);
  s.classes("(btk(i,ks),ks=1,nsed)", d.BTK, nsed, i);
  s.classes("(btk1(i,ks),ks=1,nsed)", d.BTK1, nsed, i);
  s.classes("(Ctk(i,ks),ks=1,nsed)", d.CTK, nsed, i);
  s.classes("(Ctk1(i,ks),ks=1,nsed)", d.CTK1, nsed, i);
  s.cells("dzb(i)", {&d.DZB}, i);
  s.classes("(dzbk(i,ks),ks=1,nsed)", d.DZBK, nsed, i);
  // Bed fractions of the mixing layer and, when the bed has one, the second layer.
  static constexpr const char* kPbkLabels[2] = {"(pbk(i,ks,1),ks=1,nsed)", "(pbk(i,ks,2),ks=1,nsed)"};
  // The limit of 2 matches the label table, and NLAY keeps absent layers out: NLAY = 1 prints
  // layer 1 only, NLAY = 5 prints layers 1 and 2.
  for (int l = 1; l <= 2 && l <= d.NLAY; ++l)
    s.series(kPbkLabels[l - 1], nsed, [&](int ks) { return holds(d.PBK, i, ks, l) ? &d.PBK(i, ks, l) : nullptr; });
  s.classes("(pbk1(i,ks),ks=1,nsed)", d.PBK1, nsed, i);
  static constexpr const char* kDbLabels[2] = {"db(i,1),db1(i,1)", "db(i,2),db1(i,2)"};
  for (int l = 1; l <= 2 && l <= d.NLAY; ++l)
    if (holds(d.DB, i, l) && holds(d.DB1, i, l)) s.group(kDbLabels[l - 1], ListDirected() << d.DB(i, l) << d.DB1(i, l));
  s.classes("(rsk(i,ks),ks=1,nsed)", d.RSK, nsed, i);
  s.write();
}

// US and VS come from the flow fields, so their group can appear even when the wave arrays are
// unallocated and the other groups drop out.
void wave_groups(Model& m, int i) {
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const FLOW_DEF& f = m.flow;
  Section s;
  s.cells("Whgt(i),Wper(i),Wlen(i)", {&w.WHGT, &w.WPER, &w.WLEN}, i);
  s.cells("wavestrx(i),wavestry(i)", {&w.WAVESTRX, &w.WAVESTRY}, i);
  s.cells("wunitx(i),wunity(i)", {&w.WUNITX, &w.WUNITY}, i);
  s.cells("Worb(i),Worbrep(i)", {&w.WORB, &w.WORBREP}, i);
  s.cells("us(i),vs(i)", {&f.US, &f.VS}, i);
  s.write();
}

}  // namespace

// The flow section is printed for every kind, and kind 4 adds the sediment section to it. The `>=`
// test relies on the numeric order of the run modes: a mode numbered below
// RUNMODE_FLOW_WAVE_INLINE gets no wave section, so a new mode's number decides whether waves are
// reported.
void DIAG_PRINT_VAR(Model& m, int i, int kind) {
  identity(m, i, kind);
  flow_groups(m, i);
  if (kind == 4) sediment_groups(m, i);
  if (m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE) wave_groups(m, i);
}
