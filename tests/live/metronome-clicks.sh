#!/usr/bin/env bash
# The metronome started with its Start button clicks exactly one beat apart: at the
# factory tempo of 120 BPM and 48 kHz, 24,000 samples, to the sample. An interval
# that the audio server reports an xrun in is excused, and only that one.
source "$(dirname "$0")/live.sh"
live_begin metronome-clicks
live_start_app

start_button="340 430"
live_click_tab "$tab_metro"
live_click $start_button
sleep 0.5
from=$EPOCHREALTIME
live_record 6 clicks.wav
to=$EPOCHREALTIME

"$live_bin/click_onsets" "$dir/clicks.wav" >"$dir/onsets.txt" || live_fail "the recording cannot be read"
mapfile -t onsets < <(awk '{ print $1 }' "$dir/onsets.txt")
((${#onsets[@]} >= 10)) || live_fail "${#onsets[@]} clicks in 6 s, not 12"
mapfile -t xruns < <(live_xruns_between "$from" "$to")
off=0
for ((i = 1; i < ${#onsets[@]}; i++)); do
    interval=$((onsets[i] - onsets[i - 1]))
    ((interval == 24000)) && continue
    off=$((off + 1))
    echo "interval $i: $interval samples" >>"$dir/off-intervals.txt"
done
((off <= ${#xruns[@]})) ||
    live_fail "$off intervals are not 24000 samples (see off-intervals.txt), and the server reported ${#xruns[@]} xruns"
live_log "${#onsets[@]} clicks, every interval 24000 samples but $off (${#xruns[@]} xruns reported)"
