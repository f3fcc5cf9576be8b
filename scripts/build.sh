#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR). CI=true turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DCHROMA_WERROR=$werror ${CMAKE_ARGS:-} >/dev/null
jobs=${JOBS:-$(nproc)}
cmake --build "$build_dir" -j "$jobs" "$@"
