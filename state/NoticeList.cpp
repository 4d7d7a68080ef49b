/*
 * Records a text once under the mutex, then prints it and notifies listeners after the lock is
 * released.
 */
#include "state/NoticeList.h"

#include <iostream>

void NoticeList::add (const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> hold (mutex);
        if (said.contains (text))
            return;
        said.add (text);
        pending.add (text);
    }
    std::cerr << text.toStdString() << std::endl;
    sendChangeMessage();
}

juce::StringArray NoticeList::take()
{
    const std::lock_guard<std::mutex> hold (mutex);
    juce::StringArray taken;
    // Swapping with an empty array hands over the texts and clears the list in one step.
    taken.swapWith (pending);
    return taken;
}

juce::StringArray NoticeList::getAll() const
{
    const std::lock_guard<std::mutex> hold (mutex);
    return said;
}
