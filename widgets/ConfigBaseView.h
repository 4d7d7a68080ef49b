#pragma once

#include "widgets/ConfigurationRowView.h"
#include "widgets/KavoChoiceButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <optional>

class ConfigNavigationController;

/** One settings page: a column of typed rows. Derived pages add their rows in
    their constructors, find them again by small integer ids and react through
    the listener callbacks the page receives from its controls and rows.

    Pages are shown in a ConfigNavigationController, which owns them once
    pushed, scrolls them, shows their title and stacks sub-pages.
    Message thread only. */
class ConfigBaseView : public juce::Component,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener,
                       public juce::Slider::Listener,
                       public ConfigurationRowView::Listener,
                       public juce::Label::Listener,
                       public KavoChoiceButton::Listener
{
public:
    ConfigBaseView();
    ~ConfigBaseView() override;

    /** Shows page over this one in the nearest enclosing navigation
        controller, which takes it. Without one nothing happens and the page
        comes back to the caller. */
    virtual std::unique_ptr<ConfigBaseView> pushBaseView (std::unique_ptr<ConfigBaseView> page);
    /** Refreshes the controls from the settings; nothing here. */
    virtual void updateState();
    /** Stacks the rows with their gaps and sums the content height. */
    virtual void updateLayout();
    /** True: the page is laid out at the viewport's size and does not scroll. */
    virtual bool getUnscrolled();
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void sliderValueChanged (juce::Slider*) override;
    void configurationRowViewSelected (ConfigurationRowView*) override;
    void labelTextChanged (juce::Label*) override;
    /** Height of rows whose own height is 0 or less; read by the next updateLayout. */
    virtual void setDefaultRowHeight (int height);
    virtual int getDefaultRowHeight();
    /** Gaps and rows together after the last updateLayout, pixels. */
    virtual int getContentHeight();
    virtual juce::String getTitle();
    virtual juce::String getShortTitle();
    /** A component to show at the right of the title bar; none here. */
    virtual juce::Component* getRightTitleComponent();

    // The row-adding family. Rows are appended in display order; the page
    // is not laid out until updateLayout. Ids already in use keep their
    // first row. The height of toggle, choice and slider rows is ignored:
    // they take the page's default. The value label of a label row lets
    // taps through to its row.
    juce::ToggleButton* addToggleButtonRow (int rowId, const juce::String& title, int gapAbove, int height);
    void addSelectionRow (int rowId, const juce::String& title, int gapAbove, int height);
    juce::Label* addLabelRow (int rowId, const juce::String& title, int gapAbove, int height, float titleProportion);
    void addHeaderRow (const juce::String& title, int height);
    void addFooterRow (const juce::String& title, int height);
    KavoChoiceButton* addChoiceButtonRow (int rowId, const juce::String& title, int gapAbove, int height,
                                          bool titleIsButton);
    juce::Slider* addSliderRow (int rowId, const juce::String& title, int gapAbove, int height);

    /** The row added under the id; null for ids never added and after clear. */
    ConfigurationRowView* getRowById (int rowId);
    /** The button of the toggle row added under the id; null for other rows. */
    juce::ToggleButton* getToggleButtonById (int rowId);
    /** The id of the row whose control is c; -1 when no row's is. */
    int getRowIdOfControl (const juce::Component* c) const;
    /** Deletes every row. */
    void clear();

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** Vertical view position of the navigation viewport while another page
        is pushed over this one, pixels. */
    int savedScrollY = 0;
    juce::FlexBox flexBox;
    /** Copied into every row added afterwards. */
    std::optional<juce::Font> rowFont;
    /** Shown in the navigation title bar. */
    juce::String title;
    /** Shown on the back button of a page pushed over this one. */
    juce::String shortTitle;
    /** The controller found by the last pushBaseView. */
    ConfigNavigationController* navigationController = nullptr;

protected:
    /** Rows in display order. */
    juce::OwnedArray<ConfigurationRowView> rows;
    /** Row id to its index in rows when it was added. */
    std::map<int, int> rowIndexById;
    int contentHeight = 0;
    int defaultRowHeight = 36;

private:
    ConfigurationRowView& addRow (std::unique_ptr<ConfigurationRowView>, std::optional<int> rowId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigBaseView)
};
