#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/install-deps.sh [core|ui|all]
set -euo pipefail
what=${1:-all}
core=(cmake ninja-build g++ ccache pkg-config zlib1g-dev libssl-dev uuid-dev
      libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev libzip-dev libpugixml-dev
      clang libclang-rt-dev)
ui=(qt6-base-dev qt6-base-dev-tools xvfb xauth)
pkgs=("${core[@]}")
if [ "$what" != core ]; then pkgs+=("${ui[@]}"); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
