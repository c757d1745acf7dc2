#!/usr/bin/env bash
# Builds and runs every test: the Linux build under AddressSanitizer and
# UndefinedBehaviorSanitizer against Mesa llvmpipe, then the Windows x64
# cross build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

export EGL_PLATFORM=surfaceless
export MESA_SHADER_CACHE_DISABLE=true

cmake --preset debug
cmake --build --preset debug
ctest --preset debug

cmake --preset windows-x64
cmake --build --preset windows-x64
ctest --preset windows-x64
