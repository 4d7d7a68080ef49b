// The tuner page's controls brought into line with the settings and the controller.
#include "TunerOptionTestSupport.h"
#include "model/MeterSubdivInfo.h"
#include "model/TuningManager.h"
#include "pages/tuner/TunerPage.h"

using namespace tunertest;

namespace
{
// Checks the texts, colours, toggle states and visibility that the page derives from the settings
// and the controller. A test first changes the config, the tuning manager or the bridge, then
// builds a page or calls updateButtons() on the one it has, and only then reads the page's
// components. The page and the expectations meet in state() and config(), so whatever a test sets
// there has to be in place before the refresh. No mouse events are sent here.
class TunerPageButtonsTest : public TunerControlTest
{
protected:
    TunerPageButtonsTest()
    {
        tuning = new KavoAudio::TuningManager(); // the controller deletes the managers
        tuning->populateDefaults();
        state().tuningManager = tuning;
        state().meterSubdivInfo = new MeterSubdivInfo();
        state().meterSubdivInfo->initMeterInfo();
    }

    // Settings must be made before this call, since the closing updateButtons() is what brings
    // them onto the controls. Passing false builds the page as a pane instead of the main tab.
    TunerPage& makePage (bool mainTab = true)
    {
        // The old page goes first. Assigning the new one directly would construct it while the old
        // one still lived, with two pages on the same state.
        page = nullptr;
        page = std::make_unique<TunerPage> (mainTab);
        page->setSize (640, 800);
        page->updateButtons();
        return *page;
    }

    // Borrowed for the tests' own calls and never deleted here, as that would free it twice.
    KavoAudio::TuningManager* tuning = nullptr;
    // A member of the derived fixture, so it is destroyed before the base fixture's members, which
    // the page works with.
    std::unique_ptr<TunerPage> page;
};

// Amber is read from the page's own constant, but the grey is a literal: a new normal colour in
// the page has to be repeated here.
const juce::Colour amber{ TunerPage::nonDefaultColourValue };
const juce::Colour normalGrey{ 0xffb5b5b5 };
} // namespace

TEST_F (TunerPageButtonsTest, TextsFollowTheSettings)
{
    // One change to the factory settings and what the labels must then read. The key and transpose
    // texts may hold UTF-8 bytes for the flat and sharp signs; the other texts are plain ASCII.
    struct Case
    {
        const char* what;
        std::function<void (MVConfig&)> set;
        const char *family, *level, *key, *transpose, *aRef;
        bool transposeAmber, aRefAmber;
    };
    const Case cases[] = {
        { "factory settings", [] (MVConfig&) {}, "Wind", "Med", "Key: C", "Transpose: C", "A = 440.0Hz", false, false },
        { "strings at Ultra-Fine",
          [] (MVConfig& c)
          {
              // The family selects which level field counts: with damp_mode 1 the level is taken
              // from skill_mode_string, where 2 reads "Ultra".
              c.damp_mode = 1;
              c.skill_mode_string = 2;
          },
          "Strings", "Ultra", "Key: C", "Transpose: C", "A = 440.0Hz", false, false },
        { "voice at Wide, an unknown level elsewhere",
          [] (MVConfig& c)
          {
              c.damp_mode = 2;
              c.skill_mode_voice = 3;
              // This value must not reach the text, because the voice family reads
              // skill_mode_voice. It would show if the page looked at the wrong field.
              c.skill_mode = 9;
          },
          "Voice", "Wide", "Key: C", "Transpose: C", "A = 440.0Hz", false, false },
        { "an unknown family", [] (MVConfig& c) { c.damp_mode = 5; }, "", "Med", "Key: C", "Transpose: C",
          "A = 440.0Hz", false, false },
        // B flat instrument: the key of D sounds, C is written.
        { "B flat transposition in D, flats",
          [] (MVConfig& c)
          {
              // The key shown is the written one, the sounding key minus the transposition: 2 -
              // (-2) = 4, which is E. The transposition itself is named by its pitch class, -2 +
              // 12 = 10, spelled as B flat because key_note_sharp is off.
              c.transpose_note = -2;
              c.key_note = 2;
              c.key_note_sharp = false;
          },
          "Wind", "Med", "Key: E", "Transpose: B\xe2\x99\xad", "A = 440.0Hz", true, false },
        // Up a sixth is kept as a minor third down: an instrument in A.
        { "up a sixth, in E flat",
          [] (MVConfig& c)
          {
              // 9 - 12 = -3, so the written key is 3 + 3 = 6, F sharp, and the pitch class of -3
              // is 9, A.
              c.transpose_note = 9;
              c.key_note = 3;
          },
          "Wind", "Med", "Key: F\xe2\x99\xaf", "Transpose: A", "A = 440.0Hz", true, false },
        { "A = 442", [] (MVConfig& c) { c.reference_freq = 442.0; }, "Wind", "Med", "Key: C", "Transpose: C",
          "A = 442.0Hz", false, true },
        { "A = 440.4 rounds to 440", [] (MVConfig& c) { c.reference_freq = 440.4; }, "Wind", "Med", "Key: C",
          "Transpose: C", "A = 440.4Hz", false, false },
    };
    for (const auto& c : cases)
    {
        c.set (config());
        makePage();
        EXPECT_EQ (page->skillFamilyLabel.getText(), c.family) << c.what;
        EXPECT_EQ (page->skillLevelLabel.getText(), c.level) << c.what;
        // The title joins both labels. For the unknown family the middle part is empty, which
        // leaves two spaces before the level.
        EXPECT_EQ (page->modeButton.getTitle(), juce::String ("Mode and Range ") + c.family + " " + c.level) << c.what;
        // fromUTF8 is needed because juce::String's plain char constructor expects ASCII and would
        // garble the accidentals.
        EXPECT_EQ (page->keyNoteLabel.getText(), juce::String::fromUTF8 (c.key)) << c.what;
        EXPECT_EQ (page->transposeLabel.getText(), juce::String::fromUTF8 (c.transpose)) << c.what;
        EXPECT_EQ (page->aRefLabel.getText(), c.aRef) << c.what;
        EXPECT_EQ (page->transposeLabel.findColour (juce::Label::textColourId), c.transposeAmber ? amber : normalGrey)
            << c.what;
        // The colour is judged on the rounded frequency while the text keeps a decimal: 440.4 is
        // shown as such yet stays grey, and 442 turns amber.
        EXPECT_EQ (page->aRefLabel.findColour (juce::Label::textColourId), c.aRefAmber ? amber : normalGrey) << c.what;
        // Undoes the case's change, so that the next one starts from the defaults again.
        config().setOptionsToDefaults();
    }
    // A transposition a sixth up is kept as the third below.
    config().transpose_note = 9;
    // The label cannot tell 9 from -3, as both are A, so the stored value is read after the page
    // has been built and updated.
    makePage();
    EXPECT_EQ (config().transpose_note, -3);
}

TEST_F (TunerPageButtonsTest, TemperamentTempoAndQuickTranspositions)
{
    config().use_custom_temperament = true;
    // A fractional tempo, to show that the label gives whole beats.
    config().tempo = 96.4;
    config().transpose_note = -2;
    config().quick_transpose = { 0, -2, 10, 7 };
    tuning->setTemperament ("Just / Pure");
    makePage();
    EXPECT_TRUE (page->temperamentButton->getToggleState());
    EXPECT_EQ (page->temperamentLabel.getText(), "Just");
    EXPECT_EQ (page->temperamentButton->getTitle(), "Temperament ToggleJustTemperament");
    EXPECT_EQ (page->topTemperamentLabel.getText(), "Just / Pure Temp");
    EXPECT_EQ (page->topTemperamentLabel.findColour (juce::Label::textColourId), juce::Colour (0xffff994c));
    EXPECT_TRUE (page->equalCentsOffsetLabel.isVisible());
    // Full strength while a temperament is in use; the same label is read again below, once equal
    // temperament has dimmed it.
    EXPECT_FLOAT_EQ (page->keyNoteLabel.getAlpha(), 1.0f);
    EXPECT_EQ (page->metroTempoLabel.getText(), "96 BPM");
    EXPECT_EQ (page->metronomeButton->getTitle(), "Metronome Toggle96 BPM");

    // Written B flat matches -2 and 10 (the same pitch class an octave apart), not 0 or 7.
    const char* texts[] = { "C", "B\xe2\x99\xad", "B\xe2\x99\xad", "G" };
    const bool on[] = { false, true, true, false };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (page->quickTransposeButtons[i]->getButtonText(), juce::String::fromUTF8 (texts[i])) << i;
        EXPECT_EQ (page->quickTransposeButtons[i]->getToggleState(), on[i]) << i;
    }

    // Equal temperament: the deviation line goes, the key line dims.
    config().use_custom_temperament = false;
    // The same page is refreshed, not rebuilt, so this also shows that updateButtons() takes back
    // what it set before.
    page->updateButtons();
    EXPECT_FALSE (page->temperamentButton->getToggleState());
    EXPECT_EQ (page->temperamentLabel.getText(), "Equal");
    EXPECT_EQ (page->topTemperamentLabel.getText(), "Equal Temp");
    EXPECT_FALSE (page->equalCentsOffsetLabel.isVisible());
    // The tolerance is needed because a JUCE component keeps its alpha in 8 bits, and 0.5 comes
    // back as about 0.502.
    EXPECT_NEAR (page->keyNoteLabel.getAlpha(), 0.5f, 0.01f);
}

TEST_F (TunerPageButtonsTest, WhatShowsFollowsMicTrackingAndTheStatisticsSettings)
{
    config().listenInterval = { 0.0f, 4.0f, -5.0f };
    config().listenIntervalEnabled = { true, false, true };
    config().use_custom_temperament = true;
    bridge->micTrackingEnabled = true;
    makePage();
    EXPECT_TRUE (page->pitchref.getToggleState());
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from the different widget classes.
    for (const juce::Component* c :
         { (juce::Component*)&page->interval1, (juce::Component*)&page->interval3,
           (juce::Component*)&page->holdFirstButton, (juce::Component*)&page->intervalinfolabel,
           (juce::Component*)&page->recommendedIcon, (juce::Component*)&page->recommendedLabel,
           (juce::Component*)&page->keyFollowButton })
        EXPECT_TRUE (c->isVisible()) << c->getName();
    // The names start at -12 semitones, so the index is the interval plus 12: 0 gives 12, 4 gives
    // 16 and -5 gives 7.
    const auto& names = state().meterSubdivInfo->intervalNames;
    EXPECT_EQ (page->interval1.getButtonText(), names[12]);
    EXPECT_EQ (page->interval2.getButtonText(), names[16]);
    EXPECT_EQ (page->interval3.getButtonText(), names[7]);
    EXPECT_TRUE (page->interval1.getToggleState());
    EXPECT_FALSE (page->interval2.getToggleState());

    // The custom temperament stays on, so Key Follow disappears below because of the tracking
    // alone.
    bridge->micTrackingEnabled = false;
    config().show_percent_intune = false;
    page->updateButtons();
    EXPECT_FALSE (page->interval1.isVisible());
    EXPECT_FALSE (page->keyFollowButton.isVisible());
    EXPECT_FALSE (page->statsBar.isVisible());
    EXPECT_FALSE (page->tapStatsLabel.isVisible());
    EXPECT_TRUE (page->timeCounterLabel.isVisible());
    EXPECT_TRUE (page->streakIcon.isVisible());

    // A pane shows neither.
    config().show_percent_intune = true;
    // The percentage is switched on again first, so what hides the statistics bar now is the page
    // being a pane.
    makePage (false);
    EXPECT_FALSE (page->statsBar.isVisible());
    EXPECT_FALSE (page->timeCounterLabel.isVisible());
}
