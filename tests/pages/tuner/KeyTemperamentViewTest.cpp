// The key and temperament sheet: key buttons in written pitch, their spelling,
// the notation moves and choices, the concert A keypad, its layout and the
// shell it is shown in.
#include "pages/tuner/KeyTemperamentView.h"

#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/TunerScreenTestSupport.h"
#include "pages/tuner/TunerSheetTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/NumericEntryView.h"

using tunersheettest::TunerSheetTest;

namespace
{
/** Records the controller calls and stores the reference as the real one does. */
struct RecordingController : KeyTemperamentView::Controller
{
    void setAReferenceHz (double hz) override
    {
        references.push_back (hz);
        // The page reads the setting again after its call, so without this line it would fall back
        // to the old reference.
        AppState::getInstance()->config.reference_freq = hz;
    }
    // Records the flag and leaves the setting alone, so a test can tell whether the page has
    // stored it by itself.
    void setUseCustomTemperament (bool on) override { temperaments.push_back (on); }

    // One entry per call, in order, so the size is also the number of calls.
    std::vector<double> references;
    std::vector<bool> temperaments;
};

// The fixture for the page on its own, with the recorder in place of the real controller. Tests
// store their settings first and call makeView() afterwards, as the page reads them while it is
// built.
class KeyTemperamentTest : public TunerSheetTest
{
protected:
    /** A page on the settings as they are now, at the sheet's size. */
    KeyTemperamentView& makeView()
    {
        // Replaces and deletes the previous page, so a reference from an earlier makeView() is no
        // longer valid.
        view = std::make_unique<KeyTemperamentView>();
        view->controller = &recorder;
        view->setSize (300, 452);
        return *view;
    }

    // The notation lives in the setting and in a global, and both have to agree before the page is
    // built. The stored name is left as it was, which lets a test see whether the page writes it.
    void setNotation (int notation)
    {
        config().notation_type = notation;
        gNotationType = (NotationType)notation;
    }

    // The texts of the twelve keys from C upwards, in the order of their index.
    juce::StringArray keyNames() const
    {
        juce::StringArray names;
        for (auto& b : view->keyButtons)
            names.add (b.getButtonText());
        return names;
    }

    // Collects all lit keys instead of stopping at the first, so a comparison with one key also
    // proves that the others are dark.
    std::vector<int> litKeys() const
    {
        std::vector<int> lit;
        for (int i = 0; i < 12; ++i)
            if (view->keyButtons[(size_t)i].getToggleState())
                lit.push_back (i);
        return lit;
    }

    // Declared before the view, so it is destroyed after it: the page keeps a pointer to the
    // recorder.
    RecordingController recorder;
    std::unique_ptr<KeyTemperamentView> view;
};

/** The sheet with its back button in reach. */
struct ProbedSheet : KeyTemperamentNavView
{
    using KeyTemperamentNavView::backButton;
};

// The names hold accidentals, accents and Japanese script, which juce::String does not decode
// correctly from a plain char pointer.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

//==============================================================================
TEST_F (KeyTemperamentTest, KeyButtonsShowWrittenPitchAndStoreSoundingPitch)
{
    struct Case
    {
        const char* what;
        int transpose;
        float storedKey;
        int tap; // key button tapped; -1: the flat button instead, -2: nothing
        int litBefore;
        float storedAfter;
        int litAfter;
    };
    // With -2, the stored 60 sounds as 0 and lights 0 + 2 = 2, and a tap on 0 stores 0 - 2 = -2,
    // folded to 10. With +3, the stored 2 gives 2 - 3 = -1, so key 11 lights, and a tap on 4
    // stores 7. An unfolded or fractional key stays as stored until something is changed: 127
    // becomes 7 when the flat button is tapped.
    const Case cases[] = {
        { "a B flat instrument taps C", -2, 60.0f, 0, 2, 10.0f, 0 },
        { "the same key in concert pitch", 0, 10.0f, -2, 10, 10.0f, 10 },
        { "the factory key", 0, 60.0f, -2, 0, 60.0f, 0 },
        { "a fractional key rounds", 0, 61.4f, -2, 1, 61.4f, 1 },
        { "written pitch below C wraps", 3, 2.0f, 4, 11, 7.0f, 4 },
        { "a key outside 0..11 is written back folded", 0, 127.0f, -1, 7, 7.0f, 7 },
    };
    for (const auto& c : cases)
    {
        config().transpose_note = c.transpose;
        config().key_note = c.storedKey;
        // Emptied before the page is built, so the count of zero for the untouched cases also
        // covers building and sizing it.
        recorder.temperaments.clear();
        auto& v = makeView();
        EXPECT_EQ (litKeys(), std::vector<int> ({ c.litBefore })) << c.what;

        if (c.tap >= 0)
            click (v.keyButtons[(size_t)c.tap]);
        else if (c.tap == -1)
            click (v.flatButton);
        EXPECT_EQ (config().key_note, c.storedAfter) << c.what;
        EXPECT_EQ (litKeys(), std::vector<int> ({ c.litAfter })) << c.what;
        // Every change hands key and temperament to the controller.
        EXPECT_EQ (recorder.temperaments.size(), c.tap == -2 ? 0u : 1u) << c.what;
    }
}

TEST_F (KeyTemperamentTest, KeyNamesFollowNotationAccidentalsAndMode)
{
    struct Case
    {
        const char* what;
        int notation;
        bool sharp;
        bool minor;
        const char* names; // the twelve buttons, space-separated
    };
    // The sharp setting decides the spelling, even against the notation's own name, as the French
    // (flat) case shows. Minor turns the names to lower case where the script has one, and the
    // moveable Do notations fall back to English letters.
    const Case cases[] = {
        { "sharps", kNotationEnglish, true, false, "C C♯ D D♯ E F F♯ G G♯ A A♯ B" },
        { "flats, in minor", kNotationEnglish, false, true, "c d♭ d e♭ e f g♭ g a♭ a b♭ b" },
        { "French (flat) named with sharps", kNotationFrenchFlat, true, false,
          "Do Do♯ Ré Ré♯ Mi Fa Fa♯ Sol Sol♯ La La♯ Si" },
        { "moveable Do names keys in English", kNotationMoveableDo, false, false, "C D♭ D E♭ E F G♭ G A♭ A B♭ B" },
        { "moveable Do (Asc) in minor", kNotationMoveableDoAsc, true, true, "c c♯ d d♯ e f f♯ g g♯ a a♯ b" },
        { "moveable Do (Desc)", kNotationMoveableDoDesc, true, false, "C C♯ D D♯ E F F♯ G G♯ A A♯ B" },
        { "Japanese in minor has no case", kNotationJapanese1, false, true,
          "ド レ♭ レ ミ♭ ミ ファ ソ♭ ソ ラ♭ ラ シ♭ シ" },
    };
    for (const auto& c : cases)
    {
        setNotation (c.notation);
        config().key_note_sharp = c.sharp;
        config().key_note_minor = c.minor;
        makeView();
        EXPECT_EQ (keyNames().joinIntoString (" "), utf8 (c.names)) << c.what;
    }

    // A key tap relabels nothing; the next relabelling follows the settings.
    setNotation (kNotationEnglish);
    config().key_note_sharp = true;
    config().key_note_minor = false;
    auto& v = makeView();
    click (v.flatButton);
    // The page was built with sharps, so these names prove that the tap on the flat button renamed
    // the keys at once.
    EXPECT_EQ (keyNames().joinIntoString (" "), utf8 ("C D♭ D E♭ E F G♭ G A♭ A B♭ B"));
    EXPECT_TRUE (v.flatButton.getToggleState());
    EXPECT_FALSE (v.sharpButton.getToggleState());
}

TEST_F (KeyTemperamentTest, FlatAndSharpMoveEveryNotationWithinItsFamily)
{
    struct Family
    {
        std::vector<int> members;
        // The notation expected after a tap on the sharp or the flat button.
        int withSharps, withFlats; // -1: the notation stays
    };
    // A family of three is numbered plain, sharp, flat, and from any of the three a tap leads to
    // the same target: 3, 4 and 5 all go to 4 with sharps and to 5 with flats. The last group has
    // no such variants and keeps its number.
    const Family families[] = {
        { { 0, 1, 2 }, 1, 2 },
        { { 3, 4, 5 }, 4, 5 },
        { { 9, 10, 11 }, 10, 11 },
        { { 12, 13, 14 }, 13, 14 },
        { { 17, 18, 19 }, 18, 19 },
        { { 20, 21, 22 }, 21, 22 },
        { { 6, 7, 8, 15, 16, 23 }, -1, -1 },
    };
    for (const auto& family : families)
        for (const int stored : family.members)
        {
            for (const bool sharps : { true, false })
            {
                setNotation (stored);
                // Starts from the opposite accidental, so that the tap really changes the setting.
                config().key_note_sharp = !sharps;
                auto& v = makeView();
                click (sharps ? v.sharpButton : v.flatButton);

                // A target of -1 stands for the stored notation itself.
                const int expected = (sharps ? family.withSharps : family.withFlats) < 0
                                         ? stored
                                         : (sharps ? family.withSharps : family.withFlats);
                EXPECT_EQ (config().notation_type, expected) << stored << (sharps ? " sharps" : " flats");
                // setNotation() does not touch the name, so the right name must come from the
                // page, even where the notation stays.
                EXPECT_EQ (config().notation_type_name,
                           KavoAudio::TuningManager::getNotationNameForType ((NotationType)expected))
                    << stored;
                EXPECT_EQ ((int)gNotationType, expected) << stored;
                EXPECT_EQ (config().key_note_sharp, sharps);
            }
        }

    // The temperament buttons never move the notation, whatever its family.
    setNotation (kNotationFrenchFlat);
    // Sharps are set against a flat notation on purpose: if the temperament buttons moved the
    // notation too, it would go from 11 to 10 here.
    config().key_note_sharp = true;
    auto& v = makeView();
    recorder.temperaments.clear();
    for (auto* b : { &v.alternateButton, &v.equalButton })
    {
        click (*b);
        EXPECT_EQ (config().notation_type, kNotationFrenchFlat);
    }
    EXPECT_EQ (recorder.temperaments, std::vector<bool> ({ true, false }));
    // The page reports the choice to the controller and does not store it. With the recorder in
    // place the setting therefore stays off.
    EXPECT_FALSE (config().use_custom_temperament);
}

TEST_F (KeyTemperamentTest, NotationChooserOffersTwentyNotationsAndStoresTheChoice)
{
    // Notation number and name in display order. Row and number differ, as in row 1, which is
    // notation 2, so the row has to be translated before it is stored.
    const std::pair<int, const char*> offered[] = {
        { 0, "English" },
        { 2, "English (♭)" },
        { 1, "English (♯)" },
        { 5, "Fixed Do Solfège (♭)" },
        { 4, "Fixed Do Solfège (♯)" },
        { 11, "French (♭)" },
        { 10, "French (♯)" },
        { 6, "Moveable Do Solfège" },
        { 7, "Moveable Do Solfège (Asc)" },
        { 8, "Moveable Do Solfège (Desc)" },
        { 13, "Northern European (-is)" },
        { 14, "Northern European (-es)" },
        { 15, "Carnatic" },
        { 16, "Hindustani" },
        { 17, "Japanese 1" },
        { 19, "Japanese 1 (♭)" },
        { 18, "Japanese 1 (♯)" },
        { 20, "Japanese 2" },
        { 22, "Japanese 2 (♭)" },
        { 21, "Japanese 2 (♯)" },
    };
    auto& v = makeView();
    // Takes the changes counted so far, so that the first row starts from zero like the others.
    tunings.take();
    ASSERT_EQ (v.notationChooser.getNumItems(), (int)std::size (offered));
    for (int row = 0; row < (int)std::size (offered); ++row)
    {
        const auto [notation, name] = offered[row];
        // The callback a real list would make, called without a list, so the sender is null.
        v.notationChooser.genericItemChooserSelected (nullptr, row);
        EXPECT_EQ (config().notation_type, notation) << row;
        EXPECT_EQ (config().notation_type_name, utf8 (name)) << row;
        EXPECT_EQ ((int)gNotationType, notation) << row;
        EXPECT_EQ (tunings.take(), 1) << row;
        EXPECT_EQ (v.notationChooser.getSelectedItemIndex(), row);
    }

    // One that is offered only elsewhere: no entry chosen, the label and the
    // key names still follow it.
    setNotation (kNotationFrench);
    config().notation_type_name = "French";
    v.updateState();
    // With no matching entry the index is -1, and the label must not keep the name of the last row
    // chosen in the loop.
    EXPECT_EQ (v.notationChooser.getSelectedItemIndex(), -1);
    EXPECT_EQ (v.notationChooser.getLabel().getText(), "French");
    EXPECT_EQ (v.keyButtons[0].getButtonText(), "Do");
    // updateState() reads the settings and must not report a change of its own.
    EXPECT_EQ (tunings.take(), 0);
}

// Follows a value from the keypad to the controller, and checks the cases that must not get there:
// a change before the button was tapped, a zero on the keypad and a zero written past it.
TEST_F (KeyTemperamentTest, ConcertAGoesToTheControllerOnceThroughTheKeypad)
{
    auto& v = makeView();
    window.addAndMakeVisible (v);
    EXPECT_EQ (v.referenceValueLabel.getText(), "440");

    // Until the button is tapped, a change of the value is the program's own.
    v.referenceValue = 500.0;
    kittest::runMessageLoop (10);
    EXPECT_TRUE (recorder.references.empty());

    // A tap on the value lying over the button is a tap on the button.
    kittest::DesktopMouse mouse (window);
    // The label's bounds are in the page's coordinates. They fit the window too, because the page
    // lies at its origin.
    mouse.click (v.referenceValueLabel.getBounds().getCentre().toFloat());
    kittest::runMessageLoop (20);
    auto* pad = contentOfCallOut<NumericEntryView>();
    ASSERT_NE (pad, nullptr);
    EXPECT_FALSE (pad->allowNegative);
    EXPECT_TRUE (pad->nonZero);
    EXPECT_TRUE (pad->allowDecimal);

    pad->insertValue ("0");
    pad->commit(); // zero is refused by the keypad
    kittest::runMessageLoop (20);
    EXPECT_TRUE (recorder.references.empty());

    // Removes the refused zero before the new digits are typed.
    pad->doBackspace();
    for (const auto* key : { "4", "4", "2", ".", "5" })
        pad->insertValue (key);
    pad->commit();
    kittest::runMessageLoop (20);
    // A list with exactly one entry: the value arrives once, although typing, storing and
    // reloading all touch it.
    EXPECT_EQ (recorder.references, std::vector<double> ({ 442.5 }));
    EXPECT_EQ (v.referenceValueLabel.getText(), "442.5");
    // The flag is up after the accepted entry, which keeps the page from taking the value it
    // reloads as another entry.
    EXPECT_TRUE (v.suppressValueChange);

    // The reload after it is ignored, as is a refused value reaching the page.
    kittest::runMessageLoop (20);
    // Lowered by hand, because otherwise the zero below would be ignored instead of refused and
    // the test would not reach that path.
    v.suppressValueChange = false;
    v.referenceValue = 0.0;
    kittest::runMessageLoop (20);
    EXPECT_EQ (recorder.references.size(), 1u);
    // A refused value is overwritten with the reference in force, in the shared value as well as
    // on the label.
    EXPECT_EQ ((double)v.referenceValue.getValue(), 442.5);
    EXPECT_EQ (v.referenceValueLabel.getText(), "442.5");
}

TEST_F (KeyTemperamentTest, LayoutFollowsTheColumnAndPanelsFrameTheGroups)
{
    // Built directly and not through makeView(), since the height is first asked before the page
    // has a size. It is 454 then and 452 once the page has been laid out.
    view = std::make_unique<KeyTemperamentView>();
    EXPECT_EQ (view->getContentHeight(), 454);
    view->setSize (300, 454);
    EXPECT_EQ (view->getContentHeight(), 452);
    auto& v = *view;

    // Black keys half a key to the right of the white keys below them.
    const auto& keys = v.keyButtons;
    // The black keys form the upper row: C♯ ends above the top of C.
    EXPECT_LT (keys[1].getBottom(), keys[0].getY());
    EXPECT_NEAR (keys[1].getX(), keys[0].getBounds().getCentreX(), 8);
    EXPECT_NEAR (keys[6].getX(), keys[5].getBounds().getCentreX(), 8);
    // Checked at its right edge: B♭ ends near the middle of B, as C♯ begins near the middle of C.
    EXPECT_NEAR (keys[10].getRight(), keys[11].getBounds().getCentreX(), 8);
    EXPECT_EQ (keys[0].getWidth(), keys[11].getWidth());

    // The panel spans the full width and reaches 8 pixels past its group, from the black keys at
    // the top to the accidental buttons at the bottom.
    EXPECT_EQ (v.keyboardPanel->getBounds(),
               juce::Rectangle<int>::leftTopRightBottom (0, keys[1].getY() - 8, 300, v.flatButton.getBottom() + 8));
    EXPECT_EQ (v.temperamentPanel->getY(), v.equalButton.getY() - 6);
    EXPECT_EQ (v.temperamentPanel->getBottom(), v.longPressHint.getBottom() + 6);
    EXPECT_EQ (v.referencePanel->getY(), v.referenceCaption.getY() - 6);
    // The last panel runs 6 pixels beyond the page, so its lower edge lies outside the visible
    // area.
    EXPECT_EQ (v.referencePanel->getBottom(), 454 + 6);

    const auto ref = v.referenceButton.getBounds();
    EXPECT_EQ (v.unitLabel.getBounds(), ref.reduced (4));
    // The value covers the middle half of the button: it starts a quarter of the width in and is
    // half as wide.
    EXPECT_EQ (v.referenceValueLabel.getBounds(),
               ref.withX (ref.getX() + ref.getWidth() / 4).withWidth (ref.getWidth() / 2));
    EXPECT_EQ (ref.getBottom(), 438); // the column's 442 less the last gap and the button's margin
    EXPECT_EQ (v.equalButton.getY(), 28);
    EXPECT_GT (v.alternateButton.getWidth(), v.equalButton.getWidth());

    // Major and minor are hidden but keep their room.
    EXPECT_FALSE (v.majorButton.isVisible());
    // Their room is kept at the right end of the row, up to 10 pixels from the edge, so the hidden
    // buttons do not let the others spread out.
    EXPECT_EQ (v.minorButton.getRight(), 300 - 10);
    EXPECT_LE (v.sharpButton.getWidth(), 80);
}

TEST_F (KeyTemperamentTest, ShellShowsThePageAndEditPushesTheTemperamentEditor)
{
    // The shell lays its page out as it takes it: callers size it from the
    // laid-out height.
    ProbedSheet shell;
    // The page's laid-out 452 plus 48 for the shell's own bar. Asking before and after setSize()
    // must give the same, or a caller that sizes the shell from it would be wrong.
    EXPECT_EQ (shell.getPreferredHeight(), 452 + 48);
    shell.setSize (300, shell.getPreferredHeight());
    EXPECT_EQ (shell.getPreferredHeight(), 452 + 48);
    EXPECT_EQ (shell.getTopPage()->getHeight(), 452);
    auto& page = shell.getKeyTemperamentView();
    EXPECT_EQ (shell.getTopPage(), &page);
    EXPECT_EQ (page.getTitle(), "Key/Temperament");
    EXPECT_EQ (page.getShortTitle(), "");
    EXPECT_EQ (shell.backButton.getButtonText(), "Done");
    EXPECT_TRUE (shell.backButton.isVisible());

    temperamenttest::ChangeCounter overlays (state().touchOverlayBroadcaster);
    click (page.editButton);
    ASSERT_NE (dynamic_cast<TemperamentChooserEditor*> (shell.getTopPage()), nullptr);
    EXPECT_EQ (overlays.take(), 1);
    // The back button reads "Done" on the first page, and turns into a back arrow once another
    // page lies on top.
    EXPECT_EQ (shell.backButton.getButtonText(), "< ");
    widgettest::writeScreen (shell, 300, 500, "key-temperament-sheet-edit");

    // Back to the page, which re-reads what changed meanwhile.
    config().key_note = 65.0f;
    shell.popBaseView();
    EXPECT_EQ (shell.getTopPage(), &page);
    EXPECT_TRUE (page.keyButtons[5].getToggleState());
}

// Runs the sheet with its own controller instead of the recorder, so here the settings and the
// change notices are the real result of each tap.
TEST_F (KeyTemperamentTest, InAWindowTheSheetChangesEverythingAndThePagesHearOfIt)
{
    auto shell = std::make_unique<KeyTemperamentNavView>();
    shell->setSize (300, 500);
    auto& sheet = *shell;
    // Both references are taken before the shell is moved into the box, and stay valid while the
    // box keeps it.
    auto& page = shell->getKeyTemperamentView();
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (shell), { 380, 20, 5, 5 }, &window);
    kittest::runMessageLoop (20);
    tunings.take();

    click (page.keyButtons[7]);
    EXPECT_EQ (config().key_note, 7.0f);
    EXPECT_EQ (tunings.take(), 1);

    click (page.alternateButton);
    // Stored this time, unlike with the recorder, because the sheet's controller carries the
    // choice out.
    EXPECT_TRUE (config().use_custom_temperament);
    EXPECT_EQ (tunings.take(), 1);

    // The tap behaviour is only stored.
    click (page.changesTemperamentButton);
    EXPECT_TRUE (config().tap_switch_temperament);
    EXPECT_FALSE (page.showsPopupButton.getToggleState());
    // No notice, since this setting changes nothing about the tuning in force.
    EXPECT_EQ (tunings.take(), 0);

    // A real choice through the notation chooser's list.
    click (page.notationChooser);
    kittest::runMessageLoop (20);
    // The chooser opens its list in a call-out of its own beside the sheet's.
    GenericItemChooser* list = nullptr;
    for (auto* child : window.getChildren())
        if (auto* other = dynamic_cast<juce::CallOutBox*> (child); other != nullptr && other != &box)
            list = dynamic_cast<GenericItemChooser*> (other->getChildComponent (0));
    ASSERT_NE (list, nullptr);
    kittest::clickRow (*list, 5); // French (♭)
    kittest::runMessageLoop (20);
    EXPECT_EQ (config().notation_type, kNotationFrenchFlat);
    EXPECT_EQ (tunings.take(), 1);
    // Key 7 is G, called "Sol" in French, so the page has renamed its keys after the choice.
    EXPECT_EQ (page.keyButtons[7].getButtonText(), "Sol");

    // The tap has to come first: until then the page ignores changes of the shared value.
    click (page.referenceButton);
    page.referenceValue = 415.0; // as the keypad writes it
    kittest::runMessageLoop (20);
    EXPECT_EQ (config().reference_freq, 415.0);
    EXPECT_EQ (tunings.take(), 1);

    // Shown again, it reads what changed elsewhere meanwhile.
    config().key_note_minor = true;
    sheet.setVisible (false);
    // Becoming visible again is what makes the page read the settings. The "do" below shows both
    // the minor key, in lower case, and the French notation chosen before.
    sheet.setVisible (true);
    EXPECT_EQ (page.keyButtons[0].getButtonText(), "do");
}

using KeyTemperamentScreens = tunerscreentest::TunerScreenTest;

TEST_F (KeyTemperamentScreens, Screens)
{
    config().custom_temperament = "Just / Pure";
    config().use_custom_temperament = true;
    config().key_note = 62.0f;
    auto view = std::make_unique<KeyTemperamentView>();
    widgettest::writeScreen (*view, 300, 452, "key-temperament-sheet");
    // 62 folds to 62 - 60 = 2, the D key.
    EXPECT_TRUE (view->keyButtons[2].getToggleState());

    config().notation_type = kNotationJapanese1Flat;
    gNotationType = kNotationJapanese1Flat;
    config().key_note_minor = true;
    config().key_note_sharp = false;
    // 70 folds to 10, the B♭ key, whose Japanese name with a flat is checked below.
    config().key_note = 70.0f;
    view = std::make_unique<KeyTemperamentView>();
    widgettest::writeScreen (*view, 300, 452, "key-temperament-sheet-minor-japanese");
    EXPECT_EQ (view->keyButtons[10].getButtonText(), utf8 ("シ♭"));
    // The interface font may lack the script: the names come in the universal font.
    EXPECT_EQ (view->keyLookAndFeel.getTextButtonFont (view->keyButtons[10], 36).getTypefaceName(),
               MVXLookAndFeel::getUniversalFont().getTypefaceName());
    view = nullptr;

    // Built on the settings left by the second picture, so the shell shows the Japanese names in
    // minor as well.
    KeyTemperamentNavView shell;
    widgettest::writeScreen (shell, 300, shell.getPreferredHeight(), "key-temperament-sheet-shell");
}

TEST_F (KeyTemperamentTest, ItsTablesShowInTheChosenLanguage)
{
    const struct
    {
        const char* folder;
        const char *major, *minor;
        // Texts that must be found on the visible page. The hidden major and minor buttons are
        // listed apart, as they are compared directly.
        std::initializer_list<const char*> texts;
    } languages[] = {
        { "de", "Dur", "Moll", { "Gleichstufig", "STIMMUNG", "GRUNDTON", "Kammerton A", "Wechselt Stimmung" } },
        { "ja", "長調", "短調", { "平均律", "音律", "主音", "音律を切り替え" } },
    };
    for (const auto& language : languages)
    {
        SCOPED_TRACE (language.folder);
        // Must be in force before makeView(), because the page takes its texts while it is built.
        // It lives for one pass, so the next language starts afresh.
        widgettest::ScopedTranslation translation (language.folder);
        makeView();
        widgettest::writeScreen (*view, 300, 452, juce::String ("key-temperament-sheet-") + language.folder);
        EXPECT_TRUE (widgettest::showsTexts (*view, language.texts));
        // Built hidden, their texts translated all the same.
        EXPECT_EQ (view->majorButton.getButtonText(), juce::String::fromUTF8 (language.major));
        EXPECT_EQ (view->minorButton.getButtonText(), juce::String::fromUTF8 (language.minor));
    }
}
