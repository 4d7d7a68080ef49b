#!/usr/bin/env bash
# A press on the sound page's wheel sounds that note: A (octave 4 on a fresh start)
# is MIDI note 69 at 440 Hz, and the recorded output's pitch is within 0.5 cent of it.
source "$(dirname "$0")/live.sh"
live_begin sound-wheel
live_start_app

wheel_a="102 254"
live_click_tab "$tab_sound"
read -r x y <<<"$wheel_a"
xdotool mousemove $((WX + x)) $((WY + y)) mousedown 1
sleep 0.3
live_record 3 note.wav
xdotool mouseup 1

"$live_bin/pitch_track" "$dir/note.wav" >"$dir/pitch.txt" || live_fail "the recording cannot be read"
# The median reading of the held note: the attack and the release do not move it.
read -r count median < <(awk '$2 > 0 { print $2 }' "$dir/pitch.txt" | sort -n |
    awk '{ v[NR] = $1 } END { print NR, (NR ? v[int((NR + 1) / 2)] : 0) }')
((count >= 20)) || live_fail "no note sounded ($count pitched readings)"
cents=$(awk -v m="$median" 'BEGIN { printf "%.2f", (m - 69) * 100 }')
awk -v c="$cents" 'BEGIN { exit !(c >= -0.5 && c <= 0.5) }' || live_fail "the note is $cents cents from A4"
live_log "A4 sounds $cents cents from 440 Hz"
