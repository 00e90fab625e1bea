#!/usr/bin/env bash
# Starts Zoetropica from the installed tree when there is a display to show it
# on; without one, the headless runner (further arguments go to it; by default
# it runs the start-up world for 10000 rounds and prints its summary).
set -euo pipefail
dist=${1:-build/dist}
shift || true
cd "$dist"
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x ./Zoetropica ]; then
  exec ./Zoetropica
fi
if [ -x ./zoetropica-headless ]; then
  # Without arguments: the start-up world for 10000 rounds, then its summary.
  [ $# -eq 0 ] && set -- --rounds 10000
  exec ./zoetropica-headless "$@"
fi
echo "run: nothing to start in $dist: no display for Zoetropica and no zoetropica-headless" >&2
exit 1
