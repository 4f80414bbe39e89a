#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample content and runs every test.
# Under CI a second tree built with AddressSanitizer and UndefinedBehaviorSanitizer
# runs the tests that need no graphics device, except the long acceptance
# flights (their code runs under the sanitizers in the unit tests).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
cd "$root"
jobs=$(nproc)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
ctest --test-dir build --output-on-failure -j "$jobs"

if [[ "${CI:-}" == "true" || "${SD_SANITIZE:-}" == "1" ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSD_WERROR=ON -DSD_SANITIZE=ON
  cmake --build build-asan -j "$jobs"
  export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE "gpu|acceptance"

  # Fuzz harnesses with libFuzzer, each for a short fixed time.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSD_FUZZ=ON
  cmake --build build-fuzz -j "$jobs" --target sd_fuzz_all
  ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore
fi
