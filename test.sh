#!/usr/bin/env bash
# Builds and runs every test: the Linux build under AddressSanitizer and
# UndefinedBehaviorSanitizer against Mesa llvmpipe; the Linux release build's
# allocation-failure tests and its deliverable cases under valgrind's
# memcheck (both need the C allocator free of sanitizers); the libFuzzer
# targets (clang) for a bounded time each; then the Windows x64
# cross build, whose DLLs run the same deliverable cases under wine (WGL on
# Mesa llvmpipe through Xvfb; the wine prefix lives in build/windows-x64 and is
# made on the first run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

export EGL_PLATFORM=surfaceless
export MESA_SHADER_CACHE_DISABLE=true
# CTest runs as many tests at once as the machine has processors.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# stage <name> <preset>: configure, build and test one preset, as the preset
# says.
stage() {
  local name=$1 preset=$2 start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  echo "$name: $((SECONDS - start)) s"
}

stage "Linux stage" debug
stage "Linux release stage (allocation failures, valgrind)" release
stage "Fuzz stage" fuzz
stage "Windows stage (wine)" windows-x64
