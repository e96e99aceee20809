// Tecplot files in ASCII block packing: every value of one variable, then those of the
// next, for every cell with the ghost cells. The snapshot holds the latest state; the
// history collects one zone per call, each with its own header lines. A field that the
// PRYL output writes for wet cells only (the flow, sediment, salinity, temperature and
// wave fields) gives a dry cell -999 here too; coordinates, bed, wet flag, wind stress
// and pressure are every cell's own.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "meteorological/met_cell_stress.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr const char* TECPLOT_SIGNATURE = OUT_TECPLOT_SIGNATURE;
constexpr int VALUES_PER_LINE = 5;

constexpr int WET_ONLY = OUT_WET_ONLY, ALL_CELLS = OUT_ALL_CELLS;

struct Var {
  const char* name;
  const Array1<float>* values;
  int mode;
};

// Header and variable blocks of the fields the run computes.
void write_zone(Model& m, TextOutFile& f, bool history) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& fl = m.flow;
  const int n = g.NCELLSD;
  Array1<float>& zs = m.out.VAL;
  for (int i = 1; i <= n; ++i) zs(i) = fl.P(i) * fl.GRAVINV;
  std::vector<Var> vars = {{"x", &g.X, ALL_CELLS},         {"y", &g.Y, ALL_CELLS},   {"u", &fl.U, WET_ONLY},
                           {"v", &fl.V, WET_ONLY},          {"uv", &fl.UV, WET_ONLY}, {"h", &fl.H, WET_ONLY},
                           {"zs", &zs, WET_ONLY},           {"zb", &g.ZB, ALL_CELLS}, {"taub", &m.fric.BSXY, WET_ONLY},
                           {"vis", &fl.VIS, WET_ONLY}};
  std::string names = " \"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"iwet\"";
  // The optional groups follow iwet, each naming its variables on a header line of its
  // own; the blocks follow in the same order.
  std::vector<std::string> extra_lines;
  std::vector<Var> extra;
  auto group = [&](std::initializer_list<Var> group_vars) {
    std::string line = " ";
    for (const Var& v : group_vars) {
      line += std::string(",\"") + v.name + "\"";
      extra.push_back(v);
    }
    extra_lines.push_back(line);
  };
  if (m.sed.CALC_SEDIMENT_TRANSPORT) group({{"sed", &m.sed.CT, WET_ONLY}});
  if (m.sal.SALTRANS) group({{"sal", &m.sal.SAL, WET_ONLY}});
  if (m.heat.CALC_HEAT) group({{"temperature", &m.heat.HEAT, WET_ONLY}});
  // Waves of inline wave runs; the two files space and name the line apart.
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    const WAVE_FLOWGRID_DEF& w = m.wavfl;
    extra_lines.push_back(std::string(" ,\"wavestrx\",\"wavestry\",") + (history ? "  " : " ") +
                          "\"waveh\",\"wavet\",\"waveob\",\"" + (history ? "wavangle" : "waveangle") +
                          "\",\"wavediss\"");
    for (const Var& v : std::initializer_list<Var>{{"wavestrx", &w.WAVESTRX, WET_ONLY},
                                                    {"wavestry", &w.WAVESTRY, WET_ONLY},
                                                    {"waveh", &w.WHGT, WET_ONLY},
                                                    {"wavet", &w.WPER, WET_ONLY},
                                                    {"waveob", &w.WORB, WET_ONLY},
                                                    {"waveangle", &w.WANG, WET_ONLY},
                                                    {"wavediss", &w.WAVEDISS, WET_ONLY}})
      extra.push_back(v);
  }
  // The wind stress of a curve or a field (station winds alone have no such variables).
  const MET_DEF& met = m.met;
  if ((met.WNDCURVE || met.WNDFIELD) && MET_CELL_STRESS(m, m.out.VECX, m.out.VECY))
    group({{"tauwindx", &m.out.VECX, ALL_CELLS}, {"tauwindy", &m.out.VECY, ALL_CELLS}});
  if (met.PRESFIELD) group({{"pressatm", &met.PRESSATM, ALL_CELLS}});
  for (const std::vector<Var>* list : {&vars, &extra})
    for (const Var& v : *list)
      if (v.values->size() < n)
        DIAG_PRINT_ERROR(std::string("Tecplot variable ") + v.name + " is not available for every cell");
  f.line(" title= \"TAV2D Results\"");
  f.line(" variables = \"x\",\"y\",\"u\",\"v\",");
  f.line(names);
  for (const std::string& l : extra_lines) f.line(l);
  if (history)
    f.line((ListDirected() << "zone t=\"" << m.time.SIM_TIME_SEC_SP / 3600.0f << "\",    f=block,").str());
  else
    f.line(" zone f=block,");
  f.line((ListDirected() << "i =" << n).str());
  // The text of a block is composed in chunks of lines and written a chunk at a time.
  auto block = [&f, n](auto append) {
    const int nlines = (n + VALUES_PER_LINE - 1) / VALUES_PER_LINE;
    const int nchunks = std::min(nlines, 256);
    std::vector<std::string> parts(static_cast<std::size_t>(nchunks));
    for (int c = 0; c < nchunks; ++c) {
      const int first = c * nlines / nchunks, last = (c + 1) * nlines / nchunks;
      std::string& text = parts[static_cast<std::size_t>(c)];
      text.reserve(static_cast<std::size_t>(last - first) * (VALUES_PER_LINE * 17 + 1));
      for (int l = first; l < last; ++l) {
        for (int i = l * VALUES_PER_LINE + 1; i <= std::min(n, (l + 1) * VALUES_PER_LINE); ++i) append(text, i);
        text += '\n';
      }
    }
    for (const std::string& p : parts) f.put(p);
  };
  auto values = [&m](const Var& v) {
    return [&m, &v](std::string& text, int i) { ld_real_append(text, OUT_CELL_VALUE(m, *v.values, i, v.mode)); };
  };
  for (const Var& v : vars) block(values(v));
  block([&fl](std::string& text, int i) { text += ld_int(fl.IWET(i)); });
  for (const Var& v : extra) block(values(v));
}

}  // namespace

void WRITE_TECPLOT_DAT(Model& m) {
  const std::string& file = m.out.TECPLOT_DAT_FILE;
  OUT_CHECK_REPLACEABLE(m, file, TECPLOT_SIGNATURE);
  TextOutFile f(file, TextOutFile::CREATE);
  write_zone(m, f, false);
  f.close();
}

void WRITE_TECPLOT_HIS(Model& m) {
  OUT_DEF& o = m.out;
  const std::string& file = o.TECPLOT_HIS_FILE;
  // The first zone of a run begins the file anew; a continuing run adds to it, after the
  // last zone it holds (a zone of its start time it does not write again).
  const bool anew = !o.TECPLOT_HIS_STARTED && !m.hot.CONTINUED;
  if (anew) OUT_CHECK_REPLACEABLE(m, file, TECPLOT_SIGNATURE);
  else if (!o.TECPLOT_HIS_STARTED && OUT_IS_RUN_INPUT(m, file))
    DIAG_PRINT_ERROR("Output file is an input of this run: ", file, "  The file is left as it is");
  if (!o.TECPLOT_HIS_STARTED && m.hot.CONTINUED) {
    const double last = OUT_SERIES_LAST_TIME({file, OutSeriesKind::TECPLOT_HISTORY});
    const double hours = m.time.SIM_TIME_SEC / 3600.0;
    o.TECPLOT_HIS_STARTED = true;
    if (last >= 0.0 && hours <= last + OUT_SERIES_TOLERANCE(m, OutSeriesKind::TECPLOT_HISTORY, hours)) return;
  }
  TextOutFile f(file, anew ? TextOutFile::CREATE : TextOutFile::APPEND);
  write_zone(m, f, true);
  f.close();
  o.TECPLOT_HIS_STARTED = true;
}
