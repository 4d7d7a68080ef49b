#!/usr/bin/env bash
# Starts the application with a private data root and waits for its main window
# "MV Tuner" to appear on the X display (CI runs this under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/start-app.sh"
start_app "$1"
wait_for_window
echo "window \"MV Tuner\" is shown"
