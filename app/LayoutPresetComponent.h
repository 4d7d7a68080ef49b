#pragma once

#include "widgets/KavoDrawableButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** One row of a layout preset list: a drag handle, the preset's name (edited by
    a double click) and a "Switch To" button. The row's component ID is its index
    in decimal, which is how the list finds the row a press landed on. Message
    thread only. */
class LayoutPresetComponent : public juce::Component, public juce::Button::Listener, public juce::Label::Listener
{
public:
    static constexpr juce::uint32 nameColour = 0xffe9e9e9;
    static constexpr juce::uint32 selectedFill = 0xff5578c2;
    static constexpr const char* dragHandleId = "drag-handle";
    static constexpr const char* dragHandleDrawing = "layout_drag_handle.svg";

    /** Where the children sit in a row of any size; each keeps at least 0 wide. */
    struct Layout
    {
        static constexpr int handleShare = 50;  // at most this wide, including its margins
        static constexpr int switchShare = 120; // the same for the button
        static constexpr int margin = 5;
    };

    LayoutPresetComponent (const juce::String& name, int index);
    ~LayoutPresetComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;

    /** Repaints only when the value changes. */
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    int getIndex() const noexcept { return index; }

    KavoDrawableButton dragHandle;
    juce::Label nameLabel;
    juce::TextButton switchButton;
    std::function<void (int index)> onSwitch, onRename;

private:
    const int index;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutPresetComponent)
};
