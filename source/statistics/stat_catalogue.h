// The datasets of the statistics file, group by group in the order they are written:
// one table that drives the allocation, the normalisation at a write, the write, the
// reset after it, and the sums in progress that a hot-start file carries to a
// continued run.
#pragma once

#include <span>
#include <string_view>

#include "model/hot_def.h"
#include "model/stat_def.h"

struct Model;

enum class StatGroup { FLOW, SED, SAL, WAVE };

// What a write does to a dataset's arrays before writing them: nothing, the mean over
// the period's samples (times 1/count), the sediment weight (interval over period), or
// the length of another pair of arrays (after their own scaling).
enum class StatScale { KEEP, MEAN, WEIGHT, LENGTH };

using StatField = Array1<float> STAT_DEF::*;

struct StatDataset {
  StatGroup group;
  std::string_view name, unit;
  StateKind kind;             // what a sample of it is, for the check of the sums read back
  StatField x;                // the values, the x component of a vector
  StatField y;                // the y component; nullptr for a scalar
  bool no_polygons;           // kept and written only on grids without polygon cells
  StatScale scale;
  float start;                // value at set-up and, when `reset`, after every write
  bool reset;                 // set back to `start` after every write
  StatField lx = nullptr, ly = nullptr;  // the pair whose length a LENGTH dataset holds
};

// The whole catalogue, groups in the order flow, sediment, salinity, waves.
std::span<const StatDataset> STAT_CATALOGUE();

// Datasets of the group written on this grid.
bool STAT_KEPT(const Model& m, const StatDataset& d);

// The group's arrays of this grid allocated over every cell with their start values.
void STAT_ALLOCATE(Model& m, StatGroup g);
// Every active cell: the scaled sums (f per sample, w the sediment weight), then the
// lengths.
void STAT_NORMALISE(Model& m, StatGroup g, float f, float w);
// The group's datasets at the current time into the statistics file, every active
// cell's value (on meshes the node values, formed from the active cells around them).
void STAT_WRITE_GROUP(Model& m, StatGroup g);
// Every active cell of the arrays to reset back to their start values.
void STAT_RESET(Model& m, StatGroup g);
// The time (hours) of the group's last period in the statistics file, -1 when the file
// holds none.
double STAT_LAST_WRITTEN(const Model& m, StatGroup g);
