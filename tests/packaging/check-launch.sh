#!/usr/bin/env bash
# Starts an installed Brimwell the way a launcher does, from its desktop entry's Exec line with
# no terminal, and checks that its window carries the WM class the entry promises
# (StartupWMClass, by which docks and launchers tie the window to the entry) and an icon, and
# that a second launch leaves no second process behind and brings the hidden window back.
#
#   tests/packaging/check-launch.sh <cmake> <build dir> <product id>
#
# CTest runs it as installed_launch, on Xvfb and a private session bus, with HOME and the XDG
# folders pointing at an empty generated home. Exits 77 (skipped) without Xvfb, xdotool,
# xprop or dbus-run-session.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <cmake> <build dir> <product id>" >&2; exit 2; }
cmake="$1" build="$(cd "$2" && pwd)" id="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/sandbox-env.sh"
source "$here/desktop-files.sh"
source "$here/../support/x-query.sh"

if [ "${BRIMWELL_LAUNCH_ON_BUS:-}" != 1 ]; then
  for tool in Xvfb xdotool xprop dbus-run-session; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  work="$(mktemp -d)"
  trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  "$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
  brimwell_sandbox "$work/home"
  # A display of its own: Xvfb picks a free number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
  # On Xvfb whatever the caller's platform (a test runner may have chosen offscreen).
  export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb BRIMWELL_LAUNCH_ON_BUS=1 WORK="$work"
  dbus-run-session --config-file="$here/../support/test-session-bus.conf" -- "$0" "$@"
  exit $?
fi

# On the private bus from here on.
prefix="$WORK/prefix"
entry="$prefix/share/applications/$id.desktop"
exec_line="$(desktop_entry_value "$entry" Exec)"
wm_class="$(desktop_entry_value "$entry" StartupWMClass)"
export PATH="$prefix/bin:$PATH"

# As a launcher starts a program: a session of its own, no terminal, no input.
setsid $exec_line </dev/null >>"$WORK/launch.log" 2>&1 &
running=$!
trap 'kill "$running" 2>/dev/null || true; wait "$running" 2>/dev/null || true' EXIT
visible() { x_query xdotool search --onlyvisible --class "^$wm_class\$" | head -1 || true; }

window=""
for _ in $(seq 100); do
  window="$(visible)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window of class $wm_class appeared" >&2; cat "$WORK/launch.log" >&2; exit 1; }
[ "$(xdotool getwindowpid "$window")" = "$running" ] ||
  { echo "FAIL: the window is not the launched program's" >&2; exit 1; }
classes="$(xprop -id "$window" WM_CLASS)"
echo "the window: $classes"
case "$classes" in
  *", \"$wm_class\""*) ;;
  *) echo "FAIL: the window's class is not StartupWMClass=$wm_class" >&2; exit 1 ;;
esac
# Window lists that read the icon from the window rather than from the entry. The property is
# read whole first: piped into grep -q, xprop would be cut off by SIGPIPE mid-way through the
# icon's pixels whenever grep matched early, and pipefail would call that a missing icon.
icon="$(xprop -id "$window" _NET_WM_ICON)"
[[ "$icon" == "_NET_WM_ICON(CARDINAL) = "* ]] || { echo "FAIL: the window carries no icon" >&2; exit 1; }

# Close the window as a person does (Ctrl+W); the program stays in the panel.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+w
for _ in $(seq 50); do [ -z "$(visible)" ] && break; sleep 0.1; done
[ -z "$(visible)" ] || { echo "FAIL: Ctrl+W did not hide the window" >&2; exit 1; }

# The second launch hands over to the running one and leaves.
if ! timeout 20 setsid $exec_line </dev/null >>"$WORK/launch.log" 2>&1; then
  echo "FAIL: the second launch did not leave by itself with success" >&2
  exit 1
fi
for _ in $(seq 50); do [ -n "$(visible)" ] && break; sleep 0.1; done
[ -n "$(visible)" ] || { echo "FAIL: the second launch did not bring the window back" >&2; exit 1; }
kill -0 "$running" 2>/dev/null || { echo "FAIL: the running instance is gone" >&2; exit 1; }
[ "$(x_query xdotool search --class "^$wm_class\$" getwindowpid %@ | sort -u)" = "$running" ] ||
  { echo "FAIL: a second process owns windows" >&2; exit 1; }
echo "launched from the desktop entry; a second launch raised the running one"
