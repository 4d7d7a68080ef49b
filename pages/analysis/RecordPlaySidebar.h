#pragma once

#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The narrow strip of icon buttons that pages show at their side to record,
    play the playback file, loop it, route it into the live analysis, open the
    tempo and pitch panel and open the recordings browser. It does no audio work:
    every action is a call into the controller, or a notice to the owner through
    Listener. Until the audio engine exists (no recorder or transport) it leaves
    its buttons as they are and the record and play buttons do nothing.

    Owners add themselves as listeners, add the strip as a child and call
    updateLayout; they call updateState when they show it. While visible it polls
    the recorder and the transport every 250 ms, so it follows recordings and
    playback started elsewhere. Message thread only. */
class RecordPlaySidebar : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ActionListener,
                          public juce::Button::Listener,
                          public juce::Slider::Listener,
                          public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Close was pressed; the owner decides whether and how to hide the strip. */
        virtual void recordPlaySidebarRequestsHidden (RecordPlaySidebar*) {}
        /** Show Files was pressed; the owner shows a recordings browser. */
        virtual void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) {}
    };

    /** showCloseButton: a Close button takes the band above the other buttons
        (the band is kept, empty, without it). */
    explicit RecordPlaySidebar (bool showCloseButton);
    ~RecordPlaySidebar() override;

    /** Called synchronously on the message thread; a listener removed during a
        callback is not called. */
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The transport's notices: the strip refreshes, and at the end of the file
        the transport is rewound to 0 (it stays stopped) once the notice has
        reached every listener. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String&) override {}
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback() override;

    /** Toggles from the recorder, the transport and the two options; Play, Loop,
        Analyze and Tempo + Pitch show only while a playback file is loaded. All
        without notification; nothing before the engine exists. Repaints only when
        the background changes. Subscribes to the transport's notices the first
        time it finds the transport. */
    void updateState();

    /** Rebuilds the column of buttons; call after changing the visibility of
        recordInstrumentsButton. Hidden buttons keep their places, so the strip
        does not jump when a playback file comes or goes. */
    void updateLayout();

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The column's numbers, pixels. */
    struct Layout
    {
        static constexpr int closeBandHeight = 40;
        static constexpr int minContainerHeight = 300; // and never shorter than the column: short strips drag-scroll
        static constexpr int initialWidth = 600, initialHeight = 172;
        static constexpr float spacerWidth = 2.0f;
        static constexpr float filesWidth = 20.0f, buttonWidth = 32.0f, buttonHeight = 44.0f;
        static constexpr float filesMargin = 6.0f, buttonMargin = 1.0f, playbackMargin = 2.0f;
    };

    static constexpr int refreshIntervalMs = 250;
    static constexpr float closeTextHeight = 22.0f;
    static constexpr float smallTextHeight = 12.0f;

    /** The background, by what runs: playing, else recording, else idle. */
    static constexpr juce::uint32 playingColour = 0xff262626;
    static constexpr juce::uint32 recordingColour = 0xff4c1a1a;
    static constexpr juce::uint32 idleColour = 0xff1a1a1a;

    /** The small text condensed, so that "Tempo + Pitch" fits the 32-pixel button
        in two lines at full height. */
    class CondensedTextLookAndFeel : public MVXBigTextLookAndFeel
    {
    public:
        using MVXBigTextLookAndFeel::MVXBigTextLookAndFeel;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        static constexpr float horizontalScale = 0.8f;
    };

    const bool showCloseButton;
    bool initialised = false; // set at the end of construction
    juce::FlexBox flexBox;
    juce::ListenerList<Listener> listeners;
    MVXBigTextLookAndFeel closeLookAndFeel{ closeTextHeight };
    CondensedTextLookAndFeel smallLookAndFeel{ smallTextHeight };

    /** Holds every button but Close; it takes no clicks itself, its buttons do. */
    juce::Component buttonContainer;
    /** Scrolls the container by dragging, without scroll bars. */
    juce::Viewport viewport;

    juce::ImageButton recordInstrumentsButton;
    juce::ImageButton recordMicButton;
    juce::ImageButton showFilesButton;
    juce::ImageButton playButton;
    std::unique_ptr<KavoTextButton> closeButton; // only with showCloseButton
    juce::ImageButton loopButton;
    juce::ImageButton analyzeButton; // clicking toggles its state
    KavoTextButton tempoPitchButton;

private:
    enum class Activity
    {
        idle,
        recording,
        playing
    };
    Activity currentActivity() const;
    void rewindAtEndOfFile();
    /** Names it, makes this strip its listener and adds it to the container. */
    void setUpImageButton (juce::ImageButton&, const juce::String& name);
    void setUpTextButton (KavoTextButton&, juce::LookAndFeel&);
    template <typename Callback>
    void callListeners (Callback&&);

    juce::ChangeBroadcaster* subscribedTransport = nullptr;
    Activity shownActivity = Activity::idle; // what paint shows, as the last updateState found it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordPlaySidebar)
};
