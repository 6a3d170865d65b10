#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# A new build folder made here is built without debug information (Release) and without a cold
# compiler cache: that is what the test run needs, at a fraction of the time. A folder that exists
# keeps its type (scripts/run.sh makes one with debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
KOVARO_BUILD_TYPE=${KOVARO_BUILD_TYPE:-Release} KOVARO_CCACHE=${KOVARO_CCACHE:-auto} bash scripts/build.sh
BUILD_DIR=${KOVARO_BUILD_DIR:-build}
# The tests' databases and files live in a temporary folder; in memory where the machine has one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/kovaro-test.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
cd "$BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
rc=0
ctest --output-on-failure -j "$(nproc)" "$@" || rc=$?
# CTest runs a Google Test suite as one test, which passes when some of its tests skip: name them.
if [ -f Testing/Temporary/LastTest.log ]; then
  skipped=$(grep -a '^\[  SKIPPED \] [A-Za-z_0-9]*\.[A-Za-z_0-9/]*' Testing/Temporary/LastTest.log | awk '{print $4}' | sort -u || true)
  if [ -n "$skipped" ]; then
    echo "Übersprungene Tests ($(echo "$skipped" | wc -l)):"
    echo "$skipped" | sed 's/^/  /'
  fi
fi
exit $rc
