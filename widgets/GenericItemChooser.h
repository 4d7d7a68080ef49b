#pragma once

#include "widgets/GenericItemChooserItem.h"
#include "widgets/TouchOverlayHook.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The pop-up list from which the user picks one or several entries, mostly
    shown in a call-out box beside the control that opened it. It draws its
    own rows (text, image, secondary text, checkmark, disclosure mark,
    separators, disabled and header rows), sizes itself to its contents and
    reports picks to its listeners and then to onItemSelected.

    Owners set the public flags after construction. Message thread only. */
class GenericItemChooser : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    enum ColourIds
    {
        textColourId = 0x1002830,
        selectedBackgroundColourId = 0x1002840,
        selectedTextColourId = 0x1002850,
        separatorColourId = 0x1002860,
        disabledTextColourId = 0x1002870,
        headerBackgroundColourId = 0x1002880
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** An enabled row was clicked, or Return pressed on it. */
        virtual void genericItemChooserSelected (GenericItemChooser*, int row) {}
        /** The list's selection changed; lastRow is the row last clicked. */
        virtual void genericItemChooserSelectionChanged (GenericItemChooser*, int lastRow) {}
    };

    GenericItemChooser (const juce::Array<GenericItemChooserItem>& items, int tag, bool multipleSelection);
    ~GenericItemChooser() override;

    /** Replaces the rows, keeps the list's scroll position and resizes to the
        automatic width and the rows' height (without the height limit). */
    void setItems (const juce::Array<GenericItemChooserItem>& items);
    /** Sets the row height, then sizes to the height rule: rows x (height + 2),
        capped by the height limit. */
    void setRowHeight (int height);
    /** Height limit of setRowHeight's sizing; 0 means none. */
    void setMaxHeight (int height);
    int getRowHeight() const noexcept { return rowHeight; }
    int getMaxHeight() const noexcept { return maxHeight; }

    /** Width that fits the widest name (images and checkmarks included),
        secondary texts aside; 80 for an empty list. */
    int getAutoWidth();

    /** Selects exactly these rows without notifying and remembers them for
        keepSelectionOnClick; scrolls the first into view when asked. */
    void setSelectionState (const juce::SparseSet<int>& rows, bool scrollToFirst);
    void getSelectionState (juce::SparseSet<int>& rows) const;

    /** The rows. Their texts and images may be changed in place (then
        repaint); change their number with setItems. */
    juce::Array<GenericItemChooserItem>& getItems() noexcept { return items; }

    /** Where the row is drawn, in the chooser's coordinates with the list's scroll
        offset applied (it may lie outside the chooser): the list's left edge and
        content width, the row height. For pop-ups opened at a row. */
    juce::Rectangle<int> getRowArea (int row) const;

    /** How far the list is scrolled down, in pixels. Resizing may move it (a list
        that grows to show every row is at the top): owners that replace and resize
        the rows in place read it before and set it again after. */
    int getScrollY() const;
    void setScrollY (int y);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Shows a single-selection chooser in a call-out box that owns it,
        pointing at target inside parent; outside clicks dismiss it and are
        consumed. selectedIndex >= 0 becomes the current row; maxHeight > 0
        limits the height. The listener, when given, must outlive the box. */
    static void launchPopupChooser (const juce::Array<GenericItemChooserItem>& items, juce::Rectangle<int> target,
                                    juce::Component* parent, Listener* listener, int tag, int selectedIndex,
                                    int maxHeight);
    /** The same with tag 0, onSelected as onItemSelected and no height limit. */
    static void launchPopupChooser (const juce::Array<GenericItemChooserItem>& items, juce::Rectangle<int> target,
                                    juce::Component* parent, std::function<void (GenericItemChooser*, int)> onSelected,
                                    int selectedIndex);

    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    juce::String getNameForRow (int row) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void buttonClicked (juce::Button*) override;

    /** Called after the listeners on every pick. */
    std::function<void (GenericItemChooser*, int)> onItemSelected;

    /** The row drawn as current (selected-text colour); -1: none. */
    int currentIndex = -1;
    /** The constructor's number: listeners tell their choosers apart by it. */
    const int tag;
    const bool multipleSelection;
    /** A pick dismisses the enclosing call-out box. */
    bool dismissOnSelect = true;
    /** Selected rows show a checkmark on the normal background; the current
        row is not coloured. */
    bool showCheckmarks = false;
    /** Row images keep their aspect ratio. */
    bool keepImageAspect = false;
    /** A click first restores the selection last given to setSelectionState,
        so that only the owner changes what is marked. */
    bool keepSelectionOnClick = false;
    /** Disabled rows are drawn as section headers. */
    bool disabledRowsAsHeaders = false;

private:
    void handlePick (int row, bool fromReturnKey);
    void sizeToRows (int height);
    int getRuleHeight() const;
    bool isPickable (int row) const;

    juce::ListenerList<Listener> listeners;
    juce::ListBox list;
    juce::Font rowFont{ 16.0f };
    juce::Font secondaryFont{ 14.0f };
    int rowHeight = 42;
    int maxHeight = 0;
    juce::Array<GenericItemChooserItem> items;
    int numRows = 0;
    juce::Image checkmarkImage, disclosureImage;
    juce::SparseSet<int> storedSelection;
    TouchOverlayHook touchOverlay{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericItemChooser)
};
