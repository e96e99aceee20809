// Refresh cadence of the explicit drivers: friction, eddy viscosity and forcing are
// refreshed on every nupdate-th step (steps 1, 21, 41, ...).
#pragma once

struct NUPDATEMOD {
  int nupdate = 0;          // refresh interval in steps: 20
  int iupdate = 0;          // refresh counter: 20 at entry
  bool lupdate = false;     // this step refreshes
};
