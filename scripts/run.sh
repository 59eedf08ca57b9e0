#!/usr/bin/env bash
# Installs what is needed, builds Brimwell in release mode and starts it on a generated home
# (or on BRIMWELL_HOME when set). Extra arguments are passed to brimwell.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
home="${BRIMWELL_HOME:-$PWD/build/demo-home}"
if [ -z "${BRIMWELL_HOME:-}" ] && [ ! -d "$home/.claude" ] && [ -x build/release/generate_home ]; then
  build/release/generate_home --size 20MB --out "$home"
fi
source scripts/sandbox-env.sh
brimwell_sandbox "$home"
exec build/release/brimwell "$@"
