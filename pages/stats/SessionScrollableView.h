#pragma once

#include "pages/stats/ColourComponent.h"
#include "pages/stats/SessionGridView.h"
#include "pages/stats/SessionListView.h"
#include "pages/stats/StatsPerformanceProgressBar.h"
#include "pages/stats/StopwatchIconLabel.h"
#include "pages/stats/TextBoxComponent.h"
#include "pages/tuner/PitchStatsBar.h"
#include "pages/tuner/PitchTunerBar.h"
#include "state/SessionStatsQuery.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The scrolling body of the session page: the range as text and the practice
    time, for a live session the start-time buttons and the live tuner row, for a
    timed event its name and notes, the tuner performance bar, and the "TUNING BY
    NOTE" section with the note grid or list.

    Figures come from one background query (SessionStatsQuery) on the
    controller's pool; a live body re-queries whenever new tuner passages were
    stored. Timer 0 (30 ms) drives the live tuner row and timer 1 (500 ms) the
    re-query and the stopwatch; both run only while a live body is visible.

    The implementation is split by concern: SessionScrollableView.cpp
    (construction, query, delivery, labels, buttons, timers),
    SessionScrollableViewLayout.cpp (the flex layout) and
    SessionScrollableViewLive.cpp (the live tuner row). Message thread only. */
class SessionScrollableView : public juce::Component,
                              public juce::MultiTimer,
                              public juce::Button::Listener,
                              public juce::AsyncUpdater
{
public:
    explicit SessionScrollableView (TimestampRange range, juce::int64 eventId = 0);
    ~SessionScrollableView() override;

    // The range and event shown; both are shared with the query job.
    void setRange (TimestampRange r) { query.setRange (r); }
    TimestampRange getRange() const { return query.getRange(); }
    void setEventId (juce::int64 id) { query.setEventId (id); }
    juce::int64 getEventId() const { return query.getEventId(); }
    bool isLiveSession() const noexcept { return liveSession; }
    void setLiveSession (bool);
    bool isGridMode() const noexcept { return gridMode; }

    /** Queues the query when forced or when new passages were stored (never while
        one runs); otherwise re-sorts and redraws the shown results. */
    void requestUpdateStats (bool force);
    const DetailStatsResults& getShownResults() const noexcept { return query.shown(); }
    SessionStatsQuery& getQuery() noexcept { return query; }

    void setTimeLabel();
    void setStopwatchTime (int seconds);
    /** The stopwatch text of a number of seconds: "45s", "2m 5s", "60m", "1h 1s". */
    static juce::String stopwatchText (int seconds);
    /** The time label's text of a range (local time). */
    static juce::String timeLabelText (TimestampRange range, bool liveOrEvent);
    /** Gives the grid button the keyboard focus, so that no text editor keeps it. */
    void grabNothingFocus();

    void updateLayout (int width);
    int getContentHeight() const noexcept { return contentHeight; }
    int getContentWidth() const noexcept { return contentWidth; }

    /** Semitones between stored and shown notes (the key for the movable-Do
        notations, else the transposition). */
    static int displayTransposition();
    /** The "TUNING BY NOTE" line with the transposition or shruti. */
    static juce::String headerText();

    std::function<void()> onLayoutChanged, onTimeTick;

    void resized() override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;

    static constexpr int liveTimerId = 0, requeryTimerId = 1;
    static constexpr int liveIntervalMs = 30, requeryIntervalMs = 500;
    static constexpr int viewRadioGroup = 1337;

private:
    SessionStatsQuery query; // before the children: its results outlive their drawing

public:
    // Children, readable by the page and tests.
    juce::Label timeLabel;
    StopwatchIconLabel stopwatchLabel{ "stopwatchLabel", " " };
    KavoTextButton useSessionStartTimeButton, setStartTimeToNowButton;
    StatsPerformanceProgressBar performanceBar{ false };
    PitchStatsBar pitchStatsBar;
    juce::Label secondsLabel;
    PitchTunerBar tunerBar;
    juce::Label centsLabel;
    ColourComponent backdrop{ juce::Colour (0xff000000) };
    juce::Label headerLabel;
    KavoDrawableButton gridButton{ "gridViewButton", juce::DrawableButton::ImageOnButtonBackground };
    KavoDrawableButton listButton{ "listViewButton", juce::DrawableButton::ImageOnButtonBackground };
    TextBoxComponent textBox{ *this };
    SessionGridView gridView{ *this };
    SessionListView listView{ *this };

private:
    void updateLiveRow();
    void layOutShownView();
    /** Sorts the shown results for the list and fills its rows. */
    void redrawList();
    int shownViewHeight() const;

    bool liveSession = false;
    bool gridMode = true;
    juce::FlexBox timeRow, startRow, topBlock, tunerRow, statsRow, liveBlock, mainColumn, headerRow;
    int contentHeight = 0, contentWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionScrollableView)
};
