#!/usr/bin/env bash
# Installs what is missing, builds the release build and runs the shipped example case.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_TESTS=OFF
cmake --build build -j "$(nproc)"
case_dir=examples/closed_basin
work=$(mktemp -d)
cp -r "$case_dir"/. "$work"/
echo "Running the example in $work"
./build/tav "$work/closed_basin.tavcards"
echo "Diagnostic file: $work/TAV_DIAG.txt"
echo "Solution files:  $work/closed_basin_wse.h5, $work/closed_basin_vel.h5 (h5dump -H lists their datasets)"
echo "QEL files:       $work/closed_basin_sol.sup, closed_basin.xy, closed_basin_eta.dat, closed_basin_vel.dat"
echo "Tecplot files:   $work/closed_basin_tecplot.dat, closed_basin_tecplot.his"
echo "Observations:    $work/closed_basin_u.txt, _v.txt, _eta.txt; save points: closed_basin.spx, closed_basin_*.sp"
echo "Statistics:      $work/closed_basin_stat.h5 (flow statistics at 0, 1 and 2 h)"
