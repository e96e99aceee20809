// The PRYL dataset writers: every field the flow model stores in a PRYL file
// (solution datasets, the cell areas, debug datasets, hot-start files, statistics)
// goes through WRITESCALH5 (one scalar field) or WRITEVECH5 (one vector field in the
// grid's own axes).
//
// One call writes one time step of one field: the field is carried from the cells to
// the positions of the file (the full grid of a Cartesian or telescoping grid, with
// -999 where no active cell stands; the nodes of a mesh), the file is opened (created
// when it does not exist), the dataset is created with its attributes on first use
// ("Hours", the compression of the cards, the reference time REFTIME, "nullvalue"
// -999), the step is appended and everything is closed again. No handle is kept
// between calls. Every library status is checked: a file that cannot be opened or
// created, an existing file that is not an HDF5 or not a PRYL file, and a dataset
// that cannot be created, extended or closed stop the run naming the file and the
// dataset path. The dataset path is the group text followed directly by the name
// (callers pass groups ending in "/"); no path or name is cut.
#pragma once

#include <string>
#include <string_view>

#include "PRYL/prl_binding.h"
#include "utilities/array.h"

struct Model;

// Kinds of OPEN_CREATE_DATASET.
enum : int { OUT_DATASET_SCALAR = 1, OUT_DATASET_VECTOR = 2 };

// Mode 1 stores every active cell; any other mode stores wet cells only (dry cells
// get the null value). `values` holds one value per cell (NCELLSD on meshes, whose
// nodes also see the ghost cells; at least NCELLS elsewhere); `time` in hours.
void WRITESCALH5(Model& m, const std::string& file, const std::string& group, const std::string& name,
                 const Array1<float>& values, std::string_view units, float time, int mode);
void WRITEVECH5(Model& m, const std::string& file, const std::string& group, const std::string& name,
                const Array1<float>& xvalues, const Array1<float>& yvalues, std::string_view units, float time,
                int mode);

// The same with the time of the step as a double (hours): files whose times must carry
// the clock exactly (hot starts) pass SIM_TIME_SEC / 3600.
void WRITESCALH5_D(Model& m, const std::string& file, const std::string& group, const std::string& name,
                   const Array1<float>& values, std::string_view units, double time, int mode);
void WRITEVECH5_D(Model& m, const std::string& file, const std::string& group, const std::string& name,
                  const Array1<float>& xvalues, const Array1<float>& yvalues, std::string_view units, double time,
                  int mode);

// On an open PRYL file: opens the dataset group at `path`, or creates it as a scalar
// (kind 1) or vector (kind 2) dataset with the writers' attributes; any other kind
// does nothing. `status` is the last library status. A failure to create the dataset
// or any of its attributes stops the run naming `filename` and the path. Nothing is
// written or closed.
void OPEN_CREATE_DATASET(Model& m, PrlId fileid, const std::string& path, PrlId& dset, int kind,
                         std::string_view units, PrlStatus& status, const std::string& filename = "");
