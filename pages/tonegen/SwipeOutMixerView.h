#pragma once

#include "pages/tonegen/SystemVolume.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/TouchOverlayHook.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** "Sound Levels": the panel the user pulls in from the right edge of the main
    window. It gathers every level the program produces: the system output
    volume, the tone generator's instrument, the metronome, the input monitor
    (the microphone passed through to the output) and the playback of recorded
    files. The three sound sources are channel strips with a level in decibels,
    a pan and an icon button.

    The main component owns the one panel, places it, shows it and starts and
    stops its 500 ms refresh (refreshRunning tells whether it started it). Every
    change goes at once into the settings and into the engines that exist; the
    panel keeps no other state. Message thread only.

    The implementation is split by concern:
    - SwipeOutMixerView.cpp: construction, painting and layout;
    - SwipeOutMixerViewControls.cpp: the refresh, the panel's sliders, the icon
      buttons' pop-ups and the swipe gestures;
    - SwipeOutMixerChannelView.cpp: the channel strip. */
class SwipeOutMixerView : public juce::Component, private juce::Slider::Listener, public juce::Timer
{
public:
    class ChannelView;

    /** volume: the system volume to show and set; null takes ALSA's on the
        "default" control device. */
    explicit SwipeOutMixerView (std::unique_ptr<SystemVolume> volume = nullptr);
    ~SwipeOutMixerView() override;

    /** Every control from the engines and the settings, without notifications.
        Engines that do not exist yet leave their controls as they are. */
    void updateAll();

    /** The refresh: unless the user holds the system slider, it follows the system
        volume once that has moved by more than volumeTolerance. */
    void timerCallback() override;

    /** A strip's icon button was clicked: the instrument chooser, the metronome's
        sound options, or the input monitor switched on or off. */
    void buttonTapped (ChannelView& channel, juce::Button& button);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** A press in the title band arms the swipe; an armed drag to the right moves
        the panel with the finger and closes it on release; a release on the handle
        closes it too. Presses and drags on the system slider set the volume at once. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    //==============================================================================
    /** What the four level sliders share: linear gain 0..2, skewed so that unity
        sits far up the track, a read-only decibel text box at the given side,
        double-click back to unity. dragPixels: the drag that covers the range. */
    static void setUpLevelSlider (juce::Slider&, juce::Slider::TextEntryBoxPosition, int dragPixels = normalDragPixels);

    /** A gain in decibels, one decimal, "+" from 0 up, "-INF dB" at or below silenceDb. */
    static juce::String decibelText (double gain);

    /** 20 log10 gain, floored at silenceDb (also for 0 and below). */
    static double gainToDecibels (double gain);

    /** The height of the pop-ups on a page of that height. */
    static int popUpHeightFor (int pageHeight);

    static constexpr int titleBandHeight = 44; // the band at the top that holds the title and the handle
    static constexpr double silenceDb = -100.0;
    static constexpr double maxLevelGain = 2.0, levelSkew = 0.3;
    static constexpr int normalDragPixels = 250, shortDragPixels = 90;
    static constexpr double volumeTolerance = 0.0001;
    static constexpr int refreshIntervalMs = 500;
    static constexpr int popUpWidth = 280, popUpHeight = 500, popUpLowPageLimit = 580, popUpLowPageMargin = 80;
    static constexpr float unavailableAlpha = 0.4f;

    /** Called when the user closes the panel (the owner slides it away). */
    std::function<void()> closeFunction;

    juce::Label swipeHandle;
    juce::Label systemVolumeLabel;
    juce::Slider systemVolumeSlider;
    juce::Label playbackLevelLabel;
    juce::Slider playbackLevelSlider;
    std::unique_ptr<ChannelView> instrumentChannel, metronomeChannel, inputChannel;

    bool swipeArmed = false;     // the current press may close the panel by a drag to the right
    bool refreshRunning = false; // the owner started the refresh timer

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** Moves the system slider to the volume, or shows it unavailable. */
    void showSystemVolume();
    void setSystemVolumeFromSlider();
    void close();
    void showPopUp (std::unique_ptr<juce::Component> content, juce::Component& anchor, juce::Component& page);

    std::unique_ptr<SystemVolume> systemVolume;
    bool systemSliderHeld = false; // the user drags the system slider: the refresh leaves it
    TouchOverlayHook touchOverlay{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwipeOutMixerView)
};

/** One channel strip: its name, an icon button, a vertical level slider in
    decibels and a pan slider with "L" and "R" at its ends. The panel is its
    owner; a strip without one changes nothing when moved. Message thread only. */
class SwipeOutMixerView::ChannelView : public juce::Component,
                                       public juce::Slider::Listener,
                                       private juce::Button::Listener
{
public:
    /** shortLevelDrag: the level slider covers its range in shortDragPixels of drag
        instead of normalDragPixels (the input monitor, whose level is set coarsely).
        The last flag is kept for the callers; it changes nothing. */
    ChannelView (std::unique_ptr<juce::Drawable> icon, const juce::String& name, bool shortLevelDrag, bool unused);
    ~ChannelView() override;

    /** The sliders' values, without notification. */
    void setGain (double gain);
    void setPan (double pan);

    /** Writes the level or pan into the settings and the engine of this strip. */
    void sliderValueChanged (juce::Slider*) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr juce::uint32 backgroundColour = 0xff262626, outlineColour = 0xff515151, nameColour = 0xffb8b8b8,
                                  buttonOnColour = 0xff4466ff, panTextColour = 0x60ffffff;
    static constexpr float cornerRadius = 12.0f, outlineThickness = 0.5f;

    SwipeOutMixerView* owner = nullptr;
    juce::Label nameLabel;
    KavoDrawableButton iconButton;
    juce::DrawablePath outline;
    juce::Slider levelSlider, panSlider;
    juce::Label leftLabel, rightLabel;

private:
    void buttonClicked (juce::Button*) override;

    std::unique_ptr<juce::Drawable> iconImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelView)
};
