#!/bin/sh
# Draws the two demo projects with quillon_make_demo_projects and packs them into
# demo_archive.b64 (the folder entry "demo/" and the two documents, one fixed entry time).
# Run from the project root with a configured build folder:
#     data/builtin/make_demo_archive.sh [BUILD_DIR]
set -eu
build=${1:-build}
cmake --build "$build" --target quillon_make_demo_projects
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/demo"
QT_QPA_PLATFORM=offscreen "$build/quillon_make_demo_projects" "$work/demo"
python3 data/builtin/pack_archive.py --out data/builtin/demo_archive.b64 --base "$work" \
  --date 2026-12-01T09:00:00 demo/ demo/demo_2.0.8_en.qnd demo/demo_2.0.8_ja.qnd
