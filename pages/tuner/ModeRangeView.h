#pragma once

#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** "Mode and Range": the instrument family whose tuning parameters the pitch
    detector uses (Wind, Strings, Voice), how close a note must be to count as in
    tune (Wide, Medium, Fine, Ultra-Fine) and how strongly the detected pitch is
    smoothed (Slow, Normal, Fast), each with a sentence that explains the choice.

    The settings are the state: range and damping are kept per family, every
    choice goes straight into them and to the main detector, and is announced on
    AppState's tuning broadcaster. Built for each opening (280 x 340, inside a
    scrolling viewport in a call-out). Message thread only. */
class ModeRangeView : public juce::Component, public juce::Button::Listener
{
public:
    ModeRangeView();
    ~ModeRangeView() override;

    /** Shows the stored choices and help sentences of the current family. A stored
        value outside its row's range leaves that row (a family outside its range,
        the whole panel) as it was. */
    void updateState();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** A caption or help label: grey text of height 13, top-left (help) or
        centred-left (header). */
    static std::unique_ptr<juce::Label> makeLabel (const juce::String& text, bool help);

    /** A radio button of a choice row; connectedEdges takes juce::Button's
        ConnectedOnLeft / ConnectedOnRight flags. */
    std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& text, int radioGroup, int connectedEdges,
                                                      juce::Colour colour);

    static constexpr int preferredWidth = 280, preferredHeight = 340;

    /** The range buttons from left to right carry these levels (SkillMode). */
    static constexpr std::array<int, 4> rangeButtonLevels{ 3, 0, 1, 2 };

    // Declared before the Done button, which uses it until it goes.
    MVXBigTextLookAndFeel doneLookAndFeel{ 15.0f };

    juce::Label titleLabel;
    KavoTextButton doneButton;
    std::unique_ptr<juce::Label> modeHeader, rangeHeader, dampingHeader;
    std::unique_ptr<juce::Label> modeHelp, rangeHelp, dampingHelp;
    std::array<std::unique_ptr<juce::TextButton>, 3> modeButtons;    // by family
    std::array<std::unique_ptr<juce::TextButton>, 4> rangeButtons;   // left to right, see rangeButtonLevels
    std::array<std::unique_ptr<juce::TextButton>, 3> dampingButtons; // by damping choice

private:
    juce::FlexBox column, titleRow, modeRow, rangeRow, dampingRow;

    /** The family's damping and range as stored, to the detector, then the news. */
    static void applyToDetector (int family);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeRangeView)
};
