/*
 * Fills a flat list of headers and patches from the catalogue and turns a selected row into a
 * loaded instrument. refreshData rebuilds items and numRows, from which the list box model methods
 * answer, and then marks the loaded patch. User choices and programmatic selections both arrive in
 * selectedRowsChanged, and lastSelectedRow is what tells them apart. It must therefore be set
 * before the code selects a row.
 */
#include "pages/tonegen/InstrumentChooser.h"

#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "engine/PatchConfigManager.h"
#include "state/AppState.h"
#include "widgets/PopupClosing.h"
#include "widgets/TextCase.h"

namespace
{
// The play type whose instrument is kept apart from the tone generator's.
constexpr int stringTunerPlayType = 1;
} // namespace

// Built once, on the first call, and shared by later ones; the position of a key here is also its
// index in categoryTitles.
const juce::StringArray& InstrumentChooser::categoryKeys()
{
    static const juce::StringArray keys (KavoAudio::PatchConfigManager::categories.data(),
                                         (int)KavoAudio::PatchConfigManager::categories.size());
    return keys;
}

InstrumentChooser::InstrumentChooser()
{
    for (auto& key : categoryKeys())
        categoryTitles.add (juce::translate (key));

    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (backgroundColour));
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colour (outlineColour));
    listBox.setColour (juce::ListBox::textColourId, juce::Colour (textColour));
    listBox.setOutlineThickness (1);
    if (auto* viewport = listBox.getViewport())
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible (listBox);
}

InstrumentChooser::~InstrumentChooser()
{
    // The list box is a member that outlives this destructor's body, so it is detached from the
    // model before the model goes.
    listBox.setModel (nullptr);
}

void InstrumentChooser::refreshData()
{
    const auto& state = *AppState::getInstance();
    const auto* catalogue = state.patchConfigManager;
    if (catalogue == nullptr)
        return;

    // The list reports every selection it makes to selectedRowsChanged, its
    // own clearing too: lastSelectedRow always holds the row about to be
    // selected, so that none is taken for a choice.
    lastSelectedRow = -1;
    listBox.deselectAllRows();

    items.clear();
    for (int c = 0; c < categoryKeys().size(); ++c)
    {
        const auto found = catalogue->patchesByCategory.find (categoryKeys()[c].toStdString());
        // A category missing from the catalogue gets no header either, so row numbers do not
        // follow from category numbers.
        if (found == catalogue->patchesByCategory.end())
            continue;
        items.push_back ({ c, TextCase::upper (categoryTitles[c]), true });
        // Counts the patches added, passing over null entries. A first category with two patches
        // gives header row 0 and patch rows 1 and 2 with indices 0 and 1.
        int n = 0;
        for (const auto& patch : found->second)
            if (patch != nullptr)
                items.push_back ({ n++, juce::String (patch->name), false });
    }
    numRows = (int)items.size();
    // The list must learn the new row count before a row can be selected below.
    listBox.updateContent();

    if (const auto* loaded = state.currentPatch)
    {
        const auto loadedName = juce::String (loaded->name);
        // Headers are skipped, so a category title equal to the patch name is not marked.
        for (int row = numRows; --row >= 0;)
            if (!items[(size_t)row].isHeader && items[(size_t)row].name == loadedName)
            {
                lastSelectedRow = row;
                break;
            }
    }
    if (lastSelectedRow >= 0)
    {
        listBox.selectRow (lastSelectedRow);
        listBox.scrollToEnsureRowIsOnscreen (lastSelectedRow);
    }
}

int InstrumentChooser::getNumRows()
{
    return numRows;
}

juce::String InstrumentChooser::getNameForRow (int row)
{
    // The list may ask for a row outside the current content, hence the range check here and in
    // painting.
    return juce::isPositiveAndBelow (row, numRows) ? juce::translate (items[(size_t)row].name) : juce::String();
}

void InstrumentChooser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow (row, numRows))
        return;
    const auto& item = items[(size_t)row];
    if (item.isHeader)
        g.fillAll (juce::Colour (headerFill));
    else if (rowIsSelected)
        g.fillAll (juce::Colour (selectedFill));

    g.setColour (juce::Colour (item.isHeader ? headerTextColour : patchTextColour));
    g.setFont (rowFont);
    g.drawFittedText (juce::translate (item.name), textInset, 0, width - 2 * textInset, height,
                      juce::Justification::centredLeft, 1, 0.8f);
}

void InstrumentChooser::selectedRowsChanged (int row)
{
    // Stops the report of a selection made by refreshData from loading the patch again.
    if (row == lastSelectedRow)
        return;

    // Headers and -1 fall through to the last line and are remembered. After a header was
    // selected, going back to the earlier patch row therefore counts as a new choice and loads it
    // again.
    if (juce::isPositiveAndBelow (row, numRows) && !items[(size_t)row].isHeader && items[(size_t)row].name.isNotEmpty())
    {
        auto& state = *AppState::getInstance();
        const auto name = items[(size_t)row].name;
        if (auto* bridge = state.actionBridge)
            bridge->loadInstrument (name);
        // Play type 1 keeps its own instrument, so a choice made there leaves patchname untouched,
        // and the reverse.
        if (state.config.tone_play_type == stringTunerPlayType)
            state.config.string_patchname = name;
        else
            state.config.patchname = name;
        state.tuningBroadcaster.sendChangeMessage();
        // Without an enclosing call-out box to dismiss, the chooser hides itself instead.
        if (!PopupClosing::dismissEnclosingCallOutBox (*this))
            setVisible (false);
    }
    lastSelectedRow = row;
}

void InstrumentChooser::resized()
{
    listBox.setBounds (getLocalBounds());
    touchOverlay.layOut();
}
