/*
 * Builds a one-row button bar with two faces: delete, copy and paste in edit mode, or the
 * metronome, auto-advance, loop and tempo buttons otherwise. setEditMode picks the face and then
 * calls resized, which refills the flex box from editMode, so visibility and layout follow the
 * same flag. Clicks on delete, copy and paste pass through buttonClicked straight to the editor,
 * whose pointer may be null. The destructor still calls the editor, so the editor must outlive the
 * bar or have its pointer cleared first.
 */
#include "pages/presets/MetroPresetGroupsToolbarView.h"

#include "pages/presets/MetroPresetGroupEditView.h"
#include "widgets/ResourceDrawings.h"

namespace
{
/** Minimum widths of the one-row layout; buttons are 32 high at least, 2 px margins. */
struct ToolbarLayout
{
    static constexpr float add = 40, edit = 54, editMinHeight = 32, editMaxHeight = 44;
    static constexpr float command = 60;
    static constexpr float metronome = 46, metronomeWide = 60, advance = 60, loop = 40, tempo = 60;
    static constexpr float minHeight = 32, margin = 2, textPadding = 6;
};
} // namespace

MetroPresetGroupsToolbarView::MetroPresetGroupsToolbarView (MetroPresetGroupEditView* groupEditor)
    : editor (groupEditor)
    , addPresetButton ("addPresetButton", juce::DrawableButton::ImageFitted)
    , editButton (TRANS ("Edit"))
    , deleteButton (TRANS ("Delete"), juce::DrawableButton::ImageFitted)
    , copyButton (TRANS ("Copy"), juce::DrawableButton::ImageFitted)
    , pasteButton (TRANS ("Paste"), juce::DrawableButton::ImageFitted)
    , metronomeButton (TRANS ("Metronome"), juce::DrawableButton::ImageFitted)
    , autoAdvanceButton (TRANS ("Auto Advance Presets"), juce::DrawableButton::ImageOnButtonBackground)
    , loopButton (TRANS ("Loop"), juce::DrawableButton::ImageOnButtonBackground)
    , addIcon (ResourceDrawings::create ("preset_add.svg"))
    , deleteIcon (ResourceDrawings::create ("delete.svg"))
    , copyIcon (ResourceDrawings::create ("preset_copy.svg"))
    , pasteIcon (ResourceDrawings::create ("preset_paste.svg"))
    , playIcon (ResourceDrawings::create ("metronome-play.svg"))
    , stopIcon (ResourceDrawings::create ("metronome-stop.svg"))
    , advanceIcon (ResourceDrawings::create ("preset_advance.svg"))
    , loopIcon (ResourceDrawings::create ("preset_loop.svg"))
{
    // Set on the bar so that the child buttons inherit it; resized measures the Edit/Done text
    // with the same object.
    setLookAndFeel (&lookAndFeel);
    addPresetButton.setImages (addIcon.get());
    deleteButton.setImages (deleteIcon.get());
    copyButton.setImages (copyIcon.get());
    pasteButton.setImages (pasteIcon.get());
    metronomeButton.setImages (playIcon.get());
    autoAdvanceButton.setImages (advanceIcon.get());
    loopButton.setImages (loopIcon.get());
    for (auto* b : { &deleteButton, &copyButton, &pasteButton })
        b->addListener (this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &addPresetButton, &editButton, &deleteButton,
                                                                       &copyButton, &pasteButton, &metronomeButton,
                                                                       &autoAdvanceButton, &loopButton, &tempoButton })
        addAndMakeVisible (c);
    // addAndMakeVisible has just shown all nine buttons, so the first mode has to be applied after
    // it to hide delete, copy and paste.
    setEditMode (false);
}

MetroPresetGroupsToolbarView::~MetroPresetGroupsToolbarView()
{
    // If the editor already holds another toolbar, clearing the pointer here would cut that link,
    // hence the comparison.
    if (editor != nullptr && editor->getToolbar() == this)
        editor->setToolbar (nullptr);
    // The look and feel is a member and dies before the Component base does, so the bar has to let
    // go of it first.
    setLookAndFeel (nullptr);
}

void MetroPresetGroupsToolbarView::setEditMode (bool on)
{
    editMode = on;
    editButton.setButtonText (on ? TRANS ("Done") : TRANS ("Edit"));
    // Without a notification, setting the mode from code does not come back to listeners as a
    // click.
    editButton.setToggleState (on, juce::dontSendNotification);
    for (auto* b : { &deleteButton, &copyButton, &pasteButton })
        b->setVisible (on);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{ &metronomeButton, &autoAdvanceButton, &loopButton, &tempoButton })
        c->setVisible (!on);
    // Showing and hiding buttons does not change the bar's size, so no layout would follow without
    // this call.
    resized();
}

void MetroPresetGroupsToolbarView::setPlaying (bool playing)
{
    const auto* shown = playing ? stopIcon.get() : playIcon.get();
    if (metronomeButton.getNormalImage() != shown)
        metronomeButton.setImages (shown);
}

void MetroPresetGroupsToolbarView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentBlack);
}

void MetroPresetGroupsToolbarView::resized()
{
    using L = ToolbarLayout;
    // With a grow of 0 a button keeps its minimum width; a positive grow gives it a share of the
    // width left over.
    auto button = [] (juce::Component& c, float w, float grow = 0.0f)
    { return juce::FlexItem (c).withMinWidth (w).withMinHeight (L::minHeight).withFlex (grow).withMargin (L::margin); };

    // Starting from an empty box keeps repeated calls from adding the same buttons again.
    box = {};
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::center;
    box.items.add (button (addPresetButton, L::add).withHeight ((float)getHeight() - 2 * L::margin));
    // At least the minimum, and wide enough for "Done" or "Edit" in the big text.
    const float editHeight = juce::jlimit (L::editMinHeight, L::editMaxHeight, (float)getHeight());
    const float textWidth =
        (float)lookAndFeel.getTextButtonFont (editButton, (int)editHeight).getStringWidth (editButton.getButtonText());
    // A text 50 wide asks for 50 + 2 * 6 = 62, which beats the minimum of 54; a text of up to 42
    // stays at 54.
    box.items.add (juce::FlexItem (editButton)
                       .withMinWidth (juce::jmax (L::edit, textWidth + 2 * L::textPadding))
                       .withMinHeight (L::editMinHeight)
                       .withMaxHeight (L::editMaxHeight)
                       .withHeight (editHeight)
                       .withMargin (L::margin));
    if (editMode)
    {
        for (auto* b : { &deleteButton, &copyButton, &pasteButton })
            box.items.add (button (*b, L::command).withHeight ((float)getHeight() - 2 * L::margin));
    }
    else
    {
        // This empty item and the tempo button both have flex 1, so they halve the spare width. At
        // width 401 with a 54 px Edit button, minimums and margins take 338 and leave 63: the gap
        // gets about 31 and tempo grows from 60 to about 91.
        box.items.add (juce::FlexItem().withFlex (1));
        const float h = (float)getHeight() - 2 * L::margin;
        box.items.add (
            button (metronomeButton, getWidth() >= wideFrom ? L::metronomeWide : L::metronome).withHeight (h));
        box.items.add (button (autoAdvanceButton, L::advance).withHeight (h));
        box.items.add (button (loopButton, L::loop).withHeight (h));
        box.items.add (button (tempoButton, L::tempo, 1).withHeight (h));
    }
    box.performLayout (getLocalBounds());
}

void MetroPresetGroupsToolbarView::buttonClicked (juce::Button* b)
{
    // A bar built without an editor ignores these clicks.
    if (editor == nullptr)
        return;
    if (b == &deleteButton)
        editor->deleteRangePressed();
    else if (b == &copyButton)
        editor->editCopyPressed();
    else if (b == &pasteButton)
        editor->editPastePressed();
}
