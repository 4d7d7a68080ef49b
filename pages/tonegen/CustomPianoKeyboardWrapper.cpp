/*
 * Lays a full-range piano out in a scrolling viewport and keeps the key at the left edge steady
 * while the size or the key width changes. The view's position is read back as a note by
 * getLowestVisibleKey and set from a note by scrollToKey, so resizing, mode changes, zooming and
 * the octave buttons share that pair. Whoever changes the key width must ask for the lowest key
 * first, then lay out, then scroll back. The strip's mouse events arrive through a listener and
 * drive a small state machine that settles each drag as a scroll or a zoom.
 */
#include "pages/tonegen/CustomPianoKeyboardWrapper.h"

#include "state/AppState.h"

#include <cmath>

namespace
{
struct WrapperLayout
{
    int firstLeftKey = 48;   // C3 at the left edge on the first real layout
    int maxStripHeight = 36; // also the octave buttons' size
    int buttonOverhang = 4;  // the octave buttons reach past the wrapper's edges
    int probeInset = 4;      // where getLowestVisibleKey looks, from the view's left and the keys' bottom
    juce::uint32 stripFill = 0x331a1a1a;
    float buttonAlpha = 0.75f;
};
constexpr WrapperLayout layout;

constexpr int notesPerOctave = 12;
constexpr int lowestNote = 0, highestNote = 127;
} // namespace

CustomPianoKeyboardWrapper::CustomPianoKeyboardWrapper (juce::MidiKeyboardState& state,
                                                        juce::KeyboardComponentBase::Orientation orientation)
    : keyboard (state, orientation)
{
    // Clicks pass through the wrapper itself and still reach its children.
    setInterceptsMouseClicks (false, true);

    viewport.setScrollBarsShown (false, false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    // The false leaves ownership here: the holder is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&keyboardHolder, false);
    addAndMakeVisible (viewport);

    keyboardHolder.setInterceptsMouseClicks (false, true);
    stripShape.setFill (juce::Colour (layout.stripFill));
    // The strip lies over the keys and takes the clicks itself, so a drag that starts on it plays
    // no note.
    dragStrip.setInterceptsMouseClicks (true, false);
    dragStrip.addMouseListener (this, false);
    keyboardHolder.addAndMakeVisible (keyboard);
    keyboardHolder.addAndMakeVisible (dragStrip);

    auto makeButton = [this] (const char* name, const char* text, juce::LookAndFeel& lookAndFeel)
    {
        auto button = std::make_unique<KavoTextButton> (TRANS (text));
        button->setName (TRANS (name));
        button->setLookAndFeel (&lookAndFeel);
        button->setAlpha (layout.buttonAlpha);
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };
    octaveUpButton = makeButton (NEEDS_TRANS ("Octave Up"), NEEDS_TRANS ("+"), octaveUpLookAndFeel);
    octaveDownButton = makeButton (NEEDS_TRANS ("Octave Down"), NEEDS_TRANS ("-"), octaveDownLookAndFeel);

    // Passes the initial value of keysDragScroll on to the keyboard's own drag flag, so the two
    // agree from the start: false means locked.
    setScrollLock (!keysDragScroll);
}

CustomPianoKeyboardWrapper::~CustomPianoKeyboardWrapper()
{
    // The buttons hold pointers to the look-and-feel members and must be gone before those are.
    dragStrip.removeMouseListener (this);
    octaveUpButton.reset();
    octaveDownButton.reset();
}

//==============================================================================
int CustomPianoKeyboardWrapper::getLowestVisibleKey()
{
    // The keys' own geometry, not a hit test: the answer must not change while the
    // wrapper is hidden or something lies over the keyboard.
    const auto probe = keyboard.getLocalPoint (&viewport, juce::Point<int> (layout.probeInset, 0));
    // Black keys end above this height, so the hit is a white key. The x includes the scrolling:
    // with the view at 400 the probe is at 404.
    const juce::Point<float> atBottom ((float)probe.x, (float)(keyboard.getHeight() - layout.probeInset));
    for (int note = lowestNote; note <= highestNote; ++note)
        if (keyboard.getRectangleForKey (note).contains (atBottom))
            return note;
    // Reached before the first layout, when the keyboard still has no height and the probe falls
    // outside the keys.
    return lowestNote;
}

void CustomPianoKeyboardWrapper::scrollToKey (int key)
{
    const int note = juce::jlimit (lowestNote, highestNote, key);
    // Measured from the start of note 0, because the holder's left edge is where that note begins.
    // The viewport limits the position at the right end.
    const float x = keyboard.getKeyStartPosition (note) - keyboard.getKeyStartPosition (lowestNote);
    viewport.setViewPosition ((int)x, 0);
}

void CustomPianoKeyboardWrapper::setKeyWidthMode (int mode)
{
    mode = juce::jlimit (0, (int)narrowKeyWidths.size() - 1, mode);
    if (mode == keyWidthMode)
        return;
    // Must be read before the width changes, since the lookup uses the keys' current geometry.
    const int lowest = getLowestVisibleKey();
    keyWidthMode = mode;
    const auto& widths = getWidth() <= narrowWidthLimit ? narrowKeyWidths : wideKeyWidths;
    keyboard.setKeyWidth (widths[(size_t)mode]);
    AppState::getInstance()->config.piano_key_width_mode = mode;
    if (!firstLayout)
    {
        resized();
        // resized looks up the lowest key again, but with the new widths at the old position. Note
        // 48 at width 85 starts at 2380; at width 125 the probe at 2384 hits note 33. Scrolling to
        // the key saved above corrects that.
        scrollToKey (lowest);
    }
}

void CustomPianoKeyboardWrapper::setScrollLock (bool lock)
{
    keysDragScroll = !lock;
    keyboard.setViewportIgnoreDragFlag (lock);
}

//==============================================================================
void CustomPianoKeyboardWrapper::resized()
{
    int lowest = getLowestVisibleKey();
    // A layout without width leaves firstLayout set, so the starting key is still applied once
    // there is room to show it.
    if (getWidth() > 0 && firstLayout)
    {
        firstLayout = false;
        lowest = layout.firstLeftKey;
    }

    const int w = getWidth(), h = getHeight();
    const int total = (int)(keyboard.getTotalKeyboardWidth() - keyboard.getKeyStartPosition (lowestNote));
    keyboardHolder.setBounds (0, 0, total, h);
    keyboard.setBounds (0, 0, total, h);

    // A quarter of the height up to the limit: 120 gives 30, while 200 would give 50 and is held
    // to 36.
    const int strip = juce::jmin (h / 4, layout.maxStripHeight);
    stripShape.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float)total, (float)strip));
    dragStrip.setBounds (0, 0, total, strip);

    // With a strip of 36 the button is 40 wide and reaches 4 pixels past the right edge; the other
    // one mirrors it on the left.
    octaveUpButton->setBounds (w - strip, 0, strip + layout.buttonOverhang, strip);
    octaveDownButton->setBounds (-layout.buttonOverhang, 0, strip + layout.buttonOverhang, strip);

    viewport.setBounds (0, 0, w, h);
    // Comes last because the viewport limits the position by the holder's size and its own, both
    // set above.
    scrollToKey (lowest);
}

void CustomPianoKeyboardWrapper::buttonClicked (juce::Button* button)
{
    if (button == octaveUpButton.get())
        scrollToKey (getLowestVisibleKey() + notesPerOctave);
    else if (button == octaveDownButton.get())
        scrollToKey (getLowestVisibleKey() - notesPerOctave);
}

//==============================================================================
void CustomPianoKeyboardWrapper::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != &dragStrip)
        return;
    // The zoom is worked out from this width and the whole distance dragged, so rounding does not
    // add up from event to event.
    zoomStartKeyWidth = keyboard.getKeyWidth();
    zooming = false;
    horizontalDrag = false;
}

void CustomPianoKeyboardWrapper::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != &dragStrip || horizontalDrag)
        return;
    const auto d = e.getOffsetFromDragStart();

    if (!zooming)
    {
        // A sideways start belongs to the viewport's own drag scrolling for the
        // rest of the gesture; only a vertical start zooms.
        if (std::abs (d.x) >= dragDeadZone)
        {
            horizontalDrag = true;
        }
        else if (std::abs (d.y) >= dragDeadZone)
        {
            zooming = true;
            // Distance is counted from here, so the pixels spent leaving the dead zone do not make
            // the keys jump.
            zoomStartDy = d.y;
            viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
        }
        return;
    }

    // Upward movement is negative y. Starting at width 60 with zoomStartDy -6, a drag to -32 gives
    // 0.4 x 26 = 10.4, cut to 10, so the width becomes 70.
    const float width =
        juce::jlimit (minZoomKeyWidth, maxZoomKeyWidth,
                      zoomStartKeyWidth + (float)std::trunc (zoomPerPixel * (double)(zoomStartDy - d.y)));
    // Skips the relayout while the width stays at the same whole pixel.
    if (juce::roundToInt (width) == juce::roundToInt (keyboard.getKeyWidth()))
        return;
    const int lowest = getLowestVisibleKey();
    keyboard.setKeyWidth (width);
    if (!firstLayout)
    {
        resized();
        scrollToKey (lowest);
    }
}

// Ends the gesture whichever way it was settled, and gives the viewport back the drag scrolling
// that a zoom switched off.
void CustomPianoKeyboardWrapper::mouseUp (const juce::MouseEvent&)
{
    zooming = false;
    horizontalDrag = false;
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}
