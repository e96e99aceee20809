#pragma once
#include "utilities/array.h"
