#!/usr/bin/env bash
# Prints the state checksum of a set of short headless races (several
# aircraft models, landscapes and courses). Run it before and after a change
# that must not change any flight and compare the two outputs:
#
#   bench/physics/checksums.sh [BUILD] > before.txt   # then change, rebuild
#   bench/physics/checksums.sh [BUILD] | diff before.txt -
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/physics/bench_physics"
steps="${STEPS:-1500}"
while read -r model landscape variant count; do
  printf '%-5s %-8s %d %d  ' "$model" "$landscape" "$variant" "$count"
  "$bench" --checksum --steps "$steps" --aircraft "$count" --model "$model" \
    --landscape "$landscape" --variant "$variant" 2> /dev/null
done <<'CASES'
ZI-1 Siberia 1 6
ZI-1 Siberia 1 1
EZ-2 Arizona 0 6
EZ-3 Mars 2 6
EZ-4 Wales 3 6
EZ-5 Siberia 0 4
EZ-6 Arizona 3 6
ZI-1 Wales 1 8
CASES
