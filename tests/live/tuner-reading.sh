#!/usr/bin/env bash
# The tuner tab reads a played tone: 445.01 Hz is A4, 19.6 cents sharp of 440 Hz.
source "$(dirname "$0")/live.sh"
live_begin tuner-reading
live_start_app

# The readout at the page's foot: the note, its octave below to its right, and the cents.
note=70x80+60+455 octave=40x40+130+495 cents=100x40+185+460

live_tone tone.wav 445.01 60
live_play tone.wav
live_click_tab "$tab_tuner"
reads_the_tone() {
    live_shot note "$note"
    live_shot octave "$octave"
    live_shot cents "$cents"
    text="$(live_ocr note 10)$(live_ocr octave 10) $(live_ocr cents)"
    [[ "$text" == "A4 +19.6" ]]
}
live_wait_for 20 reads_the_tone || live_fail "the tuner reads \"$text\", not \"A4 +19.6\""
live_log "the tuner reads \"$text\""
