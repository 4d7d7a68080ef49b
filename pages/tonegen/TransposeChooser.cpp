/*
 * Builds the transposition pop-up and keeps its controls in line with the settings held by
 * AppState. Quick buttons, the notation choice and a slot's set-up write to the settings directly
 * and then announce the change; a concert A number instead travels through referenceValue to
 * valueChanged and on to the action bridge. The constructor only builds the controls, so
 * refreshData has to run before the pop-up is shown. A press on a quick button arrives both as
 * mouse events, which time a hold, and as a click, and holdFired links the two so that a hold is
 * not also taken as a choice.
 */
#include "pages/tonegen/TransposeChooser.h"

#include "controller/ActionBridge.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tonegen/TransposeNames.h"
#include "state/AppState.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/NumericEntryView.h"
#include "widgets/PopupClosing.h"

#include <cstdlib>
#include <utility>

namespace
{
// With their margins, the rows and gaps other than the lists take 22 + 46 + 4 + 20 + 44 + 2 = 138
// of the height. The lists add at least 160 + 4, so the whole column needs a height of 302.
struct Layout
{
    // Margins of neighbouring rows add up, so two rows stand 4 apart.
    float margin = 2.0f; // around every row of the column
    float headerHeight = 18.0f;
    float quickRowHeight = 42.0f;
    float listsMinHeight = 160.0f;
    std::array<float, 3> listFlex{ 1.0f, 1.0f, 2.0f };         // semitones, octaves, instruments
    std::array<float, 3> listMinWidths{ 40.0f, 30.0f, 70.0f }; // the same
    // With shares of 1, 1 and 2 the lists start from 40, 40 and 80, none of them under its minimum
    // of 40, 30 and 70. A smaller unit would make the semitone list start from its minimum and
    // upset the ratio.
    float listBasisUnit = 40.0f;                               // basis of a share of 1
    float gapAboveCaptions = 4.0f;
    float captionsHeight = 16.0f;
    float bottomRowHeight = 40.0f;
    float bottomRowGap = 4.0f; // between the concert A button and the notation choice
    float gapBelow = 2.0f;
    int concertAInset = 4;
};
constexpr Layout layout;

constexpr int semitoneRowHeight = 30, octaveRowHeight = 30, instrumentRowHeight = 28;
constexpr float captionFontHeight = 13.0f;
constexpr float concertAValueFontHeight = 17.0f;
constexpr float headerFontHeight = 16.0f;

AppState& appState()
{
    return *AppState::getInstance();
}

// Call it after the settings are written: a listener that reads them back must find the new
// values.
void announce()
{
    appState().tuningBroadcaster.sendChangeMessage();
}

void setUpList (juce::ListBox& list, juce::ListBoxModel& model, int rowHeight)
{
    list.setModel (&model);
    list.setRowHeight (rowHeight);
    // Scrolling by drag is switched on for every kind of pointer, so a mouse drag moves the list
    // as a finger does.
    if (auto* viewport = list.getViewport())
        viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

// A negative row means that the list has no row for the value. The old selection is then cleared,
// because leaving it would show a value that is not in force.
void selectRowOrNone (juce::ListBox& list, int row)
{
    if (row < 0)
    {
        list.deselectAllRows();
        return;
    }
    list.selectRow (row);
    list.scrollToEnsureRowIsOnscreen (row);
}
} // namespace

TransposeChooser::TransposeChooser()
{
    setUpList (semitoneList, semitoneModel, semitoneRowHeight);
    setUpList (octaveList, octaveModel, octaveRowHeight);
    setUpList (instrumentList, instrumentModel, instrumentRowHeight);
    for (auto* list : { &semitoneList, &octaveList, &instrumentList })
        addAndMakeVisible (*list);

    transposeLabel.setText (TRANS ("Transposition"), juce::dontSendNotification);
    transposeLabel.setFont (juce::Font (headerFontHeight, juce::Font::bold));
    transposeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (transposeLabel);

    for (int k = 0; k < numQuickButtons; ++k)
    {
        auto button = std::make_unique<KavoTextButton>();
        button->setLookAndFeel (&quickLookAndFeel);
        // The button listener reports only finished clicks. Timing a hold needs the press and the
        // release too, so the chooser also listens to the button's own mouse events, without those
        // of its children.
        button->addListener (this);
        button->addMouseListener (this, false);
        addAndMakeVisible (*button);
        quickButtons[(size_t)k] = std::move (button);
    }

    concertAButton.addListener (this);
    addAndMakeVisible (concertAButton);
    // refreshData overwrites the 440 with the stored reference.
    const std::pair<juce::Label*, juce::String> concertALabels[] = { { &concertACaption, TRANS ("Concert A Ref") },
                                                                     { &concertAValue, "440" },
                                                                     { &concertAUnit, "Hz" } };
    for (auto& [label, text] : concertALabels)
    {
        label->setText (text, juce::dontSendNotification);
        // The labels lie over the button: a tap on them is a tap on it.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    concertACaption.setFont (juce::Font (captionFontHeight));
    concertACaption.setJustificationType (juce::Justification::centredBottom);
    concertAValue.setFont (juce::Font (concertAValueFontHeight));
    concertAValue.setJustificationType (juce::Justification::centred);
    concertAUnit.setFont (juce::Font (captionFontHeight));
    concertAUnit.setJustificationType (juce::Justification::centredRight);

    notationCaption.setText (TRANS ("Notation"), juce::dontSendNotification);
    notationCaption.setFont (juce::Font (captionFontHeight));
    notationCaption.setJustificationType (juce::Justification::centredBottom);
    addAndMakeVisible (notationCaption);

    // The id follows the notation code, not the place in the list: code 13 comes eleventh but has
    // the id 14. The order can therefore change without altering what a stored code means.
    for (const int notation : notationOrder)
        notationChoice.addItem (KavoAudio::TuningManager::getNotationNameForType ((NotationType)notation),
                                notation + 1);
    notationChoice.addListener (this);
    addAndMakeVisible (notationChoice);

    referenceValue.addListener (this);
    updateQuickButtons();
}

// The models are declared after the lists and so are destroyed before them. Detaching them here
// keeps the lists from holding pointers to dead models while they are taken down themselves.
TransposeChooser::~TransposeChooser()
{
    referenceValue.removeListener (this);
    for (auto* list : { &semitoneList, &octaveList, &instrumentList })
        list->setModel (nullptr);
    for (auto& button : quickButtons)
        button->removeMouseListener (this);
}

//==============================================================================
void TransposeChooser::refreshData()
{
    const auto& config = appState().config;
    // False leaves the instrument selection alone. Several instruments share a transposition, and
    // selecting the first match here would replace the one the player picked.
    updateSelectedState (false);
    semitoneList.updateContent();
    instrumentList.updateContent();

    {
        // Value listeners hear of a change asynchronously: deliver it now, while
        // the flag says it is only the display catching up.
        const juce::ScopedValueSetter<bool> refreshing (updatingValue, true);
        referenceValue = config.reference_freq;
        // The synchronous message also cancels the one the assignment has queued. valueChanged
        // then runs while the flag is set and returns at once; otherwise it would send the
        // reference to the bridge again and call back into refreshData.
        referenceValue.getValueSource().sendChangeMessage (true);
    }
    // The %g format drops trailing zeros: 440.0 is shown as 440, while 441.5 keeps its decimal.
    concertAValue.setText (juce::String::formatted ("%g", config.reference_freq), juce::dontSendNotification);
    notationChoice.setSelectedId (config.notation_type + 1);
}

void TransposeChooser::updateSelectedState (bool withInstrument)
{
    const auto& config = appState().config;
    const int t = config.transpose_note;
    const int o = config.transposeoctave;

    selectRowOrNone (semitoneList, TransposeListModel::rowFor (t));

    // Unlike the other lists, this one still scrolls when no row fits, so that a fixed row is in
    // view wherever the list was left.
    if (const int row = TransposeOctaveListModel::rowFor (o); row >= 0)
        selectRowOrNone (octaveList, row);
    else
    {
        octaveList.deselectAllRows();
        octaveList.scrollToEnsureRowIsOnscreen (TransposeOctaveListModel::rowInViewWithoutShift);
    }

    // For -2 semitones and no octave shift this selects the B♭ Clarinet in row 11, although the
    // Soprano Sax and the B♭ Trumpet have the same values further down.
    if (withInstrument)
        selectRowOrNone (instrumentList, TransposeInstrListModel::firstRowFor (t, o));

    updateQuickButtonStates();
}

void TransposeChooser::updateQuickButtonStates()
{
    const auto& config = appState().config;
    const int t = config.transpose_note;
    for (int k = 0; k < numQuickButtons; ++k)
    {
        // Lit also an octave away: the player reads the same key.
        const int slot = config.quick_transpose[(size_t)k];
        // A slot of -2 is lit for transpositions of -2, 10 and -14, but not for 22, which is 24
        // away. The separate octave setting plays no part, and slots with equal values light
        // together.
        const bool lit = slot == t || std::abs (slot - t) == 12;
        quickButtons[(size_t)k]->setToggleState (lit, juce::dontSendNotification);
    }
}

void TransposeChooser::updateQuickButtons()
{
    const auto& config = appState().config;
    for (int k = 0; k < numQuickButtons; ++k)
        quickButtons[(size_t)k]->setButtonText (TransposeNames::keyOf (config.quick_transpose[(size_t)k]));
}

//==============================================================================
void TransposeChooser::buttonClicked (juce::Button* b)
{
    if (b == &concertAButton)
    {
        // Nothing is stored here: the number entered comes back through referenceValue and
        // valueChanged.
        NumericEntryView::launchEntry (referenceValue, &concertAButton, false, true, true);
        return;
    }
    // The hold flag is read and cleared in one step, so a hold swallows a single click and the
    // next tap counts again.
    if (const int k = quickButtonIndex (b); k >= 0)
    {
        // The release of a hold that opened the set-up list is not a choice.
        if (std::exchange (holdFired, false))
            return;
        quickButtonClicked (k);
    }
}

void TransposeChooser::valueChanged (juce::Value& v)
{
    // JUCE hands its listeners a copy of the Value, so the sources are compared; a comparison of
    // addresses would not match.
    if (!v.refersToSameSourceAs (referenceValue) || updatingValue)
        return;
    const double hz = referenceValue.getValue();
    // Zero, a negative number or text that is not a number goes no further, and the refresh below
    // puts the stored reference back on display.
    if (hz > 0.0)
        if (auto* bridge = appState().actionBridge)
            bridge->setAReferenceHz (hz);
    // Shows the reference in force, whatever was refused.
    refreshData();
}

void TransposeChooser::choiceButtonSelected (KavoChoiceButton* button, int, int id)
{
    if (button != &notationChoice)
        return;
    auto& config = appState().config;
    // Takes back the 1 added for the item id. The code, its name and the global gNotationType
    // change together before the announcement, so that a listener does not meet a mix of old and
    // new notation.
    config.notation_type = id - 1;
    config.notation_type_name = notationChoice.getItemText();
    gNotationType = (NotationType)config.notation_type;
    announce();
}

//==============================================================================
int TransposeChooser::quickButtonIndex (const juce::Component* c) const
{
    for (int k = 0; k < numQuickButtons; ++k)
        if (quickButtons[(size_t)k].get() == c)
            return k;
    // The handlers take -1 as a sign to ignore the event, which covers presses on the chooser's
    // own surface.
    return -1;
}

// Changes the semitones only and keeps the octave shift. From the Tenor Sax at -2 and -1, a slot
// holding -9 leads to -9 and -1, which selects the Baritone Sax.
void TransposeChooser::quickButtonClicked (int slot)
{
    auto& config = appState().config;
    config.transpose_note = config.quick_transpose[(size_t)slot];
    updateSelectedState (true);
    announce();

    if (!dismissOnQuick)
        return;
    // The pop-up may be closed and deleted by other means during the delay; the SafePointer is
    // then null and nothing happens.
    juce::Timer::callAfterDelay (quickCloseDelayMs,
                                 [weak = juce::Component::SafePointer<TransposeChooser> (this)]
                                 {
                                     if (auto* chooser = weak.getComponent())
                                         PopupClosing::closeEnclosingSheet (*chooser);
                                 });
}

void TransposeChooser::mouseDown (const juce::MouseEvent& e)
{
    const int k = quickButtonIndex (e.eventComponent);
    if (k < 0)
        return;
    // A hold can end without a click, for instance when the release falls outside the button.
    // Clearing the flag on each new press keeps such a leftover from swallowing the next tap.
    holdFired = false;
    pressedQuickButton = k;
    startTimer (holdTimerId, holdMs);
}

void TransposeChooser::mouseUp (const juce::MouseEvent& e)
{
    if (quickButtonIndex (e.eventComponent) < 0)
        return;
    // JUCE sends the release to the component that was pressed, even if the pointer has left it,
    // so the timer stops wherever the finger lifts.
    stopTimer (holdTimerId);
    pressedQuickButton = -1;
}

void TransposeChooser::timerCallback (int timerId)
{
    if (timerId != holdTimerId)
        return;
    // JUCE timers repeat until stopped; without this the set-up list would be opened again every
    // 800 ms of a longer hold.
    stopTimer (holdTimerId);
    if (pressedQuickButton < 0)
        return;
    holdFired = true;
    showQuickSetup (pressedQuickButton);
}

// The rows must stay in the order of QuickSetupItem, because the choice is passed on as such an
// item. The transposition is read once on opening, so the value stored is the one the first row
// names, even if the setting has changed meanwhile.
void TransposeChooser::showQuickSetup (int slot)
{
    auto* button = quickButtons[(size_t)slot].get();
    auto* top = getTopLevelComponent();
    const int t = appState().config.transpose_note;

    juce::Array<GenericItemChooserItem> items;
    items.add (GenericItemChooserItem (TRANS ("Set to: ") + TransposeNames::describe (t)));
    items.add (GenericItemChooserItem (TRANS ("Reset to default")));

    GenericItemChooser::launchPopupChooser (
        items, top->getLocalArea (button, button->getLocalBounds()), top,
        [weak = juce::Component::SafePointer<TransposeChooser> (this), slot, t] (GenericItemChooser*, int item)
        {
            if (auto* chooser = weak.getComponent())
                chooser->applyQuickSetup (slot, item, t);
        },
        -1);
}

// Only the slot changes, not the transposition in force. An item that is neither row, such as -1,
// leaves the slot alone and announces nothing. Label and lit state both depend on the slot's
// value, so both are brought up to date afterwards.
void TransposeChooser::applyQuickSetup (int slot, int item, int transposition)
{
    if (!juce::isPositiveAndBelow (slot, numQuickButtons))
        return;
    auto& slotValue = appState().config.quick_transpose[(size_t)slot];
    if (item == setToCurrent)
        slotValue = transposition;
    else if (item == resetToDefault)
        slotValue = MVConfig::quickTransposeDefaults[(size_t)slot];
    else
        return;
    announce();
    updateQuickButtons();
    updateQuickButtonStates();
}

//==============================================================================
void TransposeChooser::resized()
{
    const float m = layout.margin;
    // Fixed rows keep their height; only the lists give and take room.
    auto row = [m] (juce::FlexItem item, float height)
    { return item.withHeight (height).withMargin (m).withFlex (0.0f, 0.0f); };
    auto gap = [] (float height) { return juce::FlexItem().withHeight (height).withFlex (0.0f, 0.0f); };

    // A FlexItem keeps just a pointer to a nested box, so this box and the ones below must stay
    // alive until performLayout has run.
    juce::FlexBox quickRow;
    for (auto& button : quickButtons)
        quickRow.items.add (juce::FlexItem (*button).withFlex (1.0f).withMargin ({ 0, m, 0, m }));

    // In a chooser 336 wide, the outer margin leaves 332 and the lists' own margins 320, which the
    // shares divide into 80, 80 and 160.
    juce::FlexBox lists;
    juce::ListBox* listBoxes[] = { &semitoneList, &octaveList, &instrumentList };
    for (size_t i = 0; i < 3; ++i)
        // JUCE's flex box starts each item from the larger of its basis and its
        // minimum width: a basis in the lists' ratio, above every minimum, keeps
        // the ratio of the shares.
        lists.items.add (juce::FlexItem (*listBoxes[i])
                             .withFlex (layout.listFlex[i], 1.0f, layout.listFlex[i] * layout.listBasisUnit)
                             .withMinWidth (layout.listMinWidths[i])
                             .withMargin ({ 0, m, 0, m }));

    juce::FlexBox captions, bottomRow;
    captions.items.add (juce::FlexItem (concertACaption).withFlex (1.0f));
    captions.items.add (juce::FlexItem (notationCaption).withFlex (1.0f));
    const float halfGap = layout.bottomRowGap / 2.0f;
    bottomRow.items.add (juce::FlexItem (concertAButton).withFlex (1.0f).withMargin ({ 0, halfGap, 0, 0 }));
    bottomRow.items.add (juce::FlexItem (notationChoice).withFlex (1.0f).withMargin ({ 0, 0, 0, halfGap }));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (row (juce::FlexItem (transposeLabel), layout.headerHeight));
    column.items.add (row (juce::FlexItem (quickRow), layout.quickRowHeight));
    column.items.add (juce::FlexItem (lists).withFlex (1.0f).withMinHeight (layout.listsMinHeight).withMargin (m));
    column.items.add (gap (layout.gapAboveCaptions));
    column.items.add (row (juce::FlexItem (captions), layout.captionsHeight));
    column.items.add (row (juce::FlexItem (bottomRow), layout.bottomRowHeight));
    column.items.add (gap (layout.gapBelow));
    column.performLayout (getLocalBounds());

    // The value and its unit sit inside the concert A button.
    const auto button = concertAButton.getBounds();
    // The button has its new bounds only after performLayout. For a button 160 wide at x = 0, the
    // unit gets 152 from x = 4 and the value the middle half, 80 from x = 40.
    const auto inside = button.reduced (layout.concertAInset);
    concertAUnit.setBounds (inside);
    concertAValue.setBounds (inside.withX (button.getX() + button.getWidth() / 4).withWidth (button.getWidth() / 2));

    touchOverlay.layOut();
}
