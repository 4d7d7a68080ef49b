/*
 * Tests how the key and temperament chooser turns button presses into the start key stored in a
 * preset, and how it shows that key again. Most tests store a key directly, open the chooser
 * through the editor's button so that it reads the preset, press one of its buttons and read the
 * preset back. Tables over the twelve pitch classes give the expected spelling and mode. The
 * remaining tests build a selector without an editor to check layout, callback order and painting.
 */
#include "model/NotationType.h"
#include "pages/presets/KeyChangeRules.h"
#include "pages/presets/KeyTemperamentChangeSelector.h"
#include "pages/presets/PresetEditorTestSupport.h"
#include "support/gui/ScreenShots.h"

namespace
{
using KavoAudio::KeyChange;
using preseteditortest::PresetEditorTest;

// Built through fromUTF8() because the plain juce::String constructor for char pointers expects
// ASCII.
const juce::String flat = juce::String::fromUTF8 ("\xe2\x99\xad");
const juce::String sharp = juce::String::fromUTF8 ("\xe2\x99\xaf");

// Pins the global notation to English for each test and restores it afterwards, since note names
// depend on it and other tests share it. The preset's drone is switched on before the refresh, so
// that the editor shows that state.
class KeyChooserTest : public PresetEditorTest
{
protected:
    void SetUp() override
    {
        PresetEditorTest::SetUp();
        savedNotation = gNotationType;
        gNotationType = kNotationEnglish;
        preset().usedrone = true;
        refresh();
    }

    void TearDown() override
    {
        gNotationType = savedNotation;
        PresetEditorTest::TearDown();
    }

    /** A click on the "Key / Temperament" button. */
    KeyTemperamentChangeSelector& open()
    {
        // Each click makes the chooser read the preset again. The selector is built once and
        // reused, so a reference from the first open() stays valid after later ones.
        click (editor->keyTemperamentButton);
        return *editor->keyTemperamentSelector;
    }

    // Replaces all key changes by one at the start, directly in the preset. Nothing is told to the
    // chooser, so call open() afterwards to make it show the new key.
    void store (KeyChange k)
    {
        auto& seq = preset().droneSequencePreset.droneSequence;
        seq.keyChanges.clear();
        seq.insertKeyChange ({}, 4, k);
    }

    KeyChange stored() { return MetroPresetEditView::startKeyOf (preset()); }

    /** A press of a selector button, as a click reaches it. */
    static void press (juce::Button& b) { b.onClick(); }

    NotationType savedNotation = kNotationEnglish;
};

// Columns over the written pitch classes 0..11. Spelling: 'f' flats, 's' sharps,
// '-' the stored spelling stays. Mode: 'm' minor, 'M' major, '-' the stored mode
// stays.
constexpr const char* spellingKeyChosenMajor = "-ssfsf-sfsf-";
// Read by index: position 2 is 'f', so D minor takes flats, and position 4 is 's', so E minor
// takes sharps.
constexpr const char* spellingKeyChosenMinor = "f-f-sfsf-s-s";
// Differs from the column above only at position 9: choosing minor while on A keeps the stored
// spelling, whereas choosing the key A in minor sets sharps.
constexpr const char* spellingMinorChosen = "f-f-sfsf---s";
// The accidentals can decide the mode. On D, position 2, flats give minor, and in the sharps
// column below they give major.
constexpr const char* modeFlatsChosen = "mmm---Mm---M";
constexpr const char* modeSharpsChosen = "--Mm---MmMm-";

// True means sharps. A '-' hands back the stored spelling.
bool spelt (char c, bool stored)
{
    return c == '-' ? stored : c == 's';
}
// True means minor, and 'M' gives false. A '-' hands back the stored mode.
bool moded (char c, bool stored)
{
    return c == '-' ? stored : c == 'm';
}

TEST_F (KeyChooserTest, KeysAndModesTakeTheirSignaturesSpelling)
{
    // This reference serves the whole loop; the later open() calls are made for their reload of
    // the preset.
    auto& s = open();
    for (int p = 0; p < 12; ++p)
        for (const bool storedSharp : { false, true })
        {
            const auto at = [p] (const char* column) { return column[p]; };
            // A key chosen from another key, in either mode.
            for (const bool minor : { false, true })
            {
                // Starts from F, or from F sharp when F itself is under test, because pressing the
                // key that is already stored changes nothing.
                store ({ p == 5 ? 6 : 5, storedSharp, minor, 0 });
                open();
                press (*s.keyButtons[(size_t)p]);
                const auto k = stored();
                EXPECT_EQ (k.key, p);
                // Choosing a key must leave the mode alone, even where it changes the spelling.
                EXPECT_EQ (k.minor, minor);
                EXPECT_EQ (k.sharp, spelt (at (minor ? spellingKeyChosenMinor : spellingKeyChosenMajor), storedSharp))
                    << "key " << p << (minor ? " minor" : " major") << (storedSharp ? " from sharps" : "");
            }
            // The mode chosen on that key.
            store ({ p, storedSharp, false, 0 });
            open();
            press (s.minorButton);
            // Both stored spellings are tried for each key, since a '-' in the column can only be
            // told from a fixed letter by seeing the result follow the stored value.
            EXPECT_TRUE (stored().minor);
            EXPECT_EQ (stored().sharp, spelt (at (spellingMinorChosen), storedSharp)) << "minor on " << p;
            store ({ p, storedSharp, true, 0 });
            open();
            press (s.majorButton);
            EXPECT_FALSE (stored().minor);
            // Choosing major on a key follows the same column as choosing that key in major. Minor
            // needs a column of its own because of A.
            EXPECT_EQ (stored().sharp, spelt (at (spellingKeyChosenMajor), storedSharp)) << "major on " << p;
        }
}

TEST_F (KeyChooserTest, AccidentalsTakeTheirMode)
{
    auto& s = open();
    for (int p = 0; p < 12; ++p)
        for (const bool storedMinor : { false, true })
            for (const bool chooseSharps : { false, true })
            {
                // Stores the opposite accidentals first, so that the press is a real change.
                store ({ p, !chooseSharps, storedMinor, 0 });
                open();
                press (chooseSharps ? s.sharpButton : s.flatButton);
                const auto k = stored();
                const char* column = chooseSharps ? modeSharpsChosen : modeFlatsChosen;
                // E and F have '-' in both columns, so the press leaves their mode as it was even
                // though their spelling is forced.
                EXPECT_EQ (k.minor, moded (column[p], storedMinor)) << p << (chooseSharps ? " sharps" : " flats");
                // E never takes flats and F never sharps.
                EXPECT_EQ (k.sharp, p == 4 ? true : (p == 5 ? false : chooseSharps)) << p;
            }
}

TEST_F (KeyChooserTest, EdgeCasesOfTheStoredKey)
{
    // No key change, transposition 2: written B flat, major, flats, no override.
    config().transpose_note = 2;
    auto& s = open();
    // With no key change the sounding key counts as 0, and the written key is the sounding key
    // minus the transposition: 0 - 2 = -2, which wraps to 10.
    EXPECT_EQ (s.selectedKey, 10);
    EXPECT_FALSE (s.minorMode);
    EXPECT_TRUE (s.flatButton.getToggleState() && s.majorButton.getToggleState() &&
                 s.noOverrideButton.getToggleState());
    EXPECT_TRUE (s.keyButtons[10]->getToggleState());

    // Transposition -3: written A stores 6 and shows A again.
    config().transpose_note = -3;
    press (*s.keyButtons[9]);
    // Storing adds the transposition: 9 + (-3) = 6. Showing subtracts it again: 6 - (-3) = 9.
    EXPECT_EQ (stored().key, 6);
    EXPECT_TRUE (stored().sharp) << "A always takes sharps";
    open();
    EXPECT_EQ (s.selectedKey, 9);

    // The stored key pressed again stores nothing and tells nobody.
    heard.heard.clear();
    // open() has just loaded this key, so the press matches what is stored and must cause neither
    // a write nor a report.
    press (*s.keyButtons[9]);
    EXPECT_TRUE (heard.heard.empty());

    // "Alternate" stores 2; again, nothing.
    press (s.alternateOverrideButton);
    EXPECT_EQ (stored().temp_over, 2);
    EXPECT_EQ (heard.heard.size(), 1u);
    press (s.alternateOverrideButton);
    EXPECT_EQ (heard.heard.size(), 1u);

    // A key from the drone keyboard (62, no transposition) lies outside 0..11:
    // mode and accidentals change only their own field, and D shows.
    config().transpose_note = 0;
    store ({ 62, false, false, 0 });
    open();
    // 62 modulo 12 is 2, hence D.
    EXPECT_EQ (s.selectedKey, 2);
    press (s.minorButton);
    EXPECT_EQ (stored(), (KeyChange{ 62, false, true, 0 }));
    press (s.sharpButton);
    // For a key within 0..11, sharps on D would also switch to major, as `modeSharpsChosen` says.
    // Here the mode stays minor and the key stays 62 instead of being reduced to 2.
    EXPECT_EQ (stored(), (KeyChange{ 62, true, true, 0 }));

    // A key stored under a transposition more than an octave away still shows
    // its pitch class.
    config().transpose_note = 11;
    store ({ -11, false, false, 0 });
    open();
    // -11 - 11 = -22, which needs two octaves added to reach 2; adding 12 once would leave -10.
    EXPECT_EQ (s.selectedKey, 2);

    // Outside the group: the chooser opens with what it showed, and stores nothing.
    config().transpose_note = 0;
    editor->presetIndex = 9;
    // The default preset is watched because a press with an index outside the group must not end
    // up there either.
    const auto before = group().defaultPreset.droneSequencePreset.droneSequence.keyChanges.size();
    open();
    EXPECT_EQ (s.selectedKey, 2);
    press (*s.keyButtons[4]);
    EXPECT_EQ (group().defaultPreset.droneSequencePreset.droneSequence.keyChanges.size(), before);
}

TEST_F (KeyChooserTest, KeyNamesFollowTheNotationAndTheState)
{
    auto& s = open();
    // D chosen over a stored minor key: flats, and lower-case names.
    store ({ 9, true, true, 0 });
    open();
    press (*s.keyButtons[2]);
    // In minor, D takes flats, so the stored sharps are replaced while the mode is kept.
    EXPECT_EQ (stored(), (KeyChange{ 2, false, true, 0 }));
    juce::StringArray names;
    for (auto& b : s.keyButtons)
        names.add (b->getButtonText());
    // The names of all twelve keys follow the chosen state, and the lower case stands for minor.
    EXPECT_EQ (names.joinIntoString (" "),
               "c d" + flat + " d e" + flat + " e f g" + flat + " g a" + flat + " a b" + flat + " b");
    EXPECT_TRUE (s.keyButtons[2]->getToggleState() && s.minorButton.getToggleState());

    // B follows the chosen accidentals only while it is the key.
    gNotationType = kNotationFixedDo;
    // The fields are set directly, so updateNoteNames() has to be called before the button texts
    // reflect them.
    s.useSharps = true;
    s.minorMode = false;
    s.selectedKey = 11;
    s.updateNoteNames();
    const auto bAsKey = s.keyButtons[11]->getButtonText();
    EXPECT_EQ (bAsKey, KavoAudio::TuningManager::getNoteNameOnly (11, true, kNotationFixedDo, kAccidentalsSharps));
    EXPECT_EQ (s.keyButtons[1]->getButtonText(), "Do" + sharp);
    s.selectedKey = 0;
    s.updateNoteNames();
    // With another key selected, B is named with its own accidentals, although `useSharps` is
    // still on.
    EXPECT_EQ (s.keyButtons[11]->getButtonText(),
               KavoAudio::TuningManager::getNoteNameOnly (11, true, kNotationFixedDo, kAccidentalsOwn));

    // The hybrid movable-Do notation shows letters.
    gNotationType = kNotationMoveableDo;
    s.useSharps = false;
    s.updateNoteNames();
    EXPECT_EQ (s.keyButtons[0]->getButtonText(), "C");
    EXPECT_EQ (s.keyButtons[3]->getButtonText(), "E" + flat);
    EXPECT_EQ (s.keyButtons[7]->getButtonText(), "G");
}

TEST_F (KeyChooserTest, ButtonLabelShowsTheStoredKey)
{
    // The label shows the written key, upper case for major and lower case for minor, followed by
    // the override if there is one: 1 reads "Equal", 2 reads "Alt" and 0 adds nothing. In the last
    // row 62 - 2 = 60, which is C.
    struct Case
    {
        KeyChange key;
        int transpose;
        juce::String label;
    };
    const Case cases[] = {
        { { 2, false, false, 0 }, 0, "D" },
        { { 9, true, true, 0 }, 0, "a" },
        { { 3, false, false, 1 }, 0, "E" + flat + " / Equal" },
        { { 6, true, true, 2 }, 0, "f" + sharp + " / Alt" },
        { { 62, false, false, 0 }, 2, "C" },
    };
    for (const auto& c : cases)
    {
        store (c.key);
        config().transpose_note = c.transpose;
        // Key and transposition must both be set before the refresh, because the label depends on
        // the two together.
        refresh();
        EXPECT_EQ (editor->keyTemperamentButton.getButtonText(), c.label);
        // Asks the rule directly as well, so a failure here alone or above alone tells the rule
        // from the editor's use of it.
        EXPECT_EQ (KeyChangeRules::buttonLabel (c.key, c.transpose), c.label);
    }
    // Whatever the notation, letters.
    gNotationType = kNotationFixedDo;
    // The last case left a transposition of 2, under which the stored 7 would be shown as F
    // instead of G.
    config().transpose_note = 0;
    store ({ 7, false, false, 0 });
    refresh();
    EXPECT_EQ (editor->keyTemperamentButton.getButtonText(), "G");
}

TEST_F (KeyChooserTest, ChooserIsBuiltOnceAndFitsTheEditor)
{
    auto& s = open();
    // Kept to compare with the box after the second opening, which must reuse the same object.
    auto* box = editor->keyTemperamentCallOut.get();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), editor.get());
    EXPECT_TRUE (box->isVisible() && box->isCurrentlyModal());
    EXPECT_EQ (s.getWidth(), 300);
    EXPECT_EQ (s.getHeight(), 274);
    EXPECT_EQ (s.preferredHeight, 274);

    press (s.dismissButton);
    // Leaving the modal state takes effect through the message loop, so the box is hidden only
    // after it has run.
    kittest::runMessageLoop (10);
    EXPECT_FALSE (box->isVisible());

    // Smaller than the chooser's 300 by 274, so the next opening has to shrink it to fit the
    // editor with its margins.
    page.setSize (250, 260);
    open();
    EXPECT_EQ (editor->keyTemperamentSelector.get(), &s);
    EXPECT_EQ (editor->keyTemperamentCallOut.get(), box);
    EXPECT_LE (s.getWidth(), editor->getWidth() - 10);
    EXPECT_LE (s.getHeight(), editor->getHeight() - 40);
    EXPECT_TRUE (box->isVisible());
    // Ends the modal state before the fixture tears the editor down.
    box->exitModalState (0);
}

TEST (KeyTemperamentChangeSelector, LayoutPlacesThePanelsAroundTheirRows)
{
    // Stands alone, without an editor or a preset, so only the selector's own layout and state are
    // involved.
    KeyTemperamentChangeSelector s;
    s.setSize (300, 274);
    EXPECT_EQ (s.preferredHeight, 274);
    EXPECT_EQ (s.keysPanelComponent.getY(), s.keyButtons[1]->getY() - 6);
    // The two rows of keys take 84 px and the panel adds 8. Its top edge is 6 px above the black
    // keys, which form the upper row.
    EXPECT_EQ (s.keysPanelComponent.getHeight(), 84 + 8);
    EXPECT_EQ (s.modePanelComponent.getY(), s.flatButton.getY() - 6);
    EXPECT_EQ (s.temperamentPanelComponent.getBottom(), s.noOverrideButton.getBottom() + 6);
    // Black keys sit over the gaps between white keys, none over E-F.
    EXPECT_LT (s.keyButtons[3]->getRight(), s.keyButtons[5]->getX());
    EXPECT_GT (s.keyButtons[6]->getX(), s.keyButtons[4]->getRight());
    EXPECT_EQ (s.keyButtons[0]->getY(), s.keyButtons[11]->getY());

    // Callbacks run before the selector records the press.
    std::vector<int> seen;
    // Encodes the old selection and the pressed key in one number, so that the order of callback
    // and update can be read from it.
    s.onKeyChosen = [&seen] (KeyTemperamentChangeSelector* sel, int i) { seen.push_back (sel->selectedKey * 100 + i); };
    s.keyButtons[4]->onClick();
    // No key was selected yet, which is -1, so the callback records -1 * 100 + 4 = -96. Had the
    // selection been updated first, it would be 404. Handlers can therefore compare the old key
    // with the new one.
    EXPECT_EQ (seen, std::vector<int>{ -100 + 4 });
    EXPECT_EQ (s.selectedKey, 4);
    EXPECT_TRUE (s.keyButtons[4]->getToggleState());
}

TEST_F (KeyChooserTest, Screens)
{
    const auto saved = gNotationType;
    gNotationType = kNotationEnglish;
    KeyTemperamentChangeSelector s;
    s.selectedKey = 2;
    // The names must be refreshed after the fields are set, or the picture would show the earlier
    // key's names.
    s.updateNoteNames();
    s.setSize (s.preferredWidth, 274);
    widgettest::writeScreen (s, s.preferredWidth, s.preferredHeight, "KeyTemperamentChangeSelector-major",
                             juce::Colour (0xff2a2a2a));
    s.minorMode = true;
    s.useSharps = true;
    s.selectedKey = 9;
    s.temperamentOverride = 2;
    // Mode, accidentals and key were all changed by hand since the first picture, so the names
    // have to be rebuilt before the second.
    s.updateNoteNames();
    widgettest::writeScreen (s, s.preferredWidth, s.preferredHeight, "KeyTemperamentChangeSelector-minor",
                             juce::Colour (0xff2a2a2a));
    gNotationType = saved;
}
} // namespace
