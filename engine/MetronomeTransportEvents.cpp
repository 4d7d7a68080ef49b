#include "engine/Metronome.h"
#include "engine/MetronomeTransport.h"

namespace KavoAudio
{
namespace
{
constexpr int clickVelocity = 100;
constexpr int plainVoiceVelocity = 64;
constexpr int accentedVoiceVelocity = 127;
} // namespace

void MetronomeTransport::scheduleEvents (std::int64_t from, std::int64_t to) noexcept
{
    if (to <= from)
        return;
    if (bar.countIn)
    {
        scheduleCountIn (from, to);
        scheduleSubGrid (from, to);
        return;
    }
    scheduleMain (from, to);
    schedulePolySubs (from, to);
    schedulePolyBeats (from, to);
    scheduleCount (from, to);
}

bool MetronomeTransport::beatSilenced (int beat) const noexcept
{
    return bar.silenced || (beat >= 0 && beat < MetroBarPattern::maxBeats && bar.randomSilent.test ((size_t)beat));
}

int MetronomeTransport::accentKey (const MetroBarPattern& pattern, int beat, float& level) const noexcept
{
    level = 1.0f;
    if (!m.accentsAllowed.load() || !pattern.isAccent (beat))
        return MetronomeSoundKeys::normal;
    if (beat != 0 && !m.singleAccentSound.load())
        level = Metronome::secondaryAccentLevel;
    return MetronomeSoundKeys::accent;
}

//==============================================================================
// Each layer walks its own grid of the bar in order. An event whose sample lies
// before the chunk was passed over by a bar taken up mid-way: it is skipped, never
// played late.

void MetronomeTransport::scheduleMain (std::int64_t from, std::int64_t to) noexcept
{
    const std::int64_t s = bar.main.subdivisions;
    const std::int64_t end = (std::int64_t)bar.endBeat * s;
    const int subKey = m.subdivUsesBeatSound.load() ? MetronomeSoundKeys::normal : MetronomeSoundKeys::subdivision;
    while (bar.nextMain < end)
    {
        const std::int64_t g = bar.nextMain;
        const std::int64_t at = sampleAt (g, s);
        if (at >= to)
            break;
        ++bar.nextMain;
        if (at < from)
            continue;

        const int beat = (int)(g / s), sub = (int)(g % s);
        if (sub == 0)
        {
            m.beatsPlayedInItem.store (++beatsInItem);
            currentBeatRandomSilent = beatSilenced (beat) && !bar.silenced;
            if (!m.randomSoundEveryBar.load())
                pickRandomSet (0);
        }
        if (bar.clicksMuted || beatSilenced (beat))
            continue;

        if (sub == 0)
        {
            if (bar.main.isSilent (beat))
                continue;
            float level = 1.0f;
            const int key = accentKey (bar.main, beat, level);
            playClick (0, key, level * bar.beatGainA * bar.clickVolume, at);
        }
        else if (!bar.main.isSilentSubBeat (sub))
        {
            playClick (0, subKey, bar.subGainA * bar.clickVolume, at);
        }
    }
}

void MetronomeTransport::schedulePolySubs (std::int64_t from, std::int64_t to) noexcept
{
    const std::int64_t s = bar.poly.subdivisions;
    if (!bar.polySubdivs || s <= 1)
        return;
    const std::int64_t end = (std::int64_t)bar.endBeat * s;
    const int subKey = m.subdivUsesBeatSound.load() ? MetronomeSoundKeys::normal : MetronomeSoundKeys::subdivision;
    while (bar.nextPolySub < end)
    {
        const std::int64_t g = bar.nextPolySub;
        const std::int64_t at = sampleAt (g, s);
        if (at >= to)
            break;
        ++bar.nextPolySub;
        const int beat = (int)(g / s), sub = (int)(g % s);
        // Layer A's beat sounds on the beat itself.
        if (at < from || sub == 0 || beatSilenced (beat) || bar.poly.isSilentSubBeat (sub))
            continue;
        playClick (1, subKey, bar.subGainB * bar.clickVolume, at);
    }
}

void MetronomeTransport::schedulePolyBeats (std::int64_t from, std::int64_t to) noexcept
{
    if (!bar.polyBeats)
        return;
    const std::int64_t n = bar.poly.beatsPerBar, beats = bar.beats;
    while (bar.nextPoly < n)
    {
        // Beat k of layer B lies at k x (A's beats) / (B's beats) beats of the bar.
        const std::int64_t k = bar.nextPoly;
        const std::int64_t num = k * beats;
        if (num >= (std::int64_t)bar.endBeat * n)
            break;
        const std::int64_t at = sampleAt (num, n);
        if (at >= to)
            break;
        ++bar.nextPoly;
        if (at < from)
            continue;
        if (!m.randomSoundEveryBar.load())
            pickRandomSet (1);
        if (beatSilenced ((int)(num / n)) || bar.poly.isSilent ((int)k))
            continue;
        float level = 1.0f;
        const int key = accentKey (bar.poly, (int)k, level);
        playClick (1, key, level * bar.beatGainB * bar.clickVolume, at);
    }
}

void MetronomeTransport::scheduleCount (std::int64_t from, std::int64_t to) noexcept
{
    if (!bar.speaks)
        return;
    // Unit i lies at i / (countNum / countDen) beats.
    const std::int64_t den = bar.countNum;
    while (true)
    {
        const std::int64_t i = bar.nextCount;
        const std::int64_t num = i * bar.countDen;
        if (num >= (std::int64_t)bar.endBeat * den)
            break;
        const std::int64_t at = sampleAt (num, den);
        if (at >= to)
            break;
        ++bar.nextCount;
        if (at < from)
            continue;
        m.countPosition.store ((int)i);
        if (beatSilenced ((int)(num / den)))
            continue;
        const auto d = MetroCountDescriptor::decode (bar.countList[(size_t)(i % bar.countListSize)]);
        playVoice (d, 0, m.countGain.load() * bar.voiceVolume, at);
    }
}

void MetronomeTransport::scheduleCountIn (std::int64_t from, std::int64_t to) noexcept
{
    while (bar.nextCount < bar.endBeat)
    {
        const std::int64_t u = bar.nextCount;
        const std::int64_t at = sampleAt (u, 1);
        if (at >= to)
            break;
        ++bar.nextCount;
        if (at < from)
            continue;

        const int unit = bar.countInFirstUnit + (int)u;
        m.countInPosition.store (unit + 1);
        int value;
        if (countInSize > 0)
            value =
                countInDescriptors[(size_t)(countInKindUsed == 0 || unit >= countInSize ? unit % countInSize : unit)];
        else
            value = u == 0 ? -MetroCountDescriptor::accentedClick : -MetroCountDescriptor::plainClick;

        const auto d = MetroCountDescriptor::decode (value);
        if (d.click)
            playClick (0, d.accentClick ? MetronomeSoundKeys::accent : MetronomeSoundKeys::normal, bar.clickVolume, at);
        if (d.speaks())
        {
            // With bar counting each later bar's downbeat says its bar number.
            const bool sayBar =
                m.barCountVoices.load() && countInKindUsed == 0 && u == 0 && bar.countInBarIndex > 0 && d.number > 0;
            playVoice (d, sayBar ? bar.countInBarIndex + 1 : 0, m.countInVoiceGain.load() * bar.voiceVolume, at);
        }
    }
}

void MetronomeTransport::scheduleSubGrid (std::int64_t from, std::int64_t to) noexcept
{
    if (!bar.subGrid)
        return;
    // Point p of the meter's sub-beat grid lies at p / (subNum / subDen) units.
    const std::int64_t den = bar.subNum;
    const std::int64_t s = bar.main.subdivisions;
    const int subKey = m.subdivUsesBeatSound.load() ? MetronomeSoundKeys::normal : MetronomeSoundKeys::subdivision;
    while (true)
    {
        const std::int64_t p = bar.nextSub;
        const std::int64_t num = p * bar.subDen;
        if (num >= (std::int64_t)bar.endBeat * den)
            break;
        const std::int64_t at = sampleAt (num, den);
        if (at >= to)
            break;
        ++bar.nextSub;
        const int sub = (int)(p % s);
        // Points on a counted unit belong to the count-in itself.
        if (at < from || num % den == 0 || (sub != 0 && bar.main.isSilentSubBeat (sub)))
            continue;
        playClick (0, sub == 0 ? MetronomeSoundKeys::normal : subKey, bar.clickVolume, at);
    }
}

//==============================================================================
const SampleSet& MetronomeTransport::setForLayer (int layer) const noexcept
{
    const bool random = layer == 0 ? m.mainRandomSound.load() : m.polyRandomSound.load();
    const int choice = layer == 0 ? randomChoiceA : randomChoiceB;
    if (random && choice >= 0 && choice < m.randomSampleSetSize.load())
        return m.sampleSets[(size_t)(Metronome::firstRandomSlot + choice)];
    return m.sampleSets[(size_t)(layer == 0 ? Metronome::mainSlot : Metronome::polySlot)];
}

void MetronomeTransport::pickRandomSet (int layer) noexcept
{
    auto& choice = layer == 0 ? randomChoiceA : randomChoiceB;
    const bool on = layer == 0 ? m.mainRandomSound.load() : m.polyRandomSound.load();
    const int size = m.randomSampleSetSize.load();
    if (!on || size <= 0)
    {
        choice = -1;
        return;
    }
    choice = m.randomSoundInOrder.load() ? (choice + 1) % size : random.nextInt (size);
}

void MetronomeTransport::playClick (int layer, int key, float level, std::int64_t at) noexcept
{
    const int offset = (int)(at - chunkStart);
    const auto& set = setForLayer (layer);
    if (voices.start (set, key, clickVelocity, level, offset, rate))
        return;
    // An empty random slot falls back to the layer's own sound.
    const auto& own = m.sampleSets[(size_t)(layer == 0 ? Metronome::mainSlot : Metronome::polySlot)];
    if (&own != &set)
        voices.start (own, key, clickVelocity, level, offset, rate);
}

void MetronomeTransport::playVoice (const MetroCountDescriptor& d, int numberToSay, float gain,
                                    std::int64_t at) noexcept
{
    const int offset = (int)(at - chunkStart);
    if (d.number > 0)
    {
        const int n = numberToSay > 0 && numberToSay <= MetroCountDescriptor::maxNumber ? numberToSay : d.number;
        const int velocity = d.voiceAccent && m.voiceAccents.load() ? accentedVoiceVelocity : plainVoiceVelocity;
        voices.start (m.countSet, n, velocity, gain, offset, rate);
    }
    else if (d.word >= 0)
    {
        voices.start (m.wordSet, d.word, plainVoiceVelocity, gain, offset, rate);
    }
}
} // namespace KavoAudio
