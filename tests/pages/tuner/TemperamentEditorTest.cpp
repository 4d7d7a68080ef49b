// The editor overlay: New's copies, Done and Cancel, the factory view and the
// offsets in cents.
#include "pages/tuner/TemperamentTestSupport.h"
#include "pages/tuner/TuningItemRow.h"
#include "widgets/NumericEntryView.h"

using namespace temperamenttest;

namespace
{
// Adds access to the overlay, its rows and the stored user temperaments. The helpers throw when
// something is missing, because the ASSERT macros of GoogleTest cannot be used in a function that
// returns a value. GoogleTest reports the exception as a failure.
class TemperamentEditorTest : public TemperamentPageTest
{
protected:
    TemperamentEditor& editor() const
    {
        auto* e = page->getEditor();
        if (e == nullptr)
            throw std::logic_error ("no editor");
        return *e;
    }

    /** The on-screen row component of a pitch class, scrolled into view. */
    TuningItemRow& row (int pitchClass) const
    {
        // A JUCE list box keeps components only for the rows around its visible part and reuses
        // them while scrolling. The row is therefore scrolled to and fetched afresh on each call.
        // Don't keep the reference across a call for another row.
        auto& list = editor().table.listBox;
        list.scrollToEnsureRowIsOnscreen (pitchClass);
        list.updateContent();
        auto* r = dynamic_cast<TuningItemRow*> (list.getComponentForRowNumber (pitchClass));
        if (r == nullptr)
            throw std::logic_error ("row not on screen");
        return *r;
    }

    const KavoAudio::PitchTemperament& user (int index) const { return *tuning->userTemperaments[(size_t)index]; }
};

// Offsets are in semitones, so 0.11731 is 11.731 cents and -0.5 is 50 cents flat.
const Offsets aOffsets{ 0.0f, 0.11731f, 0.0391f, 0.15641f, -0.13686f, -0.01955f };
const Offsets bOffsets{ 0.0f, -0.5f, 0.25f };
} // namespace

TEST_F (TemperamentEditorTest, NewCopiesTheChosenOrCurrentTemperamentToTheEndAndCancelRemovesTheCopy)
{
    // Each case names where the copy should come from, what it should be called and what is left
    // after Cancel.
    struct Case
    {
        const char* name;
        const char* current;    // empty: equal temperament
        const char* clickedRow; // empty: nothing selected
        bool existingACopy;
        const char* copyName;
        const char* copyShortName;
        Offsets copyOffsets;
        juce::StringArray afterCancel;
    };
    // The source is the selected row if there is one, else the current temperament. With neither,
    // the copy has just the suffix as its name, an empty short name and no offsets.
    const Case cases[] = {
        { "a selected user row", "B", "A", false, "A Copy", "aC", aOffsets, { "A", "B" } },
        { "nothing selected: the current user temperament", "B", "", false, "B Copy", "bC", bOffsets, { "A", "B" } },
        { "a selected factory row",
          "B",
          "Pythagorean",
          false,
          "Pythagorean Copy",
          "PythagC",
          tuning->getTemperament ("Pythagorean")->offsets,
          { "A", "B" } },
        { "an existing copy is replaced at the end", "B", "A", true, "A Copy", "aC", aOffsets, { "A", "B" } },
        { "no source at all", "", "", false, " Copy", "", {}, { "A", "B" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tuning->userTemperaments.clear();
        addUser ("A", "a", aOffsets);
        // Placed between A and B, so that the new copy at the end can be told from the old one
        // left in its place.
        if (c.existingACopy)
            addUser ("A Copy", "old", { 0.0f, 0.9f });
        addUser ("B", "b", bOffsets);
        makeCurrent (c.current);
        // With a blank setting the page opens without a marked row. Otherwise that row would count
        // as selected and the cases with nothing clicked would test something else.
        config().custom_temperament = "";
        auto& page = showPage();
        // A name is looked for among the user rows first, and only then among the factory rows.
        if (juce::String (c.clickedRow).isNotEmpty())
            clickRow (userNames().contains (c.clickedRow) ? userNames().indexOf (c.clickedRow)
                                                          : factoryRow (c.clickedRow));

        press (page.newButton);
        // This refers to an entry that Cancel removes, so it must not be read after that button is
        // pressed.
        const auto& copy = *tuning->userTemperaments.back();
        EXPECT_EQ (copy.name, c.copyName);
        EXPECT_EQ (copy.shortName, c.copyShortName);
        EXPECT_EQ (copy.offsets, c.copyOffsets);
        EXPECT_EQ (copy.carried, -1);
        EXPECT_EQ (userNames().size(), 3); // an existing "A Copy" went first

        auto& overlay = editor();
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (overlay.getBounds(), page.getLocalBounds());
        EXPECT_TRUE (overlay.isNew);
        EXPECT_EQ (overlay.titleLabel.getText(), "Edit User Temperament");
        EXPECT_EQ (overlay.nameField.getText(), c.copyName);
        EXPECT_TRUE (overlay.table.isEditable());
        EXPECT_TRUE (overlay.cancelButton.isVisible());

        // Cancel takes the new copy out again. An older copy that it replaced does not come back,
        // so that case also ends with A and B.
        press (overlay.cancelButton);
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (userNames(), c.afterCancel);
        EXPECT_EQ (page.chooser.userCount, 2); // the list refreshed as the overlay went
    }
}

TEST_F (TemperamentEditorTest, DoneKeepsTheCopyUnderTheTypedNames)
{
    addUser ("A", "a", aOffsets);
    auto& page = showPage();
    clickRow (0);
    press (page.newButton);
    // The second argument makes the field send its change message, as typing would.
    editor().nameField.setText ("Mine", true);
    editor().shortNameField.setText ("M", true);
    press (editor().doneButton);

    // The overlay is hidden and not destroyed, so editor() still finds it after Done.
    EXPECT_FALSE (editor().isVisible());
    EXPECT_EQ (userNames(), juce::StringArray ("A", "Mine"));
    EXPECT_EQ (user (1).shortName, "M");
    EXPECT_EQ (user (1).offsets, aOffsets);
    EXPECT_EQ (page.chooser.getNameForRow (1), "Mine");
}

TEST_F (TemperamentEditorTest, DoneOnTheCurrentTemperamentKeepsItCurrentUnderItsNewNameWithItsNewOffsets)
{
    addUser ("A", "a", aOffsets);
    addUser ("B", "b", bOffsets);
    makeCurrent ("B");
    auto& page = showPage();
    ChangeCounter tuningChanges (state().tuningBroadcaster);

    // Nothing selected would also open the current one; here its row is marked.
    ASSERT_EQ (page.chooser.lastSelectedRow, 1);
    press (page.editButton);
    EXPECT_FALSE (editor().isNew);
    editor().nameField.setText ("B flat", true);
    // -20 cents for pitch class 4, which is the class of note 64, since 64 = 5 * 12 + 4.
    row (4).slider.setValue (-20.0, juce::sendNotificationSync);
    // Before Done the published copy still has the old offset.
    EXPECT_FLOAT_EQ (tuning->applyTemperament (64.0f, 0.0f), 64.0f);
    press (editor().doneButton);

    EXPECT_EQ (tuning->getTemperament(), "B flat");
    EXPECT_TRUE (tuning->isCurrentUserTemperament());
    EXPECT_EQ (config().custom_temperament, "B flat");
    // -20 cents are -0.2 semitones, so note 64 becomes 63.8. Note 61 has pitch class 1 and keeps
    // B's old offset of -0.5.
    EXPECT_FLOAT_EQ (tuning->applyTemperament (64.0f, 0.0f), 64.0f - 0.2f);
    EXPECT_FLOAT_EQ (tuning->applyTemperament (61.0f, 0.0f), 61.0f - 0.5f);
    // The name and an offset changed together, yet Done sends a single notice.
    EXPECT_EQ (tuningChanges.take(), 1);

    // Renaming another one leaves the current one alone.
    clickRow (0);
    page.chooser.dispatchPendingMessages();
    // The click made A current, so B flat is made current again while row 0 stays selected. Edit
    // then opens A, the selected one, and not the current one. The notices caused by this setup
    // are taken off the count before the edit.
    makeCurrent ("B flat");
    tuningChanges.take();
    press (page.editButton);
    editor().nameField.setText ("A2", true);
    row (1).slider.setValue (0.0, juce::sendNotificationSync);
    press (editor().doneButton);
    EXPECT_EQ (userNames(), juce::StringArray ("A2", "B flat"));
    EXPECT_FLOAT_EQ (user (0).offsets[1], 0.0f);
    EXPECT_EQ (tuning->getTemperament(), "B flat");
    EXPECT_EQ (config().custom_temperament, "B flat");
    EXPECT_FLOAT_EQ (tuning->applyTemperament (64.0f, 0.0f), 64.0f - 0.2f);
    EXPECT_EQ (tuningChanges.take(), 0);
}

TEST_F (TemperamentEditorTest, AFactoryTemperamentIsShownReadOnlyAndDoneStoresNothing)
{
    addUser ("A", "a", aOffsets);
    auto& page = showPage();
    const auto* factory = tuning->getTemperament ("Meantone 1/4 Comma");
    // A full copy to compare with at the end, since the pointer would show any change made to the
    // factory entry itself.
    const auto before = *factory;
    clickRow (factoryRow ("Meantone 1/4 Comma"));
    press (page.editButton);

    auto& overlay = editor();
    EXPECT_EQ (overlay.titleLabel.getText(), "View Factory Temperament");
    EXPECT_EQ (overlay.nameField.getText(), "Meantone 1/4 Comma");
    EXPECT_EQ (overlay.shortNameField.getText(), "Mean");
    EXPECT_FALSE (overlay.nameField.isEnabled());
    EXPECT_FALSE (overlay.shortNameField.isEnabled());
    EXPECT_FALSE (overlay.cancelButton.isVisible());
    EXPECT_FALSE (overlay.table.isEditable());
    EXPECT_FALSE (row (1).slider.isEnabled());
    // The stored offset is about -0.24 semitones, shown as cents.
    EXPECT_NEAR (row (1).slider.getValue(), -24.0, 1e-9);

    // Even a changed working copy goes nowhere.
    overlay.table.setCents (1, 5.0);
    press (overlay.doneButton);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (factory->offsets, before.offsets);
    EXPECT_EQ (factory->name, before.name);
    EXPECT_EQ (userNames(), juce::StringArray ("A"));
}

TEST_F (TemperamentEditorTest, OffsetsShowInCentsAndTheKeypadGoesThroughTheSlidersLimits)
{
    addUser ("A", "a", { 0.0f, 0.0f, 0.0f, 0.0f, 0.13686f });
    auto& page = showPage (600, 400);
    clickRow (0);
    press (page.editButton);
    // 0.13686 semitones are 13.686 cents, written with four decimals.
    EXPECT_EQ (row (4).slider.getTextFromValue (row (4).slider.getValue()), "13.6860");
    EXPECT_EQ (row (4).caption.getText(), "5 (M3)");
    // The text box must not take typing itself, as a click on the number is meant to open the
    // keypad.
    EXPECT_FALSE (row (4).slider.isTextBoxEditable());

    kittest::DesktopMouse mouse (page);
    // Opens the keypad with a real click on the number, then presses its keys through their
    // callback, and at last its Done key, which hands the value to the slider.
    const auto typeIntoRow = [&] (int pitchClass, const juce::StringArray& keys)
    {
        auto& slider = row (pitchClass).slider;
        // The number is the slider's text box on its left.
        const auto numberCentre = page.getLocalPoint (&slider, juce::Point<int> (20, slider.getHeight() / 2));
        mouse.click (numberCentre.toFloat());
        auto* box = kittest::findCallOut (page);
        if (box == nullptr)
            throw std::logic_error ("no keypad");
        auto* pad = dynamic_cast<NumericEntryView*> (box->getChildComponent (0));
        EXPECT_TRUE (pad->minusButton.isVisible());
        EXPECT_TRUE (pad->decimalButton.isVisible());
        // A digit is used as the index of its button, so "7" presses digitButtons[7].
        for (const auto& k : keys)
            pad->buttonClicked (k == "-"   ? &pad->minusButton
                                : k == "." ? &pad->decimalButton
                                           : static_cast<juce::Button*> (pad->digitButtons[k.getIntValue()]));
        pad->buttonClicked (&pad->doneButton);
        kittest::runMessageLoop (50); // the value's listeners hear of it asynchronously
    };

    // -7.5 cents become -0.075 in the working copy, which holds semitones.
    typeIntoRow (3, { "-", "7", ".", "5" });
    EXPECT_FLOAT_EQ (editor().table.workingTemperament.offsets[3], -0.075f);
    // 150 lies above the slider's maximum and is cut to 100 cents, a full semitone. The keypad
    // itself takes the number as typed.
    typeIntoRow (3, { "1", "5", "0" });
    EXPECT_NEAR (row (3).slider.getValue(), 100.0, 1e-9);
    EXPECT_FLOAT_EQ (editor().table.workingTemperament.offsets[3], 1.0f);

    // The step buttons step; they open no keypad.
    auto& slider = row (2).slider;
    juce::Button* step = nullptr;
    // Takes the first button among the slider's children, whichever direction it steps. That is
    // why the result below is compared by its absolute value, starting from an offset of 0.
    for (auto* child : slider.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && step == nullptr)
            step = b;
    ASSERT_NE (step, nullptr);
    mouse.click (page.getLocalPoint (step, step->getLocalBounds().getCentre()).toFloat());
    kittest::runMessageLoop (20);
    EXPECT_EQ (kittest::findCallOut (page), nullptr);
    EXPECT_NEAR (std::abs (slider.getValue()), TuningItemRow::centsStep, 1e-9);

    // Nothing reaches the temperament before Done.
    EXPECT_FLOAT_EQ (user (0).offsets[3], 0.0f);
    press (editor().doneButton);
    EXPECT_FLOAT_EQ (user (0).offsets[3], 1.0f);
}

TEST_F (TemperamentEditorTest, EditOnNoKnownNameShowsTheLastContentAndDoneOnlyCloses)
{
    addUser ("A", "a", aOffsets);
    auto& page = showPage();
    // A first edit of A leaves its names in the overlay, which is the last content that the second
    // opening has to show.
    clickRow (0);
    press (page.editButton);
    press (editor().doneButton);

    // Nothing selected and equal temperament: no name to open.
    page.chooser.listBox.deselectAllRows();
    makeCurrent ("");
    press (page.editButton);
    EXPECT_TRUE (editor().isVisible());
    EXPECT_EQ (editor().nameField.getText(), "A");
    editor().nameField.setText ("Changed", true);
    // The field held A's name before the change, yet Done must not rename A, as the overlay was
    // opened on no temperament.
    press (editor().doneButton);
    EXPECT_EQ (userNames(), juce::StringArray ("A"));

    press (page.editButton);
    // Cancel removes an entry only when the overlay was opened by New, so A stays.
    press (editor().cancelButton);
    EXPECT_EQ (userNames(), juce::StringArray ("A"));
}
