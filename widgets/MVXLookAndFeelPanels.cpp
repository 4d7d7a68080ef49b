// MVXLookAndFeel: labels, tree view, file browser, bubbles, pop-up menus and
// the call-out box.
#include "widgets/MVXLookAndFeel.h"

namespace
{
// Draws labels and the surfaces of list and pop-up widgets, and supplies the go-up button and the
// layout of the file browser. The drawing methods are called by JUCE with the component's geometry
// and hold no state of their own; the one thing carried from call to call is the shadow image that
// the call-out box passes in. File rows take their colours through listColour and fall back on
// makeFolderIcon when a directory has no valid icon. Labels are shaped by labelCornerSize, and
// file rows take their font from baseFont.
constexpr int wideFileRow = 451; // narrower rows have no room for size and date
constexpr float bubbleCorner = 5.0f;

// A closed folder on a 24 x 20 grid: tab at the top left, body below.
juce::Path makeFolderIcon()
{
    // The outline leaves a margin inside the 24 x 20 grid. drawFileBrowserRow fits the grid and
    // not the path's bounds, so a change of grid size must be made there too.
    juce::Path p;
    p.startNewSubPath (1.0f, 3.0f);
    p.lineTo (9.0f, 3.0f);
    p.lineTo (11.0f, 5.5f);
    p.lineTo (23.0f, 5.5f);
    p.lineTo (23.0f, 19.0f);
    p.lineTo (1.0f, 19.0f);
    p.closeSubPath();
    return p;
}

// DirectoryContentsDisplayComponent is not itself a Component, hence the cast. Colours set on the
// list's component win over the look-and-feel, which answers only when the cast fails.
juce::Colour listColour (juce::DirectoryContentsDisplayComponent& list, juce::LookAndFeel& lf, int id)
{
    if (auto* component = dynamic_cast<juce::Component*> (&list))
        return component->findColour (id);
    return lf.findColour (id);
}
} // namespace

void MVXLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Inset by half a pixel so that the one-pixel outline falls wholly inside the label and is not
    // clipped at its edges.
    const auto rounded =
        juce::Rectangle<float> (0.5f, 0.5f, (float)label.getWidth() - 1.0f, (float)label.getHeight() - 1.0f);
    const bool square = labelCornerSize <= 0.0f;

    auto background = label.findColour (juce::Label::backgroundColourId);
    if (background.getAlpha() != 0)
    {
        g.setColour (background);
        if (square)
            g.fillAll();
        else
            g.fillRoundedRectangle (rounded, labelCornerSize);
    }

    auto outline = label.findColour (juce::Label::outlineColourId);
    // While the label is edited its text editor shows the text, so drawing it here as well would
    // show it twice. Background and outline are still drawn.
    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        // As many lines are allowed as fit whole into the area: a height of 40 with a font of 15
        // gives 2. An area lower than the font would give 0, so one line is the minimum.
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int)((float)area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
        outline = outline.withMultipliedAlpha (alpha);
    }

    if (outline.isTransparent())
        return;
    g.setColour (outline);
    if (square)
        g.drawRect (label.getLocalBounds());
    else
        g.drawRoundedRectangle (rounded, labelCornerSize, 1.0f);
}

void MVXLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                               bool isOpen, bool isOver)
{
    // The triangle is laid out in a unit square, pointing down for an open item and right for a
    // closed one, and is scaled into place afterwards.
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    else
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);

    // Proportions are kept, so the smaller side of the target decides the size. An area of 20 x 20
    // leaves 16 x 10, and the triangle becomes 10 x 10 in its middle.
    auto target = area.reduced (2.0f, area.getHeight() * 0.25f);
    triangle.applyTransform (triangle.getTransformToScaleToFit (target, true));
    g.setColour (juce::Colours::white.withAlpha (isOver ? 0.5f : 0.3f));
    g.fillPath (triangle);
}

void MVXLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                         const juce::String& filename, juce::Image* icon,
                                         const juce::String& fileSizeDescription,
                                         const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                                         int, juce::DirectoryContentsDisplayComponent& list)
{
    // The highlight fills the whole row and so must be painted before icon and text.
    if (isItemSelected)
        g.fillAll (listColour (list, *this, juce::DirectoryContentsDisplayComponent::highlightColourId));

    // Directory text starts past the icon area, which spans x = 2 to 30. Other entries get no icon
    // and start near the left edge.
    const int textStart = isDirectory ? 32 : 4;
    if (isDirectory)
    {
        const juce::Rectangle<int> iconArea (2, 2, 28, height - 4);
        // Icons are shrunk to fit but never enlarged, so a small image stays sharp in a high row.
        const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
        if (icon != nullptr && icon->isValid())
        {
            g.drawImageWithin (*icon, iconArea.getX(), iconArea.getY(), iconArea.getWidth(), iconArea.getHeight(),
                               placement);
        }
        else
        {
            auto folder = makeFolderIcon();
            // Maps the icon's whole grid into the icon area. A row 14 high leaves 28 x 10, so the
            // folder is drawn at half size; from a row height of 24 it keeps its full 24 x 20.
            folder.applyTransform (juce::RectanglePlacement (placement).getTransformToFit (
                juce::Rectangle<float> (0.0f, 0.0f, 24.0f, 20.0f), iconArea.toFloat()));
            g.setColour (findColour (juce::DirectoryContentsDisplayComponent::textColourId).withAlpha (0.6f));
            g.fillPath (folder);
        }
    }

    const auto textColour =
        listColour (list, *this,
                    isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                   : juce::DirectoryContentsDisplayComponent::textColourId);
    g.setColour (textColour);
    // Text is 40% of the row height up to 18, a limit reached at a height of 45.
    g.setFont (baseFont.withHeight (juce::jmin ((float)height * 0.4f, 18.0f)));

    // Directories use the full width for the name at any row width, since size and time are drawn
    // for other entries only.
    if (isDirectory || width < wideFileRow)
    {
        g.drawFittedText (filename, textStart, 0, width - textStart, height, juce::Justification::centredLeft, 1);
        return;
    }

    // Columns start at fixed shares of the width. At 500 the name ends at 350, the size runs from
    // 350 to 392 and the time from 400 to 492; the 8 pixels taken off keep the right-aligned texts
    // apart.
    const int sizeX = juce::roundToInt (width * 0.7);
    const int dateX = juce::roundToInt (width * 0.8);
    g.drawFittedText (filename, textStart, 0, sizeX - textStart, height, juce::Justification::centredLeft, 1);
    g.setColour (textColour.withMultipliedAlpha (0.6f));
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - dateX - 8, height, juce::Justification::centredRight, 1);
}

// The file browser that asks for the button takes ownership of it.
juce::Button* MVXLookAndFeel::createFileBrowserGoUpButton()
{
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrow;
    // The line runs from y = 100 to y = 0, which makes the arrow point up.
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);
    juce::DrawablePath image;
    image.setFill (juce::Colour (0x66ffffff));
    image.setPath (arrow);

    // setImages makes its own copy of the drawable, so the local image may go out of scope.
    button->setImages (&image);
    return button;
}

void MVXLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                 juce::DirectoryContentsDisplayComponent* fileList,
                                                 juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                                 juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    const int x = 8;
    int w = browser.getWidth() - 2 * x;

    if (preview != nullptr)
    {
        // The preview takes a third of the inner width and the full height at the right; w then
        // shrinks, so everything placed below keeps clear of it. For a browser 616 wide, w is 600,
        // the preview spans 408 to 608 and w becomes 396, which ends the list at 404.
        const int previewWidth = w / 3;
        preview->setBounds (browser.getWidth() - x - previewWidth, 0, previewWidth, browser.getHeight());
        w -= previewWidth + 4;
    }

    // The path box ends 6 pixels before the go-up button, and the button ends level with the list
    // at x + w.
    if (currentPathBox != nullptr)
        currentPathBox->setBounds (x, 4, w - 56, 22);
    if (goUpButton != nullptr)
        goUpButton->setBounds (w - 42, 4, 50, 22);

    // Stands in for the list's bottom edge when there is no list component, so that the filename
    // box keeps its place.
    int listBottom = browser.getHeight() - 30;
    if (auto* listComponent = dynamic_cast<juce::Component*> (fileList))
    {
        listComponent->setBounds (x, 30, w, browser.getHeight() - 60);
        listBottom = listComponent->getBottom();
    }

    // Starting at 58 leaves room at the left, while the width w - 50 makes the right edge meet
    // that of the list.
    if (filenameBox != nullptr)
        filenameBox->setBounds (58, listBottom + 4, w - 50, 22);
}

void MVXLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                 const juce::Rectangle<float>& body)
{
    juce::Path p;
    // The second rectangle is the area the arrow may reach. It is widened to take in the tip,
    // because addBubble draws an arrow only to a tip inside it. The arrow's base is 10 wide at
    // most, less on small bodies: 6 for a body of 100 x 30.
    p.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)), tip,
                 bubbleCorner, juce::jmin (10.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}

// A flat fill with no border.
void MVXLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void MVXLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                               juce::Image& cachedImage)
{
    // Blurring a shadow is costly, so it is rendered once into the box's image and reused on later
    // paints. JUCE clears that image when the box's path changes, which brings the code back here.
    if (cachedImage.isNull())
    {
        cachedImage = { juce::Image::ARGB, box.getWidth(), box.getHeight(), true };
        juce::Graphics shadow (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (shadow, path);
    }

    // An image is drawn with the opacity of the current colour, so an opaque one has to be set
    // first.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    auto& scheme = getCurrentColourScheme();
    g.setColour (scheme.getUIColour (ColourScheme::widgetBackground));
    // Painted after the shadow, so the body covers the part of it that lies beneath.
    g.fillPath (path);
    g.setColour (scheme.getUIColour (ColourScheme::outline).withAlpha ((juce::uint8)0xcc));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
