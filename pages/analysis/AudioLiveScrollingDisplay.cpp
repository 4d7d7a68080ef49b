#include "pages/analysis/AudioLiveScrollingDisplay.h"

#include "engine/AudioTuner.h"
#include "pages/analysis/PlotHints.h"
#include "state/AppState.h"

namespace
{
constexpr int repaintIntervalMs = 50;

// A second press of the first touch this long after the first makes a double tap.
constexpr juce::uint32 doubleTapMinMs = 101;
constexpr juce::uint32 doubleTapMaxMs = 699;

struct HintLayout
{
    static constexpr int inset = 4;
    static constexpr int fromBottom = 18;
    static constexpr int height = 13;
    static constexpr float fontHeight = 12.0f;
};

// Font heights of the line and bar plots, by the component's size.
struct FontLayout
{
    static constexpr float minNote = 12.0f, noteShare = 0.045f, maxNoteWide = 28.0f, maxNoteNarrow = 16.0f;
    static constexpr int wideFrom = 601;
    static constexpr float minLabel = 14.0f, labelShare = 0.05f;
    static constexpr float minBarLabel = 16.0f, barLabelShare = 0.06f;
    static constexpr float maxLabel = 24.0f;
};
} // namespace

AudioLiveScrollingDisplay::AudioLiveScrollingDisplay()
{
    setOpaque (true);
    columns.clear();
    // Room for every column's bar (and more) at once, so painting never grows it.
    waveBars.ensureStorageAllocated (1544);
    noteChanges.reserve ((size_t)KavoAudio::LiveScrollingColumns::numColumns + 1);

    for (auto* hint : { &freezeHint, &expandHint })
    {
        hint->setJustificationType (juce::Justification::centred);
        hint->setFont (juce::Font (HintLayout::fontHeight));
        hint->setBufferedToImage (true);
        hint->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*hint);
    }
    updateHintTexts();
    applyHintColours();
    updateClefImage();
}

AudioLiveScrollingDisplay::~AudioLiveScrollingDisplay()
{
    stopTimer();
}

//==============================================================================
void AudioLiveScrollingDisplay::setTimeSpan (float seconds)
{
    if (const auto* tuner = AppState::getInstance()->audioTuner)
        columns.setTimeSpan (seconds, tuner->getSampleRate());
}

void AudioLiveScrollingDisplay::setLightTheme (bool light)
{
    if (light == lightTheme)
        return;
    lightTheme = light;
    applyHintColours();
    updateClefImage();
    repaint();
}

void AudioLiveScrollingDisplay::setExpanded (bool shouldBeExpanded)
{
    expanded = shouldBeExpanded;
    updateHintTexts();
}

void AudioLiveScrollingDisplay::setPitchPlotSize (int size)
{
    if (size == pitchPlotSize)
        return;
    pitchPlotSize = size;
    layOutFonts();
    repaint();
}

void AudioLiveScrollingDisplay::setActive (bool shouldBeActive)
{
    if (shouldBeActive)
        updateAudioSettings();
    columns.active = shouldBeActive;
    if (shouldBeActive && !isFrozen())
        startTimer (repaintIntervalMs);
    else if (!shouldBeActive)
        stopTimer();
}

void AudioLiveScrollingDisplay::updateAudioSettings()
{
    const auto& app = *AppState::getInstance();
    columns.detector = app.audioTuner;
    columns.inputChannel = app.config.input_channel;
    columns.family = app.config.damp_mode;
}

void AudioLiveScrollingDisplay::timerCallback()
{
    // Nothing new without input (no device, or one that delivers nothing): a quiet
    // tick paints nothing.
    const auto updates = columns.updates.get();
    if (updates == paintedUpdates)
        return;
    paintedUpdates = updates;

    // Silence scrolling on through silence paints the same flat picture again: once
    // it is on show, the plot waits for sound (or a pitch) before it paints.
    const auto silence = silentPicture();
    if (silence && *silence == paintedSilence)
        return;
    paintedSilence = silence.value_or (SilentPicture{});
    repaint();
}

std::optional<AudioLiveScrollingDisplay::SilentPicture> AudioLiveScrollingDisplay::silentPicture() const
{
    // Below a quarter of a pixel a column draws as the centre line itself.
    const float flat = 0.25f / juce::jmax (1.0f, (float)getHeight() * 0.5f * ampScale);
    for (size_t i = 0; i < (size_t)KavoAudio::LiveScrollingColumns::numColumns; ++i)
        if (std::abs (columns.waveRing[i].get()) >= flat || columns.pitchRing[i].get() != 0.0f)
            return std::nullopt;
    const auto& app = *AppState::getInstance();
    if (app.audioTuner == nullptr)
        return SilentPicture{ 0.0f, false };
    return SilentPicture{ KavoAudio::LiveScrollingColumns::samplePitch (*app.audioTuner, app.config.damp_mode),
                          app.audioTuner->stable.get() };
}

//==============================================================================
void AudioLiveScrollingDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The right button stands for the two-finger tap, which belongs to the page.
    if (e.source.getIndex() != 0 || e.mods.isPopupMenu())
        return;

    const juce::uint32 now = millisecondClock();
    const juce::uint32 since = now - lastTapTime;
    if (lastTapTime != 0 && since >= doubleTapMinMs && since <= doubleTapMaxMs)
    {
        lastTapTime = 0; // a third tap starts a new pair
        toggleFrozen();
    }
    else
    {
        lastTapTime = now;
    }
}

void AudioLiveScrollingDisplay::mouseDrag (const juce::MouseEvent&) {}
void AudioLiveScrollingDisplay::mouseUp (const juce::MouseEvent&) {}
// Double taps are told apart in mouseDown, on the display's own window.
void AudioLiveScrollingDisplay::mouseDoubleClick (const juce::MouseEvent&) {}

void AudioLiveScrollingDisplay::toggleFrozen()
{
    const bool freeze = !isFrozen();
    columns.frozen = freeze;
    if (freeze)
        stopTimer();
    else if (isActive())
        startTimer (repaintIntervalMs);
    updateHintTexts();
}

void AudioLiveScrollingDisplay::updateHintTexts()
{
    freezeHint.setText (PlotHints::freezeText (isFrozen()), juce::dontSendNotification);
    expandHint.setText (PlotHints::expandText (expanded), juce::dontSendNotification);
}

void AudioLiveScrollingDisplay::applyHintColours()
{
    const juce::Colour text (paletteFor (lightTheme).hintText);
    for (auto* hint : { &freezeHint, &expandHint })
        hint->setColour (juce::Label::textColourId, text);
}

//==============================================================================
void AudioLiveScrollingDisplay::resized()
{
    layOutFonts();
    const int w = getWidth(), h = getHeight();
    using H = HintLayout;
    freezeHint.setBounds (H::inset, h - H::fromBottom, w / 2 - 2 * H::inset, H::height);
    expandHint.setBounds (w / 2 + H::inset, h - H::fromBottom, w / 2 - 2 * H::inset, H::height);
}

void AudioLiveScrollingDisplay::layOutFonts()
{
    const int w = getWidth();
    const float fh = (float)getHeight();
    if (staffMode)
    {
        layOutStaffFonts();
    }
    else
    {
        using F = FontLayout;
        noteFontHeight = juce::jmax (
            F::minNote, juce::jmin (F::noteShare * fh, w >= F::wideFrom ? F::maxNoteWide : F::maxNoteNarrow));
        labelFontHeight = pitchPlotSize == 2
                              ? juce::jmax (F::minBarLabel, juce::jmin (F::barLabelShare * fh, F::maxLabel))
                              : juce::jmax (F::minLabel, juce::jmin (F::labelShare * fh, F::maxLabel));
    }
}

//==============================================================================
void AudioLiveScrollingDisplay::audioDeviceAboutToStart (juce::AudioIODevice*)
{
    columns.clear();
}

// The device may stop and start again at any time while the plot shows (a changed
// setting, a port connected on the audio server): its notices only empty the
// rings. The timer belongs to the page's activation alone; a stop that ended it
// would leave the plot still for good once the device came back.
void AudioLiveScrollingDisplay::audioDeviceStopped()
{
    columns.clear();
}

void AudioLiveScrollingDisplay::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                  int numInputChannels, float* const* outputChannelData,
                                                                  int numOutputChannels, int numSamples,
                                                                  const juce::AudioIODeviceCallbackContext&)
{
    columns.processBlock (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples);
}
