#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing; with
# --example also h5dump (hdf5-tools), to look at the files of the examples.
set -euo pipefail
pkgs=(build-essential cmake ninja-build libhdf5-dev zlib1g-dev libfmt-dev libgtest-dev libgmock-dev)
if [ "${1:-}" = "--tests" ]; then
  pkgs+=(hdf5-tools python3-h5py python3-numpy libeigen3-dev libbenchmark-dev proj-bin)
elif [ "${1:-}" = "--example" ]; then
  pkgs+=(hdf5-tools)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
