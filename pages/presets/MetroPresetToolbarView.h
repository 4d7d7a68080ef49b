#pragma once

#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The row of buttons under the preset editor: previous and next preset, auto
    advance, auto loop, the metronome on/off and the master tempo. The editor
    creates the buttons and hears every one of them; the toolbar owns them and
    places them. Message thread only. */
class MetroPresetToolbarView : public juce::Component
{
public:
    MetroPresetToolbarView();
    ~MetroPresetToolbarView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Toolbars at least this wide give the metronome button more room. */
    static constexpr int wideToolbarWidth = 401;

    /** The master tempo's look: text up to 32 high, but a text of two lines
        (a scaled tempo) shares the button's height between them. */
    class TempoTextLookAndFeel : public MVXBigTextLookAndFeel
    {
    public:
        TempoTextLookAndFeel()
            : MVXBigTextLookAndFeel (32.0f)
        {
        }
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    TempoTextLookAndFeel lookAndFeel; // the master tempo text
    std::unique_ptr<KavoDrawableButton> autoAdvanceButton;
    std::unique_ptr<KavoDrawableButton> autoLoopButton;
    std::unique_ptr<KavoDrawableButton> metroToggleButton;
    std::unique_ptr<KavoTextButton> prevPresetButton;
    std::unique_ptr<KavoTextButton> nextPresetButton;
    std::unique_ptr<KavoTextButton> masterTempoButton;

    /** Set while the editor is the page the browser shows; only then is the
        toolbar laid out and visible. */
    bool toolbarActive = true;
    juce::Button::Listener* listener = nullptr; // the editor, not owned

private:
    juce::FlexBox flexBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetroPresetToolbarView)
};
