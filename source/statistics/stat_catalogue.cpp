// The dataset table of the statistics file and the passes it drives.
#include "statistics/stat_catalogue.h"

#include <array>
#include <cmath>
#include <vector>

#include "input/read_datasets.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "utilities/fileparts.h"

namespace {

using S = STAT_DEF;
using G = StatGroup;
using K = StatScale;
using V = StateKind;
// Start value of the running extremes: negative for the highest water level, which may lie below
// zero, and positive for the minima, so that a first sample can replace it. Maxima of quantities
// that are not negative start from 0 instead.
constexpr float HUGE_F = STAT_HUGE;

// Group, dataset, unit, kind of its samples, x, y, no polygon cells only, scaling,
// start value, reset, the pair of a length.
constexpr std::array<StatDataset, 50> CATALOGUE = {{
    {G::FLOW, "Water_Elevation_Max", "m", V::LEVEL, &S::ETAMAX, nullptr, false, K::KEEP, -HUGE_F, true},
    {G::FLOW, "Water_Elevation_Min", "m", V::LEVEL, &S::ETAMIN, nullptr, false, K::KEEP, HUGE_F, true},
    {G::FLOW, "Water_Elevation_Max_Time", "hrs", V::CLOCK_HOURS, &S::TETAMAX, nullptr, false, K::KEEP, 0.0f, false},
    {G::FLOW, "Water_Elevation_Min_Time", "hrs", V::CLOCK_HOURS, &S::TETAMIN, nullptr, false, K::KEEP, 0.0f, false},
    {G::FLOW, "Water_Elevation_Avg", "m", V::LEVEL, &S::ETAMEAN, nullptr, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Hydroperiod", "none", V::FLAG, &S::HYDPER, nullptr, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Water_Elevation_Grad_Max_Mag", "none", V::LEVEL_SLOPE, &S::ETAMAXGRAD, nullptr, false, K::KEEP, 0.0f,
     true},
    {G::FLOW, "Current_Velocity_Max", "m/s", V::VELOCITY, &S::UMAX, &S::VMAX, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Current_Velocity_Max_Mag", "m/s", V::VELOCITY, &S::UVMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Current_Velocity_Max_Time", "hrs", V::CLOCK_HOURS, &S::TUVMAX, nullptr, false, K::KEEP, 0.0f, false},
    {G::FLOW, "Current_Residual", "m/s", V::VELOCITY, &S::UR, &S::VR, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Current_Residual_Mag", "m/s", V::VELOCITY, &S::UVR, nullptr, false, K::LENGTH, 0.0f, true, &S::UR,
     &S::VR},
    {G::FLOW, "Flow_Curvature", "1/m", V::NUMBER, &S::UVCURV, nullptr, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Cur_Grad_Max_Mag", "1/s", V::VELOCITY_GRADIENT, &S::UVMAXGRAD, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Grid_Qual_Smoothness", "none", V::NUMBER, &S::QAREACHG, nullptr, true, K::KEEP, 0.0f, false},
    {G::FLOW, "Grid_Qual_Courant_X", "none", V::NUMBER, &S::QCFLXMAX, nullptr, true, K::KEEP, 0.0f, true},
    {G::FLOW, "Grid_Qual_Courant_Y", "none", V::NUMBER, &S::QCFLYMAX, nullptr, true, K::KEEP, 0.0f, true},
    {G::FLOW, "Grid_Qual_Froude_X", "none", V::NUMBER, &S::QFRXMAX, nullptr, true, K::KEEP, 0.0f, true},
    {G::FLOW, "Grid_Qual_Froude_Y", "none", V::NUMBER, &S::QFRYMAX, nullptr, true, K::KEEP, 0.0f, true},
    {G::FLOW, "Vx_Norm_Res_Avg", "none", V::NUMBER, &S::RSUAVG, nullptr, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Vy_Norm_Res_Avg", "none", V::NUMBER, &S::RSVAVG, nullptr, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Pres_Norm_Res_Avg", "none", V::NUMBER, &S::RSPAVG, nullptr, false, K::MEAN, 0.0f, true},
    {G::FLOW, "Vx_Norm_Res_Max", "none", V::NUMBER, &S::RSUMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Vy_Norm_Res_Max", "none", V::NUMBER, &S::RSVMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Pres_Norm_Res_Max", "none", V::NUMBER, &S::RSPMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Courant_Max_X", "none", V::NUMBER, &S::CFLXMAX, nullptr, true, K::KEEP, 0.0f, true},
    {G::FLOW, "Courant_Max_Y", "none", V::NUMBER, &S::CFLYMAX, nullptr, true, K::KEEP, 0.0f, true},
    {G::FLOW, "Froude_Max_X", "none", V::NUMBER, &S::FRXMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "Froude_Max_Y", "none", V::NUMBER, &S::FRYMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "dudx_Max", "1/s", V::VELOCITY_CURVATURE, &S::UMAXCURVX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "dudy_Max", "1/s", V::VELOCITY_CURVATURE, &S::UMAXCURVY, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "dvdx_Max", "1/s", V::VELOCITY_CURVATURE, &S::VMAXCURVX, nullptr, false, K::KEEP, 0.0f, true},
    {G::FLOW, "dvdy_Max", "1/s", V::VELOCITY_CURVATURE, &S::VMAXCURVY, nullptr, false, K::KEEP, 0.0f, true},

    {G::SED, "Ones", "none", V::SHARE, &S::ONES, nullptr, false, K::KEEP, 1.0f, false},
    {G::SED, "Sed_Transp_Max", "kg/m/s", V::TRANSPORT, &S::QTXMAX, &S::QTYMAX, false, K::KEEP, 0.0f, true},
    {G::SED, "Sed_Transp_Max_Mag", "kg/m/s", V::TRANSPORT, &S::QTMAX, nullptr, false, K::LENGTH, 0.0f, true, &S::QTXMAX,
     &S::QTYMAX},
    {G::SED, "Sed_Transp_Net", "kg/m/s", V::TRANSPORT, &S::QTXN, &S::QTYN, false, K::WEIGHT, 0.0f, true},
    {G::SED, "Sed_Transp_Net_Mag", "kg/m/s", V::TRANSPORT, &S::QTN, nullptr, false, K::LENGTH, 0.0f, true, &S::QTXN,
     &S::QTYN},
    {G::SED, "Sed_Transp_Gross_Mag", "kg/m/s", V::TRANSPORT, &S::QTG, nullptr, false, K::WEIGHT, 0.0f, true},
    {G::SED, "Conc_Norm_Res_Avg", "none", V::NUMBER, &S::RSCTM, nullptr, false, K::MEAN, 0.0f, true},

    {G::SAL, "Salinity_Max", "ppt", V::SALINITY, &S::SALMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::SAL, "Salinity_Min", "ppt", V::SALINITY, &S::SALMIN, nullptr, false, K::KEEP, HUGE_F, true},
    {G::SAL, "Salinity_Avg", "ppt", V::SALINITY, &S::SALAVG, nullptr, false, K::MEAN, 0.0f, true},
    {G::SAL, "Salinity_Norm_Res", "none", V::NUMBER, &S::RSSALM, nullptr, false, K::MEAN, 0.0f, true},

    {G::WAVE, "Wave_Height_Max", "m", V::DEPTH, &S::WHGTMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::WAVE, "Wave_Breaking_Max", "none", V::DISSIPATION, &S::WDISSMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::WAVE, "Ursell_Max", "none", V::NUMBER, &S::URSELLMAX, nullptr, false, K::KEEP, 0.0f, true},
    {G::WAVE, "Wave_Height_Mean", "m", V::DEPTH, &S::WHGTMEAN, nullptr, false, K::LENGTH, 0.0f, true, &S::WHGTMEANX,
     &S::WHGTMEANY},
    {G::WAVE, "Wave_Height_Mean_Vec", "m", V::DEPTH, &S::WHGTMEANX, &S::WHGTMEANY, false, K::MEAN, 0.0f, true},
    {G::WAVE, "Wave_Period_Mean", "sec", V::WAVE_PERIOD, &S::WPERMEAN, nullptr, false, K::MEAN, 0.0f, true},
}};

// The datasets of group g kept on this grid.
std::vector<const StatDataset*> kept(const Model& m, StatGroup g) {
  // The pointers lead into the static table, so they stay valid after the return. They keep the
  // table order, which is also the order in which the datasets are written.
  std::vector<const StatDataset*> v;
  for (const StatDataset& d : CATALOGUE)
    if (d.group == g && STAT_KEPT(m, d)) v.push_back(&d);
  return v;
}

}  // namespace

// The whole table, including entries this grid may leave out; a caller that touches the arrays has
// to filter with STAT_KEPT first.
std::span<const StatDataset> STAT_CATALOGUE() { return CATALOGUE; }

// Entries marked no_polygons exist only while the grid has no polygon cells: a single one
// (NCELLSPOLY = 1) drops the entry from allocation, scaling, output and reset alike.
bool STAT_KEPT(const Model& m, const StatDataset& d) { return !d.no_polygons || m.geo.NCELLSPOLY == 0; }

// Has to run for a group before its other passes, which index the arrays without checking that
// they exist. Datasets that are not kept get no storage here, so code filling them needs the same
// STAT_KEPT test.
void STAT_ALLOCATE(Model& m, StatGroup g) {
  STAT_DEF& s = m.stat;
  // Storage runs to NCELLSD and so includes the ghost cells, whereas scaling and reset below stop
  // at NCELLS and leave the ghost entries as they are.
  const int nd = m.geo.NCELLSD;
  for (const StatDataset* d : kept(m, g)) {
    (s.*(d->x)).allocate(nd, d->start);
    // A null y marks a scalar dataset; a vector has both components sized and started alike.
    if (d->y) (s.*(d->y)).allocate(nd, d->start);
  }
}

// Turns the sums gathered over a period into the values to be written, in place. A second call
// without STAT_RESET in between would scale the sums twice, so the order is normalise, write,
// reset. Both f and w are multipliers, not divisors: for a mean of 4 equal samples f is 0.25.
void STAT_NORMALISE(Model& m, StatGroup g, float f, float w) {
  STAT_DEF& s = m.stat;
  // Built once ahead of the parallel loop; the threads only read it.
  const std::vector<const StatDataset*> ds = kept(m, g);
  const int nc = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  // Each pass of the loop touches the entries of its own cell i only, so the threads need no
  // locking.
  for (int i = 1; i <= nc; ++i) {
    // Sums into means and weighted sums first, then the lengths of the scaled pairs.
    for (const StatDataset* d : ds) {
      // KEEP datasets, such as extremes and their times, pass through unscaled; lengths wait for
      // the second loop.
      if (d->scale != StatScale::MEAN && d->scale != StatScale::WEIGHT) continue;
      const float c = d->scale == StatScale::MEAN ? f : w;
      (s.*(d->x))(i) *= c;
      if (d->y) (s.*(d->y))(i) *= c;
    }
    // A separate loop is needed because a length may stand before its pair in the table, as
    // Wave_Height_Mean does. With sums 12 and 16 and f = 0.25 the pair becomes 3 and 4 and the
    // length 5; taken before the scaling it would be 20.
    for (const StatDataset* d : ds) {
      if (d->scale != StatScale::LENGTH) continue;
      // The pair is read from the arrays of other datasets, so those must be kept wherever the
      // length is. The result overwrites whatever x held.
      const float a = (s.*(d->lx))(i), b = (s.*(d->ly))(i);
      (s.*(d->x))(i) = std::sqrt(a * a + b * b);
    }
  }
}

void STAT_WRITE_GROUP(Model& m, StatGroup g) {
  STAT_DEF& s = m.stat;
  const std::vector<const StatDataset*> ds = kept(m, g);
  // Read once, so that all datasets of the group carry the same time.
  const float hours = m.time.SIM_TIME_HOURS;
  for (const StatDataset* d : ds) {
    const std::string name(d->name);
    if (d->y)
      WRITEVECH5(m, s.STATFILE, s.STATGROUP, name, s.*(d->x), s.*(d->y), d->unit, hours, 1);
    else
      WRITESCALH5(m, s.STATFILE, s.STATGROUP, name, s.*(d->x), d->unit, hours, 1);
  }
}

// Starts a new period, and must follow the write because it discards the values. The storage
// itself is retained.
void STAT_RESET(Model& m, StatGroup g) {
  STAT_DEF& s = m.stat;
  std::vector<const StatDataset*> ds = kept(m, g);
  // Datasets without the reset flag, such as the times of the extremes and Grid_Qual_Smoothness,
  // carry their values on into the next period.
  std::erase_if(ds, [](const StatDataset* d) { return !d->reset; });
  const int nc = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i)
    for (const StatDataset* d : ds) {
      (s.*(d->x))(i) = d->start;
      if (d->y) (s.*(d->y))(i) = d->start;
    }
}

// Returns the time last stored for the group, or -1 when there is none; the negative value keeps
// "nothing written" distinct from a write at hour 0.
double STAT_LAST_WRITTEN(const Model& m, StatGroup g) {
  const STAT_DEF& s = m.stat;
  const std::string file = rtrim(s.STATFILE);
  if (!file_exists(file)) return -1.0;
  // Every dataset of a group is written at each of its periods: the first one found tells.
  for (const StatDataset* d : kept(m, g)) {
    double last = -1.0;
    // The path is joined without a separator, so STATGROUP must bring its own. A dataset that is
    // not found passes the search on to the next one.
    if (DATASET_LAST_TIME(file, s.STATGROUP + std::string(d->name), last)) return last;
  }
  // Reached when the file exists but holds none of the group's kept datasets.
  return -1.0;
}
