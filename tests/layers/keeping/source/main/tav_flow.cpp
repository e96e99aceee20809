#include "boundaries/bnd_terms.h"
#include "flow/flow.h"
#include "model/flow_def.h"
