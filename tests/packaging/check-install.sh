#!/usr/bin/env bash
# Installs a build into a temporary prefix, as `cmake --install` does for a user, and checks
# what lands there: exactly the files a desktop application needs, a desktop entry and a
# metainfo file that pass their validators, every size of the icon, and an installed brimwell
# that runs --verify on a generated home exactly as the build's own does.
#
#   tests/packaging/check-install.sh <cmake> <build dir> <generate_home> <product id> <version>
#
# CTest runs it as install_tree. It points HOME and the XDG folders at the generated home.
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 <cmake> <build dir> <generate_home> <product id> <version>" >&2; exit 2; }
cmake="$1" build="$(cd "$2" && pwd)" generate_home="$(realpath "$3")" id="$4" version="$5"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/sandbox-env.sh"
source "$here/desktop-files.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Exactly these files, nothing of the tests, tools or benchmarks.
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/installed"
expected_installed_files bin libexec share "$id" | sort >"$work/expected"
diff -u "$work/expected" "$work/installed" >&2 || fail "the installed files differ (- expected, + installed)"

[ -x "$prefix/bin/brimwell" ] || fail "bin/brimwell is not an executable"
[ -x "$prefix/libexec/$BRIMWELL_INTERFACE" ] || fail "libexec/$BRIMWELL_INTERFACE is not an executable"
check_desktop_files "$prefix/share" "$id" "$version" || fail "the desktop files are not right"

# The installed program must not reach back into the build folder for anything.
for executable in bin/brimwell "libexec/$BRIMWELL_INTERFACE"; do
  if readelf -d "$prefix/$executable" | grep -E 'RPATH|RUNPATH' | grep -qF "$build"; then
    fail "$executable keeps a library path into the build folder"
  fi
done
# The command a status bar runs every minute loads QtCore and no other Qt library: each one
# more costs every start its loading and relocation, and the interface's are the heavy ones.
qt_needed="$(readelf -d "$prefix/bin/brimwell" | grep -oE 'libQt6[A-Za-z]+\.so' | sort -u | tr '\n' ' ')"
[ "$qt_needed" = "libQt6Core.so " ] || fail "bin/brimwell links more of Qt than QtCore: $qt_needed"

# --verify of the installed program on a generated home: the same counters, totals and models
# as the build's own program, and some events found.
home="$work/home"
"$generate_home" --size 1MB --out "$home" >/dev/null
brimwell_sandbox "$home"
cd "$work"
without_timing() { sed -E 's/ seconds [0-9.e+-]+$//'; }
"$prefix/bin/brimwell" --verify "$work/installed-cache" | without_timing >"$work/installed.out"
"$build/brimwell" --verify "$work/build-cache" | without_timing >"$work/build.out"
diff -u "$work/build.out" "$work/installed.out" >&2 ||
  fail "the installed brimwell --verify differs from the build's (- build, + installed)"
grep -qE '^files [1-9][0-9]* .* events [1-9][0-9]*$' "$work/installed.out" ||
  fail "the installed brimwell --verify found no events: $(head -1 "$work/installed.out")"
[ -d "$work/installed-cache" ] || fail "the installed brimwell --verify wrote no index cache"

# The installed command finds the installed interface and hands over to it: with no display,
# the interface's own answer rather than a missing executable.
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brimwell" \
  >/dev/null 2>"$work/interface.err" </dev/null; then
  fail "the installed brimwell started an interface without a display"
fi
grep -qF "no display" "$work/interface.err" ||
  fail "the installed brimwell did not reach its interface: $(cat "$work/interface.err")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed into a temporary prefix: $(wc -l <"$work/installed") files, all checks passed"
