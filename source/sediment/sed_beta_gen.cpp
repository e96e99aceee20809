// Writes the constants of the suspended-load correction factor tables (see
// sed_beta_tables.h for the rule) as a C++ source file: sed_beta_gen <output file>.
// The build runs it once; the file is written under a temporary name and renamed, so
// it is complete or absent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sediment/sed_beta_tables.h"

namespace {

// beta_s at roughness a and profile parameter v over the 100 heights from 30a to 1.
double beta_s(double a, double v, bool rouse) {
  const double xa = 30.0 * a;
  double num = 0.0, den = 0.0;
  for (int n = 1; n <= 100; ++n) {
    const double xi = xa + (n - 1) * (1.0 - xa) / 99.0;
    // The Rouse profile vanishes at the surface, where xi may round to just above 1.
    const double c = rouse ? std::pow(std::max(1.0 - xi, 0.0) / xi * xa / (1.0 - xa), v) : std::exp(-v * xi);
    num += c * std::log(xi / a);
    den += c;
  }
  return num / den / (std::log(1.0 / a) - 1.0);
}

// Thousandths of the entry, at most 1000.
long milli(double b) {
  const long t = std::lround(b * 1000.0);
  return t < 1000 ? t : 1000;
}

bool write_table(std::FILE* f, const char* name, int rows, int cols, double first, double step, bool rouse) {
  if (std::fprintf(f, "const float %s[%d][%d] = {\n", name, rows, cols) < 0) return false;
  for (int i = 1; i <= rows; ++i) {
    const double a = (i - 1) * BETA_ZAP_STEP + BETA_ZAP_FIRST;
    if (std::fputs("    {", f) < 0) return false;
    for (int j = 1; j <= cols; ++j) {
      const double b = beta_s(a, (j - 1) * step + first, rouse);
      if (!std::isfinite(b)) {
        std::fprintf(stderr, "sed_beta_gen: %s(%d, %d) is not a number\n", name, i, j);
        return false;
      }
      const long t = milli(b);
      if (std::fprintf(f, "%s%ld.%03ldf", j > 1 ? (j % 10 == 1 ? ",\n     " : ", ") : "", t / 1000, t % 1000) < 0)
        return false;
    }
    if (std::fputs("},\n", f) < 0) return false;
  }
  return std::fputs("};\n", f) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sed_beta_gen <output file>\n");
    return 2;
  }
  const std::string out = argv[1], tmp = out + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "sed_beta_gen: cannot create %s\n", tmp.c_str());
    return 1;
  }
  bool ok = std::fputs("// Written by sed_beta_gen at build time: the rule is in sediment/sed_beta_tables.h.\n"
                       "#include \"sediment/sed_beta_tables.h\"\n\n",
                       f) >= 0;
  ok = ok && write_table(f, "BETAS_EXP_CONSTANTS", BETA_ZAP_COUNT, BETA_PHIP_COUNT, BETA_PHIP_FIRST, BETA_PHIP_STEP,
                         false);
  ok = ok && std::fputs("\n", f) >= 0;
  ok = ok && write_table(f, "BETAS_ROUSE_CONSTANTS", BETA_ROUSE_ROWS, BETA_R_COUNT, BETA_R_FIRST, BETA_R_STEP, true);
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "sed_beta_gen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
