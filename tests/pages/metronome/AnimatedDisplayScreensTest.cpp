// Offscreen renders of the animated beat display in its finished modes, asleep and
// playing, at the page's two sizes, written for people to look at; the pixels
// checked are the ones each mode must show.
#include "engine/AudioTuner.h"
#include "pages/metronome/AnimatedDisplayTestSupport.h"
#include "support/gui/ScreenShots.h"

#include <gtest/gtest.h>
#include <tuple>

using displaytest::DisplayTest;

namespace
{
// Renders the display offscreen in each listed mode and writes every picture out under a name
// built from mode, state and size. Both tests follow the same path: build a new display, size it,
// choose the mode, bring it to a fixed moment of the beat or leave it asleep, then render and
// count pixels near a colour. The bridge's timed event and the tuner pointer in AppState are
// shared, so each is cleared once its pictures are done.
struct Screen
{
    const char* name;
    int mode;
    bool advanced;
};

const Screen screens[] = {
    { "0-advanced", metDisplayNone, true }, { "0-simple", metDisplayNone, false }, { "1", metDisplayCharacter, true },
    { "4", metDisplaySmileWiper, true },    { "5", metDisplaySmileBouncer, true }, { "10", metDisplayTimer, true },
    { "11", metDisplayTuner, true },
};

/** How many pixels of the image are close to the colour. */
int pixelsNear (const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // The channels widen to int before the subtraction, so a difference may go negative
            // and abs works as meant. All three must be within 7 of the target; opacity is not
            // compared.
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) < 8 && std::abs (p.getGreen() - colour.getGreen()) < 8 &&
                std::abs (p.getBlue() - colour.getBlue()) < 8)
                ++n;
        }
    return n;
}
} // namespace

// Covers 7 screens, each asleep and playing at two sizes, so 28 pictures. The pixel counts scale
// with the area and hold for both sizes.
TEST_F (DisplayTest, ScreensOfTheFinishedModes)
{
    KavoAudio::AudioTuner detector{ KavoAudio::AudioTuner::AnalysisThread::caller };
    // The tracks and the note state are filled in by hand, so the tuner has a steady reading to
    // show without any audio.
    detector.normalTrack.set (3.0, 69.12, 0.1);
    detector.fastTrack.set (5.0, 69.12, 1.0);
    detector.onsetPitch = 69.04;
    detector.noteActive = true;
    detector.noteSamples = 96000;
    AppState::getInstance()->audioTuner = &detector;

    auto& preset = AppState::getInstance()->config.getActiveAutomatePreset();
    preset.overallTimeLimit = 300.0;
    const auto cyan = juce::Colour (MetronomeAnimatedDisplay::Palette::faceCyan);
    const auto green = juce::Colour (MetronomeAnimatedDisplay::Palette::faceGreen);

    for (const auto& s : screens)
        for (bool idle : { true, false })
            for (auto [w, h, suffix] : { std::tuple (600, 300, ""), std::tuple (360, 180, "-small") })
            {
                // Starting afresh keeps a fade or a mode of the previous picture out of this one.
                display = std::make_unique<MetronomeAnimatedDisplay>();
                display->setSize (w, h);
                display->setAdvancedMode (s.advanced);
                display->setDisplayMode ((MetronomeAnimatedDisplayMode)s.mode, juce::dontSendNotification);
                // What the page does when it is activated.
                display->tunerBar.setupCentThresholds (AppState::getInstance()->config, 0);
                for (auto* grid : { &display->beatGrid1, &display->beatGrid2 })
                {
                    // One segment holding all four items; the refresh comes last, so that it sees
                    // the new counts.
                    grid->numItems = 4;
                    grid->setSegments (1);
                    grid->segmentSizes.set (0, 4);
                    grid->refreshGrid (true);
                }
                if (!idle)
                {
                    play (120.0, 2);
                    display->setBeatPhase (0.1f); // inside the flash
                    display->beatGrid1.setActive (true, 1, false);
                    // No message loop runs here, so the tuner's timer is fired by hand to make it
                    // take up the detector's reading.
                    display->timerCallback (MetronomeAnimatedDisplay::tunerTimerId);
                    if (s.mode == metDisplayTimer)
                    {
                        bridge.startTimedEvent (300.0);
                        display->updateTimerDisplayFromState();
                        auto& panel = display->timerPanel;
                        // Fixed times that add up to the 300 second event, 83 + 217, keep the
                        // picture independent of the clock. They are set after the update from the
                        // state, so that it cannot overwrite them.
                        panel.elapsedSeconds = 83;
                        panel.remainingSeconds = 217;
                        panel.refresh();
                    }
                }
                const auto name = juce::String ("animated-display-") + s.name + (idle ? "-idle" : "-playing") + suffix;
                const auto image = widgettest::writeScreen (*display, w, h, name);
                // Without this the next display would find the event still running.
                bridge.cancelTimedEvent();

                const bool faceMode = s.mode == metDisplaySmileWiper || s.mode == metDisplaySmileBouncer ||
                                      (s.mode == metDisplayNone && !s.advanced);
                if (faceMode)
                {
                    // The face is cyan asleep and green while playing. It must cover more than a
                    // two-hundredth of the picture: 900 pixels at 600 by 300, 324 at 360 by 180.
                    EXPECT_GT (pixelsNear (image, idle ? cyan : green), w * h / 200) << name;
                }
                if (s.mode == metDisplayCharacter)
                {
                    // The body has the same colour asleep and awake, so one check serves both,
                    // with a fiftieth of the picture as the least: 3600 or 1296 pixels.
                    EXPECT_GT (pixelsNear (image, juce::Colour (0xff3b4f6b)), w * h / 50) << name << ": the body";
                }
            }

    // The detector is a local of this test while AppState lives on, so the pointer must not
    // outlast it.
    AppState::getInstance()->audioTuner = nullptr;
}

// Draws each variant asleep and at three points of the beat. The phase is kept as text because it
// serves both as part of the picture's name and, when not idle, as the number fed to the display.
TEST_F (DisplayTest, ScreensOfTheShapeAndPictureModes)
{
    struct Variant
    {
        const char* name;
        int mode;
        bool pair, mirrored, border;
    };
    const Variant variants[] = {
        { "2", metDisplayBox, false, false, false },          { "3", metDisplayWiper, false, false, false },
        { "6", metDisplayPendulum, false, false, false },     { "7", metDisplayWhip, false, false, false },
        { "8", metDisplayShoeTap, false, false, false },      { "8-pair", metDisplayShoeTap, true, false, false },
        { "9", metDisplayHandClap, false, false, false },     { "9-mirrored", metDisplayHandClap, false, true, false },
        { "10-border", metDisplayTimer, false, false, true },
    };
    const auto black = juce::Colours::black;
    for (const auto& v : variants)
        for (const char* phase : { "idle", "0", "0.25", "0.5" })
        {
            display = std::make_unique<MetronomeAnimatedDisplay>();
            display->setSize (600, 300);
            display->setDisplayMode ((MetronomeAnimatedDisplayMode)v.mode, juce::dontSendNotification);
            // The pair and the mirrored hands are reached by taps, which act on the current mode,
            // so they must follow the mode change.
            if (v.pair)
                display->twoFingerTappedHandler();
            if (v.mirrored)
                display->tappedHandler();
            if (v.border)
            {
                bridge.startTimedEvent (300.0);
                display->updateTimerDisplayFromState();
                // 90 of 300 seconds puts the border's progress at 30 %.
                display->timerPanel.elapsedSeconds = 90; // 30 %
                display->timerPanel.remainingSeconds = 210;
                display->timerPanel.refresh();
            }
            const bool idle = juce::String (phase) == "idle";
            if (!idle)
            {
                play (100.0);
                // Going from 0.999 down to the wanted phase passes the start of a beat, so what is
                // drawn belongs to a beat that has just begun.
                display->setBeatPhase (0.999f);
                display->setBeatPhase (juce::String (phase).getFloatValue());
            }
            else
            {
                // Asleep no phase is fed, so the state pass is run by hand before the picture is
                // taken.
                display->updateState();
            }
            const auto name = juce::String ("animated-display-") + v.name + "-" + phase;
            const auto image = widgettest::writeScreen (*display, 600, 300, name);
            bridge.cancelTimedEvent();
            // At most 97 % may be near black: fewer than 174600 of the 180000 pixels, so an empty
            // picture fails.
            EXPECT_LT (pixelsNear (image, black), 600 * 300 * 97 / 100) << name << ": something is drawn";
        }
}
