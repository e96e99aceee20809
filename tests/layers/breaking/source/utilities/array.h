#pragma once
#include "model/flow_def.h"
