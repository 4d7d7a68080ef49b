#include "pages/analysis/IntervalTrainerView.h"

#include "FakeTunerHistory.h"
#include "PlotTestSupport.h"
#include "controller/ActionBridge.h"
#include "model/TuningManager.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/MVXLookAndFeel.h"

#include <cmath>
#include <memory>
#include <optional>

using namespace plottest;

namespace
{
/** The view as the analysis page holds it: filling a parent, whose shape
    decides where the buttons go. */
struct Holder : juce::Component
{
    Holder() { addAndMakeVisible (view); }
    void resized() override { view.setBounds (getLocalBounds()); }
    IntervalTrainerView view;
};

double hz (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

const juce::String cent = juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));
} // namespace

/** A trainer at 900 x 400 reading a fake history, with a controller that was
    never started (its voice slots work without an audio device) and an
    injected delay: the delayed calls wait in `delayed` until the test runs them. */
class IntervalTrainer : public PlotFixture
{
protected:
    IntervalTrainer()
    {
        bridge = std::make_unique<ActionBridge>();
        app.actionBridge = bridge.get();
        settings->double_tap_key_change = false;
        settings->auto_root_detect = false;
        settings->key_note = 60.0f;
        settings->skill_mode = 0;
        view().history = &fake;
        view().callAfterDelay = [this] (int ms, std::function<void()> f) { delayed.push_back ({ ms, std::move (f) }); };
        holder->setSize (900, 400);
    }

    ~IntervalTrainer() override
    {
        holder.reset();
        app.audioTuner = nullptr; // the fixture's, which the controller must not delete
        bridge.reset();
        app.actionBridge = nullptr;
    }

    IntervalTrainerView& view() { return holder->view; }
    IntervalTrainerComponent& strip() { return holder->view.strip; }
    IntervalTrainerCell& cell (int i)
    {
        auto* c = strip().getCell (i);
        EXPECT_NE (c, nullptr) << "no cell " << i;
        return *c;
    }

    void addNotes (std::initializer_list<double> notes)
    {
        for (double n : notes)
            fake.add (n);
        view().updateStuff();
    }

    juce::Point<float> centreOf (int i) { return cell (i).getBounds().getCentre().toFloat(); }

    void press (int i) { strip().mouseDown (widgettest::mouseEvent (strip(), left, centreOf (i))); }
    void release() { strip().mouseUp (widgettest::mouseEvent (strip(), left)); }
    void tap (int i)
    {
        press (i);
        release();
    }

    void runDelayed (size_t index)
    {
        ASSERT_LT (index, delayed.size());
        EXPECT_EQ (delayed[index].first, 1500);
        delayed[index].second();
    }

    /** The notes the controller's slots sound, as asked for. */
    std::vector<int> sounding() const
    {
        std::vector<int> notes;
        for (const auto& v : bridge->voiceSlots)
            if (v.active)
                notes.push_back (v.requestedNote);
        return notes;
    }

    const juce::ModifierKeys left{ juce::ModifierKeys::leftButtonModifier };
    std::unique_ptr<ActionBridge> bridge;
    FakeHistory fake;
    std::unique_ptr<Holder> holder = std::make_unique<Holder>();
    std::vector<std::pair<int, std::function<void()>>> delayed;
};

//==============================================================================
struct IntervalCase
{
    const char* name;
    double previous, note;
    int family;
    const char* interval;
    int arrow;
    const char* cents;
    bool intervalInRange, nameInRange;
};

// Each interval shows its sign and name within the octave, its arrow and its own
// deviation, green while that is within the family's in-tune range; the note's
// name is coloured by how far the note itself is off.
TEST_F (IntervalTrainer, IntervalLabelsArrowsAndColours)
{
    const IntervalCase cases[] = {
        { "rising fifth", 60.0, 67.0, MVConfig::wind, "+P5", ArrowComponent::up, "0", true, true },
        { "falling fifth", 67.0, 60.0, MVConfig::wind, "-P5", ArrowComponent::down, "0", true, true },
        { "falling octave", 72.0, 60.0, MVConfig::wind, "+P1", ArrowComponent::down, "0", true, true },
        { "rising octave", 60.0, 72.0, MVConfig::wind, "+P1", ArrowComponent::up, "0", true, true },
        { "repeated note", 64.0, 64.0, MVConfig::wind, "+P1", ArrowComponent::level, "0", true, true },
        { "tritone", 60.0, 66.0, MVConfig::wind, "+ T", ArrowComponent::up, "0", true, true },
        { "wide ninth", 60.0, 74.12, MVConfig::wind, "+M2", ArrowComponent::up, "12", false, false },
        { "wide ninth, voice", 60.0, 74.12, MVConfig::voice, "+M2", ArrowComponent::up, "12", true, true },
        { "narrow minor third down", 65.0, 61.9, MVConfig::wind, "-m3", ArrowComponent::down, "-10", false, false },
        { "eleventh down, strings", 77.0, 60.03, MVConfig::strings, "-P4", ArrowComponent::down, "3", true, true },
        { "fourth up, strings", 60.0, 65.07, MVConfig::strings, "+P4", ArrowComponent::up, "7", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings->damp_mode = c.family;
        view().buttonClicked (&view().clearButton);
        addNotes ({ c.previous, c.note });
        ASSERT_EQ (strip().getNumCells(), 2);

        auto& first = cell (0);
        EXPECT_FALSE (first.arrow.isVisible());
        EXPECT_TRUE (first.intervalLabel.getText().isEmpty());
        EXPECT_TRUE (first.centsLabel.getText().isEmpty());

        auto& second = cell (1);
        EXPECT_EQ (second.intervalLabel.getText(), c.interval);
        EXPECT_EQ (second.centsLabel.getText(), juce::String (c.cents) + cent);
        EXPECT_TRUE (second.arrow.isVisible());
        EXPECT_EQ (second.arrow.getDirection(), c.arrow);
        const auto inRange = juce::Colour (IntervalTrainerCell::Colours::inRange);
        const auto outOfRange = juce::Colour (IntervalTrainerCell::Colours::outOfRange);
        EXPECT_EQ (second.centsLabel.findColour (juce::Label::textColourId), c.intervalInRange ? inRange : outOfRange);
        EXPECT_EQ (second.intervalLabel.findColour (juce::Label::textColourId),
                   c.intervalInRange ? inRange : outOfRange);
        EXPECT_EQ (second.nameLabel.findColour (juce::Label::textColourId), c.nameInRange ? inRange : outOfRange);
        EXPECT_EQ (second.nameLabel.getText(),
                   KavoAudio::TuningManager::getNoteName ((int)std::lround (c.note), kNotationEnglish));
    }
}

// With the custom temperament on, an interval is measured against the tempered
// one, and the names follow the transposition.
TEST_F (IntervalTrainer, TemperedIntervalsAndTransposedNames)
{
    KavoAudio::TuningManager tuning;
    tuning.populateDefaults(); // "Just / Pure"
    const juce::ScopedValueSetter<KavoAudio::TuningManager*> useTuning (app.tuningManager, &tuning);
    const double justThird = tuning.applyTemperament (64.0f, 60.0f);
    ASSERT_LT (justThird, 63.9);

    settings->use_custom_temperament = true;
    addNotes ({ 60.0, justThird });
    EXPECT_EQ (cell (1).centsLabel.getText(), "0" + cent);
    EXPECT_EQ (cell (1).intervalLabel.getText(), "+M3");
    EXPECT_EQ (cell (1).nameLabel.getText(), "E4");

    settings->use_custom_temperament = false;
    settings->transpose_note = 2;
    addNotes ({ 60.0, justThird });
    EXPECT_EQ (cell (3).centsLabel.getText(), "-14" + cent) << "against the equal third";
    EXPECT_EQ (cell (3).nameLabel.getText(), "D4");
    EXPECT_EQ (cell (3).noteNumber, 62) << "a tap plays the written note";
}

//==============================================================================
// The strip keeps the latest 128 notes and shows the newest; only the cells in
// the viewport are visible.
TEST_F (IntervalTrainer, KeepsTheLatest128CellsAndShowsTheNewest)
{
    for (int i = 0; i < 128; ++i)
        fake.add (48.0 + (i % 24));
    view().updateStuff();
    ASSERT_EQ (strip().getNumCells(), 128);
    EXPECT_EQ (cell (0).nameLabel.getText(), "C3");
    EXPECT_FALSE (cell (0).arrow.isVisible());

    addNotes ({ 90.0 });
    ASSERT_EQ (strip().getNumCells(), 128) << "the 129th note removes the first cell";
    EXPECT_EQ (view().recordCount, 129);
    EXPECT_EQ (cell (0).recordIndex, 1);
    EXPECT_EQ (cell (0).nameLabel.getText(), KavoAudio::TuningManager::getNoteName (49, kNotationEnglish));
    EXPECT_TRUE (cell (0).arrow.isVisible()) << "its note had one before it";
    EXPECT_EQ (cell (127).nameLabel.getText(), KavoAudio::TuningManager::getNoteName (90, kNotationEnglish));

    const auto& vp = view().viewport;
    EXPECT_EQ (strip().getWidth(), 128 * 100);
    EXPECT_EQ (vp.getViewPositionX(), strip().getWidth() - vp.getViewWidth());
    EXPECT_TRUE (cell (127).isVisible());
    EXPECT_TRUE (cell (127).isVisibleInStrip());
    EXPECT_FALSE (cell (0).isVisible());
    EXPECT_FALSE (cell (100).isVisible());

    // A quiet update adds nothing and repaints nothing; a long run at once keeps
    // only its latest notes.
    {
        const widgettest::RepaintCounter repaints (*holder);
        view().updateStuff();
        EXPECT_EQ (repaints.count(), 0);
    }
    EXPECT_EQ (cell (127).recordIndex, 128);
    for (int i = 0; i < 300; ++i)
        fake.add (60.0 + (i % 5));
    view().updateStuff();
    ASSERT_EQ (strip().getNumCells(), 128);
    EXPECT_EQ (cell (0).nameLabel.getText(), KavoAudio::TuningManager::getNoteName (60 + (172 % 5), kNotationEnglish));
    EXPECT_TRUE (cell (0).arrow.isVisible());
}

TEST (IntervalTrainerVisibleRange, CellsWithinTheViewport)
{
    struct Case
    {
        int cells, width, x, first, last;
    };
    const Case cases[] = {
        { 0, 800, 0, 0, -1 },      // nothing to show
        { 5, 800, 0, 0, 4 },       // fewer cells than the viewport holds
        { 20, 800, 0, 0, 8 },      // the first eight and the one cut at the right edge
        { 20, 800, 150, 1, 9 },    // scrolled by a cell and a half
        { 20, 800, 1200, 12, 19 }, // scrolled to the end
        { 128, 816, 11984, 119, 127 },
    };
    for (const auto& c : cases)
    {
        const auto [first, last] = IntervalTrainerView::visibleRange (c.cells, c.width, c.x);
        EXPECT_EQ (first, c.first) << c.cells << " cells at " << c.x;
        EXPECT_EQ (last, c.last) << c.cells << " cells at " << c.x;
    }
}

//==============================================================================
// A tap plays the cell's note and pauses the history; the release stops it, and
// 1500 ms later the history records again, unless the view is frozen or a newer
// tap is to resume it.
TEST_F (IntervalTrainer, TapPlaysTheNoteAndPausesTheHistory)
{
    addNotes ({ 60.0, 67.0, 64.0 });
    press (1);
    EXPECT_EQ (sounding(), std::vector<int>{ 67 });
    EXPECT_TRUE (cell (1).isHighlighted());
    EXPECT_FALSE (fake.recording);
    EXPECT_EQ (fake.noteStartClears, 1);
    EXPECT_TRUE (strip().isPlaying());

    release();
    EXPECT_TRUE (sounding().empty());
    EXPECT_FALSE (cell (1).isHighlighted());
    EXPECT_FALSE (fake.recording) << "not before the delay";
    runDelayed (0);
    EXPECT_TRUE (fake.recording);
    EXPECT_EQ (fake.noteStartClears, 2);

    // Frozen: the resumption is skipped, and unfreezing resumes.
    tap (0);
    kittest::clickToggle (view().freezeButton);
    EXPECT_EQ (view().freezeButton.getButtonText(), "Unfreeze");
    runDelayed (1);
    EXPECT_FALSE (fake.recording);
    kittest::clickToggle (view().freezeButton);
    EXPECT_EQ (view().freezeButton.getButtonText(), "Freeze");
    EXPECT_TRUE (fake.recording);

    // A second tap before the first one's delay is over owns the resumption.
    tap (0);
    press (2);
    runDelayed (2);
    EXPECT_FALSE (fake.recording) << "the second tap still plays";
    release();
    runDelayed (3);
    EXPECT_TRUE (fake.recording);

    // A strip gone by then is left alone.
    tap (2);
    auto pending = std::move (delayed.back().second);
    holder.reset();
    pending();
    EXPECT_TRUE (fake.recording) << "the view let its pause go when it was deleted";
}

// Sliding across the strip plays each cell passed, one at a time.
TEST_F (IntervalTrainer, SlidePlaysEachCellInTurn)
{
    addNotes ({ 60.0, 62.0, 64.0, 65.0 });
    const auto down = centreOf (0);
    press (0);
    std::vector<std::vector<int>> heard;
    for (float dx : { 30.0f, 70.0f, 170.0f, 280.0f, 900.0f, -60.0f })
    {
        strip().mouseDrag (widgettest::dragEvent (strip(), down, down.translated (dx, 0.0f), left));
        heard.push_back (sounding());
    }
    const std::vector<std::vector<int>> expected{ { 60 }, { 62 }, { 64 }, { 65 }, { 65 }, { 65 } };
    EXPECT_EQ (heard, expected) << "the last cell stops the slide; nothing lies left of the first";
    EXPECT_TRUE (cell (3).isHighlighted());
    EXPECT_FALSE (cell (0).isHighlighted());
    release();
    EXPECT_TRUE (sounding().empty());
    EXPECT_EQ (delayed.size(), 1u);
}

// With sustain on, released notes keep sounding; a second tap on a cell ends its note.
TEST_F (IntervalTrainer, SustainHoldsNotesUntilTheirCellIsTappedAgain)
{
    addNotes ({ 60.0, 67.0 });
    kittest::clickToggle (view().sustainButton);
    EXPECT_TRUE (bridge->isSustained());

    tap (0);
    tap (1);
    EXPECT_EQ (sounding(), (std::vector<int>{ 60, 67 }));
    EXPECT_TRUE (cell (1).isHighlighted());
    EXPECT_FALSE (cell (0).isHighlighted());

    tap (1);
    EXPECT_EQ (sounding(), std::vector<int>{ 60 });
    EXPECT_FALSE (cell (1).isHighlighted());

    tap (1);
    EXPECT_EQ (sounding(), (std::vector<int>{ 60, 67 })) << "a third tap plays it again";
    kittest::clickToggle (view().sustainButton);
    EXPECT_FALSE (bridge->isSustained());
    EXPECT_TRUE (sounding().empty());
    EXPECT_FALSE (cell (1).isHighlighted());
}

TEST_F (IntervalTrainer, ClearEmptiesTheHistoryAndTheStrip)
{
    addNotes ({ 60.0, 67.0, 55.0 });
    const int clears = fake.noteStartClears;
    view().buttonClicked (&view().clearButton);
    EXPECT_EQ (strip().getNumCells(), 0);
    EXPECT_TRUE (fake.window.empty());
    EXPECT_EQ (fake.noteStartClears, clears + 1);
    EXPECT_EQ (view().recordCount, 0);
    EXPECT_EQ (strip().getPressedIndex(), -1);

    addNotes ({ 62.0 });
    ASSERT_EQ (strip().getNumCells(), 1);
    EXPECT_FALSE (cell (0).arrow.isVisible()) << "a new first note";
    EXPECT_EQ (cell (0).recordIndex, 0);
}

// Enabling only runs the reading; hiding stops it and silences what the trainer
// played, and only that.
TEST_F (IntervalTrainer, HidingStopsTheReadingAndSilencesTappedNotes)
{
    auto& v = view();
    EXPECT_TRUE (v.isUpdating()) << "it became visible";
    v.setEnabled (false);
    EXPECT_FALSE (v.isTimerRunning());
    EXPECT_TRUE (v.isEnabled()) << "the component keeps taking the mouse";
    v.setEnabled (true);
    EXPECT_TRUE (v.isTimerRunning());

    bridge->playNoteWithVelocity (50.0f, 1.0f, -1, false, 29, false); // another page's note
    v.setVisible (false);
    EXPECT_FALSE (v.isTimerRunning());
    EXPECT_EQ (sounding(), std::vector<int>{ 50 }) << "the trainer played nothing";

    v.setVisible (true);
    addNotes ({ 60.0, 67.0 });
    press (1);
    v.setVisible (false);
    EXPECT_TRUE (sounding().empty());
    EXPECT_FALSE (v.isUpdating());
    EXPECT_TRUE (v.isEnabled());
}

// With no new note start the newest cell follows the sounding note, but only
// once for each newest record: later updates leave it as it is until the next
// note starts.
TEST_F (IntervalTrainer, OnlyTheNewestCellFollowsTheSoundingNote)
{
    addNotes ({ 60.0, 67.0 });
    auto follow = [this] (double mean)
    {
        tuner.noteActive = true;
        tuner.normalTrack.set (3.0, mean, 0.5);
        view().updateStuff();
    };
    follow (67.1);
    EXPECT_NEAR (cell (1).target.offsetCents, 10.0f, 0.01f);

    // The same note start, the note drifting: the long tone is followed while it
    // sounds, so its progress and cents keep up with the player.
    follow (66.8);
    EXPECT_NEAR (cell (1).target.offsetCents, -20.0f, 0.01f);
    EXPECT_EQ (cell (1).target.displayedNote, 67);

    addNotes ({ 64.0 });
    follow (64.2);
    EXPECT_NEAR (cell (2).target.offsetCents, 20.0f, 0.01f);
    EXPECT_NEAR (cell (1).target.offsetCents, -20.0f, 0.01f) << "only the newest cell follows";
}

//==============================================================================
// The main detector, analysing in the test's thread, hears a melody: one cell
// per note start; the newest cell follows the held note; a tapped note heard
// back through the microphone adds no cell.
TEST_F (IntervalTrainer, ADetectedMelodyMakesOneCellPerNote)
{
    view().history = nullptr; // the main detector's
    const double melody[] = { 60, 67, 55, 55, 57, 59, 64, 62 };
    for (double note : melody)
    {
        play (hz (note), 0.5, eightPartials);
        play (440.0, 0.3, {});
        view().updateStuff();
    }
    ASSERT_EQ (strip().getNumCells(), 8);
    const char* names[] = { "C4", "G4", "G3", "G3", "A3", "B3", "E4", "D4" };
    const char* intervals[] = { "", "+P5", "+P1", "+P1", "+M2", "+M2", "+P4", "-M2" };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (cell (i).nameLabel.getText(), names[i]) << i;
        EXPECT_EQ (cell (i).intervalLabel.getText(), intervals[i]) << i;
        EXPECT_EQ (cell (i).noteNumber, (int)melody[i]);
    }
    EXPECT_EQ (cell (2).arrow.getDirection(), ArrowComponent::down);
    EXPECT_EQ (cell (3).arrow.getDirection(), ArrowComponent::level);

    // The tapped G4 sounds and the microphone hears it: no cell.
    press (1);
    play (hz (67), 0.6, eightPartials);
    release();
    play (440.0, 0.3, {});
    view().updateStuff();
    EXPECT_EQ (strip().getNumCells(), 8);
    runDelayed (0);

    // The next note played is a cell again, measured from the last note heard
    // before the tap; held in tune, its target fills with the long-tone time.
    play (hz (69), 0.5, eightPartials);
    view().updateStuff();
    ASSERT_EQ (strip().getNumCells(), 9);
    EXPECT_EQ (cell (8).nameLabel.getText(), "A4");
    EXPECT_EQ (cell (8).intervalLabel.getText(), "+P5");
    const float early = cell (8).target.holdAmount;
    play (hz (69), 1.5, eightPartials);
    view().updateStuff();
    EXPECT_GT (cell (8).target.holdAmount, early + 0.1f);
    EXPECT_EQ (cell (8).target.displayedNote, 69);
    EXPECT_NEAR (cell (8).target.offsetCents, 0.0f, 2.0f);
}

//==============================================================================
TEST_F (IntervalTrainer, RendersAMelodyInBothShapes)
{
    MVXLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    struct Screen
    {
        const char* name;
        int w, h;
    };
    for (const auto& s : { Screen{ "analysis-interval-trainer-landscape", 900, 400 },
                           Screen{ "analysis-interval-trainer-portrait", 400, 700 } })
    {
        holder = std::make_unique<Holder>();
        view().history = &fake;
        view().callAfterDelay = [] (int, std::function<void()>) {};
        view().buttonClicked (&view().clearButton);
        holder->setSize (s.w, s.h);
        // A rising fifth, a falling octave and a repeated note among eight, some off.
        const struct
        {
            double note, timbre;
            float level;
        } melody[] = { { 60.02, 1.0, 0.4f }, { 67.05, 2.0, 0.5f }, { 55.12, 3.0, 0.6f }, { 55.08, 2.5, 0.5f },
                       { 57.0, 1.5, 0.3f },  { 59.2, 4.0, 0.45f }, { 64.1, 2.0, 0.5f },  { 61.97, 1.0, 0.35f } };
        for (const auto& m : melody)
            fake.add (m.note, m.timbre, m.level);
        view().updateStuff();
        ASSERT_EQ (strip().getNumCells(), 8);
        const auto image = widgettest::writeScreen (*holder, s.w, s.h, s.name, juce::Colours::black);

        const bool portrait = s.h > s.w;
        const auto buttons = view().sustainButton.getBounds().getUnion (view().freezeButton.getBounds());
        EXPECT_EQ (buttons.getWidth() > buttons.getHeight(), portrait) << s.name;
        EXPECT_TRUE (view().getLocalBounds().contains (view().freezeButton.getBounds())) << s.name;
        EXPECT_TRUE (cell (7).isVisible()) << s.name;
        EXPECT_TRUE (widgettest::anyPixel (image, view().viewport.getBounds(),
                                           [] (juce::Colour c) { return tunertest::isGreenish (c); }))
            << s.name << ": in-tune names and intervals";
    }
    holder.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
