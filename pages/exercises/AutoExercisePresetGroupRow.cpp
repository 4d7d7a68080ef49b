/*
 * Shows one collection as a row and reports taps on it to listeners. The owner sets index,
 * selected and selectMode, then calls updateState(), which reads the name and current collection
 * from AppState. updateLayout() only fills the flex box; resized() applies it to the children. The
 * mouse handlers keep the pressed flag that backgroundColour() turns into a colour.
 */
#include "pages/exercises/AutoExercisePresetGroupRow.h"

#include "model/DroneSequencePresetGroup.h"
#include "state/AppState.h"
#include "widgets/ResourceDrawings.h"

namespace
{
constexpr float nameFont = 18.0f, nameMinimumScale = 0.3f, dimmedAlpha = 0.7f;
// Drawn at these sizes and only ever scaled down into their slots.
constexpr int markWidth = 28, markHeight = 21;
} // namespace

AutoExercisePresetGroupRow::AutoExercisePresetGroupRow()
    : editButton ("editButton", juce::DrawableButton::ImageFitted)
    , editIcon (ResourceDrawings::create ("exercise_list_edit.svg"))
{
    nameLabel.setFont (juce::Font (nameFont));
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (Colours::name));
    nameLabel.setMinimumHorizontalScale (nameMinimumScale);
    // The label and images let clicks through, so a press on them reaches the row's own mouse
    // handlers.
    nameLabel.setInterceptsMouseClicks (false, false);

    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    checkmark.setImage (ResourceDrawings::getImage ("exercise_tick.svg", markWidth, markHeight));
    checkmark.setImagePlacement (placement);
    checkmark.setInterceptsMouseClicks (false, false);
    chevron.setImage (ResourceDrawings::getImage ("exercise_chevron.svg", markWidth, markHeight));
    chevron.setImagePlacement (placement);
    chevron.setAlpha (dimmedAlpha);
    chevron.setInterceptsMouseClicks (false, false);

    editButton.setImages (editIcon.get());
    editButton.setAlpha (dimmedAlpha);
    editButton.addListener (this);

    // Tick and chevron start hidden; updateState() decides which of them shows once the row has
    // its index and mode.
    addChildComponent (checkmark);
    addAndMakeVisible (nameLabel);
    addChildComponent (editButton); // no state of the list shows it
    addChildComponent (chevron);
    updateLayout();
}

AutoExercisePresetGroupRow::~AutoExercisePresetGroupRow() = default;

bool AutoExercisePresetGroupRow::isCurrentCollection() const
{
    return index == AppState::getInstance()->config.current_seq_group;
}

void AutoExercisePresetGroupRow::updateState()
{
    // The result is used directly, so index must name an existing group by the time this runs.
    const auto name = AppState::getInstance()->config.getDroneSeqGroup (index)->name;
    if (nameLabel.getText() != name)
        nameLabel.setText (name, juce::dontSendNotification);
    checkmark.setVisible (selectMode ? selected : isCurrentCollection());
    chevron.setVisible (!selectMode);
    repaint();
}

void AutoExercisePresetGroupRow::updateLayout()
{
    editButton.setVisible (false);
    // Starting from an empty box keeps repeated calls from adding the same items twice.
    rowBox = {};
    rowBox.flexDirection = juce::FlexBox::Direction::row;
    const auto centred = juce::FlexItem::AlignSelf::center;
    rowBox.items.add (
        juce::FlexItem (checkmark).withMinWidth (32).withMinHeight (16).withMaxHeight (24).withAlignSelf (centred));
    rowBox.items.add (juce::FlexItem (nameLabel).withMinWidth (100).withMinHeight (16).withFlex (1));
    // The tick and chevron slots are equally wide and stay reserved while hidden, which keeps the
    // name centred. In a row 320 wide each takes 36 with margins, leaving 320 - 72 - 4 = 244 for
    // the name.
    rowBox.items.add (juce::FlexItem (chevron).withMinWidth (32).withMinHeight (24).withAlignSelf (centred));
    for (auto& item : rowBox.items)
        item.margin = juce::FlexItem::Margin (2);
}

void AutoExercisePresetGroupRow::resized()
{
    rowBox.performLayout (getLocalBounds());
}

// The first match wins: a press covers selection, and selection covers the current collection,
// which is not tinted in select mode.
juce::Colour AutoExercisePresetGroupRow::backgroundColour() const
{
    if (pressed)
        return juce::Colour (Colours::pressed);
    if (selected)
        return juce::Colour (Colours::selected);
    if (isCurrentCollection() && !selectMode)
        return juce::Colour (Colours::current);
    return juce::Colour (Colours::normal);
}

void AutoExercisePresetGroupRow::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour());
}

void AutoExercisePresetGroupRow::mouseDown (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
    {
        pressed = true;
        repaint();
    }
}

void AutoExercisePresetGroupRow::mouseUp (const juce::MouseEvent& e)
{
    // The row is still used after this call, so a listener must not delete it from the callback.
    // Releasing outside the row sends nothing.
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        listeners.call ([this] (Listener& l) { l.aecPresetGroupRowSelected (this); });
    pressed = false;
    repaint();
}

void AutoExercisePresetGroupRow::buttonClicked (juce::Button* b)
{
    if (b == &editButton)
        listeners.call ([this] (Listener& l) { l.aecPresetGroupRowEditSelected (this); });
}
