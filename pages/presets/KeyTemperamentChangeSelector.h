#pragma once

#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The key and temperament chooser of a preset's drone: twelve key buttons laid
    out as a piano octave, flats or sharps, major or minor, and the temperament
    override. It shows the state its owner loads and reports each press through
    the callbacks, which run before the selector records the pressed value itself;
    no button toggles itself. Keys are written pitch classes 0..11.
    Message thread only. */
class KeyTemperamentChangeSelector : public juce::Component
{
public:
    KeyTemperamentChangeSelector();
    ~KeyTemperamentChangeSelector() override;

    /** Re-spells the key buttons from the notation and the state, and sets every
        toggle from the state. */
    void updateNoteNames();

    void resized() override;

    int selectedKey = -1; // -1: no key highlighted
    bool minorMode = false;
    bool useSharps = false;
    int temperamentOverride = 0; // 0 none, 1 equal, 2 alternate
    int preferredWidth = 300;
    int preferredHeight = 270; // replaced by every layout

    std::function<void (KeyTemperamentChangeSelector*, int index)> onKeyChosen;
    std::function<void (KeyTemperamentChangeSelector*, bool sharp)> onSharpChosen;
    std::function<void (KeyTemperamentChangeSelector*, bool minor)> onMinorChosen;
    std::function<void (KeyTemperamentChangeSelector*, int value)> onTemperamentOverrideChosen;
    std::function<void()> onDismiss;

    juce::DrawableRectangle keysPanel, modePanel, temperamentPanel;
    DrawableComponent keysPanelComponent{ keysPanel }, modePanelComponent{ modePanel },
        temperamentPanelComponent{ temperamentPanel };
    std::array<std::unique_ptr<KavoTextButton>, 12> keyButtons;
    juce::Label titleLabel;
    KavoDrawableButton dismissButton{ "dismiss", juce::DrawableButton::ImageFitted };
    juce::TextButton flatButton, sharpButton;
    juce::TextButton majorButton, minorButton;
    juce::Label temperamentLabel;
    juce::TextButton noOverrideButton, equalOverrideButton, alternateOverrideButton;

private:
    void keyPressed (int index);
    void showSelectedKey();
    /** Sets a panel's rectangle, rebuilding its path only when it moved. */
    static void placePanel (juce::DrawableRectangle&, DrawableComponent&, juce::Rectangle<float>);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyTemperamentChangeSelector)
};
