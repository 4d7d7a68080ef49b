// The custom layout's top bar: temperament button, practice statistics, metronome
// button; their gestures, their texts and the 50 ms tick.
//
// The pitch detector's fields are relaxed atomics written by its analysis thread; a
// tick loads them once into a TunerReading and never locks or waits.
#include "app/CustomLayoutView.h"
#include "controller/ActionBridge.h"
#include "engine/AudioTuner.h"
#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/LabelSpec.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
constexpr int centred = juce::Justification::centred;
constexpr int centredLeft = juce::Justification::centredLeft;
constexpr int topRight = juce::Justification::topRight;

// The tempo, temperament and key texts are only initial values; updateButtons replaces them at the
// end of buildTopBar.
struct Labels
{
    static constexpr LabelSpec metroStatic{ "metroStaticLabel", NEEDS_TRANS ("Metronome"), 15.0f, centred, 0xffe4e4e4 };
    static constexpr LabelSpec metroTempo{
        "metroTempoLabel", "120 BPM", 16.0f, topRight, 0xffdcdc87, 0.0f, 0, true, 1.0f, false
    };
    static constexpr LabelSpec temperamentStatic{ "temperamentStaticLabel", NEEDS_TRANS ("Temperament"), 15.0f, centred,
                                                  0xffe4e4e4 };
    static constexpr LabelSpec temperament{ "temperamentLabel", NEEDS_TRANS ("Equal"), 17.0f, centred, 0xffdcdc87 };
    static constexpr LabelSpec keyNote{
        "keyNoteLabel", "C", 15.0f, centredLeft, 0xffe4e4e4, 0.0f, 0, true, 1.0f, false
    };
    static constexpr LabelSpec timeCounter{ "timeCounterLabel", "", 13.0f, centredLeft, 0xaae4e4e4, 0.3f };
    static constexpr LabelSpec streakDays{ "streakdayslabel", "", 13.0f, centredLeft, 0xaae4e4e4, 0.4f };
    static constexpr LabelSpec tapStats{ "tapstats", NEEDS_TRANS ("Tap for Activity"), 12.0f, centred, 0xffe4e4e4 };
    static constexpr LabelSpec totalDuration{ "totalDurationLabel", "", 16.0f, centred, 0xffe4e4e4 };
};

// Colours are ARGB. The statistics heights must leave room for their rows: 22 + 18 + 4 of margin =
// 44 within statsHeight, and 20 more for the time row = 64 within statsStreaksHeight.
struct Bar
{
    static constexpr juce::uint32 metronomeOn = 0xe61a6699, temperamentOn = 0xff994c00;
    static constexpr float buttonMinWidth = 80, buttonMinHeight = 40, buttonMaxWidth = 120, buttonMaxHeight = 60;
    static constexpr float spacerWidth = 2, spacerGrow = 0.25f;
    static constexpr float statsWidth = 36, statsMaxWidth = 200, statsHeight = 50, statsStreaksHeight = 70;
    static constexpr float statsGrow = 2, statsMargin = 2;
    static constexpr float timeRowHeight = 20, statsBarHeight = 22, durationHeight = 18;
    static constexpr float timeLabelWidth = 34, streakImageWidth = 11, streakGrow = 0.2f;
    static constexpr int streakImageW = 73, streakImageH = 100;
    static constexpr int minLabelHeight = 16;
    static constexpr float highlightCorner = 4.0f;
    static constexpr juce::uint32 highlightFill = 0x73336699;
};

// A passage must last longer than passageSeconds before its figures replace the tap hint;
// timeTextSeconds limits how often the practice time is rewritten.
struct Stats
{
    static constexpr double passageSeconds = 0.8, timeTextSeconds = 0.5;
    static constexpr float barShownAlpha = 0.9f, barShortAlpha = 0.6f, tapShownAlpha = 0.8f;
};

constexpr int keySheetWidth = 300, keySheetNarrowView = 320, keySheetMargin = 20, keySheetTopMargin = 26;

} // namespace

// Must run exactly once per view: the flex boxes are members and a second call would append their
// items again. The texts and states are filled in before the timer starts, so the bar is complete
// before the first tick.
void CustomLayoutView::buildTopBar()
{
    metronomeButton.setName (juce::translate ("Metronome Toggle"));
    metronomeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Bar::metronomeOn));
    metronomeButton.shapeStyle = KavoTextButton::quarterBottomLeft;
    temperamentButton.setName ("temperamentButton");
    temperamentButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Bar::temperamentOn));
    temperamentButton.shapeStyle = KavoTextButton::quarterBottomRight;

    Labels::metroStatic.applyTo (metroStaticLabel);
    Labels::metroTempo.applyTo (metroTempoLabel);
    Labels::temperamentStatic.applyTo (temperamentStaticLabel);
    Labels::temperament.applyTo (temperamentLabel);
    Labels::keyNote.applyTo (keyNoteLabel);
    Labels::timeCounter.applyTo (timeCounterLabel);
    Labels::streakDays.applyTo (streakdayslabel);
    Labels::tapStats.applyTo (tapStatsLabel);
    Labels::totalDuration.applyTo (totalDurationLabel);

    streakImage.setImage (ResourceDrawings::createImage ("tuner_streak.svg", Bar::streakImageW, Bar::streakImageH),
                          juce::RectanglePlacement::centred);
    // The image, the statistics bar and the highlight let clicks fall through, so that a press on
    // them can reach the view's own mouseDown.
    streakImage.setInterceptsMouseClicks (false, false);
    pitchStatsBar.setInterceptsMouseClicks (false, false);
    if (auto* rect = dynamic_cast<juce::DrawableRectangle*> (timedEventHighlight.getDrawable()))
    {
        rect->setCornerSize ({ Bar::highlightCorner, Bar::highlightCorner });
        rect->setFill (juce::Colour (Bar::highlightFill));
    }
    timedEventHighlight.setInterceptsMouseClicks (false, false);
    // Starts transparent; updateMisc raises the alpha while a timed event is running.
    timedEventHighlight.setAlpha (0.0f);

    // The order is also the stacking order, later components in front. The buttons come before the
    // labels that lie on them, and the tap hint comes last because it covers the statistics bar.
    for (auto* c : std::initializer_list<juce::Component*>{
             &metronomeButton, &metroStaticLabel, &metroTempoLabel, &temperamentButton, &temperamentLabel,
             &temperamentStaticLabel, &keyNoteLabel, &pitchStatsBar, &timeCounterLabel, &streakdayslabel, &streakImage,
             &totalDurationLabel, &timedEventHighlight, &tapStatsLabel })
        addAndMakeVisible (*c);
    metronomeButton.addListener (this);
    temperamentButton.addListener (this);

    // The flex boxes: their items keep references to the components, set up once.
    // The column's items take its whole width (stretch), at least their minimum.
    timeRow.flexDirection = juce::FlexBox::Direction::row;
    // The time text takes most of the spare width. In a row 100 wide the minimum widths 34+11+34
    // leave 21, shared 1 : 0.2, so the time gets 51.5, the image stays at 11 and the streak gets
    // 37.5.
    timeRow.items.add (juce::FlexItem (timeCounterLabel)
                           .withWidth (Bar::timeLabelWidth)
                           .withMinWidth (Bar::timeLabelWidth)
                           .withHeight (Bar::durationHeight)
                           .withMinHeight (Bar::durationHeight)
                           .withFlex (1.0f));
    timeRow.items.add (juce::FlexItem (streakImage)
                           .withWidth (Bar::streakImageWidth)
                           .withMinWidth (Bar::streakImageWidth)
                           .withHeight (Bar::durationHeight)
                           .withMinHeight (Bar::durationHeight));
    timeRow.items.add (juce::FlexItem (streakdayslabel)
                           .withWidth (Bar::timeLabelWidth)
                           .withMinWidth (Bar::timeLabelWidth)
                           .withHeight (Bar::durationHeight)
                           .withMinHeight (Bar::durationHeight)
                           .withFlex (Bar::streakGrow));

    // Equal minimum and maximum heights pin the item. In the column, where flex acts on height,
    // the flex of 1 added afterwards therefore cannot stretch a row.
    auto fixedHeight = [] (juce::FlexItem item, float h)
    { return item.withHeight (h).withMinHeight (h).withMaxHeight (h); };
    statsColumn.flexDirection = juce::FlexBox::Direction::column;
    // The time row must be added first when it is shown: layoutTopBar takes item 0 of the column
    // as its bounds.
    if (showTimeStreaks)
        statsColumn.items.add (
            fixedHeight (juce::FlexItem (timeRow).withMinWidth (Bar::statsWidth), Bar::timeRowHeight).withFlex (1.0f));
    statsColumn.items.add (
        fixedHeight (juce::FlexItem (pitchStatsBar).withMinWidth (Bar::statsWidth), Bar::statsBarHeight)
            .withFlex (1.0f));
    statsColumn.items.add (
        fixedHeight (juce::FlexItem (totalDurationLabel).withMinWidth (Bar::statsWidth), Bar::durationHeight)
            .withFlex (1.0f)
            .withMargin (Bar::statsMargin));

    // Both buttons share spare width with the spacers and the statistics in the ratio 1 : 0.25 : 2
    // : 0.25 : 1. Example: a bar 294 wide has 90 pixels beyond its minimum of 204, so the buttons
    // become 100, the spacers 7 and the statistics 76, plus 4 of margin.
    auto buttonItem = [] (juce::Component& c)
    {
        return juce::FlexItem (c)
            .withWidth (Bar::buttonMinWidth)
            .withMinWidth (Bar::buttonMinWidth)
            .withMaxWidth (Bar::buttonMaxWidth)
            .withHeight (Bar::buttonMinHeight)
            .withMinHeight (Bar::buttonMinHeight)
            .withMaxHeight (Bar::buttonMaxHeight)
            .withFlex (1.0f);
    };
    auto spacer = [] { return juce::FlexItem (Bar::spacerWidth, Bar::buttonMinHeight).withFlex (Bar::spacerGrow); };
    topBar.flexDirection = juce::FlexBox::Direction::row;
    topBar.items.add (buttonItem (temperamentButton));
    topBar.items.add (spacer());
    topBar.items.add (fixedHeight (juce::FlexItem (statsColumn)
                                       .withWidth (Bar::statsWidth)
                                       .withMinWidth (Bar::statsWidth)
                                       .withMaxWidth (Bar::statsMaxWidth),
                                   showTimeStreaks ? Bar::statsStreaksHeight : Bar::statsHeight)
                          .withFlex (Bar::statsGrow)
                          .withMargin (Bar::statsMargin));
    statsItem = &topBar.items.getReference (topBar.items.size() - 1);
    topBar.items.add (spacer());
    topBar.items.add (buttonItem (metronomeButton));

    auto& state = *AppState::getInstance();
    // A ChangeBroadcaster keeps plain pointers to its listeners, so both registrations must be
    // undone before the view is destroyed.
    state.tuningBroadcaster.addChangeListener (this);
    state.metronomeBroadcaster.addChangeListener (this);
    updateMisc();
    updateButtons();
    startTimer (tickTimerId, tickMs);
}

// Works from the outside in: the bar's layout places the buttons and the column's item, the column
// is placed inside that item, and the time row inside the column. The labels follow last because
// their bounds derive from the buttons and the statistics bar.
void CustomLayoutView::layoutTopBar (int b)
{
    topBar.performLayout (juce::Rectangle<int> (0, 0, getWidth(), b));
    // The column's own items are laid out inside the bounds its item received.
    statsColumn.performLayout (statsItem->currentBounds);
    if (showTimeStreaks)
        timeRow.performLayout (statsColumn.items.getReference (0).currentBounds);

    // The labels are siblings lying over the button, not its children, so they use the view's
    // coordinates. For a button 60 high at y 0, the name starts at 2 and the tempo at 30, each 30
    // high.
    const auto m = metronomeButton.getBounds();
    metroStaticLabel.setBounds (m.getX(), m.getY() + 2, m.getWidth(), m.getHeight() / 2);
    metroTempoLabel.setBounds (m.getX(), m.getY() + m.getHeight() / 2, m.getWidth(), m.getHeight() / 2);

    const auto t = temperamentButton.getBounds();
    // Three rows, each a third of the button but at least 16 pixels high. A height of 60 gives 20;
    // a height of 40 would give 13 and is raised to 16, so the rows then take 48 in total.
    const int f = juce::jmax (t.getHeight() / 3, Bar::minLabelHeight);
    temperamentStaticLabel.setBounds (t.getX(), t.getY(), t.getWidth(), f);
    temperamentLabel.setBounds (t.getX(), temperamentStaticLabel.getBottom(), t.getWidth() - 10, f);
    keyNoteLabel.setBounds (t.getX() + 1, temperamentLabel.getBottom(), (int)(0.6 * t.getWidth()), f);

    updateButtons();

    // The hint and the statistics bar occupy the same place; updateStatistics shifts the emphasis
    // between them through their alpha.
    tapStatsLabel.setBounds (pitchStatsBar.getBounds());
    const auto stats = statsBounds();
    timedEventHighlight.setBounds (stats);
    // The rectangle is in the highlight's own coordinates, hence the origin at 0, 0. Its size does
    // not follow the component and has to be set again on each layout.
    if (auto* rect = dynamic_cast<juce::DrawableRectangle*> (timedEventHighlight.getDrawable()))
        rect->setRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float)stats.getWidth(), (float)stats.getHeight()));
}

// Rounds outwards to whole pixels, so a span from 109.5 to 185.5 becomes 109 to 186. The highlight
// and the press test share this area, so what lights up is also what responds.
juce::Rectangle<int> CustomLayoutView::statsBounds() const
{
    return statsItem->currentBounds.getSmallestIntegerContainer();
}

//==============================================================================
void CustomLayoutView::updateButtons()
{
    auto& state = *AppState::getInstance();
    const auto& config = state.config;
    auto* bridge = state.actionBridge;

    const auto tempo = TunerReadout::tempoText (config);
    TunerReadout::setText (metroTempoLabel, tempo);
    // The visible text lives in separate labels, so the title gives screen readers the name
    // together with the tempo.
    metronomeButton.setTitle (juce::translate ("Metronome") + tempo);
    // Without a bridge or a metronome the button keeps its last state.
    if (bridge != nullptr && state.metronome != nullptr)
        metronomeButton.setToggleState (bridge->isMetronomeEnabled(), juce::dontSendNotification);

    temperamentButton.setToggleState (config.use_custom_temperament, juce::dontSendNotification);
    const auto texts = TunerReadout::temperamentTexts (config.use_custom_temperament, state.tuningManager);
    TunerReadout::setText (temperamentLabel, texts.label);
    temperamentButton.setTitle (texts.title);
    TunerReadout::setText (keyNoteLabel, TunerReadout::keyText (config));
}

// A start time above 0 marks a running timed event. Without a bridge the highlight stays hidden.
void CustomLayoutView::updateMisc()
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    TunerReadout::setAlpha (timedEventHighlight, bridge != nullptr && bridge->timedEventStartTime > 0.0 ? 1.0f : 0.0f);
}

// The source is ignored: tuning and metronome changes both trigger the same full refresh.
void CustomLayoutView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateMisc();
    updateButtons();
}

// The new state is the opposite of what the button shows, not of the stored setting. The button
// changes at once, and the bridge, if there is one, is then told the new value.
void CustomLayoutView::toggleTemperament()
{
    const bool on = !temperamentButton.getToggleState();
    temperamentButton.setToggleState (on, juce::dontSendNotification);
    if (auto* bridge = AppState::getInstance()->actionBridge)
        bridge->setUseCustomTemperament (on);
}

// The sheet is 300 wide, or 20 less than a view narrower than 320: a view of 310 gives 290. Its
// height is the preferred one, limited to the view's height less 26.
void CustomLayoutView::showKeyTemperamentChooser()
{
    auto sheet = std::make_unique<KeyTemperamentNavView>();
    const int w = getWidth() < keySheetNarrowView ? getWidth() - keySheetMargin : keySheetWidth;
    sheet->setSize (w, juce::jmin (getHeight() - keySheetTopMargin, sheet->getPreferredHeight()));
    // The box takes over the sheet. With the view as parent, the button's bounds are already in
    // the right coordinates.
    auto& box = KavoCallOutBox::launchAsynchronously (std::move (sheet), temperamentButton.getBounds(), this);
    // The click that dismisses the box is swallowed, so it does not also press whatever lies
    // beneath.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
}

//==============================================================================
juce::int64 CustomLayoutView::millisecondCounter() const
{
    return (juce::int64)std::llround (hostClock() * 1000.0);
}

// Starts and cancels the long press of the temperament button. Any state other than down, such as
// after a release or when the pointer leaves the button, clears the deadline.
void CustomLayoutView::buttonStateChanged (juce::Button* b)
{
    if (b != &temperamentButton)
        return;
    if (b->getState() == juce::Button::buttonDown)
    {
        // A repeated report of the down state must not push the deadline back. A press at 10000 is
        // due at 10750 however many reports follow.
        if (longPressDeadline == 0)
            longPressDeadline = millisecondCounter() + longPressMs;
    }
    else
        longPressDeadline = 0;
}

void CustomLayoutView::timerCallback (int timerId)
{
    if (timerId != tickTimerId)
        return;
    updateStatistics();
    updateTimeText();
    checkLongPress();
}

// Switches between showing figures and showing the tap hint. The alpha of totalDurationLabel
// serves as the memory of which mode is active, so changing it elsewhere would disturb the
// switching.
void CustomLayoutView::updateStatistics()
{
    auto& state = *AppState::getInstance();
    if (state.audioTuner == nullptr || !state.config.show_percent_intune)
        return;
    // One reading supplies the duration and all three ratios, so the values shown together come
    // from the same load.
    const auto reading = TunerReading::of (state.audioTuner);
    const double s = reading.seconds (reading.passageSamples);
    if (s > Stats::passageSeconds)
    {
        pitchStatsBar.inTuneRatio = reading.passageInTuneRatio;
        pitchStatsBar.nearRatio = reading.passageNearRatio;
        pitchStatsBar.farRatio = reading.passageFarRatio;
        pitchStatsBar.updateState();
        TunerReadout::setText (totalDurationLabel, juce::String::formatted ("%2d ", TunerReadout::roundToInt (s)) +
                                                       juce::translate ("sec"));
        // Runs only on the change to showing figures, not on each tick. The second updateState is
        // needed because showPercent changes after the first one.
        if (totalDurationLabel.getAlpha() < 1.0f)
        {
            TunerReadout::setAlpha (pitchStatsBar, Stats::barShownAlpha);
            TunerReadout::setAlpha (totalDurationLabel, 1.0f);
            TunerReadout::setAlpha (tapStatsLabel, 0.0f);
            pitchStatsBar.showPercent = true;
            pitchStatsBar.updateState();
        }
    }
    else if (totalDurationLabel.getAlpha() > 0.0f)
    {
        TunerReadout::setAlpha (pitchStatsBar, Stats::barShortAlpha);
        TunerReadout::setAlpha (totalDurationLabel, 0.0f);
        TunerReadout::setAlpha (tapStatsLabel, Stats::tapShownAlpha);
        pitchStatsBar.showPercent = false;
        pitchStatsBar.updateState();
    }
}

// Called on each tick but limited by lastTimeTextUpdate. The comparison is strict: after an update
// at 10.0 seconds, a tick at 10.5 is skipped and one at 10.55 passes.
void CustomLayoutView::updateTimeText()
{
    const double now = (double)millisecondCounter() / 1000.0;
    if (!(now > lastTimeTextUpdate + Stats::timeTextSeconds))
        return;
    auto* bridge = AppState::getInstance()->actionBridge;
    // Returns before the time stamp is set, so the text is tried again on the next tick and
    // appears soon after a session starts.
    if (bridge == nullptr || bridge->sessionStartTime == 0.0)
        return;
    TunerReadout::showPracticeTime (*bridge, hostClock(), true, isShowing(), timeCounterLabel, streakdayslabel);
    lastTimeTextUpdate = now;
}

// Checked from the tick, so a hold takes effect at the first tick at or after its deadline,
// normally within about 50 ms.
void CustomLayoutView::checkLongPress()
{
    if (longPressDeadline == 0 || millisecondCounter() < longPressDeadline)
        return;
    // Cleared before acting, so that later ticks do not fire again for the same deadline.
    // longPressConsumed records that this press has already had its effect.
    longPressDeadline = 0;
    longPressConsumed = true;
    // With tap_switch_temperament set, holding opens the chooser; otherwise holding toggles the
    // temperament.
    if (AppState::getInstance()->config.tap_switch_temperament)
        showKeyTemperamentChooser();
    else
        toggleTemperament();
}

//==============================================================================
void CustomLayoutView::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from a child component, so its position is converted to the view's
    // coordinates. A press made while another component is modal is not counted.
    if (statsBounds().contains (e.getEventRelativeTo (this).getPosition()) &&
        !isCurrentlyBlockedByAnotherModalComponent())
        statsPressed = true;
}

void CustomLayoutView::mouseUp (const juce::MouseEvent& e)
{
    // The flag is cleared however the press ends, so a release outside the statistics cannot leave
    // it set for a later one.
    const bool pressed = std::exchange (statsPressed, false);
    // Press and release must both lie on the statistics. The click count rejects the second
    // release of a double click, which would otherwise ask for the popup again.
    if (pressed && e.getNumberOfClicks() == 1 && statsBounds().contains (e.getEventRelativeTo (this).getPosition()))
        if (auto* services = AppState::getInstance()->mainComponentServices)
            services->showStatsChoicePopup (&pitchStatsBar);
}
