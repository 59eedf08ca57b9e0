#!/usr/bin/env bash
# Checks a built Debian package of Brimwell without installing it: its control fields, its
# dependencies (the shared libraries dpkg-shlibdeps found, and the QML modules, icon theme and
# font the program loads by name at run time), and its files (exactly the installation's,
# owned by root, with the desktop entry, metainfo and icons checked as for any installation).
#
#   tests/packaging/check-deb.sh <package.deb> <product id> <version>
#
# scripts/test.sh runs it after scripts/package.sh wherever dpkg-deb is present.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 <package.deb> <product id> <version>" >&2; exit 2; }
deb="$1" id="$2" version="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/desktop-files.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brimwell ] || fail "the package is named $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends, one package name a line.
field Depends | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//' | sort -u >"$work/depends"
echo "Depends: $(field Depends)"
required=(
  # found by dpkg-shlibdeps in the executable: without them it cannot even start
  libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6qml6 libqt6quick6
  libqt6svg6 libzstd1
  # loaded by name at run time
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtquick-templates qml6-module-qtquick-window adwaita-icon-theme fonts-inter
)
for package in "${required[@]}"; do
  grep -qxF "$package" "$work/depends" || fail "Depends lacks $package"
done
# The desktop's own file chooser for the export, through Qt's platform themes.
for package in qt6-xdgdesktopportal-platformtheme qt6-gtk-platformtheme; do
  field Recommends | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//' | grep -qxF "$package" ||
    fail "Recommends lacks $package"
done
# Building needs the -dev packages, running never does.
if grep -E -- '-dev$' "$work/depends" >&2; then fail "Depends names a development package"; fi

# Exactly the installation's files, under /usr, owned by root.
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/contents" | sort >"$work/files"
expected_installed_files usr/bin usr/libexec usr/share "$id" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ (- expected, + packaged)"
if awk '$2 != "root/root"' "$work/contents" | grep . >&2; then fail "files not owned by root"; fi
executables=(usr/bin/brimwell "usr/libexec/$BRIMWELL_INTERFACE")
for executable in "${executables[@]}"; do
  grep -qE "^-rwxr-xr-x .* \./$executable\$" "$work/contents" || fail "$executable is not 0755"
done
if awk -v a="./${executables[0]}" -v b="./${executables[1]}" \
  '$1 ~ /^-/ && $6 != a && $6 != b && $1 != "-rw-r--r--"' "$work/contents" | grep . >&2; then
  fail "data files that are not 0644"
fi

dpkg-deb -x "$deb" "$work/root"
check_desktop_files "$work/root/usr/share" "$id" "$version" || fail "the desktop files are not right"
for executable in "${executables[@]}"; do
  if readelf -S "$work/root/$executable" | grep -q '\.debug_info'; then
    fail "$executable still carries its debugging information"
  fi
done

# Debian's own checks of a package, where lintian is installed: no error.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >&2 || fail "lintian reports errors"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of $deb failed" >&2
  exit 1
fi
echo "$(basename "$deb"): $(wc -l <"$work/files") files, $(wc -l <"$work/depends") dependencies, all checks passed"
