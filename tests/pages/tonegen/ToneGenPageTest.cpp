/*
 * Checks a sound page as its constructor leaves it, before any showing or refresh: placeholder
 * texts, stopped timers, child components, stacking order, and the arguments that each creator
 * passes on. The fixture installs a touch overlay factory before the test body runs, so that a
 * page built there can already hold an overlay. Pages are built directly, through makePage() or
 * through ToneGenPage::create(), and are then inspected through their members without a running
 * message loop.
 */
#include "ToneGenPageTestSupport.h"

using namespace tonegentest;

namespace
{
/** A page that counts the broadcaster messages it hears. */
struct ListeningPage : ToneGenPage
{
    using ToneGenPage::ToneGenPage;
    // Replaces the page's own handler and does not call on to it, so a message is counted without
    // refreshing the labels under test.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
    int heard = 0;
};

class ToneGenPageConstructionTest : public ToneGenPageTest
{
protected:
    /** The shell's touch indicator, as the application installs it. */
    ToneGenPageConstructionTest()
    {
        TouchOverlayHook::makeOverlay = [] { return std::make_unique<juce::Component> ("touch overlay"); };
    }
    // The factory is static and would outlive the test, so it is cleared here. This body runs
    // before the base fixture destroys the page that makePage() built.
    ~ToneGenPageConstructionTest() override { TouchOverlayHook::makeOverlay = nullptr; }
};
} // namespace

//==============================================================================
TEST_F (ToneGenPageConstructionTest, AFreshPageShowsItsPlaceholdersAndNeitherTicksNorListens)
{
    // Settings that the first refresh would show differently: the page reads none.
    config().reference_freq = 442.0f;
    // A refreshed page could not keep "C (+0)" with this value, nor "A = 440.0Hz" with the one
    // above, so those two placeholders reveal an early refresh.
    config().transpose_note = -2;

    // The constructor takes the tuner section before the full page flag, the reverse of
    // makePage().
    ListeningPage p (TonePlayType::keyboard, true, true);
    // No setSize() has been called: 600 by 400 comes from the constructor itself.
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));

    const std::pair<const juce::Label*, const char*> placeholders[] = {
        { &p.noteNameLabel, "C" },
        { &p.octaveNumLabel, "4" },
        { &p.centsOffsetLabel, "-47.2" },
        { &p.equalCentsOffsetLabel, "-23.1 cET" },
        { &p.hertzLabel, "110.0 Hz" },
        { &p.aRefLabel, "A = 440.0Hz" },
        { &p.temperamentLabel, "Equal" },
        { &p.instrumentLabel, "Bass Clarinet" },
        { &p.tuningLabel, "Guitar - Standard" },
        { &p.transposeLabel, "C (+0)" },
        { &p.transposeInfoLabel, "Transpose: C" },
        { &p.tempoLabel, "120 BPM" },
    };
    for (auto [label, text] : placeholders)
        EXPECT_EQ (label->getText(), text) << label->getName();

    EXPECT_FALSE (p.isTimerRunning (0));
    EXPECT_FALSE (p.isTimerRunning (1));
    EXPECT_FALSE (p.hintsShown);
    EXPECT_EQ (p.wheelOctave, 4);
    EXPECT_EQ (p.lastDetectedNote, -1.0f);

    auto& s = state();
    // Synchronous messages reach their listeners before the call returns, so the count below is
    // final without running a message loop.
    for (auto* b : { &s.tuningBroadcaster, &s.metronomeBroadcaster, &s.presetGroupsBroadcaster,
                     &s.recordingsBroadcaster, &s.notesStoppedBroadcaster, &s.tapTempoBroadcaster,
                     &s.touchOverlayBroadcaster, &s.playbackFileBroadcaster, &s.suspendedBroadcaster })
        b->sendSynchronousChangeMessage();
    EXPECT_EQ (p.heard, 0);
}

// Builds one page of each play type. The input components must be children of every page, whatever
// its type, while the three pointer-held buttons follow the full page flag alone.
TEST_F (ToneGenPageConstructionTest, EveryPlayTypesInputExistsAndOnlyFullPagesHaveTheirThreeButtons)
{
    struct Case
    {
        TonePlayType type;
        bool tunerSection, fullPage;
    };
    using T = TonePlayType;
    for (const auto c : { Case{ T::keyboard, true, true }, Case{ T::pitchGrid, false, false },
                          Case{ T::pitchWheel, true, false }, Case{ T::stringTuner, true, false } })
    {
        ToneGenPage p (c.type, c.tunerSection, c.fullPage);
        const auto what = juce::String ((int)c.type) + (c.fullPage ? " full" : " pane");
        // The list type is spelled out because pointers to different classes give the compiler no
        // common type to deduce.
        for (juce::Component* input : std::initializer_list<juce::Component*>{
                 &p.toneWheel, &p.keyStringGrid, &p.pianoKeyboard, &p.toneGridView, &p.pitchTargetView })
            EXPECT_EQ (input->getParentComponent(), &p) << what;
        // Only the keyboard case is a full page, so these three pointers must be set once and null
        // in the other three cases.
        EXPECT_EQ (p.metronomeToggleButton != nullptr, c.fullPage) << what;
        EXPECT_EQ (p.temperamentButton != nullptr, c.fullPage) << what;
        EXPECT_EQ (p.keyOptionsButton != nullptr, c.fullPage) << what;
        EXPECT_EQ ((int)p.quickTransposeButtons.size(), 4) << what;

        // Every pass and panel copes with the missing buttons.
        for (auto [w, h] : { std::pair{ 400, 800 }, std::pair{ 1000, 500 }, std::pair{ 30, 300 } })
        {
            // Nothing is asserted here: the steps pass by not crashing. The sizes are a tall one,
            // a wide one and one only 30 pixels wide, and the exercise view opens and closes while
            // the sidebar is shown.
            p.setSize (w, h);
            p.setRecPlaySidebarShown (true);
            p.showAutoExerciseView (true);
            p.showAutoExerciseView (false);
            p.setRecPlaySidebarShown (false);
        }
    }
}

TEST_F (ToneGenPageConstructionTest, StackingLeavesTheFlasherLowestTheOverlayOnTopAndLabelsPassPresses)
{
    auto& p = makePage (TonePlayType::pitchWheel, 600, 900);
    ASSERT_NE (p.touchOverlay->get(), nullptr);
    // Children are painted in index order, so index 0 is the lowest and the highest index lies on
    // top.
    const auto index = [&p] (const juce::Component& c) { return p.getIndexOfChildComponent (&c); };

    EXPECT_EQ (index (p.tempoFlasher), 0);
    EXPECT_EQ (index (*p.touchOverlay->get()), p.getNumChildComponents() - 1);
    // The wheel's octave buttons stay above the keyboard, the down button on top.
    EXPECT_GT (index (p.octaveUpButton), index (p.pianoKeyboard));
    EXPECT_GT (index (p.octaveDownButton), index (p.octaveUpButton));

    // A press on a caption reaches the button under it; the beat flasher over the
    // top band never takes one.
    const auto pressTarget = [&p] (juce::Point<int> at)
    {
        // Returns the page itself where no child takes the point. The overlay is mapped to null so
        // that it can never pass for a button.
        auto* c = p.getComponentAt (at);
        return c == p.touchOverlay->get() ? nullptr : c;
    };
    // Hit testing finds nothing in an invisible component, so the page must be visible before any
    // point is looked up.
    p.setVisible (true);
    // The overlay is the topmost child and a plain component takes clicks, so it would hide
    // whatever lies under its bounds.
    p.touchOverlay->get()->setInterceptsMouseClicks (false, false);
    EXPECT_EQ (pressTarget (p.instrumentLabel.getBounds().getCentre()), &p.instrumentButton);
    EXPECT_EQ (pressTarget (p.tempoLabel.getBounds().getCentre()), p.metronomeToggleButton.get());
    EXPECT_EQ (pressTarget (p.skillModeLabel.getBounds().getCentre()), &p.modeButton);
    const auto band = p.tempoFlasher.getBounds();
    // An empty band would let the loops below pass without testing a single point.
    ASSERT_FALSE (band.isEmpty());
    for (int x = band.getX(); x < band.getRight(); x += 7)
        for (int y = band.getY(); y < band.getBottom(); y += 7)
            ASSERT_NE (pressTarget ({ x, y }), &p.tempoFlasher) << x << ", " << y;
}

TEST_F (ToneGenPageConstructionTest, EachCreatorBuildsThePageWithItsArguments)
{
    using C = ToneGenPage::Creator;
    using T = TonePlayType;
    // The chosen type is what the caller asks for, the expected type what the page must end up
    // with.
    struct Case
    {
        C creator;
        T chosen, expectedType;
        bool tunerSection, fullPage;
    };
    // Only soundTab and soundWindow follow the chosen type. The other rows choose a different type
    // on purpose: stringTunerInTab is given the keyboard and must still build a string tuner.
    const Case cases[] = {
        { C::soundTab, T::pitchGrid, T::pitchGrid, true, true },
        { C::stringTunerInTab, T::keyboard, T::stringTuner, true, true },
        { C::soundWindow, T::keyboard, T::keyboard, true, true },
        { C::stringTunerPane, T::pitchGrid, T::stringTuner, true, false },
        { C::pitchWheelPane, T::keyboard, T::pitchWheel, true, false },
        { C::pitchGridPane, T::pitchWheel, T::pitchGrid, false, false },
        { C::keyboardPane, T::pitchWheel, T::keyboard, false, false },
    };
    for (const auto& c : cases)
    {
        const auto p = ToneGenPage::create (c.creator, c.chosen);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->playType, c.expectedType) << (int)c.creator;
        EXPECT_EQ (p->showTunerSection, c.tunerSection) << (int)c.creator;
        EXPECT_EQ (p->fullPage, c.fullPage) << (int)c.creator;
        // The button exists only on full pages, so it shows that the flag took effect during
        // construction and was not merely stored.
        EXPECT_EQ (p->temperamentButton != nullptr, c.fullPage) << (int)c.creator;
    }
}
