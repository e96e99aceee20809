// ASCII dataset files of the QEL pre/post-processor: one or more datasets, each a
// series of time steps with one value (scalar) or one x, y pair (vector) per data
// point, read whole with every step in file order.
//
// Blocks open with "BEGSCL" or "BEGVEC" and end with "ENDDS"; inside, "ND", "NC",
// "OBJTYPE", "NAME", "RT_JULIAN" and "TIMEUNITS" set the record's fields and each "TS"
// line (status-flag switch, time) is followed by the step's flags (switch 1) and its
// values. Keywords are matched exactly; other lines are skipped. The reader converts
// nothing and checks no count against a grid.
#pragma once

#include <string>

#include "input/list_reader.h"
#include "model/in_def.h"
#include "utilities/array.h"

// Reads every block of `file` into the scalar and vector lists, in file order. A file
// that does not exist gives two empty lists; an error inside a block stops the run with
// "Problem reading scalar dataset: " (or vector) and the name read so far.
void READ_DAT(const std::string& file, int& NSCAL, Array1<SCAL_DATASET>& SCALDAT, int& NVEC,
              Array1<VEC_DATASET>& VECDAT);
// One block from the line after its "BEGSCL" (or "BEGVEC") to its "ENDDS": appends one
// record and counts it.
void READ_SCAL(ListReader& f, int& NSCAL, Array1<SCAL_DATASET>& SCALDAT);
void READ_VEC(ListReader& f, int& NVEC, Array1<VEC_DATASET>& VECDAT);

// The same format into one list whose records carry their number of components.
void READ_DATNEW(const std::string& file, int& NDAT, Array1<SCALVEC_DATASET>& DAT);
void READ_SCALVEC(ListReader& f, int NCOMP, int& NDAT, Array1<SCALVEC_DATASET>& DAT);
