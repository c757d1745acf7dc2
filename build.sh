#!/usr/bin/env bash
# Builds what ships, and nothing else: the eight libraries for Linux x64 and
# Windows x64, stripped, into dist/, each folder with a SHA256SUMS. Their
# debug information goes into separate files in dist-debug/, each library
# carrying a debug link to its file, so that a crash report can be read.
#
# Arguments go to both configure steps, e.g. the maker's support addresses:
#   ./build.sh -DQVOR_SUPPORT_EMAIL=help@example.org -DQVOR_SUPPORT_URL=https://example.org/help
# Every run configures afresh: a setting not given on this run's command line
# takes its default, never a value left from an earlier run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build

# ship <build dir> <dist folder> <tool prefix> <format> <suffix>
ship() {
  local from=$1 platform=$2 tools=$3 format=$4 suffix=$5
  local to=dist/$platform debug=dist-debug/$platform
  mkdir -p "$to" "$debug"
  for library in "$from"/qvorKnobscatter*-x64."$suffix"; do
    local name
    name=$(basename "$library")
    "${tools}objcopy" --only-keep-debug "$library" "$debug/$name.debug"
    "${tools}strip" --strip-unneeded -o "$to/$name" "$library"
    "${tools}objcopy" --add-gnu-debuglink="$debug/$name.debug" "$to/$name"
    cmake -DLIBRARY="$to/$name" -DFORMAT="$format" -P cmake/CheckLibraryTables.cmake >/dev/null
  done
  (cd "$to" && sha256sum qvorKnobscatter* >SHA256SUMS)
}

for preset in dist-linux-x64 dist-windows-x64; do
  cmake --preset "$preset" --fresh "$@"
  cmake --build --preset "$preset"
done

rm -rf dist dist-debug
ship build/dist-linux-x64 linux-x64 "" elf so
ship build/dist-windows-x64 windows-x64 x86_64-w64-mingw32- pe dll
echo "Deliverables:"
ls -l dist/linux-x64 dist/windows-x64
