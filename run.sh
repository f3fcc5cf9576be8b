#!/usr/bin/env bash
# Builds the game and runs it on its default settings: a window when there is a display,
# otherwise a headless demo in which the bot plays for a minute of game time and reports.
# chroma-services (the local stand-in for the game's web services) is started in the background
# when none answers on 127.0.0.1:8470, and stopped again when the game ends.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh --target chroma-climb --target chroma-services >/dev/null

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

status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/bin/chroma-climb "$@" || status=$?
else
  build/bin/chroma-climb --headless --bot --seconds 60 "$@" || status=$?
fi
exit $status
