// The linear solvers behind SOLVE, the compressed-row matrix and the incomplete
// factorisations.
//
// Every solver improves the solution of
//   AP(i) phi(i) - sum_k ACOEF(k,i) phi(CELL2CELL(k,i)) = SU(i),   i = 1..NCELLS,
// from the PHI it receives, writes PHI(1..NCELLS) and never the ghost entries, and may
// set ICONV = 0 when it finds its iteration diverging. NSWP is the sweep, iteration or
// restart-cycle count of the equation.
#pragma once

#include "utilities/array.h"

struct Model;
struct ILU_FACTORS;

// Point sweeps: static blocks of cells, one parallel region per call.
void GAUSS_SEIDEL(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
                  Array1<float>& PHI);
void GAUSS_SEIDEL_SOR(Model& m, int NSWP, float OMEGA, const Array2<float>& ACOEF, const Array1<float>& AP,
                      const Array1<float>& SU, Array1<float>& PHI);
// The same sweeps, the cells shared in five-cell groups after a head on the master thread.
void SOLV_GS(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
             Array1<float>& PHI);
void SOLV_SOR(Model& m, int NSWP, float OMEGA, const Array2<float>& ACOEF, const Array1<float>& AP,
              const Array1<float>& SU, Array1<float>& PHI);
// Symmetric pairs (forward then backward sweep); NSWP / 2 pairs.
void SOLV_SGS(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
              Array1<float>& PHI);
void SOLV_SSOR(Model& m, int NSWP, float OMEGA, const Array2<float>& ACOEF, const Array1<float>& AP,
               const Array1<float>& SU, Array1<float>& PHI);
// Symmetric over-relaxation whose factor rises as 1 + 0.8 tanh(0.3 k) over the pairs k.
void SOLV_SSORAC(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
                 Array1<float>& PHI);

// Compressed-row index of the active-cell couplings (once per run) and the value refills.
void INDEXM(Model& m);
void DIAGONAL_POINTER_CR(Model& m);
void MATRIX_POINTER_CR(Model& m);
void COEF2CSR(Model& m, const Array2<float>& ACOEF, const Array1<float>& AP);  // parallel
void ILU_CR(Model& m, const Array2<float>& ACOEF, const Array1<float>& AP);    // serial
// C(i) = sum_p AA(p) B(JA(p)) over the rows of a CSR matrix; IA, JA, AA point to entry 1.
void CEAAMBK(int n, const float* AA, const int* JA, const int* IA, const float* B, float* C);

// Incomplete LU with threshold, fill limit LFIL and column pivoting of the compressed-row
// matrix; status 0. The permutation is kept and applied by LUSOL.
void ILUTP(Model& m, int n, int& status);
// Readies factors for the triangular solve: the entry of each row's L part with the
// largest column, and of its U part with the smallest, goes to the end of the part
// (the order the solve takes them in), and each U row is scaled by its inverse pivot.
void SOLV_ORDER_ROWS(ILU_FACTORS& F, int n);
// Reorders A(1..n) so that its ncut largest magnitudes come first (IND follows).
void QSPLIT(float* A, int* IND, int n, int ncut);
// X = M^-1 y with the incomplete factors; y and X point to entry 1 and may coincide.
void LUSOL(Model& m, int n, const float* y, float* X);
// The same called by every thread of a parallel region: it waits for y to be complete
// and returns when X is.
void LUSOL_TEAM(Model& m, int n, const float* y, float* X);
// Incomplete LU without fill on the pattern of the matrix.
void ILU0(Model& m, int n);

// Restarted GMRES(3) and BiCGStab, right-preconditioned with ILUTP. With `factorise`
// false the incomplete factors already stored serve (same matrix as their last call).
void PGMRES(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
            Array1<float>& PHI, bool factorise = true);
void PBICGSTAB(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& SU,
               Array1<float>& PHI, bool factorise = true);

// Five-point solvers (faces 1..4, cells in row order): incomplete-Cholesky conjugate
// gradient, incomplete-Cholesky BiCGStab and Stone's strongly implicit procedure.
void ICCG5(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& B,
           Array1<float>& PHI);
void ICCGSTAB5(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& B,
               Array1<float>& PHI);
void SIP5(Model& m, int NSWP, const Array2<float>& ACOEF, const Array1<float>& AP, const Array1<float>& B,
          Array1<float>& PHI);
