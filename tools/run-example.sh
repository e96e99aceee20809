#!/usr/bin/env bash
# Installs what is missing, builds the release build and runs a shipped example case:
#
#   bash tools/run-example.sh [example [case ...]]
#
# example: a folder of examples/ (channel when none is given); case: the name of a card
# file in it without ".tavcards", or of a wave simulation file without ".sim" for a run
# of the spectral wave model alone (the folder's name when none is given). The case runs
# in a fresh copy of the example's folder, build/example-runs/<case>/, which is also the
# working directory of the run, and every file it writes stays there. Several cases run
# one after the other in one copy, build/example-runs/<example>/, so that a later case
# reads what an earlier one wrote (a nested run and its parent).
set -euo pipefail
cd "$(dirname "$0")/.."
example=${1:-channel}
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("$example")
src=examples/$example
for name in "$example" "${cases[@]}"; do
  if [[ ! "$name" =~ ^[A-Za-z0-9_-]+$ ]]; then
    echo "Not an example name: $name" >&2
    exit 2
  fi
done
# The file of a case: its card file, or else its wave simulation file.
case_file() {
  if [ -f "$src/$1.tavcards" ]; then echo "$1.tavcards"; elif [ -f "$src/$1.sim" ]; then echo "$1.sim"; fi
}
for case_name in "${cases[@]}"; do
  if [ -z "$(case_file "$case_name")" ]; then
    echo "There is no case $src/$case_name.tavcards or $src/$case_name.sim. The examples and their cases:" >&2
    for f in examples/*/*.tavcards examples/*/*.sim; do
      [ -f "$f" ] || continue
      d=$(basename "$(dirname "$f")")
      n=$(basename "$f"); n=${n%.*}
      echo "  $d $n" >&2
    done
    exit 2
  fi
done
bash tools/install-deps.sh --example
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_TESTS=OFF
cmake --build build -j "$(nproc)"

if [ ${#cases[@]} -eq 1 ]; then run=build/example-runs/${cases[0]}; else run=build/example-runs/$example; fi
rm -rf "$run"
mkdir -p "$run"
cp -r "$src"/. "$run"/
status=0
for case_name in "${cases[@]}"; do
  file=$(case_file "$case_name")
  echo "Running $src/$file in $run"
  if ! (cd "$run" && ../../tav "$file"); then
    status=1
    echo "The run of $file ended with an error (see above); later cases are not run."
    break
  fi
done

echo
echo "The run wrote, in $run:"
(cd "$run" && for f in *; do [ -e "../../../$src/$f" ] || echo "  $f"; done)
# A wave run names its PRYL file after the last file its simulation file names.
for f in "$run/${case_name}_wse.h5" "$run/${case_name}_sol.h5" "$run/${case_name}_out.h5"; do
  if [ -f "$f" ]; then
    echo "The datasets of a solution file:  h5dump -H $f"
    break
  fi
done
exit $status
