#pragma once
#include "model/geo_def.h"
#include "proj_conv/proj_conv.h"
#include "utilities/array.h"
