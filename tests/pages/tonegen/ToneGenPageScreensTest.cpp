#include "ToneGenPageTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

using namespace tonegentest;

namespace
{
class ToneGenPageScreensTest : public ToneGenPageTest
{
};

const char* playTypeName (TonePlayType type)
{
    switch (type)
    {
    case TonePlayType::pitchWheel:
        return "wheel";
    case TonePlayType::stringTuner:
        return "pads";
    case TonePlayType::keyboard:
        return "keyboard";
    case TonePlayType::pitchGrid:
    default:
        return "grid";
    }
}
} // namespace

TEST_F (ToneGenPageScreensTest, EachPlayTypeInBothOrientations)
{
    struct Screen
    {
        TonePlayType type;
        int w, h;
        const char* orientation;
        bool exercise = false;
        bool fullPage = true;
    };
    using T = TonePlayType;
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
        auto& p = makePage (s.type, s.w, s.h, s.fullPage, tunerSection);
        if (s.type == T::stringTuner)
            fillPads (p);
        if (s.exercise)
            p.showAutoExerciseView (true);
        p.resized();
        widgettest::writeScreen (p, s.w, s.h,
                                 juce::String ("ToneGenPage-") + playTypeName (s.type) + "-" + s.orientation);
        page = nullptr;
        kittest::runMessageLoop (20);
    }
}

TEST_F (ToneGenPageScreensTest, PlayingNotes)
{
    // A held C major chord on the keyboard.
    auto& keys = makePage (TonePlayType::keyboard, 1001, 600);
    keys.resized();
    for (int note : { 60, 64, 67 })
        keys.keyboardState.noteOn (1, note, 1.0f);
    kittest::runMessageLoop (100); // the keyboard draws its keys down on its own timer
    EXPECT_EQ (soundingNotes(), (std::vector<int>{ 60, 64, 67 }));
    widgettest::writeScreen (keys, 1001, 600, "ToneGenPage-keyboard-playing");
    page = nullptr;

    // A pad held past the latch time and let go keeps sounding, drawn selected.
    auto& pads = makePage (TonePlayType::stringTuner, 600, 900);
    fillPads (pads);
    double now = 10.0;
    pads.noteClock = [&] { return now; };
    auto& grid = pads.keyStringGrid;
    const auto onPad = widgettest::mouseEvent (grid, {}, grid.pads[2]->getBounds().getCentre().toFloat());
    grid.touchDown (0, onPad);
    now += 1.5;
    grid.touchUp (0, onPad);
    EXPECT_TRUE (pads.latchedPads.contains (2));
    EXPECT_TRUE (grid.pads[2]->selected);
    widgettest::writeScreen (pads, 600, 900, "ToneGenPage-strings-latched");
    page = nullptr;
}
