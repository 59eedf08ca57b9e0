# shellcheck shell=bash
# Sourced by the installation checks: what an installed Brimwell consists of, and the checks of
# its desktop entry, metainfo and icons that a prefix and the Debian package share.
#   source tests/packaging/desktop-files.sh
#   expected_installed_files <bin dir> <libexec dir> <data dir> <product id>
#   check_desktop_files <data dir path> <product id> <version>

# The pictures the metainfo's screenshots are published from.
BRIMWELL_DOCS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../docs" && pwd)"

# The icon theme's fixed sizes a launcher, a panel or a software centre asks for.
BRIMWELL_ICON_SIZES=(16 22 24 32 48 64 128 256)

# The interface's executable, which the brimwell command starts, in the program folder.
BRIMWELL_INTERFACE=brimwell/brimwell-interface

# Prints, one a line, every file an installation holds, relative to its prefix.
expected_installed_files() {
  local bin="$1" libexec="$2" data="$3" id="$4" size
  echo "$bin/brimwell"
  echo "$libexec/$BRIMWELL_INTERFACE"
  echo "$data/applications/$id.desktop"
  echo "$data/metainfo/$id.metainfo.xml"
  echo "$data/icons/hicolor/scalable/apps/$id.svg"
  for size in "${BRIMWELL_ICON_SIZES[@]}"; do
    echo "$data/icons/hicolor/${size}x${size}/apps/$id.png"
  done
  echo "$data/man/man1/brimwell.1.gz"
  echo "$data/doc/brimwell/copyright"
  echo "$data/doc/brimwell/changelog.Debian.gz"
}

# The value a desktop entry's [Desktop Entry] group gives a key (the last one, as desktops
# read it), empty when there is none.
desktop_entry_value() {
  awk -F= -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); value = $0 }
    END { print value }' "$1"
}

# Width and height of a PNG file, from its header, as "W H".
png_size() {
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# Checks the desktop entry, the metainfo and the icons under a data folder (<prefix>/share).
# Prints what is wrong; returns non-zero when anything is.
check_desktop_files() {
  local data="$1" id="$2" version="$3" wrong=0 size report
  local entry="$data/applications/$id.desktop" metainfo="$data/metainfo/$id.metainfo.xml"
  problem() { echo "  $*" >&2; wrong=1; }

  if [ ! -f "$entry" ]; then
    problem "no desktop entry $entry"
  else
    # Hints and warnings count too: a launcher entry should read cleanly everywhere.
    if ! report="$(desktop-file-validate "$entry" 2>&1)" || [ -n "$report" ]; then
      problem "desktop-file-validate: $report"
    fi
    [ "$(desktop_entry_value "$entry" Type)" = Application ] || problem "Type is not Application"
    [ "$(desktop_entry_value "$entry" Name)" = Brimwell ] || problem "Name is not Brimwell"
    [ -n "$(desktop_entry_value "$entry" Comment)" ] || problem "the entry has no Comment"
    [ "$(desktop_entry_value "$entry" Exec)" = brimwell ] || problem "Exec does not run brimwell"
    [ "$(desktop_entry_value "$entry" Icon)" = "$id" ] || problem "Icon is not $id"
    [ "$(desktop_entry_value "$entry" Terminal)" = false ] || problem "Terminal is not false"
    [ -n "$(desktop_entry_value "$entry" Categories)" ] || problem "the entry has no Categories"
    [ -n "$(desktop_entry_value "$entry" StartupWMClass)" ] || problem "no StartupWMClass"
  fi

  if [ ! -f "$metainfo" ]; then
    problem "no metainfo $metainfo"
  else
    if ! report="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)"; then
      problem "appstreamcli validate: $report"
    fi
    grep -qF "<id>$id</id>" "$metainfo" || problem "the metainfo's id is not $id"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
      problem "the metainfo does not launch $id.desktop"
    grep -qE '<content_rating type="oars-1\.[01]"' "$metainfo" || problem "no OARS content rating"
    # Screenshots: a default one, and each names a picture that docs/ holds, since docs/ is
    # what gets published.
    grep -qF '<screenshot type="default">' "$metainfo" || problem "no default screenshot"
    local image pictures=0
    for image in $(grep -oE '<image[^>]*>[^<]+</image>' "$metainfo" | sed -E 's/<[^>]+>//g'); do
      pictures=$((pictures + 1))
      case "$image" in https://*) ;; *) problem "the screenshot $image is no https address" ;; esac
      [ -f "$BRIMWELL_DOCS/$(basename "$image")" ] || problem "docs/ has no picture $(basename "$image")"
    done
    [ "$pictures" -gt 0 ] || problem "the metainfo shows no screenshot"
    # Software centres show the first release as the version: it must be this one.
    [ "$(grep -oE '<release version="[^"]+"' "$metainfo" | head -1)" = "<release version=\"$version\"" ] ||
      problem "the metainfo's newest release is not $version"
  fi

  [ -s "$data/icons/hicolor/scalable/apps/$id.svg" ] || problem "no scalable icon"
  for size in "${BRIMWELL_ICON_SIZES[@]}"; do
    local png="$data/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$png" ]; then
      problem "no ${size} px icon"
    elif [ "$(png_size "$png")" != "$size $size" ]; then
      problem "the ${size} px icon measures $(png_size "$png")"
    fi
  done
  return "$wrong"
}
