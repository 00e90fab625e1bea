#!/usr/bin/env bash
# Starts Zoetropica from the installed tree. Without a display (or until the
# window program exists) the world runs headless and prints its statistics.
set -euo pipefail
dist=${1:-build/dist}
cd "$dist"
if [ -n "${DISPLAY:-}" ] && [ -x ./Zoetropica ]; then
  exec ./Zoetropica
fi
if [ -x ./zoetropica-headless ]; then
  exec ./zoetropica-headless
fi
echo "run: nothing to start yet in $dist (the simulation runner is not built yet)"
