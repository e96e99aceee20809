// Shared pieces of the projection routines: the ellipsoid of the first two parameter
// positions and the lines of their listings and messages.
#include "proj_conv/proj_routine.h"

#include "utilities/fortran_format.h"

// Resolves an ellipsoid from two parameters, builds listing lines from a label and a value, and
// reports failures. The name-and-text form of PJ_FAIL makes two lines and hands them to the list
// form. That one records the code in pc.PROJ_ERROR even when MSG_FLAG silences the print.
PJ_ELLIPSOID PJ_ELLIPSOID_OF(const PROJ_CONV_DEF& pc, double p1, double p2) {
  PJ_ELLIPSOID el;
  if (p1 <= 0.0) {
    el.A = pc.DEFAULT_ELLIPSOID.AXIS;
    el.ES = pc.DEFAULT_ELLIPSOID.ES;
    el.E = pc.DEFAULT_ELLIPSOID.E;
    return el;
  }
  el.A = p1;
  // Axes of 6378137 and 6356752.314 give r = 0.996647 and ES = 0.006694.
  if (p2 > 1.0) {
    const double r = p2 / p1;
    el.ES = 1.0 - r * r;
  } else if (p2 > 0.0) {
    el.ES = p2;
  }
  el.E = std::sqrt(std::fabs(el.ES));
  return el;
}

std::string PJ_LENGTH_LINE(std::string_view label, double metres) {
  return std::string(label) + fmt_f(metres, 12, 2) + " METERS";
}

std::string PJ_ANGLE_LINE(std::string_view label, double radians) {
  DMS_PRINT rec;
  RADDZ0(radians, rec);
  return std::string(label) + DMS_TEXT(rec);
}

std::string PJ_NUMBER_LINE(std::string_view label, double v, int w, int d) {
  return std::string(label) + fmt_f(v, w, d);
}

void PJ_FAIL(PROJ_CONV_DEF& pc, int code, const std::vector<std::string>& lines) {
  PROJ_PRINT_ERROR(pc, lines);
  pc.PROJ_ERROR = code;
}

void PJ_FAIL(PROJ_CONV_DEF& pc, int code, std::string_view name, std::string_view text) {
  PJ_FAIL(pc, code, {" ERROR " + std::string(name), std::string(text)});
}
