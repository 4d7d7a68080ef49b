/*
 * Turns a short rhythm text into filled outlines and draws those into an image. The text is first
 * parsed into a flat list of notes and rests with group numbers. createShapes then gives the items
 * their left edges in one pass and draws them in a second, where neighbouring flagged notes are
 * taken together as one beamed run. The tuplet number comes last, because it is placed above the
 * highest shape drawn so far. Nothing is kept between calls: the helpers return a path or append
 * to the caller's list, all in staff spaces, and createImage alone converts to pixels.
 */
#include "model/RhythmGlyph.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace
{
// Geometry in staff spaces; noteheads sit on y = 0 and stems point up (negative y).
constexpr float headWidth = 1.3f, headHeight = 0.9f, headTilt = -0.35f;
constexpr float stemThickness = 0.13f, stemLength = 3.5f;
constexpr float beamThickness = 0.45f, beamSpacing = 0.75f, beamStub = 0.9f;
constexpr float flagSpacing = 0.7f;
constexpr float dotRadius = 0.17f;
constexpr float noteAdvance = 1.9f, restAdvance = 1.6f, dotAdvance = 0.5f, groupGap = 0.5f;
constexpr float digitWidth = 0.7f, digitHeight = 1.1f, digitStroke = 0.17f;

// Every picture spans the same height, so that pictures drawn at one size line up.
constexpr float frameTop = -6.0f, frameBottom = 1.0f, framePadding = 0.4f;

// One parsed note or rest. parse fills everything except x, which createShapes sets before
// anything is drawn.
struct Item
{
    bool rest = false;
    int value = 4; // 1 whole, 2 half, 4 quarter, 8 eighth, ... 64
    bool dotted = false;
    // The number of blanks read before the item. Only equality between neighbours matters, so two
    // blanks in a row still make a single gap.
    int group = 0;
    float x = 0.0f; // left edge
};

// A result of 0 means "not a note letter"; parse relies on it to skip characters it does not know.
int valueForLetter (char c) noexcept
{
    switch (c)
    {
    case 'w':
        return 1;
    case 'h':
        return 2;
    case 'q':
        return 4;
    case 'e':
        return 8;
    case 's':
        return 16;
    case 't':
        return 32;
    case 'x':
        return 64;
    default:
        return 0;
    }
}

// Counts the halvings needed to get down to a quarter: 8 gives 1, 16 gives 2, 64 gives 4. Quarters
// and longer give 0, which also keeps them out of beams.
int flagsFor (int value) noexcept
{
    int flags = 0;
    for (int v = value; v > 4; v /= 2)
        ++flags;
    return flags;
}

// Never fails: unknown characters are passed over, and text without any note letter gives an empty
// list. `tuplet` is 0 when there is no number to draw.
std::vector<Item> parse (const char* text, int& tuplet)
{
    std::vector<Item> items;
    tuplet = 0;
    const char* p = text;
    // Leading digits count as a tuplet only when a colon follows them; otherwise p stays put and
    // the main loop skips them as unknown characters. The bound on n keeps it from overflowing: 99
    // may still grow to 999, but then reading stops.
    if (std::isdigit ((unsigned char)*p))
    {
        const char* q = p;
        int n = 0;
        while (std::isdigit ((unsigned char)*q) && n < 100)
            n = n * 10 + (*q++ - '0');
        if (*q == ':')
        {
            tuplet = n;
            p = q + 1;
        }
    }

    int group = 0;
    bool rest = false;
    for (; *p != 0; ++p)
    {
        if (*p == ' ')
        {
            // A blank also drops a pending "r", so a rest mark reaches only a note letter of its
            // own group.
            ++group;
            rest = false;
        }
        else if (*p == 'r')
        {
            rest = true;
        }
        else if (*p == '.' && !items.empty())
        {
            // The dot belongs to the item already stored, so it has to follow the note letter.
            // With no item yet, the character is ignored.
            items.back().dotted = true;
        }
        else if (const int value = valueForLetter (*p); value != 0)
        {
            items.push_back ({ rest, value, false, group });
            rest = false;
        }
    }
    return items;
}

// Shapes are only ever filled, so a line must be turned into the outline of its stroke before it
// joins them.
juce::Path strokeOf (const juce::Path& line, float thickness)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, line);
    return outline;
}

// The head is built around the origin, so that the rotations turn it about its own centre, and is
// moved to centreX last.
juce::Path notehead (float centreX, bool hollow, bool whole)
{
    const float w = whole ? headWidth * 1.2f : headWidth;
    const float h = whole ? headHeight * 1.1f : headHeight;
    const float tilt = whole ? 0.0f : headTilt;

    juce::Path head;
    head.addEllipse (-w / 2, -h / 2, w, h);
    head.applyTransform (juce::AffineTransform::rotation (tilt));
    if (hollow)
    {
        juce::Path inner;
        const float iw = whole ? w * 0.5f : w * 0.78f, ih = whole ? h * 0.62f : h * 0.5f;
        inner.addEllipse (-iw / 2, -ih / 2, iw, ih);
        inner.applyTransform (juce::AffineTransform::rotation (whole ? 1.0f : -0.6f));
        head.addPath (inner);
        // With the even-odd rule the inner ellipse becomes a hole. Under the non-zero rule both
        // ellipses, running the same way round, would fill as one solid head.
        head.setUsingNonZeroWinding (false);
    }
    head.applyTransform (juce::AffineTransform::translation (centreX, 0.0f));
    return head;
}

// The first curve runs from the stem down to the tip at y + 2.1, the second returns to the stem at
// y + 1.0, which leaves the flag thick at the stem and pointed at its end.
juce::Path flag (float stemX, float y)
{
    juce::Path f;
    f.startNewSubPath (stemX, y);
    f.cubicTo (stemX + 0.1f, y + 0.8f, stemX + 1.0f, y + 1.0f, stemX + 0.8f, y + 2.1f);
    f.cubicTo (stemX + 0.75f, y + 1.4f, stemX + 0.3f, y + 1.1f, stemX, y + 1.0f);
    f.closeSubPath();
    return f;
}

juce::Path dot (float x, float y)
{
    juce::Path d;
    d.addEllipse (x - dotRadius, y - dotRadius, 2 * dotRadius, 2 * dotRadius);
    return d;
}

void addRest (std::vector<juce::Path>& shapes, const Item& item)
{
    const float x = item.x;
    if (item.value <= 2)
    {
        // whole rest hangs below its line, half rest sits on it
        const float lineY = item.value == 1 ? -2.0f : -1.5f;
        juce::Path r;
        r.addRectangle (x, lineY - 0.05f, 1.4f, 0.1f);
        // The block is 0.45 high and touches the line from below or above: y from -2.0 to -1.55
        // for a whole rest, from -1.95 to -1.5 for a half rest.
        r.addRectangle (x + 0.2f, item.value == 1 ? lineY : lineY - 0.45f, 1.0f, 0.45f);
        shapes.push_back (r);
    }
    else if (item.value == 4)
    {
        juce::Path line;
        line.startNewSubPath (x + 0.35f, -3.1f);
        line.lineTo (x + 0.95f, -2.3f);
        line.lineTo (x + 0.45f, -1.7f);
        line.lineTo (x + 1.0f, -1.0f);
        line.quadraticTo (x + 0.2f, -1.3f, x + 0.6f, -0.3f);
        shapes.push_back (strokeOf (line, 0.26f));
    }
    else
    {
        // One hook per flag on a stem that slants down to the left.
        const int hooks = flagsFor (item.value);
        // Moves the first hook up by half the height of the stack, so the hooks stay centred on y
        // = -1.6: one hook sits at -1.6, four run from -2.8 to -0.4.
        const float firstY = -1.6f - (hooks - 1) * 0.4f;
        const float topX = x + 1.05f, topY = firstY - 0.15f, slant = 0.25f;
        // The x of the slanted stem at height y; the hooks use it to end on the stem however far
        // down they sit.
        const auto stemX = [=] (float y) { return topX - slant * (y - topY); };

        juce::Path stem;
        const float bottomY = firstY + (hooks - 1) * 0.8f + 1.2f;
        stem.startNewSubPath (topX, topY);
        stem.lineTo (stemX (bottomY), bottomY);
        shapes.push_back (strokeOf (stem, 0.15f));

        for (int i = 0; i < hooks; ++i)
        {
            const float y = firstY + i * 0.8f;
            const float dotX = stemX (y) - 0.75f;
            shapes.push_back (dot (dotX, y + 0.1f));
            // Scaling about the dot's own centre enlarges it without moving it.
            shapes.back().applyTransform (juce::AffineTransform::scale (1.3f, 1.3f, dotX, y + 0.1f));
            juce::Path hook;
            hook.startNewSubPath (dotX, y + 0.1f);
            hook.quadraticTo (stemX (y) - 0.3f, y + 0.25f, stemX (y), y - 0.05f);
            shapes.push_back (strokeOf (hook, 0.14f));
        }
    }
    if (item.dotted)
        shapes.push_back (dot (x + 1.55f, -1.8f));
}

// `digit` indexes the table directly, so it must lie in 0 to 9. x and y are the top left corner of
// the digit's box; the stroke reaches half its thickness beyond it.
juce::Path digitShape (int digit, float x, float y)
{
    // Seven segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
    static constexpr const char* segments[] = { "abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                                "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg" };
    const float w = digitWidth, h = digitHeight;
    juce::Path lines;
    for (const char* s = segments[digit]; *s != 0; ++s)
    {
        juce::Line<float> l;
        switch (*s)
        {
        case 'a':
            l = { 0, 0, w, 0 };
            break;
        case 'b':
            l = { w, 0, w, h / 2 };
            break;
        case 'c':
            l = { w, h / 2, w, h };
            break;
        case 'd':
            l = { 0, h, w, h };
            break;
        case 'e':
            l = { 0, h / 2, 0, h };
            break;
        case 'f':
            l = { 0, 0, 0, h / 2 };
            break;
        default:
            l = { 0, h / 2, w, h / 2 };
            break;
        }
        lines.startNewSubPath (x + l.getStartX(), y + l.getStartY());
        lines.lineTo (x + l.getEndX(), y + l.getEndY());
    }
    return strokeOf (lines, digitStroke);
}

void addTupletNumber (std::vector<juce::Path>& shapes, int tuplet, float left, float right, float top)
{
    const auto digits = juce::String (tuplet);
    const float gap = 0.25f;
    const float width = digits.length() * digitWidth + (digits.length() - 1) * gap;
    float x = (left + right - width) / 2;
    for (auto c : digits)
    {
        shapes.push_back (digitShape ((int)(c - '0'), x, top - 0.6f - digitHeight));
        x += digitWidth + gap;
    }
}
} // namespace

std::vector<juce::Path> RhythmGlyph::createShapes (const char* rhythm)
{
    std::vector<juce::Path> shapes;
    int tuplet = 0;
    auto items = parse (rhythm != nullptr ? rhythm : "", tuplet);
    if (items.empty())
        return shapes;

    // Place the items from left to right.
    float x = 0.0f;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0 && items[i].group != items[i - 1].group)
            x += groupGap;
        items[i].x = x;
        // A dot widens the item's own space: in "e.s" the sixteenth starts at 1.9 + 0.5 = 2.4.
        x += (items[i].rest ? restAdvance : noteAdvance) + (items[i].dotted ? dotAdvance : 0.0f);
        if (!items[i].rest && items[i].value == 1)
            x += 0.3f;
    }

    // Runs of flagged notes within a group share beams.
    for (size_t i = 0; i < items.size();)
    {
        if (items[i].rest)
        {
            addRest (shapes, items[i]);
            ++i;
            continue;
        }
        // [i, end) is the run drawn together. A rest, a new group or a note without flags ends it,
        // and a first note without flags stands alone.
        size_t end = i + 1;
        while (end < items.size() && !items[end].rest && items[end].group == items[i].group &&
               flagsFor (items[end].value) > 0 && flagsFor (items[i].value) > 0)
            ++end;

        int levels = 0;
        for (size_t k = i; k < end; ++k)
            levels = std::max (levels, flagsFor (items[k].value));
        // All stems of a run end at the same height. Two beam levels fit the normal length; each
        // further one lengthens the stems by a beam spacing, so three levels give -3.5 - 0.75 =
        // -4.25.
        const float stemTop = -stemLength - std::max (0, levels - 2) * beamSpacing;
        const bool beamed = end - i > 1;

        std::vector<float> stemXs;
        for (size_t k = i; k < end; ++k)
        {
            const auto& item = items[k];
            const float centre = item.x + headWidth / 2;
            shapes.push_back (notehead (centre, item.value <= 2, item.value == 1));
            if (item.dotted)
                shapes.push_back (dot (centre + 0.95f, -0.25f));
            // Whole notes have no stem and add nothing to stemXs. They have no flags either, so
            // they are never in a beamed run, where the index k - i must match stemXs.
            if (item.value == 1)
                continue;

            const float stemX = centre + headWidth / 2 - 0.08f;
            stemXs.push_back (stemX);
            juce::Path stem;
            stem.addRectangle (stemX - stemThickness / 2, stemTop, stemThickness, -0.15f - stemTop);
            shapes.push_back (stem);
            if (!beamed)
                for (int f = 0; f < flagsFor (item.value); ++f)
                    shapes.push_back (flag (stemX + stemThickness / 2, stemTop + f * flagSpacing));
        }

        if (beamed)
        {
            // Level 1 is the outermost beam, and further levels follow towards the heads. For
            // "e.s" level 1 spans both notes, while level 2 finds only the sixteenth and draws a
            // stub to its left.
            for (int level = 1; level <= levels; ++level)
            {
                const float y = stemTop + (level - 1) * beamSpacing;
                for (size_t k = i; k < end;)
                {
                    if (flagsFor (items[k].value) < level)
                    {
                        ++k;
                        continue;
                    }
                    size_t runEnd = k + 1;
                    while (runEnd < end && flagsFor (items[runEnd].value) >= level)
                        ++runEnd;

                    float left = stemXs[k - i] - stemThickness / 2;
                    float right = stemXs[runEnd - 1 - i] + stemThickness / 2;
                    if (runEnd - k == 1)
                    {
                        // A lone shorter note gets a stub towards its neighbour.
                        if (runEnd == end)
                            left = right - beamStub;
                        else
                            right = left + beamStub;
                    }
                    juce::Path beam;
                    beam.addRectangle (left, y, right - left, beamThickness);
                    shapes.push_back (beam);
                    k = runEnd;
                }
            }
        }
        i = end;
    }

    if (tuplet > 0)
    {
        // Searches all shapes, since lengthened stems or tall rests can rise above the usual stem
        // end.
        float top = 0.0f;
        for (auto& s : shapes)
            top = std::min (top, s.getBounds().getY());
        addTupletNumber (shapes, tuplet, 0.0f, items.back().x + headWidth, top);
    }
    return shapes;
}

// The given height covers the bounds of the shapes plus padding, and the width follows from the
// same scale, so proportions are kept.
juce::Image RhythmGlyph::createImage (const std::vector<juce::Path>& shapes, int height, juce::Colour colour)
{
    if (shapes.empty() || height < 1)
        return {};

    auto bounds = juce::Rectangle<float> (0.0f, frameTop, 0.0f, frameBottom - frameTop);
    bool first = true;
    for (auto& s : shapes)
    {
        const auto b = s.getBounds();
        bounds = first ? b.getUnion (juce::Rectangle<float> (b.getX(), frameTop, 0.0f, frameBottom - frameTop))
                       : bounds.getUnion (b);
        first = false;
    }
    // Padding is added before the scale is worked out, so it grows with the picture. It also keeps
    // the height above zero for the division below.
    bounds = bounds.expanded (framePadding);

    const float scale = (float)height / bounds.getHeight();
    // Rounded up so that a partly covered last column is not cut off.
    const int width = juce::jmax (1, (int)std::ceil (bounds.getWidth() * scale));
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (colour);
    // The order matters: the top left corner moves to the origin in staff spaces first, then
    // everything is scaled to pixels.
    const auto toPixels = juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()).scaled (scale);
    for (auto& s : shapes)
        g.fillPath (s, toPixels);
    return image;
}
