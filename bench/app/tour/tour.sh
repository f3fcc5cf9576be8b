#!/usr/bin/env bash
# Plays the tour (tour.txt) in a window under Xvfb from a first start and prints the frame table
# of each run, then the frames over 20 ms of every run.
#   bash bench/app/tour/tour.sh [RUNS]          (default 1; build/bin/chroma-climb, or $GAME)
# TOUR_HEADLESS=1 plays it headless instead (no drawing: update and layout only); TOUR_HARDWARE=1
# draws the window with SDL's renderer and its textures (--hardware).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${GAME:-$here/../../../build/bin/chroma-climb}
runs=${1:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mode=(xvfb-run -a -s "-screen 0 540x960x24")
[ "${TOUR_HEADLESS:-}" = "1" ] && mode=(env) && extra=(--headless) || extra=()
[ "${TOUR_HARDWARE:-}" = "1" ] && extra+=(--hardware)
overs=()
for run in $(seq 1 "$runs"); do
  echo "== run $run"
  XDG_DATA_HOME=$work/xdg "${mode[@]}" "$game" "${extra[@]}" --seconds 100 --data-dir "$work/data-$run" \
    --input-script "$here/tour.txt" --frame-stats --frame-log "$work/frames-$run.tsv" >"$work/out-$run.txt" 2>/dev/null || true
  sed -n '/^frame stats/,$p' "$work/out-$run.txt"
  overs+=("$(awk -F'\t' 'NR > 1 && $3 > 20 { n++ } END { print n + 0 }' "$work/frames-$run.tsv")")
  # Only the first 20 long frames are listed; a head here would break the pipe under pipefail.
  awk -F'\t' 'NR > 1 && $3 > 20 && ++n <= 20 { printf "  long frame %s %s: %.1f ms (update %.1f, layout %.1f, draw %.1f)\n", $1, $2, $3, $4, $5, $6 }' \
    "$work/frames-$run.tsv"
done
echo "frames over 20 ms per run: ${overs[*]}"
