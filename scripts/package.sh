#!/usr/bin/env bash
# Builds the Debian package of Brimwell from the release build: installs the build dependencies
# when missing (not the test tools), builds what the package holds in the release preset's tree
# (the program, its icons and pages: no benchmark or tool), and runs CPack's DEB generator.
# Prints the package's path, build/release/brimwell_<version>_<arch>.deb; install it with
#   sudo apt install ./build/release/brimwell_*.deb
#
#   bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target package_contents
rm -f build/release/brimwell_*.deb
(cd build/release && cpack -G DEB >cpack.log 2>&1) || { cat build/release/cpack.log >&2; exit 1; }
ls build/release/brimwell_*.deb
