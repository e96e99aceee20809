// Tecplot files in ASCII block packing: every value of one variable, then those of the
// next, for every cell with the ghost cells. The snapshot holds the latest state; the
// history collects one zone per call, each with its own header lines.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "meteorological/met_cell_stress.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr const char* TECPLOT_SIGNATURE = " title=";
constexpr int VALUES_PER_LINE = 5;

struct Var {
  const char* name;
  const Array1<float>* values;
};

// Header and variable blocks of the fields the run computes.
void write_zone(Model& m, TextOutFile& f, bool history) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& fl = m.flow;
  const int n = g.NCELLSD;
  Array1<float>& zs = m.out.VAL;
  for (int i = 1; i <= n; ++i) zs(i) = fl.P(i) * fl.GRAVINV;
  std::vector<Var> vars = {{"x", &g.X},         {"y", &g.Y},          {"u", &fl.U},        {"v", &fl.V},
                           {"uv", &fl.UV},      {"h", &fl.H},         {"zs", &zs},         {"zb", &g.ZB},
                           {"taub", &m.fric.BSXY}, {"vis", &fl.VIS}};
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
  if (m.sed.CALC_SEDIMENT_TRANSPORT) group({{"sed", &m.sed.CT}});
  if (m.sal.SALTRANS) group({{"sal", &m.sal.SAL}});
  if (m.heat.CALC_HEAT) group({{"temperature", &m.heat.HEAT}});
  // Waves of inline wave runs; the two files space and name the line apart.
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    const WAVE_FLOWGRID_DEF& w = m.wavfl;
    extra_lines.push_back(std::string(" ,\"wavestrx\",\"wavestry\",") + (history ? "  " : " ") +
                          "\"waveh\",\"wavet\",\"waveob\",\"" + (history ? "wavangle" : "waveangle") +
                          "\",\"wavediss\"");
    for (const Var& v : std::initializer_list<Var>{{"wavestrx", &w.WAVESTRX},
                                                    {"wavestry", &w.WAVESTRY},
                                                    {"waveh", &w.WHGT},
                                                    {"wavet", &w.WPER},
                                                    {"waveob", &w.WORB},
                                                    {"waveangle", &w.WANG},
                                                    {"wavediss", &w.WAVEDISS}})
      extra.push_back(v);
  }
  // The wind stress of a curve or a field (station winds alone have no such variables).
  const MET_DEF& met = m.met;
  if ((met.WNDCURVE || met.WNDFIELD) && MET_CELL_STRESS(m, m.out.VECX, m.out.VECY))
    group({{"tauwindx", &m.out.VECX}, {"tauwindy", &m.out.VECY}});
  if (met.PRESFIELD) group({{"pressatm", &met.PRESSATM}});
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
  for (const Var& v : vars) block([&v](std::string& text, int i) { ld_real_append(text, (*v.values)(i)); });
  block([&fl](std::string& text, int i) { text += ld_int(fl.IWET(i)); });
  for (const Var& v : extra) block([&v](std::string& text, int i) { ld_real_append(text, (*v.values)(i)); });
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
  // The first zone of a cold start begins the file anew; a continuing run adds to it.
  const bool anew = !o.TECPLOT_HIS_STARTED && m.hot.COLD_START;
  if (anew) OUT_CHECK_REPLACEABLE(m, file, TECPLOT_SIGNATURE);
  else if (!o.TECPLOT_HIS_STARTED && OUT_IS_RUN_INPUT(m, file))
    DIAG_PRINT_ERROR("Output file is an input of this run: ", file, "  The file is left as it is");
  TextOutFile f(file, anew ? TextOutFile::CREATE : TextOutFile::APPEND);
  write_zone(m, f, true);
  f.close();
  o.TECPLOT_HIS_STARTED = true;
}
