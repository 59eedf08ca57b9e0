#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test under the dev and asan presets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/sandbox-env.sh
brimwell_sandbox "$PWD/build/test-sandbox"

for preset in dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
