#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class NoticeList;

/** Shows what the core library had to tell the user about its files (AppState's
    notice list) in alert boxes over the main window: what was collected before it
    was made at once, later notices as they come. While a box is up, newer notices
    wait and then come together in the next box, so boxes never pile up. Once it
    is gone (at quit) the notices reach the standard error stream only.
    Message thread only. */
class NoticeAlerts : private juce::ChangeListener
{
public:
    NoticeAlerts (NoticeList& notices, juce::Component* over);
    ~NoticeAlerts() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showPending();

    NoticeList& notices;
    juce::Component* over;
    bool showing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoticeAlerts)
    JUCE_DECLARE_NON_COPYABLE (NoticeAlerts)
};
