#!/usr/bin/env bash
# Installs what is needed, checks the formatting, runs the fuzz targets briefly, builds the core
# alone (proving it links no Qt) and runs its tests, then builds and runs every test under the
# dev and asan presets; where dpkg-deb is present, it builds the Debian package from the
# release preset and checks it.
#
#   bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
source scripts/sandbox-env.sh
brimwell_sandbox "$PWD/build/test-sandbox"

echo "== format =="
bash scripts/check-format.sh

# Every fuzz target for a few seconds from its seeds: a quick check for regressions.
echo "== fuzz =="
bash fuzz/run.sh 5

for preset in core-only dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

if command -v dpkg-deb >/dev/null; then
  echo "== Debian package =="
  bash scripts/package.sh >/dev/null
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)"
  id="$(sed -n 's/.*productID\[\] = "\([^"]*\)".*/\1/p' app/product.h)"
  bash tests/packaging/check-deb.sh build/release/brimwell_"$version"_*.deb "$id" "$version"
else
  echo "== Debian package: skipped, no dpkg-deb =="
fi
