#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
# RIDGEBACK_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${RIDGEBACK_BUILD_DIR:-$here/build/test}
"$here/scripts/deps" --tests
# The folder map reads the code model CMake writes when asked for it.
mkdir -p "$build/.cmake/api/v1/query"
: >"$build/.cmake/api/v1/query/codemodel-v2"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRIDGEBACK_SANITIZE=ON \
  -DRIDGEBACK_WERROR="${RIDGEBACK_WERROR:-OFF}" >/dev/null
# Every library's sources in its own folder (prints what is not, and fails).
"$here/scripts/libmap" "$build"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
