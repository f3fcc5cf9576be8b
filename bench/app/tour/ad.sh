#!/usr/bin/env bash
# Watches a rewarded ad from the prize wheel in a window under Xvfb (ad.txt) and prints, per run,
# the menu's frame row (the ad covers most of its frames) and the main thread's CPU time per
# frame while the ad is up (from 20 s to 50 s of the run).
#   bash bench/app/tour/ad.sh [RUNS]            (default 1; build/bin/chroma-climb, or $GAME)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${GAME:-$here/../../../build/bin/chroma-climb}
runs=${1:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in $(seq 1 "$runs"); do
  echo "== run $run"
  XDG_DATA_HOME=$work/xdg xvfb-run -a -s "-screen 0 540x960x24" sh -c '
    "$1" --seconds 58 --data-dir "$2/data-$3" --input-script "$4" --frame-stats --frame-log "$2/frames-$3.tsv" \
      >"$2/out-$3.txt" 2>/dev/null &
    game=$!
    sample() { sleep "$1"; echo "$(cut -d" " -f1 /proc/$game/task/$game/schedstat) $(($(wc -l <"$2/frames-$3.tsv")))"; }
    { sample 20 "$2" "$3"; sample 30 "$2" "$3"; } >"$2/cpu-$3.txt"
    wait $game || true' sh "$game" "$work" "$run" "$here/ad.txt"
  sed -n '/^frame stats/p; /MainMenu/p' "$work/out-$run.txt"
  awk 'NR == 1 { c = $1; f = $2 } NR == 2 { printf "main thread CPU while the ad is up: %.2f ms a frame over %d frames\n", ($1 - c) / 1e6 / ($2 - f), $2 - f }' \
    "$work/cpu-$run.txt"
done
