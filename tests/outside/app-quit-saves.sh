#!/usr/bin/env bash
# Starts the application with a private data root, waits for its main window, then
# ends it as a logout does (SIGTERM) and checks that it quit by itself, in time,
# having written every settings file (CI runs this under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/start-app.sh"
start_app "$1"
wait_for_window

terminate_app "$pid"

config="$(find "$root" -name .config.xml -print -quit)"
[[ -n "$config" ]] || { echo "no .config.xml written" >&2; exit 1; }
data="$(dirname "$config")"
missing=0
for f in .config.xml .qzprefs .met_presets.xml .drone_presets.xml .stats_prefs.xml .temperaments.json; do
    [[ -s "$data/$f" ]] || { echo "missing or empty: $f" >&2; missing=1; }
done
[[ $missing == 0 ]] || exit 1
echo "quit on SIGTERM with every settings file written"
