#!/usr/bin/env bash
# Configures and builds Kovaro in build/ (Ninja, ccache when present).
#   KOVARO_BUILD_DIR   the build folder (build)
#   KOVARO_BUILD_TYPE  the CMake build type of a new build folder (RelWithDebInfo); an existing
#                      folder keeps the type it was configured with
#   KOVARO_CCACHE      on (default): compile through ccache; auto: only when the cache already holds
#                      something (a cold cache costs a quarter more per compile and gives nothing
#                      back on a fresh machine); off: never
#   KOVARO_JOBS        how many compiles run at once (all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${KOVARO_BUILD_DIR:-build}
# ccache hits across clones in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$PWD"
# The precompiled headers are cacheable only with these; without them ccache passes every compile through.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_NOHASHDIR=1
case "${KOVARO_CCACHE:-on}" in
  off) export CCACHE_DISABLE=1 ;;
  auto)
    if ! command -v ccache > /dev/null || [ "$(ccache --print-stats 2> /dev/null | awk '$1 == "files_in_cache" { print $2 }')" = "0" ]; then
      echo "build: the compiler cache is empty; compiling without it"
      export CCACHE_DISABLE=1
    fi ;;
esac
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${KOVARO_BUILD_TYPE:-RelWithDebInfo}"
else
  # Sources are globbed: configure again so new files join, and let moc look at new headers.
  cmake -S . -B "$BUILD_DIR" > /dev/null
  rm -f "$BUILD_DIR"/src/*_autogen/timestamp
fi
cmake --build "$BUILD_DIR" -j "${KOVARO_JOBS:-$(nproc)}"
