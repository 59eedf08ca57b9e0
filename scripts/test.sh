#!/usr/bin/env bash
# Installs what is needed, checks the formatting, runs the fuzz targets briefly, builds the core
# alone (proving it neither includes nor links Qt), then builds and runs every test under the
# ci preset (the release build with the tests) and the asan preset; where dpkg-deb is present,
# it makes the Debian package from the ci tree just tested and checks it. Ends with the wall
# and CPU time of each stage.
#
#   bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
source scripts/sandbox-env.sh
brimwell_sandbox "$PWD/build/test-sandbox"

# `stage <name> <command...>`: runs the command as one stage and notes its wall time and the
# CPU time (user + system) of everything it started.
timings="$(mktemp)"
trap 'rm -f "$timings"' EXIT
stage() {
  local name="$1"
  shift
  echo "== $name =="
  /usr/bin/time -f "$name %e %U %S" -a -o "$timings" "$@"
}

# One preset: configure, build, run its tests.
preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

# The Debian package from the ci tree (built and tested by then), and its check.
package() {
  bash scripts/package.sh ci >/dev/null
  local version id
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/ci/CMakeCache.txt)"
  id="$(sed -n 's/.*productID\[\] = "\([^"]*\)".*/\1/p' app/product.h)"
  bash tests/packaging/check-deb.sh build/ci/brimwell_"$version"_*.deb "$id" "$version"
}

# The core alone, configured without Qt: the library and a program linking it (the home
# generator), which proves it neither includes nor links Qt. Its tests run in the ci and asan
# trees, whose core test programs link no Qt either, so building them a third time here would
# only cost time.
core_alone() {
  cmake --preset core-only >/dev/null
  cmake --build --preset core-only --target brimwell_core generate_home
}

export -f preset package core_alone
stage format bash scripts/check-format.sh
# Every fuzz target for a few seconds from its seeds: a quick check for regressions.
stage fuzz bash fuzz/run.sh 5
stage core-only bash -c core_alone
for name in ci asan; do
  stage "$name" bash -c 'preset "$1"' preset "$name"
done
if command -v dpkg-deb >/dev/null; then
  stage "Debian package" bash -c package
else
  echo "== Debian package: skipped, no dpkg-deb =="
fi

echo "== time per stage =="
awk '{ cpu = $(NF - 1) + $NF; wall = $(NF - 2); NF -= 3; total += cpu; all += wall
       printf "%-16s wall %7.1f s   CPU %7.1f s (%.1f min)\n", $0, wall, cpu, cpu / 60 }
     END { printf "%-16s wall %7.1f s   CPU %7.1f s (%.1f min)\n", "all stages", all, total, total / 60 }' \
  "$timings"
