#pragma once

#include "app/LayoutPresetComponent.h"
#include "app/RefreshPresetsListener.h"
#include "widgets/MVXLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class CustomLayoutView;

/** The layout manager window's content: two preset lists in tabs, the window
    layouts and the custom view presets. Message thread only. */
class LayoutPresetManagerComponent : public juce::Component, public juce::TextEditor::Listener
{
public:
    class PresetTabComponent;

    static constexpr juce::uint32 tabColour = 0xff1a1a1a;
    static constexpr juce::uint32 tabTextColour = 0xffd3d3d3;
    static constexpr juce::uint32 frontTabTextColour = 0xffe9e9e9;
    static constexpr juce::uint32 frontTabFillColour = 0xff003366;
    static constexpr int tabBarDepth = 38;
    static constexpr float minimumTabScale = 0.1f;

    /** customLayoutView: the main window's Custom tab view that the custom view
        presets tab manages (null when there is none). */
    explicit LayoutPresetManagerComponent (CustomLayoutView* customLayoutView);
    ~LayoutPresetManagerComponent() override;

    void resized() override;

    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };
    std::unique_ptr<PresetTabComponent> windowLayoutsTab;
    std::unique_ptr<PresetTabComponent> customViewTab;
    MVXLookAndFeel tabsLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutPresetManagerComponent)
};

//==============================================================================
/** The editor of one list of named arrangements: the window layouts, or the
    custom view presets. Each preset is a row; below the rows sit "Save New
    Layout", "Replace Layout" (window layouts only) and "Delete Selected". Rows are
    selected by clicks (shift for a range, Alt or Ctrl to toggle one), renamed by a
    double click on the name and reordered by dragging their handle.

    Every change posts the main component's refreshPresetsBroadcaster, and every
    open list rebuilds its rows when the message arrives, its own included. Because
    the lists are rebuilt later, and another list or the menu may change the
    settings in between, an index is used only while the stored preset at that
    place still has the name this list shows for it; the selection is cleared
    whenever the rows are rebuilt.

    The implementation is split by concern: LayoutPresetManagerComponent.cpp
    (construction, rows and layout) and LayoutPresetTabEditing.cpp (the buttons,
    selection, renaming, switching and reordering). */
class LayoutPresetManagerComponent::PresetTabComponent : public juce::Component,
                                                         public juce::Button::Listener,
                                                         public juce::DragAndDropContainer,
                                                         public juce::DragAndDropTarget,
                                                         public RefreshPresetsListener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff070707;

    /** Layout numbers of the list; the row's own are LayoutPresetComponent::Layout. */
    struct Layout
    {
        static constexpr int rowPitch = 44, rowHeight = 42, rowInset = 1;
        static constexpr int contentSpare = 8; // content is this much narrower than the tab and taller than its rows
        static constexpr int edge = 4;         // title inset
        static constexpr int titleMax = 36, gapMax = 6, stripMax = 56, stripInset = 8;
        static constexpr int closeFromRight = 40, closeTop = 4, closeSize = 30;
        static constexpr float buttonBasis = 50.0f, replaceMargin = 8.0f, pairMargin = 4.0f;
    };

    /** view: the custom layout view whose panes "Switch To" replaces (custom view
        presets; null for window layouts). onClose is called when the list asks to
        be closed: after "Switch To" and by its close button. */
    PresetTabComponent (
        CustomLayoutView* view, bool windowLayoutMode, bool showTitle, bool showClose,
        std::function<void()> onClose = [] {});
    ~PresetTabComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    /** Names from the settings, rows built anew, the selection cleared. */
    void refreshPresets() override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    /** A click on row index: shift extends from the last selected row, toggle adds
        or removes the one row, otherwise the row alone is selected. */
    void handleSelection (int index, bool shift, bool toggle);
    void showDeleteConfirmationDialog();
    void showReplaceConfirmationDialog();

    /** Alt-click toggles a row; so does Ctrl-click, because many window managers
        keep Alt-clicks for moving windows. */
    static bool isToggleClick (const juce::ModifierKeys&) noexcept;

    /** The row whose vertical centre is nearest to y (in the content's
        coordinates), the first of two equally near; -1 without rows. */
    int nearestRowTo (int y) const;

    juce::StringArray names;
    juce::OwnedArray<LayoutPresetComponent> rows;
    juce::Viewport viewport;
    juce::Component content;
    juce::TextButton deleteButton;
    juce::TextButton saveButton;
    std::unique_ptr<juce::TextButton> replaceButton; // window layouts only
    std::unique_ptr<juce::TextButton> dismissButton; // with the close flag only
    std::unique_ptr<juce::Label> titleLabel;         // with the title flag only
    CustomLayoutView* const view;
    const bool windowLayoutMode, showTitle, showClose;
    std::function<void()> onClose;
    juce::Array<int> selection; // selected row indices in the order they were added

private:
    /** An OK/Cancel box over this list; onYes runs on "Yes" while the list lives. */
    void confirm (const juce::String& title, const juce::String& message, void (PresetTabComponent::*onYes)());
    void switchTo (int index);
    void rename (int index);
    void deleteSelected();
    void replaceSelected();
    void saveNew();
    void clearSelection();
    void updateButtons();
    /** Posts the broadcaster; window layouts also refresh the menus' "Load Layout". */
    void presetsChanged();

    // The stored list this tab edits.
    int storedCount() const;
    juce::String storedName (int index) const;
    /** True while index addresses a stored preset of the name this list shows. */
    bool isCurrent (int index) const;
    void setStoredName (int index, const juce::String&);
    void eraseStored (int index);
    void moveStored (int from, int to);

    RefreshPresetsBroadcaster* broadcaster = nullptr; // the main component's, while it lives
    juce::Component::SafePointer<juce::Component> broadcasterOwner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTabComponent)
};
