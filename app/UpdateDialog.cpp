/*
 * Shows a new version's tag and notes and passes the user's choice on as the modal result of the
 * enclosing dialog window. The constructor fills the children and wires their clicks, then sets
 * the size, which has resized() place them from a fixed table. The update switch bypasses that
 * result and writes straight to the shared settings, so cancelling does not undo it.
 */
#include "app/UpdateDialog.h"

#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff222222;
constexpr juce::uint32 downloadButtonColour = 0xff1a3366;
constexpr float textHeight = 15.0f;

// (x, y, width, height) in the fixed 500 x 360 dialog.
struct Box
{
    int x, y, w, h;
    juce::Rectangle<int> get() const { return { x, y, w, h }; }
};
struct Layout
{
    // Starts at 74, the right edge of the icon (10 + 64), and ends at 490, leaving a margin of 10.
    Box title{ 74, 10, 416, 25 };
    Box question{ 74, 40, 416, 34 };
    // Runs from 84 to 264, 10 below the icon and 10 above the buttons; moving one row means moving
    // those under it.
    Box notes{ 10, 84, 480, 180 };
    Box download{ 30, 274, 200, 40 };
    Box cancel{ 270, 274, 200, 40 };
    Box toggle{ 130, 318, 240, 36 };
};
constexpr Layout layout;
} // namespace

UpdateDialog::UpdateDialog (const juce::String& versionTag, const juce::String& notes)
    : downloadButton (TRANS ("Download Installer"))
    , cancelButton (TRANS ("Cancel"))
    , checkForUpdatesButton (TRANS ("Check for updates in the future"))
{
    titleLabel.setText (TRANS ("Marovin Tuner version ") + versionTag, juce::dontSendNotification);
    titleLabel.setFont (juce::Font (textHeight, juce::Font::bold));
    titleLabel.setJustificationType (juce::Justification::centred);

    questionLabel.setText (TRANS ("A new version of Marovin Tuner is available - would you like to download it?"),
                           juce::dontSendNotification);
    questionLabel.setFont (juce::Font (textHeight));
    questionLabel.setJustificationType (juce::Justification::topLeft);
    // A long translation may be squeezed to 80 percent of its width before it is cut short.
    questionLabel.setMinimumHorizontalScale (0.8f);

    releaseNotes.setMultiLine (true);
    releaseNotes.setReadOnly (true);
    releaseNotes.setText (notes, false);

    downloadButton.setColour (juce::TextButton::buttonColourId, juce::Colour (downloadButtonColour));
    downloadButton.onClick = [this] { finish (1); };
    cancelButton.onClick = [this] { finish (-1); };

    checkForUpdatesButton.setClickingTogglesState (true);
    checkForUpdatesButton.setToggleState (AppState::getInstance()->config.check_new_version,
                                          juce::dontSendNotification);
    // The button flips its state before onClick runs, so the value read here is the new one.
    checkForUpdatesButton.onClick = [this]
    { AppState::getInstance()->config.check_new_version = checkForUpdatesButton.getToggleState(); };

    icon = ResourceDrawings::create ("app_icon.svg");

    for (auto* child : std::initializer_list<juce::Component*>{
             &titleLabel, &questionLabel, &releaseNotes, &downloadButton, &cancelButton, &checkForUpdatesButton })
        addAndMakeVisible (child);
    // Growing from 0 x 0 calls resized(), which gives the children their bounds.
    setSize (width, height);
}

UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::finish (int result)
{
    // Outside a dialog window there is no modal state to end, and the click does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

void UpdateDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    // The icon is painted here, not added as a child; without one its square keeps the background
    // colour.
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void UpdateDialog::resized()
{
    titleLabel.setBounds (layout.title.get());
    questionLabel.setBounds (layout.question.get());
    releaseNotes.setBounds (layout.notes.get());
    downloadButton.setBounds (layout.download.get());
    cancelButton.setBounds (layout.cancel.get());
    checkForUpdatesButton.setBounds (layout.toggle.get());
}

void UpdateDialog::lookAndFeelChanged()
{
    // The editor keeps the font its text was set in; the new look's font goes to all of it.
    releaseNotes.applyFontToAllText (releaseNotes.getFont());
}
