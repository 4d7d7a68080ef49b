/*
 * Runs the page around the temperament list: it switches the button row between browsing and
 * selecting, and creates, opens and deletes user temperaments through the tuning manager. A choice
 * in the list comes back as a change message, which reloads the names and is passed on through
 * tuningBroadcaster. New and Edit open one overlay that is created on first use and then kept;
 * when it hides, componentVisibilityChanged() reloads the list. resized() decides both the layout
 * and which buttons show, so a change of mode must call it even though the size is the same.
 */
#include "pages/tuner/TemperamentChooserEditor.h"

#include "model/TuningManager.h"
#include "state/AppState.h"
#include "widgets/ColourSetting.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1d1d1d;
constexpr int initialWidth = 600, initialHeight = 400;

constexpr ColourSetting selectColours[] = {
    { juce::TextButton::buttonColourId, 0x00000000 },  { juce::TextButton::buttonOnColourId, 0xff66ccff },
    { juce::TextButton::textColourOffId, 0xff66ccff }, { juce::TextButton::textColourOnId, 0xff020202 },
    { KavoTextButton::outlineColourId, 0x00000000 },
};

// Flex settings of one item, in pixels apart from grow, which is its share of the space left over;
// 0 keeps the item at its minimum along the main axis.
struct Cell
{
    float minWidth, minHeight, margin, grow;
};
struct PageLayout
{
    Cell list{ 80.0f, 34.0f, 2.0f, 1.0f };
    Cell buttonRow{ 80.0f, 40.0f, 2.0f, 0.0f };
    // While browsing.
    Cell browseButton{ 80.0f, 34.0f, 2.0f, 0.0f };
    // The growing gap takes all spare width, which keeps New and Edit at the left and Select at
    // the right.
    Cell browseGap{ 10.0f, 0.0f, 0.0f, 1.0f };
    Cell browseSelect{ 80.0f, 34.0f, 2.0f, 0.0f };
    // While selecting.
    Cell selectingButton{ 60.0f, 34.0f, 2.0f, 0.0f };
    Cell selectingGap{ 2.0f, 0.0f, 0.0f, 1.0f };
    // Gap and Select both grow by 1 here, so they divide the spare width equally on top of their
    // minimums.
    Cell selectingSelect{ 60.0f, 34.0f, 2.0f, 1.0f };
};
constexpr PageLayout layout;

juce::FlexItem cell (juce::FlexItem item, const Cell& c)
{
    return item.withMinWidth (c.minWidth)
        .withMinHeight (c.minHeight)
        .withMargin (juce::FlexItem::Margin (c.margin))
        .withFlex (c.grow);
}

// Pairs a button member with its drawing file, so that the constructor can set the images in a
// loop. A drawing that cannot be created leaves its button without images.
struct Icon
{
    KavoDrawableButton TemperamentChooserEditor::*button;
    const char* file;
};
constexpr Icon icons[] = {
    { &TemperamentChooserEditor::selectAllButton, "select-all.svg" },
    { &TemperamentChooserEditor::selectNoneButton, "select-none.svg" },
    { &TemperamentChooserEditor::shareButton, "share.svg" },
    { &TemperamentChooserEditor::deleteButton, "delete.svg" },
};
} // namespace

TemperamentChooserEditor::TemperamentChooserEditor (bool)
    : newButton (TRANS ("New"))
    , editButton (TRANS ("Edit"))
    , selectButton (TRANS ("Select"))
    , selectAllButton (TRANS ("Select All"), juce::DrawableButton::ImageFitted)
    , selectNoneButton (TRANS ("Select None"), juce::DrawableButton::ImageFitted)
    , shareButton (TRANS ("Share"), juce::DrawableButton::ImageFitted)
    , deleteButton (TRANS ("Delete"), juce::DrawableButton::ImageFitted)
{
    title = TRANS ("Alternate Temperament");

    addAndMakeVisible (chooser);
    chooser.addChangeListener (this);

    applyColours (selectButton, selectColours);
    // The button changes its own toggle state before listeners are called, so buttonClicked()
    // reads the new mode from it.
    selectButton.setClickingTogglesState (true);

    for (const auto& icon : icons)
        if (auto drawing = ResourceDrawings::create (icon.file))
            (this->*icon.button).setImages (drawing.get());

    for (juce::Button* b : std::initializer_list<juce::Button*>{
             &newButton, &editButton, &selectButton, &selectAllButton, &selectNoneButton, &shareButton, &deleteButton })
    {
        b->addListener (this);
        // Added hidden; resized() shows the ones that belong to the mode.
        addChildComponent (b);
    }

    // This comes last because it triggers resized(), which needs the list and the buttons in
    // place.
    setSize (initialWidth, initialHeight);
}

TemperamentChooserEditor::~TemperamentChooserEditor()
{
    // The listeners go before the members are destroyed, so that nothing calls back into this page
    // during its destruction.
    if (editor != nullptr)
        editor->removeComponentListener (this);
    chooser.removeChangeListener (this);
}

//==============================================================================
void TemperamentChooserEditor::updateControls()
{
    chooser.refreshData();
}

void TemperamentChooserEditor::visibilityChanged()
{
    if (!isVisible())
        return;
    // The names must be reloaded before the search below, since row numbers depend on how many
    // user temperaments there are.
    updateControls();

    // From the last row, so that a factory temperament wins over a user one of
    // the same name; the row is noted first, so selecting it sends nothing.
    const auto current = AppState::getInstance()->config.custom_temperament;
    for (int row = chooser.getNumRows(); --row >= 0;)
    {
        if (chooser.getNameForRow (row) == current)
        {
            chooser.lastSelectedRow = row;
            chooser.listBox.selectRow (row);
            chooser.listBox.scrollToEnsureRowIsOnscreen (row);
            return;
        }
    }
    // No row bears the current name. The note is cleared first, so the deselection is no new
    // choice, and New and Edit fall back to the model's current temperament.
    chooser.lastSelectedRow = -1;
    chooser.listBox.deselectAllRows();
}

void TemperamentChooserEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &chooser)
        return;
    // By the time this message arrives the chooser has already updated the configuration and the
    // model, so the pages told next read the new temperament.
    updateControls();
    AppState::getInstance()->tuningBroadcaster.sendChangeMessage();
}

void TemperamentChooserEditor::componentVisibilityChanged (juce::Component& component)
{
    // New temperaments, changed names and discarded copies show once the
    // overlay is gone; the list is not refreshed beneath it.
    if (editor != nullptr && &component == editor.get() && !editor->isVisible())
        chooser.refreshData();
}

//==============================================================================
void TemperamentChooserEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

bool TemperamentChooserEditor::getUnscrolled()
{
    return true;
}

void TemperamentChooserEditor::resized()
{
    // Visibility follows two flags: the chooser's mode picks the group of buttons, and
    // selectAllNext picks which of the two selection buttons takes the shared place.
    const bool selecting = chooser.isSelecting();
    newButton.setVisible (!selecting);
    editButton.setVisible (!selecting);
    shareButton.setVisible (selecting);
    deleteButton.setVisible (selecting);
    selectAllButton.setVisible (selecting && selectAllNext);
    selectNoneButton.setVisible (selecting && !selectAllNext);
    selectButton.setVisible (true);

    // The items are rebuilt on each call, as adding to the old ones would lay out the same buttons
    // twice.
    buttonRow.items.clear();
    buttonRow.flexDirection = juce::FlexBox::Direction::row;
    if (selecting)
    {
        buttonRow.items.add (cell (juce::FlexItem (shareButton), layout.selectingButton));
        buttonRow.items.add (
            cell (juce::FlexItem (selectAllNext ? selectAllButton : selectNoneButton), layout.selectingButton));
        buttonRow.items.add (cell (juce::FlexItem (deleteButton), layout.selectingButton));
        buttonRow.items.add (cell (juce::FlexItem(), layout.selectingGap));
        buttonRow.items.add (cell (juce::FlexItem (selectButton), layout.selectingSelect));
    }
    else
    {
        buttonRow.items.add (cell (juce::FlexItem (newButton), layout.browseButton));
        buttonRow.items.add (cell (juce::FlexItem (editButton), layout.browseButton));
        buttonRow.items.add (cell (juce::FlexItem(), layout.browseGap));
        buttonRow.items.add (cell (juce::FlexItem (selectButton), layout.browseSelect));
    }

    mainBox.items.clear();
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    mainBox.items.add (cell (juce::FlexItem (chooser), layout.list));
    // The item refers to buttonRow rather than copying it, so the row is a member and is filled
    // before the layout runs. At a height of 400 the row takes 40 plus margins of 2 above and
    // below, and the list gets 352.
    mainBox.items.add (cell (juce::FlexItem (buttonRow), layout.buttonRow));
    mainBox.performLayout (getLocalBounds());

    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

//==============================================================================
void TemperamentChooserEditor::buttonClicked (juce::Button* b)
{
    if (b == &newButton)
        newTemperament();
    else if (b == &editButton)
        editTemperament();
    else if (b == &selectButton)
    {
        // The mode has to change before resized(), which asks the chooser for it.
        chooser.setSelecting (selectButton.getToggleState());
        resized();
    }
    else if (b == &selectAllButton)
        selectAll();
    else if (b == &selectNoneButton)
        selectNone();
    else if (b == &shareButton)
        shareSelected();
    else if (b == &deleteButton)
        deleteSelected();
}

void TemperamentChooserEditor::newTemperament()
{
    auto* tuning = AppState::getInstance()->tuningManager;
    if (tuning == nullptr)
        return;

    // The source is the row chosen last. The user flag is kept beside the name because a user and
    // a factory temperament may share one, and it decides which of them is copied.
    auto name = chooser.getSelectedTemperamentName();
    auto fromUser = chooser.isUserRow (chooser.lastSelectedRow);
    if (chooser.lastSelectedRow < 0)
    {
        name = tuning->getTemperament();
        fromUser = tuning->isCurrentUserTemperament();
    }

    // A source called "Pure" with the short name "P" gives "Pure Copy" and "PC". If the source is
    // not found, the copy gets a name but no short name or offsets from it.
    auto copy = std::make_unique<KavoAudio::PitchTemperament>();
    copy->name = name + " Copy";
    copy->carried = -1;
    const KavoAudio::PitchTemperament* source =
        fromUser ? tuning->getUserTemperament (name) : tuning->getTemperament (name);
    if (source != nullptr)
    {
        copy->shortName = source->shortName + "C";
        copy->offsets = source->offsets;
    }

    // The name is saved before the copy is moved into the model. An earlier user temperament of
    // that name is removed first, so the lookup by name in showTemperamentEditor() finds the new
    // one; copying the same source twice therefore replaces the first copy.
    const auto copyName = copy->name;
    removeUserTemperaments ({ copyName });
    tuning->userTemperaments.push_back (std::move (copy));
    showTemperamentEditor (copyName, true);
}

// With no row chosen, the model's current temperament is opened. The list's selection and the
// current temperament stay as they are.
void TemperamentChooserEditor::editTemperament()
{
    auto name = chooser.getSelectedTemperamentName();
    if (chooser.lastSelectedRow < 0)
        if (auto* tuning = AppState::getInstance()->tuningManager)
            name = tuning->getTemperament();
    showTemperamentEditor (name, false);
}

void TemperamentChooserEditor::selectAll()
{
    auto& list = chooser.listBox;
    // Starting from an empty selection drops a factory row that was chosen alone. With 3 user
    // temperaments, rows 0, 1 and 2 end up selected and row 2 is current.
    list.deselectAllRows();
    // One by one, so that each becomes current in turn and the last one stays.
    for (int row = 0; row < chooser.userCount; ++row)
        list.selectRow (row, true, false);
    selectAllNext = false;
    resized();
}

void TemperamentChooserEditor::selectNone()
{
    // Deselecting reports row -1, which has no name, so the current temperament stays in force
    // although no row is marked.
    chooser.listBox.deselectAllRows();
    selectAllNext = true;
    resized();
}

void TemperamentChooserEditor::deleteSelected()
{
    // The names are read while the rows are still selected. The selection is then cleared before
    // the removal, because the remaining rows move up and the old row numbers would point at other
    // temperaments.
    const auto names = chooser.getSelectedCustomTemperamentNames();
    chooser.listBox.deselectAllRows();
    removeUserTemperaments (names);
    chooser.refreshData();
}

void TemperamentChooserEditor::removeUserTemperaments (const juce::StringArray& names)
{
    auto& state = *AppState::getInstance();
    auto* tuning = state.tuningManager;
    if (tuning == nullptr)
        return;

    // Asked before the removal, since afterwards the model has already moved to another
    // temperament. A current factory temperament that merely shares a name with a removed one does
    // not count.
    const bool currentGoes = tuning->isCurrentUserTemperament() && names.contains (tuning->getTemperament());
    for (const auto& name : names)
        tuning->removeUserTemperament (name);
    if (!currentGoes)
        return;

    // The model chose again by name; with no factory temperament of that name
    // it fell back to equal temperament, which has no name to show.
    if (tuning->getTemperament().isEmpty())
        tuning->setTemperament (factoryDefaultTemperament);
    state.config.custom_temperament = tuning->getTemperament();
    state.tuningBroadcaster.sendChangeMessage();
}

//==============================================================================
TemperamentEditor& TemperamentChooserEditor::getOrCreateEditor()
{
    // The overlay is created hidden and reused. Listening to it is what tells this page when Done
    // or Cancel has closed it.
    if (editor == nullptr)
    {
        editor = std::make_unique<TemperamentEditor>();
        editor->setSize (initialWidth, initialHeight);
        addChildComponent (*editor);
        editor->addComponentListener (this);
    }
    return *editor;
}

void TemperamentChooserEditor::showTemperamentEditor (const juce::String& name, bool isNew)
{
    auto& overlay = getOrCreateEditor();
    // The overlay may have just been created, or the page resized before that, so it is fitted
    // here as well as in resized().
    overlay.setBounds (getLocalBounds());

    if (auto* tuning = AppState::getInstance()->tuningManager)
    {
        // User temperaments are looked up first and open for editing; a factory one opens for
        // viewing. The overlay receives references to the model's own objects, not copies made
        // here.
        if (auto* user = tuning->getUserTemperament (name))
            overlay.editUserTemperament (*user);
        else if (auto* factory = tuning->getTemperament (name))
            overlay.viewFactoryTemperament (*factory);
    }

    // Set on each opening, as loading a temperament into the overlay does not touch it; cancel()
    // depends on it.
    overlay.isNew = isNew;
    overlay.toFront (false);
    overlay.setVisible (true);
}
