/*
 * Compares the text DIAG_PRINT_VAR writes about one cell with lines put together from ready-made
 * number strings. two_cell_model builds the state to report, a case may then change it, and report
 * runs the printer under capture and returns what reached the screen. The flow groups of cell 1
 * are expected from one shared list, kFlowGroups, so a value changed in two_cell_model has to be
 * changed there too. The tests vary what stands around that list: heading, cell identity, wave
 * groups and sediment section. The last one checks that a file held by the caller outlives the
 * report.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/model.h"
#include "output/diag_var.h"
#include "support/test_support.h"

namespace {

// List-directed items as a Fortran PRINT * writes them: reals in 17 columns with nine
// significant digits (fixed point from 0.1 up, scientific below), integers in 12.
const std::string r0 = "   0.00000000    ";
// Two blanks, eleven characters and four more blanks make the 17 columns. The four at the end keep
// the place of an exponent, which r00625 fills with E-02, so they must stay for a byte-for-byte
// match.
const std::string r05 = "  0.500000000    ";
const std::string rm025 = " -0.250000000    ";
const std::string r025 = "  0.250000000    ";
const std::string r0125 = "  0.125000000    ";
const std::string r15 = "   1.50000000    ";
const std::string rm2 = "  -2.00000000    ";
const std::string r3 = "   3.00000000    ";
const std::string r35 = "   3.50000000    ";
const std::string r325 = "   3.25000000    ";
const std::string r10005 = "   1000.50000    ";
const std::string rm25 = "  -2.50000000    ";
const std::string r00625 = "   6.25000000E-02";
// NaN stands at the right edge of its 17 columns, without the four blanks that end a fixed-point
// number.
const std::string rnan = "              NaN";
// Pads on the left to 12 columns: 3 becomes eleven blanks and the digit. A 32-bit int takes at
// most 11 characters with its sign, so the unsigned 12 - s.size() cannot wrap.
std::string in(int v) {
  std::string s = std::to_string(v);
  return std::string(12 - s.size(), ' ') + s;
}

// Two active cells side by side on a Cartesian grid (cell 1 west of cell 2) with
// their six ghosts; cell 1's faces N, E, S, W lead to 3, 2, 4, 5. Every array of the
// report is allocated and zero except the values below.
Model two_cell_model() {
  Model m;
  m.tav.noptset = RUNMODE_FLOW_ALONE;
  GEO_DEF& g = m.geo;
  // Two active cells and six ghosts make 8. The arrays are allocated over all of them because the
  // report also reads the neighbours of cell 1, and three of those are ghosts.
  const int nd = 8, nf = 4;
  g.IGRIDTYPE = GRID_CARTESIAN;
  g.NCELLS = 2;
  g.NCELLSD = nd;
  g.NMAXFACES = nf;
  for (Array1<float>* a : {&g.XC, &g.YC, &g.X, &g.Y, &g.ZB}) a->allocate(nd, 0.0f);
  for (Array1<int>* a : {&g.MAPID, &g.ICOL, &g.IROW, &g.NCFACE}) a->allocate(nd, 0);
  g.CELL2CELL.allocate(nf, nd, 0);
  g.DSXY.allocate(nf, nd, 0.0f);
  // The id 7 differs from the cell index 1, so the text shows which of the two was printed. XC and
  // YC differ from X and Y for the same reason.
  g.MAPID(1) = 7;
  g.XC(1) = 1000.5f;
  g.YC(1) = -2.5f;
  g.X(1) = 0.5f;
  g.Y(1) = 0.25f;
  g.ICOL(1) = 3;
  g.IROW(1) = 2;
  g.NCFACE(1) = 4;
  // Only the second face leads to the other active cell. That is why the neighbour groups iwet,
  // pp, h and p expect their one value other than zero in second place.
  const int nb[4] = {3, 2, 4, 5};
  for (int k = 1; k <= 4; ++k) g.CELL2CELL(k, 1) = nb[k - 1];
  g.ZB(1) = -2.0f;

  FLOW_DEF& f = m.flow;
  f.HYDRO_ITER = 3;
  f.GRAVINV = 0.5f;
  f.IWET.allocate(nd, 0);
  f.IWET1.allocate(nd, 0);
  for (Array1<float>* a : {&f.U, &f.V, &f.UV, &f.U1, &f.V1, &f.P, &f.PP, &f.H, &f.H1, &f.SU, &f.SP, &f.VIS, &f.DPX,
                           &f.DPY, &f.DPPX, &f.DPPY, &f.DUX, &f.DUY, &f.DVX, &f.DVY, &f.US, &f.VS})
    a->allocate(nd, 0.0f);
  for (Array2<float>* a : {&f.FLUX, &f.ACOEF, &f.HK, &f.VISK}) a->allocate(nf, nd, 0.0f);
  f.IWET(1) = 1;
  f.IWET(2) = 1;
  f.U(1) = 0.5f;
  f.V(1) = -0.25f;
  f.UV(1) = 0.25f;
  f.U1(1) = 0.125f;
  f.P(1) = 3.0f;  // water level 1.5 with the inverse gravity 0.5
  f.PP(1) = 0.125f;
  f.H(1) = 3.5f;
  f.H1(1) = 3.25f;
  f.PP(2) = 0.5f;
  f.H(2) = 1.5f;
  f.P(2) = 3.0f;
  f.FLUX(2, 1) = 0.5f;
  f.FLUX(4, 1) = -0.25f;
  // Gives 0.125, 0.25, 0.375 and 0.5, a different value for each face, so a changed order shows.
  // Like the other reals here they are exact in binary, and no rounding digits get into the
  // expected text.
  for (int k = 1; k <= 4; ++k) f.ACOEF(k, 1) = 0.125f * static_cast<float>(k);
  f.HK(2, 1) = 3.25f;
  f.VISK(1, 1) = 0.5f;
  // A failed cell may hold values that are not numbers; the report has to print them and go on
  // with the groups after them.
  f.SU(1) = std::numeric_limits<float>::quiet_NaN();
  f.SP(1) = -0.25f;
  f.VIS(1) = 0.5f;
  f.DUY(1) = 0.25f;
  f.DPX(1) = 0.125f;
  f.DPPY(1) = 0.5f;
  g.DSXY(3, 1) = 1.5f;

  // The friction arrays are allocated here, while the wave and sediment arrays are left to the
  // tests that print them.
  m.fric.CFRICT.allocate(nd, 0.0f);
  m.fric.UELWC.allocate(nd, 0.0f);
  m.fric.CFRICT(1) = 0.0625f;
  return m;
}

// Every line gets its newline, the last one too, so an empty string in a list stands for a blank
// line.
std::string lines(const std::vector<std::string>& ls) {
  std::string s;
  for (const auto& l : ls) s += l + "\n";
  return s;
}

// The flow groups of cell 1 of the fixture.
const std::vector<std::string> kFlowGroups = {
    " iwet(i),iwet1(i)", in(1) + in(0),
    " u(i),v(i),uv(i),u1(i),v1(i)", r05 + rm025 + r025 + r0125 + r0,
    " zb(i),p(i)*gravinv,pp(i),h(i),h1(i)", rm2 + r15 + r0125 + r35 + r325,
    " cell2cell(1:ncface(i),i)", in(3) + in(2) + in(4) + in(5),
    " iwet(cell2cell(1:ncface(i),i))", in(0) + in(1) + in(0) + in(0),
    " pp(cell2cell(1:ncface(i),i)", r0 + r05 + r0 + r0,
    " h(cell2cell(1:ncface(i),i)", r0 + r15 + r0 + r0,
    " p(cell2cell(1:ncface(i),i)", r0 + r3 + r0 + r0,
    " (flux(k,i),k=1,ncface(i))", r0 + r05 + r0 + rm025,
    " (acoef(k,i),k=1,ncface(i))", r0125 + r025 + "  0.375000000    " + r05,
    " (hk(k,i),k=1,ncface(i))", r0 + r325 + r0 + r0,
    " (dsxy(k,i),k=1,ncface(i))", r0 + r0 + r15 + r0,
    " (visk(k,i),k=1,ncface(i))", r05 + r0 + r0 + r0,
    " su(i),sp(i)", rnan + rm025,
    " cfrict(i)", r00625,
    " vis(i),uelwc(i)", r05 + r0,
    " dpx(i),dpy(i)", r0125 + r0,
    " dppx(i),dppy(i)", r0 + r05,
    " dux(i),duy(i),dvx(i),dvy(i)", r0 + r025 + r0 + r0,
};

// The capture has to exist before the call and live until both texts are read. A difference
// between them is recorded without ending the test, so the caller still compares the screen text.
std::string report(Model& m, int i, int kind) {
  CapturedMessages cap;
  DIAG_PRINT_VAR(m, i, kind);
  EXPECT_EQ(cap.screen(), cap.diag_file()) << "both destinations get the same report";
  return cap.screen();
}

}  // namespace

TEST(CellFailureReport, pressure_report_on_a_cartesian_grid_byte_for_byte) {
  Model m = two_cell_model();
  std::vector<std::string> want = {"",
                                   " ERROR in solving the pressure equation",
                                   " Flow Iteration:" + in(3),
                                   " Cell ID:" + in(7),
                                   " Global Coordinates: " + r10005 + rm25,
                                   "  i: " + in(3) + " , j: " + in(2)};
  want.insert(want.end(), kFlowGroups.begin(), kFlowGroups.end());
  EXPECT_EQ(report(m, 1, 1), lines(want));
}

TEST(CellFailureReport, heading_grid_kind_map_waves_and_missing_blocks_change_the_identity_and_groups) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas of the table capture nothing; each
    // changes only the model handed to it.
    void (*setup)(Model&);
    int kind;
    std::vector<std::string> head;  // lines before the flow groups
    std::vector<std::string> tail;  // lines after them
    bool friction = true;
  };
  const std::string ident = " Global Coordinates: " + r10005 + rm25;
  const std::string ij = "  i: " + in(3) + " , j: " + in(2);
  const Case cases[] = {
      {"kind outside 1..6 has no heading", [](Model&) {}, 7,
       {"", " Flow Iteration:" + in(3), " Cell ID:" + in(7), ident, ij}, {}},
      {"V momentum", [](Model&) {}, 3,
       {"", " ERROR in solving the V-momentum equation", " Flow Iteration:" + in(3), " Cell ID:" + in(7), ident, ij},
       {}},
      {"telescoping grid: X, Y and no column and row", [](Model& m) { m.geo.IGRIDTYPE = GRID_TELESCOPING; }, 6,
       {"", " ERROR in solving the temperature transfer equation", " Flow Iteration:" + in(3), " Cell ID:" + in(7),
        " Global Coordinates: " + r05 + r025},
       {}},
      {"no full-grid map: the cell index is the id", [](Model& m) { m.geo.MAPID.deallocate(); }, 2,
       {"", " ERROR in solving the U-momentum equation", " Flow Iteration:" + in(3), " Cell ID:" + in(1), ident, ij},
       {}},
      {"run with waves ends with the wave groups",
       [](Model& m) {
         // The run mode brings in the wave groups, and the arrays they print must then be
         // allocated, which two_cell_model does not do.
         m.tav.noptset = RUNMODE_FLOW_CONST_WAVES;
         WAVE_FLOWGRID_DEF& w = m.wavfl;
         for (Array1<float>* a :
              {&w.WHGT, &w.WPER, &w.WLEN, &w.WAVESTRX, &w.WAVESTRY, &w.WUNITX, &w.WUNITY, &w.WORB, &w.WORBREP})
           a->allocate(8, 0.0f);
         w.WHGT(1) = 1.5f;
         w.WPER(1) = 3.5f;
         w.WORBREP(1) = 0.5f;
         // US and VS belong to the flow block and are allocated in every case, yet they are
         // expected only in a run with waves.
         m.flow.VS(1) = 0.125f;
       },
       5,
       {"", " ERROR in solving the salinity transport equation", " Flow Iteration:" + in(3), " Cell ID:" + in(7), ident,
        ij},
       {" Whgt(i),Wper(i),Wlen(i)", r15 + r35 + r0, " wavestrx(i),wavestry(i)", r0 + r0, " wunitx(i),wunity(i)",
        r0 + r0, " Worb(i),Worbrep(i)", r0 + r05, " us(i),vs(i)", r0 + r0125}},
  };
  for (const auto& c : cases) {
    // Each case starts from a new model, since its setup may change the grid kind or deallocate an
    // array.
    Model m = two_cell_model();
    c.setup(m);
    std::vector<std::string> want = c.head;
    want.insert(want.end(), kFlowGroups.begin(), kFlowGroups.end());
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(report(m, 1, c.kind), lines(want)) << c.what;
  }
}

TEST(CellFailureReport, groups_of_a_component_not_set_up_are_left_out) {
  Model m = two_cell_model();
  m.fric.CFRICT.deallocate();
  m.fric.UELWC.deallocate();
  const std::string text = report(m, 1, 1);
  EXPECT_EQ(text.find("cfrict"), std::string::npos);
  EXPECT_EQ(text.find("vis(i),uelwc(i)"), std::string::npos);
  // The su,sp group is followed directly by dpx,dpy: both friction groups go with label and
  // values. VIS is still allocated, but its line is shared with UELWC and goes too.
  EXPECT_NE(text.find(" su(i),sp(i)\n" + rnan + rm025 + "\n dpx(i),dpy(i)\n" + r0125 + r0 + "\n"), std::string::npos);
}

TEST(CellFailureReport, sediment_section_holds_the_classes_and_the_bed_layers_that_exist) {
  struct Case {
    bool single;
    int nlay;
    std::vector<std::string> want;
  };
  const std::string two = r0 + r0;
  const Case cases[] = {
      {true, 1,
       {" Sediment Iteration:" + in(3), " alphat(i),dzb(i)", r05 + r0, " wsfall(1),varsigma(i,1),Sb(i,1)",
        r05 + r0 + r0, " btk(i,1),btk1(i,1)", r0 + r025, " CtstarP(i,1),Ctkstar(i,1)", r0 + r0,
        " Ctk(i,1),Ctk1(i,1)", r0125 + r0}},
      {false, 2,
       {" Sediment Iteration:" + in(3), " alphat(i)", r05, " (wsfall(ks),ks=1,nsed)", r05 + r025,
        " (Sb(i,ks),ks=1,nsed)", two, " (varsigma(i,ks),ks=1,nsed)", two, " (CtstarP(i,ks),ks=1,nsed)", two,
        " (btk(i,ks),ks=1,nsed)", two, " (btk1(i,ks),ks=1,nsed)", r025 + r0, " (Ctk(i,ks),ks=1,nsed)", r0125 + r0,
        " (Ctk1(i,ks),ks=1,nsed)", two, " dzb(i)", r0, " (dzbk(i,ks),ks=1,nsed)", two, " (pbk(i,ks,1),ks=1,nsed)",
        r05 + r05, " (pbk(i,ks,2),ks=1,nsed)", r0 + r15, " (pbk1(i,ks),ks=1,nsed)", two, " db(i,1),db1(i,1)",
        r35 + r0, " db(i,2),db1(i,2)", r0 + r325, " (rsk(i,ks),ks=1,nsed)", two}},
      {false, 1,
       {" Sediment Iteration:" + in(3), " alphat(i)", r05, " (wsfall(ks),ks=1,nsed)", r05 + r025,
        " (Sb(i,ks),ks=1,nsed)", two, " (varsigma(i,ks),ks=1,nsed)", two, " (CtstarP(i,ks),ks=1,nsed)", two,
        " (btk(i,ks),ks=1,nsed)", two, " (btk1(i,ks),ks=1,nsed)", r025 + r0, " (Ctk(i,ks),ks=1,nsed)", r0125 + r0,
        " (Ctk1(i,ks),ks=1,nsed)", two, " dzb(i)", r0, " (dzbk(i,ks),ks=1,nsed)", two, " (pbk(i,ks,1),ks=1,nsed)",
        r05 + r05, " (pbk1(i,ks),ks=1,nsed)", two, " db(i,1),db1(i,1)", r35 + r0, " (rsk(i,ks),ks=1,nsed)", two}},
  };
  for (const auto& c : cases) {
    Model m = two_cell_model();
    SED_DEF& d = m.sed;
    d.CALC_SEDIMENT_TRANSPORT = true;
    d.SINGLE_GRAIN_SIZE = c.single;
    // One class gives the short form with fixed labels such as wsfall(1); two give the lists over
    // ks.
    d.NSED = c.single ? 1 : 2;
    d.NLAY = c.nlay;
    const int nd = m.geo.NCELLSD;
    for (Array1<float>* a : {&d.ALPHAT, &d.DZB}) a->allocate(nd, 0.0f);
    d.WSFALL.allocate(d.NSED, 0.0f);
    for (Array2<float>* a : {&d.DZBK, &d.VARSIGMA, &d.SB, &d.BTK, &d.BTK1, &d.CTSTARP, &d.CTKSTAR, &d.CTK, &d.CTK1,
                             &d.PBK1, &d.RSK})
      a->allocate(nd, d.NSED, 0.0f);
    d.PBK.allocate(nd, d.NSED, d.NLAY, 0.0f);
    d.DB.allocate(nd, d.NLAY, 0.0f);
    d.DB1.allocate(nd, d.NLAY, 0.0f);
    d.ALPHAT(1) = 0.5f;
    d.WSFALL(1) = 0.5f;
    // WSFALL has NSED entries, so a second one exists only with two classes.
    if (d.NSED > 1) d.WSFALL(2) = 0.25f;
    d.BTK1(1, 1) = 0.25f;
    d.CTK(1, 1) = 0.125f;
    d.DB(1, 1) = 3.5f;
    for (int ks = 1; ks <= d.NSED; ++ks) d.PBK(1, ks, 1) = 0.5f;
    if (d.NLAY > 1) {
      // Only class 2 of layer 2 is set, so the line for pbk(i,ks,2) must read 0 and then 1.5;
      // classes and layers taken the wrong way round would show.
      d.PBK(1, 2, 2) = 1.5f;
      d.DB1(1, 2) = 3.25f;
    }
    const std::string text = report(m, 1, 4);
    const std::string flow_end = " dux(i),duy(i),dvx(i),dvy(i)\n" + r0 + r025 + r0 + r0 + "\n";
    const std::size_t at = text.find(flow_end);
    // The test must end here if the text is not found, because npos plus a length wraps round to a
    // wrong position.
    ASSERT_NE(at, std::string::npos);
    // Compares everything up to the end of the report, so an extra group fails as well as a
    // missing one.
    EXPECT_EQ(text.substr(at + flow_end.size()), lines(c.want)) << "single " << c.single << " layers " << c.nlay;
  }
}

TEST(CellFailureReport, a_diagnostic_file_held_open_by_the_caller_stays_open) {
  Model m = two_cell_model();
  CapturedMessages cap;
  {
    DiagFileHold hold;
    DIAG_PRINT_VAR(m, 1, 1);
    EXPECT_TRUE(diag_sink().held.is_open());
    diag_write_line("after the report");
  }
  // The block above has ended the hold by the time the file is read back.
  const std::string file = cap.diag_file();
  EXPECT_EQ(file, cap.screen());
  // The 16 characters of the text and its newline make 17: the line written after the report is
  // the last in the file.
  EXPECT_EQ(file.substr(file.size() - 17), "after the report\n");
}
