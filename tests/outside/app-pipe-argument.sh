#!/usr/bin/env bash
# Named pipes handed over as documents, on the command line and by a later launch,
# are refused without being opened: opening one would hold the program until a
# writer comes. The window shows, and SIGTERM still quits through the saving path
# in time (CI runs this under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/start-app.sh"
pipes="$(mktemp -d)"
mkfifo "$pipes/take.wav" "$pipes/group.mvxmetgroup" "$pipes/later.wav"
ln -s "$pipes/take.wav" "$pipes/linked.zip"

start_app "$1" "$pipes/take.wav" "$pipes/group.mvxmetgroup" "$pipes/linked.zip"
trap 'kill -KILL "$pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$root" "$pipes"' EXIT
wait_for_window

# A later launch hands its pipe to the running instance and ends.
status=0
MV_DATA_ROOT="$root" HOME="$root/home" timeout 20 "$1" "$pipes/later.wav" 2>"$root/second.err" || status=$?
[[ $status == 0 ]] || { echo "the later launch exited with status $status:" >&2; cat "$root/second.err" >&2; exit 1; }

# The imports run on the next passes of the message loop; a program held in an
# open would not answer SIGTERM with its saving quit (status 0, settings written).
sleep 1
terminate_app "$pid"
[[ -n "$(find "$root" -name .config.xml -print -quit)" ]] || { echo "no .config.xml written at the quit" >&2; exit 1; }
for p in take.wav group.mvxmetgroup later.wav; do
    [[ -p "$pipes/$p" ]] || { echo "$p is no longer a pipe" >&2; exit 1; }
done
echo "named pipes were refused and the program quit on SIGTERM"
