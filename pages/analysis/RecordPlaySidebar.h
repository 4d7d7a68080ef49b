#pragma once

#include "pages/PlaceholderView.h"

/** Placeholder for the record/play sidebar to come. */
class RecordPlaySidebar : public PlaceholderView
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void recordPlaySidebarRequestsHidden (RecordPlaySidebar*) {}
        virtual void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) {}
    };

    explicit RecordPlaySidebar (bool showCloseButton);
    ~RecordPlaySidebar() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void updateLayout();
    void updateState();

    const bool showCloseButton;
    /** Hidden until the owner shows it. */
    juce::TextButton recordInstrumentsButton{ "Record Instruments" };
    juce::ListenerList<Listener> listeners;
};
