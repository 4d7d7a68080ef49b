#!/usr/bin/env bash
# Each of the six tabs shows its own page: a page's screenshot is neither blank
# nor the same as another tab's.
source "$(dirname "$0")/live.sh"
live_begin tabs
live_start_app

names=(tuner sound analysis metro custom prefs)
for tab in "${!names[@]}"; do
    live_click_tab "$tab"
    live_wait_for 10 live_settled || live_fail "the ${names[tab]} page keeps changing"
    if ((tab == tab_prefs)); then
        # The preferences open in a window of their own.
        live_wait_for 20 live_window_geometry Preferences >/dev/null || live_fail "the Prefs tab opens no window"
        live_shot_window "tab-${names[tab]}" Preferences
    else
        live_shot "tab-${names[tab]}"
    fi
    busy=$(live_busy "tab-${names[tab]}")
    ((busy > 20)) || live_fail "the ${names[tab]} tab shows a blank page ($busy per mille of it drawn)"
done

# Pages share their header and tab bar, not their body: thousands of pixels apart.
for a in "${!names[@]}"; do
    for ((b = a + 1; b < ${#names[@]}; b++)); do
        apart=$(live_difference "tab-${names[a]}" "tab-${names[b]}")
        ((apart > 5000)) || live_fail "the ${names[a]} and ${names[b]} tabs look alike ($apart pixels apart)"
    done
done
live_log "six tabs, six pages"
