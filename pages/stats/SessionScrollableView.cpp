/*
 * Builds the body's children and carries its figures from request to screen. A request goes to the
 * controller's thread pool; the query's callback triggers an async update, so the results are
 * taken over and drawn on the message thread, and the page is then told to lay out again. Buttons
 * change the range start or switch between grid and list. While a live body is visible, a fast
 * timer feeds the tuner row and a slow one looks for new passages and ticks the stopwatch.
 */
#include "pages/stats/SessionScrollableView.h"

#include "controller/ActionBridge.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/stats/StatsLiveTotal.h"
#include "pages/stats/StatsTextFormat.h"
#include "pages/tuner/TunerReading.h"
#include "state/AppState.h"
#include "state/StatsManager.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
struct ViewButtonColours
{
    juce::uint32 background = 0xff333333, onBackground = 0xff0000ff;
};
constexpr ViewButtonColours viewButtonColours;
constexpr juce::uint32 startButtonOnColour = 0xff1a1a1a;
constexpr double sessionStartTolerance = 0.0001; // s: the range starts at the session start
constexpr double longDayRange = 80000.0;         // s: beyond this a one-day range shows its date only

double sessionStart()
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    return bridge != nullptr ? bridge->sessionStartTime : 0.0;
}

juce::Time localTime (double seconds)
{
    return juce::Time ((juce::int64)std::llround (seconds * 1000.0));
}

// Null when there is no action bridge; the pool is looked up anew for each request.
juce::ThreadPool* controllerPool()
{
    auto* bridge = AppState::getInstance()->actionBridge;
    return bridge != nullptr ? bridge->threadPool.get() : nullptr;
}
} // namespace

// The manager and the clock are passed as functions, so the query looks them up when needed and
// keeps no pointer from construction. Several triggers before delivery merge into one
// handleAsyncUpdate.
SessionScrollableView::SessionScrollableView (TimestampRange range, juce::int64 eventId)
    : query ([] { return AppState::getInstance()->statsManager; }, [] { return statsWallNow(); },
             [this] { triggerAsyncUpdate(); })
{
    query.setRange (range);
    query.setEventId (eventId);
    query.setDisplayTransposition (displayTransposition());

    timeLabel.setFont (juce::Font (18.0f));
    timeLabel.setJustificationType (juce::Justification::centredLeft);
    stopwatchLabel.setFont (juce::Font (16.0f));
    stopwatchLabel.setJustificationType (juce::Justification::centredRight);
    stopwatchLabel.resized();

    useSessionStartTimeButton.setName ("useSessionStartTimeButton");
    useSessionStartTimeButton.setButtonText (TRANS ("Use Session Start Time"));
    setStartTimeToNowButton.setName ("setStartTimeToNowButton");
    setStartTimeToNowButton.setButtonText (TRANS ("Set Start Time To Now"));
    for (auto* b : { &useSessionStartTimeButton, &setStartTimeToNowButton })
    {
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (startButtonOnColour));
        b->addListener (this);
    }

    secondsLabel.setJustificationType (juce::Justification::centred);
    centsLabel.setJustificationType (juce::Justification::centred);
    headerLabel.setJustificationType (juce::Justification::bottomLeft);
    headerLabel.setText (headerText(), juce::dontSendNotification);

    const char* icons[] = { "stats_grid.svg", "stats_list.svg" };
    int i = 0;
    for (auto* b : { &gridButton, &listButton })
    {
        b->setClickingTogglesState (true);
        // In a radio group a click turns the other button off, and clicking the one already on
        // leaves it on, so exactly one view stays selected.
        b->setRadioGroupId (viewRadioGroup);
        b->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (viewButtonColours.background));
        b->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (viewButtonColours.onBackground));
        b->setImages (ResourceDrawings::create (icons[i++]).get());
        b->addListener (this);
    }
    gridButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    listButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    // Needed by grabNothingFocus, which parks the keyboard focus on this button.
    gridButton.setWantsKeyboardFocus (true);

    // Behind everything else: the black backdrop of the live block.
    addChildComponent (backdrop);
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &timeLabel, &stopwatchLabel, &performanceBar,
                                                                       &headerLabel, &gridButton, &listButton })
        addAndMakeVisible (c);
    // These start hidden: updateLayout shows the live controls and the event box,
    // visibilityChanged the grid or the list.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &useSessionStartTimeButton, &setStartTimeToNowButton, &pitchStatsBar, &secondsLabel, &tunerBar,
             &centsLabel, &textBox, &gridView, &listView })
        addChildComponent (c);
    textBox.onEditingDone = [this] { grabNothingFocus(); };

    // The live row judges by the family of the tuner's mode, as the tuner does.
    auto& state = *AppState::getInstance();
    auto& config = state.config;
    // A mode outside 0 to numFamilies - 1 is pulled to the nearest end before it selects
    // thresholds, damping choice and skill level.
    const int family = juce::jlimit (0, MVConfig::numFamilies - 1, config.damp_mode);
    tunerBar.setupCentThresholds (config, family);
    tunerBar.timbreLimit = config.timbre_limit;
    tunerBar.showOnsetMarker = config.show_keyboard_onsets;
    tunerBar.updateLegendView();
    tunerBar.setIdle (true);
    if (auto* bridge = state.actionBridge)
        bridge->updateSettingsForDamp (family, config.getDampingChoice (family), config.getSkillLevel (family));

    // No notification here, or buttonClicked would run and switch views during construction.
    gridButton.setToggleState (gridMode, juce::dontSendNotification);
    listButton.setToggleState (!gridMode, juce::dontSendNotification);
    setTimeLabel();
}

SessionScrollableView::~SessionScrollableView()
{
    // Timer ticks and a pending delivery both reach into the children, so they are stopped before
    // any member is destroyed.
    stopTimer (liveTimerId);
    stopTimer (requeryTimerId);
    cancelPendingUpdate();
}

void SessionScrollableView::setLiveSession (bool live)
{
    // Only the flag and the query change here. The timers follow at the next visibilityChanged and
    // the live controls at the next updateLayout.
    liveSession = live;
    query.setLive (live);
}

//==============================================================================
int SessionScrollableView::displayTransposition()
{
    return TunerReadout::transpositionOffset (AppState::getInstance()->config);
}

juce::String SessionScrollableView::headerText()
{
    const auto& config = AppState::getInstance()->config;
    juce::String tuning;
    if (config.notation_type == kNotationCarnatic || config.notation_type == kNotationHindustani)
        tuning = TRANS ("Shruti") + ": " + KavoAudio::TuningManager::getShrutiName (config.transpose_note);
    else
    {
        const int t = config.transpose_note >= 7 ? config.transpose_note - 12 : config.transpose_note;
        // In C++ the remainder keeps the sign, so 12 is added to get an index from 0 to 11: a
        // stored 9 becomes -3 above, -3 % 12 is -3, and adding 12 gives 9 again.
        tuning = TRANS ("Transpose") + ": " + objNoteNames[((t % 12) + 12) % 12];
    }
    return TRANS ("TUNING BY NOTE") + "  (" + tuning + ")";
}

//==============================================================================
void SessionScrollableView::requestUpdateStats (bool force)
{
    // Refreshed on each request, since the notation or transposition may have changed since the
    // last one.
    query.setDisplayTransposition (displayTransposition());
    const auto outcome = query.request (force, controllerPool());
    // With any other outcome the screen stays as it is; fresh results are drawn by
    // handleAsyncUpdate.
    if (outcome != SessionStatsQuery::Request::unchanged)
        return;
    // Nothing new to fetch: the shown results are re-sorted and redrawn.
    if (gridMode)
        gridView.updateStatsView();
    else
        redrawList();
    if (onLayoutChanged)
        onLayoutChanged();
}

void SessionScrollableView::redrawList()
{
    // The shown record may be read by a query job copying its list options.
    query.editShown ([] (DetailStatsResults& r) { SessionListView::sortNoteModel (&r); });
    listView.updateStatsView();
}

void SessionScrollableView::handleAsyncUpdate()
{
    // False means there is nothing new to take over, and the shown figures stay.
    if (!query.takeResults())
        return;
    const auto& r = query.shown();
    const bool event = getEventId() > 0;
    performanceBar.setData (r.tunerTotals, event ? 0.0 : r.sessionTotals.firstTimestamp,
                            event ? 0.0 : r.sessionTotals.lastTimestamp);
    if (event)
    {
        setStopwatchTime ((int)(r.event.endTimestamp - r.event.startTimestamp));
        textBox.setTexts (r.event.name, r.event.description);
    }
    if (gridMode)
    {
        // Octaves 3 to 5 give notes 48 to 83: 3 * 12 + 12 and 5 * 12 + 23, three whole octaves
        // with both ends included.
        gridView.setNoteRange (r.lowOctave * 12 + 12, r.highOctave * 12 + 23);
        gridView.updateStatsView();
        gridView.resized();
    }
    else
        redrawList();
    setTimeLabel();
    // Comes last, so that the page measures the content height with the new rows in place.
    if (onLayoutChanged)
        onLayoutChanged();
}

//==============================================================================
juce::String SessionScrollableView::timeLabelText (TimestampRange range, bool liveOrEvent)
{
    const auto start = localTime (range.start);
    if (liveOrEvent)
        return start.formatted ("%x %X");
    // The end is exclusive: a day from midnight to midnight ends on the next date, and one second
    // less brings it back to 23:59:59 of the same day.
    const auto lastSecond = localTime (range.end - 1.0);
    // The year counts too: a range of a year and a day does not lie within one day.
    const bool sameDay = start.getYear() == lastSecond.getYear() && start.getDayOfYear() == lastSecond.getDayOfYear();
    // A full day of 86400 s shows the date alone, and so does a 23-hour day of 82800 s; a two-hour
    // range adds its start time.
    if (sameDay)
        return start.formatted (range.end - range.start > longDayRange ? "%x" : "%x %X");
    return start.formatted ("%x") + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) +
           lastSecond.formatted ("%x");
}

void SessionScrollableView::setTimeLabel()
{
    const auto range = getRange();
    // Off while the range already starts at the session start. The tolerance stands in for an
    // exact comparison of doubles.
    useSessionStartTimeButton.setEnabled (std::abs (range.start - sessionStart()) >= sessionStartTolerance);
    timeLabel.setText (timeLabelText (range, liveSession || getEventId() > 0), juce::dontSendNotification);
}

juce::String SessionScrollableView::stopwatchText (int seconds)
{
    return juce::String (formatDuration ((double)seconds));
}

void SessionScrollableView::setStopwatchTime (int seconds)
{
    const auto text = stopwatchText (seconds);
    // The live tick comes twice a second, so the text is often the same and the label is left
    // alone.
    if (stopwatchLabel.getText() != text)
        stopwatchLabel.setText (text, juce::dontSendNotification);
}

void SessionScrollableView::grabNothingFocus()
{
    // JUCE expects a component to be showing when it grabs the focus.
    if (gridButton.isShowing())
        gridButton.grabKeyboardFocus();
}

//==============================================================================
void SessionScrollableView::buttonClicked (juce::Button* b)
{
    if (b == &setStartTimeToNowButton)
    {
        const double now = statsWallNow();
        // An empty range at the present moment: a live stopwatch, which counts from the start,
        // begins again at 0.
        setRange ({ now, now });
        setTimeLabel();
        // Forced, because a new range needs a query even when no new passages were stored. The
        // range must be set first, as the label and the query both read it.
        requestUpdateStats (true);
    }
    else if (b == &useSessionStartTimeButton)
    {
        auto range = getRange();
        // Only the start moves; the end of the range is kept.
        range.start = sessionStart();
        setRange (range);
        setTimeLabel();
        requestUpdateStats (true);
    }
    else if (b == &gridButton || b == &listButton)
    {
        gridMode = b == &gridButton;
        // Called directly to swap the views, since the body's own visibility has not changed. It
        // reads gridMode, which must be set before.
        visibilityChanged();
        if (onLayoutChanged)
            onLayoutChanged();
    }
}

void SessionScrollableView::visibilityChanged()
{
    if (isVisible())
        grabNothingFocus();
    if (isVisible() && liveSession)
    {
        // A running timer is left alone, because starting it again would restart its interval on
        // every switch between grid and list.
        if (!isTimerRunning (liveTimerId))
            startTimer (liveTimerId, liveIntervalMs);
        if (!isTimerRunning (requeryTimerId))
            startTimer (requeryTimerId, requeryIntervalMs);
    }
    else
    {
        stopTimer (liveTimerId);
        stopTimer (requeryTimerId);
    }
    gridView.setVisible (gridMode);
    listView.setVisible (!gridMode);
    // Only the view now shown is refreshed; the other one catches up when it is switched to.
    if (gridMode)
        gridView.updateStatsView();
    else
        listView.updateStatsView();
}

void SessionScrollableView::timerCallback (int timerId)
{
    if (timerId == liveTimerId)
    {
        updateLiveRow();
        return;
    }
    if (query.hasNewPassages())
        requestUpdateStats (true);
    // Ticks whether or not a query was requested, so the stopwatch moves on while nobody plays.
    if (onTimeTick)
        onTimeTick();
}

// The body draws nothing itself, so the page's background shows between its children.
void SessionScrollableView::paint (juce::Graphics&) {}
