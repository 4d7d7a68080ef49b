// The practice timer panel: its children, its two looks and its layout.
#include "pages/stats/TimerDisplayView.h"

#include "controller/ActionBridge.h"
#include "widgets/PopupClosing.h"
#include "widgets/ResourceDrawings.h"

namespace
{
struct Colours
{
    juce::uint32 text = 0xffffffff;
    juce::uint32 caption = 0xb2cccccc;
    juce::uint32 buttonText = 0xb2ffffff;
    juce::uint32 buttonBackground = 0xcc333333;
    juce::uint32 chooserText = 0xe6ffffcc;
    juce::uint32 chooserSelected = 0x802e8b57;
};
constexpr Colours colours;

struct Alphas
{
    float title = 0.8f;
    float elapsed = 0.7f;    // the elapsed time while running
    float dimButtons = 0.6f; // the cancel buttons
};
// Applied to whole components, on top of the alpha already in their colours.
constexpr Alphas alphas;

struct Fonts
{
    float title = 20.0f, time = 14.0f, caption = 16.0f;
    float maxCaption = 22.0f, minTime = 12.0f, maxTime = 100.0f;
    float timeToHeight = 0.75f, captionToHeight = 0.8f;
    float compactElapsedScale = 0.65f; // side by side the elapsed time gives way
};
constexpr Fonts fonts;

/** The layout's numbers, by the panel's height H. */
struct Layout
{
    float marginShare = 0.02f; // of H, for both margins
    float minMarginX = 4.0f, minMarginY = 2.0f, maxMargin = 20.0f;
    float compactBelow = 150.0f; // H below this: no title, times side by side
    float title = 22.0f, compactTitle = 2.0f;
    float chooserTop = 22.0f; // below the title; 0 when compact
    float tallFrom = 301.0f;  // H from this: the tall button row
    float tallButtons = 68.0f, compactButtons = 40.0f, buttons = 48.0f;
    float gap = 12.0f, compactGap = 2.0f; // between the times and the buttons
    float caption = 22.0f, compactCaption = 16.0f;
    float compactColumnGap = 4.0f;
    float elapsedShare = 0.3f; // of the time area, stacked
    float maxButtonShare = 300.0f, buttonInset = 10.0f, buttonRowInset = 8.0f;
    float leftButtonX = 6.0f, rightButtonX = 4.0f;
};
constexpr Layout layout;

// Pictures drawn for the panel: a stopwatch in a 96 x 96 frame, a metronome in 70 x 70.
constexpr const char* stopwatchPicture = "stats_stopwatch.svg";
constexpr const char* metronomePicture = "stats_metronome.svg";
constexpr float buttonImageFraction = 0.3f; // the label needs the rest of the width

constexpr int kavoImageLeftOfTextLabel = KavoDrawableButton::ImageLeftOfTextLabel;

void setUpButton (KavoDrawableButton& button, const char* picture)
{
    button.setColour (juce::DrawableButton::textColourId, juce::Colour (colours.buttonText));
    button.setColour (juce::DrawableButton::textColourOnId, juce::Colour (colours.buttonText));
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (colours.buttonBackground));
    button.imageFraction = buttonImageFraction;
    // If the picture cannot be created, the button is left with its text alone.
    if (auto drawable = ResourceDrawings::create (picture))
        button.setImages (drawable.get());
}

// The labels let the mouse through, because they share their area with the duration chooser.
void setUpLabel (juce::Label& label, float fontHeight, juce::uint32 colour, float alpha)
{
    label.setFont (juce::Font (fontHeight));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setAlpha (alpha);
    label.setInterceptsMouseClicks (false, false);
}

juce::String clockText (int seconds)
{
    return ActionBridge::durationToString (seconds, true, false);
}
} // namespace

TimerDisplayView::TimerDisplayView()
    : timerOnlyButton (TRANS ("Start Timer Only"), kavoImageLeftOfTextLabel)
    , metAndTimerButton (TRANS ("Start Met + Timer"), kavoImageLeftOfTextLabel)
{
    titleLabel.setText (TRANS ("Timer"), juce::dontSendNotification);
    elapsedCaption.setText (TRANS ("elapsed"), juce::dontSendNotification);
    remainingCaption.setText (TRANS ("remaining"), juce::dontSendNotification);
    setUpLabel (titleLabel, fonts.title, colours.text, alphas.title);
    // The time labels and captions start at alpha 0 and appear when updateState finds the timer
    // running. The font heights given here last until resized works them out from the label
    // heights.
    setUpLabel (elapsedLabel, fonts.time, colours.text, 0.0f);
    setUpLabel (remainingLabel, fonts.time, colours.text, 0.0f);
    setUpLabel (elapsedCaption, fonts.caption, colours.caption, 0.0f);
    setUpLabel (remainingCaption, fonts.caption, colours.caption, 0.0f);
    for (auto* label : { &titleLabel, &elapsedLabel, &remainingLabel, &elapsedCaption, &remainingCaption })
        addAndMakeVisible (label);

    setUpButton (timerOnlyButton, stopwatchPicture);
    setUpButton (metAndTimerButton, metronomePicture);
    timerOnlyButton.onClick = [this] { buttonClicked (false); };
    metAndTimerButton.onClick = [this] { buttonClicked (true); };
    addAndMakeVisible (timerOnlyButton);
    addAndMakeVisible (metAndTimerButton);

    for (auto* model :
         { durationChooser.secondsModel.get(), durationChooser.minutesModel.get(), durationChooser.hoursModel.get() })
    {
        model->textColour = juce::Colour (colours.chooserText);
        model->selectedColour = juce::Colour (colours.chooserSelected);
    }
    durationChooser.onDurationChanged = [this] (double seconds)
    {
        // Stored before the owner is told, so an updateState from its callback gives the chooser
        // the new value and not the old one.
        duration = seconds;
        if (onDurationChanged)
            onDurationChanged (seconds);
    };
    addAndMakeVisible (durationChooser);
}

TimerDisplayView::~TimerDisplayView()
{
    // A fade still under way goes, and with it the stand-in image it shows.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // The animator belongs to the desktop and outlives the panel, so every child that updateState
    // may animate has to be in this list. False means the child is not moved to its final state
    // first.
    for (auto* c : std::initializer_list<juce::Component*>{ &titleLabel, &elapsedLabel, &remainingLabel,
                                                            &elapsedCaption, &remainingCaption, &timerOnlyButton,
                                                            &metAndTimerButton, &durationChooser })
        animator.cancelAnimation (c, false);
}

//==============================================================================
void TimerDisplayView::buttonClicked (bool rightButton)
{
    if (running)
    {
        if (onCancel)
            onCancel (rightButton);
        return;
    }
    // The owner may close the pop-up from its callback: the panel is then gone.
    juce::Component::SafePointer<TimerDisplayView> self (this);
    if (onStart)
        onStart (rightButton);
    // The pointer has to be tested first, since dismissAfterStart is a member and cannot be read
    // once the panel is gone.
    if (self != nullptr && dismissAfterStart)
        dismissSelf();
}

void TimerDisplayView::dismissSelf()
{
    PopupClosing::dismissEnclosingCallOutBox (*this);
}

//==============================================================================
void TimerDisplayView::animateAlpha (juce::Component& c, float alpha)
{
    if (isShowing())
    {
        juce::Desktop::getInstance().getAnimator().animateComponent (&c, c.getBounds(), alpha, fadeMs, true, 0.0, 0.0);
        return;
    }
    // Off screen there is nothing to watch: straight to the end of the animation.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&c, false);
    c.setAlpha (alpha);
    c.setVisible (alpha > 0.0f);
}

// Brings a component to full alpha. On screen JUCE starts from 0 but leaves one alone that is
// already fully visible, so repeated updates do not make it flicker.
void TimerDisplayView::fadeIn (juce::Component& c)
{
    if (isShowing())
    {
        juce::Desktop::getInstance().getAnimator().fadeIn (&c, fadeMs);
        return;
    }
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&c, false);
    c.setAlpha (1.0f);
    c.setVisible (true);
}

void TimerDisplayView::fadeOut (juce::Component& c)
{
    if (isShowing())
    {
        juce::Desktop::getInstance().getAnimator().fadeOut (&c, fadeMs);
        return;
    }
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&c, false);
    // The alpha can stay as it is, because fadeIn sets it again.
    c.setVisible (false);
}

// Parts that end at a partial alpha go through animateAlpha, those that end fully visible or
// hidden through fadeIn and fadeOut. The chooser and the time labels occupy the same area, so one
// side has to go when the other comes.
void TimerDisplayView::updateState()
{
    if (running)
    {
        animateAlpha (elapsedLabel, alphas.elapsed);
        for (auto* c : { &elapsedCaption, &remainingLabel, &remainingCaption })
            fadeIn (*c);
        animateAlpha (titleLabel, 0.0f);
        fadeOut (durationChooser);
        animateAlpha (timerOnlyButton, alphas.dimButtons);
        animateAlpha (metAndTimerButton, alphas.dimButtons);
        timerOnlyButton.setButtonText (TRANS ("Cancel"));
        metAndTimerButton.setButtonText (TRANS ("Cancel + Stop"));
    }
    else
    {
        animateAlpha (elapsedLabel, 0.0f);
        for (auto* c : { &remainingLabel, &elapsedCaption, &remainingCaption })
            fadeOut (*c);
        animateAlpha (titleLabel, alphas.title);
        // The buttons stand at 0.6 after a run; fadeIn takes them back to full alpha.
        for (auto* c :
             std::initializer_list<juce::Component*>{ &durationChooser, &timerOnlyButton, &metAndTimerButton })
            fadeIn (*c);
        timerOnlyButton.setButtonText (TRANS ("Start Timer Only"));
        metAndTimerButton.setButtonText (TRANS ("Start Met + Timer"));
    }
    durationChooser.updateDuration (duration);
    refresh();
}

void TimerDisplayView::refresh()
{
    titleLabel.setVisible (!compact);
    // When idle the time labels keep their last text, which is still visible while they fade out.
    if (!running)
        return;

    // A label too narrow for a time is left empty. The result depends on the width, so resized has
    // to call refresh again.
    const auto shown = [] (const juce::Label& label, const juce::String& text)
    { return label.getWidth() > minTimeLabelWidth ? text : juce::String(); };
    elapsedLabel.setText (shown (elapsedLabel, clockText (elapsedSeconds)), juce::dontSendNotification);
    // A negative number of seconds means there is no remaining time to show; 0 is still shown as a
    // time.
    remainingLabel.setText (
        shown (remainingLabel, remainingSeconds < 0 ? juce::String ("--:--") : clockText (remainingSeconds)),
        juce::dontSendNotification);
}

//==============================================================================
void TimerDisplayView::resized()
{
    constexpr auto l = layout;
    const float w = (float)getWidth(), h = (float)getHeight();
    // Both margins are 2 % of the height within limits: 400 gives 8 for both, while 100 gives 2,
    // which is raised to 4 at the sides.
    const float mx = juce::jlimit (l.minMarginX, l.maxMargin, l.marginShare * h);
    const float my = juce::jlimit (l.minMarginY, l.maxMargin, l.marginShare * h);
    // Kept in a member because refresh hides the title by it.
    compact = h < l.compactBelow;

    const float t = compact ? l.compactTitle : l.title;
    const float o = compact ? 0.0f : l.chooserTop;
    const float iw = w - 2.0f * mx, ih = h - 2.0f * my;
    // The button row is 40 high below a height of 150, 48 from there and 68 from 301 on.
    const float b = h >= l.tallFrom ? l.tallButtons : compact ? l.compactButtons : l.buttons;
    // The height left for the times. For a panel 400 high: ih = 384, b = 68, t = 22 and the gap 12
    // leave a = 282.
    const float a = ih - b - t - (compact ? l.compactGap : l.gap);
    // At most half the time area, so that on a low panel the caption leaves room for the time
    // under it.
    const float c = juce::jmin (a / 2.0f, compact ? l.compactCaption : l.caption);

    using Box = juce::Rectangle<float>;
    const auto place = [] (juce::Component& component, Box box) { component.setBounds (box.toNearestInt()); };
    float elapsedScale = 1.0f;
    if (compact)
    {
        // Each column gives up 4 px, which keeps the two times apart. At a width of 300, iw = 292
        // and each column is 142 wide, starting at 4 and 150.
        const float column = iw / 2.0f - l.compactColumnGap;
        place (elapsedCaption, { mx, my + t, column, c });
        place (elapsedLabel, { mx, my + t + c, column, a - c });
        place (remainingCaption, { mx + iw / 2.0f, my + t, column, c });
        place (remainingLabel, { mx + iw / 2.0f, my + t + c, column, a - c });
        elapsedScale = fonts.compactElapsedScale;
    }
    else
    {
        const float elapsedHeight = l.elapsedShare * a;
        // This is the title's own place; updateState makes the title transparent while the caption
        // shows.
        place (elapsedCaption, { mx, my, iw, t });
        place (elapsedLabel, { 2.0f * mx, my + t, iw - 2.0f * mx, elapsedHeight });
        place (remainingCaption, { mx, my + t + elapsedHeight, iw, c });
        // Starts halfway down its caption and so ends c / 2 below the time area, at most 11 px.
        // The gap of 12 above the buttons takes that up, so a larger caption needs a larger gap.
        place (remainingLabel, { 2.0f * mx, my + t + elapsedHeight + c / 2.0f, iw - 2.0f * mx, a - elapsedHeight });
    }

    // The fonts are taken from the label heights, so the labels have to be placed first.
    const juce::Font captionFont (
        juce::jmin (fonts.captionToHeight * (float)elapsedCaption.getHeight(), fonts.maxCaption));
    elapsedCaption.setFont (captionFont);
    remainingCaption.setFont (captionFont);
    // An elapsed label 85 high, as in a panel of 400, gets a font of about 64. In compact form the
    // extra 0.65 applies: 74 high gives 36, against 55 for the remaining time.
    elapsedLabel.setFont (juce::Font (juce::jlimit (
        fonts.minTime, fonts.maxTime, elapsedScale * fonts.timeToHeight * (float)elapsedLabel.getHeight())));
    remainingLabel.setFont (
        juce::Font (juce::jmin (fonts.maxTime, fonts.timeToHeight * (float)remainingLabel.getHeight())));

    place (titleLabel, { mx, my, iw, t });
    // Reaches down to the button row, since my + o + (ih - b - o) is my + ih - b. In compact form
    // o is 0 and it starts at the top margin.
    place (durationChooser, { mx, my + o, iw, ih - b - o });

    // Capped at 300, so on a wide panel the buttons stop growing and stay at the outer edges with
    // the free space between them.
    const float half = juce::jmin (iw / 2.0f, l.maxButtonShare);
    const float buttonY = my + ih - b + l.buttonRowInset / 2.0f;
    const float buttonWidth = half - l.buttonInset, buttonHeight = b - l.buttonRowInset;
    place (timerOnlyButton, { mx + l.leftButtonX, buttonY, buttonWidth, buttonHeight });
    // Mirrors the left button. At a width of 300, half is 146 and both are 136 wide: the left one
    // spans 10 to 146, this one 154 to 290.
    place (metAndTimerButton, { w - half - mx + l.rightButtonX, buttonY, buttonWidth, buttonHeight });

    // Comes last, because the title depends on compact and the time texts on the new label widths.
    refresh();
}
