/*
 * Builds one settings row in three separate steps: appearance, arrangement and pixel positions.
 * updateState turns the members into fonts, colours and visibility, updateLayout rebuilds the
 * nested flex boxes from the same members, and resized applies those boxes to the current bounds.
 * The order matters, because updateLayout asks whether the description label is visible and
 * updateState is what decides that. Mouse events that reach the row itself switch the pressed
 * colour and, on release, may become a call to the listeners.
 */
#include "widgets/ConfigurationRowView.h"

#include "widgets/DisclosureImages.h"

namespace
{
constexpr juce::uint32 dimTitleColour = 0x80e6e6e6;   // header and footer titles
constexpr juce::uint32 secondTextColour = 0x99e6e6e6; // description and sub-label
constexpr float headerFontHeight = 13.0f;
constexpr float footerFontHeight = 12.0f;
constexpr float secondTextFontHeight = 12.0f;

// DisclosureNone gives a null image. setDisclosureType does not ask for that one; it keeps the old
// image and lets updateState hide it.
juce::Image imageFor (ConfigurationRowView::DisclosureType type)
{
    switch (type)
    {
    case ConfigurationRowView::DisclosureArrow:
        return DisclosureImages::arrow();
    case ConfigurationRowView::DisclosureCheckmark:
        return DisclosureImages::checkmark();
    case ConfigurationRowView::DisclosureExternal:
        return DisclosureImages::external();
    case ConfigurationRowView::DisclosureNone:
        break;
    }
    return {};
}

// Labels and the mark are drawings on the row: a tap on them is a tap on the row.
void passClicksThrough (juce::Component& c)
{
    c.setInterceptsMouseClicks (false, false);
}

juce::FlexItem::Margin margin (float m)
{
    return juce::FlexItem::Margin (m);
}
} // namespace

// Members not listed here keep their in-class values, so such a row has no control, rowId -1 and
// gapAbove 0.
ConfigurationRowView::ConfigurationRowView (const juce::String& title, RowType type, int height)
    : controlOverTitle (false)
    , titleProportion (1.0f)
    , selectable (false)
    , disclosureType (DisclosureNone)
    , rowType (type)
    , rowHeight (height)
    , titleIsButton (false)
{
    titleLabel.setText (title, juce::dontSendNotification);
    // The row itself carries the title for screen readers through setTitle, so an accessible label
    // would announce it twice.
    titleLabel.setAccessible (false);
    addAndMakeVisible (titleLabel);
    setTitle (title);
    setWantsKeyboardFocus (true);
    setUpChildren();

    // No resized call is needed here: the row has no size yet, and its first real bounds will
    // trigger one.
    updateState();
    updateLayout();
}

// selectable, disclosureType and titleProportion keep their in-class values: a tappable row with
// an arrow and a 0.4 title share.
ConfigurationRowView::ConfigurationRowView (const juce::String& title, int id, std::unique_ptr<juce::Component> c,
                                            int gap, int height, bool titleAsButton, bool overTitle)
    : control (std::move (c))
    , controlOverTitle (overTitle)
    , rowId (id)
    , gapAbove (gap)
    , rowHeight (height)
    , titleIsButton (titleAsButton)
{
    // With a button title the label stays empty and is not added as a child; the button takes
    // focus and clicks in its place.
    if (titleIsButton)
    {
        titleButton.setButtonText (title);
        titleButton.setTitle (title);
        addAndMakeVisible (titleButton);
    }
    else
    {
        titleLabel.setText (title, juce::dontSendNotification);
        addAndMakeVisible (titleLabel);
        setWantsKeyboardFocus (true);
        if (control != nullptr)
            titleLabel.setAccessible (false); // the control carries the title
    }

    if (control != nullptr)
    {
        // The control is added after the title and would cover it, so a title that lies over the
        // control is raised again, without taking the focus.
        addAndMakeVisible (*control);
        if (controlOverTitle)
            titleLabel.toFront (false);
    }

    // Matches the initial disclosureType, since setDisclosureType has not run and updateState does
    // not load images.
    disclosureImage.setImage (imageFor (DisclosureArrow));
    setUpChildren();

    updateState();
    updateLayout();
}

ConfigurationRowView::~ConfigurationRowView() = default;

void ConfigurationRowView::setUpChildren()
{
    for (auto* c :
         std::initializer_list<juce::Component*>{ &titleLabel, &descriptionLabel, &subLabel, &disclosureImage })
        passClicksThrough (*c);
    // Added without being shown; updateState decides on visibility. The description and sub-label
    // become children there too, once they have text.
    addChildComponent (disclosureImage);
}

// withHeight changes the size alone, so a bold or italic rowFont stays that way. With no rowFont
// set, JUCE's default typeface is used.
juce::Font ConfigurationRowView::fontOfHeight (float height) const
{
    return rowFont ? rowFont->withHeight (height) : juce::Font (height);
}

void ConfigurationRowView::setDisclosureType (DisclosureType type)
{
    disclosureType = type;
    if (type != DisclosureNone)
        disclosureImage.setImage (imageFor (type));
    updateState();
}

// Storing the size matters as much as applying it: updateState sets the font again from
// titleFontSize. On headers and footers it goes back to their fixed heights.
void ConfigurationRowView::setTitleFontsize (float size)
{
    titleFontSize = size;
    titleLabel.setFont (fontOfHeight (size));
}

void ConfigurationRowView::setSubLabelEnabled (bool enabled)
{
    if (enabled == subLabelEnabled)
        return;
    subLabelEnabled = enabled;
    updateState();
    updateLayout();
    // Called directly because the row's bounds have not changed, so JUCE would not call it;
    // without it the new boxes would wait for the next resize.
    resized();
}

void ConfigurationRowView::setSubLabelText (const juce::String& text)
{
    subLabel.setText (text, juce::dontSendNotification);
    // updateState shows a sub-label that has text but never hides an empty one, so hiding happens
    // here. While subLabelEnabled is set, the empty label still keeps its column.
    subLabel.setVisible (text.isNotEmpty());
    updateState();
    updateLayout();
    resized();
}

// Can be called again after any change to the members. It moves nothing; positions change with
// updateLayout and resized.
void ConfigurationRowView::updateState()
{
    // A row that is not selectable shows no mark, whatever its type. For a selectable
    // DisclosureCheckmark row with selected false, the mark is hidden but its place stays
    // reserved.
    bool markShown = false;
    if (selectable)
        markShown = disclosureType == DisclosureArrow || disclosureType == DisclosureExternal ||
                    (disclosureType == DisclosureCheckmark && selected);
    disclosureImage.setVisible (markShown);

    switch (rowType)
    {
    case RowTypeHeader:
    case RowTypeFooter:
    {
        // A heading sits at the bottom of its row, close to the rows it introduces, and a footer
        // at the top, close to the rows it explains.
        const bool header = rowType == RowTypeHeader;
        titleLabel.setFont (fontOfHeight (header ? headerFontHeight : footerFontHeight));
        titleLabel.setJustificationType (header ? juce::Justification::bottomLeft : juce::Justification::topLeft);
        titleLabel.setColour (juce::Label::textColourId, juce::Colour (dimTitleColour));
        titleLabel.setMinimumHorizontalScale (0.9f);
        break;
    }
    case RowTypeNormal:
        // Colour is left alone here, so what an owner set on the title of a normal row survives
        // this call.
        titleLabel.setFont (fontOfHeight (titleFontSize));
        break;
    }

    // Adding a label that is already a child has no effect beyond making it visible, so running
    // this on each update is harmless.
    auto styleSecondText = [this] (juce::Label& label, juce::Justification justification)
    {
        label.setFont (fontOfHeight (secondTextFontHeight));
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colour (secondTextColour));
        label.setMinimumHorizontalScale (0.7f);
        addAndMakeVisible (label);
    };

    // The visibility set in these branches is what updateLayout reads to decide whether the row
    // gets a second line.
    if (descriptionLabel.getText().isNotEmpty())
    {
        styleSecondText (descriptionLabel, juce::Justification::topLeft);
        // the two lines meet in the middle of the row
        titleLabel.setJustificationType (juce::Justification::bottomLeft);
    }
    else
    {
        descriptionLabel.setVisible (false);
    }

    if (subLabel.getText().isNotEmpty())
        styleSecondText (subLabel, juce::Justification::centred);
}

// Flex items refer to the components and inner boxes rather than copying them, which is why the
// three boxes are members: they must still exist when resized runs the layout.
void ConfigurationRowView::updateLayout()
{
    // Emptied first, or repeated calls would lay out the same components several times.
    rowBox.items.clear();
    rowBox.flexDirection = juce::FlexBox::Direction::row;
    columnBox.items.clear();
    columnBox.flexDirection = juce::FlexBox::Direction::column;

    // Title and control share the width left after the minimums. At the default 0.4, 100 spare
    // pixels go 40 to the title and 60 to the control.
    auto titleItem = [this] (juce::Component& c)
    {
        return juce::FlexItem (c)
            .withMinWidth ((float)titleMinWidth)
            .withMinHeight (4.0f)
            .withFlex (titleProportion)
            .withMargin (margin (4.0f));
    };

    if (titleIsButton)
    {
        rowBox.items.add (juce::FlexItem (8.0f, 4.0f));
        rowBox.items.add (titleItem (titleButton));
    }
    else if (!(controlOverTitle && control != nullptr))
    {
        rowBox.items.add (titleItem (titleLabel));
    }

    if (control != nullptr)
        rowBox.items.add (juce::FlexItem (*control)
                              .withMinWidth (90.0f)
                              .withMinHeight (4.0f)
                              .withFlex (1.0f - titleProportion)
                              .withMargin (margin (4.0f)));

    // No flex, so this column stays 40 pixels wide however wide the row grows.
    if (subLabelEnabled)
        rowBox.items.add (
            juce::FlexItem (subLabel).withMinWidth (40.0f).withMinHeight (4.0f).withMargin (margin (2.0f)));

    // The place is reserved even while the mark is hidden, so titles and controls do not shift
    // when a check mark comes or goes.
    if (selectable)
    {
        auto mark =
            juce::FlexItem (disclosureImage).withMinWidth (24.0f).withMinHeight (4.0f).withMargin (margin (2.0f));
        // The external image is square and would otherwise be scaled up to the 24 pixel column in
        // a tall enough row.
        if (disclosureType == DisclosureExternal)
            mark = mark.withMaxHeight (16.0f);
        rowBox.items.add (mark);
    }

    columnBox.items.add (
        juce::FlexItem (rowBox).withMinWidth ((float)titleMinWidth).withMinHeight (8.0f).withFlex (1.0f));

    // Fixed height, while rowBox takes the rest: in a row 60 pixels high the description uses 16
    // plus 4 of margin and rowBox gets 40.
    if (descriptionLabel.isVisible())
    {
        descriptionBox.items.clear();
        descriptionBox.flexDirection = juce::FlexBox::Direction::row;
        descriptionBox.items.add (juce::FlexItem (8.0f, 4.0f));
        descriptionBox.items.add (juce::FlexItem (descriptionLabel)
                                      .withMinWidth ((float)titleMinWidth)
                                      .withMinHeight (16.0f)
                                      .withFlex (1.0f));
        columnBox.items.add (juce::FlexItem (descriptionBox)
                                 .withMinWidth ((float)titleMinWidth)
                                 .withMinHeight (16.0f)
                                 .withMargin (margin (2.0f)));
    }
}

void ConfigurationRowView::resized()
{
    // Must come first, since the code below reads the control's new bounds. The inner boxes are
    // laid out along with columnBox.
    columnBox.performLayout (getLocalBounds());

    if (controlOverTitle && control != nullptr)
        titleLabel.setBounds (control->getBounds());
    if (auto* slider = dynamic_cast<juce::Slider*> (control.get()))
        slider->setMouseDragSensitivity (juce::jmax (1, slider->getWidth())); // a drag across the bar spans its range
}

void ConfigurationRowView::paint (juce::Graphics& g)
{
    // Headers and footers have no background of their own, so the page shows through.
    if (rowType != RowTypeNormal)
        return;
    const auto colour = findColour (pressed && selectable ? pressedBackgroundColourId : backgroundColourId);
    if (!colour.isTransparent())
        g.fillAll (colour);
}

void ConfigurationRowView::mouseDown (const juce::MouseEvent&)
{
    // Set on any row, but paint uses the pressed colour only if the row is selectable.
    pressed = true;
    repaint();
}

// A drag leaves the pressed colour on until the button or finger is lifted.
void ConfigurationRowView::mouseDrag (const juce::MouseEvent&) {}

void ConfigurationRowView::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    // A finger lifted at the end of a drag-scroll of the page is no tap.
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    // A row outside any viewport has nothing to scroll, so its release counts as a tap.
    const bool scrolling = viewport != nullptr && viewport->isCurrentlyScrollingOnDrag();

    if (selectable && isEnabled() && !scrolling)
    {
        // A listener may delete this row, for example by rebuilding the page. The checker then
        // stops the remaining calls, and the return keeps repaint from touching a deleted object.
        juce::Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [this] (Listener& l) { l.configurationRowViewSelected (this); });
        if (checker.shouldBailOut())
            return;
    }
    repaint();
}
