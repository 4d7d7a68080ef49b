#pragma once

#include "pages/stats/SessionScrollableView.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/TouchOverlayHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The session detail page, laid over the main window: back and close buttons,
    the title "Tuning Activity" and the scrolling body (SessionScrollableView)
    of one range, live session or timed event. The main component keeps one and
    reuses it. Message thread only. */
class SessionPage : public juce::Component
{
public:
    SessionPage (TimestampRange range, juce::int64 eventId);
    ~SessionPage() override;

    /** Shows the practice time of the range on the body's stopwatch. */
    void updateTimeDisplay();
    /** The stopwatch value: an event's length, a live session's time since its
        start, or the range's stored session time, counting the running session
        once when the range starts at today's midnight. Seconds. */
    double stopwatchSeconds() const;

    void setEventId (juce::int64 id);
    juce::int64 getEventId() const noexcept { return eventId; }
    SessionScrollableView& getBody() noexcept { return body; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr juce::uint32 backgroundColour = 0xff1a1a1a;

    KavoTextButton backButton;
    juce::Label title;
    KavoDrawableButton closeButton{ "closeButton", juce::DrawableButton::ImageFitted };
    juce::Viewport viewport{ "viewport" };

private:
    juce::int64 eventId = 0;
    SessionScrollableView body;
    TouchOverlayHook touchOverlay{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionPage)
};
