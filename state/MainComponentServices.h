#pragma once

#include "state/TimestampRange.h"
#include "state/WindowLayout.h"

#include <functional>

namespace juce
{
class Component;
}
class RecordPlaySidebar;

/** What the controller and the settings ask of the main window's content
    component. The GUI's MainComponent implements it and registers itself in
    AppState; callers skip these services while none is registered (tests and the
    early start-up), and tests put a double in its place. Message thread only. */
class MainComponentServices
{
public:
    virtual ~MainComponentServices() = default;

    /** A transient message over the main window, pointing at anchor when given. */
    virtual void showPopTip (const juce::String& text, int durationMs, juce::Component* anchor, int width) = 0;

    /** Makes the pages on screen re-read the settings; with relayout they also lay
        themselves out again. */
    virtual void updateStuff (bool relayout) = 0;

    /** Redraws the tab bar's images (after the metronome mode changes). */
    virtual void updateTabImages() = 0;

    /** Shows and starts, or stops and hides, the activity spinner. */
    virtual void setActivitySpinnerActive (bool active) = 0;

    /** The main window's bounds on the screen. */
    virtual juce::Rectangle<int> getMainWindowBounds() const = 0;

    /** What a file dialog shows and how it is used. */
    struct FileDialog
    {
        juce::String title;
        juce::File initialFile; // where it opens and the name it proposes; none: the dialog's own choice
        juce::String wildcard;  // semicolon-separated patterns, e.g. "*.wav;*.zip"
        bool saving = false;    // false: open one existing file; true: choose where to save,
                                // with a warning before an existing file is replaced
    };

    /** Opens a file dialog without waiting for it and keeps it until it has called
        back; a new dialog replaces one still open. `chosen` runs on the message
        thread with the chosen file's URL, or an empty URL when the user cancelled. */
    virtual void launchFileDialog (const FileDialog& dialog, std::function<void (const juce::URL& chosen)> chosen) = 0;

    /** The main component itself, for pop-ups placed over it and measured
        against it; null where there is no window. */
    virtual juce::Component* getMainComponentView() { return nullptr; }

    /** True while the streaks onboarding card covers the main window. */
    virtual bool isOnboardViewShowing() const = 0;

    /** Stores the detached windows, the open analysis and custom layout windows, the
        Custom tab's pane tree and the current tab in layout. */
    virtual void saveWindowsState (MVWindowLayout& layout) = 0;

    /** The panel over the main window that shows the count-in as it runs. */
    class CountInOverlay
    {
    public:
        virtual ~CountInOverlay() = default;

        /** The count in large type, at a text height in points. */
        virtual void setCount (const juce::String& text, float textHeight) = 0;
        /** The progress bar's fill, 0 to 1. */
        virtual void setProgress (float fraction) = 0;
        virtual void setShown (bool shown) = 0;
        virtual int getWidth() const = 0;

        int lastShownBeat = -1; // the count-in beat shown; -1 before the first
        bool dismissed = false; // the user tapped the panel away; cleared once no count-in runs
    };

    /** The count-in panel; null while the window has none. */
    virtual CountInOverlay* getCountInOverlay() { return nullptr; }

    /** Shows or hides the sound page's exercise panel; nothing while the sound page
        does not exist. */
    virtual void showAutoExerciseView (bool show) = 0;

    // The statistics pop-ups over the main window; they do nothing without a window.

    /** The statistics chooser in a call-out beside anchor. */
    virtual void showStatsChoicePopup (juce::Component* /*anchor*/) {}
    /** The practice timer panel in a call-out beside anchor. */
    virtual void showPracticeTimerPopup (juce::Component* /*anchor*/) {}
    /** The live pitch statistics options in a call-out at anchor. */
    virtual void showPitchStatsOptionsPopup (juce::Component* /*anchor*/) {}
    /** Shows or hides the streaks card over the whole main window; firstTime: the
        greeting of a start rather than of a later visit. */
    virtual void showOnboardView (bool /*show*/, bool /*animate*/, bool /*firstTime*/) {}
    /** Shows or hides the statistics page over the main window. */
    virtual void showStatsView (bool /*show*/, bool /*animate*/) {}
    /** Whether the statistics page exists and is visible; false without a window. */
    virtual bool isStatsViewShowing() const { return false; }
    /** Shows the session page over the main window for a range: live, the session
        still runs and the range's end follows it; eventId above 0, that timed
        event, whose own span an empty range stands for. */
    virtual void openSessionView (TimestampRange /*range*/, bool /*live*/, juce::int64 /*eventId*/) {}
    /** Removes and deletes the session page, faded out over 300 ms when animate. */
    virtual void closeSessionView (bool /*animate*/) {}

    /** The tempo and pitch panel of the playback file, in a call-out pointing at
        anchor; nothing without a window. */
    virtual void showPitchStretchView (juce::Component* /*anchor*/) {}

    /** A newly loaded instrument: every open sound page brings its octave, pitch
        grid and keyboard into the instrument's range; nothing without a window. */
    virtual void applyInstrumentRangeToSoundPages() {}

    /** The Tuner tab shows the string tuner in place of the tuner page; nothing
        without a window. The argument is not used. */
    virtual void showStringTuner (bool /*unused*/ = true) {}

    /** The Tuner tab shows the tuner page in place of the string tuner; nothing
        without a window. The argument is not used. */
    virtual void showTargetTuner (bool /*unused*/ = true) {}

    /** The Sound tab's page takes this play type (a TonePlayType value) with its
        instrument; nothing without a window. */
    virtual void setToneGenMode (int /*playType*/) {}

    /** A page's record/play sidebar asks for the media files window; nothing without
        a window. */
    virtual void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar* /*sidebar*/) {}
};
