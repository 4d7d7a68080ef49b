#include "ScrollerTestSupport.h"
#include "controller/AudioDeviceCallbackChain.h"
#include "support/AllocationCounter.h"
#include "support/gui/ScreenShots.h"

#include <cmath>
#include <vector>

using namespace scrollertest;

namespace
{
/** A mono block of a steady tone (of that peak) through the display's device callback. */
void feedBlock (AudioLiveScrollingDisplay& display, int frames = 512, float level = 0.4f)
{
    std::vector<float> in ((size_t)frames), out ((size_t)frames, 1.0f);
    for (int i = 0; i < frames; ++i)
        in[(size_t)i] = level * std::sin ((float)i * 0.07f);
    const float* ins[] = { in.data() };
    float* outs[] = { out.data() };
    display.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, frames, {});
    EXPECT_EQ (out[(size_t)frames / 2], 0.0f);
}
} // namespace

class Scroller : public ScrollerFixture
{
protected:
    void tap (juce::uint32 at, juce::ModifierKeys mods = {})
    {
        now = at;
        display.mouseDown (widgettest::mouseEvent (display, mods));
    }

    juce::uint32 now = 0;
};

//==============================================================================
// Two first-touch taps 101 to 699 ms apart freeze; closer or further apart they
// do not, nor do right-button presses (the page's two-finger tap).
TEST_F (Scroller, DoubleTapFreezesOnlyInsideItsWindow)
{
    struct Case
    {
        juce::uint32 gap;
        bool rightButton, freezes;
    } const cases[] = {
        { 100, false, false }, { 101, false, true }, { 699, false, true }, { 700, false, false }, { 300, true, false }
    };
    for (const auto& c : cases)
    {
        AudioLiveScrollingDisplay fresh;
        fresh.millisecondClock = [this] { return now; };
        const auto mods =
            c.rightButton ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) : juce::ModifierKeys();
        for (juce::uint32 at : { 5000u, 5000u + c.gap })
        {
            now = at;
            fresh.mouseDown (widgettest::mouseEvent (fresh, mods));
        }
        EXPECT_EQ (fresh.isFrozen(), c.freezes) << c.gap << " ms" << (c.rightButton ? ", right button" : "");
    }
}

// Freezing stops the repaints and the filling of the columns; a third tap after
// a freeze starts a new pair, whose second tap lets the plot run again.
TEST_F (Scroller, FreezeStopsTimerAndInputUntilTheNextDoubleTap)
{
    display.millisecondClock = [this] { return now; };
    display.setActive (true);
    ASSERT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.freezeHint.getText(), "Double-Click to Freeze");

    tap (1000);
    tap (1200);
    ASSERT_TRUE (display.isFrozen());
    EXPECT_FALSE (display.isTimerRunning());
    EXPECT_EQ (display.freezeHint.getText(), "Double-Click to Unfreeze");
    const int frozenAt = display.columns.writeIndex.get();
    feedBlock (display);
    EXPECT_EQ (display.columns.writeIndex.get(), frozenAt);

    tap (1400); // 200 ms after the freezing tap, but that tap was used up
    EXPECT_TRUE (display.isFrozen());
    tap (1600);
    EXPECT_FALSE (display.isFrozen());
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.freezeHint.getText(), "Double-Click to Freeze");
    feedBlock (display);
    EXPECT_NE (display.columns.writeIndex.get(), frozenAt);

    // Unfreezing an inactive display leaves its timer off.
    display.setActive (false);
    tap (3000);
    tap (3200);
    tap (4000);
    tap (4200);
    EXPECT_FALSE (display.isFrozen());
    EXPECT_FALSE (display.isTimerRunning());
}

// Activation copies the settings the audio block reads; the block then fills
// the columns on the analysed channel, without a heap call.
TEST_F (Scroller, ActivationHandsTheAudioBlockItsSettings)
{
    settings->input_channel = 1;
    settings->damp_mode = 2;
    feedBlock (display);
    EXPECT_EQ (display.columns.writeIndex.get(), 0); // inactive: input ignored

    display.setActive (true);
    EXPECT_EQ (display.columns.detector.get(), &tuner);
    EXPECT_EQ (display.columns.inputChannel.get(), 1);
    EXPECT_EQ (display.columns.family.get(), 2);

    reportNote (62.3);
    tuner.fastTrack.set (3.0, 61.0, 0.5);
    feedBlock (display, 4096);
    const int newest = display.columns.writeIndex.get() - 1;
    ASSERT_GT (newest, 0);
    EXPECT_FLOAT_EQ (display.columns.pitchRing[(size_t)newest], 62.3f); // the voice family's slow tracker

    if (mvtest::ScopedAllocationCounter::isAvailable())
    {
        std::vector<float> in (256, 0.25f), out (256);
        const float* ins[] = { in.data() };
        float* outs[] = { out.data() };
        const mvtest::ScopedAllocationCounter counter;
        for (int i = 0; i < 500; ++i)
            display.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, 256, {});
        EXPECT_EQ (counter.heapCalls(), 0);
    }

    display.setActive (false);
    EXPECT_FALSE (display.isTimerRunning());
}

// A device start and a device stop each clear the plot; neither touches the
// repaints, which belong to the page's activation.
TEST_F (Scroller, DeviceStartAndStopClear)
{
    display.setActive (true);
    reportNote (60.0);
    for (bool start : { true, false })
    {
        feedBlock (display, 4096);
        ASSERT_GT (display.columns.writeIndex.get(), 0);
        start ? display.audioDeviceAboutToStart (nullptr) : display.audioDeviceStopped();
        EXPECT_EQ (display.columns.writeIndex.get(), 0);
        EXPECT_EQ (display.columns.pitchRing[3], 0.0f);
        EXPECT_EQ (display.columns.timbreRing[3], -1.0f);
        EXPECT_TRUE (display.isTimerRunning());
    }
}

// The device may stop and start again while the plot shows (a changed setting, a
// port connected on the audio server): the plot goes on moving with the input
// after it. Without input, a tick asks for no paint; nor does silence coming in
// (or a hiss far below a pixel) once the plot shows nothing but silence, until
// sound or a pitch comes.
TEST_F (Scroller, MovesAfterADeviceRestartAndRestsWithoutInput)
{
    // Counts the repaints asked for, as JUCE tells a component's cached image.
    struct RepaintCounter : juce::CachedComponentImage
    {
        explicit RepaintCounter (int& n)
            : count (n)
        {
        }
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++count, true; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++count, true; }
        void releaseResources() override {}
        int& count;
    };
    int repaints = 0;
    display.setVisible (true);
    display.setCachedComponentImage (new RepaintCounter (repaints));
    const auto ticksWithInput = [&] (bool input, float level = 0.4f)
    {
        repaints = 0;
        for (int i = 0; i < 8; ++i)
        {
            if (input)
                feedBlock (display, 2048, level);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
        }
        return repaints;
    };

    display.setActive (true);
    reportNote (60.0);
    EXPECT_GT (ticksWithInput (true), 0);
    display.audioDeviceStopped();
    display.audioDeviceAboutToStart (nullptr);
    EXPECT_GT (ticksWithInput (true), 0);
    ticksWithInput (false); // the clear's own paint, if not yet asked for
    EXPECT_EQ (ticksWithInput (false), 0);

    // Silence through a plot that holds only silence (the clear emptied it).
    display.audioDeviceStopped();
    display.audioDeviceAboutToStart (nullptr);
    tuner.partialCount = 0;
    tuner.fastTrack.set (0.0, 0.0, 0.0);
    tuner.normalTrack.set (0.0, 0.0, 0.0);
    tuner.slowTrack.set (0.0, 0.0, 0.0);
    tuner.latestNote = 0.0;
    tuner.valid = false;
    tuner.stable = false;
    ticksWithInput (true, 0.0f); // the first picture of silence is painted
    for (const float level : { 0.0f, 1.0e-6f })
        EXPECT_EQ (ticksWithInput (true, level), 0) << level;
    EXPECT_GT (ticksWithInput (true), 0) << "sound after silence";
    display.setCachedComponentImage (nullptr);
}

// The span follows the main detector's rate; without a detector it stays.
TEST_F (Scroller, TimeSpanUsesTheDetectorsRate)
{
    tuner.sampleRate = 48000.0;
    display.setTimeSpan (10.0f);
    EXPECT_EQ (display.columns.getSamplesPerColumn(), 469);
    EXPECT_NEAR (display.getTimeSpan(), 469 * 1024 / 48000.0, 1e-5);
    app.audioTuner = nullptr;
    display.setTimeSpan (1.0f);
    EXPECT_EQ (display.columns.getSamplesPerColumn(), 469);
}

// The bar plot takes a larger label font than the lines: a switch takes it at
// once, not at the next resize.
TEST_F (Scroller, SwitchingBetweenBarAndLineTakesTheLabelSizeAtOnce)
{
    EXPECT_FLOAT_EQ (display.labelFontHeight, 20.0f);
    display.setPitchPlotSize (2);
    EXPECT_FLOAT_EQ (display.labelFontHeight, 24.0f);
    display.setPitchPlotSize (1);
    EXPECT_FLOAT_EQ (display.labelFontHeight, 20.0f);
}

TEST_F (Scroller, HintsFollowExpansionAndTheme)
{
    EXPECT_EQ (display.expandHint.getText(), "Right-Click to Expand");
    display.setExpanded (true);
    EXPECT_EQ (display.expandHint.getText(), "Right-Click to Shrink");
    EXPECT_EQ (display.freezeHint.findColour (juce::Label::textColourId), juce::Colour (0x66ffffffu));
    display.setLightTheme (true);
    EXPECT_EQ (display.expandHint.findColour (juce::Label::textColourId), juce::Colour (0x99333333u));
    EXPECT_EQ (display.freezeHint.getBounds(), juce::Rectangle<int> (4, 382, 392, 13));
    EXPECT_EQ (display.expandHint.getBounds(), juce::Rectangle<int> (404, 382, 392, 13));
}

//==============================================================================
namespace
{
/** Ten seconds of playing: a glide with vibrato, a short gap, a held note a
    little sharp, a long gap, a note that settles from flat, a steady note. */
float glidePitch (int k)
{
    const float t = (float)k;
    const float vibrato = 0.06f * std::sin (t * 0.35f);
    if (k < 120)
        return 0.0f;
    if (k < 400)
        return 57.0f + 5.0f * (t - 120.0f) / 280.0f + vibrato;
    if (k < 430)
        return 0.0f;
    if (k < 600)
        return 62.12f + vibrato;
    if (k < 685)
        return 0.0f;
    if (k < 860)
        return 64.8f + 0.2f * juce::jmin (1.0f, (t - 685.0f) / 120.0f) + 0.5f * vibrato;
    return 67.02f + 0.5f * vibrato;
}

float glideWave (int k)
{
    if (glidePitch (k) == 0.0f)
        return 0.0f;
    return 0.12f + 0.08f * std::abs (std::sin ((float)k * 0.05f)) + 0.03f * std::abs (std::sin ((float)k * 2.3f));
}

float glideTimbre (int k)
{
    return glidePitch (k) == 0.0f ? -1.0f : 1.0f + 4.0f * (float)(k % 300) / 300.0f;
}
} // namespace

// The screens people look at, from a synthetic glide with gaps.
TEST_F (Scroller, WritesScreens)
{
    struct Screen
    {
        const char* name;
        int width, height, plotSize;
        bool light;
    } const screens[] = {
        { "analysis-scroller-line-dark", 800, 400, 0, false },  { "analysis-scroller-tall-dark", 800, 400, 1, false },
        { "analysis-scroller-bar-dark", 800, 400, 2, false },   { "analysis-scroller-line-light", 800, 400, 0, true },
        { "analysis-scroller-small-dark", 400, 250, 0, false },
    };
    reportNote (67.04);
    for (const auto& s : screens)
    {
        AudioLiveScrollingDisplay view;
        view.setPitchPlotSize (s.plotSize);
        view.setLightTheme (s.light);
        view.setTimeSpan (10.0f);
        auto& c = view.columns;
        for (int k = 0; k < Columns::numColumns; ++k)
        {
            c.pitchRing[(size_t)k] = glidePitch (k);
            c.waveRing[(size_t)k] = glideWave (k);
            c.timbreRing[(size_t)k] = glideTimbre (k);
        }
        c.writeIndex = 0;
        const auto image = widgettest::writeScreen (view, s.width, s.height, s.name);
        EXPECT_EQ (image.getWidth(), s.width);
    }
}

// The device reaches the display through the controller's analysis chain; a
// display added while a device runs starts cleared, and the chain's stop
// notice clears it again.
TEST_F (Scroller, RunsAsAMemberOfTheAnalysisChain)
{
    AudioDeviceCallbackChain chain;
    display.setActive (true);
    chain.addCallback (&display);

    std::vector<float> in (4096, 0.3f), out (4096, 1.0f);
    const float* ins[] = { in.data() };
    float* outs[] = { out.data() };
    chain.audioDeviceIOCallbackWithContext (ins, 1, outs, 1, 4096, {});
    EXPECT_GT (display.columns.writeIndex.get(), 5);
    EXPECT_NEAR (display.columns.waveRing[3], 0.3f, 1e-6);
    EXPECT_EQ (out[100], 0.0f);

    chain.audioDeviceStopped();
    EXPECT_EQ (display.columns.writeIndex.get(), 0);
    chain.removeCallback (&display);
    EXPECT_TRUE (chain.getCallbacks().isEmpty());
}
