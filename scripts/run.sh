#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from the build tree's program
# folder. Without a display it runs on a virtual X display, saves a screenshot of the
# first screen, prints its path and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
program=build/program/morvix-demo

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

shots=$(mktemp -d /tmp/morvix-screens.XXXXXX)
display=:$((50 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display "$program" &
app=$!
for _ in $(seq 100); do
  DISPLAY=$display xdotool search --name "Morvix - Demo" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1
DISPLAY=$display import -window root "$shots/01-menu.png"
echo "$shots/01-menu.png"
