// Renders of the sound page as the running program shows it: the program's state
// after its first start (factory sounds and tunings, default settings), the page
// on screen and refreshed by its own showing, plus what each file name says.
#include "ToneGenPageTestSupport.h"
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "engine/PatchConfig.h"
#include "model/TuningManager.h"
#include "pages/tonegen/InstrumentChooser.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/RunningProgramState.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/ForegroundCheck.h"

using namespace tonegentest;

namespace
{
using T = TonePlayType;

class ToneGenPageScreensTest : public ToneGenPageTest
{
protected:
    ToneGenPageScreensTest()
    {
        ForegroundCheck::check = [] { return true; };
    }

    ~ToneGenPageScreensTest() override
    {
        closePage();
        ForegroundCheck::check = nullptr;
    }

    /** The page as the program shows it: on screen, so that its showing refreshes
        it from the program's settings and starts its readout, which finds silence. */
    ToneGenPage& showPage (T type, int w, int h, bool fullPage = true, bool tunerSection = true)
    {
        closePage();
        // The instrument of the play type, as the main window's play-type switch loads it.
        const auto& settings = program.settings();
        const auto wanted = type == T::stringTuner ? settings.string_patchname : settings.patchname;
        if (const auto* patch = program.state().currentPatch;
            wanted.isNotEmpty() && (patch == nullptr || juce::String (patch->name) != wanted))
        {
            program.controller().loadInstrument (wanted);
            EXPECT_TRUE (program.waitUntilStarted());
        }
        auto& p = makePage (type, w, h, fullPage, tunerSection);
        p.millisecondClock = [this] { return nowMs; };
        p.addToDesktop (0);
        p.setVisible (true);
        tick();
        return p;
    }

    void closePage()
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
        kittest::runMessageLoop (20);
    }

    /** The microphone hears a steady note for this long, as the detector publishes it. */
    void hear (double pitch, double seconds = 2.0)
    {
        auto& d = *program.state().audioTuner;
        for (auto* track : { &d.normalTrack, &d.fastTrack, &d.slowTrack })
            track->set (5.0, pitch, 0.01);
        d.onsetPitch = pitch;
        d.noteActive = true;
        const auto samples = (std::int64_t) (seconds * d.sampleRate.get());
        d.noteSamples = samples;
        d.stableSamples = samples;
        d.gridSamples = samples;
        for (int i = 0; i < 3; ++i)
            tick();
    }

    void tick()
    {
        nowMs += 50;
        page->timerCallback (ToneGenPage::readoutTimerId);
    }

    void listen (bool on)
    {
        program.controller().micTrackingEnabled = on;
        page->updateButtons();
    }

    /** Selects the factory tuning of that name in that group. */
    void chooseTuning (const juce::String& group, const juce::String& name)
    {
        auto& tunings = *program.state().tuningManager;
        const int g = tunings.stringTuningGroups.indexOf (group);
        ASSERT_GE (g, 0) << group;
        const auto& list = tunings.stringTunings[(size_t)g];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->name == name)
            {
                program.settings().selected_tuning_group = g;
                program.settings().selected_tuning_group_item = (int)i;
                return;
            }
        FAIL() << name;
    }

    mvtest::RunningProgramState program;
    juce::uint32 nowMs = 1000000;
};

const char* playTypeName (T type)
{
    switch (type)
    {
    case T::pitchWheel:
        return "wheel";
    case T::stringTuner:
        return "pads";
    case T::keyboard:
        return "keyboard";
    case T::pitchGrid:
    default:
        return "grid";
    }
}
} // namespace

TEST_F (ToneGenPageScreensTest, EachPlayTypeInBothOrientations)
{
    struct Screen
    {
        T type;
        int w, h;
        const char* orientation;
        bool exercise = false;
        bool fullPage = true;
    };
    const Screen screens[] = {
        { T::pitchWheel, 600, 900, "portrait" },
        { T::pitchWheel, 1000, 600, "landscape" },
        { T::pitchWheel, 1000, 500, "landscape-exercise", true },
        { T::pitchWheel, 600, 900, "portrait-exercise", true },
        { T::stringTuner, 600, 900, "portrait" },
        { T::stringTuner, 1000, 600, "landscape" },
        { T::keyboard, 800, 1000, "portrait" },
        { T::keyboard, 1001, 600, "landscape" },
        { T::keyboard, 1000, 500, "landscape-exercise", true },
        { T::pitchGrid, 800, 1000, "portrait" },
        { T::pitchGrid, 1001, 600, "landscape" },
        { T::stringTuner, 600, 400, "pane", false, false },
        { T::pitchWheel, 600, 400, "pane", false, false },
        { T::keyboard, 600, 400, "pane", false, false },
        { T::pitchGrid, 600, 400, "pane", false, false },
        // The main window's first size, less its tab bar.
        { T::pitchWheel, 320, 534, "narrow" },
        { T::keyboard, 320, 534, "narrow" },
    };
    for (const auto& s : screens)
    {
        // Panes of the keyboard and the grid have no tuner section.
        const bool tunerSection = s.fullPage || s.type == T::stringTuner || s.type == T::pitchWheel;
        auto& p = showPage (s.type, s.w, s.h, s.fullPage, tunerSection);
        if (s.exercise)
            p.showAutoExerciseView (true);
        widgettest::writeScreen (p, s.w, s.h,
                                 juce::String ("ToneGenPage-") + playTypeName (s.type) + "-" + s.orientation);
    }
}

TEST_F (ToneGenPageScreensTest, PlayingNotes)
{
    // A held C major chord on the keyboard.
    auto& keys = showPage (T::keyboard, 1001, 600);
    for (int note : { 60, 64, 67 })
        keys.keyboardState.noteOn (1, note, 1.0f);
    kittest::runMessageLoop (100); // the keyboard draws its keys down on its own timer
    std::vector<int> sounding;
    for (const auto& v : program.controller().voiceSlots)
        if (v.active)
            sounding.push_back (v.requestedNote);
    EXPECT_EQ (sounding, (std::vector<int>{ 60, 64, 67 }));
    widgettest::writeScreen (keys, 1001, 600, "ToneGenPage-keyboard-playing");
    for (int note : { 60, 64, 67 })
        keys.keyboardState.noteOff (1, note, 0.0f);

    // A pad held past the latch time and let go keeps sounding, drawn selected.
    auto& pads = showPage (T::stringTuner, 600, 900);
    double now = 10.0;
    pads.noteClock = [&] { return now; };
    auto& grid = pads.keyStringGrid;
    ASSERT_GT (grid.pads.size(), 2);
    const auto onPad = widgettest::mouseEvent (grid, {}, grid.pads[2]->getBounds().getCentre().toFloat());
    grid.touchDown (0, onPad);
    now += 1.5;
    grid.touchUp (0, onPad);
    EXPECT_TRUE (pads.latchedPads.contains (2));
    EXPECT_TRUE (grid.pads[2]->selected);
    widgettest::writeScreen (pads, 600, 900, "ToneGenPage-strings-latched");
}

TEST_F (ToneGenPageScreensTest, Listening)
{
    // Mic tracking on: the interval buttons, Hold First over the mic, its helpers.
    struct Screen
    {
        T type;
        int w, h;
        const char* name;
    };
    const Screen screens[] = {
        { T::pitchWheel, 700, 1000, "tonegen-wheel-listening-portrait" },
        { T::keyboard, 320, 534, "tonegen-keyboard-listening-narrow" },
        { T::keyboard, 800, 1000, "tonegen-keyboard-listening-portrait" },
        { T::stringTuner, 600, 900, "tonegen-pads-listening-portrait" },
    };
    for (const auto& s : screens)
    {
        showPage (s.type, s.w, s.h);
        listen (true);
        EXPECT_TRUE (page->holdFirstButton.isVisible());
        widgettest::writeScreen (*page, s.w, s.h, s.name);
        listen (false);
    }
}

TEST_F (ToneGenPageScreensTest, TheReadoutIdleAndHearingNotes)
{
    widgettest::writeScreen (showPage (T::pitchWheel, 800, 1000), 800, 1000, "tonegen-idle");

    showPage (T::pitchWheel, 800, 1000);
    hear (69.01);
    widgettest::writeScreen (*page, 800, 1000, "tonegen-wheel-portrait-in-tune");

    showPage (T::keyboard, 1280, 800);
    hear (64.25);
    widgettest::writeScreen (*page, 1280, 800, "tonegen-keyboard-landscape-live-tint");

    // A string sharper than the strings' wide bound on the standard guitar.
    chooseTuning ("Guitar", "Standard");
    showPage (T::stringTuner, 800, 600);
    hear (45.6);
    widgettest::writeScreen (*page, 800, 600, "tonegen-string-tuner-very-sharp");
}

TEST_F (ToneGenPageScreensTest, ASegmentedTuning)
{
    chooseTuning ("Guitar", "Twelve-String Standard");
    for (auto [w, h, name] : { std::tuple{ 600, 900, "tonegen-string-tuner-segmented-portrait" },
                               std::tuple{ 1000, 600, "tonegen-string-tuner-segmented-landscape" } })
    {
        auto& p = showPage (T::stringTuner, w, h);
        EXPECT_EQ (p.keyStringGrid.segmentButtons.size(), 2);
        widgettest::writeScreen (p, w, h, name);
    }
}

TEST_F (ToneGenPageScreensTest, TheSidebar)
{
    // The page's own sidebar, where the main window's does not serve.
    auto& p = showPage (T::pitchGrid, 800, 900);
    program.settings().recordingSidebarAlwaysOn = false;
    program.settings().recPlaySidebarRequested = 1;
    p.updateSidebarShownState();
    EXPECT_TRUE (p.recordPlaySidebar.isVisible());
    widgettest::writeScreen (p, 800, 900, "tonegen-record-play-sidebar");
}

TEST_F (ToneGenPageScreensTest, TheInstrumentChooser)
{
    showPage (T::pitchWheel, 800, 1000).showInstrumentChooser();
    widgettest::writeScreen (*page, 800, 1000, "tonegen-instrument-chooser");
}
