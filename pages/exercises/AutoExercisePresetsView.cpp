/*
 * Shows either the list of collections or the editor for one of them, as viewMode says, under a
 * top bar shared by both. groupEditView.groupIndex names the open collection: the title is read
 * from it and a rename is written to it. A switch sets viewMode first, then updateState()
 * refreshes the title and editor, and setupLayout() rebuilds the flex boxes and places the
 * children. Button presses and notices from the two child views arrive here and either change the
 * mode or go on to the listeners.
 */
#include "pages/exercises/AutoExercisePresetsView.h"

#include "model/DroneSequencePresetGroup.h"
#include "state/AppState.h"
#include "widgets/PopupClosing.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr float titleFont = 18.0f;

MVConfig& config()
{
    return AppState::getInstance()->config;
}
} // namespace

// Starts in the editor and builds its boxes, but leaves the title's text and editability to
// updateState().
AutoExercisePresetsView::AutoExercisePresetsView()
    : closeButton (TRANS ("Close"), juce::DrawableButton::ImageFitted)
    , crossIcon (ResourceDrawings::create ("close-cross.svg"))
{
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (juce::Font (titleFont));
    titleLabel.onTextChange = [this] { titleEdited(); };

    selectBackButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    selectBackButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::buttonOn));
    selectBackButton.setColour (juce::TextButton::textColourOffId, juce::Colour (Colours::textOff));
    selectBackButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Colours::textOn));
    selectBackButton.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    selectBackButton.addListener (this);
    closeButton.setImages (crossIcon.get());
    closeButton.addListener (this);

    // Looks up getPreset at each call, so the owner may set or replace it after construction;
    // until then the stored exercise is used.
    groupEditView.getPreset = [this]() -> DroneSequencePreset&
    { return getPreset ? getPreset() : config().currentDroneSequencePreset; };
    groupEditView.addListener (this);
    groupsListView.addListener (this);

    // The list's type is spelled out because the pointers have different classes, from which no
    // common element type could be deduced.
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &titleLabel, &selectBackButton, &closeButton,
                                                                       &groupEditView, &groupsListView })
        addAndMakeVisible (c);
    viewMode = editorMode;
    setupPortraitLayout();
}

AutoExercisePresetsView::~AutoExercisePresetsView()
{
    groupsListView.removeListener (this);
    groupEditView.removeListener (this);
}

//==============================================================================
void AutoExercisePresetsView::updateState()
{
    groupEditView.updateState();
    if (viewMode == listMode)
    {
        // Set without notification, here and in the editor branch, so that only an edit by the
        // user reaches titleEdited().
        titleLabel.setText (TRANS ("MV Exercise Collections"), juce::dontSendNotification);
        titleLabel.setEditable (false, false);
        titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        titleLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    }
    else
    {
        titleLabel.setText (config().getDroneSeqGroup (groupEditView.groupIndex)->name, juce::dontSendNotification);
        titleLabel.setEditable (true, false);
        titleLabel.setColour (juce::Label::backgroundColourId, juce::Colour (Colours::titleBackground));
        titleLabel.setColour (juce::Label::outlineColourId, juce::Colour (Colours::titleOutline));
    }
    groupEditView.resized();
}

void AutoExercisePresetsView::titleEdited()
{
    // Single-click editing is on only while the editor shows, so this test keeps the list's
    // heading from being stored as a collection's name.
    if (titleLabel.isEditableOnSingleClick())
        config().getDroneSeqGroup (groupEditView.groupIndex)->name = titleLabel.getText();
    listeners.call ([this] (AutoExercisePresetsViewListener& l) { l.aecPresetsViewChangedGroup (this); });
}

void AutoExercisePresetsView::setupPortraitLayout()
{
    // Both boxes are emptied before they are filled; otherwise each call would append the same
    // components again.
    topBar = {};
    topBar.flexDirection = juce::FlexBox::Direction::row;
    topBar.items.add (juce::FlexItem (selectBackButton).withMinWidth (100).withMinHeight (40).withMargin (1));
    topBar.items.add (juce::FlexItem (titleLabel).withMinWidth (60).withMinHeight (40).withFlex (1).withMargin (1));
    topBar.items.add (juce::FlexItem (closeButton).withMinWidth (40).withMinHeight (40).withMargin (1));

    // The cast gives both branches the common base type, as the two views are unrelated classes.
    juce::Component& shown = viewMode == listMode ? (juce::Component&)groupsListView : groupEditView;
    mainBox = {};
    mainBox.flexDirection = juce::FlexBox::Direction::column;
    // The flex item refers to topBar instead of copying it, which is why topBar is a member that
    // lives on until performLayout() runs in resized().
    mainBox.items.add (juce::FlexItem (topBar).withMinWidth (100).withMinHeight (40).withMargin (2));
    mainBox.items.add (juce::FlexItem (shown).withMinWidth (100).withMinHeight (100).withFlex (1).withMargin (2));

    juce::String text;
    if (viewMode == listMode)
    {
        // The button names what a press will do: "Done" while groups are being selected, "Select"
        // otherwise. Its toggle state follows the same flag.
        text = groupsListView.selectMode ? TRANS ("Done") : TRANS ("Select");
        selectBackButton.setToggleState (groupsListView.selectMode, juce::dontSendNotification);
        groupEditView.setVisible (false);
        groupsListView.updateGroups();
        groupsListView.resized();
        groupsListView.setVisible (true);
    }
    else
    {
        groupEditView.updateLayout();
        groupEditView.setVisible (true);
        groupEditView.resized();
        // The leading symbol is given as UTF-8 bytes and needs fromUTF8(), since juce::String's
        // plain char constructor expects ASCII.
        text = juce::String::fromUTF8 ("\xe2\x9d\xae ") + TRANS ("Collections");
        selectBackButton.setToggleState (false, juce::dontSendNotification);
        groupsListView.setVisible (false);
    }
    selectBackButton.setButtonText (text);
    selectBackButton.setVisible (true);
    // The title is what screen readers announce, so it is kept equal to the visible text.
    selectBackButton.setTitle (text);
}

void AutoExercisePresetsView::setupLayout()
{
    // setupPortraitLayout() only describes the layout; without the resized() call the new boxes
    // would take effect only at the next change of size.
    setupPortraitLayout();
    resized();
}

void AutoExercisePresetsView::resized()
{
    mainBox.performLayout (getLocalBounds());
}

//==============================================================================
void AutoExercisePresetsView::buttonClicked (juce::Button* b)
{
    if (b == &closeButton)
        return close();
    if (b != &selectBackButton)
        return;
    // One button has two roles: over the list it turns select mode on or off, over the editor it
    // leads back to the list.
    if (viewMode == listMode)
    {
        auto& list = groupsListView;
        list.selectMode = !list.selectMode;
        for (auto* row : list.rows)
        {
            // Ticks are cleared both on entering and on leaving select mode, so no selection
            // carries over from one round to the next.
            row->selected = false;
            row->selectMode = list.selectMode;
            row->updateState();
            row->updateLayout();
        }
        list.updateSelectionLabel(); // no ticks: "Select group(s)", share and delete off
        list.updateLayout();
        list.resized();
        selectBackButton.setToggleState (list.selectMode, juce::dontSendNotification);
        // Runs after selectMode has been flipped, because the button's text is derived from it.
        setupLayout();
    }
    else
    {
        // Must come before the two calls below, as both branch on viewMode.
        viewMode = listMode;
        updateState();
        setupLayout();
        groupsListView.resized();
    }
}

void AutoExercisePresetsView::close()
{
    // An owner that sets onDismiss takes over closing completely; dismissSelf() is then not called
    // from here.
    if (onDismiss)
        onDismiss();
    else
        dismissSelf();
}

void AutoExercisePresetsView::dismissSelf()
{
    PopupClosing::closeEnclosingSheet (*this);
}

//==============================================================================
void AutoExercisePresetsView::aecGroupEditViewSelectPreset (AutoExerciseGroupEditView*, int)
{
    // The index is not passed on; listeners get only the browser and have to read the choice from
    // elsewhere.
    listeners.call ([this] (AutoExercisePresetsViewListener& l) { l.aecPresetsViewChangedPreset (this); });
}

void AutoExercisePresetsView::aecGroupEditViewUpdated (AutoExerciseGroupEditView*)
{
    // This calls groupEditView.updateState() and resized() in turn, so neither may send this
    // notice unconditionally, or the calls would never end.
    updateState();
}

void AutoExercisePresetsView::aecGroupEditViewPlayStopPressed (AutoExerciseGroupEditView*)
{
    listeners.call ([this] (AutoExercisePresetsViewListener& l) { l.aecPresetsViewPlayStopPressed (this); });
}

void AutoExercisePresetsView::aecGroupEditShouldDismiss (AutoExerciseGroupEditView*)
{
    close();
}

void AutoExercisePresetsView::aecGroupsListViewEditGroup (AutoExerciseGroupsListView*, int index)
{
    if (groupEditView.groupIndex != index)
    {
        groupEditView.groupIndex = index;
        groupEditView.updateState();
    }
    // Both modes are switched off even when the same collection is opened again, so an earlier
    // edit or selection does not stay active.
    groupEditView.setEditMode (false);
    groupEditView.setSelectMode (false);
    if (viewMode != listMode)
        return;
    viewMode = editorMode;
    // Reads the title from groupIndex, which therefore has to be set before this point.
    updateState();
    setupLayout();
    groupEditView.resized();
}
