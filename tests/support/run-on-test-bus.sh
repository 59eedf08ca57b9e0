#!/usr/bin/env bash
# Runs a test command on a private session bus (test-session-bus.conf beside this script).
# The caller sets HOME and the XDG folders first, so the bus and everything on it start with
# them. With BRIMWELL_TEST_BUS_DIR set, the bus's socket and configuration go into that folder
# instead of /tmp, for runs that must write nothing outside their own folder. Exits 77 (CTest's
# skip code here) when dbus-run-session is not installed.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "skipped: dbus-run-session is not installed (Debian package dbus-daemon)"
  exit 77
fi
for variable in HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR; do
  if [ -z "${!variable:-}" ]; then
    echo "refusing to start a bus: $variable is not set (tests set their own folders first)" >&2
    exit 1
  fi
done
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
config="$(dirname "$0")/test-session-bus.conf"
if [ -n "${BRIMWELL_TEST_BUS_DIR:-}" ]; then
  mkdir -p "$BRIMWELL_TEST_BUS_DIR"
  # A socket path longer than this does not fit into sockaddr_un with the daemon's own name.
  if [ "${#BRIMWELL_TEST_BUS_DIR}" -gt 80 ]; then
    echo "BRIMWELL_TEST_BUS_DIR is too long for a socket path: $BRIMWELL_TEST_BUS_DIR" >&2
    exit 1
  fi
  sed "s|<listen>.*</listen>|<listen>unix:dir=$BRIMWELL_TEST_BUS_DIR</listen>|" "$config" \
    >"$BRIMWELL_TEST_BUS_DIR/session-bus.conf"
  config="$BRIMWELL_TEST_BUS_DIR/session-bus.conf"
fi
# Tests that need the bus refuse to run without this mark, so they never reach a real one.
export BRIMWELL_TEST_BUS=1
exec dbus-run-session --config-file="$config" -- "$@"
