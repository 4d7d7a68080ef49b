/*
 * Walks up the parents and returns the first component that is also a page.
 */
#include "pages/VavaderAvazoPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::Component* VavaderAvazoPage::findPageOf (juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<VavaderAvazoPage*> (c) != nullptr)
            return c;
    return nullptr;
}
