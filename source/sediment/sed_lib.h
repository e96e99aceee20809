// Sediment formula library: incipient motion.
#pragma once

// Critical Shields number of Soulsby for the dimensionless grain size D*:
// 0.3/(1 + 1.2 D*) + 0.055 (1 - exp(-0.02 D*)).
float SHIELDS_SOULSBY(float dstar);
