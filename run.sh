#!/usr/bin/env bash
# Builds the game and runs it on its default settings: a window when there is a display,
# otherwise a headless demo in which the bot plays for a minute of game time and reports.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh --target chroma-climb >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/chroma-climb "$@"
fi
exec build/bin/chroma-climb --headless --bot --seconds 60 "$@"
