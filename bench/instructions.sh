#!/usr/bin/env bash
# The instructions per item of every way of the interleaved comparisons of a benchmark program
# (bench_interleaved.h), counted by callgrind in one run, to stand beside the wall times of a
# normal run. KOVARO_BENCH_ROWS keeps the run short (items per way, roughly).
#
#   bash bench/instructions.sh build/bench/db_layer_bench [items] [benchmark arguments…]
set -euo pipefail
prog=$1
items=${2:-2000}
shift $(( $# >= 2 ? 2 : 1 ))
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
KOVARO_BENCH_ROWS=$items valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" "$prog" "$@" >/dev/null 2>"$out/log" \
  || { cat "$out/log" >&2; exit 1; }
# Each turn is a dump named "<label> <way> /<items per turn>"; its "summary:" line holds the instructions.
awk '
  /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0; next }
  /^(summary|totals):/ && name != "" {
    n = split(name, part, " /"); per = part[n] + 0; way = substr(name, 1, length(name) - length(part[n]) - 2)
    sum[way] += $2; items[way] += per; name = ""
  }
  END { for (w in sum) printf "%-40s %12.0f instructions per item (%d items)\n", w, sum[w] / items[w], items[w] }
' "$out"/cg.* | sort
