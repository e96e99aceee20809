// Vector kernels of the Krylov solvers, NaN tests, and the series utilities of the
// computational library.
//
// The kernels work on the first n entries of single-precision vectors; a vector is
// passed as a pointer to its entry 1 (an Array1's data(), or a column of a table).
// Each kernel does the remainder of n modulo its block length on the calling thread
// and shares the fixed-length blocks of the rest among the threads with a static
// schedule; the sums are reductions of per-thread partial sums.
//
// The series utilities smooth forcing series (running means, amplitude/direction
// pairs as vectors), average amplitude/direction pairs, turn vector fields through an
// angle and analyse the principal axes of a pair of series.
#pragma once

// Sums, on `team` threads (0: the runtime's count).
float ADBK(int n, const float* a, const float* b, int team = 0);  // sum a(i) b(i)
float ADAK(int n, const float* a, int team = 0);                  // sum a(i)^2
float SUMABSK(int n, const float* a, int team = 0);               // sum |a(i)|

// Element-wise updates.
void CEAMBK(int n, const float* a, const float* b, float* c);  // c = a b
void AEAMBK(int n, float* a, const float* b);                  // a = a b
void AEAPBK(int n, float* a, const float* b);                  // a = a + b
void AESMAK(int n, float s, float* a);                         // a = s a (exact zeros when s = 0)
void AESMBK(int n, float s, const float* b, float* a);         // a = s b (exact zeros when s = 0)
void AESMBPAK(int n, float s, const float* b, float* a);       // a = s b + a (untouched when s = 0)
// a = sum_j c(j) B(:,j) with B an n-by-m table stored by columns.
void AESUMBMCK(int n, int m, const float* B, const float* c, float* a);

// NaN tests: true exactly when the value is not equal to itself.
bool ISNANKIND(float x);
bool ISNANSINGLE(float x);
bool ISNANDOUBLE(double x);

// Centred running mean of odd width NW (an even NW is raised by one and written
// back), applied NITER times; the window shrinks symmetrically at the ends.
void MOVING_AVERAGE(int NITER, int& NW, int N, float* X);
// Amplitude/direction pairs (radians) smoothed as vectors; directions return in (-pi, pi].
void SMOOTHAMPDIR(int NITER, int& NW, int N, float* A, float* D);
// Amplitude and direction (in [0, 2 pi)) of the mean vector of N pairs; zeros for N < 1.
void AVGAMPDIR(int N, const float* A, const float* D, float& AMEAN, float& DMEAN);
// Turns the first N vector pairs into axes rotated counter-clockwise by ANG degrees.
void ROTATE_VECTOR(int NDIM, int N, float ANG, float* VECX, float* VECY);
// Normalised centred convolution with NW weights; windows are truncated at the ends.
void CONV1D(int NW, const float* W, int N, float* X);
// NITER passes of the normalised convolution with NW equal weights.
void SMOOTH1D(int NITER, int NW, int N, float* X);
// Principal axes (radians), variances along them and correlation of N pairs; zeros for N < 2.
void PCA(int NDIM, int N, const float* VX, const float* VY, float& THETA1, float& THETA2, float& LAMBDA1,
         float& LAMBDA2, float& R);
