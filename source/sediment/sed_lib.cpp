// Sediment formula library: incipient motion.
#include "sediment/sed_lib.h"

#include <cmath>

float SHIELDS_SOULSBY(float dstar) {
  return 0.3f / (1.0f + 1.2f * dstar) + 0.055f * (1.0f - std::exp(-0.02f * dstar));
}
