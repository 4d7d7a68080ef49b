#!/usr/bin/env bash
# Starts the application with a private data root and waits for its main window
# "MV Tuner" to appear on the X display (CI runs this under xvfb-run).
set -euo pipefail
app="$1"
[[ -n "${DISPLAY:-}" ]] || { echo "no X display: run under xvfb-run" >&2; exit 1; }
root="$(mktemp -d)"
MV_DATA_ROOT="$root" HOME="$root/home" "$app" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
for _ in $(seq 1 150); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"MV Tuner"'; then
        kill -0 "$pid" || { echo "application exited" >&2; exit 1; }
        echo "window \"MV Tuner\" is shown"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "application exited before showing its window" >&2; exit 1; }
    sleep 0.2
done
echo "no window \"MV Tuner\" within 30 s" >&2
exit 1
