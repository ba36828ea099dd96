#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, and only those that are
# missing, so running it again is quick and changes nothing. With --list it only prints their names,
# one a line (the clean-system test checks that each of them can be installed). debhelper and
# dh-python build the Debian packages (debian/rules), devscripts gives hardening-check, which the
# package tests run on every program.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev
  libgtest-dev libbenchmark-dev libcli11-dev
  fonts-liberation fonts-ipafont-gothic fonts-dejavu-core
  parallel
  munge slurmctld slurmd slurm-client iproute2 procps
  libssl-dev nlohmann-json3-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  file dpkg-dev help2man lintian desktop-file-utils appstream mmdebstrap
  debhelper dh-python devscripts
  pybind11-dev python3-dev python3-numpy python3-pandas python3-pytest python3-pil
  python3-dask python3-distributed python3-matplotlib python3-tqdm
  python3-nbformat python3-nbclient python3-ipykernel python3-pyqt6 python3-ipywidgets
)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
