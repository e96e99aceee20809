#pragma once
#include "boundaries/bnd_terms.h"
#include "model/flow_def.h"
#include "not_in_the_tree.h"
