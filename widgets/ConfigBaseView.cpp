/*
 * Builds a settings page from rows stacked in one column. An add method creates the row and, where
 * it needs one, its control, makes the page a listener for interactive rows, and passes the row to
 * addRow, which stores it in rows and files its index under its id. Adding a row gives it no
 * position: updateLayout turns the rows into flex items and sums contentHeight, and resized then
 * places them, so the two must run in that order. The pointers the add methods return are borrowed
 * and last until clear or the end of the page.
 */
#include "widgets/ConfigBaseView.h"

#include "widgets/ConfigNavigationController.h"

namespace
{
constexpr float minRowWidth = 80.0f;
constexpr juce::uint32 labelValueColour = 0xb2e6e6e6;
constexpr juce::uint32 sliderValueColour = 0xb2ffffb2;
constexpr int sliderBoxWidth = 100, sliderBoxHeight = 24;
constexpr float choiceTitleProportion = 0.35f;
constexpr float sliderTitleProportion = 0.25f;
} // namespace

ConfigBaseView::ConfigBaseView()
{
    flexBox.flexDirection = juce::FlexBox::Direction::column;
}

ConfigBaseView::~ConfigBaseView() = default;

// The search walks up the parents, so it succeeds only once this page sits inside a controller.
// Called from a page's constructor it finds no parent and hands the argument straight back. The
// result therefore tells the caller whether it still owns the page.
std::unique_ptr<ConfigBaseView> ConfigBaseView::pushBaseView (std::unique_ptr<ConfigBaseView> page)
{
    auto* controller = findParentComponentOfClass<ConfigNavigationController>();
    if (controller == nullptr)
        return page;
    navigationController = controller;
    controller->pushBaseView (this, std::move (page));
    return nullptr;
}

// The controller calls this after each push and pop, so an override also runs when the page
// returns from under a sub-page and can pick up values changed there.
void ConfigBaseView::updateState() {}

// The items are rebuilt from nothing, so repeated calls do not stack a row twice. With the initial
// default height, a row of rowHeight 0 and gapAbove 10 becomes a 10 pixel spacer and a 36 pixel
// item, and adds 46 to contentHeight.
void ConfigBaseView::updateLayout()
{
    flexBox.items.clear();
    flexBox.flexDirection = juce::FlexBox::Direction::column;
    contentHeight = 0;

    for (auto* row : rows)
    {
        const int height = row->rowHeight > 0 ? row->rowHeight : defaultRowHeight;
        if (row->gapAbove > 0)
            flexBox.items.add (juce::FlexItem().withMinWidth (minRowWidth).withMinHeight ((float)row->gapAbove));
        // Grow 0 keeps the row from stretching on a tall page, and the minimum height keeps it
        // from being squeezed on a short one.
        flexBox.items.add (
            juce::FlexItem (*row).withMinWidth (minRowWidth).withMinHeight ((float)height).withFlex (0.0f, 1.0f));
        // A gap of zero or less got no spacer, so it must not lower the sum either.
        contentHeight += juce::jmax (0, row->gapAbove) + height;
    }
}

bool ConfigBaseView::getUnscrolled()
{
    return false;
}

// Empty bodies let a derived page override just the callbacks its own rows need.
void ConfigBaseView::buttonClicked (juce::Button*) {}
void ConfigBaseView::comboBoxChanged (juce::ComboBox*) {}
void ConfigBaseView::sliderValueChanged (juce::Slider*) {}
void ConfigBaseView::configurationRowViewSelected (ConfigurationRowView*) {}
void ConfigBaseView::labelTextChanged (juce::Label*) {}

void ConfigBaseView::setDefaultRowHeight (int height)
{
    defaultRowHeight = height;
}

int ConfigBaseView::getDefaultRowHeight()
{
    return defaultRowHeight;
}

int ConfigBaseView::getContentHeight()
{
    return contentHeight;
}

juce::String ConfigBaseView::getTitle()
{
    return title;
}

juce::String ConfigBaseView::getShortTitle()
{
    return shortTitle;
}

juce::Component* ConfigBaseView::getRightTitleComponent()
{
    return nullptr;
}

// The font is set before updateState and updateLayout run, so both already see it. A row without
// an id, such as a header, is shown but cannot be found through getRowById.
ConfigurationRowView& ConfigBaseView::addRow (std::unique_ptr<ConfigurationRowView> row, std::optional<int> rowId)
{
    if (rowFont)
        row->rowFont = rowFont;
    row->updateState();
    row->updateLayout();

    auto& added = *rows.add (row.release());
    addAndMakeVisible (added);
    // The index is taken after the append, hence the minus one. If id 5 was filed at index 0 and
    // is added again as the fourth row, emplace leaves 0 in place and getRowById (5) still returns
    // the first row.
    if (rowId)
        rowIndexById.emplace (*rowId, rows.size() - 1); // an id in use keeps its first row
    return added;
}

juce::ToggleButton* ConfigBaseView::addToggleButtonRow (int rowId, const juce::String& rowTitle, int gapAbove, int)
{
    auto toggle = std::make_unique<juce::ToggleButton> (rowTitle);
    toggle->setTitle (rowTitle);
    toggle->addListener (this);
    // The plain pointer is taken before the move below empties the unique_ptr.
    auto* button = toggle.get();

    // The row's own title stays empty because the button already shows the text.
    auto row = std::make_unique<ConfigurationRowView> ("", rowId, std::move (toggle), gapAbove, 0, false, false);
    row->titleProportion = 0.0f; // the button fills the row
    row->titleMinWidth = 0;
    row->selectable = false;
    addRow (std::move (row), rowId);
    return button;
}

// There is no control here, so the page listens to the row itself and hears a choice through
// configurationRowViewSelected.
void ConfigBaseView::addSelectionRow (int rowId, const juce::String& rowTitle, int gapAbove, int height)
{
    auto row = std::make_unique<ConfigurationRowView> (rowTitle, rowId, nullptr, gapAbove, height, false, false);
    row->selectable = true;
    row->setDisclosureType (ConfigurationRowView::DisclosureCheckmark);
    row->titleProportion = 1.0f;
    row->titleButton.setButtonText (rowTitle);
    row->addListener (this);
    addRow (std::move (row), rowId);
}

juce::Label* ConfigBaseView::addLabelRow (int rowId, const juce::String& rowTitle, int gapAbove, int height,
                                          float titleProportion)
{
    auto value = std::make_unique<juce::Label>();
    value->setJustificationType (juce::Justification::centredRight);
    value->setColour (juce::Label::textColourId, juce::Colour (labelValueColour));
    // addRow gives the font to the row only, so the value label has to receive it here.
    if (rowFont)
        value->setFont (*rowFont);
    value->addListener (this);
    // The value is read, not pressed: a tap on it is a tap on the row.
    value->setInterceptsMouseClicks (false, false);
    auto* label = value.get();

    auto row =
        std::make_unique<ConfigurationRowView> (rowTitle, rowId, std::move (value), gapAbove, height, false, false);
    row->titleProportion = titleProportion;
    row->addListener (this);
    // the value label does not speak the title: the row does
    row->setTitle (rowTitle);
    row->setWantsKeyboardFocus (true);
    addRow (std::move (row), rowId);
    return label;
}

void ConfigBaseView::addHeaderRow (const juce::String& rowTitle, int height)
{
    addRow (std::make_unique<ConfigurationRowView> (rowTitle, ConfigurationRowView::RowTypeHeader, height),
            std::nullopt);
}

void ConfigBaseView::addFooterRow (const juce::String& rowTitle, int height)
{
    addRow (std::make_unique<ConfigurationRowView> (rowTitle, ConfigurationRowView::RowTypeFooter, height),
            std::nullopt);
}

KavoChoiceButton* ConfigBaseView::addChoiceButtonRow (int rowId, const juce::String& rowTitle, int gapAbove, int,
                                                      bool titleIsButton)
{
    auto choice = std::make_unique<KavoChoiceButton> ("");
    choice->addListener (this);
    auto* button = choice.get();

    auto row =
        std::make_unique<ConfigurationRowView> (rowTitle, rowId, std::move (choice), gapAbove, 0, titleIsButton, false);
    row->selectable = false;
    row->titleProportion = choiceTitleProportion;
    addRow (std::move (row), rowId);
    return button;
}

juce::Slider* ConfigBaseView::addSliderRow (int rowId, const juce::String& rowTitle, int gapAbove, int)
{
    auto bar = std::make_unique<juce::Slider> (juce::Slider::LinearBar, juce::Slider::TextBoxRight);
    bar->setTextBoxStyle (juce::Slider::TextBoxRight, true, sliderBoxWidth, sliderBoxHeight);
    bar->setColour (juce::Slider::textBoxTextColourId, juce::Colour (sliderValueColour));
    // A press does not make the value jump to the pointer; dragging changes it from where it was.
    // A stray touch while scrolling does less harm this way.
    bar->setSliderSnapsToMousePosition (false);
    // With the wheel off, the slider passes wheel moves on to its parents, so the page scrolls
    // under the pointer and the value stays put.
    bar->setScrollWheelEnabled (false);
    bar->setTitle (rowTitle);
    bar->addListener (this);
    auto* slider = bar.get();

    auto row = std::make_unique<ConfigurationRowView> (rowTitle, rowId, std::move (bar), gapAbove, 0, false, true);
    row->selectable = false;
    row->titleProportion = sliderTitleProportion;
    addRow (std::move (row), rowId);
    return slider;
}

// Stored indices stay valid because rows are only appended, or cleared together with the map.
ConfigurationRowView* ConfigBaseView::getRowById (int rowId)
{
    auto found = rowIndexById.find (rowId);
    if (found == rowIndexById.end() || !juce::isPositiveAndBelow (found->second, rows.size()))
        return nullptr;
    return rows[found->second];
}

juce::ToggleButton* ConfigBaseView::getToggleButtonById (int rowId)
{
    auto* row = getRowById (rowId);
    // The cast also gives null for a row that has no control.
    return row != nullptr ? dynamic_cast<juce::ToggleButton*> (row->control.get()) : nullptr;
}

// Lets a listener callback turn the control it receives into a row id. The null test keeps a null
// argument from matching a row without a control.
int ConfigBaseView::getRowIdOfControl (const juce::Component* c) const
{
    for (auto* row : rows)
        if (c != nullptr && row->control.get() == c)
            return row->rowId;
    return -1;
}

void ConfigBaseView::clear()
{
    // The layout points at the rows: forget it with them, or the next
    // resize would lay out deleted components.
    flexBox.items.clear();
    rows.clear();
    // Indices start again at 0 after a clear, so old entries would lead to the wrong rows.
    rowIndexById.clear();
}

// Returning false leaves the key unused, so JUCE offers it to the parent components.
bool ConfigBaseView::keyPressed (const juce::KeyPress&)
{
    return false;
}

// Places the items of the last updateLayout; rows added since then stay unplaced until it runs
// again.
void ConfigBaseView::resized()
{
    flexBox.performLayout (getLocalBounds());
}
