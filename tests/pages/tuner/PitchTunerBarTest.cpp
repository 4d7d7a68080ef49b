/*
 * Checks the pitch tuner bar in two ways: by painting it off screen and reading pixels back, and
 * by reading its state directly. BarFixture supplies a sized, live bar; ToneFixture adds fake
 * voices and a hand-driven clock, so a press, a hold and a release run without sound or waiting.
 * The drawing tests set an offset in cents and look for indicator, zone or marker at columns
 * worked out from the offset's ratio to full scale. The tone tests compare the voice calls the bar
 * made. Tests that change the global notation type put it back at their end.
 */
#include "pages/tuner/PitchTunerBar.h"

#include "TunerTestSupport.h"
#include "controller/MidiVoiceOperations.h"
#include "model/NotationType.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>
#include <limits>

namespace
{
using tunertest::pixel;

// Used for the written screens. The pixel checks paint without it, so there an alpha of 0 means
// that nothing was drawn.
constexpr juce::uint32 pageBackground = 0xff000000;
constexpr int probeRow = 30; // crosses indicator and track, clear of legend ticks and labels

/** A bar for wind at Medium (in tune 5.5 cents, full scale 20 cents), live, no note start marker. */
struct BarFixture
{
    explicit BarFixture (int width = 400, int height = 100)
    {
        // Index 0 goes with config.skill_mode, while index 2 goes with config.skill_mode_voice. A
        // test that changes a level has to call this again for the bar to take it up.
        bar.setupCentThresholds (config, 0);
        // The marker crosses the probe row too and would be mistaken for part of the indicator.
        bar.showOnsetMarker = false;
        bar.setSize (width, height);
        bar.setIdle (false);
    }

    /** First and last column of the indicator on the probe row, or (-1, -1). */
    std::pair<int, int> indicatorSpan()
    {
        // A column counts when its pixel is both fairly opaque and bright, which leaves out the
        // dark track. The span runs from the first such column to the last, so a gap inside it
        // goes unseen and anything else bright on the row would widen it.
        const auto image = widgettest::paintToImage (bar);
        int first = -1, last = -1;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, probeRow);
            const auto brightest = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
            if (c.getAlpha() > 150 && brightest > 150)
            {
                // Set once, at the first match, while last moves on with every match. Without a
                // match both stay at -1.
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return { first, last };
    }

    MVConfig config;
    PitchTunerBar bar;
};

/** Voices that note what the bar asks of them. */
struct FakeVoices : MidiVoiceOperations
{
    // Records the arguments in call order and hands out the preset slot as the voice number. The
    // bar is expected to pass that number back to stopNote.
    int playNoteWithVelocity (float note, float velocity, int voiceId, bool clearSustain, int maxVoices,
                              bool internal) override
    {
        played.push_back ({ note, velocity, voiceId, clearSustain, maxVoices, internal });
        return slot;
    }
    void stopNote (int s, bool internal) override { stopped.push_back ({ s, internal }); }
    void stopAllNotes (bool) override {}
    void setSustained (bool) override {}
    bool isSustained() const override { return false; }
    void handlePitchBend (int, float) override {}

    struct Play
    {
        float note, velocity;
        int voiceId;
        bool clearSustain;
        int maxVoices;
        bool internal;
    };
    std::vector<Play> played;
    std::vector<std::pair<int, bool>> stopped;
    // Differs from the voiceId of -1 that the bar passes in, so a stop with 7 shows that the bar
    // kept the returned number. Setting it to -1 plays the part of having no free voice.
    int slot = 7;
};

// Drives press, hold and release by hand. The bar keeps a pointer to voices and a clock callback
// that captures this, so both depend on the fixture staying where it is.
struct ToneFixture : BarFixture
{
    explicit ToneFixture (std::optional<int> note = std::nullopt)
    {
        bar.voiceOperations = &voices;
        bar.nowMs = [this] { return now; };
        if (note)
            bar.setNote (*note);
    }
    // Members of a derived struct are destroyed before its base, so voices is gone by the time the
    // bar in BarFixture is destroyed. Cancelling first ends a sounding tone through a live object.
    ~ToneFixture() { bar.cancelNotePlay(); } // while the fake voices still exist
    void press() { bar.mouseDown (widgettest::mouseEvent (bar, juce::ModifierKeys::leftButtonModifier)); }
    void release() { bar.mouseUp (widgettest::mouseEvent (bar, {})); }
    // Moves the clock, then delivers one timer tick directly. Calls add up: 998 and then 2 make a
    // full second. The tick arrives even if the bar has stopped its timer, which lets a test show
    // that a late tick changes nothing.
    void hold (int ms)
    {
        now += ms;
        bar.timerCallback (bar.longPressTimerId);
    }

    FakeVoices voices;
    juce::int64 now = 1'000'000;
};
} // namespace

TEST (PitchTunerBar, IndicatorWidthPositionAndClamping)
{
    struct Case
    {
        int width;
        float cents;
        int first, last; // indicator columns on the probe row
    };
    // The indicator's centre is width / 2 + cents / 20 * width / 2. For 600 px and 5 cents that is
    // 300 + 75 = 375; 3.5 % would be 21 px, the cap makes it 16, hence columns 367 to 382. For 40
    // cents at 400 px the doubled 28 px end at the last column, 399, and so start at 372.
    const Case cases[] = {
        { 400, 0.0f, 193, 206 },                                    // 14 px (3.5 % of the width) at the centre
        { 400, 10.0f, 293, 306 },                                   // ratio 0.5: halfway to the right end
        { 400, -10.0f, 93, 106 },                                   // the same ratio on the flat side
        { 400, 40.0f, 372, 399 },                                   // ratio 2: doubled and held inside the right end
        { 400, -300.0f, 0, 27 },                                    // far beyond: held inside the left end
        { 600, 5.0f, 367, 382 },                                    // at most 16 px wide
        { 400, std::numeric_limits<float>::quiet_NaN(), 193, 206 }, // no number: the centre
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " px, " << c.cents << " cents");
        BarFixture f (c.width);
        f.bar.setOffsetCents (c.cents);
        const auto [first, last] = f.indicatorSpan();
        EXPECT_NEAR (first, c.first, 1);
        EXPECT_NEAR (last, c.last, 1);
    }

    // With the widening switched off the indicator keeps its 14 px even at ratio 2, so held inside
    // the right end it starts at 400 - 14 = 386.
    BarFixture narrow;
    narrow.bar.wideIndicatorBeyondRange = false;
    narrow.bar.setOffsetCents (40.0f);
    EXPECT_NEAR (narrow.indicatorSpan().first, 386, 1);
}

TEST (PitchTunerBar, ASignChangeAtTheSameRatioRecoloursAndMoves)
{
    BarFixture f;
    f.bar.setOffsetCents (10.0f);
    const auto sharp = f.bar.indicatorColour;
    EXPECT_NEAR (f.indicatorSpan().first, 293, 1);

    f.bar.setOffsetCents (-10.0f);
    // The ratio carries no sign: 10 and -10 cents both give 0.5. A bar that looked for changes in
    // the ratio alone would miss this one, so the side has to count as well.
    EXPECT_EQ (f.bar.ratio, 0.5f);
    EXPECT_NE (f.bar.indicatorColour, sharp);
    EXPECT_GT (f.bar.indicatorColour.getGreen(), f.bar.indicatorColour.getBlue()); // orange, not pink
    EXPECT_NEAR (f.indicatorSpan().first, 93, 1);
}

// The fixture has already made the bar live, so it is the lack of an offset, not the idle look,
// that keeps the indicator away.
TEST (PitchTunerBar, NothingPointsAnywhereBeforeTheFirstOffset)
{
    BarFixture f;
    EXPECT_EQ (f.indicatorSpan().first, -1);
}

TEST (PitchTunerBar, LitZoneAlphaFollowsTheOffset)
{
    struct Case
    {
        int level;
        float cents, alpha;
        bool lit;
    };
    // At level 0 the alpha falls in steps as the offset grows: 0.95 near zero, 0.625 up to at
    // least 3.05 cents, 0.35 up to and including the limit of 5.5. Past the limit the zone is
    // unlit at 0.5, however far off the pitch is. The sign plays no part.
    const Case cases[] = {
        { 0, 0.3f, 0.95f, true },
        { 0, -0.5f, 0.95f, true },
        { 0, 2.0f, 0.625f, true },
        { 0, -3.05f, 0.625f, true },
        { 0, 4.0f, 0.35f, true },
        { 0, 5.5f, 0.35f, true },
        { 0, 6.0f, 0.5f, false },
        { 0, -25.0f, 0.5f, false },
        // Ultra-Fine (in tune 1.5) borrows the Fine smile limit (2.05) for its middle step.
        { 2, 1.2f, 0.625f, true },
        { 2, 1.6f, 0.5f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << ", " << c.cents << " cents");
        BarFixture f;
        f.config.skill_mode = c.level;
        // The fixture's constructor set the thresholds before the level was changed, so they are
        // taken again here.
        f.bar.setupCentThresholds (f.config, 0);
        f.bar.setOffsetCents (c.cents);
        // Above the track only the zone is drawn.
        const auto zone = pixel (widgettest::paintToImage (f.bar), 200, 8);
        EXPECT_NEAR (zone.getFloatAlpha(), c.alpha, 0.01f);
        // Alpha has been checked on its own, so the colour is compared as if opaque. The tolerance
        // of 3 leaves room for rounding in a translucent pixel.
        const auto expected = c.lit ? f.bar.indicatorColour : juce::Colour (PitchTunerBar::Palette::darkFill);
        EXPECT_TRUE (widgettest::near (zone.withAlpha ((juce::uint8)255), expected, 3)) << zone.toDisplayString (true);
    }
}

TEST (PitchTunerBar, ZoneSpansTheInTuneRange)
{
    BarFixture f;
    f.bar.setOffsetCents (0.0f);
    const auto image = widgettest::paintToImage (f.bar);
    // 5.5 of 20 cents: 110 px of 400 around the centre.
    EXPECT_GT (pixel (image, 147, 8).getAlpha(), 200);
    // The zone reaches 55 px to each side of 200, from 145 to 255. The probes sit a few pixels
    // inside and outside those edges, so edge smoothing cannot decide the result.
    EXPECT_GT (pixel (image, 252, 8).getAlpha(), 200);
    EXPECT_EQ (pixel (image, 140, 8).getAlpha(), 0);
    EXPECT_EQ (pixel (image, 260, 8).getAlpha(), 0);
}

TEST (PitchTunerBar, LegendDivisionsAndLabelsByWidth)
{
    struct Case
    {
        int width, ticks;
        std::vector<std::pair<int, int>> labelled, bare; // column ranges of the label row
    };
    // The tick count is twice the divisions per side plus one: 98 px gives 4 divisions of 24.5 px
    // and 5 ticks. Labels sit centred on their ticks, as 14 to 35 around 24.5, except that at 400
    // px the two end labels are moved inwards to stay whole.
    const Case cases[] = {
        { 98, 5, { { 14, 35 }, { 62, 84 } }, { { 0, 11 }, { 88, 97 } } },     // 2 of 24.5 px, inner labels only
        { 160, 7, { { 42, 64 }, { 96, 118 } }, { { 0, 38 }, { 122, 159 } } }, // 3 of 26.7 px, odd inner only
        { 400, 9, { { 3, 27 }, { 38, 62 }, { 88, 112 }, { 138, 162 }, { 238, 262 }, { 338, 362 }, { 373, 397 } }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " px");
        PitchTunerBarLegend legend;
        legend.rangeStart = 20.0f;
        legend.setSize (c.width, 70);
        const auto image = widgettest::paintToImage (legend);

        // Counts the inked columns whose left neighbour is empty, so a tick several pixels wide
        // still counts once.
        int runs = 0;
        for (int x = 0; x < c.width; ++x)
            if (image.getPixelAt (x, 2).getAlpha() > 0 && (x == 0 || image.getPixelAt (x - 1, 2).getAlpha() == 0))
                ++runs;
        EXPECT_EQ (runs, c.ticks);

        // Counts clearly inked pixels in the label row. A label must give more than 10; a bare
        // range must give none, so even a stray edge of a neighbouring label fails.
        auto inked = [&] (std::pair<int, int> range)
        {
            int count = 0;
            for (int y = 29; y <= 41; ++y)
                for (int x = range.first; x <= range.second; ++x)
                    count += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
            return count;
        };
        for (auto range : c.labelled)
            EXPECT_GT (inked (range), 10) << range.first << ".." << range.second;
        for (auto range : c.bare)
            EXPECT_EQ (inked (range), 0) << range.first << ".." << range.second;
    }
}

TEST (PitchTunerBar, LegendTakesTheActiveLevelsFullScale)
{
    BarFixture f;
    EXPECT_EQ (f.bar.legend.rangeStart, 20.0f);
    EXPECT_EQ (f.bar.legend.rangeEnd, 0.0f);
    // Only the voice level changes, and index 2 picks it up: full scale goes from 20 to 48 cents,
    // and the in-tune limit of 40 takes up 40 / 48, about 0.83, of each half.
    f.config.skill_mode_voice = 3;
    f.bar.setupCentThresholds (f.config, 2);
    EXPECT_EQ (f.bar.legend.rangeStart, 48.0f);
    EXPECT_FLOAT_EQ (f.bar.inTuneRatio, 40.0f / 48.0f);
}

TEST (PitchTunerBar, NoteLabelsAndTheirFont)
{
    // The notation type is global and would leak into later tests. The checks below are all
    // EXPECTs, which do not leave the function on failure, so the restore at the end is reached.
    const auto savedNotation = gNotationType;
    BarFixture f;
    gNotationType = kNotationEnglish;
    f.bar.setNote (61);
    EXPECT_EQ (f.bar.noteLabel.getText(), "D");
    EXPECT_EQ (f.bar.accidentalLabel.getText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xad")));
    EXPECT_EQ (f.bar.octaveLabel.getText(), "4");
    // -3 / 12 is 0 in C++, and less one gives -1; rounding down would give -2. For 61 it is 5 - 1
    // = 4.
    f.bar.setNote (-3); // the octave divides toward zero
    EXPECT_EQ (f.bar.octaveLabel.getText(), "-1");

    // The same note is left alone...
    f.bar.noteLabel.setText ("untouched", juce::dontSendNotification);
    f.bar.setNote (-3);
    EXPECT_EQ (f.bar.noteLabel.getText(), "untouched");

    // ...unless the notation changed: then it is renamed, in the universal font for Japanese.
    gNotationType = kNotationJapanese1;
    f.bar.setNote (-3);
    EXPECT_NE (f.bar.noteLabel.getText(), "untouched");
    EXPECT_EQ (f.bar.noteLabel.getFont().getTypefaceName(), MVXLookAndFeel::getUniversalFont().getTypefaceName());
    EXPECT_FLOAT_EQ (f.bar.noteLabel.getFont().getHeight(), 60.0f);
    gNotationType = savedNotation;
}

TEST (PitchTunerBar, IdleLookIsDrawnOncePerIdlePeriod)
{
    BarFixture f; // no note, so the labels stay off the probe row
    f.bar.setOffsetCents (3.0f);
    const int before = f.bar.getRepaintCount();
    f.bar.setIdle (true);
    f.bar.updateState();
    f.bar.setIdle (true);
    // Three calls while idle add a single repaint: the first setIdle draws the look, and neither
    // updateState nor a second setIdle draws it again.
    EXPECT_EQ (f.bar.getRepaintCount(), before + 1);
    EXPECT_EQ (f.indicatorSpan().first, -1);
    EXPECT_FLOAT_EQ (f.bar.noteLabel.getAlpha(), PitchTunerBar::idleLabelAlpha);
    EXPECT_TRUE (widgettest::near (pixel (widgettest::paintToImage (f.bar), 200, 8).withAlpha ((juce::uint8)255),
                                   juce::Colour (PitchTunerBar::Palette::darkFill)));

    f.bar.setIdle (false);
    EXPECT_FLOAT_EQ (f.bar.noteLabel.getAlpha(), 1.0f);
    // The offset set before the idle period comes back without a new call: 3 / 20 = 0.15 puts the
    // centre at 230, and half of 14 px less is 223.
    EXPECT_NEAR (f.indicatorSpan().first, 223, 1);
}

TEST (PitchTunerBar, UnchangedValuesRepaintNothing)
{
    BarFixture f;
    f.bar.setOffsetCents (7.0f);
    f.bar.setOnsetOffsetCents (4.0f, 2.0f, 0.0f);
    const int before = f.bar.getRepaintCount();
    f.bar.setOffsetCents (7.0f);
    f.bar.setOnsetOffsetCents (4.0f, 3.0f, 0.0f); // same ratio and side: the colour stays too
    // Even the first of these two calls, a real change of note, leaves the bar's own repaint count
    // alone.
    f.bar.setNote (70);
    f.bar.setNote (70);
    EXPECT_EQ (f.bar.getRepaintCount(), before);

    // The ratio is the same again, but the side is not, and that costs exactly one repaint.
    f.bar.setOnsetOffsetCents (-4.0f, 2.0f, 0.0f);
    EXPECT_EQ (f.bar.getRepaintCount(), before + 1);
}

TEST (PitchTunerBar, OnsetMarkerTakesTheTimbreColour)
{
    BarFixture f;
    f.bar.timbreLimit = 4.0f;
    f.bar.showOnsetMarker = true;
    // The timbre equals the limit of 4 set above, so the expected colour is asked for with the
    // same pair. The 10 cents put the marker at column 300.
    f.bar.setOnsetOffsetCents (10.0f, 4.0f, 0.0f);
    f.bar.updateState();
    const auto expected = TunerDisplayColours::pack (TunerDisplayColours::onsetColour (4.0f, 4.0f));
    EXPECT_EQ (f.bar.onsetColour, expected);
    // The translucent marker half-way to the right end shows the colour's hue over the dark track.
    const auto image = widgettest::paintToImage (f.bar);
    const auto marker = pixel (image, 300, probeRow);
    EXPECT_NEAR (marker.getHue(), expected.getHue(), 0.03f);
    EXPECT_GT (marker.getSaturation(), 0.3f);
    // Column 250 lies between the centre and the marker. Being nearly grey, it shows that the hue
    // found at 300 comes from the marker and not from the track.
    EXPECT_LT (pixel (image, 250, probeRow).getSaturation(), 0.1f);
}

//==============================================================================
TEST (PitchTunerBar, AShortPressPlaysTheShownNoteUntilRelease)
{
    ToneFixture f;
    f.press(); // no note shown yet: nothing plays
    f.release();
    EXPECT_TRUE (f.voices.played.empty());
    EXPECT_TRUE (f.voices.stopped.empty());

    f.bar.setNote (69);
    f.press();
    ASSERT_EQ (f.voices.played.size(), 1u);
    const auto& play = f.voices.played[0];
    EXPECT_EQ (play.note, 69.0f);
    EXPECT_EQ (play.velocity, 1.0f);
    EXPECT_EQ (play.voiceId, -1);
    EXPECT_EQ (play.maxVoices, 29);
    EXPECT_FALSE (play.clearSustain || play.internal);
    EXPECT_TRUE (f.bar.hintLabel.isVisible());
    EXPECT_EQ (f.bar.hintLabel.getText(), "Long press to sustain");
    EXPECT_TRUE (f.bar.isLongPressTimerRunning());
    // While the tone sounds the bar is backed in grey.
    EXPECT_EQ (pixel (widgettest::paintToImage (f.bar), 380, 5), juce::Colour (PitchTunerBar::Palette::playingFill));

    // One millisecond short of the limit, so the release still ends the tone.
    f.hold (999);
    f.release();
    ASSERT_EQ (f.voices.stopped.size(), 1u);
    EXPECT_EQ (f.voices.stopped[0], std::make_pair (7, false));
    EXPECT_FALSE (f.bar.hintLabel.isVisible());
    EXPECT_FALSE (f.bar.isLongPressTimerRunning());
    EXPECT_FALSE (f.bar.playingVoice.has_value());
}

TEST (PitchTunerBar, AOneSecondHoldSustainsUntilTheNextPress)
{
    ToneFixture f (64);
    f.press();
    f.hold (998); // an early timer tick looks again when the rest of the second has passed
    EXPECT_FALSE (f.bar.sustaining);
    EXPECT_TRUE (f.bar.isLongPressTimerRunning());
    f.hold (2);
    EXPECT_TRUE (f.bar.sustaining);
    EXPECT_FALSE (f.bar.isLongPressTimerRunning());
    f.release();
    EXPECT_TRUE (f.voices.stopped.empty());
    EXPECT_EQ (f.bar.hintLabel.getText(), "Tap to silence note");

    f.press(); // silences
    EXPECT_EQ (f.voices.stopped.size(), 1u);
    EXPECT_EQ (f.voices.played.size(), 1u);
    f.hold (1500); // even held, the silencing press sustains nothing
    f.release();
    // Still one stop: the release after a silencing press has no tone left to end.
    EXPECT_EQ (f.voices.stopped.size(), 1u);
    EXPECT_FALSE (f.bar.sustaining);

    f.press(); // so the next press plays again
    EXPECT_EQ (f.voices.played.size(), 2u);
    f.release();
    EXPECT_EQ (f.voices.stopped.size(), 2u);
}

TEST (PitchTunerBar, CancellingStopsOnlyItsOwnTone)
{
    ToneFixture f;
    f.bar.cancelNotePlay();
    EXPECT_TRUE (f.voices.stopped.empty());

    f.bar.setNote (60);
    // The bar asks for a voice and is refused, so there is no hint to show and nothing for the
    // release to stop.
    f.voices.slot = -1; // no voice free
    f.press();
    f.release();
    EXPECT_FALSE (f.bar.hintLabel.isVisible());
    EXPECT_TRUE (f.voices.stopped.empty());

    f.voices.slot = 3;
    f.press();
    f.hold (1000);
    f.release();
    f.bar.cancelNotePlay();
    // Compares the whole list, so a stop for the refused press or a second stop for voice 3 would
    // fail too.
    EXPECT_EQ (f.voices.stopped, (std::vector<std::pair<int, bool>>{ { 3, false } }));
}

TEST (PitchTunerBar, ASustainedToneEndsWithTheBar)
{
    // Declared outside the inner scope so that it outlives the bar, whose destruction has to reach
    // it.
    FakeVoices voices;
    {
        PitchTunerBar bar;
        bar.voiceOperations = &voices;
        bar.setNote (60);
        bar.setSize (400, 100);
        bar.mouseDown (widgettest::mouseEvent (bar, juce::ModifierKeys::leftButtonModifier));
        // The bar keeps its own clock here, so the press is moved back by a second instead of
        // moving the time forward.
        bar.pressStartMs -= 1000;
        bar.timerCallback (bar.longPressTimerId);
        bar.mouseUp (widgettest::mouseEvent (bar, {}));
    }
    EXPECT_EQ (voices.stopped.size(), 1u);
}

//==============================================================================
TEST (PitchTunerBar, Screens)
{
    const auto savedNotation = gNotationType;
    gNotationType = kNotationEnglish;
    struct Screen
    {
        const char* name;
        bool idle;
        int note;
        float cents, onsetCents, onsetTimbre;
    };
    const Screen screens[] = {
        { "tuner-bar-idle", true, 69, 0.0f, 0.0f, 0.0f },
        { "tuner-bar-flat", false, 70, -8.0f, -5.0f, 1.0f },
        { "tuner-bar-in-tune", false, 69, 0.3f, 1.5f, 3.0f },
        { "tuner-bar-sharp-far", false, 61, 35.0f, 24.0f, 6.0f },
    };
    for (const auto& s : screens)
    {
        BarFixture f;
        f.bar.showOnsetMarker = true;
        f.bar.setNote (s.note);
        // The idle screen gets no offsets at all, so it shows the bar as it looks before any pitch
        // has come in.
        if (!s.idle)
        {
            f.bar.setOnsetOffsetCents (s.onsetCents, s.onsetTimbre, 0.0f);
            f.bar.setOffsetCents (s.cents);
        }
        f.bar.setIdle (s.idle);
        widgettest::writeScreen (f.bar, 400, 100, s.name, juce::Colour (pageBackground));
    }
    gNotationType = savedNotation;
}
