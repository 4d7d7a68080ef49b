/*
 * Exercises the rhythm part of the preset editor: beat, voice and polyrhythm grids, meter and
 * beat-unit choices, layer mixing, deletion and the pop-ups. Edits go through the same handlers
 * the widgets use, and the tests then read the preset's map entries, the config the metronome
 * plays from, the engine items and the browser messages. Layer A lives in the first meterMap entry
 * and layer B in the first polyMeterMap entry, so many checks confirm that editing one leaves the
 * other alone. Results that JUCE delivers later, such as a closing pop-up, are awaited by running
 * the message loop.
 */
#include "pages/presets/EditViewTestSupport.h"
#include "pages/presets/PresetBeatUnitItemData.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

namespace
{
// Builds a meter code from a beat count and a note family. The named constants further down show
// the pairing: 203 goes with quarters, 301 with eighths, 504 with sixteenths and 103 with halves.
int code (int beats, int family)
{
    return MeterSubdivInfo::getMeterCodeForBeatsPerBar (beats, family);
}

// Hosts the editor on a page, since the pop-ups need a parent to open in, and replaces the
// millisecond clock used for double taps. Only the base fixture's two presets are present.
class MetroPresetEditViewRhythmTest : public editviewtest::EditViewTest
{
protected:
    void SetUp() override
    {
        EditViewTest::SetUp();
        bridge.updateAllMetronomeSequenceItems();
        // Installed before any test can tap, so tap gaps are measured on nowMs alone and do not
        // depend on how fast the test runs.
        editor->millisecondCounter = [this] { return nowMs; };
        page.addAndMakeVisible (*editor);
        page.setSize (420, 900);
        editor->updateState();
        settle();
        heard.heard.clear();
    }

    void TearDown() override
    {
        bridge.setMetronomeEnabled (false);
        // The page is a member and outlives TearDown, so the editor is taken off it while the
        // pointer is still valid, before the base fixture cleans up.
        page.removeChildComponent (editor.get());
        EditViewTest::TearDown();
    }

    // Returns a reference into the config, so a write changes the preset directly, without a
    // message or a refresh. The map must hold at least one entry.
    MetronomeMeterMapInfo& meterEntry (int i = 0) { return preset (i).meterMap.front(); }
    MetronomeMeterMapInfo& polyEntry (int i = 0) { return preset (i).polyMeterMap.front(); }

    /** "on", "accent" or "off" for beat i of the entry's masks. */
    static std::string beatState (const MetronomeMeterMapInfo& m, int i)
    {
        // The 1 must be 64 bits wide: beats run up to 63, and shifting a plain int that far is
        // undefined.
        const auto bit = juce::uint64{ 1 } << i;
        // The beat bit is tested first, so an accent bit left on a silent beat still reads as
        // "off".
        return (m.beatmask64 & bit) == 0 ? "off" : ((m.accentmask64 & bit) != 0 ? "accent" : "on");
    }

    static std::vector<std::string> labels (const BeatToggleGrid& grid)
    {
        std::vector<std::string> out;
        // Stops at numItems, so pads the grid holds but does not use at present stay out of the
        // list.
        for (int i = 0; i < grid.numItems; ++i)
            out.push_back (grid.pads[i]->label.getText().toStdString());
        return out;
    }

    // Plays the chooser's part: fills in a selection and hands it to the editor's callback. The
    // two flags are opposites here, and they tell the callback which layer to write. The chooser
    // is a local, so it is valid only during that call.
    void chooseMeter (int meterCode, bool forPoly = false, int topCount = 4, int noteBase = 4)
    {
        MeterChooser chooser;
        chooser.meterCode = meterCode;
        chooser.topCount = topCount;
        chooser.noteBase = noteBase;
        editor->meterChooserForPoly = forPoly;
        editor->meterChooserForMain = !forPoly;
        editor->meterChooserChanged (&chooser);
    }

    editviewtest::HostPage page;
    // Starts far above zero, so that a lastMixTapTime of 0 lies well outside the double-tap window
    // and the next tap counts as a first one.
    juce::uint32 nowMs = 100000;
};

TEST_F (MetroPresetEditViewRhythmTest, BeatsCycleThroughOnAccentedAndOff)
{
    auto& e = *editor;
    preset().usemetbeats = true;
    auto& m = meterEntry();
    m.beatmask64 = 0;
    m.accentmask64 = 0b100; // a stale accent on a silent beat
    std::vector<std::string> seen;
    for (int press = 0; press < 3; ++press)
    {
        // From silent, the first press must give "on" and drop the stale accent; if that bit
        // stayed, the list would begin with "accent". The second press adds the accent and the
        // third silences the beat.
        e.toggleBeat (&e.beatGrid, false, false, 2);
        seen.push_back (beatState (m, 2));
    }
    EXPECT_EQ (seen, (std::vector<std::string>{ "on", "accent", "off" }));
    EXPECT_EQ (heard.heard.size(), 3u) << "each press tells the browser";
    EXPECT_EQ (heard.heard.back(), "changed 0 0");

    // Index 64 and above wrap onto the 64 bits.
    e.toggleBeat (&e.beatGrid, false, false, 65);
    EXPECT_EQ (beatState (m, 1), "on");

    // The current group's item follows at once, another group's never.
    auto beatSilent = [this] (int beat) { return engineItem (0).meterItems.front().silentBeats.count (beat) > 0; };
    ASSERT_FALSE (beatSilent (1));
    // Beat 1 is on, so two presses take it through accented to off.
    e.toggleBeat (&e.beatGrid, false, false, 1);
    e.toggleBeat (&e.beatGrid, false, false, 1);
    EXPECT_EQ (beatState (m, 1), "off");
    EXPECT_TRUE (beatSilent (1));

    config().metronomeGroups.push_back (config().metronomeGroups.front());
    e.groupIndex = 1;
    auto& other = config().metronomeGroups[1].presets.front().meterMap.front();
    // The copied group starts with beat 1 off. The press turns it on in the copy, while the
    // engine, still playing group 0, must keep it silent.
    e.toggleBeat (&e.beatGrid, false, false, 1);
    EXPECT_EQ (beatState (other, 1), "on");
    EXPECT_TRUE (beatSilent (1));

    // The voice grid edits the voice masks; the polyrhythm grid layer B's.
    e.groupIndex = 0;
    m.voicemask64 = 0;
    e.toggleBeat (&e.voiceGrid, true, false, 0);
    EXPECT_EQ (m.voicemask64, 1u);
    polyEntry().beatmask64 = 0;
    // The last two arguments before the index choose voice and polyrhythm. Pad 3 sets bit 3, which
    // is 0b1000, and the pad must light up as well.
    e.toggleBeat (&e.polyBeatGrid, false, true, 3);
    EXPECT_EQ (polyEntry().beatmask64, 0b1000u);
    EXPECT_EQ (e.polyBeatGrid.pads[3]->selected, true);
}

TEST_F (MetroPresetEditViewRhythmTest, GridsAreSegmentedByMeterOrCount)
{
    auto& e = *editor;
    struct Case
    {
        const char* what;
        int meter, topCount;
        bool beatsOnly;
        int subdiv;
        std::vector<int> rows;
    };
    // Rows hold at most eight pads in these cases: 16 beats split into 8 and 8, 13 counts into 8
    // and 5, and 3 counts stay in one row. Twelve beats in triplets shrink to four pads.
    const Case cases[] = {
        { "4/4", code (4, 203), 4, false, 104, { 4 } }, { "16 beats", code (16, 203), 16, false, 104, { 8, 8 } },
        { "13 counts", 0, 13, true, 104, { 8, 5 } },    { "12 beats in triplets", code (12, 203), 12, false, 460, {} },
        { "3 counts", 0, 3, true, 104, { 3 } },
    };
    preset().usemetbeats = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& m = meterEntry();
        m.meter = c.meter;
        m.topcount = c.topCount;
        m.beatsonly = c.beatsOnly;
        m.subdiv = c.subdiv;
        // The entry was written directly, so the grid still shows the previous case until this
        // refresh.
        e.updateState();
        // Empty: four pads, in the rows the grid gives the meter.
        const auto meterRows = BeatToggleGrid::segmentSizesForMeter (c.meter, 4);
        // Only the triplet case has no rows of its own; its expectation comes from the grid's
        // helper, so the test does not fix how four pads are split.
        const auto rows = c.rows.empty() ? std::vector<int> (meterRows.begin(), meterRows.end()) : c.rows;
        int pads = 0;
        for (int r : rows)
            pads += r;
        EXPECT_EQ (e.beatGrid.numItems, pads);
        EXPECT_EQ (e.beatGrid.numSegments, (int)rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ (e.beatGrid.segmentSizes[(int)r], rows[r]) << r;
    }

    // Selected and accented pads follow the masks.
    auto& m = meterEntry();
    // The loop ended on three counts, so a plain 4/4 is restored to get four pads numbered 1 to 4.
    m.meter = code (4, 203);
    m.beatsonly = false;
    m.subdiv = 104;
    // Bits 0, 2 and 3 are set: the second pad must be unselected, the third selected, and only the
    // first beat carries an accent.
    m.beatmask64 = 0b1101;
    m.accentmask64 = 0b0001;
    e.updateState();
    EXPECT_EQ (e.beatGrid.pads[1]->selected, false);
    EXPECT_EQ (e.beatGrid.pads[2]->selected, true);
    EXPECT_EQ (e.beatGrid.pads[0]->accented, true);
    EXPECT_EQ (labels (e.beatGrid), (std::vector<std::string>{ "1", "2", "3", "4" }));
}

TEST_F (MetroPresetEditViewRhythmTest, VoiceGridShowsNumbersAndWords)
{
    auto& e = *editor;
    preset().usevoice = true;
    meterEntry().meter = code (6, 203);
    // Five elements for six beats. 0 falls back to the beat's own number, 2 and 7 are shown as
    // they are, 510 becomes "GO" and 600 an empty label. The sixth beat has no element, so it
    // shows 6.
    meterEntry().VoiceElements = { 0, 2, 7, 510, 600 };
    e.updateState();
    EXPECT_EQ (labels (e.voiceGrid), (std::vector<std::string>{ "1", "2", "7", "GO", "", "6" }));
}

TEST_F (MetroPresetEditViewRhythmTest, MeterChangesResetMasksAndFollowTheNoteFamily)
{
    auto& c = config();
    // Four different scales, none equal to the 0.25 stored before each change, so the result shows
    // which setting was used or that the old value was kept.
    c.metro_2beat_scale = 0.5;
    c.metro_4beat_scale = 1.0;
    c.metro_8beat_scale = 3.0;
    c.metro_16beat_scale = 2.0;
    struct Case
    {
        const char* what;
        int from, fromSubdiv, to;
        int subdiv, noteBase;
        double beatScale;
    };
    const int four4 = code (4, 203), six8 = code (6, 301), three8 = code (3, 301), five16 = code (5, 504),
              two2 = code (2, 103);
    // The note value decides what is kept. 4/4 to 6/8 moves to eighths, so the subdivision becomes
    // 400 and the scale 3.0. 6/8 to 3/8 stays in eighths and keeps 460 and 0.25. The rule is not
    // symmetrical: sixteenths to eighths keeps both values, while eighths to sixteenths replaces
    // them with 505 and 2.0.
    const Case cases[] = {
        { "4/4 to 6/8", four4, 104, six8, 400, 8, 3.0 },
        { "6/8 to 3/8 keeps the subdivision", six8, 460, three8, 460, 8, 0.25 },
        { "sixteenths to eighths keep theirs", five16, 505, six8, 505, 8, 0.25 },
        { "eighths to sixteenths", six8, 400, five16, 505, 16, 2.0 },
        { "quarters to halves", four4, 104, two2, 102, 2, 0.5 },
        { "eighths to quarters", six8, 400, four4, 104, 4, 1.0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto& m = meterEntry();
        m.meter = k.from;
        m.subdiv = k.fromSubdiv;
        m.beatscale = 0.25;
        // The first beat is silent and the accent sits on the third, so the sounding beats and the
        // accented downbeat checked below can only come from the reset.
        m.beatmask64 = 0b0110;
        m.accentmask64 = 0b0100;
        chooseMeter (k.to);
        EXPECT_EQ (m.meter, k.to);
        EXPECT_EQ (m.subdiv, k.subdiv);
        EXPECT_EQ (m.notebase, k.noteBase);
        EXPECT_EQ (m.beatscale, k.beatScale);
        EXPECT_EQ (m.topcount, MeterSubdivInfo::getBeatsPerBarForMeterCode (k.to));
        EXPECT_FALSE (m.beatsonly);
        EXPECT_EQ (m.beatmask64, BeatMask::allBeats);
        EXPECT_TRUE ((m.accentmask64 & 1) != 0) << "the downbeat accented again";
        EXPECT_FALSE (m.applyDefaultMasks);
    }

    // A custom meter: counted, with the chooser's beats and note value.
    chooseMeter (0, false, 7, 8);
    auto& m = meterEntry();
    EXPECT_EQ (m.meter, 0);
    EXPECT_EQ (m.subdiv, 104);
    EXPECT_TRUE (m.beatsonly);
    EXPECT_EQ (m.topcount, 7);
    EXPECT_EQ (m.notebase, 8);
    EXPECT_EQ (preset().totalBeats, 7);

    // Layer B choosing 5/4 changes only the polyrhythm entry.
    m.meter = four4;
    m.beatsonly = false;
    // An uneven pattern on layer A; a reset that reached the wrong layer would overwrite it and
    // show up below.
    m.beatmask64 = 0b1011;
    m.accentmask64 = 0b10;
    chooseMeter (code (5, 203), true, 5);
    EXPECT_EQ (polyEntry().meter, code (5, 203));
    EXPECT_EQ (polyEntry().topcount, 5);
    EXPECT_EQ (m.meter, four4);
    EXPECT_EQ (m.beatmask64, 0b1011u);
    EXPECT_EQ (m.accentmask64, 0b10u);
}

TEST_F (MetroPresetEditViewRhythmTest, CountUnitMakesACountedMeter)
{
    auto& e = *editor;
    for (auto [index, noteBase, subdiv] : { std::tuple (0, 4, 104), std::tuple (1, 8, 400), std::tuple (2, 16, 505) })
    {
        // Each round begins from a 4/4 again, so the 0 found afterwards is the work of this choice
        // and not left over from the last one.
        meterEntry().meter = code (4, 203);
        e.choiceButtonSelected (&e.countUnitChoice, index, noteBase);
        EXPECT_EQ (meterEntry().notebase, noteBase);
        EXPECT_EQ (meterEntry().subdiv, subdiv);
        EXPECT_EQ (meterEntry().meter, 0);
    }
    heard.heard.clear();
    // Index 3 lies past the three units handled above: the note base stays at 16 from the last
    // round, but the browser is still told.
    e.choiceButtonSelected (&e.countUnitChoice, 3, 0);
    EXPECT_EQ (meterEntry().notebase, 16);
    EXPECT_EQ (heard.heard, std::vector<std::string>{ "changed 0 0" }) << "still refreshed";
}

TEST_F (MetroPresetEditViewRhythmTest, MixButtonsAndTheirDoubleTap)
{
    auto& e = *editor;
    auto& p = preset();
    struct Tap
    {
        juce::Button* button;
        // The wait before this tap, counted from the one before it, and not a time from the start
        // of the case.
        juce::uint32 afterMs;
    };
    struct Case
    {
        const char* what;
        int startMode;
        std::vector<Tap> taps;
        int beatMode, subdivMode;
        float beatMix, subdivMix;
    };
    auto* a = e.polyBeatAButton.get();
    auto* b = e.polyBeatBButton.get();
    auto* ab = e.polyBeatABButton.get();
    auto* subdivAB = e.polySubdivABButton.get();
    // Mode -1 mixes both layers, 0 is A alone and 1 is B alone. A gap of 599 ms is a double tap
    // and centres the mix at 0.5; 600 ms is not. Beat and subdivision buttons share one tap time,
    // so a beat tap followed by a subdivision tap 300 ms later centres the subdivision mix, and
    // its mode stays 0. Pressing a lone layer's button again returns to both.
    const Case cases[] = {
        { "double tap within 600 ms", 1, { { ab, 0 }, { ab, 599 } }, -1, 0, 0.5f, 0.2f },
        { "two taps 600 ms apart", 1, { { ab, 0 }, { ab, 600 } }, -1, 0, 0.2f, 0.2f },
        { "a third tap starts a new pair", 1, { { ab, 0 }, { ab, 100 }, { ab, 100 } }, -1, 0, 0.5f, 0.2f },
        { "beat tap, then subdivision tap", 1, { { ab, 0 }, { subdivAB, 300 } }, -1, 0, 0.2f, 0.5f },
        { "A twice", -1, { { a, 0 }, { a, 1000 } }, -1, 0, 0.2f, 0.2f },
        { "A once", -1, { { a, 0 } }, 0, 0, 0.2f, 0.2f },
        { "B twice", -1, { { b, 0 }, { b, 1000 } }, -1, 0, 0.2f, 0.2f },
        { "B once", -1, { { b, 0 } }, 1, 0, 0.2f, 0.2f },
        { "A from mode 1", 1, { { a, 0 } }, 0, 0, 0.2f, 0.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        p.poly_beat_mixmod = c.startMode;
        p.poly_subdiv_mixmod = 0;
        // 0.2 differs from the centre value, so a mix that was centred by mistake cannot go
        // unnoticed.
        p.poly_beat_mix = p.poly_subdiv_mix = 0.2f;
        // Forgets the previous case's last tap; otherwise the first tap here might be paired with
        // it.
        e.lastMixTapTime = 0;
        for (const auto& t : c.taps)
        {
            nowMs += t.afterMs;
            t.button->onClick();
        }
        EXPECT_EQ (p.poly_beat_mixmod, c.beatMode);
        EXPECT_EQ (p.poly_subdiv_mixmod, c.subdivMode);
        EXPECT_EQ (p.poly_beat_mix, c.beatMix);
        EXPECT_EQ (p.poly_subdiv_mix, c.subdivMix);
        nowMs += 5000;
    }

    // "A" twice from the start: layer A alone, then both again; the display follows.
    p.poly_beat_mixmod = -1;
    // With one layer playing there is nothing to blend, so the slider is disabled and sits at A's
    // end, 0. The second press enables it again.
    a->onClick();
    EXPECT_EQ (p.poly_beat_mixmod, 0);
    EXPECT_TRUE (a->getToggleState());
    EXPECT_FALSE (e.polyBeatMixSlider.isEnabled());
    EXPECT_EQ (e.polyBeatMixSlider.getValue(), 0.0);
    a->onClick();
    EXPECT_EQ (p.poly_beat_mixmod, -1);
    EXPECT_TRUE (ab->getToggleState());
    EXPECT_TRUE (e.polyBeatMixSlider.isEnabled());
}

TEST_F (MetroPresetEditViewRhythmTest, OnlyALivePresetMixingBothLayersReachesTheMetronome)
{
    auto& e = *editor;
    auto& p = preset();
    auto& c = config();
    p.usePolybeat = true;
    // 0.9 and 5 are values no control below sets, so finding them unchanged proves that nothing
    // was sent.
    c.polybeat_mix = 0.9f;
    c.polybeat_mix_mode = 5;

    // Not running: stored, not sent.
    p.poly_beat_mixmod = -1;
    // The synchronous notification runs the slider's handler before setValue returns, so the
    // results can be read on the next line.
    e.polyBeatMixSlider.setValue (0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.poly_beat_mix, 0.3f);
    EXPECT_EQ (c.polybeat_mix, 0.9f);

    bridge.setMetronomeEnabled (true);
    ASSERT_TRUE (bridge.isMetronomeEnabled());
    // A single layer: stored, not sent.
    p.poly_beat_mixmod = 0;
    e.polyBeatMixSlider.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.poly_beat_mix, 0.4f);
    EXPECT_EQ (c.polybeat_mix, 0.9f);
    // Both layers, live: sent.
    p.poly_beat_mixmod = -1;
    // Now the metronome is on, the preset's group is the current one and both layers play, so the
    // value goes to the preset and on to the config.
    e.polyBeatMixSlider.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.7f);
    e.polySubdivMixSlider.setValue (0.6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (c.polysubdiv_mix, 0.6f);

    // The double tap centres the live mix; "B" sets the running mode.
    e.polyBeatABButton->onClick();
    nowMs += 100;
    // 100 ms after the first tap, so this one completes a double tap, and the centred 0.5 must
    // reach the live mix.
    e.polyBeatABButton->onClick();
    EXPECT_FLOAT_EQ (c.polybeat_mix, 0.5f);
    e.polyBeatBButton->onClick();
    EXPECT_EQ (c.polybeat_mix_mode, 1);

    // Another group is never live.
    config().metronomeGroups.push_back (config().metronomeGroups.front());
    e.groupIndex = 1;
    // If the second group were taken as live, A would write mode 0; the 1 left by B must remain.
    e.polyBeatAButton->onClick();
    EXPECT_EQ (c.polybeat_mix_mode, 1);
}

TEST_F (MetroPresetEditViewRhythmTest, CountSlidersPickACatalogueMeterOrACustomCount)
{
    auto& e = *editor;
    auto& p = preset();
    p.usePolybeat = true;
    p.usemetbeats = true;
    polyEntry().beatsonly = true;
    // No catalogue meter has 17 beats, so the code becomes 0 and the count alone defines the bar.
    // Moving to 4 finds 4/4 and turns usemetbeats off again.
    e.polyCountASlider.setValue (17.0, juce::sendNotificationSync);
    EXPECT_EQ (meterEntry().meter, 0);
    EXPECT_EQ (meterEntry().topcount, 17);
    EXPECT_TRUE (p.usemetbeats);
    e.polyCountASlider.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (meterEntry().meter, code (4, 203));
    EXPECT_FALSE (p.usemetbeats);

    // The same lookup for layer B: a count of 3 selects the quarter-note meter of three beats, and
    // the count is stored beside it.
    e.polyCountBSlider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (polyEntry().topcount, 3);
    EXPECT_EQ (polyEntry().meter, code (3, 203));
}

TEST_F (MetroPresetEditViewRhythmTest, BeatUnitPopupOfACustomEighthMeter)
{
    auto& e = *editor;
    widgettest::ScopedForegroundAnswer foreground (true);
    meterEntry().meter = 0;
    meterEntry().notebase = 8;
    // A scale of 0.0 stands for the default unit, which is why row 0 is expected to be selected.
    meterEntry().beatscale = 0.0;
    e.beatUnitButton->onClick();
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (e);
    ASSERT_NE (chooser, nullptr);
    auto& items = chooser->getItems();
    ASSERT_EQ (items.size(), 5);
    EXPECT_EQ (items[0].name, "Default");
    EXPECT_TRUE (items[1].name.isEmpty());
    EXPECT_TRUE (items[1].image.isValid());
    juce::SparseSet<int> selected;
    chooser->getSelectionState (selected);
    EXPECT_TRUE (selected.contains (0));
    // The item's position travels in its user data, so that a picked row can be traced back to a
    // beat unit even when it shows only a picture.
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ (dynamic_cast<PresetBeatUnitItemData*> (items[i].userdata.get())->index, i);

    kittest::clickRow (*chooser, 1);
    EXPECT_EQ (meterEntry().beatscale, 1.0);
    // The box closes through the message loop; waiting here keeps it from being found by the later
    // check that no box opens.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (e) == nullptr; }));

    // Outside the group the beat unit and the silencing modes do nothing; the
    // polyrhythm controls edit the group's default preset.
    e.presetIndex = 9;
    e.beatUnitButton->onClick();
    EXPECT_EQ (kittest::findCallOut (e), nullptr);
    auto& fallback = group().defaultPreset;
    const int mode = fallback.bar_silence_mode;
    e.randomButton->onClick();
    e.consistentButton->onClick();
    EXPECT_EQ (fallback.bar_silence_mode, mode);
    // Changes the switch without a notification and then runs its handler by hand, so the handler
    // sees the new state and runs once.
    e.meterPolySwitch.setToggleState (true, juce::dontSendNotification);
    e.meterPolySwitch.onClick();
    EXPECT_TRUE (fallback.usePolybeat);
    e.polyCountModeButton.onClick();
    EXPECT_TRUE (fallback.polyMeterMap.front().beatsonly);
    // The group's first preset must stay as it was; the edits above belong to the default preset
    // alone.
    EXPECT_FALSE (preset().usePolybeat);
}

TEST_F (MetroPresetEditViewRhythmTest, DeletionAsksFirst)
{
    auto& e = *editor;
    widgettest::ScopedForegroundAnswer foreground (true);
    int deleted = 0;
    // Counts the calls, so a dismissed box can be told apart from a confirmed one, and a doubled
    // report would show too.
    e.onPresetDeleted = [&] { ++deleted; };
    auto* content = e.contentComponent.get();

    // Dismissed: nothing goes.
    e.deletePresetButton.onClick();
    auto* box = kittest::findCallOut (*content);
    ASSERT_NE (box, nullptr);
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (*content);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getItems()[0].name, "Confirm Preset Delete");
    box->dismiss();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (*content) == nullptr; }));
    EXPECT_EQ (group().getNumPresets(), 2);
    EXPECT_EQ (deleted, 0);

    // Confirmed: the preset goes, the sequence is rebuilt, the browser hears it.
    e.deletePresetButton.onClick();
    kittest::clickRow (*kittest::findCallOutContent<GenericItemChooser> (*content), 0);
    EXPECT_EQ (group().getNumPresets(), 1);
    // The editor was on index 0, so the second preset moves to the front and is the one left.
    EXPECT_EQ (group().presets.front().name, "P1");
    EXPECT_EQ (metronome.sequenceLength.load(), 1);
    EXPECT_EQ (deleted, 1);
    // Waits until the old box is gone; otherwise the next lookup could find it in place of the new
    // one.
    kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (*content) == nullptr; });

    // The last one: an empty group, and the editor keeps working.
    e.deletePresetButton.onClick();
    kittest::clickRow (*kittest::findCallOutContent<GenericItemChooser> (*content), 0);
    EXPECT_EQ (group().getNumPresets(), 0);
    EXPECT_EQ (deleted, 2);
    kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (*content) == nullptr; });
    // No preset is left to refer to. Refreshing and toggling a beat must get by without one, and
    // "next" must then create the first preset.
    e.updateState();
    e.toggleBeat (&e.beatGrid, false, false, 0);
    e.buttonClicked (e.toolbar->nextPresetButton.get());
    EXPECT_EQ (group().getNumPresets(), 1) << "next makes a preset in the empty group";
}

TEST_F (MetroPresetEditViewRhythmTest, PopupsAreBuiltOnceAndShownAgain)
{
    auto& e = *editor;
    widgettest::ScopedForegroundAnswer foreground (true);
    page.addToDesktop (0);
    page.setVisible (true);

    e.buttonClicked (e.meterButton.get());
    // Raw pointers, kept only to compare later: layer B's button must bring back the same chooser
    // and the same box.
    auto* chooser = e.meterChooser.get();
    auto* box = e.meterCallOut.get();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isVisible());
    EXPECT_LE (chooser->getWidth(), 400);
    e.buttonClicked (e.meterButton.get()); // a second press closes it
    kittest::runMessageLoopUntil ([&] { return !box->isVisible(); });
    EXPECT_FALSE (box->isVisible());
    // Both layers share one chooser, so opening it has to set the flags anew; if they stayed on
    // the main layer, the next choice would go to layer A.
    e.polyMeterBButton.onClick();
    EXPECT_EQ (e.meterChooser.get(), chooser);
    EXPECT_EQ (e.meterCallOut.get(), box);
    EXPECT_TRUE (e.meterChooserForPoly);
    EXPECT_FALSE (e.meterChooserForMain);
    box->dismiss();
    kittest::runMessageLoopUntil ([&] { return !box->isVisible(); });

    meterEntry().subdiv = 400;
    meterEntry().meter = code (6, 301);
    e.updateState();
    e.buttonClicked (e.subdivButton.get());
    auto* list = e.subdivCallOut.get();
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (list->isVisible());
    EXPECT_EQ (list->getParentComponent(), &page);
    EXPECT_EQ (e.subdivListModel.meterCode, code (6, 301));
    // The catalogue gives the row for a subdivision within a meter, so the selected row must match
    // the entry's 400 in 6/8.
    EXPECT_EQ (e.subdivList->getSelectedRow(), catalogue.subdivIndexForCode (code (6, 301), 400));
    e.hideSubdivList();
    kittest::runMessageLoopUntil ([&] { return !list->isVisible(); });
    // The shared list is now opened for layer B: the box is the same, but its model must have
    // switched layers.
    e.subdivBButton->onClick();
    EXPECT_EQ (e.subdivCallOut.get(), list);
    EXPECT_TRUE (e.subdivListModel.isPoly);
    e.hideSubdivList();
    kittest::runMessageLoopUntil ([&] { return !list->isVisible(); });
    page.removeFromDesktop();
}

TEST_F (MetroPresetEditViewRhythmTest, Screens)
{
    auto& e = *editor;
    widgettest::ScopedForegroundAnswer foreground (true);
    auto& p = preset();
    p.usemetbeats = true;
    p.usePolybeat = true;
    p.usePolysubdiv = true;
    p.usevoice = true;
    meterEntry().meter = code (4, 203);
    meterEntry().accentmask64 = 0b1;
    // The third beat is silent and shows "GO" in the voice grid through the 510 below, so the
    // picture holds pads in different states.
    meterEntry().beatmask64 = 0b1011;
    polyEntry().meter = code (3, 203);
    polyEntry().topcount = 3;
    polyEntry().subdiv = 102;
    meterEntry().subdiv = 400;
    p.poly_subdiv_mixmod = 0;
    meterEntry().VoiceElements = { 0, 0, 510, 0 };
    e.updateState();
    // Switches must reach their final position first, or the picture would depend on when it was
    // taken.
    kittest::settleSwitches (e);
    // Scrolls until the polyrhythm switch sits 12 pixels below the top edge, which brings its
    // section into the picture.
    e.viewport->setViewPosition (0, e.meterPolySwitch.getY() - 12);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-rhythm-polyrhythms");

    e.viewport->setViewPosition (0, 0);
    e.buttonClicked (e.subdivButton.get());
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-subdivision-list");
    e.hideSubdivList();
    kittest::runMessageLoopUntil ([&] { return !e.subdivCallOut->isVisible(); });

    e.beatUnitButton->onClick();
    ASSERT_NE (kittest::findCallOut (e), nullptr);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-beat-unit");
    kittest::findCallOut (e)->dismiss();
    // The box must be gone before the test ends, because TearDown takes the editor off its page.
    kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (e) == nullptr; });
}
} // namespace
