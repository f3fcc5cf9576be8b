#!/usr/bin/env bash
# The sanitizer build (ASan, UBSan with float-cast-overflow and float division) into build-asan/,
# and the whole test suite under it. Arguments go to ctest (e.g. -R ReportSender).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-asan}
export CMAKE_ARGS="${CMAKE_ARGS:-} -DCHROMA_SANITIZE=ON -DCHROMA_BENCH=OFF"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
bash ./test.sh "$@"
