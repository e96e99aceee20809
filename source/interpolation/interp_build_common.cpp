// Helpers shared by the weight set builders.
#include "interpolation/interp_build_common.h"

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace interp_build {

void progress_line(float percent) { diag_write_screen({"  Percent complete: " + fmt_f(percent, 6, 2)}); }

Array1<int> rectangle_corners(int N, int ND, const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF) {
  Array1<int> flag(ND > N ? ND : N, 0);
  auto count = [&](int c, int dir) {
    int n = 0;
    for (int f = 1; f <= NCF(c); ++f) n += IDF(f, c) == dir ? 1 : 0;
    return n;
  };
  for (int k = 1; k <= N; ++k) {
    if (count(k, 1) != 1 || count(k, 2) != 1) continue;
    const int ke = C2CF(2, k);
    if (ke < 1 || ke > ND) continue;
    if (count(ke, 1) != 1 || C2CF(1, ke) <= 0) continue;
    flag(k) = 1;
  }
  return flag;
}

bool fan_triangle(int k, float x, float y, int NSRC, const Array1<int>& NCF, const Array2<int>& C2CF,
                  const Array1<float>& XC, const Array1<float>& YC, int& KA, int& KB, TRI_XY& XT, TRI_XY& YT) {
  const int nf = NCF(k);
  for (int f = 1; f <= nf; ++f) {
    const int ka = C2CF(f, k);
    const int kb = C2CF(f < nf ? f + 1 : 1, k);
    if (ka < 1 || ka > NSRC || kb < 1 || kb > NSRC) continue;
    XT = {XC(k), XC(ka), XC(kb)};
    YT = {YC(k), YC(ka), YC(kb)};
    if (INTRIANGLE(x, y, XT, YT)) {
      KA = ka;
      KB = kb;
      return true;
    }
  }
  return false;
}

std::string ld_value(const char* label, float v) {
  ListDirected l;
  l << label << v;
  return l.str();
}

std::string ld_list(const char* label, const Array1<float>& v, int n) {
  ListDirected l;
  l << label;
  for (int k = 1; k <= n; ++k) l << v(k);
  return l.str();
}

void set_rectangle(Array2<int>& INTP, Array2<float>& CNTP, int t, int k, int ke, int kne, int kn, float s, float tt) {
  INTP(0, t) = 4;
  INTP(1, t) = k;
  INTP(2, t) = ke;
  INTP(3, t) = kne;
  INTP(4, t) = kn;
  CNTP(1, t) = (1.0f - s) * (1.0f - tt);
  CNTP(2, t) = s * (1.0f - tt);
  CNTP(3, t) = s * tt;
  CNTP(4, t) = (1.0f - s) * tt;
}

void set_triangle(Array2<int>& INTP, Array2<float>& CNTP, int t, int k, int ka, int kb, const TRI_XY& W) {
  INTP(0, t) = 3;
  INTP(1, t) = k;
  INTP(2, t) = ka;
  INTP(3, t) = kb;
  for (int q = 0; q < 3; ++q) CNTP(q + 1, t) = W[q];
}

int listed_cell(const std::string& who, const Array1<int>& LIST, int p, int n, const Array1<float>& X,
                const Array1<float>& Y) {
  const int q = LIST(p);
  if (q < 1 || q > n || q > X.size() || q > Y.size())
    DIAG_PRINT_ERROR("Interpolation weights: a listed cell is not a cell of the grid", "  " + who,
                     "  List entry " + fmt_i0(p) + ": cell " + fmt_i0(q));
  return q;
}

void check_extent(const std::string& who, const std::string& what, int have, int need) {
  if (have < need)
    DIAG_PRINT_ERROR("Interpolation weights: an array is shorter than its count", "  " + who,
                     "  " + what + ": " + fmt_i0(have) + " entries for " + fmt_i0(need));
}

}  // namespace interp_build
