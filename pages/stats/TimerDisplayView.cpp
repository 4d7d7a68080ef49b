#include "pages/stats/TimerDisplayView.h"

#include "controller/ActionBridge.h"

namespace
{
constexpr juce::uint32 textColour = 0xb2ffffff;
constexpr juce::uint32 captionColour = 0xb2cccccc;
} // namespace

TimerDisplayView::TimerDisplayView()
{
    durationChooser.onDurationChanged = [this] (double seconds)
    {
        duration = seconds;
        if (onDurationChanged)
            onDurationChanged (seconds);
    };
}

TimerDisplayView::~TimerDisplayView() = default;

void TimerDisplayView::refresh()
{
    repaint();
}

void TimerDisplayView::updateState()
{
    durationChooser.updateDuration (duration);
    repaint();
}

void TimerDisplayView::resized() {}

void TimerDisplayView::paint (juce::Graphics& g)
{
    // Stopped, the target itself is what remains.
    const int shownElapsed = running ? elapsedSeconds : 0;
    const int shownRemaining = running ? remainingSeconds : juce::roundToInt (duration);
    const auto clock = [] (int seconds)
    { return seconds < 0 ? juce::String ("--:--") : ActionBridge::durationToString (seconds, true, false); };

    const auto halves = getLocalBounds().reduced (8);
    const int h = halves.getHeight() / 2;
    const std::pair<juce::String, juce::String> rows[] = { { TRANS ("elapsed"), clock (shownElapsed) },
                                                           { TRANS ("remaining"), clock (shownRemaining) } };
    auto area = halves;
    for (const auto& [caption, time] : rows)
    {
        auto row = area.removeFromTop (h);
        const float captionHeight = juce::jmin (16.0f, (float)row.getHeight() * 0.3f);
        g.setColour (juce::Colour (captionColour).withMultipliedAlpha (idle ? 0.6f : 1.0f));
        g.setFont (juce::Font (captionHeight));
        g.drawText (caption, row.removeFromTop ((int)captionHeight + 2), juce::Justification::centred, true);
        g.setColour (juce::Colour (textColour).withMultipliedAlpha (idle ? 0.6f : 1.0f));
        g.setFont (juce::Font (juce::jlimit (10.0f, 100.0f, (float)row.getHeight() * 0.75f)));
        g.drawText (time, row, juce::Justification::centred, true);
    }
}
