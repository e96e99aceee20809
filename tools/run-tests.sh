#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer, UndefinedBehavior-
# Sanitizer, checked array indices) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --tests
# No file includes a layer above its own.
python3 tools/check-layers.py
jobs=$(nproc)
# Light optimisation keeps the sanitized build quick on small machines; the test
# sources themselves are built unoptimised.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1" \
  -DTAV_SANITIZE=ON -DTAV_BOUNDS_CHECK=ON -DTAV_TESTS=ON -DTAV_TEST_CODE_FLAGS="-O0"
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export OMP_NUM_THREADS=2
# Tests run side by side: idle threads sleep instead of spinning.
export OMP_WAIT_POLICY=passive
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600
