#!/usr/bin/env bash
# Configures and builds Kovaro in build/ (Ninja, ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KOVARO_BUILD_DIR:-build}
# ccache hits across clones in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$PWD"
# The precompiled headers are cacheable only with these; without them ccache passes every compile through.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  # Sources are globbed: configure again so new files join, and let moc look at new headers.
  cmake -S . -B "$BUILD_DIR" > /dev/null
  rm -f "$BUILD_DIR"/src/*_autogen/timestamp
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
