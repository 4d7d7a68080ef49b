// The preset strip: its controls, their connections and the two layouts.
#include "pages/presets/MetroPresetsViewComponent.h"

#include "controller/ActionBridge.h"
#include "pages/metronome/MetroAssistantView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/ResourceDrawings.h"

namespace
{
struct Colours
{
    // The first byte of each colour is its opacity: the background is half transparent, and the
    // count-in outline, with 00, is not seen at all.
    static constexpr juce::uint32 background = 0x801a1a1a;
    static constexpr juce::uint32 advanceOn = 0xe61a6699, loopOn = 0xe61a6699;
    static constexpr juce::uint32 countInOn = 0xe6996699, countInButton = 0xe6000000, countInOutline = 0x00999999;
    static constexpr juce::uint32 assistantOn = 0xb2993366, droneOn = 0xb2339966;
    static constexpr juce::uint32 countInHint = 0x80ffffff, droneHint = 0x80e4e4e4;
    static constexpr juce::uint32 progressBackground = 0x1abfbfbf, progressForeground = 0xff52ca61;
};

/** Minimum sizes of the flex items in pixels; every item has a margin of 2. */
struct PortraitLayout
{
    // The least height is 3 for the gap and 44 each for the preset row and the control row with
    // their margins, 91 in all.
    static constexpr float topGapWidth = 1.0f, topGapHeight = 3.0f;
    static constexpr float rowWidth = 100.0f, rowHeight = 40.0f, controlRowHeight = 40.0f;
    static constexpr float buttonWidth = 40.0f, advanceWidth = 58.0f, buttonHeight = 38.0f;
    static constexpr float spacer = 10.0f;
};
struct LandscapeLayout
{
    // Buttons may be 34 to 38 high here, while portrait gives them a fixed height.
    static constexpr float buttonWidth = 40.0f, advanceWidth = 60.0f, buttonHeight = 34.0f, maxHeight = 38.0f;
    static constexpr float rowWidth = 50.0f, rowHeight = 38.0f;
};
struct Placement
{
    static constexpr float margin = 2.0f;
    static constexpr int progressX = 6, progressY = 1, progressHeight = 2;
    static constexpr int countInHintAbove = 10, countInHintHeight = 10;
    static constexpr int droneHintOverhang = 30, droneHintAbove = 15, droneHintHeight = 15;
    static constexpr int scrollBarThickness = 3;
    static constexpr float countInHintFont = 9.0f, droneHintFont = 10.0f;
};

std::unique_ptr<juce::Drawable> icon (const char* name)
{
    return ResourceDrawings::create (name);
}
} // namespace

MetroPresetsViewComponent::MetroPresetsViewComponent (juce::Component* ownerComponent)
    : groupButton (TRANS ("Preset Group Editor"), juce::DrawableButton::ImageFitted)
    , autoAdvanceButton (TRANS ("Auto Advance Presets"), juce::DrawableButton::ImageFitted)
    , loopButton (TRANS ("Loop"), juce::DrawableButton::ImageFitted)
    , assistantButton ("metassist", juce::DrawableButton::ImageFitted)
    , countInButton (TRANS ("1-2-\n3-4-"))
    , droneButton ("droneButton")
    , owner (ownerComponent)
    , groupIcon (icon ("preset_group.svg"))
    , advanceIcon (icon ("preset_advance.svg"))
    , holdIcon (icon ("preset_advance_hold.svg"))
    , loopIcon (icon ("preset_loop.svg"))
    , assistantIcon (icon ("metronome_assistant.svg"))
    , droneIcon (icon ("drone.svg"))
{
    using DB = juce::DrawableButton;
    groupButton.setImages (groupIcon.get());
    autoAdvanceButton.setImages (advanceIcon.get());
    autoAdvanceButton.setColour (DB::backgroundOnColourId, juce::Colour (Colours::advanceOn));
    loopButton.setImages (loopIcon.get());
    loopButton.setColour (DB::backgroundOnColourId, juce::Colour (Colours::loopOn));
    assistantButton.setImages (assistantIcon.get());
    assistantButton.setColour (DB::backgroundOnColourId, juce::Colour (Colours::assistantOn));
    droneButton.setImages (droneIcon.get());
    droneButton.setColour (DB::backgroundOnColourId, juce::Colour (Colours::droneOn));
    droneButton.setTitle (TRANS ("Drone Enable"));

    countInButton.setName (TRANS ("Count-In"));
    // The button only borrows this member, so the destructor has to take it away again.
    countInButton.setLookAndFeel (&countInLookAndFeel);
    countInButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Colours::countInOn));
    countInButton.setColour (juce::TextButton::buttonColourId, juce::Colour (Colours::countInButton));
    countInButton.setColour (KavoTextButton::outlineColourId, juce::Colour (Colours::countInOutline));
    // The count-in button reports through these callbacks and is therefore missing from the
    // listener loop below. A pop-up click and a long press both open the options.
    countInButton.onPlainClick = [this] { countInClicked(); };
    countInButton.onPopupClick = [this] { showCountinOptions(); };
    countInButton.onLongPress = [this] { showCountinOptions(); };

    for (auto* b : { (juce::Button*)&groupButton, (juce::Button*)&autoAdvanceButton, (juce::Button*)&loopButton,
                     (juce::Button*)&assistantButton, (juce::Button*)&droneButton })
        b->addListener (this);
    // With true, presses on child components of the group button arrive as well, which is why the
    // mouse methods test with isWithin(). The count-in button is compared directly, so it needs no
    // nested events.
    groupButton.addMouseListener (this, true);
    countInButton.addMouseListener (this, false);

    droneButton.onPress = [this] (bool) { showDroneInfoLabel (true); };
    droneButton.onSustainEnd = [this] { resetPresetDrones (nullptr); };
    // Every state other than DroneOff counts as enabled.
    droneButton.onStateChange = [this] (DroneButton::DroneButtonStates s)
    { setDroneEnabled (s != DroneButton::DroneOff); };

    countInHint.setText (TRANS ("Hold or right click for options"), juce::dontSendNotification);
    countInHint.setFont (juce::Font (Placement::countInHintFont));
    countInHint.setColour (juce::Label::textColourId, juce::Colour (Colours::countInHint));
    countInHint.setJustificationType (juce::Justification::centredRight);
    countInHint.setInterceptsMouseClicks (false, false);
    // The hint is always visible as a component and only its opacity changes, so the animator can
    // fade it in and out. The drone hint works the same way.
    countInHint.setAlpha (0.0f);

    droneHint.setName ("droneInfoLabel");
    droneHint.setText (TRANS ("Hold for drone play mode"), juce::dontSendNotification);
    droneHint.setFont (juce::Font (Placement::droneHintFont, juce::Font::plain));
    droneHint.setColour (juce::Label::textColourId, juce::Colour (Colours::droneHint));
    droneHint.setJustificationType (juce::Justification::centred);
    droneHint.setEditable (false, false, false);
    droneHint.setAlwaysOnTop (true);
    droneHint.setInterceptsMouseClicks (false, false);
    droneHint.setAlpha (0.0f);

    // With this mode a mouse drag scrolls the row too, not just a touch. The preset buttons ask
    // for the mode before they accept a long press.
    presetRow.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    presetRow.setScrollBarThickness (Placement::scrollBarThickness);
    presetRow.setScrollBarsShown (false, true);
    // With false the viewport does not own the content, which is a member here and must not be
    // deleted by it.
    presetRow.setViewedComponent (&presetRowContent, false);

    progressBar.setPercentageDisplay (false);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (Colours::progressBackground));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (Colours::progressForeground));
    progressBar.setInterceptsMouseClicks (false, false);

    // Later children lie above earlier ones, so the two hints come last.
    for (auto* c : std::initializer_list<juce::Component*>{ &presetRow, &groupButton, &autoAdvanceButton, &loopButton,
                                                            &droneButton, &assistantButton, &countInButton,
                                                            &countInHint, &droneHint })
        addAndMakeVisible (*c);
    // Added hidden; the layout methods show it when auto advance is on.
    addChildComponent (progressBar);

    // Only builds the boxes and sets the orientation. Nothing gets its bounds until resized().
    setupPortraitLayout();
}

MetroPresetsViewComponent::~MetroPresetsViewComponent()
{
    stopTimer (hintFadeTimer);
    stopTimer (groupHoldTimer);
    stopTimer (droneHintTimer);
    // The animator belongs to the desktop and outlives this component, so a fade still running is
    // cancelled. With false the hint does not jump to its final state.
    for (auto* c : { (juce::Component*)&countInHint, (juce::Component*)&droneHint })
        juce::Desktop::getInstance().getAnimator().cancelAnimation (c, false);
    if (countinCallOut != nullptr)
        countinCallOut->setVisible (false);
    if (assistantCallOut != nullptr)
        assistantCallOut->setVisible (false);
    // The boxes go before what they show.
    countinCallOut.reset();
    assistantCallOut.reset();
    groupButton.removeMouseListener (this);
    countInButton.removeMouseListener (this);
    countInButton.setLookAndFeel (nullptr);
    presetRow.setViewedComponent (nullptr, false);
}

//==============================================================================
void MetroPresetsViewComponent::setPortrait (bool portrait)
{
    // The setup method also stores the orientation, which resized() then uses to pick the layout.
    if (portrait)
        setupPortraitLayout();
    else
        setupLandscapeLayout();
    resized();
}

void MetroPresetsViewComponent::setupPortraitLayout()
{
    using Item = juce::FlexItem;
    using L = PortraitLayout;
    constexpr auto m = Placement::margin;
    isPortrait = true;

    // Assigning an empty box drops the old items; without that, each call would add every button
    // once more.
    controlRowBox = {};
    controlRowBox.flexDirection = juce::FlexBox::Direction::row;
    controlRowBox.alignItems = juce::FlexBox::AlignItems::center;
    // Minimum and preferred size are equal, so a button neither grows nor shrinks when the strip
    // changes width.
    auto button = [m] (juce::Component& c, float w, float h)
    { return Item (c).withMinWidth (w).withMinHeight (h).withWidth (w).withHeight (h).withMargin (m); };
    controlRowBox.items.add (button (groupButton, L::buttonWidth, L::buttonHeight));
    controlRowBox.items.add (button (autoAdvanceButton, L::advanceWidth, L::buttonHeight));
    // A hidden loop button is left out altogether, so it leaves no gap.
    if (loopButton.isVisible())
        controlRowBox.items.add (button (loopButton, L::buttonWidth, L::buttonHeight));
    // The only item that grows; it pushes the last three buttons to the right edge. A strip 360
    // wide has 356 inside the margins, and without the loop button the others take 238, so this
    // gets 118.
    controlRowBox.items.add (Item().withMinWidth (L::spacer).withMinHeight (L::spacer).withFlex (1.0f));
    controlRowBox.items.add (button (droneButton, L::buttonWidth, L::buttonHeight));
    controlRowBox.items.add (button (assistantButton, L::buttonWidth, L::buttonHeight));
    controlRowBox.items.add (button (countInButton, L::buttonWidth, L::buttonHeight));

    rootBox = {};
    rootBox.flexDirection = juce::FlexBox::Direction::column;
    rootBox.items.add (Item().withMinWidth (L::topGapWidth).withMinHeight (L::topGapHeight));
    // The preset row takes the height the control row leaves: in a strip 120 high, 120 - 3 - 44 -
    // 4 = 69.
    rootBox.items.add (
        Item (presetRow).withMinWidth (L::rowWidth).withMinHeight (L::rowHeight).withFlex (1.0f).withMargin (m));
    // The item points to controlRowBox, which must outlive the layout; as a member it does.
    rootBox.items.add (
        Item (controlRowBox).withMinHeight (L::controlRowHeight).withHeight (L::controlRowHeight).withMargin (m));

    progressBar.setVisible (AppState::getInstance()->config.metroAutoAdvance);
}

void MetroPresetsViewComponent::setupLandscapeLayout()
{
    using Item = juce::FlexItem;
    using L = LandscapeLayout;
    constexpr auto m = Placement::margin;
    isPortrait = false;

    // Only the width is fixed. The height may vary within its limits, and each button is centred
    // in the row.
    auto button = [m] (juce::Component& c, float w)
    {
        return Item (c)
            .withMinWidth (w)
            .withWidth (w)
            .withMinHeight (L::buttonHeight)
            .withMaxHeight (L::maxHeight)
            .withAlignSelf (juce::FlexItem::AlignSelf::center)
            .withMargin (m);
    };
    rootBox = {};
    rootBox.flexDirection = juce::FlexBox::Direction::row;
    rootBox.alignItems = juce::FlexBox::AlignItems::center;
    rootBox.items.add (button (groupButton, L::buttonWidth));
    rootBox.items.add (button (autoAdvanceButton, L::advanceWidth));
    // Everything shares one row here, and the presets take the spare width. At 700 wide without
    // the loop button, 240 goes to the others and 4 to margins, which leaves 456.
    rootBox.items.add (
        Item (presetRow).withMinWidth (L::rowWidth).withMinHeight (L::rowHeight).withFlex (1.0f).withMargin (m));
    // In landscape the loop button stands to the right of the presets, in portrait to their left.
    if (loopButton.isVisible())
        rootBox.items.add (button (loopButton, L::buttonWidth));
    for (auto* c :
         { (juce::Component*)&droneButton, (juce::Component*)&assistantButton, (juce::Component*)&countInButton })
        rootBox.items.add (button (*c, L::buttonWidth));

    progressBar.setVisible (AppState::getInstance()->config.metroAutoAdvance);
}

void MetroPresetsViewComponent::resized()
{
    // The loop button may have come or gone since the boxes were built.
    if (isPortrait)
        setupPortraitLayout();
    else
        setupLandscapeLayout();
    rootBox.performLayout (getLocalBounds());
    // Must follow performLayout(), because the button widths are worked out from the new size of
    // the preset row.
    updatePresetsLayout();

    progressBar.setBounds (Placement::progressX, Placement::progressY, getWidth() - 2 * Placement::progressX,
                           Placement::progressHeight);
    // Fills the right half of the strip just above the count-in button, so its right-aligned text
    // ends at the strip's edge.
    countInHint.setBounds (getWidth() / 2, countInButton.getY() - Placement::countInHintAbove, getWidth() / 2,
                           Placement::countInHintHeight);
    // An open box has to be adjusted as well, since the strip has just changed size.
    if (assistantCallOut != nullptr && assistantCallOut->isVisible())
        updateMetAssistantSize();
    if (countinCallOut != nullptr && countinCallOut->isVisible())
        updateCountinConfigSize();
    droneHint.toFront (false);
    // Reaches 30 pixels past the button on both sides: a button 40 wide gets a hint 100 wide,
    // centred above it.
    droneHint.setBounds (droneButton.getX() - Placement::droneHintOverhang,
                         droneButton.getY() - Placement::droneHintAbove,
                         droneButton.getWidth() + 2 * Placement::droneHintOverhang, Placement::droneHintHeight);
}

void MetroPresetsViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Colours::background));
}

void MetroPresetsViewComponent::updatePresetsLayout()
{
    const int w = presetRow.getWidth();
    const int h = presetRow.getHeight();
    const int n = presetButtons.size();

    // An odd number of buttons fits, so one can sit in the middle.
    int k = w >= 701 ? w / 94 : w / 64;
    // Also turns 0 into 1 for a row narrower than 64, so the division below never has a zero
    // divisor.
    if (k % 2 == 0)
        ++k;
    // Each button has 4 pixels of margin. A row 700 wide gives 10, made 11, and (700 - 44) / 11 =
    // 59; one 800 wide gives 8, made 9, and a width of 84. Rounding down keeps the buttons from
    // exceeding the row.
    const int bw = (w - 4 * k) / k;

    presetRowBox = {};
    presetRowBox.flexDirection = juce::FlexBox::Direction::row;
    presetRowBox.alignItems = juce::FlexBox::AlignItems::flexStart;
    for (auto* b : presetButtons)
        presetRowBox.items.add (juce::FlexItem (*b)
                                    .withMinWidth ((float)bw)
                                    .withWidth ((float)bw)
                                    .withMinHeight ((float)(h - 12))
                                    .withHeight ((float)(h - 12))
                                    .withMargin (2.0f));

    // The content's own position is the scroll offset, so placing it at 0, 0 below scrolls back to
    // the start. The position is saved here and restored after the layout.
    const auto position = presetRow.getViewPosition();
    presetRowContent.setBounds (0, 0, n * (bw + 4) + 4, h - presetRow.getScrollBarThickness());
    presetRowBox.performLayout (presetRowContent.getLocalBounds());
    presetRow.setViewPosition (position);
    // A new width moves the buttons, so the one last asked for may have left the view.
    ensurePresetIsVisible (visibleIndex);
}

void MetroPresetsViewComponent::ensurePresetIsVisible (int index)
{
    // An index that no longer fits the list is ignored and the remembered one is kept.
    if (index < 0 || index >= presetButtons.size())
        return;
    const auto b = presetButtons[index]->getBounds();
    const auto visible = presetRow.getViewArea();
    // Scrolls no further than needed: a button hidden on the left is brought to the left edge, one
    // cut off on the right to the right edge. With buttons 59 wide in a row of 700, number 12 ends
    // at 817, so the view moves to 117.
    if (visible.getX() > b.getX())
        presetRow.setViewPosition (b.getX() - 1, 0);
    else if (!visible.contains (b))
        presetRow.setViewPosition (b.getRight() - visible.getWidth(), 0);
    visibleIndex = index;
}

//==============================================================================
void MetroPresetsViewComponent::timerCallback (int timerId)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    switch (timerId)
    {
    case hintFadeTimer:
        // Timers repeat until stopped, so this one ends itself after its first call.
        stopTimer (hintFadeTimer);
        // The target is the present bounds, so only the opacity changes.
        animator.animateComponent (&countInHint, countInHint.getBounds(), 0.0f, 700, false, 1.0, 1.0);
        break;
    case groupHoldTimer:
        groupLongPressed = true;
        // A drag has already been used to change the group, so holding on after it must not open
        // the groups too.
        if (!groupDragged)
            doShowPresetGroups (false);
        break;
    case droneHintTimer:
        stopTimer (droneHintTimer);
        showDroneInfoLabel (false);
        break;
    default:
        break;
    }
}

void MetroPresetsViewComponent::showDroneInfoLabel (bool show)
{
    // Pressing again while the hint is shown neither restarts the fade nor extends its time.
    if (show == droneHintShown)
        return;
    droneHintShown = show;
    juce::Desktop::getInstance().getAnimator().animateComponent (&droneHint, droneHint.getBounds(), show ? 1.0f : 0.0f,
                                                                 500, false, 1.0, 1.0);
    // When it runs out, timerCallback() calls this method with false, which fades the hint out.
    if (show)
        startTimer (droneHintTimer, droneHintMs);
}

//==============================================================================
// Gestures on the group area

namespace
{
bool isWithin (const juce::Component* c, const juce::Component& ancestor)
{
    // True for the component itself and for anything nested in it, at whatever depth; a null
    // component is within nothing.
    return c == &ancestor || (c != nullptr && ancestor.isParentOf (c));
}
} // namespace

void MetroPresetsViewComponent::mouseDown (const juce::MouseEvent& e)
{
    // Each press may change the group once; mouseDrag() disarms it when it has been used.
    groupDragArmed = true;
    groupDragged = false;
    if (isWithin (e.eventComponent, groupButton))
    {
        groupLongPressed = false;
        startTimer (groupHoldTimer, groupHoldMs);
    }
    // The hint appears only when the count-in is off at the moment of the press.
    if (e.eventComponent == &countInButton && !countInButton.getToggleState())
        juce::Desktop::getInstance().getAnimator().animateComponent (&countInHint, countInHint.getBounds(), 1.0f, 300,
                                                                     false, 1.0, 1.0);
}

void MetroPresetsViewComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (!groupDragArmed)
        return;
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    if (std::abs (dy) < groupDragDistance)
        return;

    // Disarmed before the group changes, so one drag moves a single group however long it gets.
    // Set even when no change follows.
    groupDragArmed = false;
    groupDragged = true;
    auto& state = *AppState::getInstance();
    if (state.actionBridge == nullptr)
        return;
    const int current = state.config.current_met_group;
    // The ends do not wrap: with three groups, dragging up from index 2 or down from index 0 does
    // nothing. The cast keeps the comparison below between signed numbers.
    const int count = (int)state.config.metronomeGroups.size();
    // Upwards: the next group; downwards: the previous one.
    if (dy < 0 && current + 1 < count)
        state.actionBridge->setCurrentMetronomeGroup (current + 1);
    else if (dy > 0 && current >= 1)
        state.actionBridge->setCurrentMetronomeGroup (current - 1);
}

void MetroPresetsViewComponent::mouseUp (const juce::MouseEvent& e)
{
    // A release before the hold time is up stops the timer, so the press stays a short one.
    if (isWithin (e.eventComponent, groupButton))
        stopTimer (groupHoldTimer);
    // While the count-in options are open no fade is started here, so the hint stays.
    if (e.eventComponent == &countInButton && (countinCallOut == nullptr || !countinCallOut->isVisible()))
        startTimer (hintFadeTimer, hintFadeDelayMs);
}
