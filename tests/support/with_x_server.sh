#!/usr/bin/env bash
# Runs a command with DISPLAY naming a private X server (Xvfb) started for it, so that
# the window tests run as they do in a desktop terminal; the server ends with the command.
set -euo pipefail
folder=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$folder/display" >"$folder/log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
for _ in $(seq 200); do
  [ -s "$folder/display" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start:"; cat "$folder/log"; exit 1; }
  sleep 0.05
done
[ -s "$folder/display" ] || { echo "Xvfb gave no display number"; exit 1; }
DISPLAY=":$(head -n 1 "$folder/display")"
export DISPLAY
echo "DISPLAY=$DISPLAY"
"$@"
