#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The offer of a new version: its tag and release notes, "Download Installer"
    and "Cancel" (ending the enclosing dialog window's modal state with 1 and -1),
    and the switch for checking at every start, which writes check_new_version
    at each click. 500 x 360; the window holding it is not resizable.
    Message thread only. */
class UpdateDialog : public juce::Component
{
public:
    UpdateDialog (const juce::String& versionTag, const juce::String& releaseNotes);
    ~UpdateDialog() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    static constexpr int width = 500, height = 360;

    juce::Label titleLabel;
    juce::Label questionLabel;
    juce::TextEditor releaseNotes;
    juce::TextButton downloadButton;
    juce::TextButton cancelButton;
    juce::ToggleButton checkForUpdatesButton;
    std::unique_ptr<juce::Drawable> icon;
    juce::Rectangle<float> iconArea{ 10.0f, 10.0f, 64.0f, 64.0f };

private:
    void finish (int result);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateDialog)
};
