#!/usr/bin/env bash
# Builds the game and runs it on its default settings: a window when there is a display,
# otherwise a headless demo in which the bot plays for a minute of game time and reports.
# chroma-services (the local stand-in for the game's web services) is started in the background
# when none answers on 127.0.0.1:8470, and stopped again when the game ends.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"

# Set-up and build with one line that moves (on a terminal) or a line every tenth (in a log);
# the whole log is shown only when the build fails.
build_log=$(mktemp)
show_progress() {
  local line shown=-1 tty=0
  [ -t 1 ] && tty=1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$build_log"
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      local done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      local pct=$((done * 100 / total))
      if [ $tty -eq 1 ]; then
        printf '\r\033[Kbuilding the game: %3d%% (%d of %d steps)' "$pct" "$done" "$total"
      elif [ $((pct / 10)) -ne $shown ]; then
        shown=$((pct / 10))
        printf 'building the game: %d%%\n' "$pct"
      fi
    elif [[ $line == setup:* ]]; then
      [ $tty -eq 1 ] && printf '\r\033[K'
      printf '%s (this takes a few minutes on a fresh machine)\n' "$line"
    fi
  done
  [ $tty -eq 1 ] && printf '\r\033[K'
  return 0
}
echo "run.sh: checking what the build needs and building (log: $build_log)"
if ! bash scripts/build.sh --target chroma-climb --target chroma-services 2>&1 | show_progress; then
  echo "run.sh: the build failed; its last lines:" >&2
  tail -n 40 "$build_log" >&2
  exit 1
fi
rm -f "$build_log"

services_answer() {
  local reply=""
  { exec 3<>/dev/tcp/127.0.0.1/8470; } 2>/dev/null || return 1
  printf 'GET /api/health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
  reply=$(timeout 2 cat <&3 || true)
  exec 3<&-
  [[ "$reply" == *$'\r\n\r\nok' ]]
}

services_pid=""
stop_services() {
  if [ -n "$services_pid" ]; then
    kill -TERM "$services_pid" 2>/dev/null || true
    wait "$services_pid" 2>/dev/null || true
  fi
}
trap stop_services EXIT

if ! services_answer; then
  log=build/chroma-services.log
  build/bin/chroma-services >"$log" 2>&1 &
  services_pid=$!
  # The first start makes the report key, which takes a few seconds.
  for _ in $(seq 600); do
    services_answer && break
    if ! kill -0 "$services_pid" 2>/dev/null; then
      echo "run.sh: chroma-services did not start (see $log)" >&2
      services_pid=""
      break
    fi
    sleep 0.1
  done
fi

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
explain_demo() {
  cat <<EOT

What you saw: no display was found, so the game ran headless, on a virtual clock at 60 frames a
second, and a simple bot played one minute of game time from the start-up questions on.
  score    the score of the run in play when the minute ended (stars taken in that run)
  best     the best score so far, kept in the saves
  stars    stars taken in all runs of the minute (they also went into the star balance)
  placed   obstacles placed above the ball; recycled: those left below and reused
  lost     runs lost (the bot declines the offers to go on and plays again)
  seconds  game time played
The saves: $data_home/com.chromaclimb.game (build/bin/chroma-save decrypt FILE shows one).
What the game reported: build/bin/chroma-services, then http://127.0.0.1:8470/ (its data is in
$data_home/chroma-services).
To see the game: run ./run.sh on a desktop (it opens a window), or write a frame to a picture:
  xvfb-run -a build/bin/chroma-climb --bot --frames 900 --screenshot run.png
EOT
}

status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/bin/chroma-climb "$@" || status=$?
else
  build/bin/chroma-climb --headless --bot --seconds 60 "$@" || status=$?
  [ $status -eq 0 ] && explain_demo
fi
exit $status
