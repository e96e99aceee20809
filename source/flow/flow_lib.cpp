// Flow formulas: Coriolis parameter, water viscosity and density, streamline
// curvature, wet-cell count.
#include "flow/flow_lib.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace {

constexpr float kTwoOmega = 1.4544411e-4f;  // twice the earth's angular velocity (1/s)
constexpr float kDegToRad = 0.017453292f;
constexpr float kEarthRadius = 6371000.0f;  // m

}  // namespace

// The sign follows the latitude, so f is negative in the southern hemisphere; at 30 degrees the
// sine is 0.5 and f = 7.27e-5 1/s.
float CORIOLIS_FPLANE(float lat_deg) { return kTwoOmega * std::sin(kDegToRad * lat_deg); }

void CORIOLIS_BETAPLANE(const Array1<float>& YNOR, float y0, float lat0_deg, Array1<float>& fc) {
  const float f0 = kTwoOmega * std::sin(kDegToRad * lat0_deg);
  const float beta = kTwoOmega * std::cos(kDegToRad * lat0_deg) / kEarthRadius;
  // The bounds come from fc, and YNOR is read at the same indices. At 30 degrees beta is about
  // 1.98e-11, so a cell 100 km north of y0 gets f0 + 1.98e-6.
  for (int i = fc.lbound(); i <= fc.ubound(); ++i) fc(i) = f0 + beta * (YNOR(i) - y0);
}

float WATER_VISCOSITY_KINEMATIC(float T) {
  // The quartic yields mm2/s, hence the factor 1e-6: T = 20 gives 1.004e-6 m2/s.
  return 1e-6f * (1.793f - 0.06149f * T + 0.001519f * T * T - 2.436e-5f * T * T * T + 1.773e-7f * T * T * T * T);
}

float WATER_VISCOSITY_DYNAMIC(float T, float S) {
  return 1.802863e-3f - 6.1086e-5f * T + 1.31419e-6f * T * T - 1.35576e-8f * T * T * T + 2.15123e-6f * S +
         3.59406e-11f * S * S;
}

float WATER_DENSITY_CROWLEY(float T, float S) {
  // At S = 35 the salinity term vanishes: T = 10 gives 1026.94, and S = 30 lowers that by 0.782 *
  // 5 = 3.91.
  return 1028.14f - 0.0735f * T - 0.00469f * T * T + (0.802f - 0.002f * T) * (S - 35.0f);
}

float WATER_DENSITY_UNESCO(float T, float S) {
  const float T2 = T * T, T3 = T2 * T, T4 = T3 * T, T5 = T4 * T;
  // Pure water, then the salinity terms.
  const float rhow = 999.842594f + 6.793952e-2f * T - 9.095290e-3f * T2 + 1.001685e-4f * T3 - 1.120083e-6f * T4 +
                     6.536332e-9f * T5;
  const float A = 8.24493e-1f - 4.0899e-3f * T + 7.6438e-5f * T2 - 8.2467e-7f * T3 + 5.3875e-9f * T4;
  const float B = -5.72466e-3f + 1.0227e-4f * T - 1.6546e-6f * T2;
  const float C = 4.8314e-4f;
  // S * sqrt(S) is the 1.5 power; a negative S would make the density NaN.
  return rhow + A * S + B * S * std::sqrt(S) + C * S * S;
}

float WATER_DENSITY_FOFONOFF(float T, float S) { return WATER_DENSITY_UNESCO(T, S); }

float WATER_DENSITY_EKART(float T, float S) {
  const float P0 = 5890.0f + 38.0f * T - 0.375f * T * T + 3.0f * S;
  const float lambda = 1779.5f + 11.25f * T - 0.0745f * T * T - (3.8f + 0.01f * T) * S;
  // The ratio is in g/cm3, scaled by 1000: T = 10, S = 35 gives P0 = 6337.5, lambda = 1748.05 and
  // 1026.88 kg/m3.
  return 1000.0f * P0 / (lambda + 0.698f * P0);
}

float STREAMWISE_CURVATURE(float u, float v, float q, float dudx, float dudy, float dvdx, float dvdy) {
  // q is the squared speed, so the floor acts below 1 mm/s and still water yields 0 instead of
  // 0/0.
  const float qq = std::max(q, 1e-6f);
  return (u * u * dvdx - v * v * dudy + u * v * (dvdy - dudx)) / (qq * std::sqrt(qq));
}

int NUMBER_WET_CELLS(const Model& m) {
  const Array1<int>& w = m.flow.IWET;
  int n = 0;
  // The size test keeps the loop inside a flag array shorter than the grid; an empty one counts 0.
  for (int i = 1; i <= w.size() && i <= m.geo.NCELLSD; ++i) n += w(i) == 1 ? 1 : 0;
  return n;
}
