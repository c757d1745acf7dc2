#!/usr/bin/env bash
# Builds the eight deliverables for Linux and Windows x64 into dist/.
# Arguments are passed to both configure steps, e.g. the maker's support
# addresses: ./build.sh -DQVOR_SUPPORT_EMAIL=help@example.org -DQVOR_SUPPORT_URL=https://example.org/help
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

cmake --preset release "$@"
cmake --build --preset release
cmake --preset windows-x64 "$@"
cmake --build --preset windows-x64

rm -rf dist
mkdir -p dist/linux-x64 dist/windows-x64
cp build/release/qvorKnobscatter*-x64.so dist/linux-x64/
cp build/windows-x64/qvorKnobscatter*-x64.dll dist/windows-x64/
for dir in dist/linux-x64 dist/windows-x64; do
  (cd "$dir" && sha256sum qvorKnobscatter* > SHA256SUMS)
done
echo "Deliverables:"
ls -1 dist/linux-x64 dist/windows-x64
