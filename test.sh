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
scripts/install-deps.sh

export EGL_PLATFORM=surfaceless
export MESA_SHADER_CACHE_DISABLE=true

start=$SECONDS
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
echo "Linux stage: $((SECONDS - start)) s"

start=$SECONDS
cmake --preset release
cmake --build --preset release
ctest --preset release -L 'faults|valgrind'
echo "Linux release stage (allocation failures, valgrind): $((SECONDS - start)) s"

start=$SECONDS
cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz
echo "Fuzz stage: $((SECONDS - start)) s"

start=$SECONDS
cmake --preset windows-x64
cmake --build --preset windows-x64
ctest --preset windows-x64
echo "Windows stage (wine): $((SECONDS - start)) s"
