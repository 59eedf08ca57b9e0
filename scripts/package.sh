#!/usr/bin/env bash
# Builds the Debian package of Brimwell from the release build: installs the build dependencies
# when missing (not the test tools), builds what the package holds in the release preset's tree
# (the program, its icons and pages: no benchmark or tool), and runs CPack's DEB generator.
# Prints the package's path, build/release/brimwell_<version>_<arch>.deb; install it with
#   sudo apt install ./build/release/brimwell_*.deb
# The test command passes `ci`: that preset is the release build with the tests added, already
# built and tested by then, so the package is made from the program the tests ran.
#
#   bash scripts/package.sh [release|ci]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
case "$preset" in
  release | ci) ;;
  *) sed -n '2,10p' "$0" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh build
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target package_contents
tree="build/$preset"
rm -f "$tree"/brimwell_*.deb
(cd "$tree" && cpack -G DEB >cpack.log 2>&1) || { cat "$tree/cpack.log" >&2; exit 1; }
ls "$tree"/brimwell_*.deb
