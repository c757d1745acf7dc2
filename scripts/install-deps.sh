#!/usr/bin/env bash
# Installs the Debian packages that a step needs, when any is missing. Runs as
# root (or through sudo) on Debian 12.
#
#   scripts/install-deps.sh build   what ./build.sh needs: the compilers and GL headers
#   scripts/install-deps.sh test    that, and what ./test.sh needs: GoogleTest, Google
#                                   Benchmark, Mesa, wine and Xvfb, valgrind, clang
set -euo pipefail

build_packages=(
  cmake ninja-build g++ binutils python3-glad
  libegl-dev libgl-dev libopengl-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
)
test_packages=(
  libgtest-dev libbenchmark-dev
  libegl-mesa0 libgl1-mesa-dri
  wine wine64 xvfb xauth
  # X libraries wine's display driver loads (recommended by wine, so missing
  # with --no-install-recommends); libGL with Mesa's GLX for WGL.
  libgl1 libglx-mesa0 libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3 libxxf86vm1
  valgrind clang libclang-rt-14-dev
)

case "${1:-}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 build|test" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
