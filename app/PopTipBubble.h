#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** The main window's pop-tip bubble, its text laid out with balanced lines at a
    width of the caller's choosing (JUCE's own bubble always takes 256 px, even in
    a window too narrow for that), and placed so that it stays inside its parent
    beside a control near the window's edge. Message thread only. */
class PopTipBubble : public juce::BubbleMessageComponent
{
public:
    explicit PopTipBubble (int fadeOutMs);

    /** The text the next showAt shows, its lines at most maxWidth wide. */
    void setMessage (const juce::AttributedString& text, int maxWidth);

    /** Shows the message pointing at target, which lies inside the bubble's parent:
        above or below it where the bubble fits inside the parent so, else beside it,
        else where the framework puts it. */
    void showFor (juce::Component& target, const juce::AttributedString& text, int timeoutMs);

    void getContentSize (int& w, int& h) override;
    void paintContent (juce::Graphics&, int w, int h) override;

    // Room around the text inside the bubble, as JUCE's bubble keeps it.
    static constexpr float paddingX = 20.0f, paddingY = 14.0f;
    // The framework's margin round the drawn bubble, in which the arrow lies.
    static constexpr int margin = 15;

private:
    juce::TextLayout layout;
};
