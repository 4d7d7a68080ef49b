#!/usr/bin/env bash
# The Analysis tab's Waveform/Pitch plot moves while a tone plays, whether the tone
# starts after the tab is shown or was already sounding. Connecting the player
# restarts the program's audio device (the server's ports change), as changing a
# device setting does; the plot must go on with the input after it.
source "$(dirname "$0")/live.sh"
live_begin analysis-plot
live_start_app

# Inside the plot: clear of its controls at the top and its hints at the bottom.
plot=300x170+60+330

# Its level swells and fades every 2.7 s, so the plot never shows the same picture
# twice 3 s apart.
live_tone tone.wav 445.01 60 tremolo 0.37 90
live_click_tab "$tab_analysis"
live_play tone.wav
for when in first again; do
    sleep 1
    live_shot "plot-$when-a" "$plot"
    sleep 3
    live_shot "plot-$when-b" "$plot"
    moved=$(live_difference "plot-$when-a" "plot-$when-b")
    ((moved > 500)) || live_fail "the plot did not move in 3 s while a tone played ($when showing: $moved pixels changed)"
    (($(live_busy "plot-$when-b") > 100)) || live_fail "the plot shows nothing of the tone ($when showing)"
    # Away and back with the tone sounding all the while.
    live_click_tab "$tab_tuner"
    live_click_tab "$tab_analysis"
done
live_log "the plot moves from its first showing"
