// Lagrange interpolation in time of forcing series.
//
// PLAGR_FIT finds a window of ORD + 1 consecutive table points around XI and the
// Lagrange weights of XI in it; PLAGR_EVAL applies the weights to one value column of
// the same table, so one fit serves several columns. Nothing is kept between calls:
// the window start ISTART belongs to the caller, who passes it back as the guess for
// the next call (0 or less: no guess).
//
// Tables are 1-based in the model's sense: element 0 of a span is X(1).
#pragma once

#include <span>
#include <string>

// Checks a series once when it is loaded: at least one point and strictly increasing
// times. A bad series stops the run with an error naming it (`what`, such as the file
// and the series).
void PLAGR_CHECK_SERIES(const std::string& what, int NX, std::span<const float> X);

// Weights LB(1..N) of XI for the table X(1..NX), of order ORD = min(NX - 1, N - 1,
// MAXORD). Outside the table the end value is held. LB(ORD+2..N) are 0.
void PLAGR_FIT(int NX, std::span<const float> X, float XI, int N, std::span<float> LB, int MAXORD, int& ORD,
               int& ISTART);

// Window start of order M by bisection: the last table point at or before XI, but not
// above NX - M.
int PLAGR_BISECTION(int NX, int M, std::span<const float> X, float XI);

// Sum over k = 0..ORD of Y(ISTART+k) LB(k+1); 0 when ORD < 0.
float PLAGR_EVAL(int NY, std::span<const float> Y, int N, std::span<const float> LB, int ORD, int ISTART);
