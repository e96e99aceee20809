#pragma once
#include "model/flow_def.h"
#include "main/tav_flow.h"
