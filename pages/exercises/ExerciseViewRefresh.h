#pragma once

#include "state/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether a view of the exercise pages refreshes on a change notice: every
    notice refreshes, except that a suspension notice does so only once the
    program runs again and the view shows (a suspended program draws nothing). */
inline bool exerciseViewRefreshesOn (const juce::Component& view, const juce::ChangeBroadcaster* source)
{
    const auto& state = *AppState::getInstance();
    if (source == &state.suspendedBroadcaster)
        return !state.suspended && view.isVisible();
    return true;
}
