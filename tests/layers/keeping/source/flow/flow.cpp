#include "flow.h"
#include <omp.h>
