#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

class AudioRecorder;

/** Draws the waveform of the recording in progress from the recorder's
    thumbnail: the whole recording, or the first 30 s while it is shorter and
    the whole-recording flag is off, so a new recording grows from the left. */
class RecordingThumbnail : public juce::Component, public juce::ChangeListener
{
public:
    RecordingThumbnail();
    ~RecordingThumbnail() override;

    /** The thumbnail to draw (not owned; null draws nothing recorded). Its
        owner also subscribes this component to the thumbnail's change messages. */
    void setThumbnail (juce::AudioThumbnail* newThumbnail);
    juce::AudioThumbnail* getThumbnail() const noexcept { return thumbnail; }

    void setDisplayFullThumbnail (bool displayFull);
    bool isDisplayingFullThumbnail() const noexcept { return displayFullThumbnail; }

    /** The recorder's thumbnail, made and handed to the recorder (which keeps it)
        the first time it is asked for. */
    static juce::AudioThumbnail& getRecorderThumbnail (AudioRecorder& recorder);

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::AudioThumbnail* thumbnail = nullptr;
    bool displayFullThumbnail = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingThumbnail)
};
