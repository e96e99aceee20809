// The projection routines of the package, one case per system code: a routine plugs
// in by a class derived from PROJ_ROUTINE_KIND (proj_conv_def.h) and one line here,
// such as "case 18: return std::make_unique<PJ18Z0>();". A
// system without a case has no routine, and the drivers refuse it with their status
// PROJ_NO_ROUTINE (GTPZ0) or PROJ_NO_ROUTINE_GTRN (GTRNZ0).
#include "proj_conv/proj_conv.h"

std::unique_ptr<PROJ_ROUTINE> PROJ_NEW_ROUTINE(int routine) {
  switch (routine) {
    default:
      return nullptr;
  }
}

PROJ_ROUTINE* PROJ_ROUTINE_OF(PROJ_CONV_DEF& pc, int routine) {
  PROJ_ROUTINE_SLOT* slot = nullptr;
  if (routine == PROJ_ROUTINE_PJ01)
    slot = &pc.PJ01;
  else if (routine >= 1 && routine < PROJ_SYSTEMS)
    slot = &pc.ROUTINES[static_cast<std::size_t>(routine)];
  else
    return nullptr;
  if (!slot->P) slot->P = PROJ_NEW_ROUTINE(routine);
  return slot->P.get();
}
