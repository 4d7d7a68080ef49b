#include "ToneGenPageTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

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
