#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How the kit's pop-up contents close the pop-up they are shown in, found by
    walking up from the content. Message thread only. */
namespace PopupClosing
{
/** Sends the nearest call-out box above the component JUCE's dismiss command
    (the box closes asynchronously). False when there is none. */
bool dismissEnclosingCallOutBox (juce::Component&);

/** Closes the sheet the component is shown in: the nearest dialog window above
    it ends its modal state with result 1; without one the nearest call-out
    box is dismissed; without either the component hides itself. */
void closeEnclosingSheet (juce::Component&);
} // namespace PopupClosing
