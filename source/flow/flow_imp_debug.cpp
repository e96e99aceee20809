// Debug checks of an assembled linear system, just before its solve.
//
// A value that is not a number in a source or coefficient spreads through the whole
// solution of the system; a face with a dry side that still carries flux or coupling
// moves water into or out of a dry cell. Each finding is reported with the full
// variable dump of its cell and marks the iteration as diverged (CONV_STATE 0); the
// solve that follows sets the state anew, so the findings show in the messages and
// the debug datasets rather than ending the iteration by themselves.
#include <cmath>

#include "flow/flow_imp_conv.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "output/diag_var.h"
#include "output/output.h"
#include "schemes/computational.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float DRY_FACE_LIMIT = 1e-15f;  // flux and coefficient a face with a dry side may carry

}  // namespace

void CHECK_MOMENTUM(Model& m) {
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  int& CONV_STATE = m.solv.ICONV;
  CONV_STATE = ICONV_GO_ON;
  auto finding = [&](int i, int index, const char* line1, const char* line2) {
    if (line2 != nullptr) DIAG_PRINT_WARNING(line1, line2);
    else DIAG_PRINT_WARNING(line1);
    DIAG_PRINT_VAR(m, i, index);
    CONV_STATE = ICONV_DIVERGED;
  };
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (ISNANKIND(f.SU(i))) finding(i, 2, "Source term su(i) = NaN", "for U velocity component");
    if (ISNANKIND(f.SV(i))) finding(i, 3, "Source term sv(i) = NaN", "for V velocity component");
    if (ISNANKIND(f.SPU(i))) finding(i, 2, "Source term spu(i) = NaN", "for U velocity component");
    if (ISNANKIND(f.SPV(i))) finding(i, 3, "Source term spv(i) = NaN", "for V velocity component");
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      if (ISNANKIND(f.ACOEF(k, i))) finding(i, 2, "Coefficient term acoef(k,i) = NaN", "for velocity fields");
      // A face without a neighbour cell counts as a face with a dry side.
      const int nb = g.CELL2CELL(k, i);
      const bool dry_side = nb < 1 || f.IWET(i) * f.IWET(nb) == 0;
      if (!dry_side) continue;
      if (std::fabs(f.FLUX(k, i)) > DRY_FACE_LIMIT) finding(i, 2, "Non-zero flux between at dry boundary", nullptr);
      if (std::fabs(f.ACOEF(k, i)) >= DRY_FACE_LIMIT)
        finding(i, 2, "Non-zero coefficient at dry boundary for velocity fields", nullptr);
    }
  }
  if (CONV_STATE == ICONV_DIVERGED) WRITE_DEBUG(m);
}

void CHECK_VARIABLES(Model& m, int index) {
  const FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  int& CONV_STATE = m.solv.ICONV;
  CONV_STATE = ICONV_GO_ON;
  bool written = false;
  auto finding = [&](int i, const char* what) {
    diag_write_screen({(ListDirected() << what).str()});
    DIAG_PRINT_VAR(m, i, index);
    CONV_STATE = ICONV_DIVERGED;
  };
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (ISNANKIND(f.SU(i))) finding(i, "su(i)=NaN");
    if (ISNANKIND(f.SP(i))) finding(i, "sp(i)=NaN");
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (ISNANKIND(f.ACOEF(k, i))) finding(i, "acoef(k,i)=NaN");
    if (CONV_STATE == ICONV_DIVERGED && !written) {
      WRITE_DEBUG(m);
      written = true;
    }
  }
}
