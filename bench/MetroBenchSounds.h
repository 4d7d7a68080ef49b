#pragma once

// Sounds for the metronome benchmarks: the build's factory sets, or impulses whose
// single sample marks the exact onset of every click.
#include "engine/ESFAudioFormat.h"
#include "engine/Metronome.h"
#include "engine/SampleSetManager.h"
#include "state/DataFolders.h"

#include <memory>

namespace metrobench
{
/** The factory archives of the assets folder unpacked into a temporary folder for the
    life of the object, with their catalogue. */
class FactorySets
{
public:
    FactorySets()
    {
        const auto archives =
            DataFolders::getAssetsFolder().findChildFiles (juce::File::findFiles, false, "*_v???.zip");
        for (auto& zip : archives)
            juce::ZipFile (zip).uncompressTo (folder.getFile().getChildFile (zip.getFileNameWithoutExtension()));
        catalogue.userFolder = folder.getFile().getFullPathName().toStdString();
        catalogue.rescan();
        KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
    }

    /** Loads the click, polyrhythm, counting and word sets; false when one is missing. */
    bool loadInto (KavoAudio::Metronome& m)
    {
        m.setAudioFormatManager (&formats);
        auto load = [this] (const char* name, auto&& into)
        {
            const auto info = catalogue.findSampleSet (name);
            return info.has_value() && into (*info);
        };
        return load ("Default Click", [&m] (auto& i) { return m.loadSampleSet (i, KavoAudio::Metronome::mainSlot); }) &&
               load ("Digital", [&m] (auto& i) { return m.loadSampleSet (i, KavoAudio::Metronome::polySlot); }) &&
               load ("Female", [&m] (auto& i) { return m.loadCountSampleSet (i); }) &&
               load ("WordsFemale", [&m] (auto& i) { return m.loadWordSampleSet (i); });
    }

private:
    juce::TemporaryFile folder;
    KavoAudio::SampleSetManager catalogue;
    juce::AudioFormatManager formats;
};

/** One-sample impulses on every key a metronome sound uses: the accent at 1, the
    beat at 0.6, the sub-beat at 0.3 (the polyrhythm voice at half that); numbers and
    words at 0.1. */
inline void loadImpulses (KavoAudio::Metronome& m, double rate)
{
    auto make = [rate] (int firstKey, int lastKey, auto level)
    {
        auto data = std::make_shared<KavoAudio::SampleSetData>();
        data->name = "Impulse";
        for (int key = firstKey; key <= lastKey; ++key)
        {
            KavoAudio::LoadedSample s;
            s.zone.lowKey = s.zone.highKey = key;
            s.numFrames = 1;
            s.sampleRate = rate;
            s.audio.setSize (1, 1 + KavoAudio::LoadedSample::guardFrames);
            s.audio.clear();
            s.audio.setSample (0, 0, level (key));
            data->samples.push_back (std::move (s));
        }
        return data;
    };
    auto clicks = [] (float scale) {
        return [scale] (int key) { return scale * (key == 0 ? 1.0f : key == 1 ? 0.6f : 0.3f); };
    };
    m.getSampleSet (KavoAudio::Metronome::mainSlot)->setData (make (0, 2, clicks (1.0f)));
    m.getSampleSet (KavoAudio::Metronome::polySlot)->setData (make (0, 2, clicks (0.5f)));
    m.getCountSampleSet().setData (make (1, 20, [] (int) { return 0.1f; }));
    m.getWordSampleSet().setData (make (0, 12, [] (int) { return 0.1f; }));
}
} // namespace metrobench
