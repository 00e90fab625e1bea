#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Quick and silent when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libfreetype-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0
  xvfb xauth libxtst-dev
  libstb-dev fonts-dejavu-core
  gnuplot-nox   # zoetropica-plot draws with gnuplot
  parallel      # GNU parallel runs the sweep's listed commands in its test
  clang libclang-rt-14-dev strace
  python3-numpy python3-pandas python3-pytest   # the Python reader and its tests
  python3-venv python3-pip python3-setuptools python3-wheel   # installing the reader with pip
  slurm-wlm munge   # a one-node Slurm cluster for the job-array test
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
