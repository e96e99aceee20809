// Block layout shared by the vector kernels of the computational library and the
// solvers that fuse several kernels into one pass.
//
// A kernel over n entries does the remainder of n modulo its block length K on the
// calling thread and shares the whole blocks of K among the threads with a static
// schedule. A sum is the head's sum plus the reduction of per-thread partial sums, so
// a fused pass that uses the same K adds the same terms in the same order as the
// kernel it replaces.
#pragma once

// Block lengths of the library's sums: products of two vectors, and squares and
// magnitudes of one.
constexpr int kDotBlock = 5;
constexpr int kNormBlock = 7;

// Splits n entries into a serial head of n mod K entries and whole blocks of K.
template <int K>
struct KernelBlocks {
  explicit KernelBlocks(int n) : head(n > 0 ? n % K : 0), count(n > 0 ? n / K : 0) {}
  int head;
  int count;
};

// Sum of term(i) over 0 <= i < n; term may also write entry i, which it alone touches.
template <int K, class Term>
float reduce_blocks(int n, Term term) {
  const KernelBlocks<K> b(n);
  float sum = 0.0f;
  for (int i = 0; i < b.head; ++i) sum += term(i);
  float part = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : part)
  for (int blk = 0; blk < b.count; ++blk) {
    const int i0 = b.head + blk * K;
    for (int j = 0; j < K; ++j) part += term(i0 + j);
  }
  return sum + part;
}

// op(i) for 0 <= i < n, each entry written by exactly one thread.
template <int K, class Op>
void update_blocks(int n, Op op) {
  const KernelBlocks<K> b(n);
  for (int i = 0; i < b.head; ++i) op(i);
#pragma omp parallel for schedule(static)
  for (int blk = 0; blk < b.count; ++blk) {
    const int i0 = b.head + blk * K;
    for (int j = 0; j < K; ++j) op(i0 + j);
  }
}
