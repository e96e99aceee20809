// Triangular grid files of the ADCIRC ocean model and their sub-meshes.
#include "geospatial/grid14.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "input/card_stream.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

[[noreturn]] void line_error(const std::string& what, const std::string& file, int line) {
  DIAG_PRINT_ERROR(what, "  File: " + file, "  Line: " + fmt_i0(line));
}

// Iw, or the whole number after a blank when it does not fit, so that neighbouring
// fields stay apart.
std::string int_field(long long v, int w) {
  // A star in the formatted text marks a number too wide for the field: 1234567 with width 6 comes
  // back as a blank and all seven digits.
  const std::string s = fmt_i(v, w);
  return s.find('*') == std::string::npos ? s : " " + fmt_i0(v);
}

// With the width 20 and 10 decimals used below, nine places remain before the point, sign
// included, so -123456789 no longer fits and takes the exponent form. Its ten significant digits
// are enough to read the same float back.
std::string real_field(float v, int w, int d) {
  const std::string s = fmt_f(v, w, d);
  return s.find('*') == std::string::npos ? s : " " + fmt_es(v, 17, 9);
}

}  // namespace

// Loads all lines first, so that the counts can be checked before anything is allocated. Node k
// stands on line k + 2 and element k on line NN + k + 2; lines after the last element are not
// looked at.
void READ_GRID14(const std::string& file, int& NE, int& NN, Array1<float>& XN, Array1<float>& YN,
                 Array1<float>& ZN, Array2<int>& ELEM2NODE) {
  std::vector<std::string> lines;
  if (!file_exists(file) || !read_text_lines(file, lines)) DIAG_PRINT_ERROR("Could not find ADCIRC grid file: ", file);
  const int nlines = static_cast<int>(lines.size());

  // Counts: both must fit in the lines the file holds after the title and count lines.
  int ne = -1, nn = -1;
  if (nlines < 2) line_error("Could not read ADCIRC grid counts", file, 2);
  {
    FreeReader rd(lines[1]);
    if (!rd.read(ne) || !rd.read(nn)) line_error("Could not read ADCIRC grid counts", file, 2);
  }
  // The sum is formed in long long because two large counts could overflow an int. A file of 10
  // lines can hold at most 8 nodes and elements together; counts of zero pass. This check keeps
  // the line lookups of both loops within the list.
  if (ne < 0 || nn < 0 || static_cast<long long>(ne) + nn > nlines - 2)
    DIAG_PRINT_ERROR("Invalid ADCIRC grid counts", "  File: " + file,
                     (ListDirected() << "  Elements:" << ne << " Nodes:" << nn).str(),
                     (ListDirected() << "  Lines after the counts:" << nlines - 2).str());

  NE = ne;
  NN = nn;
  XN.allocate(NN);
  YN.allocate(NN);
  ZN.allocate(NN);
  for (int k = 1; k <= NN; ++k) {
    const int ln = k + 2;
    FreeReader rd(lines[ln - 1]);
    int id = 0;
    if (!rd.read(id) || !rd.read(XN(k)) || !rd.read(YN(k)) || !rd.read(ZN(k)))
      line_error("Could not read ADCIRC grid node line", file, ln);
    // Elements refer to nodes by number, and that number is used directly as the array index, so
    // the ids must run 1, 2, 3 without gaps.
    if (id != k)
      DIAG_PRINT_ERROR("Problem reading ADCIRC grid nodes at ", (ListDirected() << "  Node: " << k).str(),
                       "  File: " + file, "  Line: " + fmt_i0(ln));
  }

  ELEM2NODE.allocate(3, NE);
  for (int k = 1; k <= NE; ++k) {
    const int ln = NN + k + 2;
    FreeReader rd(lines[ln - 1]);
    int id = 0, nv = 0;
    if (!rd.read(id) || !rd.read(nv) || !rd.read(ELEM2NODE(1, k)) || !rd.read(ELEM2NODE(2, k)) ||
        !rd.read(ELEM2NODE(3, k)))
      line_error("Could not read ADCIRC grid element line", file, ln);
    if (id != k)
      DIAG_PRINT_ERROR("Problem reading ADCIRC grid connectivity at ", (ListDirected() << "  Element: " << k).str(),
                       "  File: " + file, "  Line: " + fmt_i0(ln));
    // A line with four nodes gets through the reads above with its first three and is stopped
    // here.
    if (nv != 3)
      DIAG_PRINT_ERROR("ADCIRC grid element is not a triangle", (ListDirected() << "  Element: " << k).str(),
                       "  File: " + file, "  Line: " + fmt_i0(ln));
    // TRISUBRECT uses these numbers as indices into the node arrays without checking them again.
    for (int i = 1; i <= 3; ++i)
      if (ELEM2NODE(i, k) < 1 || ELEM2NODE(i, k) > NN)
        DIAG_PRINT_ERROR("ADCIRC grid element refers to an undefined node",
                         (ListDirected() << "  Element: " << k << " Node:" << ELEM2NODE(i, k)).str(),
                         "  File: " + file, "  Line: " + fmt_i0(ln));
  }
}

void WRITE_GRID14(const std::string& file, const std::string& title, int NE, int NN, const Array1<float>& XN,
                  const Array1<float>& YN, const Array1<float>& ZN, const Array2<int>& ELEM2NODE) {
  std::ofstream out(native_path(file), std::ios::trunc);
  if (!out) DIAG_PRINT_ERROR("Could not open ADCIRC grid file for writing: ", file);
  out << title << '\n';
  // Elements come before nodes, the order in which READ_GRID14 takes the counts.
  out << int_field(NE, 6) << int_field(NN, 6) << '\n';
  for (int i = 1; i <= NN; ++i)
    out << int_field(i, 6) << ' ' << real_field(XN(i), 20, 10) << ' ' << real_field(YN(i), 20, 10) << ' '
        << real_field(ZN(i), 20, 10) << '\n';
  for (int i = 1; i <= NE; ++i) {
    // The constant 3 is the vertex count that READ_GRID14 requires on every element line.
    out << int_field(i, 6) << ' ' << fmt_i(3, 3);
    for (int k = 1; k <= 3; ++k) out << ' ' << int_field(ELEM2NODE(k, i), 6);
    out << '\n';
  }
  if (!out) DIAG_PRINT_ERROR("Could not write ADCIRC grid file: ", file);
}

// The output arrays must not be the input arrays, since the inputs are still read after the
// outputs are allocated. When no element is selected, NES and NNS are 0.
void TRISUBRECT(int NE, int NN, const Array1<float>& XN, const Array1<float>& YN, const Array1<float>& ZN,
                const Array2<int>& E2N, float XMIN, float XMAX, float YMIN, float YMAX, int& NES, int& NNS,
                Array1<float>& XNS, Array1<float>& YNS, Array1<float>& ZNS, Array2<int>& E2NS, Array1<int>& KNS) {
  // Mark the elements whose bounding box overlaps the rectangle, and their nodes. A
  // large element that covers the rectangle without a vertex inside it is kept too.
  std::vector<char> ies(static_cast<std::size_t>(NE) + 1, 0), ins(static_cast<std::size_t>(NN) + 1, 0);
  for (int j = 1; j <= NE; ++j) {
    float x0 = XN(E2N(1, j)), x1 = x0, y0 = YN(E2N(1, j)), y1 = y0;
    for (int i = 2; i <= 3; ++i) {
      x0 = std::min(x0, XN(E2N(i, j)));
      x1 = std::max(x1, XN(E2N(i, j)));
      y0 = std::min(y0, YN(E2N(i, j)));
      y1 = std::max(y1, YN(E2N(i, j)));
    }
    // Boxes that merely touch the rectangle count as overlapping. The box can reach further than
    // the triangle: (0,0), (10,0), (0,10) is kept for a rectangle from 8 to 9 in x and y, although
    // the triangle itself stays clear of it.
    if (x1 >= XMIN && x0 <= XMAX && y1 >= YMIN && y0 <= YMAX) {
      ies[j] = 1;
      for (int i = 1; i <= 3; ++i) ins[E2N(i, j)] = 1;
    }
  }

  std::vector<int> jes;
  for (int j = 1; j <= NE; ++j)
    if (ies[j]) jes.push_back(j);
  NES = static_cast<int>(jes.size());
  // A node shared by several elements is marked once and so counted once. Entry 0 is skipped
  // because numbering starts at 1.
  NNS = static_cast<int>(std::count(ins.begin() + 1, ins.end(), 1));

  // Sub-mesh numbers follow the full-mesh node order.
  std::vector<int> jns(static_cast<std::size_t>(NN) + 1, 0);
  KNS.allocate(NNS);
  int l = 0;
  for (int n = 1; n <= NN; ++n)
    if (ins[n]) {
      // KNS leads from sub-mesh to full-mesh numbers and jns back again. With nodes 2, 5 and 7
      // kept, KNS is 2, 5, 7 and jns[5] is 2; nodes left out keep 0.
      KNS(++l) = n;
      jns[n] = l;
    }
  E2NS.allocate(3, NES);
  // All three vertices of a kept element were marked above, so jns never gives 0 here.
  for (int k = 1; k <= NES; ++k)
    for (int i = 1; i <= 3; ++i) E2NS(i, k) = jns[E2N(i, jes[k - 1])];
  XNS.allocate(NNS);
  YNS.allocate(NNS);
  ZNS.allocate(NNS);
  for (int s = 1; s <= NNS; ++s) {
    XNS(s) = XN(KNS(s));
    YNS(s) = YN(KNS(s));
    ZNS(s) = ZN(KNS(s));
  }
}
