#pragma once

#include "state/AppState.h"

#include <array>
#include <functional>
#include <vector>

namespace mvtest
{
/** Stands in for the GUI's main component in tests without a window: records what
    the controller and the settings ask of it. Registers itself in AppState for its
    lifetime (and unregisters afterwards), so code under test finds it there. */
class FakeMainComponentServices : public MainComponentServices
{
public:
    FakeMainComponentServices() { AppState::getInstance()->mainComponentServices = this; }
    ~FakeMainComponentServices() override
    {
        if (auto* state = AppState::getInstanceWithoutCreating();
            state != nullptr && state->mainComponentServices == this)
            state->mainComponentServices = nullptr;
    }

    struct PopTip
    {
        juce::String text;
        int durationMs;
        int width;
        juce::Component* anchor = nullptr;
    };

    void showPopTip (const juce::String& text, int durationMs, juce::Component* anchor, int width) override
    {
        popTips.push_back ({ text, durationMs, width, anchor });
    }
    void updateStuff (bool relayout) override { updates.push_back (relayout); }
    void updateTabImages() override { ++tabImageUpdates; }
    void setActivitySpinnerActive (bool active) override { spinnerActive = active; }
    juce::Rectangle<int> getMainWindowBounds() const override { return mainWindowBounds; }
    void launchFileDialog (const FileDialog& dialog, std::function<void (const juce::URL&)> chosen) override
    {
        fileDialogs.push_back ({ dialog, std::move (chosen) });
    }
    bool isOnboardViewShowing() const override { return onboardViewShowing; }
    juce::Component* getMainComponentView() override { return mainComponentView; }
    void saveWindowsState (MVWindowLayout& layout) override
    {
        ++windowStateSaves;
        if (onSaveWindowsState)
            onSaveWindowsState (layout);
    }
    void showAutoExerciseView (bool show) override { exerciseViewRequests.push_back (show); }
    void showPitchStretchView (juce::Component* anchor) override { pitchStretchAnchors.push_back (anchor); }
    void showPracticeTimerPopup (juce::Component* anchor) override { practiceTimerAnchors.push_back (anchor); }
    void showStatsView (bool show, bool animate) override { statsViewRequests.push_back ({ show, animate }); }
    bool isStatsViewShowing() const override { return statsViewShowing; }
    bool statsViewShowing = false; // what isStatsViewShowing answers
    void showOnboardView (bool show, bool animate, bool firstTime) override
    {
        onboardViewRequests.push_back ({ show, animate, firstTime });
    }
    void openSessionView (TimestampRange range, bool live, juce::int64 eventId) override
    {
        sessionViews.push_back ({ range, live, eventId });
    }
    void closeSessionView (bool animate) override { sessionViewCloses.push_back (animate); }
    std::vector<bool> sessionViewCloses; // the animate flag of each closeSessionView call

    struct SessionView
    {
        TimestampRange range;
        bool live;
        juce::int64 eventId;
    };
    void applyInstrumentRangeToSoundPages() override
    {
        ++instrumentRangeRequests;
        if (onApplyInstrumentRange)
            onApplyInstrumentRange();
    }
    void showStatsChoicePopup (juce::Component* anchor) override { statsChoiceAnchors.push_back (anchor); }
    void showPitchStatsOptionsPopup (juce::Component* anchor) override { pitchStatsOptionsAnchors.push_back (anchor); }
    void showStringTuner (bool) override { ++stringTunerRequests; }
    void showTargetTuner (bool) override { ++targetTunerRequests; }
    void setToneGenMode (int playType) override { toneGenModes.push_back (playType); }
    void recordPlaySidebarRequestFileBrowseToggle (RecordPlaySidebar*) override { ++mediaFilesRequests; }

    struct OpenedFileDialog
    {
        FileDialog dialog;
        std::function<void (const juce::URL&)> chosen; // call it to answer as the user would
    };

    /** Records what the controller shows on the count-in panel. */
    struct FakeCountInOverlay : CountInOverlay
    {
        void setCount (const juce::String& newText, float height) override
        {
            text = newText;
            textHeight = height;
        }
        void setProgress (float fraction) override { progress = fraction; }
        void setShown (bool isShown) override { shown = isShown; }
        int getWidth() const override { return width; }

        juce::String text;
        float textHeight = 0.0f;
        float progress = 0.0f;
        bool shown = false;
        int width = 300;
    };
    CountInOverlay* getCountInOverlay() override { return countInOverlayPresent ? &countInOverlay : nullptr; }

    std::vector<PopTip> popTips;
    std::vector<OpenedFileDialog> fileDialogs;
    std::vector<bool> updates; // the relayout flag of each updateStuff call
    int tabImageUpdates = 0;
    bool spinnerActive = false;
    juce::Rectangle<int> mainWindowBounds{ 100, 100, 400, 600 };
    bool onboardViewShowing = false;
    juce::Component* mainComponentView = nullptr; // what pop-ups open over
    int windowStateSaves = 0;
    std::function<void (MVWindowLayout&)> onSaveWindowsState;
    FakeCountInOverlay countInOverlay;
    bool countInOverlayPresent = true;
    std::vector<bool> exerciseViewRequests;               // the flag of each showAutoExerciseView call
    std::vector<juce::Component*> pitchStretchAnchors;    // the anchor of each showPitchStretchView call
    std::vector<juce::Component*> practiceTimerAnchors;   // the anchor of each showPracticeTimerPopup call
    std::vector<std::pair<bool, bool>> statsViewRequests; // show and animate of each showStatsView call
    std::vector<SessionView> sessionViews;                // each openSessionView call
    int instrumentRangeRequests = 0;                      // applyInstrumentRangeToSoundPages calls
    std::function<void()> onApplyInstrumentRange;         // what the main component would do (a page's update)
    std::vector<juce::Component*> statsChoiceAnchors, pitchStatsOptionsAnchors;
    int stringTunerRequests = 0, mediaFilesRequests = 0, targetTunerRequests = 0;
    std::vector<int> toneGenModes;                        // the play type of each setToneGenMode call
    std::vector<std::array<bool, 3>> onboardViewRequests; // show, animate and firstTime of each showOnboardView call

    JUCE_DECLARE_NON_COPYABLE (FakeMainComponentServices)
};
} // namespace mvtest
