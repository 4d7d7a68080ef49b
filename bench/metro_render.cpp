// Renders the metronome offline for a number of seconds into a WAV file and prints
// what it cost and where the clicks fell.
//
//   metro_render [--group file.mvxmetgroup | --meter CODE --subdiv CODE --tempo BPM]
//                [--seconds N] [--rate HZ] [--block N] [--impulse] [--out file.wav]
//
// A group plays its presets as a looping sequence; a meter, subdivision and tempo play
// as the live pattern. With --impulse every click is a single sample, and for a live
// pattern each onset is checked against round(n x 60 x rate / tempo) of its grid.
//
// Presets become sequence items by the controller's own conversion; the group's
// count-in is not played.
#include "MetroBenchSounds.h"
#include "controller/MetroItemBuilder.h"
#include "model/MeterSubdivInfo.h"
#include "model/MetronomePresetGroup.h"

#include <chrono>
#include <cstdio>

namespace
{
struct Options
{
    juce::String group;
    int meter = 203, subdiv = 104;
    double tempo = 120.0, seconds = 60.0, rate = 48000.0;
    int block = 512;
    bool impulse = false;
    juce::String out;
};

/** The sequence item of one preset, by the controller's conversion, with no count-in
    and no silencing lent by an assistant. */
KavoAudio::MetroState itemForPreset (MetronomePreset& p, const MetronomePresetGroup& group)
{
    return MetroItemBuilder::makeSequenceItem (p, group, {}, nullptr);
}

/** The click pattern of one meter and subdivision with every beat sounding. */
KavoAudio::MeterMapItem livePattern (int meter, int subdiv)
{
    MetronomePreset p (meter, subdiv);
    KavoAudio::MetroState item;
    MetroItemBuilder::fillFromPreset (item, p, nullptr);
    return item.meterItems.empty() ? KavoAudio::MeterMapItem() : item.meterItems.front();
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (a == "--group")
            o.group = next();
        else if (a == "--meter")
            o.meter = next().getIntValue();
        else if (a == "--subdiv")
            o.subdiv = next().getIntValue();
        else if (a == "--tempo")
            o.tempo = next().getDoubleValue();
        else if (a == "--seconds")
            o.seconds = next().getDoubleValue();
        else if (a == "--rate")
            o.rate = next().getDoubleValue();
        else if (a == "--block")
            o.block = next().getIntValue();
        else if (a == "--impulse")
            o.impulse = true;
        else if (a == "--out")
            o.out = next();
        else
            return false;
    }
    return o.seconds > 0.0 && o.rate >= 8000.0 && o.block > 0 && o.tempo > 0.0;
}

/** Writes the rendered audio whole: a temporary file beside the target, then a rename. */
bool writeWav (const juce::File& target, const juce::AudioBuffer<float>& audio, double rate)
{
    juce::TemporaryFile temp (target);
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::FileOutputStream (temp.getFile()), rate, (unsigned)audio.getNumChannels(), 24, {}, 0));
        if (writer == nullptr || !writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    Options o;
    if (!parse (argc, argv, o))
    {
        std::fprintf (stderr,
                      "usage: metro_render [--group file.mvxmetgroup | --meter CODE --subdiv CODE --tempo BPM]\n"
                      "                    [--seconds N] [--rate HZ] [--block N] [--impulse] [--out file.wav]\n");
        return 2;
    }

    KavoAudio::Metronome m;
    metrobench::FactorySets factory;
    if (o.impulse)
        metrobench::loadImpulses (m, o.rate);
    else if (!factory.loadInto (m))
    {
        std::fprintf (stderr, "the factory sounds are not in the assets folder\n");
        return 1;
    }
    m.prepareToPlay (o.block, o.rate);

    KavoAudio::MeterMapItem live;
    if (o.group.isNotEmpty())
    {
        MetronomePresetGroup group;
        if (!group.load (juce::File::getCurrentWorkingDirectory().getChildFile (o.group).getFullPathName()))
        {
            std::fprintf (stderr, "cannot read the group %s\n", o.group.toRawUTF8());
            return 1;
        }
        std::vector<KavoAudio::MetroState> items;
        for (auto& p : group.presets)
            items.push_back (itemForPreset (p, group));
        if (items.empty())
            items.push_back (itemForPreset (group.defaultPreset, group));
        m.setSequenceItems (0, items);
        m.sequenceMode = true;
        m.loopSequence = group.loop_presets;
        m.accentsAllowed = group.accent_allowed;
        m.eighthEqualsEighth = group.eighth_equals_eighth;
        std::printf ("group \"%s\": %d presets\n", group.name.toRawUTF8(), (int)items.size());
    }
    else
    {
        live = livePattern (o.meter, o.subdiv);
        m.setLivePattern (live, live);
        std::printf ("meter %d, subdivision %d: %d beats of %d sub-beats, beat scale %g, at %g BPM\n", o.meter,
                     o.subdiv, live.beatsPerBar, live.subdivisions, live.beatScale, o.tempo);
    }
    m.tempo = o.tempo;
    m.tempoChanged = true;
    m.enabled = true;

    const auto total = (std::int64_t)std::llround (o.seconds * o.rate);
    const bool keep = o.out.isNotEmpty();
    juce::AudioBuffer<float> out (2,
                                  keep ? (int)std::min<std::int64_t> (total, std::numeric_limits<int>::max() / 2) : 0);
    juce::AudioBuffer<float> block (2, o.block);
    double renderSeconds = 0.0;
    std::int64_t onsets = 0, checked = 0, worst = 0;
    float previous = 0.0f;
    const double gridPerMinute = o.tempo * live.beatScale * live.subdivisions;

    for (std::int64_t done = 0; done < total;)
    {
        const int n = (int)std::min<std::int64_t> (o.block, total - done);
        juce::AudioSourceChannelInfo info (&block, 0, n);
        const auto t0 = std::chrono::steady_clock::now();
        m.getNextAudioBlock (info);
        renderSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();

        for (int i = 0; i < n; ++i)
        {
            const float v = block.getSample (0, i) + block.getSample (1, i);
            if (o.impulse && v != 0.0f && previous == 0.0f)
            {
                ++onsets;
                if (o.group.isEmpty())
                {
                    // The nearest grid point and how far the onset lies from round(g x 60 R / rate).
                    const auto at = done + i;
                    const auto g = std::llround ((double)at * gridPerMinute / (60.0 * o.rate));
                    const auto want = (std::int64_t)std::llroundl ((long double)g * 60.0L * (long double)o.rate /
                                                                   (long double)gridPerMinute);
                    worst = std::max<std::int64_t> (worst, std::abs (at - want));
                    ++checked;
                }
            }
            previous = v;
        }
        if (keep && done + n <= out.getNumSamples())
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, (int)done, block, c, 0, n);
        done += n;
    }

    std::printf ("rendered %.1f s at %.0f Hz in blocks of %d: %.3f ms of work, %.4f %% of one core\n", o.seconds,
                 o.rate, o.block, renderSeconds * 1000.0, 100.0 * renderSeconds / o.seconds);
    if (o.impulse)
        std::printf ("%lld onsets%s", (long long)onsets, o.group.isEmpty() ? "" : "\n");
    if (o.impulse && o.group.isEmpty())
        std::printf (", %lld checked against round(n x 60 x rate / tempo): largest deviation %lld samples\n",
                     (long long)checked, (long long)worst);
    if (keep)
    {
        if (!writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (o.out), out, o.rate))
        {
            std::fprintf (stderr, "cannot write %s\n", o.out.toRawUTF8());
            return 1;
        }
        std::printf ("wrote %s\n", o.out.toRawUTF8());
    }
    return 0;
}
