// The parent-simulation stage of the boundary set-up and the release of the parent
// geometry at its end.
#pragma once

#include "model/bnd_def.h"

struct Model;

// Sets up parent record `ip`: the kind from the control file's extension ("tavcards"
// in any letter case: this model; anything else: ADCIRC), the parent's card file and
// grid or its mesh, the points in the grid's projection (a parent of this model must
// be in the grid's own projection), the time factor, the start on this run's axis (the
// parent card file's start date where the parent block gave none; a parent without any
// start stops the run), the angle of its currents and the zeroed stored levels.
void BND_PARENT_INIT(Model& m, int ip);
// Releases what only the stencils needed: the connectivity, sizes and activity of a
// parent of this model, the triangles of an ADCIRC parent; the points stay.
void BND_PARENT_RELEASE(PARSIM_RECORD& p);
