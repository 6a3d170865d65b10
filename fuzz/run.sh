#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder, replays the committed corpus and
# runs each target for a few seconds on top of it.
#   run.sh <source folder> <fuzz build folder> [seconds per target]
# Exits 77 (skipped) when no clang with libFuzzer is there.
set -euo pipefail
SRC=$1
OUT=$2
SECS=${3:-3}
# A fixed seed makes a run repeatable: what fails here fails the same way on any machine. An input
# that takes longer than the per-input limit is a finding (a hang) and fails the run at once.
SEED=${KOVARO_FUZZ_SEED:-1}
PER_INPUT=60

CXX=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$CXX" ] || ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    | "$CXX" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "fuzz: no clang with libFuzzer, skipped"
  exit 77
fi

export CCACHE_BASEDIR="$SRC"
# -O1 with line tables only, as sanitizer builds are usually made: a finding's stack names file and
# line, and the build takes a fraction of an optimised build with full debug information.
if [ ! -f "$OUT/build.ninja" ]; then
  cmake -S "$SRC" -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
    -DCMAKE_CXX_COMPILER="$CXX" -DKOVARO_BUILD_FUZZ=ON -DKOVARO_BUILD_TESTS=OFF -DKOVARO_BUILD_BENCH=OFF > /dev/null
fi
cmake --build "$OUT" -j 2 --target fuzz_unpack_block fuzz_pack_block fuzz_restore fuzz_txm fuzz_rtf fuzz_mt940 fuzz_adress_import \
  fuzz_hk_a fuzz_hk_d fuzz_hk_w fuzz_baresip

export ASAN_OPTIONS=detect_leaks=0
# What a target finds (a crash, a hang) is kept in the build folder to be replayed.
findings="$OUT/fuzz/findings"
mkdir -p "$findings"
for t in unpack_block pack_block restore txm rtf mt940 adress_import hk_a hk_d hk_w baresip; do
  corpus=("$SRC/fuzz/corpus/$t")
  # The damaged documents the document tests read are regression inputs of the reader as well.
  [ "$t" = txm ] && corpus+=("$SRC/tests/documents/data/txm_damaged")
  # So are the letters of other word processors that the RTF tests read.
  [ "$t" = rtf ] && corpus+=("$SRC/tests/documents/data/rtf")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  echo "fuzz_$t: replay of $(ls "${corpus[@]}" | wc -l) inputs, then ${SECS} s"
  "$OUT/fuzz/fuzz_$t" -runs=0 -timeout=$PER_INPUT -rss_limit_mb=2048 -artifact_prefix="$findings/$t-" "${corpus[@]}"
  # New inputs go to the scratch folder (first), the committed corpus stays as it is.
  "$OUT/fuzz/fuzz_$t" -seed="$SEED" -max_total_time="$SECS" -timeout=$PER_INPUT -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$t-" "$work" "${corpus[@]}"
  rm -rf "$work"
done

