// Cell latitudes from a PRYL property.
#include "input/read_lat.h"

#include "PRYL/prl_binding.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// The "Lats" property of `group` in `file` over the full grid; false when any step of
// the read fails. The file is closed on every path.
bool read_lats(const std::string& file, const std::string& group, Array1<float>& lats) {
  PrlId fid = -1, gid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, true, fid, st);
  if (st < 0) return false;
  PRL_OPEN_GROUP(fid, group, gid, st);
  bool ok = st >= 0;
  if (ok) PRL_READ_PROPERTY_FLOAT(gid, "Lats", lats.size(), lats.data(), st);
  ok = ok && st >= 0;
  PrlStatus cst = 0;
  if (gid > 0) PRL_CLOSE_GROUP(gid, cst);
  PRL_CLOSE_FILE(fid, cst);
  return ok;
}

}  // namespace

void READ_LAT_DATASET(Model& m) {
  GEO_DEF& g = m.geo;
  if (g.LAT.size() < g.NCELLSD) g.LAT.resize(g.NCELLSD);

  // The property lies in the group of the stored dataset path.
  const std::size_t cut = g.LATPATH.rfind('/');
  g.LATPATH = cut == std::string::npos ? std::string() : g.LATPATH.substr(0, cut + 1);

  Array1<float> lats(g.NCELLSFULL);
  if (g.NCELLSFULL < 1 || !read_lats(rtrim(g.LATFILE), g.LATPATH, lats)) {
    DIAG_PRINT_WARNING("Error reading all Latitudes - keeping the average latitude of the cards.",
                       (ListDirected() << "  File: " << rtrim(g.LATFILE)).str(),
                       (ListDirected() << "  Path: " << g.LATPATH).str(),
                       (ListDirected() << "  Latitude:" << g.AVGLAT).str());
    g.LAT.fill(g.AVGLAT);
    return;
  }
  // The value stored for the first cell is not used.
  if (g.NCELLSFULL >= 2) lats(1) = lats(2);
  for (int k = 1; k <= g.NCELLSFULL; ++k)
    if (!(lats(k) >= -90.0f && lats(k) <= 90.0f))
      DIAG_PRINT_ERROR("Latitude out of range -90 to 90 degrees:", (ListDirected() << "  File: " << rtrim(g.LATFILE)).str(),
                       (ListDirected() << "  Path: " << g.LATPATH).str(),
                       (ListDirected() << "  Cell:" << k << " Latitude:" << lats(k)).str());
  MAP_SCAL_FULL2ACTIVE(m, lats, g.LAT);
}
