#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/install-deps.sh [core|ui|all]   (all: ui and what only the tests use)
set -euo pipefail
what=${1:-all}
# Each package is there for a find_package/pkg_check_modules of the build
# or a program the Makefile or the tests run:
#   cmake ninja-build g++ ccache     the build (ccache when found)
#   pkg-config uuid-dev              pkg_check_modules(uuid)
#   zlib1g-dev libssl-dev            find_package(ZLIB), find_package(OpenSSL)
#   libzip-dev libpugixml-dev        pkg_check_modules(libzip, pugixml): Office text
#   libgtest-dev                     find_package(GTest): make test
#   libbenchmark-dev                 find_package(benchmark): make bench
#   clang libclang-rt-dev            make fuzz (libFuzzer)
#   qt6-base-dev qt6-base-dev-tools  find_package(Qt6 ...), moc, uic, rcc
#   qt6-pdf-dev                      find_package(Qt6 PdfWidgets): Office pages
#   qt6-webengine-dev                find_package(Qt6 WebEngineWidgets): web pages
#   qt6-image-formats-plugins        TIFF, WebP and other pictures (run time)
#   libx11-dev libxcb1-dev           find_package(X11): the global hot key
#   xvfb xauth                       xvfb-run: the browser engine's tests
#                                    (tools/with-display.sh) and docs/ pictures
#   libreoffice-writer-nogui         (all only) soffice: tests check that
#   libreoffice-calc-nogui           LibreOffice reads the RTF the program writes,
#                                    and Office items are shown and converted
core=(cmake ninja-build g++ ccache pkg-config zlib1g-dev libssl-dev uuid-dev
      libzip-dev libpugixml-dev libgtest-dev libbenchmark-dev clang libclang-rt-dev)
ui=(qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-webengine-dev qt6-image-formats-plugins
    libx11-dev libxcb1-dev xvfb xauth)
test_only=(libreoffice-writer-nogui libreoffice-calc-nogui)
pkgs=("${core[@]}")
if [ "$what" != core ]; then pkgs+=("${ui[@]}"); fi
if [ "$what" = all ]; then pkgs+=("${test_only[@]}"); fi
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
