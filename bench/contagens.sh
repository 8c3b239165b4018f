#!/usr/bin/env bash
# Runs a benchmark under callgrind and prints the instructions of each of its parts (the names of
# its marks, bench/Contagem.h), summed over its rounds, and the ratio of each work to its raw
# statements ("obra" against "bruto", "obra_50" against "bruto_50"...). Repeatable where
# wall-clock time is not. Usage: bench/contagens.sh build/bench/bench_record_api
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <benchmark> [arguments]" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} valgrind --tool=callgrind --dump-instr=no --compress-strings=no \
  --callgrind-out-file="$dir/cg.%p" "$@" >"$dir/saida" 2>"$dir/valgrind" || { cat "$dir/saida" "$dir/valgrind" >&2; exit 1; }
cat "$dir/saida"
awk '/^desc: Trigger: Client Request: /{parte=$5} /^(summary|totals):/{if (parte != "") soma[parte]+=$2; parte=""}
     END {
       for (p in soma) printf "%-28s %15.0f instructions\n", p, soma[p]
       for (p in soma) if (p ~ /^obra/) { b = p; sub(/^obra/, "bruto", b); if (b in soma && soma[b] > 0)
         printf "ratio %s / %s: %.2f (instructions)\n", p, b, soma[p] / soma[b]
         b2 = p; sub(/^obra/, "bruto_escritas", b2); if (b2 in soma && soma[b2] > 0)
         printf "ratio %s / %s: %.2f (instructions)\n", p, b2, soma[p] / soma[b2] }
     }' "$dir"/cg.* | sort
