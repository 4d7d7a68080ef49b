#!/usr/bin/env bash
# One instance per data folder: starts the application with a private data root,
# then starts it again on the same root with a temperament file. The second launch
# must hand the file to the running instance and exit with status 0 without
# showing a window; the first imports it, so its temperaments file holds it after
# it has quit (CI runs this under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/start-app.sh"
start_app "$1"
wait_for_window
first=$pid

document="$root/Forwarded \"test\" \$(id).mvxemp"
cat > "$document" <<'JSON'
{ "temperaments": [ { "name": "Forwarded Temperament", "shortname": "FT",
  "intervals": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0] } ] }
JSON

MV_DATA_ROOT="$root" HOME="$root/home" "$1" "$document" 2>"$root/second.err" &
second=$!
trap 'kill -KILL "$first" "$second" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root"' EXIT

window_seen=0
for _ in $(seq 1 100); do
    kill -0 "$second" 2>/dev/null || break
    pid=$second
    if own_window_shown; then window_seen=1; fi
    pid=$first
    sleep 0.1
done
if kill -0 "$second" 2>/dev/null; then echo "the second launch still runs after 10 s" >&2; exit 1; fi
status=0
wait "$second" || status=$?
[[ $status == 0 ]] || { echo "the second launch exited with status $status:" >&2; cat "$root/second.err" >&2; exit 1; }
[[ $window_seen == 0 ]] || { echo "the second launch showed a window" >&2; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "the first instance has gone" >&2; exit 1; }

# The import runs on the first instance's next passes; then it quits as at logout.
sleep 1
terminate_app "$first"

temperaments="$(find "$root" -name .temperaments.json -print -quit)"
[[ -n "$temperaments" ]] || { echo "no .temperaments.json written" >&2; exit 1; }
grep -q "Forwarded Temperament" "$temperaments" || { echo "the forwarded document was not imported" >&2; exit 1; }
echo "the second launch handed its document to the running instance and quit"
