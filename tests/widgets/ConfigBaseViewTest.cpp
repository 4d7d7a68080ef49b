/*
 * Exercises settings pages built from rows, first as a whole page and then row by row. A small
 * Page subclass turns the listener callbacks it overrides into strings, so a test can operate
 * several controls and compare one ordered list at the end. Most page tests add rows, call
 * updateLayout() to build the flex layout, and then setSize() to give the rows real bounds; checks
 * on positions or widths depend on that order. Rows are reached by id, except headers and footers,
 * which have to be found among the page's children.
 */
#include "widgets/ConfigBaseView.h"

#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// A page that notes what reaches its listener callbacks.
struct Page : ConfigBaseView
{
    void buttonClicked (juce::Button* b) override { events.push_back ("button " + b->getButtonText()); }
    // The slider is identified by its component title, so the expected "slider Volume" also shows
    // that the row's text was passed on to the slider.
    void sliderValueChanged (juce::Slider* s) override { events.push_back ("slider " + s->getTitle()); }
    void configurationRowViewSelected (ConfigurationRowView* row) override
    {
        events.push_back ("row " + juce::String (row->rowId));
    }
    void choiceButtonSelected (KavoChoiceButton*, int index, int id) override
    {
        // Index and id are logged separately, because an item's position and its id differ: the
        // second item added with id 11 gives "choice 1 11".
        events.push_back ("choice " + juce::String (index) + " " + juce::String (id));
    }

    // Returns a reference, so each check reads the page's current layout. Fetch it again after
    // updateLayout() and don't keep references to its items.
    const juce::FlexBox& layout() const { return flexBox; }
    int numRows() const { return rows.size(); }

    std::vector<juce::String> events;
};

using kittest::tap;

// Tells whether a component has a place in a flex box, whatever its visibility. The tests need the
// distinction because a hidden image or label can still keep its column.
bool layoutHolds (const juce::FlexBox& box, const juce::Component& c)
{
    // Spacer items have a null associatedComponent and so can't match, since c is a reference to a
    // real component.
    for (auto& item : box.items)
        if (item.associatedComponent == &c)
            return true;
    return false;
}
} // namespace

TEST (ConfigBaseView, ContentHeightSumsGapsAndRowsWithTheDefaultHeight)
{
    Page empty;
    empty.updateLayout();
    EXPECT_EQ (empty.getContentHeight(), 0);
    EXPECT_TRUE (empty.layout().items.isEmpty());

    Page page;
    // A height of 0 asks for the page's default, 36 here. The sum is 36 for the first row, a gap
    // of 12 and 50 for the second, 98 in all.
    page.addSelectionRow (1, "First", 0, 0);
    page.addSelectionRow (2, "Second", 12, 50);
    page.updateLayout();
    EXPECT_EQ (page.getContentHeight(), 98);
    ASSERT_EQ (page.layout().items.size(), 3); // one spacer, before the second row
    EXPECT_EQ (page.layout().items[1].associatedComponent, nullptr);
    EXPECT_EQ (page.layout().items[1].minHeight, 12.0f);

    // The page gets exactly its content height, so nothing is stretched or squeezed: the second
    // row starts at 36 + 12 = 48.
    page.setSize (300, 98);
    EXPECT_EQ (page.getRowById (1)->getBounds(), juce::Rectangle<int> (0, 0, 300, 36));
    EXPECT_EQ (page.getRowById (2)->getBounds(), juce::Rectangle<int> (0, 48, 300, 50));

    // the default applies from the next layout on
    page.setDefaultRowHeight (40);
    EXPECT_EQ (page.getContentHeight(), 98);
    page.updateLayout();
    EXPECT_EQ (page.getContentHeight(), 102);

    // toggle, choice and slider rows ignore their height argument
    Page controls;
    // Each row asks for 80, but only the label row gets it. The other three stay at the default
    // 36, which makes 108 + 80 = 188.
    controls.addToggleButtonRow (1, "Toggle", 0, 80);
    controls.addChoiceButtonRow (2, "Choice", 0, 80, false);
    controls.addSliderRow (3, "Slider", 0, 80);
    controls.addLabelRow (4, "Label", 0, 80, 0.5f);
    controls.updateLayout();
    EXPECT_EQ (controls.getContentHeight(), 3 * 36 + 80);
}

TEST (ConfigBaseView, RowsAreFoundByIdSkippingHeadersAndKeepingTheFirst)
{
    Page page;
    page.addHeaderRow ("Section", 30);
    page.addSelectionRow (5, "Five", 0, 0);
    page.addFooterRow ("Note", 0);
    page.addLabelRow (6, "Six", 0, 0, 0.5f);
    // A repeated id is accepted and the row is added, so the count reaches 5, but lookups by id
    // keep returning the earlier row "Five".
    page.addSelectionRow (5, "Another five", 0, 0);
    EXPECT_EQ (page.numRows(), 5);

    ASSERT_NE (page.getRowById (5), nullptr);
    EXPECT_EQ (page.getRowById (5)->titleLabel.getText(), "Five");
    ASSERT_NE (page.getRowById (6), nullptr);
    EXPECT_EQ (page.getRowById (6)->titleLabel.getText(), "Six");
    EXPECT_EQ (page.getRowById (-1), nullptr); // the id header and footer rows carry
    EXPECT_EQ (page.getRowById (7), nullptr);

    // Laying out and sizing before clear() fills the flex box with items that refer to the rows.
    // Without this the later resize would have no stale pointers to run into.
    page.updateLayout();
    page.setSize (300, 200);
    page.clear();
    EXPECT_EQ (page.getRowById (5), nullptr);
    EXPECT_EQ (page.getRowById (6), nullptr);
    EXPECT_EQ (page.numRows(), 0);
    // The height has to differ from the earlier 200, because setSize() with unchanged dimensions
    // doesn't call resized().
    page.setSize (300, 300); // the layout no longer points at the deleted rows
    page.addSelectionRow (5, "New five", 0, 0);
    EXPECT_EQ (page.getRowById (5)->titleLabel.getText(), "New five");
}

TEST (ConfigBaseView, RowKindsBuildTheirControlsAndReportToThePage)
{
    Page page;
    // The add functions return the control itself, while getRowById() returns the row around it.
    // Both pointers are compared below to show that they belong together.
    auto* toggle = page.addToggleButtonRow (1, "Loud clicks", 0, 0);
    auto* choice = page.addChoiceButtonRow (2, "Sound", 0, 0, true);
    auto* slider = page.addSliderRow (3, "Volume", 0, 0);
    auto* label = page.addLabelRow (4, "Device", 0, 0, 0.6f);
    page.addSelectionRow (5, "Pick me", 0, 0);
    page.updateLayout();
    page.setSize (400, page.getContentHeight());

    // Controls are found by their row's id, and the other way round.
    EXPECT_EQ (page.getToggleButtonById (1), toggle);
    EXPECT_EQ (page.getToggleButtonById (2), nullptr); // a choice row's title toggle is no control
    EXPECT_EQ (page.getToggleButtonById (9), nullptr);
    EXPECT_EQ (page.getRowIdOfControl (slider), 3);
    // The title toggle lives in row 2 but isn't that row's control, so it gives -1, the same
    // answer as a null pointer.
    EXPECT_EQ (page.getRowIdOfControl (&page.getRowById (2)->titleButton), -1);
    EXPECT_EQ (page.getRowIdOfControl (nullptr), -1);

    // toggle: the button fills the row and carries the title
    auto* toggleRow = page.getRowById (1);
    EXPECT_EQ (toggleRow->control.get(), toggle);
    EXPECT_EQ (toggle->getButtonText(), "Loud clicks");
    EXPECT_EQ (toggleRow->titleLabel.getText(), "");
    EXPECT_FALSE (toggleRow->selectable);
    EXPECT_GT (toggle->getWidth(), 400 - 20);
    // triggerClick() only posts a message, so the loop must run before the callback arrives. It
    // runs here, ahead of the other controls, because the final comparison depends on the order of
    // events.
    toggle->triggerClick();
    kittest::runMessageLoop (20);

    // choice: a toggle title, the button beside it at 0.35 : 0.65
    auto* choiceRow = page.getRowById (2);
    EXPECT_EQ (choiceRow->control.get(), choice);
    EXPECT_TRUE (choiceRow->titleButton.isVisible());
    EXPECT_EQ (choiceRow->titleButton.getButtonText(), "Sound");
    EXPECT_FLOAT_EQ (choiceRow->titleProportion, 0.35f);
    choice->addItem ("Wood", 10);
    choice->addItem ("Beep", 11);
    // The chooser is handed to the callback directly, without being opened. Index 1 picks the
    // second item added, "Beep" with id 11, and that pair is what the page must report.
    GenericItemChooser chooser (kittest::entries (2), 0, false);
    choice->genericItemChooserSelected (&chooser, 1);

    // slider: a bar under its title, read-only value box
    auto* sliderRow = page.getRowById (3);
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_TRUE (slider->isTextBoxEditable() == false);
    EXPECT_EQ (slider->getTextBoxWidth(), 100);
    EXPECT_EQ (slider->getTextBoxHeight(), 24);
    EXPECT_EQ (slider->findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xb2ffffb2));
    EXPECT_FALSE (slider->isScrollWheelEnabled());
    EXPECT_TRUE (sliderRow->controlOverTitle);
    // Equal bounds show that the bar and its title share the same area instead of standing side by
    // side.
    EXPECT_EQ (sliderRow->titleLabel.getBounds(), slider->getBounds());
    // Sensitivity is the drag distance in pixels that covers the whole range, so matching it to
    // the width lets the bar's end follow the pointer.
    EXPECT_EQ (slider->getMouseDragSensitivity(), slider->getWidth());
    // Synchronous notification calls the listener before setValue() returns, so no message loop is
    // needed here.
    slider->setValue (0.5, juce::sendNotificationSync);

    // label: a right-aligned value; the row opens more
    auto* labelRow = page.getRowById (4);
    EXPECT_EQ (labelRow->control.get(), label);
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centredRight);
    EXPECT_TRUE (labelRow->selectable);
    EXPECT_EQ (labelRow->disclosureType, ConfigurationRowView::DisclosureArrow);
    EXPECT_TRUE (labelRow->disclosureImage.isVisible());
    tap (*labelRow);

    // selection: a check mark while selected; its column stays when hidden
    auto* selectionRow = page.getRowById (5);
    EXPECT_EQ (selectionRow->disclosureType, ConfigurationRowView::DisclosureCheckmark);
    EXPECT_FALSE (selectionRow->disclosureImage.isVisible());
    EXPECT_TRUE (layoutHolds (selectionRow->rowBox, selectionRow->disclosureImage));
    EXPECT_EQ (selectionRow->disclosureImage.getWidth(), 24);
    // Assigning the field changes nothing on screen; updateState() is what carries it over to the
    // check mark.
    selectionRow->selected = true;
    selectionRow->updateState();
    EXPECT_TRUE (selectionRow->disclosureImage.isVisible());
    tap (*selectionRow);

    // Comparing the whole list also proves that no control reported twice and that setting up the
    // rows caused no events.
    EXPECT_EQ (page.events,
               (std::vector<juce::String>{ "button Loud clicks", "choice 1 11", "slider Volume", "row 4", "row 5" }));
}

TEST (ConfigBaseView, ASliderRowCanPutItsTitleBesideARestyledSlider)
{
    Page page;
    auto* slider = page.addSliderRow (1, "Duration", 0, 0);
    // Restyles the slider after the row was built, then changes the row's own fields. Those are
    // plain assignments, so row.updateLayout() has to rebuild the row's box before the page is
    // laid out.
    slider->setSliderStyle (juce::Slider::IncDecButtons);
    auto& row = *page.getRowById (1);
    row.controlOverTitle = false;
    row.titleProportion = 0.5f;
    row.updateLayout();
    page.updateLayout();
    page.setSize (300, page.getContentHeight());

    // Side by side, as the row's other kinds lay out.
    EXPECT_TRUE (layoutHolds (row.rowBox, row.titleLabel));
    EXPECT_LE (row.titleLabel.getRight(), slider->getX());
    // Half of 300 is 150 for each side, so a limit of 100 leaves room for margins and still
    // catches a side that collapsed.
    EXPECT_GT (row.titleLabel.getWidth(), 100);
    EXPECT_GT (slider->getWidth(), 100);
}

TEST (ConfigurationRowView, TapsReachListenersOnlyFromSelectableEnabledRows)
{
    Page page;
    page.addHeaderRow ("Header", 0);
    page.addSelectionRow (1, "One", 0, 0);
    page.addToggleButtonRow (2, "Two", 0, 0);
    page.updateLayout();
    page.setSize (300, page.getContentHeight());

    auto* row = page.getRowById (1);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // Press and release are sent separately so that the pressed state can be checked and painted
    // in between, which a complete tap would hide.
    row->mouseDown (widgettest::mouseEvent (*row, left));
    EXPECT_TRUE (row->pressed);
    auto image = widgettest::paintToImage (*row);
    EXPECT_TRUE (
        widgettest::near (image.getPixelAt (5, 5), row->findColour (ConfigurationRowView::pressedBackgroundColourId)));
    row->mouseUp (widgettest::mouseEvent (*row, left));
    EXPECT_FALSE (row->pressed);

    // None of the three taps that follow may add an event: one row is disabled, one isn't
    // selectable and one is a header. The single "row 1" comes from the press and release above.
    row->setEnabled (false);
    tap (*row);
    tap (*page.getRowById (2)); // not selectable
    // The header carries the id -1, which getRowById() doesn't look up, so it is found by its type
    // among the page's children.
    juce::Component* header = nullptr;
    for (auto* c : page.getChildren())
        if (auto* r = dynamic_cast<ConfigurationRowView*> (c);
            r != nullptr && r->rowType == ConfigurationRowView::RowTypeHeader)
            header = r;
    ASSERT_NE (header, nullptr);
    tap (*header);
    EXPECT_EQ (page.events, (std::vector<juce::String>{ "row 1" }));
}

TEST (ConfigurationRowView, SecondTextsAndFonts)
{
    Page page;
    // The font is 20 high and set before any row is added. Titles still come out at 16, so only
    // the typeface is taken over from it.
    page.rowFont = juce::Font (juce::Font::getDefaultMonospacedFontName(), 20.0f, juce::Font::plain);
    page.addSelectionRow (1, "One", 0, 0);
    page.addHeaderRow ("Header", 0);
    page.addFooterRow ("Footer", 0);
    auto* row = page.getRowById (1);

    // the row font's typeface at each label's own height
    EXPECT_EQ (row->titleLabel.getFont().getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_FLOAT_EQ (row->titleLabel.getFont().getHeight(), 16.0f);
    row->setTitleFontsize (14.0f);
    EXPECT_FLOAT_EQ (row->titleLabel.getFont().getHeight(), 14.0f);

    // Neither label is made visible by hand: having text is enough for both to show by the time
    // they are checked.
    row->descriptionLabel.setText ("More words", juce::dontSendNotification);
    row->setSubLabelText ("3");
    EXPECT_TRUE (row->descriptionLabel.isVisible());
    EXPECT_TRUE (row->subLabel.isVisible());
    for (auto* second : { &row->descriptionLabel, &row->subLabel })
    {
        EXPECT_EQ (second->getFont().getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
        EXPECT_FLOAT_EQ (second->getFont().getHeight(), 12.0f);
        EXPECT_EQ (second->findColour (juce::Label::textColourId), juce::Colour (0x99e6e6e6));
    }
    EXPECT_FLOAT_EQ (row->titleLabel.getFont().getHeight(), 14.0f);
    EXPECT_EQ (row->titleLabel.getJustificationType(), juce::Justification::bottomLeft);

    // the description takes a second line in the layout
    row->updateLayout();
    EXPECT_EQ (row->columnBox.items.size(), 2);

    // an empty sub-label hides; with its column enabled the column stays
    row->setSubLabelEnabled (true);
    EXPECT_TRUE (layoutHolds (row->rowBox, row->subLabel));
    row->setSubLabelText ("");
    EXPECT_FALSE (row->subLabel.isVisible());
    EXPECT_TRUE (layoutHolds (row->rowBox, row->subLabel));
    row->setSubLabelEnabled (false);
    EXPECT_FALSE (layoutHolds (row->rowBox, row->subLabel));

    // header and footer styles
    for (auto* c : page.getChildren())
        if (auto* r = dynamic_cast<ConfigurationRowView*> (c);
            r != nullptr && r->rowType != ConfigurationRowView::RowTypeNormal)
        {
            const bool header = r->rowType == ConfigurationRowView::RowTypeHeader;
            EXPECT_FLOAT_EQ (r->titleLabel.getFont().getHeight(), header ? 13.0f : 12.0f);
            EXPECT_EQ (r->titleLabel.getJustificationType(),
                       header ? juce::Justification::bottomLeft : juce::Justification::topLeft);
            EXPECT_EQ (r->titleLabel.findColour (juce::Label::textColourId), juce::Colour (0x80e6e6e6));
            EXPECT_FALSE (r->selectable);
            EXPECT_FALSE (r->disclosureImage.isVisible());
            EXPECT_TRUE (widgettest::paintToImage (*r).getPixelAt (1, 1).isTransparent());
        }
}

TEST (ConfigurationRowView, ExternalMarkIsCappedAndNoneShowsNothing)
{
    // The row is built on its own, without a page, so the test has to lay it out and size it
    // itself.
    ConfigurationRowView row ("Web site", 1, nullptr, 0, 0, false, false);
    row.setDisclosureType (ConfigurationRowView::DisclosureExternal);
    row.updateLayout();
    row.setSize (300, 36);
    EXPECT_TRUE (row.disclosureImage.isVisible());
    // The row is 36 high but the mark stays at 16, so its height is limited and doesn't grow with
    // the row.
    EXPECT_EQ (row.disclosureImage.getHeight(), 16);
    EXPECT_EQ (row.disclosureImage.getImage().getWidth(), 30);

    // Changing the type takes effect at once, both for visibility and for the picture, without
    // another updateLayout().
    row.setDisclosureType (ConfigurationRowView::DisclosureNone);
    EXPECT_FALSE (row.disclosureImage.isVisible());
    row.setDisclosureType (ConfigurationRowView::DisclosureArrow);
    EXPECT_TRUE (row.disclosureImage.isVisible());
    EXPECT_EQ (row.disclosureImage.getImage().getBounds(), juce::Rectangle<int> (0, 0, 86, 83));
}
