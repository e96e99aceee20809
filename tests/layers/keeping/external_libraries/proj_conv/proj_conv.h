#pragma once
#include "PRYL/prl_binding.h"
#include "utilities/diag_lib.h"
