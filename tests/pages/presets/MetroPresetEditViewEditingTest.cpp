/*
 * Moves sliders, clicks buttons and types into the fields of a preset edit view, then checks the
 * preset, the engine's item, the controls and the notifications sent to listeners. Slider edits
 * pass through asynchronous value messages, so tests let these settle before they compare. Engine
 * items are built before the view is first shown, and the notification record is emptied after
 * that. The record holds lines such as "changed 0 0", group index then preset index, with "full"
 * added for a full refresh. The last test covers listeners that leave, or delete the view, during
 * a notification.
 */
#include "model/RecordLimits.h"
#include "pages/presets/EditViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/NumericEntryView.h"

namespace
{
class MetroPresetEditViewEditingTest : public editviewtest::EditViewTest
{
protected:
    // The engine items are built first, so that there is something to compare with. The record is
    // cleared last, after settle(), so notifications from the first display do not count in a
    // test.
    void SetUp() override
    {
        EditViewTest::SetUp();
        bridge.updateAllMetronomeSequenceItems();
        editor->setSize (420, 900);
        editor->updateState();
        settle();
        heard.heard.clear();
    }

    /** What a click on a button does: its toggle follows, then the editor hears it. */
    void click (juce::Button& b)
    {
        // A radio button is switched on by a click even if it was on already, while a plain toggle
        // flips. The state is set silently, so the call below is the one time the view hears of
        // the click.
        if (b.getClickingTogglesState())
            b.setToggleState (b.getRadioGroupId() != 0 || !b.getToggleState(), juce::dontSendNotification);
        editor->buttonClicked (&b);
        settle();
    }

    // The argument picks the preset, not the map entry; the entry is the first one, so the map
    // must not be empty.
    MetronomeTempoMapInfo& tempoEntry (int i = 0) { return preset (i).tempoMap.front(); }
    MetronomeMeterMapInfo& meterEntry (int i = 0) { return preset (i).meterMap.front(); }
};

TEST_F (MetroPresetEditViewEditingTest, UseTempoStoresADefaultTempoAndOnlyDimsWhenOff)
{
    auto& e = *editor;
    // A tempo of 0 stands for none stored. Showing it leaves the slider at 97, and switching the
    // tempo on stores the default 120, not the 97 that happened to be on the slider.
    tempoEntry().tempo = 0.0;
    e.tempoSlider.setValue (97.0, juce::dontSendNotification);
    e.updateState();
    EXPECT_EQ (e.tempoSlider.getValue(), 97.0) << "a stored tempo of 0 leaves the slider";

    click (e.useTempoSwitch);
    EXPECT_TRUE (preset().usetempo);
    EXPECT_EQ (tempoEntry().tempo, 120.0);
    EXPECT_EQ (e.tempoSlider.getValue(), 120.0);
    EXPECT_TRUE (e.tempoSlider.isEnabled());
    EXPECT_EQ (e.tempoLabel.getAlpha(), 1.0f);

    tempoEntry().tempo = 88.0;
    click (e.useTempoSwitch);
    EXPECT_FALSE (preset().usetempo);
    EXPECT_EQ (tempoEntry().tempo, 88.0) << "off keeps the values";
    EXPECT_FALSE (e.tempoSlider.isEnabled());
    // 127/255 is about 0.498. The tolerance of 0.002 is smaller than one step of 1/255, about
    // 0.004, so the neighbouring levels fail.
    EXPECT_NEAR (e.tempoLabel.getAlpha(), 127.0f / 255.0f, 0.002f);
    EXPECT_NEAR (e.transitionBeatsLabel.getAlpha(), 127.0f / 255.0f, 0.002f);

    // A relative change shows its sign.
    preset().usetempo = true;
    tempoEntry().tempo_style = 2;
    tempoEntry().tempo_adj = -7.0;
    e.updateState();
    EXPECT_EQ (e.tempoChangeSlider.getValue(), -7.0);
    EXPECT_EQ (e.tempoChangeSlider.getTextFromValue (e.tempoChangeSlider.getValue()), "-7");
    EXPECT_TRUE (e.relativeButton->getToggleState());
    EXPECT_FALSE (e.fixedButton->getToggleState());
}

TEST_F (MetroPresetEditViewEditingTest, GradualAndFromEndPlaceTheRamp)
{
    auto& e = *editor;
    preset().usetempo = true;
    // The ramp is to fill one bar of three beats. Beats count from 0 and the end beat is included,
    // so it ends at 2 and has length 3.
    meterEntry().meter = MeterSubdivInfo::getMeterCodeForBeatsPerBar (3, 203);
    click (*e.gradualButton);
    EXPECT_EQ (tempoEntry().tempo_style, 1);
    EXPECT_EQ (tempoEntry().transition, 1);
    EXPECT_EQ (tempoEntry().transition_end_beat, 2);
    EXPECT_EQ (tempoEntry().transition_len, 3);
    EXPECT_EQ (e.tempoLabel.getText(), "End Tempo");
    EXPECT_EQ (e.transitionBeatsSlider.getMaximum(), 3.0) << "one bar of 3/4";

    // From the end of one bar of 4/4 with 8 transition beats: asked to start at
    // beat -4, the ramp starts with the preset.
    meterEntry().meter = MeterSubdivInfo::getMeterCodeForBeatsPerBar (4, 203);
    // The bar of three beats left the slider with a maximum of 3, which would cut 8 down to 3, so
    // the range is widened first. The value is set silently and is read when the toggle is
    // clicked.
    e.transitionBeatsSlider.setRange (1.0, 1024.0, 1.0);
    e.transitionBeatsSlider.setValue (8.0, juce::dontSendNotification);
    click (e.fromEndToggle);
    EXPECT_EQ (tempoEntry().transition_anchor, 1);
    // Four beats end at index 3. Counting 8 beats back gives a start of 3 - 8 + 1 = -4, which is
    // raised to 0, so the length shrinks to 4.
    EXPECT_EQ (tempoEntry().transition_end_beat, 3);
    EXPECT_EQ (tempoEntry().transition_start, 0);
    EXPECT_EQ (tempoEntry().transition_len, 4);

    // "Fixed" clears the ramp.
    click (*e.fixedButton);
    EXPECT_EQ (tempoEntry().transition, 0);
    EXPECT_EQ (tempoEntry().transition_end_beat, 0);
    EXPECT_EQ (tempoEntry().transition_len, 0);
    EXPECT_EQ (e.tempoLabel.getText(), "Tempo");
}

TEST_F (MetroPresetEditViewEditingTest, CountsChangeMovesARampAnchoredAtTheEnd)
{
    auto& e = *editor;
    preset().usetempo = true;
    // Counts mode: eight counts and no meter, with a ramp over the last three, beats 5 to 7.
    meterEntry().beatsonly = true;
    meterEntry().meter = 0;
    meterEntry().topcount = 8;
    auto& t = tempoEntry();
    t.transition = 1;
    t.transition_anchor = 1;
    t.transition_start = 5;
    t.transition_end_beat = 7;
    e.updateState();
    settle();

    // The preset grows by 4 counts, so both ends of the ramp move by 4: 5 to 9 and 7 to 11.
    // Keeping the start would have stretched the ramp instead.
    move (e.countsSlider, 12.0);
    EXPECT_EQ (meterEntry().topcount, 12);
    EXPECT_EQ (t.transition_start, 9) << "the span of 3 beats kept";
    EXPECT_EQ (t.transition_end_beat, 11);
    EXPECT_EQ (t.transition_len, 3);
    EXPECT_EQ (engineItem (0).totalBeats, 12);
}

TEST_F (MetroPresetEditViewEditingTest, DurationModes)
{
    auto& e = *editor;
    struct Case
    {
        const char* what;
        juce::Button* button;
        int noteBase;
        bool beatsOnly, timed;
        int meter, subdiv;
    };
    const int meter44 = MeterSubdivInfo::getMeterCodeForBeatsPerBar (4, 203);
    // Counts mode clears the meter and picks the subdivision from the note base: 400 for eighths,
    // 505 for sixteenths, 104 for quarters and halves. The other two modes leave both codes alone.
    const Case cases[] = {
        { "with time", e.withTimeButton.get(), 4, false, true, meter44, 104 },
        { "with meter", e.withMeterButton.get(), 4, false, false, meter44, 104 },
        { "counts in quarters", e.withCountsButton.get(), 4, true, false, 0, 104 },
        { "counts in eighths", e.withCountsButton.get(), 8, true, false, 0, 400 },
        { "counts in sixteenths", e.withCountsButton.get(), 16, true, false, 0, 505 },
        { "counts in halves", e.withCountsButton.get(), 2, true, false, 0, 104 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A click changes these fields, so they are put back for each case. Without that the bar
        // count of 1 left by a counts case would carry over into the next one.
        auto& m = meterEntry();
        m.meter = meter44;
        m.subdiv = 104;
        m.barcount = 3;
        m.beatsonly = false;
        m.notebase = c.noteBase;
        preset().usetimelimit = false;
        e.updateState();
        click (*c.button);
        EXPECT_EQ (m.beatsonly, c.beatsOnly);
        EXPECT_EQ (preset().usetimelimit, c.timed);
        EXPECT_EQ (m.meter, c.meter);
        EXPECT_EQ (m.subdiv, c.subdiv);
        // Counts mode folds the preset into a single bar; the time and meter modes keep the 3
        // bars.
        EXPECT_EQ (m.barcount, c.beatsOnly ? 1 : 3);
        EXPECT_EQ (e.withCountsButton->getToggleState(), c.beatsOnly);
        EXPECT_EQ (e.withTimeButton->getToggleState(), c.timed);
    }
}

TEST_F (MetroPresetEditViewEditingTest, BarsChangeRenumbersTheGroup)
{
    auto& e = *editor;
    addPresets (1);
    ASSERT_EQ (preset (2).startBar, 3.0);
    // The first preset starts at bar 1, so with 5 bars the second starts at 1 + 5 = 6 and the
    // third, one bar later, at 7.
    move (e.barsSlider, 5.0);
    EXPECT_EQ (meterEntry().barcount, 5);
    EXPECT_EQ (preset (1).startBar, 6.0);
    EXPECT_EQ (preset (2).startBar, 7.0);
    EXPECT_EQ (engineItem (0).totalBars, 5);
    ASSERT_FALSE (heard.heard.empty());
    EXPECT_EQ (heard.heard.back(), "changed 0 0");
}

TEST_F (MetroPresetEditViewEditingTest, TextFieldsStoreTheirLeadingNumber)
{
    auto& e = *editor;
    // Remembered before the typing starts, because the engine must keep this limit while the field
    // is being edited.
    const double engineLimit = engineItem (0).timeLimit;
    struct Case
    {
        const char* typed;
        double stored;
    };
    // Text after the number is ignored, a negative number becomes 0, and so does text without a
    // number.
    const Case cases[] = { { "12abc", 12.0 }, { "-5", 0.0 }, { "abc", 0.0 }, { "2.5", 2.5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        heard.heard.clear();
        // The false keeps the text field from sending its own change, so the direct call below
        // gives exactly one notification.
        e.durationEditor.setText (c.typed, false);
        e.textEditorTextChanged (e.durationEditor);
        EXPECT_EQ (preset().timelimit, c.stored);
        EXPECT_EQ (heard.heard, std::vector<std::string>{ "changed 0 0" });
        EXPECT_EQ (engineItem (0).timeLimit, engineLimit) << "the engine waits";
        EXPECT_EQ (e.durationEditor.getText(), c.typed) << "the field is not rewritten";
    }

    e.barsForLabelingEditor.setText ("3.5 bars", false);
    e.textEditorTextChanged (e.barsForLabelingEditor);
    EXPECT_EQ (meterEntry().bardur, 3.5);
    e.nameEditor.setText ("Verse", false);
    e.textEditorTextChanged (e.nameEditor);
    EXPECT_EQ (preset().name, "Verse");

    // Return: a full refresh for the listeners; the next edit reaches the engine.
    e.durationEditor.setText ("12abc", false);
    e.textEditorTextChanged (e.durationEditor);
    heard.heard.clear();
    // Return sends a full refresh to the listeners. The field keeps its text and the preset its 12
    // seconds.
    e.textEditorReturnKeyPressed (e.durationEditor);
    EXPECT_EQ (heard.heard, std::vector<std::string>{ "changed 0 0 full" });
    // A change to another control carries the whole preset over, so the time limit typed earlier
    // arrives along with the volume.
    move (e.beatVolumeSlider, -6.0);
    EXPECT_EQ (engineItem (0).timeLimit, 12.0);
}

TEST_F (MetroPresetEditViewEditingTest, WhatTheEditorStoresReadsBackUnchanged)
{
    auto& e = *editor;
    meterEntry().beatsonly = true;
    e.updateState();
    move (e.countsSlider, 16384.0);
    // Both typed numbers lie beyond what a record may hold. They are cut to the limits on entry,
    // so the preset in memory already equals what reading it back gives.
    e.durationEditor.setText ("99999999", false);
    e.textEditorTextChanged (e.durationEditor);
    e.barsForLabelingEditor.setText ("1e9", false);
    e.textEditorTextChanged (e.barsForLabelingEditor);
    EXPECT_EQ (meterEntry().topcount, 16384);
    EXPECT_EQ (preset().timelimit, RecordLimits::maxSeconds);
    EXPECT_EQ (meterEntry().bardur, (double)RecordLimits::maxBarCount);

    MetronomePreset read;
    // An ASSERT, because comparing the fields of a preset that failed to load would say nothing.
    ASSERT_TRUE (read.setState (*preset().getState()));
    EXPECT_EQ (read.meterMap.front().topcount, 16384);
    EXPECT_EQ (read.timelimit, preset().timelimit);
    EXPECT_EQ (read.meterMap.front().bardur, meterEntry().bardur);
}

TEST_F (MetroPresetEditViewEditingTest, LevelsAndSilenceChanceConvertBothWays)
{
    auto& e = *editor;
    // Decibels become a gain by 10^(dB/20), so -6 gives about 0.501. The silence chance is a
    // percentage on the slider and a ratio in the preset.
    move (e.beatVolumeSlider, -6.0);
    EXPECT_NEAR (preset().beat_volume, 0.501f, 0.001f);
    EXPECT_NEAR (engineItem (0).beatVolume, 0.501f, 0.001f);
    move (e.silenceChanceSlider, 35.0);
    EXPECT_NEAR (preset().random_beat_silence_ratio, 0.35f, 1e-6f);

    // -90 dB and below is silence; the sliders reach -40, so the value comes in
    // as a keypad entry would.
    for (double dB : { -90.0, -120.0 })
    {
        // Set back to full volume in each round, so a 0 left by -90 cannot pass for the result of
        // -120.
        preset().voice_volume = 1.0f;
        // Refers to the slider's own value object but is written directly, which gets round the
        // slider's lower end of -40. The view's callback is then called by hand.
        juce::Value typed;
        typed.referTo (e.voiceVolumeSlider.getValueObject());
        typed = dB;
        e.valueChanged (typed);
        EXPECT_EQ (preset().voice_volume, 0.0f) << dB;
    }

    // Shown: a silent level at the slider's bottom, a ratio as percent; showing
    // them writes nothing back.
    preset().beat_volume = 0.0f;
    preset().random_beat_silence_ratio = 0.35f;
    preset().drone_volume = 0.25f;
    e.updateState();
    settle();
    EXPECT_EQ (e.beatVolumeSlider.getValue(), -40.0);
    EXPECT_EQ (e.silenceChanceSlider.getValue(), 35.0);
    EXPECT_EQ (e.droneVolumeSlider.getValue(), -12.0);
    EXPECT_EQ (preset().beat_volume, 0.0f);
    EXPECT_EQ (preset().drone_volume, 0.25f);
}

TEST_F (MetroPresetEditViewEditingTest, ShowingAPresetWritesNothingBack)
{
    // Values the sliders cannot show are clamped on screen, never in the preset.
    auto& p = preset();
    p.usetempo = true;
    // Tempo 400 lies above the slider's maximum of 300, so the control has to show something other
    // than the preset holds.
    tempoEntry().tempo = 400.0;
    meterEntry().barcount = 2000;
    p.bar_silence_audible_bars = 500;
    p.recomputeTotalBarBeatCount();
    // The state as text covers whatever the preset saves, so a write to a field not named here is
    // caught as well.
    const auto before = p.getState()->toString();
    // A new view still has its sliders at their defaults, so showing the preset changes many
    // values at once and sends the most messages. The existing view is refreshed afterwards for
    // the same check.
    auto fresh = std::make_unique<MetroPresetEditView>();
    fresh->groupIndex = 0;
    fresh->presetIndex = 0;
    fresh->updateState();
    settle();
    editor->updateState();
    settle();
    EXPECT_EQ (fresh->tempoSlider.getValue(), 300.0);
    EXPECT_EQ (p.getState()->toString(), before);
}

TEST_F (MetroPresetEditViewEditingTest, EditsOutsideTheCurrentGroupOrTheGroupDoNotReachTheEngine)
{
    auto& e = *editor;
    config().metronomeGroups.push_back (config().metronomeGroups.front());
    // Taken after push_back, because growing the vector may move its elements and leave an earlier
    // reference dangling.
    auto& other = config().metronomeGroups.back().presets.front();
    const float engineVolume = engineItem (0).beatVolume;

    e.groupIndex = 1;
    e.updateState();
    settle();
    heard.heard.clear();
    // -12 dB is a gain of about 0.251. It lands in the second group's preset, while the engine
    // item keeps its earlier volume.
    move (e.beatVolumeSlider, -12.0);
    EXPECT_NEAR (other.beat_volume, 0.251f, 0.001f);
    EXPECT_EQ (engineItem (0).beatVolume, engineVolume);
    EXPECT_EQ (heard.heard.back(), "changed 1 0");

    // An index outside the group: nothing written, the listeners still hear it.
    e.groupIndex = 0;
    e.presetIndex = 5;
    heard.heard.clear();
    // Three actions follow with an index past the group's presets, and the record ends up with two
    // entries. The default preset stays as it was too, unlike with the drone keyboard, which edits
    // it in this situation.
    move (e.beatVolumeSlider, -20.0);
    e.updateAfterChange (false);
    click (e.useBarSilenceSwitch);
    EXPECT_EQ (preset().beat_volume, 1.0f);
    EXPECT_FALSE (preset().bar_silence_enabled);
    EXPECT_FALSE (group().defaultPreset.bar_silence_enabled);
    EXPECT_EQ (heard.heard, (std::vector<std::string>{ "changed 0 5", "changed 0 5" }));
}

TEST_F (MetroPresetEditViewEditingTest, BarSilencingRowsFollowTheMode)
{
    auto& e = *editor;
    preset().bar_silence_enabled = true;
    // Mode 2 is random and works with a minimum and a maximum; mode 1 is consistent and needs one
    // number, so the sliders for the maximum drop "Max" from their labels.
    preset().bar_silence_mode = 2;
    preset().bar_silence_silent_bars_min = 3;
    e.updateState();
    EXPECT_EQ (e.maxAudibleLabel.getText(), "Max Audible Bars");
    EXPECT_TRUE (e.randomButton->getToggleState());
    EXPECT_EQ (e.minSilentSlider.getValue(), 3.0);
    move (e.minSilentSlider, 4.0);
    EXPECT_EQ (preset().bar_silence_silent_bars_min, 4);

    preset().bar_silence_mode = 1;
    e.updateState();
    EXPECT_EQ (e.maxAudibleLabel.getText(), "Audible Bars");
    EXPECT_EQ (e.maxSilentLabel.getText(), "Silent Bars");
    EXPECT_TRUE (e.consistentButton->getToggleState());
}

TEST_F (MetroPresetEditViewEditingTest, ATapOnASliderOpensTheKeypadWithItsFlags)
{
    // The keypad opens in a call-out on the page around the view, and that is where the lookup
    // below searches for it.
    editviewtest::HostPage page;
    page.addAndMakeVisible (*editor);
    page.setSize (420, 900);
    auto& e = *editor;
    /** The keypad a tap on the slider opens, as "negative nonzero decimal" flags; "none" without one. */
    auto tap = [&] (juce::Slider& s) -> std::string
    {
        // The event goes straight to the view, as if the mouse had been released over the middle
        // of the slider.
        e.mouseUp (widgettest::mouseEvent (s, {}, s.getLocalBounds().getCentre().toFloat()));
        auto* box = kittest::findCallOut (page);
        if (box == nullptr)
            return "none";
        auto* pad = kittest::findCallOutContent<NumericEntryView> (page);
        // Builds the flags in a fixed order: "-" for negative, "n" for nonzero, "." for decimals.
        // A "?" means a call-out opened with something other than the keypad.
        std::string flags = pad == nullptr ? "?"
                                           : std::string (pad->allowNegative ? "-" : "") + (pad->nonZero ? "n" : "") +
                                                 (pad->allowDecimal ? "." : "");
        box->dismiss();
        // The call-out goes away later than the dismiss call. Without the wait the next tap could
        // find the old keypad and report its flags.
        EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (page) == nullptr; }));
        return flags;
    };
    // The tempo sliders take entries only while "Use Tempo" is on.
    EXPECT_EQ (tap (e.tempoSlider), "none");
    // The switch is set silently and the preset is not touched, so the taps below show that the
    // switch itself decides.
    e.useTempoSwitch.setToggleState (true, juce::dontSendNotification);
    // The start tempo may be zero, so it lacks "n"; the tempo change may be negative or zero. The
    // counts slider opens no keypad.
    const std::pair<juce::Slider*, std::string> cases[] = {
        { &e.tempoSlider, "n." },       { &e.startTempoSlider, "." },       { &e.tempoChangeSlider, "-." },
        { &e.barsSlider, "n." },        { &e.transitionBeatsSlider, "n." }, { &e.droneBeatsSlider, "n." },
        { &e.octaveLimitSlider, "n." }, { &e.intervalSlider, "n." },        { &e.countsSlider, "none" },
    };
    for (auto [slider, flags] : cases)
        EXPECT_EQ (tap (*slider), flags) << slider->getName();
}
} // namespace

namespace
{
TEST_F (MetroPresetEditViewEditingTest, AListenerMayRemoveListenersWhileHearingAChange)
{
    editviewtest::RecordingEditListener later;
    struct Remover : MetroPresetEditView::Listener
    {
        void metroPresetEditViewPresetChanged (MetroPresetEditView* view, int, int, bool) override
        {
            // Counted before the removals. The view is walking its listeners at this moment, so it
            // has to cope with losing the current one and one still waiting.
            ++calls;
            view->removeListener (this);
            view->removeListener (other);
        }
        MetroPresetEditView::Listener* other = nullptr;
        int calls = 0;
    } remover;
    remover.other = &later;
    editor->addListener (&remover);
    editor->addListener (&later);
    // The recording listener of the fixture hears both changes. The remover hears the first and
    // takes itself and "later" off the list, so the second change finds neither.
    editor->sendChange (true);
    editor->sendChange (false);
    EXPECT_EQ (remover.calls, 1);
    EXPECT_TRUE (later.heard.empty()) << "removed before its turn";
    EXPECT_EQ (heard.heard, (std::vector<std::string>{ "changed 0 0 full", "changed 0 0" }));

    // Registration order; a listener may delete the editor.
    std::vector<int> order;
    struct Numbered : MetroPresetEditView::Listener
    {
        // "deletes" points to the pointer that owns the view; a listener given one destroys the
        // view during its callback.
        Numbered (std::vector<int>& o, int number, std::unique_ptr<MetroPresetEditView>* deletes = nullptr)
            : order (&o)
            , n (number)
            , owner (deletes)
        {
        }
        void metroPresetEditViewPresetChanged (MetroPresetEditView*, int, int, bool) override
        {
            // The number is noted before the view goes, so the order shows how far the round got.
            order->push_back (n);
            if (owner != nullptr)
                owner->reset();
        }
        std::vector<int>* order;
        int n;
        std::unique_ptr<MetroPresetEditView>* owner;
    };
    Numbered first (order, 1), second (order, 2, &editor), third (order, 3);
    // The fixture's listener is taken off first, so the numbered ones are left to be told in the
    // order they were added.
    editor->removeListener (&heard);
    for (auto* l : { &first, &second, &third })
        editor->addListener (l);
    editor->sendChange (false);
    // The second listener destroys the view, so the round has to stop there without touching the
    // view again: the third is not called.
    EXPECT_EQ (order, (std::vector<int>{ 1, 2 }));
    EXPECT_EQ (editor, nullptr);
}
} // namespace
