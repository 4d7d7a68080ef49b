/*
 * Climbs the parent chain from a component to the pop-up around it, a dialog window taking
 * precedence over a call-out box, and closes that one.
 */
#include "widgets/PopupClosing.h"

namespace PopupClosing
{
bool dismissEnclosingCallOutBox (juce::Component& c)
{
    if (auto* box = c.findParentComponentOfClass<juce::CallOutBox>())
    {
        box->dismiss();
        return true;
    }
    return false;
}

void closeEnclosingSheet (juce::Component& c)
{
    if (auto* dialog = c.findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
    else if (!dismissEnclosingCallOutBox (c))
        c.setVisible (false);
}
} // namespace PopupClosing
