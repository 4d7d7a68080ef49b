/*
 * Builds the small settings panel for the pitch statistics' reset time and opens it in a call-out.
 * The application's config holds the settings; the view reads them through updateState and writes
 * them back from the two listener callbacks as the user acts. buttonClicked stores which preset is
 * on and then calls updateState to load that preset's time into the slider, while
 * sliderValueChanged stores the time under the active preset and hands it to the tuner if one
 * exists. updateState sets the controls without notifications, so that loading values does not
 * trigger those callbacks.
 */
#include "pages/tuner/PitchStatsOptionsView.h"

#include "engine/AudioTuner.h"
#include "state/AppState.h"
#include "widgets/PopupClosing.h"

namespace
{
struct Layout
{
    float margin = 6.0f;
    float gap = 3.0f;
    float titleHeight = 22.0f;
    float titleFontHeight = 17.0f;
    float toggleHeight = 26.0f;
    float sliderRowHeight = 26.0f;
    float captionWidth = 78.0f;
    float captionFontHeight = 15.0f;
    float helpFontHeight = 13.0f;
    float helpMinHeight = 30.0f;
    float doneWidth = 90.0f;
    float doneHeight = 24.0f;
    int sliderTextBoxWidth = 50;
    int sliderTextBoxHeight = 20;
};
constexpr Layout layout;

struct ToggleColours
{
    juce::uint32 background = 0x9c333333;
    juce::uint32 onBackground = 0xff58beff;
    juce::uint32 text = 0xc9dfdfdf;
    juce::uint32 onText = 0xff111111;
};
constexpr ToggleColours toggleColours;

struct SliderColour
{
    int id;
    juce::uint32 colour;
};
constexpr SliderColour sliderColours[] = {
    { juce::Slider::backgroundColourId, 0x8f3b3535 },       { juce::Slider::thumbColourId, 0xff5b7897 },
    { juce::Slider::rotarySliderFillColourId, 0x7f8989ff }, { juce::Slider::rotarySliderOutlineColourId, 0x66eeebeb },
    { juce::Slider::textBoxTextColourId, 0xfffdfdfd },      { juce::Slider::textBoxBackgroundColourId, 0x00ffffff },
    { juce::Slider::textBoxOutlineColourId, 0x47808080 },
};

constexpr double minResetTime = 0.2, maxResetTime = 3.0, resetTimeStep = 0.1; // seconds
constexpr int toggleGroup = 1;

// The pop-up is the view's room less a margin, at most 256 x 200.
constexpr int popupMaxWidth = 276, popupMaxHeight = 226;
constexpr int popupWidthMargin = 20, popupHeightMargin = 26;

// NEEDS_TRANS just marks the literal for translation and leaves it in English; the constructor
// translates it, by which time the language can have been chosen.
const char* helpTextEnglish =
    NEEDS_TRANS ("This defines how quickly the pitch and duration tracker will reset when no playing is "
                 "detected.  You can set the preferred time for both the Fast and Slow presets");

// Sharing a radio group makes the two buttons exclusive. Clicking the one that is already on
// leaves it on, so one preset stays chosen. The connected edges make the pair look like a single
// switch.
void setUpToggle (juce::TextButton& button, int connectedEdges, juce::Button::Listener& listener)
{
    button.setConnectedEdges (connectedEdges);
    button.setRadioGroupId (toggleGroup);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (toggleColours.background));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (toggleColours.onBackground));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (toggleColours.text));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (toggleColours.onText));
    button.addListener (&listener);
}
} // namespace

PitchStatsOptionsView::ResetTimeSlider::ResetTimeSlider()
    : KavoSlider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight)
{
}

// This replaces JUCE's own formatting, suffix included, so the suffix has to be added here or the
// unit would vanish.
juce::String PitchStatsOptionsView::ResetTimeSlider::getTextFromValue (double value)
{
    // Decimal places here, where the kit counts significant digits: the times
    // line up as 0.60, 1.50, 3.00.
    return juce::String (value, getNumDecimalPlacesToDisplay()) + getTextValueSuffix();
}

PitchStatsOptionsView::PitchStatsOptionsView (ResetTimeMode)
    : doneButton (juce::translate ("Done"))
{
    setLookAndFeel (&lookAndFeel);

    titleLabel.setText (juce::translate ("Pitch Stats Options"), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (lookAndFeel.baseFont.withHeight (layout.titleFontHeight).boldened());

    resetTimeLabel.setText (juce::translate ("Reset Time"), juce::dontSendNotification);
    resetTimeLabel.setJustificationType (juce::Justification::centredLeft);
    resetTimeLabel.setBorderSize ({ 1, 0, 1, 0 });
    resetTimeLabel.setFont (lookAndFeel.baseFont.withHeight (layout.captionFontHeight));

    for (auto* label : { &titleLabel, &resetTimeLabel })
    {
        label->setEditable (false, false, false);
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }

    doneButton.onClick = [this]
    {
        PopupClosing::dismissEnclosingCallOutBox (*this);
        if (onDone)
            onDone();
    };

    fastButton.setButtonText (juce::translate ("Fast"));
    slowButton.setButtonText (juce::translate ("Slow"));
    setUpToggle (fastButton, juce::Button::ConnectedOnRight, *this);
    setUpToggle (slowButton, juce::Button::ConnectedOnLeft, *this);

    resetTimeSlider.setName ("Reset Time");
    resetTimeSlider.setRange (minResetTime, maxResetTime, resetTimeStep);
    // Set after the range, because setRange works out its own number of decimals from the step,
    // which would be one for 0.1.
    resetTimeSlider.setNumDecimalPlacesToDisplay (2);
    resetTimeSlider.setTextBoxStyle (juce::Slider::TextBoxRight, true, layout.sliderTextBoxWidth,
                                     layout.sliderTextBoxHeight);
    resetTimeSlider.setTextValueSuffix (" " + TRANS ("sec"));
    for (const auto& c : sliderColours)
        resetTimeSlider.setColour (c.id, juce::Colour (c.colour));
    resetTimeSlider.addListener (this);

    helpText.setMultiLine (true, true);
    helpText.setReadOnly (true);
    helpText.setEnabled (false);
    helpText.setScrollbarsShown (false);
    // The text starts where the caption above it does.
    helpText.setBorder ({});
    helpText.setIndents (0, 0);
    helpText.setCaretVisible (false);
    // The font has to be set before setText, since a text editor applies it to text added
    // afterwards.
    helpText.setFont (lookAndFeel.baseFont.withHeight (layout.helpFontHeight));
    helpText.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    helpText.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    helpText.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    helpText.setText (juce::translate (helpTextEnglish), false);

    // The element type is spelled out because the pointers have different types, from which the
    // compiler could not deduce one.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &titleLabel, &resetTimeLabel, &doneButton, &fastButton, &slowButton, &resetTimeSlider, &helpText })
        addAndMakeVisible (c);

    // Comes last because setValue clips to the slider's range, which has to be in place.
    updateState();
}

PitchStatsOptionsView::~PitchStatsOptionsView()
{
    // lookAndFeel is a member and is destroyed before the Component base, so the base has to let
    // go of it first.
    setLookAndFeel (nullptr);
}

void PitchStatsOptionsView::updateState()
{
    const auto& config = AppState::getInstance()->config;
    const bool fast = config.pitch_stats_fast_reset;
    fastButton.setToggleState (fast, juce::dontSendNotification);
    slowButton.setToggleState (!fast, juce::dontSendNotification);
    // The slider clips to 0.2 to 3.0: a stored time of 5.0 shows as 3.00 sec, while the config
    // keeps 5.0 until the slider is moved.
    resetTimeSlider.setValue (fast ? config.pitch_stats_fast_reset_time : config.pitch_stats_slow_reset_time,
                              juce::dontSendNotification);
}

void PitchStatsOptionsView::buttonClicked (juce::Button* button)
{
    // Slow is not handled itself: turning it on turns Fast off through the
    // radio group, which reports as a click of Fast.
    if (button != &fastButton)
        return;
    // A click of Slow while Fast is on arrives here with Fast already off, so false is stored, and
    // updateState then turns Slow on and shows its time.
    AppState::getInstance()->config.pitch_stats_fast_reset = fastButton.getToggleState();
    updateState();
}

void PitchStatsOptionsView::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &resetTimeSlider)
        return;
    auto* state = AppState::getInstance();
    const double seconds = resetTimeSlider.getValue();
    // The time belongs to the preset that is on: with Slow on, dragging to 1.5 changes the slow
    // time and leaves the fast one as it was.
    if (state->config.pitch_stats_fast_reset)
        state->config.pitch_stats_fast_reset_time = seconds;
    else
        state->config.pitch_stats_slow_reset_time = seconds;

    // The detector exists only once the audio engine has started; it reads the
    // published time on its analysis thread.
    if (auto* tuner = state->audioTuner)
        tuner->statsResetTime = (float)seconds;
}

void PitchStatsOptionsView::resized()
{
    using Item = juce::FlexItem;

    // The column holds pointers to the nested boxes, so toggles and sliderRow must live until
    // performLayout has run.
    juce::FlexBox toggles;
    toggles.flexDirection = juce::FlexBox::Direction::row;
    toggles.items.add (Item (fastButton).withFlex (1.0f));
    toggles.items.add (Item (slowButton).withFlex (1.0f));

    juce::FlexBox sliderRow;
    sliderRow.flexDirection = juce::FlexBox::Direction::row;
    sliderRow.items.add (Item (resetTimeLabel).withWidth (layout.captionWidth));
    sliderRow.items.add (Item (resetTimeSlider).withFlex (1.0f));

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (Item (titleLabel).withHeight (layout.titleHeight).withFlex (0.0f, 1.0f));
    column.items.add (Item (toggles)
                          .withHeight (layout.toggleHeight)
                          .withFlex (0.0f, 1.0f)
                          .withMargin ({ layout.gap, 0.0f, layout.gap, 0.0f }));
    column.items.add (Item (sliderRow).withHeight (layout.sliderRowHeight).withFlex (0.0f, 1.0f));
    // The help text takes the height left over. In a 256 by 200 pop-up the margins leave 188, and
    // the title, toggles and slider row use 22, 32 and 26, so 108 remain: 3 for the gap and 105
    // for the text. A visible Done button would take 27 of those.
    column.items.add (
        Item (helpText).withFlex (1.0f).withMinHeight (layout.helpMinHeight).withMargin ({ layout.gap, 0, 0, 0 }));
    // A hidden Done button (the pop-up closes by a click outside) takes no room.
    if (doneButton.isVisible())
        column.items.add (Item (doneButton)
                              .withWidth (layout.doneWidth)
                              .withHeight (layout.doneHeight)
                              .withAlignSelf (Item::AlignSelf::center)
                              .withMargin ({ layout.gap, 0, 0, 0 }));

    column.performLayout (getLocalBounds().toFloat().reduced (layout.margin));
}

juce::Rectangle<int> PitchStatsOptionsView::popupSize (int mainWidth, int mainHeight)
{
    // The margins come off after the cap: an 800 by 600 main component gives 256 by 200, a 200 by
    // 150 one gives 180 by 124, and one smaller than the margins gives 0 rather than a negative
    // size.
    return { juce::jmax (0, juce::jmin (mainWidth, popupMaxWidth) - popupWidthMargin),
             juce::jmax (0, juce::jmin (mainHeight, popupMaxHeight) - popupHeightMargin) };
}

KavoCallOutBox* PitchStatsOptionsView::showPopup (const juce::Component& mainComponent, juce::Component* anchor)
{
    if (anchor == nullptr)
        return nullptr;

    auto view = std::make_unique<PitchStatsOptionsView> (ResetTimeMode::livePitchStats);
    // Hidden before setSize, because resized looks at its visibility when sharing out the room,
    // and hiding it later would not run the layout again.
    view->doneButton.setVisible (false);
    view->updateState();
    const auto size = popupSize (mainComponent.getWidth(), mainComponent.getHeight());
    view->setSize (size.getWidth(), size.getHeight());

    // An anchor without a parent is its own top-level component, so this is not null.
    auto* topLevel = anchor->getTopLevelComponent();
    // The box is opened inside the top-level component, so the anchor's bounds are converted to
    // that component's coordinates.
    const auto anchorArea = topLevel->getLocalArea (anchor, anchor->getLocalBounds());
    const auto safeArea = KavoCallOutBox::getSafeCalloutFitArea (topLevel);

    auto& box = KavoCallOutBox::launchAsynchronously (std::move (view), anchorArea, topLevel);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    box.updatePosition (anchorArea, safeArea);
    return &box;
}
