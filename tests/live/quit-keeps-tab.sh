#!/usr/bin/env bash
# SIGTERM, as at logout, saves the settings: the next start shows the tab the user left.
source "$(dirname "$0")/live.sh"
live_begin quit-keeps-tab
live_start_app

live_click_tab "$tab_tuner"
live_shot before-tuner
live_click_tab "$tab_metro"
live_shot before-metro
live_stop_app
[[ -s "$dir/home/.config/Marovin/.config.xml" ]] || live_fail "no settings written at SIGTERM"

live_start_app
# The last tab comes back a moment after the window shows (the tuner tab first).
back_on_metro() {
    live_shot after
    to_metro=$(live_difference after before-metro)
    to_tuner=$(live_difference after before-tuner)
    ((to_metro < to_tuner))
}
live_wait_for 20 back_on_metro ||
    live_fail "the new start does not show the metronome tab ($to_metro pixels from it, $to_tuner from the tuner tab)"
live_log "the metronome tab comes back ($to_metro pixels from the one left, $to_tuner from the tuner tab)"
