/*
 * Renders MIDI into audio in pieces that fit the mix buffer. Within a piece the voices render up
 * to each event, the event is applied, and rendering goes on from there; the output stage then
 * processes the whole piece before it is copied out. prepareToPlay must come first, as blocks are
 * silent until it raises the prepared flag. New sample sets are taken over only at the start of a
 * block.
 */
#include "engine/SynthEngine.h"

#include "engine/SampleInterpolator.h"

namespace KavoAudio
{
namespace
{
// The longest stretch rendered in one go; longer blocks are done in pieces.
constexpr int mixBlockSize = 512;
// Room for the MIDI events of one block, so taking them from the collector never allocates.
constexpr size_t midiBytesPerBlock = 8192;
} // namespace

SynthEngine::SynthEngine()
    : loader (std::make_unique<SynthLoaderThread> ([this] (const SynthLoaderThread::Request& request)
                                                   { runLoad (request, true); }))
{
    SampleInterpolator::get();
}

SynthEngine::~SynthEngine()
{
    loader->stop();
}

void SynthEngine::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // Lowered first and raised last, so a block that starts while the buffers are being resized
    // comes out silent. A sample rate of 0 leaves it down.
    prepared.store (false);
    SampleInterpolator::get();
    const int blockSize = juce::jmax (mixBlockSize, samplesPerBlockExpected);
    mix.setSize (2, blockSize);
    incomingMidi.ensureSize (midiBytesPerBlock);
    midiCollector.reset (sampleRate);
    voiceEngine.prepare (sampleRate);
    output.prepare (sampleRate, blockSize);
    prepared.store (sampleRate > 0.0);
}

void SynthEngine::releaseResources()
{
    prepared.store (false);
}

void SynthEngine::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    if (bufferToFill.buffer == nullptr || bufferToFill.numSamples <= 0)
        return;
    // The collector adds to the buffer, so events left from the last block would play again.
    incomingMidi.clear();
    if (prepared.load (std::memory_order_acquire))
        midiCollector.removeNextBlockOfMessages (incomingMidi, bufferToFill.numSamples);
    renderNextBlock (*bufferToFill.buffer, incomingMidi, bufferToFill.startSample, bufferToFill.numSamples);
}

void SynthEngine::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample,
                                   int numSamples)
{
    if (!prepared.load (std::memory_order_acquire))
    {
        buffer.clear (startSample, numSamples);
        return;
    }

    // Done before any event is handled, so notes starting in this block already play the new set.
    if (handoff.adoptPublished())
        voiceEngine.setSampleSet (handoff.getPlaying());
    voiceEngine.beginBlock();

    float* left = mix.getWritePointer (0);
    float* right = mix.getWritePointer (1);
    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();

    for (int done = 0; done < numSamples;)
    {
        // A block may be longer than announced: 1200 samples with a mix of 512 are done as 512,
        // 512 and 176.
        const int n = juce::jmin (mix.getNumSamples(), numSamples - done);
        juce::FloatVectorOperations::clear (left, n);
        juce::FloatVectorOperations::clear (right, n);

        int rendered = 0;
        for (; event != lastEvent && (*event).samplePosition < done + n; ++event)
        {
            const auto meta = *event;
            // Turns a block position into one within the piece: an event at 600 in the piece
            // starting at 512 lands at 88, so 88 samples are rendered before it applies. Events on
            // the same sample have no rendering between them.
            const int at = juce::jlimit (0, n, meta.samplePosition - done);
            if (at > rendered)
            {
                voiceEngine.render (left + rendered, right + rendered, at - rendered);
                rendered = at;
            }
            voiceEngine.handleMidiEvent (meta.data, meta.numBytes);
        }
        if (rendered < n)
            voiceEngine.render (left + rendered, right + rendered, n - rendered);

        output.process (left, right, n);
        writeOutput (buffer, startSample + done, n);
        done += n;
    }

    // Events placed past the end are still applied, so a late note-off isn't lost and its note
    // left sounding.
    for (; event != lastEvent; ++event)
        voiceEngine.handleMidiEvent ((*event).data, (*event).numBytes);

    // Checked after rendering, when voices may have ended; the old set is reported finished only
    // once no voice reads from it.
    if (const auto* fading = handoff.getFading(); fading != nullptr && !voiceEngine.isUsing (fading))
        handoff.fadeFinished();
}

// Overwrites the target rather than adding to it. Halving both sides for mono keeps two full-scale
// channels at 0.5 + 0.5 = 1.
void SynthEngine::writeOutput (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) const noexcept
{
    const float* left = mix.getReadPointer (0);
    const float* right = mix.getReadPointer (1);
    const int channels = buffer.getNumChannels();
    if (channels == 1)
    {
        float* out = buffer.getWritePointer (0, startSample);
        juce::FloatVectorOperations::copyWithMultiply (out, left, 0.5f, numSamples);
        juce::FloatVectorOperations::addWithMultiply (out, right, 0.5f, numSamples);
        return;
    }
    for (int c = 0; c < channels; ++c)
    {
        float* out = buffer.getWritePointer (c, startSample);
        if (c < 2)
            juce::FloatVectorOperations::copy (out, c == 0 ? left : right, numSamples);
        else
            juce::FloatVectorOperations::clear (out, numSamples);
    }
}

// The listener list has no lock of its own, so adding and removing belong on the message thread,
// where listeners are called.
void SynthEngine::addListener (SynthEngineListener* listener)
{
    hub->listeners.add (listener);
}

void SynthEngine::removeListener (SynthEngineListener* listener)
{
    hub->listeners.remove (listener);
}
} // namespace KavoAudio
