// The tables of the suspended-load correction factor beta_s over a logarithmic velocity
// profile: rows by the normalised apparent roughness a = z0/h (0.0001 to 0.012 in steps
// of 0.0001), columns by the parameter of the concentration profile, phi = ws h / eps
// of the exponential profile (0.01 to 100 in steps of 1.01) or the Rouse number R
// (0.001 to 9.951 in steps of 0.05). The axes are uniform: a look-up finds its cell from
// the first value and the step alone. Only the table of the run's profile exists.
#pragma once

#include "utilities/array.h"

struct BETA_AXIS {
  float FIRST = 0.0f;
  float STEP = 0.0f;
  int COUNT = 0;
};

struct BETA_DEF {
  BETA_AXIS ZAP;                 // roughness axis
  BETA_AXIS PHIP;                // phi axis (exponential profile)
  BETA_AXIS R;                   // Rouse-number axis (Rouse profile)
  Array1<float> ZAP_TABLE;       // (ZAP.COUNT)
  Array1<float> PHIP_TABLE;      // (PHIP.COUNT), exponential profile only
  Array1<float> R_TABLE;         // (R.COUNT), Rouse profile only
  Array2<float> BETAS_TABLE;     // (ZAP.COUNT, PHIP.COUNT or R.COUNT); empty with a constant factor
};
