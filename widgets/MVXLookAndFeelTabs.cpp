// MVXLookAndFeel: tab bars.
#include "widgets/MVXLookAndFeel.h"

namespace
{
// A front tab whose background is exactly this colour is not filled with selectedTabColour; see
// drawTabButton.
constexpr juce::uint32 opaqueBlack = 0xff000000;
constexpr int bestTabWidth = 250;
constexpr float minimumHorizontalScale = 0.5f; // narrowest squeeze of a tab's text
constexpr float textMargin = 3.0f;             // pixels kept clear at each end of a squeezed text

// Factor applied to the text colour's own alpha. The disabled test comes first, so a disabled tab
// stays at 0.3 even while the mouse is over it.
float textAlpha (const juce::TabBarButton& button, bool isOver, bool isDown)
{
    if (!button.isEnabled())
        return 0.3f;
    return (isOver || isDown) ? 1.0f : 0.8f;
}

// The tab's text colour id by tab kind.
int textColourIdFor (const juce::TabBarButton& button)
{
    return button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;
}
} // namespace

// The part of the tab left for text once the icon band is taken off the top. The band comes from a
// property of the button and counts as 0 when unset; a vertical bar ignores it. A band of 40 on an
// area 30 high takes all 30 and leaves no height for text.
juce::Rectangle<int> MVXLookAndFeel::getTabTextArea (const juce::TabBarButton& button)
{
    auto area = button.getTextArea();
    const int band = button.getProperties().getWithDefault (tabIconBandProperty, 0);
    if (band > 0 && !button.getTabbedButtonBar().isVertical())
        area.removeFromTop (juce::jmin (band, area.getHeight()));
    return area;
}

int MVXLookAndFeel::getTabButtonSpaceAroundImage()
{
    return 0;
}

int MVXLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    return bestTabWidth;
}

// Cuts the component's strip out of textArea, which is changed in place, so that text and
// component do not overlap. With an area 100 wide and a component 20 wide placed before the text,
// the left 20 are returned and 80 remain. On vertical bars the strip is measured by the
// component's height instead.
juce::Rectangle<int> MVXLookAndFeel::getTabButtonExtraComponentBounds (const juce::TabBarButton& button,
                                                                       juce::Rectangle<int>& textArea,
                                                                       juce::Component& component)
{
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const bool before = button.getExtraComponentPlacement() == juce::TabBarButton::beforeText;

    switch (orientation)
    {
    // Text on left-hand tabs reads upwards, so "before" the text means the bottom end; right-hand
    // tabs read downwards and have it at the top.
    case juce::TabbedButtonBar::TabsAtLeft:
        return before ? textArea.removeFromBottom (component.getHeight())
                      : textArea.removeFromTop (component.getHeight());
    case juce::TabbedButtonBar::TabsAtRight:
        return before ? textArea.removeFromTop (component.getHeight())
                      : textArea.removeFromBottom (component.getHeight());
    case juce::TabbedButtonBar::TabsAtTop:
    case juce::TabbedButtonBar::TabsAtBottom:
    default:
        return before ? textArea.removeFromLeft (component.getWidth())
                      : textArea.removeFromRight (component.getWidth());
    }
}

// Lays the text out in an upright box, length along the reading direction and depth across it,
// with its corner at (0, 0). A transform then places that box on the tab, so neither drawing path
// has to know the orientation.
void MVXLookAndFeel::drawTabText (juce::TabBarButton& button, juce::Graphics& g, const juce::Font& font,
                                  juce::Colour colour, bool useTextLayout)
{
    const auto area = getTabTextArea (button).toFloat();
    float length = area.getWidth(), depth = area.getHeight();
    // On a vertical bar the text runs along the tab's height: an area 30 wide and 120 high gives
    // length 120 and depth 30.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::AffineTransform t;
    switch (button.getTabbedButtonBar().getOrientation())
    {
    case juce::TabbedButtonBar::TabsAtLeft:
        // A quarter turn anticlockwise about (0, 0) sends the box upwards from the origin, so the
        // origin has to move to the area's bottom left. For an area 30 x 120 at (0, 0), the line
        // starts at (0, 120) and ends at (0, 0).
        t = t.rotated (-juce::MathConstants<float>::halfPi).translated (area.getX(), area.getBottom());
        break;
    case juce::TabbedButtonBar::TabsAtRight:
        // Turned clockwise, the box extends down and to the left of the origin, hence the move to
        // the top right corner.
        t = t.rotated (juce::MathConstants<float>::halfPi).translated (area.getRight(), area.getY());
        break;
    case juce::TabbedButtonBar::TabsAtTop:
    case juce::TabbedButtonBar::TabsAtBottom:
    default:
        t = t.translated (area.getX(), area.getY());
        break;
    }

    // Restores the untransformed context on both ways out of the method, including the early
    // return below.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (t);
    const auto text = button.getButtonText().trim();

    if (useTextLayout)
    {
        // Builds the whole layout for one font, wrapped at length, so it can be run a second time
        // with a narrower font.
        auto layOut = [&] (const juce::Font& f)
        {
            juce::AttributedString s;
            s.setJustification (juce::Justification::centred);
            s.append (text, f, colour);
            juce::TextLayout layout;
            layout.createLayout (s, length);
            return layout;
        };
        auto layout = layOut (font);
        // A word longer than the tab (as translations can be) is narrowed to fit,
        // as far as the fitted text of the other path would, instead of being cut.
        const float room = length - 2.0f * textMargin;
        // With length 100 the room is 94: a layout 117.5 wide is scaled to 0.8, while one 300 wide
        // would need 0.31 and stops at 0.5. Without positive room the first layout is kept.
        if (layout.getWidth() > room && room > 0.0f)
            layout = layOut (font.withHorizontalScale (juce::jmax (minimumHorizontalScale, room / layout.getWidth())));
        layout.draw (g, { 0.0f, 0.0f, length, depth });
        return;
    }

    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, 0, 0, (int)length, (int)depth, juce::Justification::centred, 1, minimumHorizontalScale);
}

void MVXLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isOver, bool isDown)
{
    const auto background = button.getTabBackgroundColour();
    auto fill = background;
    // Being in front wins over being pressed. A front tab on opaque black falls through to the
    // second test, so it still brightens while held down.
    if (button.isFrontTab() && background != juce::Colour (opaqueBlack))
        fill = selectedTabColour;
    else if (isDown)
        fill = background.brighter (0.1f);

    g.setColour (fill);
    g.fillRect (button.getActiveArea().reduced (1));

    // The contrasting colour is the last resort: a colour set on the bar wins, then one set on
    // this look and feel.
    auto colour = background.contrasting (1.0f);
    const int textId = textColourIdFor (button);
    auto& bar = button.getTabbedButtonBar();
    if (bar.isColourSpecified (textId))
        colour = bar.findColour (textId);
    else if (isColourSpecified (textId))
        colour = findColour (textId);

    const auto area = getTabTextArea (button);
    // Depth is the tab's extent across the reading direction, which limits the font height.
    const float depth = (float)(bar.isVertical() ? area.getWidth() : area.getHeight());
    // The band property counts as an icon by its mere presence, whatever its value.
    const bool hasIcon = button.getExtraComponent() != nullptr || button.getProperties().contains (tabIconBandProperty);
    const float share = hasIcon ? 0.85f : 0.5f;
    // Before fontScale, a tab 40 deep without an icon gets min(40, 32) * 0.5 = 16, and one 24 deep
    // with an icon gets 24 * 0.85 = 20.4.
    auto font = baseFont.withHeight (juce::jmin (depth, 32.0f) * share * fontScale);
    // The underline marks keyboard focus on the button itself; focus in a child component does not
    // count.
    font.setUnderline (button.hasKeyboardFocus (false));

    drawTabText (button, g, font, colour.withMultipliedAlpha (textAlpha (button, isOver, isDown)), true);
}

// Draws the text alone, without a fill, through the single-line path of drawTabText. Depth is
// capped at 30 here, so before fontScale a depth of 20 gives a height of 12 and a depth of 50
// gives 18.
void MVXLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isOver, bool isDown)
{
    const auto area = getTabTextArea (button);
    const float depth = (float)(button.getTabbedButtonBar().isVertical() ? area.getWidth() : area.getHeight());
    auto font = baseFont.withHeight (juce::jmin (depth, 30.0f) * 0.6f * fontScale);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::Colour colour;
    const int textId = textColourIdFor (button);
    // A front tab with no front colour set falls back to the ordinary tab text colour, and only
    // then to a contrast with its background.
    if (button.isFrontTab() && (button.isColourSpecified (textId) || isColourSpecified (textId)))
        colour = button.findColour (textId);
    else if (button.isColourSpecified (juce::TabbedButtonBar::tabTextColourId) ||
             isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
        colour = button.findColour (juce::TabbedButtonBar::tabTextColourId);
    else
        colour = button.getTabBackgroundColour().contrasting (1.0f);

    drawTabText (button, g, font, colour.withMultipliedAlpha (textAlpha (button, isOver, isDown)), false);
}

void MVXLookAndFeel::drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics&) {}

// Draws a one-pixel line along the bar's edge that faces the page content: the bottom row for tabs
// at the top, the right column for tabs at the left. An unexpected orientation leaves the
// rectangle empty, and nothing is filled.
void MVXLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    juce::Rectangle<int> line;
    switch (bar.getOrientation())
    {
    case juce::TabbedButtonBar::TabsAtTop:
        line = { 0, h - 1, w, 1 };
        break;
    case juce::TabbedButtonBar::TabsAtBottom:
        line = { 0, 0, w, 1 };
        break;
    case juce::TabbedButtonBar::TabsAtLeft:
        line = { w - 1, 0, 1, h };
        break;
    case juce::TabbedButtonBar::TabsAtRight:
        line = { 0, 0, 1, h };
        break;
    default:
        break;
    }
    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    g.fillRect (line);
}
