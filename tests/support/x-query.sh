# Sourced by the scripts that look for windows on a test display.
#
# x_query <command...>: runs an X client that walks or reads windows (xdotool search, xwininfo
# -tree) and prints its output. Such a client ends at the first X error, and a window that goes
# away while it looks (a panel's tooltip closing, a short-lived helper window of a toolkit) is
# one; the walk then ends with nothing found although the window looked for is there. During
# the desktop test about one search in a hundred was cut short that way, so a run that ended on
# an X error is made again, a moment later, up to ten times in all. The status is that of the
# last run.
x_query() {
  local errors output status
  errors="$(mktemp)"
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    status=0
    output="$("$@" 2>"$errors")" || status=$?
    grep -q 'X Error' "$errors" || break
    sleep 0.02
  done
  rm -f "$errors"
  [ -z "$output" ] || printf '%s\n' "$output"
  return "$status"
}
