#!/usr/bin/env bash
# Runs every benchmark that is built and prints one table; the same figures
# go to <build>/bench/results.json. Builds nothing: run ./test.sh or
# scripts/setup.sh first.
#
#   bench/run.sh [--build DIR] [--callgrind] [--smoke] [--only NAME ...]
#
# --callgrind also counts the instructions per physics step under valgrind
# (installed from Debian when missing and run as root).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for arg in "$@"; do
  if [[ "$arg" == "--callgrind" ]] && ! command -v valgrind > /dev/null; then
    if [[ $(id -u) -eq 0 ]] && command -v apt-get > /dev/null; then
      apt-get install -y valgrind > /dev/null
    fi
  fi
done
exec python3 "$root/bench/runner.py" --build "$root/build" "$@"
