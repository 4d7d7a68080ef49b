/*
 * Builds the streaks card and handles what the user does on it. The constructor makes the labels
 * and buttons, adds them in z-order and starts the first query through updateModel; the figures
 * come back through delivery to didUpdateResults. A tap on startArea ends in onClose, while a
 * choice made in one of the two popup choosers goes into the shared config and is followed by
 * updateState. Two timers drive the time counter and the pulsing face, and the destructor has to
 * cut off delivery before anything else is torn down.
 */
#include "pages/stats/StreaksOnboardView.h"

#include "controller/ActionBridge.h"
#include "pages/stats/StreaksOnboardViewStyle.h"
#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/PopupClosing.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

using namespace streakscard;

// Gives the card's labels their common defaults; the constructor then changes the justification
// where centred does not fit and sets the component IDs.
std::unique_ptr<juce::Label> StreaksOnboardView::makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (juce::Font (13.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (labelTextColour));
    // Display only: taps on the start area's texts belong to the start area.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

// Registers the card as listener, so clicks arrive in buttonClicked, which tells the buttons apart
// by address. Background and outline are transparent, leaving just the text until the button is
// on.
std::unique_ptr<KavoTextButton> StreaksOnboardView::makeTextButton (const juce::String& text)
{
    auto button = std::make_unique<KavoTextButton> (text);
    button->setButtonText (text);
    button->addListener (this);
    button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (buttonColours.onBackground));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour (buttonColours.text));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour (buttonColours.onText));
    button->setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    return button;
}

// The button references are bound to what the owners hold, so in the class the owners must stay
// declared before the references: members are initialised in declaration order, not in the order
// of this list.
StreaksOnboardView::StreaksOnboardView (std::function<void()> closeCallback, bool sharing)
    : onClose (std::move (closeCallback))
    , goalButtonOwner (makeTextButton ({}))
    , shareButtonOwner (makeTextButton (TRANS ("Share with Friends")))
    , showModeButtonOwner (makeTextButton ({}))
    , goalButton (*goalButtonOwner)
    , shareButton (*shareButtonOwner)
    , showModeButton (*showModeButtonOwner)
    , sharingMode (sharing)
{
    // 1. Praise, results at their defaults, colours.
    for (const auto* phrase : lastTimePhrases)
        lastTimePraises.add (juce::translate (phrase));
    // Today's praises are the tail of the same list, from firstTodayPhrase on, so the order of
    // lastTimePhrases matters: a phrase put in before that index shifts which ones count for
    // today.
    for (int k = firstTodayPhrase; k < lastTimePraises.size(); ++k)
        todayPraises.add (lastTimePraises[k]);
    // The callback holds a plain this, which is why the destructor must detach the delivery. It
    // has to exist before updateModel is called below.
    delivery = std::make_shared<StreaksCardDelivery> ([this] (const StreakAllStatsResults& figures)
                                                      { didUpdateResults (figures); });

    titleLabel = makeLabel (TRANS ("PRACTICE STREAKS"));
    currentValueLabel = makeLabel ({});
    bestValueLabel = makeLabel ({});
    currentCaptionLabel = makeLabel (TRANS ("Current:"));
    bestCaptionLabel = makeLabel (TRANS ("Best:"));
    greetingLabel = makeLabel ({});
    startLabel = makeLabel (TRANS ("Let's Get Started"));
    todayTimeLabel = makeLabel ({});
    previousTimeLabel = makeLabel ({});
    previousDayLabel = makeLabel ({});
    todayLabel = makeLabel (TRANS ("Today"));
    dailyGoalLabel = makeLabel (TRANS ("Daily Goal"));
    dateLabel = makeLabel ({});
    timeLabel = makeLabel ({});
    productLabel = makeLabel ("Marovin Tuner & Metronome");
    platformsLabel = makeLabel (platformsLine);
    praiseLabel = makeLabel ({});
    showModeLabel = makeLabel (TRANS ("Show this page:"));

    // Just the labels that differ from the centred default of makeLabel.
    const std::pair<juce::Label*, juce::Justification> justifications[] = {
        { currentValueLabel.get(), juce::Justification::centredLeft },
        { bestValueLabel.get(), juce::Justification::centredLeft },
        { currentCaptionLabel.get(), juce::Justification::centredRight },
        { bestCaptionLabel.get(), juce::Justification::centredRight },
        { greetingLabel.get(), juce::Justification::centredBottom },
        { startLabel.get(), juce::Justification::centredTop },
        { previousDayLabel.get(), juce::Justification::centredBottom },
        { todayLabel.get(), juce::Justification::centredBottom },
        { dailyGoalLabel.get(), juce::Justification::centredBottom },
        { showModeLabel.get(), juce::Justification::centredRight },
    };
    for (auto [label, justification] : justifications)
        label->setJustificationType (justification);
    // getLabel finds labels by these IDs, so a renamed one must be changed at its callers too.
    const std::pair<juce::Label*, const char*> names[] = {
        { titleLabel.get(), "title" },
        { currentValueLabel.get(), "currentValue" },
        { bestValueLabel.get(), "bestValue" },
        { currentCaptionLabel.get(), "currentCaption" },
        { bestCaptionLabel.get(), "bestCaption" },
        { greetingLabel.get(), "greeting" },
        { startLabel.get(), "start" },
        { todayTimeLabel.get(), "todayTime" },
        { previousTimeLabel.get(), "previousTime" },
        { previousDayLabel.get(), "previousDay" },
        { todayLabel.get(), "today" },
        { dailyGoalLabel.get(), "dailyGoal" },
        { dateLabel.get(), "date" },
        { timeLabel.get(), "time" },
        { productLabel.get(), "product" },
        { platformsLabel.get(), "platforms" },
        { praiseLabel.get(), "praise" },
        { showModeLabel.get(), "showMode" },
    };
    for (auto [label, name] : names)
        label->setComponentID (name);

    // The buttons merely point to these members; the destructor unsets them again.
    goalButton.setLookAndFeel (&goalLookAndFeel);
    shareButton.setLookAndFeel (&shareLookAndFeel);
    showModeButton.setLookAndFeel (&showModeLookAndFeel);

    activityButton.setImages (ResourceDrawings::create ("stats_streaks_activity.svg").get());
    activityButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (activityOnColour));
    activityButton.setColour (juce::DrawableButton::textColourOnId, juce::Colour (activityOnColour));
    activityButton.addListener (this);

    startBackground.setFill (juce::Colour (startColours.idle));
    startBackground.setStrokeFill (juce::Colour (startColours.stroke));
    startBackground.setStrokeThickness (1.0f);
    // The background view lies above startArea in the z-order, so it must let the mouse through or
    // the area would get no taps.
    startBackgroundView.setInterceptsMouseClicks (false, false);

    faceCircle.accessoryMask = faceAccessoryMask;
    // The face also covers part of startArea and passes its taps on in the same way.
    faceCircle.setInterceptsMouseClicks (false, false);

    // 2. Children in their z-order, later above earlier.
    juce::Component* const children[] = {
        titleLabel.get(),
        &startArea,
        &startBackgroundView,
        currentValueLabel.get(),
        bestValueLabel.get(),
        currentCaptionLabel.get(),
        bestCaptionLabel.get(),
        productLabel.get(),
        platformsLabel.get(),
        greetingLabel.get(),
        startLabel.get(),
        todayTimeLabel.get(),
        previousTimeLabel.get(),
        previousDayLabel.get(),
        todayLabel.get(),
        showModeLabel.get(),
        dailyGoalLabel.get(),
        dateLabel.get(),
        timeLabel.get(),
        praiseLabel.get(),
        &goalButton,
        &shareButton,
        &showModeButton,
        &activityButton,
        &faceCircle,
    };
    for (auto* child : children)
        addAndMakeVisible (child);
    // startArea is a plain component without handlers of its own; listening to it brings its
    // events to mouseDown and mouseUp here, with startArea as eventComponent.
    startArea.addMouseListener (this, false);
    faceCircle.updateFromData();
    touchOverlay = std::make_unique<TouchOverlayHook> (*this);

    // 3. Texts, layout and the first query; 4. the timers.
    setSharingMode (sharingMode);
    updateModel (!sharingMode);
    // The counter runs while the card shows (visibilityChanged starts and stops it).
    if (isVisible())
        startTimer (counterTimer, counterPeriodMs);
    // 0 marks that there was no tick yet: the first pulse tick then just records its time, instead
    // of turning the whole counter value into a jump of the phase.
    pulseLastTime = 0.0;
    pulsePhase = 0.0f;
    startTimer (pulseTimer, pulsePeriodMs);
}

StreaksOnboardView::~StreaksOnboardView()
{
    // After this no job delivers into the card (one delivering now finishes first).
    delivery->detach();
    stopTimer (counterTimer);
    stopTimer (pulseTimer);
    // The look-and-feels are members that die with the card, so no button may keep pointing to
    // one.
    for (auto* button : { &goalButton, &shareButton, &showModeButton })
        button->setLookAndFeel (nullptr);
}

// Searches the direct children, so a label must have been added to the card to be found. An
// unknown name stops in a debug build and otherwise yields the title label, as a reference has to
// refer to something.
const juce::Label& StreaksOnboardView::getLabel (const juce::String& componentName) const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child);
            label != nullptr && label->getComponentID() == componentName)
            return *label;
    jassertfalse;
    return *titleLabel;
}

void StreaksOnboardView::setStartText (const juce::String& text)
{
    startLabel->setText (text, juce::dontSendNotification);
}

// Events from the card itself come here as well, hence the check of the component.
void StreaksOnboardView::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &startArea)
        startBackground.setFill (juce::Colour (startColours.pressed));
}

// Acts as a button does: the press counts only when it is released inside the area, so the user
// can slide off to cancel.
void StreaksOnboardView::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != &startArea)
        return;
    // Reset before the position is tested, so a cancelled press loses its highlight too.
    startBackground.setFill (juce::Colour (startColours.idle));
    // Relative to startArea, so inside means from 0 up to, but not including, the width and
    // height. onClose is called last, and nothing of the card is used after it.
    const auto at = e.getEventRelativeTo (&startArea).position;
    if (at.x >= 0.0f && at.y >= 0.0f && at.x < (float)startArea.getWidth() && at.y < (float)startArea.getHeight() &&
        onClose)
        onClose();
}

void StreaksOnboardView::visibilityChanged()
{
    if (isVisible())
        startTimer (counterTimer, counterPeriodMs);
    else
        stopTimer (counterTimer);
}

void StreaksOnboardView::paint (juce::Graphics& g)
{
    if (!sharingMode)
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    // The band reaches a little below the title, so the title must be laid out before painting;
    // the cap keeps the remaining height for the gradient from going negative.
    const int band = juce::jmin (getHeight(), titleLabel->getBottom() + shareBandGap);
    g.setColour (juce::Colour (shareColours.band));
    g.fillRect (0, 0, getWidth(), band);
    // Runs from the bottom left corner to the top right one.
    g.setGradientFill (juce::ColourGradient (juce::Colour (shareColours.gradientStart), 0.0f, (float)getHeight(),
                                             juce::Colour (shareColours.gradientEnd), (float)getWidth(), 0.0f, false));
    g.fillRect (0, band, getWidth(), getHeight() - band);
}

// The flex boxes are rebuilt only when the orientation flips; a plain change of size just runs the
// existing ones again. A square counts as portrait, so the 1200 x 1200 share picture keeps the
// initial layout.
void StreaksOnboardView::resized()
{
    const bool portrait = getHeight() >= getWidth();
    if (portrait != portraitLayout)
    {
        portraitLayout = portrait;
        if (sharingMode)
            updateLayoutShare();
        else
            updateLayoutNormal();
    }
    // Comes first, because the start area below is derived from where this puts the face and the
    // start label.
    boxes[0].performLayout (getLocalBounds());
    if (!sharingMode)
    {
        const auto face = faceCircle.getBounds();
        // Reaches 15 px above the face and 5 px below the start label: with the face at y 100 and
        // the label ending at 300, the area starts at 85, is 220 tall and ends at 305.
        startArea.setBounds (face.getX(), face.getY() - 15, face.getWidth(),
                             startLabel->getBottom() - face.getY() + 20);
        startBackground.setRectangle (juce::Parallelogram<float> (startArea.getBounds().toFloat()));
        startBackground.setCornerSize ({ 12.0f, 12.0f });
        // The view covers the whole card because the rectangle it draws is given in the card's
        // coordinates.
        startBackgroundView.setBounds (getLocalBounds());
    }
    // Null until the constructor has made it.
    if (touchOverlay != nullptr)
        touchOverlay->layOut();
}

// The two chooser buttons only open a popup; the choice arrives later in
// genericItemChooserSelected, which tells the choosers apart by the ID given here.
void StreaksOnboardView::buttonClicked (juce::Button* button)
{
    auto& config = AppState::getInstance()->config;
    if (button == &goalButton)
    {
        juce::Array<GenericItemChooserItem> items;
        items.add (GenericItemChooserItem (TRANS ("No Goal")));
        // Row 0 is no goal and row k is k steps, so the saved minutes divided by the step give the
        // row to preselect, and the row times the step gives the minutes back.
        for (int k = 1; k <= goalChoices; ++k)
            items.add (GenericItemChooserItem (juce::String (k * goalStepMinutes) + " " + TRANS ("minutes")));
        GenericItemChooser::launchPopupChooser (items, goalButton.getBounds(), this, this, goalChooserId,
                                                config.daily_goal_minutes_new / goalStepMinutes,
                                                (int)(0.75 * getHeight()));
    }
    else if (button == &showModeButton)
    {
        juce::Array<GenericItemChooserItem> items;
        // Rows follow showModeRows, not the numeric mode, so showModeRowOf turns the saved mode
        // into a row and the selection handler looks the mode up again.
        for (int mode : showModeRows)
            items.add (GenericItemChooserItem (ActionBridge::getOnboardModeToString (mode)));
        GenericItemChooser::launchPopupChooser (items, showModeButton.getBounds(), this, this, showModeChooserId,
                                                showModeRowOf (config.show_streaks_mode), 0);
    }
    else if (button == &activityButton)
    {
        if (auto* services = AppState::getInstance()->mainComponentServices)
            services->showStatsView (true, true);
    }
    else if (button == &shareButton)
    {
        // The picture is made only for this offer: the controller deletes it unless
        // the user saves it somewhere.
        const auto file = writeSharePicture();
        if (auto* bridge = AppState::getInstance()->actionBridge)
            bridge->shareTemporaryFile (file.getFullPathName(), "image/jpeg");
        else
            file.deleteFile();
    }
}

// Stores the choice, closes the popup and then refreshes the card, so the new setting is in the
// config before updateState runs.
void StreaksOnboardView::genericItemChooserSelected (GenericItemChooser* chooser, int row)
{
    auto& config = AppState::getInstance()->config;
    if (chooser->tag == goalChooserId)
        config.daily_goal_minutes_new = row * goalStepMinutes;
    else if (chooser->tag == showModeChooserId)
        config.show_streaks_mode = row >= 0 && row < (int)std::size (showModeRows) ? showModeRows[row] : 0;
    else
        return;
    PopupClosing::dismissEnclosingCallOutBox (*chooser);
    updateState();
}

void StreaksOnboardView::timerCallback (int timerId)
{
    if (timerId == counterTimer)
    {
        updateTimeCounterLabel();
        const auto* bridge = AppState::getInstance()->actionBridge;
        // Both sources give wall-clock seconds, the unit lastCheckTime is kept in.
        const double now = bridge != nullptr ? bridge->wallNow() : (double)juce::Time::currentTimeMillis() / 1000.0;
        // A session begun since the last check makes the figures stale, so they are queried again
        // in the background. As now was read before the mark, a session starting in between is
        // still later than the stored time and is caught on the next tick.
        if (bridge != nullptr && bridge->sessionStartMark > lastCheckTime)
            updateModel (true);
        lastCheckTime = now;
        return;
    }
    if (timerId != pulseTimer)
        return;
    // Taken from the running counter, not the wall clock, so setting the system time does not make
    // the pulse jump.
    const double t = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    if (pulseLastTime > 0.0)
    {
        // One full turn per second whatever the real tick spacing: a 20 ms tick adds about 0.126
        // radians, a late 40 ms tick twice that.
        pulsePhase += (float)((t - pulseLastTime) * juce::MathConstants<double>::twoPi);
        const float s = 1.0f + pulseDepth * std::sin (pulsePhase);
        // getBounds leaves the component's own transform out, so the centre stays put and the
        // scaling does not build up from tick to tick.
        const auto b = faceCircle.getBounds();
        faceCircle.setTransform (juce::AffineTransform::scale (s, s, (float)(b.getX() + b.getWidth() / 2),
                                                               (float)(b.getY() + b.getHeight() / 2)));
    }
    pulseLastTime = t;
}
