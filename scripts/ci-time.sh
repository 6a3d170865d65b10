#!/usr/bin/env bash
# Times the README's test command the way CI meets it: a fresh clone of the current commit, an
# empty compiler cache, the machine pinned to two cores. Prints the time of each phase.
#   KOVARO_CI_CORES   the cores to pin to (0,1)
#   KOVARO_CI_KEEP    set: keep the clone (its path is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${KOVARO_CI_CORES:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovaro-ci.XXXXXX")
[ -n "${KOVARO_CI_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
git clone -q . "$work/kovaro"
git -C "$work/kovaro" checkout -q "$(git rev-parse HEAD)"
export CCACHE_DIR="$work/ccache"
log="$work/test.log"
cd "$work/kovaro"
stamp() { date +%s; }
t0=$(stamp)
taskset -c "$cores" bash scripts/setup.sh > "$log" 2>&1
t1=$(stamp)
taskset -c "$cores" env KOVARO_BUILD_TYPE=Release KOVARO_CCACHE=auto bash scripts/build.sh >> "$log" 2>&1
t2=$(stamp)
status=0
# The test command again: setup and build find nothing left to do, so what remains is the tests.
taskset -c "$cores" bash scripts/test.sh >> "$log" 2>&1 || status=$?
t3=$(stamp)
mins() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "cores:  $cores ($(taskset -c "$cores" nproc) usable)"
echo "setup:  $(mins $((t1 - t0)))"
echo "build:  $(mins $((t2 - t1)))"
echo "tests:  $(mins $((t3 - t2)))"
echo "total:  $(mins $((t3 - t0)))"
grep -E "tests passed|tests failed" "$log" | tail -1 || true
[ -n "${KOVARO_CI_KEEP:-}" ] && echo "clone and log: $work"
exit "$status"
