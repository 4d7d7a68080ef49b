/*
 * Stacks titled sections of captioned controls into one tall component. addSection only stores a
 * filler; buildSheet later runs each one on a fresh Panel, has the panel lay itself out for the
 * width and uses the returned height to place the next section. Painting relies on the positions
 * fixed then, so a section added later appears only in the next sheet built.
 */
#include "ControlSheet.h"

#include <algorithm>

namespace controlsheet
{
namespace
{
constexpr int gap = 12;
constexpr int captionHeight = 16;
constexpr int titleHeight = 28;

struct Section
{
    juce::String title;
    Filler fill;
    int sortKey;
};

// A static inside a function is built at the first call, so sections can register from static
// initialisers whatever order the files are initialised in.
std::vector<Section>& registry()
{
    static std::vector<Section> sections;
    return sections;
}

class Sheet : public juce::Component
{
public:
    explicit Sheet (int width)
    {
        auto sections = registry();
        std::stable_sort (sections.begin(), sections.end(),
                          [] (const Section& a, const Section& b)
                          { return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.title < b.title; });

        int y = gap;
        for (auto& s : sections)
        {
            titles.push_back ({ s.title, y });
            y += titleHeight;
            auto panel = std::make_unique<Panel>();
            s.fill (*panel);
            const int h = panel->layOut (width - 2 * gap);
            panel->setBounds (gap, y, width - 2 * gap, h);
            addAndMakeVisible (*panel);
            panels.push_back (std::move (panel));
            y += h + gap;
        }
        setSize (width, y);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setFont (juce::Font (18.0f, juce::Font::bold));
        for (auto& [title, y] : titles)
        {
            g.setColour (juce::Colours::white);
            g.drawText (title, gap, y, getWidth() - 2 * gap, titleHeight - 4, juce::Justification::bottomLeft);
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.fillRect (gap, y + titleHeight - 3, getWidth() - 2 * gap, 1);
        }
    }

private:
    std::vector<std::pair<juce::String, int>> titles;
    std::vector<std::unique_ptr<Panel>> panels;
};
} // namespace

// Members are destroyed in reverse order, which would take kept before cells without this clear.
Panel::~Panel()
{
    // Controls go before what they use (look-and-feels are kept here).
    cells.clear();
}

void Panel::addCell (std::unique_ptr<juce::Component> control, int w, int h, const juce::String& caption)
{
    addAndMakeVisible (*control);
    cells.push_back ({ std::move (control), w, h, caption });
}

int Panel::layOut (int width)
{
    int x = 0, y = 0, rowHeight = 0;
    for (auto& cell : cells)
    {
        // The x > 0 test leaves an over-wide cell on its own row rather than adding an empty one
        // before it. At width 576, cells 200 wide start at 0 and 212; a third would end at 624, so
        // it wraps.
        if (x > 0 && x + cell.w > width)
        {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        cell.control->setBounds (x, y, cell.w, cell.h);
        x += cell.w + gap;
        rowHeight = juce::jmax (rowHeight, cell.h + captionHeight);
    }
    return y + rowHeight;
}

void Panel::paint (juce::Graphics& g)
{
    g.setFont (juce::Font (12.0f));
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    for (auto& cell : cells)
    {
        auto b = cell.control->getBounds();
        // Captions reach 6 beyond the control on both sides, so neighbours' captions meet halfway
        // across the gap without overlapping.
        g.drawFittedText (cell.caption, b.getX() - gap / 2, b.getBottom() + 1, b.getWidth() + gap, captionHeight - 2,
                          juce::Justification::centredTop, 1, 0.6f);
    }
}

bool addSection (const juce::String& title, Filler fill, int sortKey)
{
    registry().push_back ({ title, std::move (fill), sortKey });
    return true;
}

std::unique_ptr<juce::Component> buildSheet (int width)
{
    return std::make_unique<Sheet> (width);
}
} // namespace controlsheet
