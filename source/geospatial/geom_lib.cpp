// Planar geometry of the geometry library: point-in-shape tests, shape areas, vertex
// sort, line intersection and the finite-volume quantities of one polygon cell.
#include "geospatial/geom_lib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "utilities/math_lib.h"

namespace {

// Triangle area in coordinates shifted by the triangle's own smallest x and y.
float shifted_triangle_area(float xa, float ya, float xb, float yb, float xc, float yc) {
  const float x0 = std::min({xa, xb, xc});
  const float y0 = std::min({ya, yb, yc});
  xa -= x0, xb -= x0, xc -= x0;
  ya -= y0, yb -= y0, yc -= y0;
  return 0.5f * std::fabs(xa * (yb - yc) + xb * (yc - ya) + xc * (ya - yb));
}

// Sign of the turn a -> b -> c, evaluated in double so that the predicate is exact
// enough for cells of large projected coordinates.
int turn(double ax, double ay, double bx, double by, double cx, double cy) {
  const double v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  return (v > 0.0) - (v < 0.0);
}

bool within(double a, double b, double c) { return std::min(a, b) <= c && c <= std::max(a, b); }

// True when the closed segments p1-p2 and p3-p4 have a point in common.
bool segments_meet(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  const int d1 = turn(x3, y3, x4, y4, x1, y1);
  const int d2 = turn(x3, y3, x4, y4, x2, y2);
  const int d3 = turn(x1, y1, x2, y2, x3, y3);
  const int d4 = turn(x1, y1, x2, y2, x4, y4);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 == 0 && within(x3, x4, x1) && within(y3, y4, y1)) return true;
  if (d2 == 0 && within(x3, x4, x2) && within(y3, y4, y2)) return true;
  if (d3 == 0 && within(x1, x2, x3) && within(y1, y2, y3)) return true;
  if (d4 == 0 && within(x1, x2, x4) && within(y1, y2, y4)) return true;
  return false;
}

// True when no two non-adjacent edges of the outline meet.
bool simple_outline(int n, const std::vector<float>& x, const std::vector<float>& y) {
  for (int i = 0; i < n; ++i) {
    const int i2 = (i + 1) % n;
    for (int j = i + 2; j < n; ++j) {
      const int j2 = (j + 1) % n;
      if (j2 == i) continue;  // the edge before i shares its first vertex
      if (segments_meet(x[i], y[i], x[i2], y[i2], x[j], y[j], x[j2], y[j2])) return false;
    }
  }
  return true;
}

// Angular order of n vertices about their mean, as POLY_SORT orders them.
void angular_sort(int n, std::vector<float>& x, std::vector<float>& y) {
  float xbar = 0.0f, ybar = 0.0f;
  for (int i = 0; i < n; ++i) {
    xbar += x[i];
    ybar += y[i];
  }
  xbar /= static_cast<float>(n);
  ybar /= static_cast<float>(n);
  Array1<float> ang(n);
  for (int i = 1; i <= n; ++i) ang(i) = std::atan2(x[i - 1] - xbar, y[i - 1] - ybar);
  Array1<int> iord(n);
  SORTUP(n, ang, &iord);
  const std::vector<float> x0 = x, y0 = y;
  for (int k = 1; k <= n; ++k) {
    x[k - 1] = x0[iord(k) - 1];
    y[k - 1] = y0[iord(k) - 1];
  }
}

}  // namespace

bool INPOLY(float X, float Y, int N, const Array1<float>& XV, const Array1<float>& YV) {
  if (N < 1) return false;
  std::vector<float> xp(N), yp(N);
  for (int i = 1; i <= N; ++i) {
    xp[i - 1] = XV(i);
    yp[i - 1] = YV(i);
  }
  if (N > 3 && !simple_outline(N, xp, yp)) angular_sort(N, xp, yp);

  // Crossing number: toggle at every edge that the ray towards +x from the point crosses.
  bool inside = false;
  for (int i = 0; i < N; ++i) {
    const int j = (i + 1) % N;
    if ((yp[i] <= Y && Y < yp[j]) || (yp[j] <= Y && Y < yp[i])) {
      if (X < xp[i] + (xp[j] - xp[i]) * (Y - yp[i]) / (yp[j] - yp[i])) inside = !inside;
    }
  }
  return inside;
}

void POLY_SORT(int N, Array1<float>& XP, Array1<float>& YP) {
  if (N < 1) return;
  std::vector<float> x(N), y(N);
  for (int i = 1; i <= N; ++i) {
    x[i - 1] = XP(i);
    y[i - 1] = YP(i);
  }
  angular_sort(N, x, y);
  for (int i = 1; i <= N; ++i) {
    XP(i) = x[i - 1];
    YP(i) = y[i - 1];
  }
}

void LINE_LINE_INTERCEPT(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4,
                         float& XI, float& YI, int& IFLAG) {
  const float d = (X1 - X2) * (Y3 - Y4) - (Y1 - Y2) * (X3 - X4);
  if (std::fabs(d) < 1e-10f) {
    XI = 0.0f;
    YI = 0.0f;
    IFLAG = -1;
    return;
  }
  // Point = p1 + t (p2 - p1) = p3 + u (p4 - p3).
  const float t = ((X1 - X3) * (Y3 - Y4) - (Y1 - Y3) * (X3 - X4)) / d;
  const float u = ((X1 - X3) * (Y1 - Y2) - (Y1 - Y3) * (X1 - X2)) / d;
  XI = X1 + t * (X2 - X1);
  YI = Y1 + t * (Y2 - Y1);
  IFLAG = (t > 0.0f && t < 1.0f && u > 0.0f && u < 1.0f) ? 0 : 1;
}

float TRIANGLE_AREA(const TRI_XY& XT, const TRI_XY& YT) {
  return shifted_triangle_area(XT[0], YT[0], XT[1], YT[1], XT[2], YT[2]);
}

bool INTRIANGLE(float X, float Y, const TRI_XY& XT, const TRI_XY& YT, std::optional<float> AREA) {
  const float a = AREA ? *AREA : TRIANGLE_AREA(XT, YT);
  if (a <= 1e-15f) return false;
  const float a1 = shifted_triangle_area(X, Y, XT[1], YT[1], XT[2], YT[2]);
  const float a2 = shifted_triangle_area(X, Y, XT[0], YT[0], XT[2], YT[2]);
  const float a3 = shifted_triangle_area(X, Y, XT[0], YT[0], XT[1], YT[1]);
  return std::fabs(a1 + a2 + a3 - a) / a <= 1e-4f;
}

float QUAD_AREA(const QUAD_XY& XQ, const QUAD_XY& YQ) {
  const float x0 = std::min({XQ[0], XQ[1], XQ[2], XQ[3]});
  const float y0 = std::min({YQ[0], YQ[1], YQ[2], YQ[3]});
  float x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    x[k] = XQ[k] - x0;
    y[k] = YQ[k] - y0;
  }
  return 0.5f * std::fabs((x[0] - x[2]) * (y[1] - y[3]) + (x[1] - x[3]) * (y[2] - y[0]));
}

bool INQUAD(float X, float Y, const QUAD_XY& XQ, const QUAD_XY& YQ, std::optional<float> AREA) {
  const float e = AREA ? *AREA : QUAD_AREA(XQ, YQ);
  const float sum = shifted_triangle_area(X, Y, XQ[0], YQ[0], XQ[1], YQ[1]) +
                    shifted_triangle_area(X, Y, XQ[2], YQ[2], XQ[1], YQ[1]) +
                    shifted_triangle_area(X, Y, XQ[2], YQ[2], XQ[3], YQ[3]) +
                    shifted_triangle_area(X, Y, XQ[0], YQ[0], XQ[3], YQ[3]);
  return std::fabs(sum - e) < 1e-3f * e;
}

float POLY_AREA(int N, const Array1<float>& XP, const Array1<float>& YP) {
  if (N < 1) return 0.0f;
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0;
  for (int i = 1; i <= N; ++i) {
    x0 = std::min(x0, XP(i));
    y0 = std::min(y0, YP(i));
  }
  float sum = 0.0f;
  for (int i = 1; i <= N; ++i) {
    const int j = i < N ? i + 1 : 1;
    sum += (XP(i) - x0) * (YP(j) - y0) - (XP(j) - x0) * (YP(i) - y0);
  }
  return 0.5f * std::fabs(sum);
}

bool INPOLYOLD(float X, float Y, int N, const Array1<float>& XP, const Array1<float>& YP,
               std::optional<float> AREA) {
  if (N < 1) return false;
  const float a = AREA ? *AREA : POLY_AREA(N, XP, YP);
  if (!(a > 0.0f)) return false;
  float s = 0.0f, f = 0.0f;
  for (int i = 1; i <= N; ++i) {
    const int j = i < N ? i + 1 : 1;
    s += shifted_triangle_area(X, Y, XP(i), YP(i), XP(j), YP(j));
    f = (s - a) / a;
    if (f > 0.005f) return false;
  }
  return std::fabs(f) < 0.001f;
}

POLY_FACES::POLY_FACES(int ndim)
    : CNX(ndim), CNY(ndim), S(ndim), SX(ndim), SY(ndim), RX(ndim), RY(ndim), RNX(ndim), RNY(ndim), RPX(ndim),
      RPY(ndim) {}

int POLYVAR(int NDIM, int NVERT, const Array1<float>& XN, const Array1<float>& YN, float& AREA, float& XCEN,
            float& YCEN, POLY_FACES& F) {
  if (NVERT < 3) return POLYVAR_FEW_VERTICES;
  auto next = [NVERT](int k) { return k < NVERT ? k + 1 : 1; };
  for (int k = 1; k <= NVERT; ++k)
    if (XN(k) == XN(next(k)) && YN(k) == YN(next(k))) return k;

  // Area and centroid sums in coordinates relative to the cell's lower-left corner.
  float xmin = XN(1), ymin = YN(1);
  for (int k = 2; k <= NVERT; ++k) {
    xmin = std::min(xmin, XN(k));
    ymin = std::min(ymin, YN(k));
  }
  std::vector<float> xf(NDIM + 1), yf(NDIM + 1);
  float sa = 0.0f, sxc = 0.0f, syc = 0.0f, extent = 0.0f;
  for (int k = 1; k <= NVERT; ++k) {
    const int k2 = next(k);
    const float x1 = XN(k) - xmin, y1 = YN(k) - ymin, x2 = XN(k2) - xmin, y2 = YN(k2) - ymin;
    const float c = x1 * y2 - x2 * y1;
    xf[k] = (x1 + x2) * 0.5f;
    yf[k] = (y1 + y2) * 0.5f;
    sa += c;
    sxc += xf[k] * c;
    syc += yf[k] * c;
    extent = std::max({extent, x1, y1});
  }
  const float a = 0.5f * sa;
  // Rounding of the sums leaves about 1e-7 of the squared extent; a cell below ten
  // times that has no area.
  if (std::fabs(a) <= 1e-6f * extent * extent) return POLYVAR_ZERO_AREA;
  XCEN = (sxc / a) / 3.0f + xmin;
  YCEN = (syc / a) / 3.0f + ymin;
  for (int k = 1; k <= NVERT; ++k) {
    xf[k] += xmin;
    yf[k] += ymin;
  }
  AREA = std::fabs(a);

  // The left normal of an edge points into a counter-clockwise cell (positive signed
  // area) and out of a clockwise one.
  const float outward = a > 0.0f ? -1.0f : 1.0f;
  for (int k = 1; k <= NVERT; ++k) {
    const int k2 = next(k);
    const float dx = XN(k2) - XN(k), dy = YN(k2) - YN(k);
    F.S(k) = std::sqrt(dx * dx + dy * dy);
    F.CNX(k) = outward * (-dy / F.S(k));
    F.CNY(k) = outward * (dx / F.S(k));
    F.RX(k) = xf[k] - XCEN;
    F.RY(k) = yf[k] - YCEN;
    F.SX(k) = F.CNX(k) * F.S(k);
    F.SY(k) = F.CNY(k) * F.S(k);

    // Signed distance of the face line from the centroid along the normal: the normal
    // part ends at the foot of the perpendicular, the tangential part at the
    // reconstruction point.
    const float d = F.CNX(k) * F.RX(k) + F.CNY(k) * F.RY(k);
    F.RNX(k) = F.CNX(k) * d;
    F.RNY(k) = F.CNY(k) * d;
    F.RPX(k) = F.RX(k) - F.RNX(k);
    F.RPY(k) = F.RY(k) - F.RNY(k);

    // A reconstruction point outside the cell is pulled back onto the first edge
    // that the segment from the face midpoint to it crosses.
    const float px = XCEN + F.RPX(k), py = YCEN + F.RPY(k);
    if (INPOLY(px, py, NVERT, XN, YN)) continue;
    for (int j = 1; j <= NVERT; ++j) {
      if (j == k) continue;
      const int j2 = next(j);
      float xi = 0.0f, yi = 0.0f;
      int iflag = 0;
      LINE_LINE_INTERCEPT(xf[k], yf[k], px, py, XN(j2), YN(j2), XN(j), YN(j), xi, yi, iflag);
      if (iflag == 0) {
        F.RPX(k) = xi - XCEN;
        F.RPY(k) = yi - YCEN;
        F.RNX(k) = xf[k] - xi;
        F.RNY(k) = yf[k] - yi;
        break;
      }
    }
  }
  return 0;
}
