/*
 * Turns a FactorySet held in memory into a folder of mono 16-bit audio files with a descriptor,
 * and packs that folder into a zip. writeArchive drives the work: it writes the samples while
 * collecting their zones, then the descriptor, patch and credits, has verify load the result, and
 * calls packFolder last. The first step to fail fills in error and ends the run. spreadKeyRanges
 * and normaliseLevel change the set in place, so they have to run before writeArchive, which takes
 * the set as const and writes the zones and levels it finds.
 */
#include "SetWriter.h"

#include "FactoryRecipes.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SampleSet.h"

#include <algorithm>
#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>

namespace SetWriter
{
namespace
{
bool writeAudio (const MadeSample& sample, const juce::File& file, juce::AudioFormat& format)
{
    // A JUCE file output stream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    // The writer takes over the stream only when it is created; until the release below, the
    // unique_ptr still deletes the stream on an early return.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sample.sampleRate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    const float* channels[] = { sample.audio.data(), nullptr };
    const bool written = writer->writeFromFloatArrays (channels, 1, (int)sample.audio.size());
    // Destroying the writer completes the file and closes its stream, which has to happen before
    // verify reads it back.
    writer.reset();
    return written;
}

bool packFolder (const juce::File& folder, const juce::File& zipFile, bool storeOnly)
{
    // Sub-folders are not searched. Sorting gives the archive the same entry order however the
    // file system lists the folder.
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    juce::ZipFile::Builder builder;
    for (auto& f : files)
        // Enciphered samples do not compress; storing them saves the build's time.
        builder.addFile (f, storeOnly && f.hasFileExtension ("esf") ? 0 : 9, f.getFileName());

    // The zip is built in a temporary file and moved over the target at the end, so a false return
    // before that leaves an existing archive as it was.
    juce::TemporaryFile temp (zipFile);
    {
        // The inner scope closes the stream before the temporary file replaces the target.
        auto out = temp.getFile().createOutputStream();
        if (out == nullptr || !builder.writeToStream (*out, nullptr))
            return false;
        // Flushing first lets the status include an error from the last buffered bytes, such as a
        // full disk.
        out->flush();
        if (out->getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

/** Reads the written set back exactly as the program will. */
bool verify (const juce::File& descriptor, const FactorySet& set, std::string& error)
{
    KavoAudio::SampleSetInfo info;
    if (!info.readFromFile (descriptor.getFullPathName().toStdString()))
    {
        error = set.name + ": the descriptor does not read back";
        return false;
    }
    juce::AudioFormatManager formats;
    KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
    auto data = KavoAudio::SampleSet::loadData (info, formats, &error);
    if (data == nullptr)
    {
        error = set.name + ": " + error;
        return false;
    }
    // Index i pairs a loaded sample with its source because writeArchive adds the zones in the
    // order of set.samples. Lengths are compared, not the audio itself.
    for (size_t i = 0; i < set.samples.size(); ++i)
        if (data->samples[i].numFrames != (int)set.samples[i].audio.size())
        {
            error = set.name + ": " + set.samples[i].fileName + " reads back at another length";
            return false;
        }
    return true;
}
} // namespace

std::string versionedName (const FactorySet& set)
{
    // Pads to at least three digits: version 12 gives "_v012". The work folder and the zip share
    // this name.
    return set.stem + "_v" + juce::String (FactoryRecipes::archiveVersion).paddedLeft ('0', 3).toStdString();
}

void spreadKeyRanges (FactorySet& set)
{
    auto& samples = set.samples;
    // Each range depends on the neighbouring roots, so the samples must be in rising order, with
    // distinct roots.
    std::sort (samples.begin(), samples.end(), [] (auto& a, auto& b) { return a.zone.rootNote < b.zone.rootNote; });
    for (size_t i = 0; i < samples.size(); ++i)
    {
        auto& zone = samples[i].zone;
        // Uses the highKey set in the previous pass, so the loop has to run upwards. Roots 48, 52
        // and 56 give 0-50, 51-54 and 55-127.
        zone.lowKey = i == 0 ? 0 : samples[i - 1].zone.highKey + 1;
        zone.highKey = i + 1 == samples.size() ? 127 : (zone.rootNote + samples[i + 1].zone.rootNote) / 2;
    }
}

void normaliseLevel (FactorySet& set, double targetRms, float maxPeak)
{
    std::vector<double> levels;
    float peak = 0;
    for (auto& sample : set.samples)
    {
        // The level covers at most the first second; a shorter sample is measured whole. The peak
        // below is taken over the full length.
        const auto n = std::min (sample.audio.size(), (size_t)sample.sampleRate);
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += (double)sample.audio[i] * sample.audio[i];
        levels.push_back (n > 0 ? std::sqrt (sum / (double)n) : 0.0);
        for (auto v : sample.audio)
            peak = std::max (peak, std::abs (v));
    }
    // An empty or silent set stays unscaled, which also keeps the peak from being a zero divisor.
    if (levels.empty() || peak <= 0)
        return;
    // Only the middle element is put in its sorted place. With an even count it is the upper of
    // the two middle levels: index 2 of 4.
    std::nth_element (levels.begin(), levels.begin() + (long)levels.size() / 2, levels.end());
    const double median = levels[levels.size() / 2];
    // The median can be zero even with a peak above zero, when enough samples are silent through
    // their first second.
    if (median <= 0)
        return;
    // With targetRms 0.1, median 0.05, maxPeak 0.9 and peak 0.6, the level asks for 2.0 but the
    // peak allows 1.5, so the gain is 1.5.
    const auto gain = (float)std::min (targetRms / median, (double)maxPeak / peak);
    for (auto& sample : set.samples)
        for (auto& v : sample.audio)
            v *= gain;
}

bool writeArchive (const FactorySet& set, const juce::File& workRoot, const juce::File& outFolder, std::string& error)
{
    const auto name = versionedName (set);
    auto folder = workRoot.getChildFile (name);
    // packFolder takes every file it finds in the folder, so leftovers from an earlier run would
    // end up in the archive.
    folder.deleteRecursively();
    if (!folder.createDirectory() || !outFolder.isDirectory())
    {
        error = "cannot create " + folder.getFullPathName().toStdString();
        return false;
    }

    juce::WavAudioFormat wav;
    ESFAudioFormat esf;
    juce::AudioFormat& format = set.encipher ? static_cast<juce::AudioFormat&> (esf) : wav;
    const std::string extension = set.encipher ? ESFAudioFormat::extension : ".wav";

    KavoAudio::SampleSetInfo info;
    info.name = set.name;
    info.category = set.category;
    for (auto& sample : set.samples)
    {
        // The set is const, and its fileName has no extension; the full file name goes into this
        // copy, which the descriptor then lists.
        auto zone = sample.zone;
        zone.file = sample.fileName + extension;
        if (!writeAudio (sample, folder.getChildFile (zone.file), format))
        {
            error = set.name + ": cannot write " + zone.file;
            return false;
        }
        info.zones.push_back (zone);
    }

    const auto descriptor = folder.getChildFile (set.name + KavoAudio::SampleSetInfo::fileExtension);
    if (!info.writeToFile (descriptor.getFullPathName().toStdString()))
    {
        error = set.name + ": cannot write the descriptor";
        return false;
    }
    if (set.patch.has_value() &&
        !set.patch->writeToFile (folder.getChildFile (set.patch->name + KavoAudio::PatchConfig::fileExtension)
                                     .getFullPathName()
                                     .toStdString()))
    {
        error = set.name + ": cannot write the patch";
        return false;
    }
    if (!set.credits.empty() && !folder.getChildFile ("Credits.txt").replaceWithText (set.credits))
    {
        error = set.name + ": cannot write the credits";
        return false;
    }

    // Checking before packing keeps a set that does not load from replacing an existing archive.
    if (!verify (descriptor, set, error))
        return false;
    if (!packFolder (folder, outFolder.getChildFile (name + ".zip"), set.encipher))
    {
        error = set.name + ": cannot write its archive";
        return false;
    }
    return true;
}
} // namespace SetWriter
