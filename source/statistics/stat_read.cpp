// Read-back of the statistics at a hot start: the maxima and sums kept so far come back
// from the first time step of their datasets in the statistics file, so that a run
// continued inside the global window goes on from them.
#include <algorithm>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "input/read_datasets.h"
#include "model/model.h"
#include "statistics/stat_catalogue.h"
#include "statistics/statistics.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

void STAT_READ(Model& m) {
  STAT_DEF& s = m.stat;
  const std::string file = rtrim(s.STATFILE);
  const std::string label = rtrim(m.out.SIMLABEL);

  // The file and the group of this simulation label must be there.
  PrlId fid = -1, gid = -1;
  PrlStatus st = 0;
  if (file_exists(file)) PRL_OPEN_FILE(file, PRYLDEFS::OPEN_READ_ONLY, fid, st);
  if (!file_exists(file) || st < 0) {
    DIAG_PRINT_WARNING("Could not open simulation statistics file: ", file);
    return;
  }
  PRL_OPEN_GROUP(fid, label, gid, st);
  const bool group_found = st >= 0;
  PrlStatus ignored = 0;
  if (group_found) PRL_CLOSE_GROUP(gid, ignored);
  PRL_CLOSE_FILE(fid, ignored);
  if (!group_found) {
    DIAG_PRINT_WARNING("Invalid dataset in simulation statistics file: ", file, "  Path: ", label);
    return;
  }

  // The datasets of the read-back in their order; the sediment ones with sediment
  // statistics only.
  std::vector<const StatDataset*> reads;
  for (const StatDataset& d : STAT_CATALOGUE())
    if (d.readback > 0 && (d.group == StatGroup::FLOW || (d.group == StatGroup::SED && s.STATSEDON))) reads.push_back(&d);
  std::sort(reads.begin(), reads.end(), [](const StatDataset* a, const StatDataset* b) { return a->readback < b->readback; });
  for (const StatDataset* d : reads) {
    const std::string path = rtrim(s.STATGROUP) + std::string(d->name);
    int status = 0;
    if (d->y)
      READVECH5(m, file, path, s.*(d->x), s.*(d->y), status);
    else
      READSCALH5(m, file, path, s.*(d->x), status);
    if (status < 0) DIAG_PRINT_ERROR("Could not read scalar dataset from", "  File: " + file, "  Path: " + path);
  }

  // A cell never wet in the stored period holds the null value: it has no maximum yet.
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (s.ETAMAX(i) == -999.0f) s.ETAMAX(i) = -STAT_HUGE;
}
