#!/usr/bin/env bash
# Installs what is needed, builds Brimwell in release mode and starts it on your own home, as
# any desktop program starts: it reads your tools' logs and keeps its index, settings and
# autostart entry in your cache and configuration folders.
#
#   bash scripts/run.sh [--demo] [brimwell arguments...]
#
# --demo starts it instead on a generated home of made-up logs under build/demo-home, with
# HOME and the XDG folders pointing there, so that nothing of yours is read or written.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=false
if [ "${1:-}" = --demo ]; then
  demo=true
  shift
fi
bash scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
if $demo; then
  home="$PWD/build/demo-home"
  if [ ! -d "$home/.claude" ]; then
    rm -rf "$home"
    # Logs that end now, so that today's figures are not empty.
    build/release/generate_home --size 20MB --out "$home" \
      --now "$(date -u +%Y-%m-%dT%H:%M:%SZ)" >/dev/null
  fi
  source scripts/sandbox-env.sh
  brimwell_sandbox "$home"
fi
exec build/release/brimwell "$@"
