#include "pages/analysis/RecordingThumbnail.h"

#include "engine/AudioRecorder.h"

namespace
{
const juce::Colour backgroundColour{ 0xff555555 };
const juce::Colour waveformColour{ 0xffd3d3d3 };

/** Seconds shown until a recording is longer, so it grows from the left. */
constexpr double minimumShownSeconds = 30.0;

/** What a juce::AudioThumbnail needs beside it, constructed before it. The
    recorder's thumbnail is fed only with blocks, never from a file, so the
    format manager stays empty. */
struct ThumbnailResources
{
    juce::AudioFormatManager unusedFormats;
    juce::AudioThumbnailCache unusedCache{ 1 };
};

class RecorderThumbnail : private ThumbnailResources, public juce::AudioThumbnail
{
public:
    /** 512 samples per point: about 11 ms at 48 kHz. */
    RecorderThumbnail()
        : juce::AudioThumbnail (512, unusedFormats, unusedCache)
    {
    }
};
} // namespace

RecordingThumbnail::RecordingThumbnail() = default;

RecordingThumbnail::~RecordingThumbnail() = default;

void RecordingThumbnail::setThumbnail (juce::AudioThumbnail* newThumbnail)
{
    thumbnail = newThumbnail;
    repaint();
}

void RecordingThumbnail::setDisplayFullThumbnail (bool displayFull)
{
    displayFullThumbnail = displayFull;
    repaint();
}

juce::AudioThumbnail& RecordingThumbnail::getRecorderThumbnail (AudioRecorder& recorder)
{
    if (auto* existing = dynamic_cast<juce::AudioThumbnail*> (recorder.getThumbnail()))
        return *existing;

    auto created = std::make_unique<RecorderThumbnail>();
    auto& result = *created;
    recorder.setThumbnail (std::move (created));
    return result;
}

void RecordingThumbnail::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (waveformColour);

    const double length = thumbnail != nullptr ? thumbnail->getTotalLength() : 0.0;
    if (length > 0.0)
    {
        const double end = displayFullThumbnail ? length : std::max (minimumShownSeconds, length);
        thumbnail->drawChannels (g, getLocalBounds().reduced (2), 0.0, end, 1.0f);
    }
    else
    {
        g.setFont (14.0f);
        g.drawFittedText (TRANS ("(No file recorded)"), getLocalBounds(), juce::Justification::centred, 2);
    }
}

void RecordingThumbnail::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}
