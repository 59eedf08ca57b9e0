#!/usr/bin/env bash
# Draws the window's scenes over generated homes of several sizes, seeds and model counts, at
# window sizes from the smallest to 1,400 × 1,000, light and dark. The picture tool refuses a
# scene that prints a warning (a layout's polish loop, a binding loop), so the sweep fails on
# the first home whose scenes warn and names it.
#
#   tools/picture_sweep.sh <build dir> <work dir> [--quick]
#
# <build dir> holds generate_home and brimwell_pictures; <work dir> (made when missing)
# receives the homes, a sandbox for the tools' own files and the pictures, one folder per home
# and appearance. --quick draws one home of many models (one whose model list once made the
# dashboard's layout loop) at the smallest, the default and the largest window, for the tests.
set -euo pipefail

build=$(realpath "${1:?usage: picture_sweep.sh <build dir> <work dir> [--quick]}")
work=${2:?usage: picture_sweep.sh <build dir> <work dir> [--quick]}
quick=${3:-}
mkdir -p "$work"
work=$(realpath "$work")

source "$(dirname "$0")/../scripts/sandbox-env.sh"
brimwell_sandbox "$work/sandbox"

# The window's content under its 28-point menu bar: windows from the smallest (686 × 588)
# and the default (788 × 650) to 1,400 × 1,000, with widths and heights between.
if [[ $quick == --quick ]]; then
  homes=("60MB 4 30")
  sizes="686x560,788x622,1400x972"
  appearances=(light)
else
  # size, seed, models (0: the usual four of each tool)
  homes=("2MB 1 0" "20MB 1 20" "20MB 2 12" "20MB 3 24" "60MB 4 30" "8MB 5 6")
  sizes=""
  for width in 686 788 1024 1280 1400; do
    for height in 560 622 700 800 972; do sizes+="${width}x${height},"; done
  done
  sizes=${sizes%,}
  appearances=(light dark)
fi

now=2026-12-15T12:40:00Z
for home in "${homes[@]}"; do
  read -r size seed models <<<"$home"
  name="home-$size-seed$seed-models$models"
  if [[ ! -d "$work/$name" ]]; then
    args=(--size "$size" --seed "$seed" --now "$now" --out "$work/$name")
    [[ $models == 0 ]] || args+=(--models "$models")
    "$build/generate_home" "${args[@]}" >/dev/null
  fi
  for appearance in "${appearances[@]}"; do
    out="$work/pictures/$name-$appearance"
    rm -rf "$out"
    if ! "$build/brimwell_pictures" --home "$work/$name" --out "$out" --now "$now" \
      --appearance "$appearance" --window-sizes "$sizes" >/dev/null; then
      echo "picture_sweep: $name ($appearance): a scene failed (above)" >&2
      exit 1
    fi
    echo "$name ($appearance): $(ls "$out" | wc -l) pictures"
  done
done
