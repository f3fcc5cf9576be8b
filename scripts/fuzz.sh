#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) into build-fuzz/ and runs them:
#   scripts/fuzz.sh                  every target, 60 s each
#   scripts/fuzz.sh json 600         one target for 600 s
#   FUZZ_JOBS=2 scripts/fuzz.sh      two targets at a time
# Each target starts from its seed corpus (fuzz/corpus/<target>/) and keeps what it finds in
# build-fuzz/corpus/<target>/; a crash leaves its input in build-fuzz/findings/<target>/ and makes
# the exit code 1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --fuzz
target=${1:-all}
seconds=${2:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-4}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHROMA_FUZZ=ON -DCHROMA_TESTS=OFF -DCHROMA_BENCH=OFF >/dev/null
if [ "$target" = all ]; then
  cmake --build "$build_dir" -j "$jobs" --target chroma_fuzz_all
  targets=$(sed -n 's/^chroma_fuzz(\([a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
else
  cmake --build "$build_dir" -j "$jobs" --target "fuzz_$target"
  targets=$target
fi

run_one() {
  local name=$1
  local corpus="$build_dir/corpus/$name" findings="$build_dir/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $name for ${seconds}s"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  if "$build_dir/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" \
       >"$build_dir/fuzz-$name.log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov:' "$build_dir/fuzz-$name.log" | tail -3 | sed "s/^/fuzz: $name: /"
  else
    echo "exit code $?" >"$findings/run-failed"
    echo "fuzz: $name FOUND A FAULT (input in $findings/, log in $build_dir/fuzz-$name.log)"
    tail -40 "$build_dir/fuzz-$name.log"
    return 1
  fi
}

failed=0
parallel=${FUZZ_JOBS:-1}
running=0
for name in $targets; do
  run_one "$name" || failed=1 &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true
# The jobs' own results: a fault anywhere leaves a crash-, leak-, timeout- or oom- file.
if find "$build_dir/findings" -type f | grep -q .; then failed=1; fi
exit $failed
