// Set-up of the sediment inflow strings.
#include "sediment/sed_bnd.h"

#include <string>

#include "boundaries/bnd_pryl.h"
#include "model/model.h"
#include "PRYL/prl_binding.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace {

// True when the PRYL group of a flow string's cells holds a sediment series.
bool has_sediment_series(const std::string& file, const std::string& path) {
  if (FILEEXT(file).compare(0, 2, "h5") != 0) return false;
  BndPrylFile f;
  if (!f.open(rtrim(file))) return false;
  const PrlId gid = f.group(rtrim(path));
  if (gid <= 0) return false;
  int n = 0;
  PrlStatus st = -1;
  PRL_GET_PROPERTY_NUMBER(gid, "Sed_Times", n, st);
  return st >= 0;
}

template <class R>
void refuse_strings_with_series(const Array1<R>& strings, const char* kind) {
  for (int k = 1; k <= strings.size(); ++k)
    if (has_sediment_series(strings(k).BIDFILE, strings(k).BIDPATH))
      DIAG_PRINT_ERROR("Sediment inflow series of boundary strings are not available in this version of the model",
                       std::string("  ") + kind + " string " + std::to_string(k) + " has \"Sed_Times\" in its group",
                       "  File: " + rtrim(strings(k).BIDFILE), "  Path: " + rtrim(strings(k).BIDPATH));
}

}  // namespace

void SEDBND_INIT(Model& m) {
  SED_DEF& s = m.sed;
  if (s.NSEDFLUX > 0 || s.NSEDSOURCE > 0)
    DIAG_PRINT_ERROR("Sediment cell strings are not available in this version of the model",
                     "  Cards SEDIMENT_FLUX_CELLSTRING: " + std::to_string(s.NSEDFLUX) +
                         ", SEDIMENT_SOURCE_CELLSTRING: " + std::to_string(s.NSEDSOURCE));
  const BND_DEF& b = m.bnd;
  refuse_strings_with_series(b.Q_STR, "Flux");
  refuse_strings_with_series(b.TH_STR, "Tidal");
  refuse_strings_with_series(b.H_STR, "Water level");
  refuse_strings_with_series(b.MH_STR, "Multiple water level");
  s.SED_STR.deallocate();
  s.NSEDSTR = s.NSEDFLUX + s.NSEDSOURCE;
  s.SEDBND.allocate(s.NSEDSTR, s.NSED, 0.0f);
}
