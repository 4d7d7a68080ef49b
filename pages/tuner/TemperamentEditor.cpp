/*
 * Edits one user temperament, or shows a factory one with its fields disabled, in an overlay of
 * two text fields and an offset table. Opening stores a pointer to the model's object; the edits
 * stay in the fields and in table.workingTemperament until done() writes them back. cancel()
 * writes nothing, but removes the temperament if it was a copy just made. Both end in close(),
 * which drops the pointers and hides the overlay. The owner opens it with editUserTemperament() or
 * viewFactoryTemperament() and then sets isNew.
 */
#include "pages/tuner/TemperamentEditor.h"

#include "model/TuningManager.h"
#include "pages/tuner/TemperamentChooserEditor.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff111111;
constexpr juce::uint32 panelColour = 0xff303030;
constexpr float panelCornerSize = 10.0f;
constexpr float fieldFontHeight = 16.0f;

constexpr ColourSetting doneColours[] = {
    { juce::TextButton::buttonColourId, 0xff323232 },
    { juce::TextButton::buttonOnColourId, 0xff5a5aa3 },
    { juce::TextButton::textColourOffId, 0xff00cdff },
    { juce::TextButton::textColourOnId, 0xffffffff },
};
constexpr ColourSetting cancelColours[] = {
    { juce::TextButton::buttonColourId, 0xff323232 },
    { juce::TextButton::buttonOnColourId, 0xff5a5aa3 },
    { juce::TextButton::textColourOffId, 0xffbcbcbc },
    { juce::TextButton::textColourOnId, 0xffbcbcbc },
};
constexpr ColourSetting captionColours[] = {
    { juce::Label::textColourId, 0xffffffff },
    { juce::TextEditor::textColourId, 0xff000000 },
    { juce::TextEditor::backgroundColourId, 0x00000000 },
};

// Bounds in an overlay of width w and height h: "widthLess" values are taken
// from w, "heightLess" from h. Integer divisions truncate.
struct EditorLayout
{
    // At 600 by 400 the panel covers x 8 to 592 and y 36 to 132. Both text fields end at x 582,
    // since 80 + (600 - 98) and 124 + (600 - 142) agree; changing a field's x needs the same
    // change in its "WidthLess" value.
    int titleY = 8, titleWidthLess = 40, titleHeight = 24;
    int panelX = 8, panelY = 36, panelWidthLess = 16, panelHeight = 96;
    int nameCaptionX = 13, nameCaptionY = 50, nameCaptionWidth = 63;
    int nameFieldX = 80, nameFieldY = 46, nameFieldWidthLess = 98;
    int shortNameCaptionX = 13, shortNameCaptionY = 93, shortNameCaptionWidth = 95;
    int shortNameFieldX = 124, shortNameFieldY = 89, shortNameFieldWidthLess = 142;
    int fieldHeight = 34, captionHeight = 24;
    int offsetsCaptionX = 8, offsetsCaptionY = 141, offsetsCaptionWidthLess = 19;
    // The table's height is what remains around it: at a height of 400 it runs from y 168 for 186
    // pixels to 354, just above the buttons at y 360.
    int tableY = 168, tableWidthLess = 15, tableHeightLess = 214;
    int buttonHeight = 34, buttonsFromBottom = 40;
    int doneX = 8, doneWidth = 136;
    int cancelFromRight = 88, cancelWidth = 81;
};
constexpr EditorLayout layout;

juce::Rectangle<int> panelBounds (int w)
{
    return { layout.panelX, layout.panelY, w - layout.panelWidthLess, layout.panelHeight };
}

void setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setEditable (false);
    label.setJustificationType (juce::Justification::centredLeft);
    applyColours (label, captionColours);
}

// Prepares a single-line field. The listener is the overlay itself, which its destructor removes
// again.
void setUpField (juce::TextEditor& field, const juce::String& name, juce::TextEditor::Listener& listener)
{
    field.setName (name);
    field.setMultiLine (false);
    field.setFont (juce::Font (fieldFontHeight));
    field.addListener (&listener);
}
} // namespace

TemperamentEditor::TemperamentEditor()
{
    titleLabel.setText (TRANS ("Edit Temperament"), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    setUpCaption (nameCaption, TRANS ("Name"));
    addAndMakeVisible (nameCaption);
    setUpField (nameField, "nameText", *this);
    addAndMakeVisible (nameField);

    setUpCaption (shortNameCaption, TRANS ("Abbreviation"));
    addAndMakeVisible (shortNameCaption);
    setUpField (shortNameField, "abbrevText", *this);
    addAndMakeVisible (shortNameField);

    setUpCaption (offsetsCaption, TRANS ("Interval Tuning Offsets (Cents)"));
    addAndMakeVisible (offsetsCaption);

    table.setName ("temperamentTuningTable");
    addAndMakeVisible (table);

    doneButton.setButtonText (TRANS ("Done"));
    applyColours (doneButton, doneColours);
    doneButton.addListener (this);
    addAndMakeVisible (doneButton);

    cancelButton.setButtonText (TRANS ("Cancel"));
    applyColours (cancelButton, cancelColours);
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);
}

TemperamentEditor::~TemperamentEditor()
{
    nameField.removeListener (this);
    shortNameField.removeListener (this);
    doneButton.removeListener (this);
    cancelButton.removeListener (this);
}

// Fills both name fields without sending a text change, and locks them when the temperament may
// only be viewed.
void TemperamentEditor::showNames (const KavoAudio::PitchTemperament& temperament, bool enabled)
{
    nameField.setText (temperament.name, juce::dontSendNotification);
    shortNameField.setText (temperament.shortName, juce::dontSendNotification);
    nameField.setEnabled (enabled);
    shortNameField.setEnabled (enabled);
}

// Takes a reference that can be written through, and keeps its address until close(). The
// temperament must belong to the model's user list, because done() stores nothing unless it finds
// the same object there.
void TemperamentEditor::editUserTemperament (KavoAudio::PitchTemperament& temperament)
{
    // Kept apart from the text field, which the user may change, so that cancel() can still remove
    // a new copy under the name it has in the model.
    openedName = temperament.name;
    isUser = true;
    editedTemperament = &temperament;
    viewedTemperament = nullptr;
    showNames (temperament, true);
    table.setFromPitchTemperament (&temperament);
    table.setEditable (true);
    cancelButton.setVisible (true);
    titleLabel.setText ("Edit User Temperament", juce::dontSendNotification);
}

// The counterpart for a temperament that must not change: isUser stays false and no pointer for
// editing is kept, so Done merely closes the overlay. Cancel is hidden, as there is nothing to
// discard.
void TemperamentEditor::viewFactoryTemperament (const KavoAudio::PitchTemperament& temperament)
{
    openedName = temperament.name;
    isUser = false;
    editedTemperament = nullptr;
    viewedTemperament = &temperament;
    table.setFromPitchTemperament (&temperament);
    showNames (temperament, false);
    table.setEditable (false);
    cancelButton.setVisible (false);
    titleLabel.setText ("View Factory Temperament", juce::dontSendNotification);
}

// Compares addresses only and returns the list's own pointer, so a stored pointer whose object is
// gone is not dereferenced. Null means that there is nothing left to write to.
KavoAudio::PitchTemperament* TemperamentEditor::findEditedTemperament (const KavoAudio::TuningManager& tuning) const
{
    // The overlay keeps a pointer across the user's editing; an import or a
    // reload meanwhile may have replaced the list.
    for (const auto& t : tuning.userTemperaments)
        if (t.get() == editedTemperament)
            return t.get();
    return nullptr;
}

void TemperamentEditor::done()
{
    auto& state = *AppState::getInstance();
    auto* tuning = state.tuningManager;
    // Null for a factory temperament, without a tuning manager, or when the object has left the
    // list; in these cases the edits are dropped and the overlay just closes.
    auto* edited = (isUser && tuning != nullptr) ? findEditedTemperament (*tuning) : nullptr;
    if (edited != nullptr)
    {
        // Compared by object and before the new name is written, so that renaming the current
        // temperament still counts as editing it.
        const bool wasCurrent = tuning->getCurrentTemperament() == edited;
        const auto& working = table.workingTemperament;
        edited->offsets = working.offsets;
        edited->carried = working.carried;
        edited->name = nameField.getText();
        edited->shortName = shortNameField.getText();

        if (wasCurrent)
        {
            // Selecting it again also hands the new offsets to the audio side,
            // which reads a published copy; the pages and the reference pitch
            // follow the broadcast.
            openedName = edited->name;
            // The model selects by name, so the new name must already be stored in the
            // temperament. The configuration is updated before the broadcast, so listeners find
            // the new name there.
            tuning->setTemperament (edited->name);
            state.config.custom_temperament = edited->name;
            state.tuningBroadcaster.sendChangeMessage();
        }
    }
    close();
}

void TemperamentEditor::cancel()
{
    // Only a copy made by New is removed; an existing temperament keeps its stored values, as
    // nothing was written to it. This must run before close(), which resets isNew.
    if (isNew)
        TemperamentChooserEditor::removeUserTemperaments ({ openedName });
    close();
}

void TemperamentEditor::close()
{
    // The fields keep their text for the next opening, but the temperament
    // is let go: an opening on no known name then stores and removes nothing.
    editedTemperament = nullptr;
    viewedTemperament = nullptr;
    isUser = false;
    isNew = false;
    // Hiding comes last because it calls the component listeners at once: the owner reloads its
    // list then, with this overlay already cleared.
    setVisible (false);
}

void TemperamentEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (panelBounds (getWidth()).toFloat(), panelCornerSize);
}

// Places everything from the current width and height; no position depends on an earlier layout.
void TemperamentEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto& l = layout;
    titleLabel.setBounds (w / 2 - (w - l.titleWidthLess) / 2, l.titleY, w - l.titleWidthLess, l.titleHeight);
    nameCaption.setBounds (l.nameCaptionX, l.nameCaptionY, l.nameCaptionWidth, l.captionHeight);
    nameField.setBounds (l.nameFieldX, l.nameFieldY, w - l.nameFieldWidthLess, l.fieldHeight);
    shortNameCaption.setBounds (l.shortNameCaptionX, l.shortNameCaptionY, l.shortNameCaptionWidth, l.captionHeight);
    shortNameField.setBounds (l.shortNameFieldX, l.shortNameFieldY, w - l.shortNameFieldWidthLess, l.fieldHeight);
    offsetsCaption.setBounds (l.offsetsCaptionX, l.offsetsCaptionY, w - l.offsetsCaptionWidthLess, l.captionHeight);
    // The halves are truncated separately: a width of 600 gives x = 300 - 292 + 1 = 9, and 601
    // gives 300 - 293 + 1 = 8.
    table.setBounds (w / 2 - (w - l.tableWidthLess) / 2 + 1, l.tableY, w - l.tableWidthLess, h - l.tableHeightLess);
    doneButton.setBounds (l.doneX, h - l.buttonsFromBottom, l.doneWidth, l.buttonHeight);
    cancelButton.setBounds (w - l.cancelFromRight, h - l.buttonsFromBottom, l.cancelWidth, l.buttonHeight);
}

void TemperamentEditor::buttonClicked (juce::Button* b)
{
    if (b == &doneButton)
        done();
    else if (b == &cancelButton)
        cancel();
}

// Return just ends typing in the field; the text is stored when Done is pressed.
void TemperamentEditor::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    field.giveAwayKeyboardFocus();
}
