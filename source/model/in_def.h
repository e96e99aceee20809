// Record types of the dataset readers: one dataset of an ASCII dataset file with all
// its time steps, as the block readers fill it.
//
// Data points are the file's own (mesh nodes, grid cells) in file order; steps are in
// file order. Times are in TIMEUNITS as written, RT_JULIAN as written; nothing is
// converted. After a block has been read TIME has NT entries, VAL NT steps and, when
// ISTAT is 1, STAT holds the status flags of every point and step.
#pragma once

#include <string>

#include "utilities/array.h"

struct IN_DEF {
  // Fields every dataset record has.
  struct DATASET_HEADER {
    std::string NAME;        // dataset name (blank until a "NAME" line)
    int OBJTYPE = 0;         // object-type code of the block
    int ND = 0;              // data points of each step
    int NC = 0;              // cell count as written; not used
    int NT = 0;              // steps read
    bool RT_GIVEN = false;   // an "RT_JULIAN" line was read
    float RT_JULIAN = -1.0f; // reference time as written
    int ISTAT = 0;           // status-flag switch of the latest "TS" line
    Array1<float> TIME;      // (NT) time of each step
    std::string TIMEUNITS = "seconds";
    Array2<int> STAT;        // (ND, NT) status flags, only when ISTAT is 1
  };
  struct SCAL_DATASET : DATASET_HEADER {
    Array2<float> VAL;  // (ND, NT)
  };
  struct VEC_DATASET : DATASET_HEADER {
    Array3<float> VAL;  // (ND, 2, NT): x then y of each point
  };
  struct SCALVEC_DATASET : DATASET_HEADER {
    int NCOMP = 1;      // 1 for a scalar block, 2 for a vector block
    Array3<float> VAL;  // (ND, NCOMP, NT)
  };
};

using SCAL_DATASET = IN_DEF::SCAL_DATASET;
using VEC_DATASET = IN_DEF::VEC_DATASET;
using SCALVEC_DATASET = IN_DEF::SCALVEC_DATASET;
