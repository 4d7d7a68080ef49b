/*
 * Shows two pictured rows and turns a click on one into a call to the registered listeners. The
 * constructor fills the names and pictures, reads the mode in force from the settings and makes
 * the object the model of its own list box, which from then on asks it to paint rows and passes it
 * the clicks. A click leaves currentIndex alone, so the coloured name keeps marking the mode read
 * at construction.
 */
#include "pages/metronome/MetTypeChooser.h"

#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr juce::uint32 rowText = 0xccffffff, currentText = 0xe666ccff, selectedBackground = 0x803d70c8;
constexpr juce::uint32 listOutline = 0x00000000, listBackground = 0xff1a1a1a, listText = 0xccf5f5f5;

/** The metronome page's mode button shows the same pictures. */
constexpr const char *simplePicture = "metronome_mode.svg", *advancedPicture = "metronome_mode_plus.svg";

/** The icon takes this share of the row's height; the name starts past it. */
constexpr float iconShare = 0.75f;
constexpr int iconInset = 2, nameGap = 10, nameTrim = 8;
constexpr float nameMinScale = 0.5f;
} // namespace

MetTypeChooser::MetTypeChooser()
{
    names = { juce::translate ("Simple"), juce::translate ("Advanced") };
    rowIcons = { ResourceDrawings::createImage (simplePicture, iconSize, iconSize),
                 ResourceDrawings::createImage (advancedPicture, iconSize, iconSize) };
    // Set before setModel, because the list box asks getNumRows() as soon as it has a model.
    rowCount = names.size();

    listBox.setModel (this);
    addAndMakeVisible (listBox);
    setColour (textColourId, juce::Colour (rowText));
    setColour (currentTextColourId, juce::Colour (currentText));
    setColour (selectedBackgroundColourId, juce::Colour (selectedBackground));
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colour (listOutline));
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (listBackground));
    listBox.setColour (juce::ListBox::textColourId, juce::Colour (listText));
    listBox.setOutlineThickness (0);
    listBox.getViewport()->setScrollBarsShown (false, false, false, false);
    listBox.setMultipleSelectionEnabled (false);
    listBox.setRowHeight (rowHeight);
    setSize (width, height);

    currentIndex = AppState::getInstance()->config.use_basic_met ? 0 : 1;
    listBox.updateContent();
}

MetTypeChooser::~MetTypeChooser()
{
    // The list box holds a plain pointer to this object and is destroyed only after this body, so
    // it is detached first.
    listBox.setModel (nullptr);
}

void MetTypeChooser::resized()
{
    listBox.setBounds (getLocalBounds().reduced (border));
}

juce::String MetTypeChooser::getNameForRow (int row)
{
    return row >= 0 && row < names.size() ? names[row] : juce::String();
}

void MetTypeChooser::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool rowIsSelected)
{
    if (rowIsSelected)
    {
        g.setColour (findColour (selectedBackgroundColourId));
        g.fillRect (0, 0, w, h);
    }
    // The text colour follows the mode in force and the background the list's selection; the two
    // can be on different rows.
    g.setColour (findColour (row == currentIndex ? currentTextColourId : textColourId));
    g.setFont (rowFont);

    // A row 44 high gives 33: the square picture shrinks to fit a box 33 by 40, and the name
    // starts at 43.
    const int icon = (int)((float)h * iconShare);
    if (row >= 0 && row < (int)rowIcons.size())
        g.drawImageWithin (rowIcons[(size_t)row], iconInset, iconInset, icon, h - 2 * iconInset,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, false);
    g.drawFittedText (getNameForRow (row), icon + nameGap, 0, w - icon - nameTrim, h, juce::Justification::centredLeft,
                      1, nameMinScale);
}

void MetTypeChooser::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // A listener may delete the chooser or change the list of listeners. The loop therefore walks
    // a local copy and tests the checker before it touches the member again.
    juce::Component::BailOutChecker checker (this);
    const auto toTell = listeners;
    for (auto* l : toTell)
    {
        if (checker.shouldBailOut())
            return;
        if (listeners.contains (l)) // not removed by one told before it
            l->metTypeChooserChanged (this, row);
    }
}
