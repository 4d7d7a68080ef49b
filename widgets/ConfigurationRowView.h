#pragma once

#include "widgets/MVXLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** One row of a settings page: a title (a label, or a toggle button), an
    optional control beside it or under it, an optional sub-label and
    description line, and a disclosure mark; taps on a selectable row go to
    the listeners.

    Owner pages create rows through ConfigBaseView's add functions, then read
    and write the public members directly and call updateState and
    updateLayout. Message thread only. */
class ConfigurationRowView : public juce::Component
{
public:
    enum RowType
    {
        RowTypeNormal = 0, // title and optional control
        RowTypeHeader = 1, // section heading
        RowTypeFooter = 2  // small explanatory text
    };

    enum DisclosureType
    {
        DisclosureNone = 0,
        DisclosureArrow = 1,     // opens a sub-page
        DisclosureCheckmark = 2, // shown only while the row is selected
        DisclosureExternal = 3   // leaves the program
    };

    enum ColourIds
    {
        backgroundColourId = MVXLookAndFeel::configRowBackgroundColourId,
        pressedBackgroundColourId = MVXLookAndFeel::configRowPressedBackgroundColourId
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A selectable row was tapped (not when the tap ended a drag-scroll). */
        virtual void configurationRowViewSelected (ConfigurationRowView*) {}
    };

    /** A header or footer row: no id, not selectable, no mark. */
    ConfigurationRowView (const juce::String& title, RowType type, int height);
    /** A normal row. The row owns the control. height 0 or less: the page's
        default row height. */
    ConfigurationRowView (const juce::String& title, int rowId, std::unique_ptr<juce::Component> control, int gapAbove,
                          int height, bool titleIsButton, bool controlOverTitle);
    ~ConfigurationRowView() override;

    void setDisclosureType (DisclosureType);
    /** Title height of normal rows, in the row font's typeface when set. */
    void setTitleFontsize (float size);
    void setSubLabelEnabled (bool);
    /** Shows the sub-label only when the text is not empty. */
    void setSubLabelText (const juce::String&);

    /** Mark visibility and label fonts and styles from the members. */
    void updateState();
    /** Rebuilds the flex boxes from the members; resized lays them out. */
    void updateLayout();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::FlexBox rowBox;         // title, control, sub-label and mark side by side
    juce::FlexBox columnBox;      // rowBox, then the description line
    juce::FlexBox descriptionBox; // the description line
    std::unique_ptr<juce::Component> control;
    /** Typeface of the row's labels; the sizes are applied to it. */
    std::optional<juce::Font> rowFont;
    /** The title label lies over the control (a slider bar) instead of beside it.
        Owners that restyle the control (a slider with buttons) may clear it, then
        call updateLayout. */
    bool controlOverTitle;
    juce::ImageComponent disclosureImage;
    juce::Label titleLabel;
    juce::ToggleButton titleButton;
    /** A second line under the title, shown while its text is not empty. */
    juce::Label descriptionLabel;
    /** A short text in its own column right of the control. */
    juce::Label subLabel;
    bool subLabelEnabled = false;
    /** Flex-grow of the title; the control grows by 1 - titleProportion. */
    float titleProportion = 0.4f;
    int titleMinWidth = 80; // pixels
    float titleFontSize = 16.0f;
    int rowId = -1;
    /** Reacts to taps, shows its mark and the pressed colour. */
    bool selectable = true;
    DisclosureType disclosureType = DisclosureArrow;
    RowType rowType = RowTypeNormal;
    bool pressed = false;
    /** Shows the check mark of a DisclosureCheckmark row; owners set it. */
    bool selected = false;
    int gapAbove = 0;  // empty space above the row on its page, pixels
    int rowHeight = 0; // pixels; 0 or less: the page's default
    const bool titleIsButton;

private:
    juce::Font fontOfHeight (float height) const;
    void setUpChildren();

    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigurationRowView)
};
