// Shell sort of a key array with an integer companion.
#include "dredge/dredge_sort.h"

namespace {

template <class Real>
void shell_sort_pairs(Array1<Real>& X, Array1<int>& Y, int N) {
  // The first pass uses the largest increment of 1, 4, 13, 40, ... not above N.
  int h = 1;
  do {
    h = 3 * h + 1;
  } while (h <= N);
  do {
    h /= 3;
    // Straight insertion among the entries h apart; an entry moves down only past
    // strictly larger keys.
    for (int i = h + 1; i <= N; ++i) {
      const Real v = X(i);
      const int w = Y(i);
      int j = i;
      while (X(j - h) > v) {
        X(j) = X(j - h);
        Y(j) = Y(j - h);
        j -= h;
        if (j <= h) break;
      }
      X(j) = v;
      Y(j) = w;
    }
  } while (h > 1);
}

}  // namespace

void SORT2(Array1<float>& X, Array1<int>& Y, int N) { shell_sort_pairs(X, Y, N); }

void SORT2DP(Array1<double>& X, Array1<int>& Y, int N) { shell_sort_pairs(X, Y, N); }
