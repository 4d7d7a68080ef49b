/*
 * Turns the current bar into clicks and spoken counts for one stretch of samples at a time.
 * scheduleEvents hands the stretch to one walker for each layer, and each goes on from its own
 * cursor in the bar state, so an event is met once however the bar is divided. The walkers decide
 * on silence, accent and level, then playClick or playVoice starts a sound at an offset from
 * chunkStart. The bar must have been set up before, cursors included, and stretches must come in
 * rising order, because a cursor never goes back within a bar.
 */
#include "engine/Metronome.h"
#include "engine/MetronomeTransport.h"

namespace KavoAudio
{
namespace
{
// Clicks share one velocity, and their accents come from the key and the level. Spoken numbers are
// the other way round: the accent is in the velocity.
constexpr int clickVelocity = 100;
constexpr int plainVoiceVelocity = 64;
constexpr int accentedVoiceVelocity = 127;
} // namespace

// Covers samples from `from` up to but not including `to`, so adjoining stretches neither miss nor
// repeat an event. A count-in bar has only its own count and sub-beats; the layers of the meter
// stay out of it.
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

// Covers a silent bar and a randomly silenced beat, but not the rests written in a pattern, which
// the callers test. A beat outside the bitset counts as not randomly silenced.
bool MetronomeTransport::beatSilenced (int beat) const noexcept
{
    return bar.silenced || (beat >= 0 && beat < MetroBarPattern::maxBeats && bar.randomSilent.test ((size_t)beat));
}

// Gives the sound key and always sets the level. The accent on beat 0 is at full level; later
// accents are at the secondary level unless a single accent sound is asked for.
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
namespace
{
/** Walks one layer's grid in order from `cursor`: event i lies at i x step / den
    beats of the bar, and the grid ends before endNum / den. Events whose sample lies
    before `from` were passed over by a bar taken up mid-way: they are skipped,
    never played late. The walk stops at the first event at or after `to`. */
template <typename SampleAt, typename Play>
void walkGrid (std::int64_t& cursor, std::int64_t step, std::int64_t den, std::int64_t endNum, std::int64_t from,
               std::int64_t to, SampleAt&& sampleAt, Play&& play)
{
    // The position is worked out from the cursor each time and stays a whole number, so no error
    // adds up. Three poly beats over 4 use step 4, den 3 and endNum 12: they lie at 0, 4/3 and 8/3
    // beats, and 12 ends the walk.
    for (std::int64_t num = cursor * step; num < endNum; num = cursor * step)
    {
        const std::int64_t at = sampleAt (num, den);
        // The cursor is left on this event, so the next stretch starts with it.
        if (at >= to)
            return;
        const std::int64_t index = cursor++;
        if (at >= from)
            play (index, num, at);
    }
}
} // namespace

// Layer A's beats and sub-beats share one grid: with 4 subdivisions, point 6 is beat 1, sub-beat
// 2.
void MetronomeTransport::scheduleMain (std::int64_t from, std::int64_t to) noexcept
{
    const std::int64_t s = bar.main.subdivisions;
    const int subKey = m.subdivUsesBeatSound.load() ? MetronomeSoundKeys::normal : MetronomeSoundKeys::subdivision;
    walkGrid (bar.nextMain, 1, s, (std::int64_t)bar.endBeat * s, from, to, sampleAtFn(),
              [&] (std::int64_t g, std::int64_t, std::int64_t at)
              {
                  const int beat = (int)(g / s), sub = (int)(g % s);
                  if (sub == 0)
                  {
                      // Counting and choosing a sound come before the silence tests, so a beat
                      // that is not heard still counts and still moves the random choice on.
                      m.beatsPlayedInItem.store (++beatsInItem);
                      currentBeatRandomSilent = beatSilenced (beat) && !bar.silenced;
                      if (!m.randomSoundEveryBar.load())
                          pickRandomSet (0);
                  }
                  if (bar.clicksMuted || beatSilenced (beat))
                      return;
                  if (sub == 0)
                  {
                      // Sub-beat 0 is the beat itself: a rest pattern silences it too.
                      if (bar.main.isSilent (beat) || bar.main.isSilentSubBeat (0))
                          return;
                      float level = 1.0f;
                      const int key = accentKey (bar.main, beat, level);
                      playClick (0, key, level * bar.beatGainA * bar.clickVolume, at);
                  }
                  else if (!bar.main.isSilentSubBeat (sub))
                  {
                      playClick (0, subKey, bar.subGainA * bar.clickVolume, at);
                  }
              });
}

// Layer B's subdivisions divide the beats of the bar, that is layer A's beats, not the beats of
// layer B.
void MetronomeTransport::schedulePolySubs (std::int64_t from, std::int64_t to) noexcept
{
    const std::int64_t s = bar.poly.subdivisions;
    if (!bar.polySubdivs || s <= 1)
        return;
    const int subKey = m.subdivUsesBeatSound.load() ? MetronomeSoundKeys::normal : MetronomeSoundKeys::subdivision;
    walkGrid (bar.nextPolySub, 1, s, (std::int64_t)bar.endBeat * s, from, to, sampleAtFn(),
              [&] (std::int64_t g, std::int64_t, std::int64_t at)
              {
                  const int beat = (int)(g / s), sub = (int)(g % s);
                  // Layer A's beat sounds on the beat itself.
                  if (sub != 0 && !beatSilenced (beat) && !bar.poly.isSilentSubBeat (sub))
                      playClick (1, subKey, bar.subGainB * bar.clickVolume, at);
              });
}

void MetronomeTransport::schedulePolyBeats (std::int64_t from, std::int64_t to) noexcept
{
    if (!bar.polyBeats)
        return;
    // Beat k of layer B lies at k x (A's beats) / (B's beats) beats of the bar.
    const std::int64_t n = bar.poly.beatsPerBar;
    walkGrid (bar.nextPoly, bar.beats, n, (std::int64_t)bar.endBeat * n, from, to, sampleAtFn(),
              [&] (std::int64_t k, std::int64_t num, std::int64_t at)
              {
                  if (!m.randomSoundEveryBar.load())
                      pickRandomSet (1);
                  // The bar's silences are counted in A's beats, so the beat below is looked up:
                  // with 3 over 4, beat 2 of B lies at 8/3 and falls under A's beat 2. The layer's
                  // own rests go by k.
                  if (beatSilenced ((int)(num / n)) || bar.poly.isSilent ((int)k))
                      return;
                  float level = 1.0f;
                  const int key = accentKey (bar.poly, (int)k, level);
                  playClick (1, key, level * bar.beatGainB * bar.clickVolume, at);
              });
}

void MetronomeTransport::scheduleCount (std::int64_t from, std::int64_t to) noexcept
{
    if (!bar.speaks)
        return;
    // Unit i lies at i / (countNum / countDen) beats.
    const std::int64_t den = bar.countNum;
    walkGrid (bar.nextCount, bar.countDen, den, (std::int64_t)bar.endBeat * den, from, to, sampleAtFn(),
              [&] (std::int64_t i, std::int64_t num, std::int64_t at)
              {
                  // The position moves on even through silent beats, so the count stays in step
                  // with the bar and does not resume where it fell silent.
                  m.countPosition.store ((int)i);
                  if (beatSilenced ((int)(num / den)))
                      return;
                  // A list shorter than the bar's units starts over within the bar.
                  const auto d = MetroCountDescriptor::decode (bar.countList[(size_t)(i % bar.countListSize)]);
                  playVoice (d, 0, m.countGain.load() * bar.voiceVolume, at);
              });
}

// The grid has one point for each counted unit. `u` counts within this bar, `unit` through the
// whole count-in, and the published position starts at 1.
void MetronomeTransport::scheduleCountIn (std::int64_t from, std::int64_t to) noexcept
{
    walkGrid (bar.nextCount, 1, 1, bar.endBeat, from, to, sampleAtFn(),
              [&] (std::int64_t u, std::int64_t, std::int64_t at)
              {
                  const int unit = bar.countInFirstUnit + (int)u;
                  m.countInPosition.store (unit + 1);
                  int value;
                  if (countInSize > 0)
                      value = countInDescriptors[(
                          size_t)(countInKindUsed == 0 || unit >= countInSize ? unit % countInSize : unit)];
                  else
                      value = u == 0 ? -MetroCountDescriptor::accentedClick : -MetroCountDescriptor::plainClick;

                  const auto d = MetroCountDescriptor::decode (value);
                  if (d.click)
                      playClick (0, d.accentClick ? MetronomeSoundKeys::accent : MetronomeSoundKeys::normal,
                                 bar.clickVolume, at);
                  if (d.speaks())
                  {
                      // With bar counting each later bar's downbeat says its bar number.
                      const bool sayBar = m.barCountVoices.load() && countInKindUsed == 0 && u == 0 &&
                                          bar.countInBarIndex > 0 && d.number > 0;
                      playVoice (d, sayBar ? bar.countInBarIndex + 1 : 0, m.countInVoiceGain.load() * bar.voiceVolume,
                                 at);
                  }
              });
}

// Adds the meter's sub-beats between the counted units.
void MetronomeTransport::scheduleSubGrid (std::int64_t from, std::int64_t to) noexcept
{
    if (!bar.subGrid)
        return;
    // Point p of the meter's sub-beat grid lies at p / (subNum / subDen) units.
    const std::int64_t den = bar.subNum;
    const std::int64_t s = bar.main.subdivisions;
    const int subKey = m.subdivUsesBeatSound.load() ? MetronomeSoundKeys::normal : MetronomeSoundKeys::subdivision;
    walkGrid (bar.nextSub, bar.subDen, den, (std::int64_t)bar.endBeat * den, from, to, sampleAtFn(),
              [&] (std::int64_t p, std::int64_t num, std::int64_t at)
              {
                  const int sub = (int)(p % s);
                  // Points on a counted unit belong to the count-in itself.
                  if (num % den != 0 && !bar.main.isSilentSubBeat (sub))
                      playClick (0, sub == 0 ? MetronomeSoundKeys::normal : subKey, bar.clickVolume, at);
              });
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

// Chooses the set used until the next pick. In order, three sets give 0, 1, 2, 0; the modulo also
// brings an old choice back into range after the size has changed.
void MetronomeTransport::pickRandomSet (int layer) noexcept
{
    auto& choice = layer == 0 ? randomChoiceA : randomChoiceB;
    const bool on = layer == 0 ? m.mainRandomSound.load() : m.polyRandomSound.load();
    const int size = m.randomSampleSetSize.load();
    if (!on || size <= 0)
    {
        // With -1 the layer uses its fixed slot, and a later pick in order begins at set 0.
        choice = -1;
        return;
    }
    choice = m.randomSoundInOrder.load() ? (choice + 1) % size : random.nextInt (size);
}

// `at` is a sample position of the run and is made relative to chunkStart, so chunkStart must
// already be that of the block being filled.
void MetronomeTransport::playClick (int layer, int key, float level, std::int64_t at) noexcept
{
    const int offset = (int)(at - chunkStart);
    const auto& set = setForLayer (layer);
    if (voices.start (set, key, clickVelocity, level, offset, rate))
        return;
    // An empty random slot falls back to the layer's own sound.
    const auto& own = m.sampleSets[(size_t)(layer == 0 ? Metronome::mainSlot : Metronome::polySlot)];
    // Tried only when the first attempt used another set, as the same set would fail again.
    if (&own != &set)
        voices.start (own, key, clickVelocity, level, offset, rate);
}

// Says a number or, if there is none, a word; a descriptor with neither stays silent. Words are
// spoken at the plain velocity.
void MetronomeTransport::playVoice (const MetroCountDescriptor& d, int numberToSay, float gain,
                                    std::int64_t at) noexcept
{
    const int offset = (int)(at - chunkStart);
    if (d.number > 0)
    {
        // numberToSay replaces the descriptor's number only from 1 to maxNumber. Zero means no
        // replacement, and a bar number above the range falls back to the number in the list.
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
