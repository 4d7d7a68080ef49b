// The sound page brought into line with the settings: label texts, colours and
// toggles, the listening widgets, and the string pads rebuilt from the chosen
// string tuning with its instrument and temperament.
#include "ToneGenPageTestSupport.h"
#include "model/MeterSubdivInfo.h"
#include "model/StringTuning.h"
#include "model/TuningManager.h"
#include "pages/tuner/StringTuningChooser.h"
#include "support/FakeMainComponentServices.h"
#include "support/gui/KitTestHelpers.h"
#include "widgets/ForegroundCheck.h"

using namespace tonegentest;

namespace
{
// Reads the colour in effect, set on the label or inherited from the look and feel. The unnamed
// namespace keeps it apart from functions of the same name in other test files.
juce::Colour colourOf (const juce::Label& l)
{
    return l.findColour (juce::Label::textColourId);
}

class ToneGenRefreshTest : public ToneGenPageTest
{
protected:
    ToneGenRefreshTest()
    {
        tunings = new KavoAudio::TuningManager(); // the controller deletes it
        tunings->populateDefaults();
        state().tuningManager = tunings;
        state().meterSubdivInfo = new MeterSubdivInfo(); // deleted by the controller
        state().meterSubdivInfo->initMeterInfo();
        useNotation (kNotationEnglish);
        auto& c = config();
        c.transpose_note = 0;
        c.reference_freq = 440.0;
        c.use_custom_temperament = false;
        // Semitone offsets for the four quick buttons, in button order.
        c.quick_transpose = { 0, -2, -9, -7 };
        ForegroundCheck::check = [] { return true; };
    }

    // Cancelled boxes finish closing only in the message loop, so it runs for a moment while the
    // page they may call back to is still there. The page is taken off the desktop before it is
    // deleted.
    ~ToneGenRefreshTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        kittest::runMessageLoop (20);
        if (page != nullptr && page->isOnDesktop())
            page->removeFromDesktop();
        page = nullptr;
        ForegroundCheck::check = nullptr;
    }

    /** A page on the desktop, so that it is showing, with hints that come at once. */
    ToneGenPage& showPage (TonePlayType type, int w = 800, int h = 1000)
    {
        auto& p = makePage (type, w, h);
        p.hintTiming = { 1, 1, 1, 8000 };
        p.addToDesktop (0);
        p.setVisible (true);
        return p;
    }

    /** A string tuning in group 0 at item, selected. */
    KavoAudio::StringTuning& addTuning (int item, const juce::String& category, std::vector<float> notes,
                                        std::vector<int> kinds = {}, std::vector<int> segments = {})
    {
        // Keeps group 0 with whatever it already holds and drops any other group the defaults
        // brought.
        tunings->stringTunings.resize (1);
        auto& group = tunings->stringTunings[0];
        // Fills the group up to the wanted index with empty tunings: item 1 in an empty group
        // creates entries 0 and 1.
        while ((int)group.size() <= item)
            group.push_back (std::make_unique<KavoAudio::StringTuning>());
        // An entry that exists is filled again in place, so a test can call this twice for the
        // same item to change it. Segment names are added to those already there.
        auto& t = *group[(size_t)item];
        t.name = "Tuning " + juce::String (item);
        t.category = category;
        t.notes = std::move (notes);
        // The manager's sizes field carries the string kind codes that choose the pictures.
        t.sizes = std::move (kinds);
        t.segments = std::move (segments);
        for (size_t i = 0; i < t.segments.size(); ++i)
            t.segmentNames.add (i == 0 ? "Low" : "High");
        config().selected_tuning_group = 0;
        // The last tuning added is the selected one, so a test that adds several and wants an
        // earlier one must set the item again.
        config().selected_tuning_group_item = item;
        return t;
    }

    mvtest::FakeMainComponentServices services;
    KavoAudio::TuningManager* tunings = nullptr;
};
} // namespace

//==============================================================================
TEST_F (ToneGenRefreshTest, TranspositionAndReferenceLabelsWithTheirColours)
{
    auto& p = makePage (TonePlayType::keyboard, 800, 1000);
    const auto normal = p.readoutColours[4], amber = p.readoutColours[5];
    struct Case
    {
        int transpose;
        NotationType notation;
        double reference;
        const char *label, *info;
        bool amberTranspose, amberReference;
    };
    // A transposition of -2 is 10 semitones up within the octave, hence name 10. The string must
    // outlive the table below, whose entries point into its text.
    const auto shruti = "Shruti: " + KavoAudio::TuningManager::getShrutiName (10);
    // A reference of 442.0 turns amber but 440.4 does not, so a small departure from 440 still
    // counts as normal although the label shows it. Carnatic notation replaces both transposition
    // texts with the shruti name.
    const Case cases[] = {
        { 0, kNotationEnglish, 440.0, "C (0)", "Transpose: C", false, false },
        { -2, kNotationEnglish, 440.0, "B\xe2\x99\xad (-2)", "Transpose: B\xe2\x99\xad", true, false },
        { 3, kNotationEnglish, 442.0, "E\xe2\x99\xad (+3)", "Transpose: E\xe2\x99\xad", true, true },
        { -2, kNotationCarnatic, 440.4, shruti.toRawUTF8(), shruti.toRawUTF8(), true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        config().transpose_note = c.transpose;
        useNotation (c.notation);
        config().reference_freq = c.reference;
        p.updateButtons();
        EXPECT_EQ (p.transposeLabel.getText(), juce::String::fromUTF8 (c.label));
        EXPECT_EQ (p.transposeInfoLabel.getText(), juce::String::fromUTF8 (c.info));
        EXPECT_EQ (colourOf (p.transposeLabel), c.amberTranspose ? amber : normal);
        EXPECT_EQ (colourOf (p.transposeInfoLabel), c.amberTranspose ? amber : normal);
        EXPECT_EQ (colourOf (p.aRefLabel), c.amberReference ? amber : normal);
        EXPECT_EQ (p.aRefLabel.getText(), juce::String::formatted ("A = %4.1fHz", c.reference));
        // C++ keeps the sign in a remainder, so 12 is added before the second one: -2 becomes 10,
        // and 3 becomes 15 and then 3 again.
        EXPECT_EQ (p.pianoKeyboard.keyboard.transposeOffset, ((c.transpose % 12) + 12) % 12);
    }

    // The string tuner plays at concert pitch: no transposition shows there.
    ToneGenPage pads (TonePlayType::stringTuner, true, true);
    config().transpose_note = -2;
    // The last case left Carnatic notation on, which would show a shruti name instead of the note.
    useNotation (kNotationEnglish);
    pads.updateButtons();
    EXPECT_EQ (pads.transposeLabel.getText(), "C (0)");
}

TEST_F (ToneGenRefreshTest, QuickButtonsLightForTheTranspositionAndItsOctave)
{
    auto& p = makePage (TonePlayType::pitchWheel, 800, 1000);
    // -2 and 10 are an octave apart and so name the same key; two buttons can therefore light
    // together.
    config().quick_transpose = { 0, -2, 10, -7 };
    struct Case
    {
        int transpose;
        std::array<bool, 4> lit;
    };
    // The comparison ignores whole octaves: -2 lights the buttons for -2 and 10, and 5 lights the
    // one for -7, which is 12 lower. No button holds 5 itself, so an exact comparison would fail
    // here.
    for (const auto& c : { Case{ -2, { false, true, true, false } }, Case{ 0, { true, false, false, false } },
                           Case{ 5, { false, false, false, true } } })
    {
        config().transpose_note = c.transpose;
        p.updateButtons();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (p.quickTransposeButtons[i]->getToggleState(), c.lit[i]) << c.transpose << " button " << i;
    }
    EXPECT_EQ (p.quickTransposeButtons[1]->getButtonText(), juce::String::fromUTF8 ("B\xe2\x99\xad"));
    EXPECT_EQ (p.quickTransposeButtons[2]->getButtonText(), juce::String::fromUTF8 ("B\xe2\x99\xad"));
}

TEST_F (ToneGenRefreshTest, ModeTempoTemperamentAndSustainFollowTheSettings)
{
    auto& p = makePage (TonePlayType::keyboard, 800, 1000);
    struct Case
    {
        int family, level;
        const char *familyWord, *levelWord;
        bool tempered, sustained;
    };
    // The level is an index into words: 0 is Med, 2 is Ultra and 3 is Wide. Each case uses another
    // family, so a page that read the wrong family's level would show the wrong word.
    const Case cases[] = {
        { 0, 0, "Wind", "Med", false, false },
        { 1, 2, "Strings", "Ultra", true, true },
        { 2, 3, "Voice", "Wide", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.familyWord);
        auto& s = config();
        // The family decides which of the three skill settings counts, so the case's level is
        // written to that one alone and the other two keep their values.
        s.damp_mode = c.family;
        (c.family == 0 ? s.skill_mode : c.family == 1 ? s.skill_mode_string : s.skill_mode_voice) = c.level;
        s.use_custom_temperament = c.tempered;
        // Not a whole number on purpose: the label rounds 99.6 to 100, where cutting off the
        // fraction would give 99.
        s.tempo = 99.6;
        bridge->setSustained (c.sustained);
        p.updateButtons();

        EXPECT_EQ (p.skillModeLabel.getText(), c.familyWord);
        EXPECT_EQ (p.skillRangeLabel.getText(), c.levelWord);
        // The title is what JUCE hands to screen readers, so it has to name the family and the
        // level in words.
        EXPECT_EQ (p.modeButton.getTitle(), juce::String ("Mode and Range ") + c.familyWord + " " + c.levelWord);
        EXPECT_EQ (p.tempoLabel.getText(), "100 BPM");
        EXPECT_EQ (p.temperamentButton->getToggleState(), c.tempered);
        EXPECT_EQ (p.temperamentLabel.getText(), c.tempered ? tunings->getTemperamentShortName() : "Equal");
        EXPECT_EQ (colourOf (p.topTemperamentLabel), juce::Colour (c.tempered ? 0xffff994c : 0xffcccccc));
        EXPECT_EQ (p.topInfoLabel.isVisible(), c.tempered);
        // JUCE stores a component's alpha in 8 bits, so 0.5 does not come back exactly; hence the
        // tolerance.
        EXPECT_NEAR (p.keyNoteLabel.getAlpha(), c.tempered ? 1.0f : 0.5f, 0.01f);
        EXPECT_EQ (p.susButton.getToggleState(), c.sustained);
        EXPECT_EQ (p.chordHoldButton.isVisible(), c.sustained) << "keyboard only, while sustained";
        EXPECT_EQ (colourOf (p.sustainStaticLabel), juce::Colour (c.sustained ? 0xff0a0a0a : 0xffdddddd));
    }
}

TEST_F (ToneGenRefreshTest, ListeningWidgetsShowOnlyWithTheMicrophone)
{
    auto& p = makePage (TonePlayType::pitchWheel, 800, 1000);
    // Signed semitones: 7 is a fifth up, 12 an octave up, and -4.9 rounds to -5, a fourth down.
    config().listenInterval = { 7.0f, -4.9f, 12.0f };
    config().listenIntervalEnabled = { true, false, true };
    config().use_custom_temperament = true;
    // Off and then on, so the same widgets are seen hidden and, after another updateButtons(),
    // visible.
    for (bool listening : { false, true })
    {
        // Only the flag is set, which is all that updateButtons() needs; the test opens no
        // microphone.
        bridge->micTrackingEnabled = listening;
        p.updateButtons();
        EXPECT_EQ (p.micButton.getToggleState(), listening);
        // The element type is spelled out because the addresses are of different widget classes,
        // from which the compiler could not deduce a common one.
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &p.interval1Button, &p.interval2Button, &p.interval3Button, &p.intervalInfoLabel, &p.holdFirstButton,
                 &p.recommendedImage, &p.recommendedLabel, &p.keyFollowButton })
            EXPECT_EQ (c->isVisible(), listening) << c->getName() << " listening " << listening;
    }
    bridge->micTrackingEnabled = false;
    EXPECT_EQ (p.interval1Button.getButtonText(), "+P5");
    EXPECT_EQ (p.interval2Button.getButtonText(), "-P4") << "the nearest whole interval";
    EXPECT_EQ (p.interval3Button.getButtonText(), "+8ve");
    // The toggle follows listenIntervalEnabled, separately from whether the button is visible.
    EXPECT_TRUE (p.interval1Button.getToggleState());
    EXPECT_FALSE (p.interval2Button.getToggleState());
}

//==============================================================================
TEST_F (ToneGenRefreshTest, StringKindCodesPickTheirPictures)
{
    // Covers both sides of each step and both ends: codes from -4 to 3 give picture 1, as do 11
    // and 12, while 21 and 99, past the last step, give 2.
    const std::pair<int, int> codes[] = { { -4, 1 }, { 0, 1 },  { 3, 1 },  { 4, 2 },  { 5, 2 },  { 6, 3 },
                                          { 7, 4 },  { 8, 4 },  { 9, 5 },  { 10, 5 }, { 11, 1 }, { 12, 1 },
                                          { 13, 6 }, { 14, 6 }, { 15, 7 }, { 16, 7 }, { 17, 8 }, { 18, 8 },
                                          { 19, 9 }, { 20, 9 }, { 21, 2 }, { 99, 2 } };
    for (auto [code, picture] : codes)
        EXPECT_EQ (StringPictures::pictureForStringKind (code), picture) << code;

    // The pads take the pictures of their strings' codes, 3 for a missing one, and
    // their names from the notes.
    addTuning (0, "Guitar", { 40.0f, 45.0f, 50.0f }, { 6, 19 });
    auto& p = showPage (TonePlayType::stringTuner);
    ASSERT_EQ (p.keyStringGrid.pads.size(), 3);
    // Code 6 gives picture 3 and 19 gives 9. The third string has no code, so it is treated as
    // code 3, which gives picture 1.
    const int expected[] = { 3, 9, 1 };
    for (int i = 0; i < 3; ++i)
    {
        const auto wanted = StringPictures::get (expected[i]);
        // A juce::Image refers to shared pixel data, so equal pointers show that the pad uses the
        // very picture that get() hands out, with no need to compare pixels.
        EXPECT_EQ (p.keyStringGrid.pads[i]->stringImage.getImage().getPixelData(), wanted.getPixelData()) << i;
        // Scaled to a short pad, the thin string would vanish.
        EXPECT_TRUE (
            p.keyStringGrid.pads[i]->stringImage.getImagePlacement().testFlags (juce::RectanglePlacement::doNotResize));
    }
    // Octaves are counted so that note 60 is C4: note 40 is E2 and note 50 is D3.
    EXPECT_EQ (p.keyStringGrid.pads[0]->nameLabel.getText(), "E2");
    EXPECT_EQ (p.keyStringGrid.pads[2]->nameLabel.getText(), "D3");
    EXPECT_EQ (p.tuningLabel.getText(), "Guitar - Tuning 0");
}

TEST_F (ToneGenRefreshTest, SegmentedTuningsGetJoinedSegmentButtonsWithTheLastOneShown)
{
    usePatchRange (28.0f, 90.0f);
    state().currentPatch->name = "Nylon Guitar";
    config().string_patchname = "Nylon Guitar";
    addTuning (0, "", { 40, 45, 50, 55, 59, 64 }, {}, { 3, 3 });
    auto& p = showPage (TonePlayType::stringTuner);
    auto& grid = p.keyStringGrid;
    ASSERT_EQ (grid.segmentButtons.size(), 2);
    // Building the buttons for the first time selects the last segment, index 1 of the two.
    EXPECT_EQ (grid.currentSegment, 1);
    EXPECT_TRUE (grid.segmentButtons[1]->getToggleState());
    EXPECT_EQ (grid.segmentButtons[0]->getButtonText(), "Low");
    // The edges marked as connected are those where the two buttons meet, the right of the first
    // and the left of the second.
    EXPECT_EQ (grid.segmentButtons[0]->getConnectedEdgeFlags(), juce::Button::ConnectedOnRight);
    EXPECT_EQ (grid.segmentButtons[1]->getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft);
    EXPECT_EQ (grid.segmentButtons[1]->findColour (juce::TextButton::textColourOnId), juce::Colour (0xffffff66));
    EXPECT_EQ (p.tuningLabel.getText(), "Tuning 0");

    // A tuning with as many segments keeps the buttons and the segment shown.
    grid.segmentButtons[0]->triggerClick();
    // triggerClick() only posts the click; the segment changes when the message loop delivers it.
    kittest::runMessageLoop (20);
    ASSERT_EQ (grid.currentSegment, 0);
    // Segment 0 is not the default, so finding it still selected shows that the rebuild did not
    // start over at the last one.
    p.updateKeyStringGrid();
    EXPECT_EQ (grid.currentSegment, 0);

    // Without a tuning the pads stay as they are.
    config().selected_tuning_group_item = 5;
    // Item 5 lies beyond the one tuning in the group, so no tuning is found. The six pads and two
    // buttons of the previous one remain.
    p.updateKeyStringGrid();
    EXPECT_EQ (grid.pads.size(), 6);
    EXPECT_EQ (grid.segmentButtons.size(), 2);
}

TEST_F (ToneGenRefreshTest, AnOrchestralTuningSelectsStretchedFifthsOncePerChoice)
{
    // Two places hold a temperament: the settings keep the stored choice, the manager the one in
    // use. The test sets both, so that they agree at the start.
    config().custom_temperament = "Werckmeister III";
    tunings->setTemperament ("Werckmeister III");
    addTuning (0, "Orchestral", { 55, 62, 69, 76 });
    addTuning (1, "Guitar", { 40, 45, 50, 55, 59, 64 });
    // Adding the guitar selected item 1, so the orchestral tuning has to be selected again.
    config().selected_tuning_group_item = 0;
    auto& p = showPage (TonePlayType::stringTuner);

    // Shown without a choice: nothing is selected for it.
    EXPECT_EQ (tunings->getTemperament(), "Werckmeister III");

    // The chooser opened and closed without a choice arms nothing: a temperament
    // then chosen by hand stands.
    auto openChooser = [&p]() -> StringTuningChooser*
    {
        // Calls the handler directly, so the box exists on return and no message loop is needed.
        // The chooser is the box's first child; null comes back if no box opened.
        p.buttonClicked (&p.stringTuningButton);
        auto* box = dynamic_cast<juce::CallOutBox*> (p.activeCallout.getComponent());
        return box != nullptr ? dynamic_cast<StringTuningChooser*> (box->getChildComponent (0)) : nullptr;
    };
    ASSERT_NE (openChooser(), nullptr);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    // Lets the cancelled box finish closing, so that whatever its closing sets off has happened
    // before the temperament is changed by hand.
    kittest::runMessageLoop (20);
    tunings->setTemperament ("Pythagorean");
    config().custom_temperament = "Pythagorean";
    p.updateButtons();
    EXPECT_EQ (tunings->getTemperament(), "Pythagorean");

    // A tuning picked in the chooser (also the one it showed) selects it once.
    auto* chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    // Picks group 0, item 0, the tuning already selected: the choice itself counts, not a change
    // of tuning.
    chooser->tuningChosen (0, 0);
    kittest::runMessageLoop (20);
    p.updateButtons();
    EXPECT_EQ (tunings->getTemperament(), "Stretched Perfect 5ths");
    EXPECT_EQ (config().custom_temperament, "Stretched Perfect 5ths");
    // This flag is what makes the selection happen once: the refresh after the next temperament
    // change finds it set and leaves that choice alone.
    EXPECT_TRUE (p.stringTuningAutoTemperamentDone);

    // A later temperament choice stands at the next refresh.
    tunings->setTemperament ("Kirnberger III");
    config().custom_temperament = "Kirnberger III";
    p.updateButtons();
    EXPECT_EQ (tunings->getTemperament(), "Kirnberger III");

    // Another kind of tuning brings back the stored temperament when the current differs.
    config().selected_tuning_group_item = 1;
    // Current and stored temperaments are made to differ on purpose. The guitar tuning then takes
    // the stored Kirnberger III, not the Pythagorean in use.
    tunings->setTemperament ("Pythagorean");
    config().custom_temperament = "Kirnberger III";
    p.updateKeyStringGrid();
    EXPECT_EQ (tunings->getTemperament(), "Kirnberger III");
}

TEST_F (ToneGenRefreshTest, ATuningsInstrumentLoadsOnlyWhileTheStringTunerHasNone)
{
    usePatchRange (21.0f, 108.0f);
    state().currentPatch->name = "Piano";
    // addTuning returns the entry the manager owns, so the instrument can be set on it before the
    // page is built.
    addTuning (0, "Orchestral", { 55, 62, 69, 76 }).instrument = "Violin";
    config().string_patchname = "";
    auto& p = showPage (TonePlayType::stringTuner);
    // Building and showing the page is enough to store the tuning's instrument; no choice by the
    // player is needed.
    EXPECT_EQ (config().string_patchname, "Violin");

    config().string_patchname = "Cello";
    // Refills item 0 with another instrument, so if the refresh did load it, the stored name would
    // turn from Cello to Viola.
    addTuning (0, "Orchestral", { 55, 62, 69, 76 }).instrument = "Viola";
    p.updateKeyStringGrid();
    EXPECT_EQ (config().string_patchname, "Cello") << "the player's own choice stays";
}

TEST_F (ToneGenRefreshTest, TheKeyboardOptionsButtonShowsOnlyWhereTheLayoutPlacesIt)
{
    auto& p = makePage (TonePlayType::keyboard, 800, 1000);
    p.updateMisc();
    ASSERT_TRUE (p.keyOptionsButton->isVisible());
    const auto t = p.temperamentButton->getBounds();
    // The place is derived from the temperament button: 2 pixels right of its left edge and 10
    // below its bottom. If that button were at x 10 and ended at y 160, this one would be at 12,
    // 170, and 40 by 40 in size.
    EXPECT_EQ (p.keyOptionsButton->getBounds(), juce::Rectangle<int> (t.getX() + 2, t.getBottom() + 10, 40, 40));

    // Horizontal, the layout gives it no place: a refresh must not show it where
    // the portrait layout left it.
    p.setSize (1001, 600);
    // The refresh runs after the resize because it shows the button itself and could undo what the
    // layout had just decided.
    p.updateMisc();
    EXPECT_FALSE (p.keyOptionsButton->isVisible());
    // Back to the first size, to show that the button is hidden only for as long as the layout is
    // horizontal.
    p.setSize (800, 1000);
    p.updateMisc();
    EXPECT_TRUE (p.keyOptionsButton->isVisible());
}
