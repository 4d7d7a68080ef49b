/*
 * Switches between the overview, the streaks card and the calendar below a common top bar. Every
 * switch goes through setMode, which stores the mode and lets refreshVisibleSubview show one view,
 * set the bar from modeLooks and lay out again. Overview and calendar work on the same data model,
 * and a range chosen in the calendar is passed to the overview before that is shown.
 */
#include "pages/stats/StatsPage.h"

#include "controller/ActionBridge.h"
#include "pages/stats/StatsLiveTotal.h"
#include "state/AppState.h"
#include "state/MainComponentServices.h"
#include "widgets/ResourceDrawings.h"

#include <iostream>

namespace
{
// Colours as alpha, red, green, blue; the "on" pair applies while the button is on.
struct ButtonColours
{
    juce::uint32 background, onBackground, text, onText;
};
constexpr ButtonColours backColours{ 0xff000000, 0xff66ccff, 0xff66ccff, 0xff020202 };
constexpr ButtonColours actionColours{ 0x00000000, 0xff66ccff, 0xff66ccff, 0xff020202 };
constexpr int barButtonShape = KavoTextButton::quarterTopRight;

// Which parts of the top bar a mode shows. The table below needs one entry per mode, in the order
// of the enum.
struct ModeLook
{
    bool titled, closeShown, backShown, actionShown, calendarShown;
};
// Indexed by StatsPage::Mode.
constexpr ModeLook modeLooks[] = {
    { true, true, false, false, true },   // overview
    { false, false, true, false, false }, // streaks card
    { true, true, false, true, false }    // calendar
};

struct BarLayout
{
    int calendarX, calendarY, calendarWidth, calendarHeight;
    int closeWidth;
};
constexpr BarLayout barLayout{ 4, 4, 32, 36, 40 };

// Gives both bar buttons the same shape and no visible outline; only the four colours differ.
void setColours (KavoTextButton& button, ButtonColours colours)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (colours.background));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (colours.onBackground));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (colours.text));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (colours.onText));
    button.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    button.shapeStyle = barButtonShape;
}

// Handed to the model as a function, so a session started later is seen too. 0 stands for no
// session.
double sessionStart()
{
    const auto* bridge = AppState::getInstance()->actionBridge;
    return bridge != nullptr ? bridge->sessionStartTime : 0.0;
}

// A clock already in the sources is kept, and without a controller none is added. Seconds become
// rounded milliseconds: 12.3456 gives 12346. The function holds a plain pointer to the controller,
// which must therefore outlive its use.
StatsOverviewPageDataModel::Sources withClock (StatsOverviewPageDataModel::Sources sources)
{
    // "Today" of the answers must be the views' today: both read the controller's clock.
    if (!sources.wallClockMillis)
        if (const auto* bridge = AppState::getInstance()->actionBridge)
            sources.wallClockMillis = [bridge] { return (juce::int64)std::llround (bridge->wallNow() * 1000.0); };
    return sources;
}
} // namespace

StatsPage::StatsPage (StatsOverviewPageDataModel::Sources sources)
    : dataModel (sessionStart, withClock (std::move (sources)))
    , overview (dataModel)
    , streaksCard ([this] { setMode (overviewMode); })
    , calendar (dataModel, calendarActionButton, title,
                [this] (const DateRange& range) { rangeChosenInCalendar (range); })
{
    // An opaque component has to fill its whole area itself, which paint does.
    setOpaque (true);
    // The close button goes above the bar's full-width title and calendar action
    // button, which would otherwise take the clicks on its lower part.
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &calendarButton, &backButton, &title,
                                                                       &calendarActionButton, &closeButton })
        addAndMakeVisible (c);
    addChildComponent (overview);
    addChildComponent (streaksCard);
    addChildComponent (calendar);

    setColours (backButton, backColours);
    setColours (calendarActionButton, actionColours);
    closeButton.setImages (ResourceDrawings::create ("close-cross.svg").get());
    calendarButton.setImages (ResourceDrawings::create ("stats_calendar.svg").get());
    title.setJustificationType (juce::Justification::centred);
    // The title spans the bar over the buttons: clicks must reach them.
    title.setInterceptsMouseClicks (false, false);

    closeButton.onClick = [this]
    {
        // Later: the page and this button go with it.
        juce::MessageManager::callAsync (
            [self = juce::Component::SafePointer<StatsPage> (this)]
            {
                // The page may be gone by the time the message is handled.
                if (self == nullptr)
                    return;
                if (auto* services = AppState::getInstance()->mainComponentServices)
                    services->showStatsView (false, true);
            });
    };
    calendarButton.onClick = [this] { setMode (calendarMode); };
    backButton.onPlainClick = [this] { setMode (overviewMode); };
    overview.onStreakTapped = [this] { setMode (streaksMode); };

    touchOverlay.layOut();
    // Brings the bar and the views in line with the initial mode, as no setMode call has run yet.
    refreshVisibleSubview();
    selectedRange = DateRange (statsToday());
}

StatsPage::~StatsPage() = default;

void StatsPage::setMode (Mode newMode)
{
    mode = newMode;
    refreshVisibleSubview();
}

void StatsPage::refreshVisibleSubview()
{
    overview.setVisible (mode == overviewMode);
    streaksCard.setVisible (mode == streaksMode);
    calendar.setVisible (mode == calendarMode);

    // The limit keeps the index within the table's three entries.
    const auto& look = modeLooks[juce::jlimit (0, 2, (int)mode)];
    // The streaks card has no title; there the back button carries the same word.
    title.setText (look.titled ? TRANS ("Activity") : juce::String(), juce::dontSendNotification);
    closeButton.setVisible (look.closeShown);
    backButton.setVisible (look.backShown);
    // The leading sign is written as UTF-8 bytes, so it has to go through CharPointer_UTF8 rather
    // than a plain string.
    if (look.backShown)
        backButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xe2\x9d\xae ")) + TRANS ("Activity"));
    calendarActionButton.setVisible (look.actionShown);
    calendarButton.setVisible (look.calendarShown);
    // The views are laid out again on each switch, even though the page's own size has not
    // changed.
    resized();
}

void StatsPage::rangeChosenInCalendar (const DateRange& range)
{
    std::cerr << "Set selected date range " << range << std::endl;
    // Both views take the range silently, so setting it here sets off no further range change. The
    // overview starts fetching it before it becomes visible.
    calendar.setSelectedDateRange (range, juce::dontSendNotification);
    overview.setSelectedDateRange (range, juce::dontSendNotification);
    selectedRange = range;
    setMode (overviewMode);
}

void StatsPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void StatsPage::resized()
{
    const int w = getWidth();
    calendarButton.setBounds (barLayout.calendarX, barLayout.calendarY, barLayout.calendarWidth,
                              barLayout.calendarHeight);
    // All three span the full bar. The two buttons never compete for a click, since no mode shows
    // both, and the title lets clicks through.
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &backButton, &calendarActionButton, &title })
        c->setBounds (0, 0, w, topBarHeight);
    // Covers the right 40 px of the bar, above the wider components there.
    closeButton.setBounds (w - barLayout.closeWidth, 0, barLayout.closeWidth, topBarHeight);
    // A page lower than the bar leaves the views a height of 0, not a negative one.
    const juce::Rectangle<int> below (0, topBarHeight, w, juce::jmax (getHeight() - topBarHeight, 0));
    for (juce::Component* c : std::initializer_list<juce::Component*>{ &overview, &streaksCard, &calendar })
        c->setBounds (below);
    touchOverlay.layOut();
}

void StatsPage::visibilityChanged()
{
    // Today's answer goes stale while practice continues, so it is dropped on showing and on
    // hiding; the next request for today can't be met from the old entry. Other ranges stay
    // cached.
    dataModel.removeFromCache (DateRange (statsToday()));
}
