// Time-step helpers of the PRYL library: growing and addressing the time-indexed
// datasets ("Times", "Values", "Mins", "Maxs", "Active", "Indices") of a dataset group.
//
// The group's "NumTimes" attribute, when present and not negative, is the number of
// valid time steps: the helpers see the time axis as no longer than it, whatever the
// dataset holds on disk, and an append goes to the row after the last valid one. The
// helpers only extend and address existing datasets; rows and columns count from 0.
#pragma once

#include <vector>

#include "PRYL/pryl.h"

// Rank, current and maximum sizes of a dataset of the group, the first size limited by
// "NumTimes" (minus one while a step is in progress, that is after the append raised
// it for the step being written). 0, or HDF5's negative value.
int prltGetSimpleDataspaceInfoFromName(hid_t group, const char* name, bool in_progress, int* rank,
                                       std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims);
// "NumTimes" of the group, or -1 when it is absent or unreadable; always 1.
int prltGetNumTimes(hid_t group, int* count);
// Raises a present, not negative "NumTimes" by one; always 1.
int prltIncrementNumTimes(hid_t group);

int prltAppendDset1DDouble(hid_t group, const char* name, hsize_t count, const double* values);
int prltAppendDset1DFloat(hid_t group, const char* name, hsize_t count, const float* values);
int prltExtendDset2D(hid_t group, const char* name, hsize_t rows, hsize_t rowlen, hid_t type);
int prltExtendDset3D(hid_t group, const char* name, hsize_t rows, hsize_t n2, hsize_t n3, hid_t type);

int prltReadDset1DDouble(hid_t group, const char* name, hsize_t count, double* values);
int prltReadDset1DFloat(hid_t group, const char* name, hsize_t count, float* values);
int prltReadDset2DDoublePortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                                hsize_t ncols, double* values);
int prltReadDset2DFloatPortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                               hsize_t ncols, float* values);
int prltReadDset2DIntPortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                             hsize_t ncols, int* values);
int prltReadDset2DBytePortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                              hsize_t ncols, unsigned char* values);
int prltReadDset3DDoublePortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                                hsize_t ncols, hsize_t comp0, hsize_t ncomps, double* values);
int prltReadDset3DFloatPortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                               hsize_t ncols, hsize_t comp0, hsize_t ncomps, float* values);

// Reads (write = false) or writes the listed points of a floating dataset, one
// position per axis and point, in the order of the list.
int prltReadWriteDsetFloatPoints(hid_t group, bool write, const char* name, hsize_t npoints, const hsize_t* coords,
                                 int rank, float* values);
// Selects the listed points on the dataset's dataspace, handed back in `space`.
int prltSelectPoints(hid_t dset, int rank, hsize_t npoints, const hsize_t* coords, hid_t* space);
