/*
 * Places a bar with a back button, a centred title and a close button above a viewport that
 * scrolls the body, and works out the seconds for the body's stopwatch. The body reports back
 * through two callbacks: a changed layout refreshes the stopwatch and lays the page out again, a
 * time tick refreshes the stopwatch alone. Both buttons post their action to the message queue
 * instead of running it inside the click.
 */
#include "pages/stats/SessionPage.h"

#include "controller/ActionBridge.h"
#include "pages/stats/StatsLiveTotal.h"
#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/ResourceDrawings.h"

#include <cmath>

namespace
{
struct PageLayout
{
    int backX = 4, backY = 4, backWidth = 112, backHeight = 36;
    int barHeight = 44, closeWidth = 40, side = 4;
};
constexpr PageLayout look;

struct BackColours
{
    juce::uint32 background = 0xff1a1a1a, text = 0xff66ccff, onText = 0xff020202, outline = 0xff1a1a1a;
};
constexpr BackColours backColours;

constexpr double midnightTolerance = 10.0; // s: a range starting this close to today's midnight holds today

/** Today's local midnight of a wall time, seconds since 1970. */
double localMidnightOf (double now)
{
    const auto t = juce::Time ((juce::int64)std::llround (now * 1000.0));
    // Takes off the local clock fields: at 01:02:03.500 that is 3600 + 120 + 3 + 0.5 = 3723.5 s.
    return now - t.getHours() * 3600.0 - t.getMinutes() * 60.0 - t.getSeconds() - t.getMilliseconds() * 0.001;
}

void afterThisEvent (juce::Component* page, std::function<void (MainComponentServices&)> act)
{
    // Later: the page may be deleted by what the button does.
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<juce::Component> (page), act = std::move (act)]
        {
            // Null once the page was deleted between the click and this call, so a second queued
            // click is dropped.
            if (self == nullptr)
                return;
            if (auto* services = AppState::getInstance()->mainComponentServices)
                act (*services);
        });
}
} // namespace

SessionPage::SessionPage (TimestampRange range, juce::int64 id)
    : eventId (id)
    , body (range, id)
{
    setOpaque (true);
    backButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xe2\x9d\xae ")) + TRANS ("Activity"));
    backButton.setColour (juce::TextButton::buttonColourId, juce::Colour (backColours.background));
    backButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (backColours.background));
    backButton.setColour (juce::TextButton::textColourOffId, juce::Colour (backColours.text));
    backButton.setColour (juce::TextButton::textColourOnId, juce::Colour (backColours.onText));
    backButton.setColour (KavoTextButton::outlineColourId, juce::Colour (backColours.outline));
    title.setText (TRANS ("Tuning Activity"), juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    // The title spans the bar over the buttons: clicks must reach them.
    title.setInterceptsMouseClicks (false, false);
    closeButton.setImages (ResourceDrawings::create ("close-cross.svg").get());

    addAndMakeVisible (title);
    addAndMakeVisible (backButton);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (viewport);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    // The false keeps ownership here: the body is a member and the viewport must not delete it.
    viewport.setViewedComponent (&body, false);
    viewport.setScrollBarsShown (true, false);

    backButton.onPlainClick = [this]
    {
        afterThisEvent (this,
                        [] (MainComponentServices& s)
                        {
                            s.showStatsView (true, false);
                            s.closeSessionView (false);
                        });
    };
    closeButton.onClick = [this]
    { afterThisEvent (this, [] (MainComponentServices& s) { s.closeSessionView (true); }); };

    // The performance bar here is the page's own figure, not a way in.
    body.performanceBar.setTapHintVisible (false);
    // Runs after the body's content changed. The resized call takes over the new content height;
    // neither it nor the body's own layout fires this callback, so there is no loop.
    body.onLayoutChanged = [this]
    {
        updateTimeDisplay();
        resized();
    };
    body.onTimeTick = [this] { updateTimeDisplay(); };
    touchOverlay.layOut();
}

SessionPage::~SessionPage()
{
    // The body is declared after the viewport and so is destroyed first; detaching it keeps the
    // viewport from holding a dead component.
    viewport.setViewedComponent (nullptr, false);
}

void SessionPage::setEventId (juce::int64 id)
{
    // The page's copy picks the branch in stopwatchSeconds while the body's goes to its query, so
    // the two must change together.
    eventId = id;
    body.setEventId (id);
}

double SessionPage::stopwatchSeconds() const
{
    const auto& r = body.getShownResults();
    // An event takes precedence over a live session. One from 100.0 to 160.5 gives 60.5, and a
    // missing one gives 0.
    if (eventId > 0)
        return r.eventMissing ? 0.0 : r.event.endTimestamp - r.event.startTimestamp;
    const double now = statsWallNow();
    const auto range = body.getRange();
    if (body.isLiveSession())
        return now - range.start;
    // The stored total holds the running session up to its last record; only the
    // time since then is added, and only while a session runs.
    if (std::abs (range.start - localMidnightOf (now)) <= midnightTolerance)
        return liveSessionTotalNow (r.sessionTotals.duration, 0.0);
    // A range starting more than 10 s from today's midnight, such as a past day, gets the stored
    // total unchanged.
    return r.sessionTotals.duration;
}

void SessionPage::updateTimeDisplay()
{
    // The cast drops the fraction, so 59.9 s still shows as 59.
    body.setStopwatchTime ((int)stopwatchSeconds());
}

void SessionPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void SessionPage::resized()
{
    const int w = getWidth(), h = getHeight();
    backButton.setBounds (look.backX, look.backY, look.backWidth, look.backHeight);
    title.setBounds (0, 0, w, look.barHeight);
    closeButton.setBounds (w - look.closeWidth, 0, look.closeWidth, look.barHeight);
    viewport.setBounds (look.side, look.barHeight, juce::jmax (0, w - 2 * look.side),
                        juce::jmax (0, h - look.barHeight));
    // Room for the scroll bar is taken off even while it is hidden, so the content width does not
    // jump when it appears.
    const int inner = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    // Must precede setBounds, which needs the content height computed here. Passing the body's
    // current X and Y back keeps the scroll position.
    body.updateLayout (inner - 2 * look.side);
    body.setBounds (body.getX(), body.getY(), inner, body.getContentHeight());
    touchOverlay.layOut();
}
