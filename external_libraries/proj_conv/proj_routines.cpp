// The projection routines of the package, one case per system code. A routine plugs
// in by a class derived from PROJ_ROUTINE_KIND (proj_conv_def.h) and one line here; a
// system without a case has no routine, and the drivers refuse it with their status
// PROJ_NO_ROUTINE (GTPZ0) or PROJ_NO_ROUTINE_GTRN (GTRNZ0).
#include "proj_conv/proj_routine.h"

// Turns system codes into routine objects and error codes into text. PROJ_ROUTINE_OF picks the
// slot of a code, has PROJ_NEW_ROUTINE build the object on first use and hands back the stored one
// afterwards, so what an initialisation left in the object is still there at the next call.
// PROJ_ERROR_TEXT is independent of both and works from the number alone. Where several codes
// share a maker function, the code or a flag is passed on to tell them apart.
std::unique_ptr<PROJ_ROUTINE> PROJ_NEW_ROUTINE(int routine) {
  switch (routine) {
    case 1: return PJ_NEW_UTM(false);
    case PROJ_ROUTINE_PJ01: return PJ_NEW_UTM(true);
    case 2: return PJ_NEW_STATE_PLANE();
    case 3: case 4: case 5: case 6: return PJ_NEW_CONIC(routine);
    case 7: case 8: return PJ_NEW_POLY_EQDC(routine);
    case 9: return PJ_NEW_TRANSVERSE_MERCATOR();
    case 10: case 11: case 12: case 13: case 14: case 15: return PJ_NEW_AZIMUTHAL(routine);
    case 16: case 17: case 18: case 19: return PJ_NEW_WORLD(routine);
    case 20: return PJ_NEW_OBLIQUE_MERCATOR();
    case 21: return PJ_NEW_SPACE_OBLIQUE_MERCATOR();
    default: return nullptr;
  }
}

// The slot keeps ownership: the caller gets a bare pointer that it must not delete, or null for a
// code outside the range.
PROJ_ROUTINE* PROJ_ROUTINE_OF(PROJ_CONV_DEF& pc, int routine) {
  PROJ_ROUTINE_SLOT* slot = nullptr;
  // This code has a slot of its own and is tested first, ahead of the range check that guards the
  // array index.
  if (routine == PROJ_ROUTINE_PJ01)
    slot = &pc.PJ01;
  else if (routine >= 1 && routine < PROJ_SYSTEMS)
    slot = &pc.ROUTINES[static_cast<std::size_t>(routine)];
  else
    return nullptr;
  if (!slot->P) slot->P = PROJ_NEW_ROUTINE(routine);
  return slot->P.get();
}

std::string PROJ_ERROR_TEXT(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 35: case 46: case 55: case 64: case 85: case 95: case 195: case 214:
    case 215:
      return "latitude iteration did not converge";
    case 11: return "illegal UTM zone";
    case 21: return "illegal state plane zone";
    case 31: case 41: return "standard parallels on opposite sides of the equator";
    case 81: case 96: case 156: case 201: case 202: return "projection parameters undefined";
    case 44: case 53: case 103: case 113: case 123: case 133: case 143: case 153: case 205:
      return "point cannot be projected";
    case 74: return "point off the map, or its latitude did not converge";
    case 115: case 125: case 145: case 155: case 164: case 174: case 194: return "point off the map";
    case 12: case 22: case 32: case 42: case 51: case 61: case 71: case 82: case 91: case 101: case 111: case 121:
    case 131: case 141: case 151: case 161: case 171: case 181: case 191: case 203: case 211:
      return "missing projection parameters";
    case 13: case 14: case 23: case 25: case 33: case 34: case 43: case 45: case 52: case 54: case 62: case 63:
    case 72: case 73: case 83: case 84: case 92: case 94: case 102: case 104: case 112: case 114: case 122:
    case 124: case 132: case 134: case 142: case 144: case 152: case 154: case 162: case 163: case 172:
    case 173: case 182: case 183: case 192: case 193: case 204: case 206: case 212: case 213:
      return "projection not initialised";
    // Code 0 and codes in no group give an empty text.
    default: return "";
  }
}
