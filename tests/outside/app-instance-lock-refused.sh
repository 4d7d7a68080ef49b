#!/usr/bin/env bash
# A plain file stands where the data folder's instance lock goes, so no lock can be
# made and another instance may be writing the folder: the launch says so, in an
# alert titled "MV Tuner" and on stderr, and writes nothing into the data folder
# (CI runs this under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/start-app.sh"
root="$(mktemp -d)"
data="$root/appdata/Marovin"
mkdir -p "$data"
echo "not a folder" >"$data/.instance"

MV_DATA_ROOT="$root" HOME="$root/home" "$1" 2>"$root/launch.err" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
wait_for_window
grep -q "only instance using its data folder" "$root/launch.err" ||
    { echo "nothing said on stderr:" >&2; cat "$root/launch.err" >&2; exit 1; }

# It waits for the alert to be closed; a logout's SIGTERM ends it as well.
stop_app "$pid"
left="$(ls -A "$data")"
[[ $left == ".instance" ]] || { echo "the refused launch wrote into the data folder: $left" >&2; exit 1; }
echo "the launch without a lock said why and wrote nothing"
