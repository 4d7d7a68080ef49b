#pragma once

#include "widgets/ConfigNavigationController.h"
#include "widgets/KavoDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The first page a MetronomeConfigView shows. */
enum MetConfigViewMode
{
    metConfigOptions = 0, // MetronomeConfigMainView
    metConfigSounds = 1,  // MetronomeConfigSoundView
    metConfigCountIn = 2  // MetronomeConfigCountinView
};

/** "Metronome Options": the navigation sheet in which the metronome's settings
    pages are shown, with a play/stop toggle for the metronome at the right of its
    title bar. The first page is chosen at construction; the options page pushes
    the sound and count-in pages over itself.

    Openers hold the view, size it from getPreferredHeight, call updateState before
    each showing and show it in a call-out box. The pages write every change as it
    is made; closing only tells the other metronome views to refresh. Message
    thread only. */
class MetronomeConfigView : public ConfigNavigationController
{
public:
    /** mode: any value other than the sound and count-in pages builds the options
        page. polyVoice goes to a sound page: it then edits the polyrhythm voice. */
    MetronomeConfigView (MetConfigViewMode mode, bool polyVoice);
    ~MetronomeConfigView() override;

    void paint (juce::Graphics&) override;
    /** The kit's title bar with the toggle as its last item. */
    void updateLayout() override;
    /** The toggle's image from the metronome's state, then the kit's refresh. */
    void updateState() override;
    void buttonClicked (juce::Button*) override;
    /** Posts the metronome views' refresh; nothing else. */
    void wasDismissed() override;

    const MetConfigViewMode mode;
    /** Named "play"; starts and stops the metronome. */
    std::unique_ptr<KavoDrawableButton> playButton;

    static constexpr int playButtonSize = 40; // pixels, square
    static constexpr const char* playImageName = "metronome-play.svg";
    static constexpr const char* stopImageName = "metronome-stop.svg";

private:
    std::unique_ptr<juce::Drawable> playImage, stopImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeConfigView)
};
