// Model arrays with explicit lower bounds, stored in Fortran (column-major) order.
//
// Cell arrays run 1..NCELLSD, face tables are (k, i) with the face index k fastest,
// exactly as the component tables are written. With TAV_BOUNDS_CHECK defined (the
// test build) every index is checked and a slip aborts with the offending index;
// the release build compiles to plain indexing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

#if defined(TAV_BOUNDS_CHECK)
#define TAV_INDEX_CHECK(cond, ...)                       \
  do {                                                   \
    if (!(cond)) tav_array_index_fault(__VA_ARGS__);     \
  } while (0)
#else
#define TAV_INDEX_CHECK(cond, ...) \
  do {                             \
  } while (0)
#endif

// Asks for transparent huge pages on a range of whole 2 MB pages; a kernel without them
// keeps the usual pages.
inline void tav_advise_huge_pages(void* p, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  (void)madvise(p, bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

[[noreturn]] inline void tav_array_index_fault(const char* what, long a, long lo, long hi) {
  std::fprintf(stderr, "array index out of range in %s: %ld not in [%ld, %ld]\n", what, a, lo, hi);
  std::abort();
}

// Storage of the model arrays. Arrays of a few megabytes and more (the fields and face
// tables of large grids, the incomplete factors) start on a 2 MB boundary and are
// offered to the kernel for transparent huge pages, which spares the passes over them
// most of their address-translation misses; smaller ones come from the usual heap.
template <class T>
struct ArrayStore {
  using value_type = T;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kLarge = 2 * kHugePage;
  ArrayStore() = default;
  template <class U>
  ArrayStore(const ArrayStore<U>&) noexcept {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (p == nullptr) throw std::bad_alloc();
    tav_advise_huge_pages(p, rounded);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kLarge) ::operator delete(p);
    else std::free(p);
  }
  template <class U>
  bool operator==(const ArrayStore<U>&) const noexcept {
    return true;
  }
};

template <class T>
using ArrayVector = std::vector<T, ArrayStore<T>>;

// One-dimensional array, indices lo..hi (1..n by default).
template <class T>
class Array1 {
 public:
  Array1() = default;
  explicit Array1(int n, const T& v = T{}) { allocate(1, n, v); }
  Array1(int lo, int hi, const T& v) { allocate(lo, hi, v); }

  void allocate(int n, const T& v = T{}) { allocate(1, n, v); }
  void allocate(int lo, int hi, const T& v) {
    lo_ = lo;
    n_ = hi >= lo ? hi - lo + 1 : 0;
    d_.assign(static_cast<std::size_t>(n_), v);
  }
  void deallocate() {
    d_.clear();
    d_.shrink_to_fit();
    n_ = 0;
    lo_ = 1;
  }
  // Keeps the values of the common index range; new elements take v.
  void resize(int n, const T& v = T{}) {
    n_ = n > 0 ? n : 0;
    d_.resize(static_cast<std::size_t>(n_), v);
  }

  T& operator()(int i) {
    TAV_INDEX_CHECK(i >= lo_ && i < lo_ + n_, "Array1", i, lo_, lo_ + n_ - 1);
    return d_[static_cast<std::size_t>(i - lo_)];
  }
  const T& operator()(int i) const {
    TAV_INDEX_CHECK(i >= lo_ && i < lo_ + n_, "Array1", i, lo_, lo_ + n_ - 1);
    return d_[static_cast<std::size_t>(i - lo_)];
  }

  void fill(const T& v) { d_.assign(d_.size(), v); }
  bool allocated() const { return n_ > 0; }
  int size() const { return n_; }
  int lbound() const { return lo_; }
  int ubound() const { return lo_ + n_ - 1; }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }
  typename ArrayVector<T>::iterator begin() { return d_.begin(); }
  typename ArrayVector<T>::iterator end() { return d_.end(); }
  typename ArrayVector<T>::const_iterator begin() const { return d_.begin(); }
  typename ArrayVector<T>::const_iterator end() const { return d_.end(); }

 private:
  ArrayVector<T> d_;
  int lo_ = 1;
  int n_ = 0;
};

// Two-dimensional table (k, i), k fastest; lower bounds default to 1.
template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int n1, int n2, const T& v = T{}) { allocate(n1, n2, v); }

  void allocate(int n1, int n2, const T& v = T{}) { allocate(1, n1, 1, n2, v); }
  void allocate(int lo1, int hi1, int lo2, int hi2, const T& v = T{}) {
    lo1_ = lo1;
    lo2_ = lo2;
    n1_ = hi1 >= lo1 ? hi1 - lo1 + 1 : 0;
    n2_ = hi2 >= lo2 ? hi2 - lo2 + 1 : 0;
    d_.assign(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2_), v);
  }
  void deallocate() {
    d_.clear();
    d_.shrink_to_fit();
    n1_ = n2_ = 0;
    lo1_ = lo2_ = 1;
  }
  // Views the same storage with extents n1 x n2 (lower bounds 1); the element count
  // must stay the same. Nothing is moved or allocated: a field laid out for a grid
  // and the same field for the grid turned by a quarter turn share their storage.
  void reshape(int n1, int n2) {
    if (n1 < 0 || n2 < 0 || static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) != d_.size())
      tav_array_index_fault("Array2 reshape", static_cast<long>(n1) * n2, 0, static_cast<long>(d_.size()));
    lo1_ = lo2_ = 1;
    n1_ = n1;
    n2_ = n2;
  }

  T& operator()(int k, int i) { return d_[offset(k, i)]; }
  const T& operator()(int k, int i) const { return d_[offset(k, i)]; }

  void fill(const T& v) { d_.assign(d_.size(), v); }
  bool allocated() const { return !d_.empty(); }
  int size() const { return static_cast<int>(d_.size()); }
  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int lbound1() const { return lo1_; }
  int ubound1() const { return lo1_ + n1_ - 1; }
  int lbound2() const { return lo2_; }
  int ubound2() const { return lo2_ + n2_ - 1; }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }

 private:
  std::size_t offset(int k, int i) const {
    TAV_INDEX_CHECK(k >= lo1_ && k < lo1_ + n1_, "Array2 first index", k, lo1_, lo1_ + n1_ - 1);
    TAV_INDEX_CHECK(i >= lo2_ && i < lo2_ + n2_, "Array2 second index", i, lo2_, lo2_ + n2_ - 1);
    return static_cast<std::size_t>(k - lo1_) +
           static_cast<std::size_t>(i - lo2_) * static_cast<std::size_t>(n1_);
  }
  ArrayVector<T> d_;
  int lo1_ = 1, lo2_ = 1;
  int n1_ = 0, n2_ = 0;
};

// Three-dimensional table (a, b, c), a fastest; lower bounds 1.
template <class T>
class Array3 {
 public:
  Array3() = default;
  Array3(int n1, int n2, int n3, const T& v = T{}) { allocate(n1, n2, n3, v); }

  void allocate(int n1, int n2, int n3, const T& v = T{}) {
    n1_ = n1 > 0 ? n1 : 0;
    n2_ = n2 > 0 ? n2 : 0;
    n3_ = n3 > 0 ? n3 : 0;
    d_.assign(static_cast<std::size_t>(n1_) * n2_ * n3_, v);
  }
  void deallocate() {
    d_.clear();
    d_.shrink_to_fit();
    n1_ = n2_ = n3_ = 0;
  }

  T& operator()(int a, int b, int c) { return d_[offset(a, b, c)]; }
  const T& operator()(int a, int b, int c) const { return d_[offset(a, b, c)]; }

  void fill(const T& v) { d_.assign(d_.size(), v); }
  bool allocated() const { return !d_.empty(); }
  int size1() const { return n1_; }
  int size2() const { return n2_; }
  int size3() const { return n3_; }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }

 private:
  std::size_t offset(int a, int b, int c) const {
    TAV_INDEX_CHECK(a >= 1 && a <= n1_, "Array3 first index", a, 1, n1_);
    TAV_INDEX_CHECK(b >= 1 && b <= n2_, "Array3 second index", b, 1, n2_);
    TAV_INDEX_CHECK(c >= 1 && c <= n3_, "Array3 third index", c, 1, n3_);
    return static_cast<std::size_t>(a - 1) +
           static_cast<std::size_t>(n1_) * (static_cast<std::size_t>(b - 1) +
                                            static_cast<std::size_t>(n2_) * static_cast<std::size_t>(c - 1));
  }
  ArrayVector<T> d_;
  int n1_ = 0, n2_ = 0, n3_ = 0;
};
