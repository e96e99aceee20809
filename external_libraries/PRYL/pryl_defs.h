// Named constants of the PRYL data file library: the status codes every operation
// may return and the option values of its interface. Free of HDF5 so that every
// component can name a failure without seeing the library's internals.
#pragma once

// Status codes. Zero or positive is success; a negative status is one of these, the
// negative value of a failing HDF5 call, or -1, -2, -3 where an operation says so.
namespace ERRORDEFINITIONS {
constexpr int ERROR_FILE_NOT_HDF5 = -4001;           // HDF5 does not recognise the file
constexpr int ERROR_FILE_NOT_PRYL = -4002;           // HDF5, but no "File Type" of "Pryl"
constexpr int ERROR_ATTRIBUTE_NOT_SIMPLE = -4101;    // not a simple dataspace, or wrong rank
constexpr int ERROR_INCORRECT_DATATYPE = -4201;      // wrong type class
constexpr int ERROR_INCORRECT_SIZE = -4301;          // value count, axis or selection mismatch
constexpr int ERROR_TIMESTEP_NO_VALUES = -4302;      // a time step of zero values or fewer
constexpr int ERROR_WRONG_KIND_OR_SHAPE = -4304;     // wrong group kind, missing or misshapen dataset
constexpr int ERROR_MESH_WRONG_NUM_ELEMS = -4501;    // element count differs from "NumElems"
constexpr int ERROR_MESH_WRONG_NUM_NODES = -4502;    // node count differs from "NumNodes"
constexpr int ERROR_MESH_NOT_MESH_GROUP = -4503;     // "Grouptype" is not "MESH"
constexpr int ERROR_MESH_ELEM_DATASET = -4505;       // element dataset missing or misshapen
constexpr int ERROR_GRID_ENUM_RANGE = -4601;         // grid type, extrusion type or orientation out of range
constexpr int ERROR_GRID_DIMENSIONS = -4602;         // dimensions not 2 or 3, or K on a 2-D grid
constexpr int ERROR_GRID_EXTRUDE_TYPE = -4603;       // extrusion type not supported
constexpr int ERROR_GRID_EXTRUDE_COUNT = -4604;      // extrusion values do not match type and layers
constexpr int ERROR_MINS_MAXS_INCONSISTENT = -9901;  // "Mins" without "Maxs" or the other way round
}  // namespace ERRORDEFINITIONS

// Option values of the interface.
namespace PRYLDEFS {
constexpr float PRL_LIBRARY_VERSION = 2.1f;   // the layout version written to "File Version"
constexpr int COMPRESSION_NONE = -1;          // no filter on time-indexed datasets and properties
constexpr int COMPRESSION_MAX = 9;            // strongest deflate level
constexpr int DATA_LOCATION_CELL = 0;         // location code of the output writers' datasets
constexpr bool OPEN_READ_ONLY = true;         // readers open files read-only
constexpr bool OPEN_READ_WRITE = false;
constexpr bool CREATE_OVERWRITE = true;       // replace an existing file
constexpr bool CREATE_NO_OVERWRITE = false;   // fail when the file exists
constexpr int SETUP_NEW_FILE = 1;             // create the file anew
constexpr int SETUP_OVERWRITE = 2;            // empty the target group of an existing file
constexpr int SETUP_APPEND = 0;               // add to an existing file
constexpr float OUTPUT_NULL_VALUE = -999.0f;  // "nullvalue" of the output writers' datasets
// Property type codes of PRL_GET_PROPERTY_TYPE.
constexpr int PROPERTY_TYPE_INT = 1;
constexpr int PROPERTY_TYPE_FLOAT = 2;
constexpr int PROPERTY_TYPE_DOUBLE = 3;
constexpr int PROPERTY_TYPE_STRING = 4;
constexpr int PROPERTY_TYPE_UINT = 5;
constexpr int PROPERTY_TYPE_OTHER = 11;
}  // namespace PRYLDEFS
