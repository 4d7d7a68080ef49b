#include "engine/AudioTunerAnalysis.h"

#include "engine/AudioTuner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KavoAudio
{
namespace
{
constexpr double levelReleaseSeconds = 0.25; // the level display falls by 1/e in this time

// Fundamentals from below the lowest piano string to above its highest.
constexpr double lowestFundamental = 25.0;
constexpr double highestFundamental = 4500.0;
// The Hann window separates partials that lie 3.5 bins or more apart: a lower
// fundamental cannot be told from its neighbours in this frame.
constexpr double minFundamentalBins = 3.5;

// The short frames: about 16, 32 and 64 ms rounded up to a power of two (1024,
// 2048 and 4096 samples at 44.1 and 48 kHz); the shortest sees a high note
// soonest, the longest resolves notes down to about 40 Hz. A short frame must
// explain most of the partials' amplitude before its pitch counts.
constexpr double shortFrameSeconds[] = { 0.016, 0.032, 0.064 };
constexpr double maxUnexplainedAtOnset = 0.35;

// At every step a short frame of about 32 ms ending with the long frame shows
// where the pitch is now. While the two agree the long frame's pitch stands (it
// is the more precise); when the pitch moves (vibrato, a slide, the next note)
// they part, and the short frame's pitch is the one that holds. They agree
// within four of their combined standard errors, but never closer than this
// and never further apart than that (semitones).
constexpr int followFrame = 1; // index into shortFrameSeconds
constexpr double minAgreement = 0.02, maxAgreement = 0.06;
// A vibrato takes the pitch this far (a ratio, a semitone) below the long frame's.
constexpr double vibratoDip = 1.06;
// The share of each step's difference between the short and the long frame
// that the lead of the short frame takes on.
constexpr double leadSmoothing = 0.5;
constexpr double leadSignificance = 0.25; // of the agreement

constexpr double fastFollowBins = 8.0; // a note this many bins of the shorter frame up is resolved well there
// A short frame a whole number of octaves (or a twelfth) off the long frame
// has mistaken a harmonic for the fundamental: the long frame resolves the
// series better and stands.
constexpr double harmonicIntervals[] = { 12.0, 19.02, 24.0 };
constexpr double harmonicIntervalTolerance = 0.3;
// A note that began an octave low (a reed's attack often sounds the octave
// below first) still fills the long frame with that lower note for a frame's
// length. A short frame an octave above it that resolves the lower note, shows
// a series of its own and nothing on the lower note's odd harmonics (half-way
// between its partials) hears that the lower note has gone.
constexpr double octaveUp = 12.0;

// While a note sounds, each block is compared with itself one period of the
// sounding note earlier (within a few per cent, for vibrato): a steady tone
// repeats, with a difference of about its noise-to-signal ratio. Where it does
// not, a short look watches for the next note; it resolves notes down to this
// share of the sounding note's pitch.
constexpr double changeDifference = 0.2;
constexpr double periodSpread = 0.04;
constexpr int maxPeriodLags = 16;
constexpr double changeLookReach = 0.7;
// A note this far (semitones) from the sounding one certainly fails the test.
constexpr double repeatTestReach = 2.0;
// A pitch this close (semitones) to the sounding note is that note.
constexpr double sameNoteDistance = 0.75;

struct LagRange
{
    int lowest, highest, stride;
};

LagRange lagsAround (double period)
{
    const int lowest = std::max (1, (int)std::floor (period * (1.0 - periodSpread)));
    const int highest = (int)std::ceil (period * (1.0 + periodSpread));
    return { lowest, highest, std::max (1, (highest - lowest) / maxPeriodLags) };
}

/** The least normalised squared difference between count samples and the same
    samples a lag earlier, over the lags; block[-lags.highest] must be readable. */
double repetitionDifference (const float* block, int count, const LagRange& lags)
{
    double least = 1.0;
    for (int lag = lags.lowest; lag <= lags.highest; lag += lags.stride)
    {
        double difference = 0.0, energy = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const double a = block[i], b = block[i - lag];
            difference += (a - b) * (a - b);
            energy += a * a + b * b;
        }
        if (energy > 0.0)
            least = std::min (least, difference / energy);
    }
    return least;
}

// At an onset only the strongest partials stand out of the noise yet. Two of
// them may well be harmonics 2 and 4, which would pass for a fundamental an
// octave up, so a look needs three partials of the series; a single partial
// passes for a pure tone only when it stands so far above the noise (45 dB)
// that any harmonic down to -32 dB would show.
constexpr int minPartialsAtOnset = 3;
// Two frames of different lengths that show the same pitch at once (within
// this, semitones) are two looks that agree.
constexpr double atOnceAgreement = 0.25;
constexpr double pureToneSnr = 3.0e4;
// Two partials pass where one of them is the fundamental itself, standing 30 dB
// above the noise, on a note above 100 Hz: a horn, a flute or an organ flue
// begins with its fundamental and octave long before the upper partials rise
// out of the noise, and harmonics 2 and 4 of a lower note leave the place of
// their "fundamental" empty. Below 100 Hz an onset frame holds the fundamental
// in too few bins to tell it from the blur of a lower note's partials.
constexpr double twoPartialSnr = 1000.0;
constexpr double twoPartialLowest = 100.0; // Hz
// Partials that fit their series ten times worse than their noise explains are
// not yet separate partials (the look is too short for them): no start on them,
// unless the fit is still good to a few cents. (Partials that glide, as in a
// vibrato, fit many times worse than the noise of a loud tone explains, though
// only by a small fraction of a cent.)
constexpr double maxMisfitAtOnset = 10.0;
constexpr double closeFitSemitones = 0.02;

bool fitsAtOnset (const AudioTunerPitchEstimator::Estimate& e)
{
    const bool fits = e.misfit <= maxMisfitAtOnset ||
                      12.0 / std::numbers::ln2 * e.uncertainty / std::max (e.frequency, 1.0) <= closeFitSemitones;
    return e.found && e.unexplained <= maxUnexplainedAtOnset && fits;
}

bool convincesAtOnset (const AudioTunerPitchEstimator::Estimate& e)
{
    const bool fundamentalAndOne = e.numMatches == 2 && e.partials[0].power > 0.0 && e.strongestSnr >= twoPartialSnr &&
                                   e.frequency > twoPartialLowest;
    return fitsAtOnset (e) && (e.numMatches >= minPartialsAtOnset ||
                               (e.numMatches == 1 && e.strongestSnr >= pureToneSnr) || fundamentalAndOne);
}

// A short look may take harmonic 2 of a low note for its fundamental when the
// frame cannot resolve the note an octave lower. The lower note's odd harmonics
// then lie half-way between the look's partials: a look with a partial of some
// weight there (amplitude a tenth of its strongest partial's or more, the peak
// on its pitch counted where the fit left it out) is not believed. Not so where
// a partial sounds on the look's pitch (kept in its fit or not: an attack's
// first partial may lie some cents off) and the half-way partials lie only on
// the lower note's multiples of three, with nothing above a trace (a share of
// the look's power) on at least three of its other odd places up to the
// fifteenth: that is a quint rank beside the note (an organ's 5 1/3'), and the
// lower note, which would sound its other odd harmonics too, is not there. Only
// a frame whose noise lies well below such a trace can show that nothing sounds
// there.
constexpr double halfWayWeight = 0.01; // power
constexpr int halfWayPlaces = 4;
constexpr int quintCheckedPlaces = 8;     // half-way places up to the lower note's harmonic 15
constexpr int minQuintFreePlaces = 3;     // of its odd places off the multiples of three
constexpr double quintTraceShare = 0.002; // power, of the look's partials together

bool octaveBelowHeard (const AudioTunerPitchEstimator::Estimate& e, const AudioTunerSpectrum& frameSpectrum)
{
    double strongest = 0.0, total = 0.0;
    for (int i = 0; i < e.numPartials; ++i)
    {
        strongest = std::max (strongest, e.partials[(size_t)i].power);
        total += e.partials[(size_t)i].power;
    }
    const double tolerance = 0.08 * e.frequency + 0.5 * frameSpectrum.getBinWidth();
    // An attack's first partial, some cents off the series of the others, is
    // often its loudest though the fit left it out.
    double onPitch = 0.0;
    for (const auto& p : frameSpectrum.getPeaks())
        if (std::abs (p.frequency - e.frequency) <= tolerance)
            onPitch = std::max (onPitch, p.power);
    const bool fundamentalSounds = onPitch >= halfWayWeight * strongest;
    const double loudest = std::max (strongest, onPitch);
    bool heard = false, offQuint = false;
    for (const auto& p : frameSpectrum.getPeaks())
    {
        const double place = p.frequency / e.frequency - 0.5;
        const int k = (int)std::lround (place);
        if (k < 0 || k >= quintCheckedPlaces || std::abs (p.frequency - (k + 0.5) * e.frequency) > tolerance)
            continue;
        heard = heard || (k < halfWayPlaces && p.power >= halfWayWeight * loudest);
        offQuint = offQuint || ((2 * k + 1) % 3 != 0 && p.power >= quintTraceShare * total);
    }
    const double noise = strongest / std::max (e.strongestSnr, 1.0);
    if (!heard || offQuint || !fundamentalSounds ||
        quintTraceShare * total < AudioTunerPitchEstimator::traceClearance * noise)
        return heard;
    const double top = frameSpectrum.getBinWidth() * frameSpectrum.getSearchedBins();
    int freePlaces = 0;
    for (int k = 0; k < quintCheckedPlaces && (k + 0.5) * e.frequency <= top; ++k)
        freePlaces += (2 * k + 1) % 3 != 0 ? 1 : 0;
    return freePlaces < minQuintFreePlaces;
}

// A reed's attack (a high saxophone note, say) may swing at every other period
// for a while: the note's own series then shows a faint partial half-way
// between its second and third harmonics (or third and fourth), which makes it
// look like the series of the octave below with nothing on that note's
// fundamental and third harmonic. A note down there would sound one of the
// two, or more than a trace on its other odd places: an onset look whose odd
// partials leave both places empty, begin on the fifth or seventh harmonic and
// carry less than this share of its power does not start the lower note (a
// later look, or the long frame, tells which note it is). Below 100 Hz an
// onset frame resolves those two places too coarsely to show them empty.
constexpr double passingOddShare = 0.1; // power, of the series

bool restsOnPassingPartial (const AudioTunerPitchEstimator::Estimate& e)
{
    double odd = 0.0, all = 0.0;
    int lowestOdd = 0;
    for (int i = 0; i < e.numPartials; ++i)
    {
        const auto& p = e.partials[(size_t)i];
        all += p.power;
        if (p.harmonic % 2 == 1 && p.power > 0.0)
        {
            odd += p.power;
            lowestOdd = lowestOdd == 0 ? p.harmonic : std::min (lowestOdd, p.harmonic);
        }
    }
    // The lower note's odd harmonics checked half-way between the look's partials: 1, 3, 5 and 7.
    const int highestHalfWay = 2 * halfWayPlaces - 1;
    return e.frequency > twoPartialLowest && lowestOdd >= 5 && lowestOdd <= highestHalfWay &&
           odd < passingOddShare * all;
}

// A frame that cannot resolve a fundamental an octave or a twelfth below its
// pitch cannot tell its pitch from that lower note's harmonic 2 or 3 (or 4).
// The newest samples then tell it: they repeat after the lower note's period
// clearly better than after the pitch's own when the lower note sounds (by
// twice the share of its power in the partials that the pitch leaves out).
// Until they hold the lower note's period twice, the pitch is not believed.
constexpr int maxPeriodMultiple = 4;
constexpr double longerPeriodMargin = 0.02; // correlation
constexpr double humFreeMargin = 0.015;     // the same for samples with the hum taken out
constexpr double olderPartShare = 0.1;      // power of the older period against the newest
constexpr double lowerNoteTop = 100.0;      // Hz: higher notes show their partials apart in time
constexpr double minRepetition = 0.8;       // correlation after the pitch's own period

// A lone partial passes for a pure tone only when the frame holds little else
// below it: the upper partials of a low note stand alone in a frame too short
// to resolve the partials beneath them, whose power then lies in a blur there.
constexpr double loneToneShare = 0.1;

bool aloneBelow (const AudioTunerPitchEstimator::Estimate& e, const AudioTunerSpectrum& frameSpectrum)
{
    if (e.numMatches != 1)
        return true;
    const auto& powers = frameSpectrum.getPowers();
    const int below = std::min ((int)powers.size(), (int)(0.8 * e.frequency / frameSpectrum.getBinWidth()));
    double sum = 0.0;
    for (int k = 1; k < below; ++k)
        sum += powers[(size_t)k];
    // The partial's own bins hold about 1.5 times its peak power under the Hann window.
    return sum <= loneToneShare * 1.5 * e.partials[0].power;
}

// The short frame of a step may stand on two partials when one of them is the
// fundamental: a high note has few partials, and the long frame, which sees
// more of them, catches the octave it might still miss.
bool convincesAtStep (const AudioTunerPitchEstimator::Estimate& e)
{
    return convincesAtOnset (e) || (fitsAtOnset (e) && e.numMatches == 2 && e.partials[0].power > 0.0);
}

// The period look works on the newest 21 ms (1024 samples at 44.1 and 48 kHz),
// which holds two periods of a 94 Hz tone. Its pitch is good to a few cents.
constexpr double periodWindowSeconds = 0.021;
constexpr double periodUncertainty = 0.05; // semitones
constexpr double minPeriodClarity = 0.85;  // correlation at the period, 1 for a clean periodic tone
// A window cut to the samples since the rise holds only a few periods, which
// the partials of a stiff string, slightly off the series, still let pass.
constexpr double minYoungPeriodClarity = 0.88;
// Above the notes the shortest spectral look resolves well (seven of its bins)
// the period look is not needed, and its one weakness, a period half the true
// one when the odd harmonics are weak, is better left to the spectrum.
constexpr double periodLookTopBins = 7.0;
// The lowest notes, down to B0 (30.9 Hz), have their period looked for in the
// newest 80 ms, which holds two periods of a 25 Hz tone: no spectrum that short
// resolves their partials.
constexpr double lowPeriodWindowSeconds = 0.08;
// Where a note's period is looked for from, before the end of the block whose
// level rose: the onset lies in it or just before, and a few samples before
// the note cost its repetition less than a late start costs time.
constexpr int riseLead = AudioTunerAnalysis::blockSize / 2;
// A longer period that refused a shorter one lies this far below it or more
// (a multiple of it, off by an onset's drift).
constexpr double longerPeriodShare = 1.5;

constexpr double mainsAtStartTolerance = 0.05;
constexpr double harmonicRatioTolerance = 0.02;

int powerOfTwoAtOrAbove (int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// The early look runs only on blocks whose level rose this far above the
// background (the quietest recent level, which follows a rise by 3 dB a second).
constexpr float onsetRise = 1.58f; // 4 dB
constexpr double backgroundRiseDbPerSecond = 3.0;
constexpr float silenceRms = 1.0e-7f; // -140 dBFS: below any real input
// Blocks below the level threshold (about 21 ms) after which a note's sound has gone.
constexpr int quietBlocksToEnd = 2;

float rmsOf (const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double)samples[i] * samples[i];
    return (float)std::sqrt (sum / count);
}

float peakOf (const float* samples, int count)
{
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}
} // namespace

AudioTunerAnalysis::AudioTunerAnalysis (AudioTuner& t)
    : tuner (t)
    , notes (t, t.history)
{
    estimator.setHum (&hum);
}

int AudioTunerAnalysis::hop() const
{
    return std::max (1, frameSize / std::max (1, tuner.overlap.get()));
}

int AudioTunerAnalysis::run()
{
    steps = 0;
    if (const auto stopped = tuner.stopGeneration.get(); stopped != stops)
    {
        stops = stopped;
        stop();
    }
    const auto wanted = tuner.preparedGeneration.get();
    if (!started || wanted != generation)
    {
        generation = wanted;
        restart();
    }

    for (;;)
    {
        const auto written = tuner.ring.getWritePosition();
        if (written < readPosition + blockSize)
            break;

        // Fallen so far behind that the writer is about to overwrite the
        // samples still needed: skip ahead and start a fresh stretch.
        if (written - readPosition > (std::uint64_t) (AudioTunerRing::size - maxFrame - 1 - blockSize))
        {
            readPosition = historyStart = written - blockSize;
            nextStep = readPosition + (std::uint64_t)hop();
            notes.endNote();
        }
        processBlock (readPosition + blockSize);
    }
    return steps;
}

void AudioTunerAnalysis::restart()
{
    started = true;
    sampleRate = tuner.preparedSampleRate;
    tuner.sampleRate = sampleRate;
    levelDecayPerBlock = (float)std::exp (-blockSize / (sampleRate * levelReleaseSeconds));
    backgroundRisePerBlock = (float)std::pow (10.0, backgroundRiseDbPerSecond / 20.0 * blockSize / sampleRate);
    level = background = 0.0f;
    quietBlocks = 0;
    onsetWindowEnd = riseEnd = 0;
    readPosition = historyStart = tuner.ring.getWritePosition();
    notes.endNote();
    notes.closePassage();
    hum.reset();
    noteFreeFrameSeen = false;
    setUp();
    nextStep = readPosition + (std::uint64_t)hop();
    // What sounds when the detector starts is looked at early like any onset:
    // no background is known yet to rise above.
    startWindowEnd = readPosition + (std::uint64_t)frameSize;
}

void AudioTunerAnalysis::stop()
{
    notes.endNote();
    notes.closePassage();
    notes.process ({}); // no pitch
    level = 0.0f;
    tuner.peakLevel = 0.0f;
}

void AudioTunerAnalysis::setUp()
{
    frameSize = std::clamp (powerOfTwoAtOrAbove (tuner.requestedFrame), minFrame, maxFrame);
    spectrum.prepare (frameSize, sampleRate);
    estimator.setRange (lowestFundamental, std::min (highestFundamental, 0.45 * sampleRate), minFundamentalBins);

    shortFramesInUse = 0;
    for (double seconds : shortFrameSeconds)
    {
        const int size = powerOfTwoAtOrAbove ((int)(seconds * sampleRate));
        if (size * 2 <= frameSize) // else the frame is short enough by itself
            shortSpectra[(size_t)shortFramesInUse++].prepare (size, sampleRate);
    }

    const int periodWindow = powerOfTwoAtOrAbove ((int)(periodWindowSeconds * sampleRate));
    periodicityInUse = periodWindow * 2 <= frameSize;
    if (periodicityInUse)
        periodicity.prepare (periodWindow, sampleRate, std::min (highestFundamental, 0.45 * sampleRate));
    // The low window takes up below the notes whose two periods the first holds.
    const int lowWindow = ((int)(lowPeriodWindowSeconds * sampleRate) + 63) / 64 * 64;
    lowPeriodicityInUse = periodicityInUse && lowWindow * 2 <= frameSize;
    lowPeriodTop = 2.0 * sampleRate / periodWindow;
    if (lowPeriodicityInUse)
        lowPeriodicity.prepare (lowWindow, sampleRate, lowPeriodTop);
    periodLookTop = shortFramesInUse > 0 ? periodLookTopBins * sampleRate / shortSpectra[0].getFrameSize() : 0.0;

    frame.assign ((size_t)std::max (frameSize + 1, (int)blockSize), 0.0f);
    humFree.assign (frame.size(), 0.0f);
    notes.setTiming (hop(), sampleRate);
    tuner.currentFrame = frameSize;
    tuner.analysisSize = frameSize;
    tuner.analysisInitialised = true;
}

void AudioTunerAnalysis::processBlock (std::uint64_t blockEnd)
{
    if (!tuner.analysisInitialised)
        setUp();

    float blockPeak = 0.0f, blockRms = 0.0f;
    if (tuner.ring.read (blockEnd, frame.data(), blockSize))
    {
        blockPeak = peakOf (frame.data(), blockSize);
        blockRms = rmsOf (frame.data(), blockSize);
    }
    level = std::max (blockPeak, level * levelDecayPerBlock);
    // A rise above the background opens a window of one long frame for early
    // looks; once the long frame has filled, it sees more than they do.
    const bool louderThanBackground = blockRms > std::max (background, silenceRms) * onsetRise;
    // (Digital silence leaves the background at the silence floor, so that the
    // window stays open behind a note that follows it.)
    background = background <= 0.0f || blockRms < background ? std::max (blockRms, silenceRms)
                                                             : background * backgroundRisePerBlock;
    if (!louderThanBackground)
        onsetWindowEnd = riseEnd = 0;
    else if (onsetWindowEnd == 0)
    {
        onsetWindowEnd = blockEnd + (std::uint64_t)frameSize;
        riseEnd = blockEnd;
        // A note whose sound had gone before this rise ends here: the long
        // frame still holds its tail and would keep it alive over the
        // silence, and the next note's onset would pass for more of it.
        if (quietBlocks >= quietBlocksToEnd && notes.isNoteActive())
            notes.endNote();
    }
    // Learnt hum keeps every block above the level threshold: the sound beside
    // it has gone while the samples less those a hum period earlier are quiet.
    // A rise of the next note may not yet lift the block 4 dB above the hum
    // where it already lifts the sound beside the hum that far: a note whose
    // sound had gone ends there too.
    const float besideHum = hum.isPresent() ? peakBesideHum (blockEnd) : -1.0f; // below 0: not known
    if (besideHum >= levelThreshold() * onsetRise && quietBlocks >= quietBlocksToEnd && notes.isNoteActive())
        notes.endNote();
    const bool quiet = blockPeak < levelThreshold() || (besideHum >= 0.0f && besideHum < levelThreshold());
    quietBlocks = quiet ? quietBlocks + 1 : 0;
    tuner.peakLevel = level;
    readPosition = blockEnd;

    bool analysed = false;
    while (nextStep <= blockEnd)
    {
        const auto step = nextStep;
        nextStep += (std::uint64_t)hop();
        // Steps begin with the first block: until the long frame has filled,
        // what came before counts as silence.
        if (step >= historyStart + (std::uint64_t)blockSize)
        {
            notes.setTiming (hop(), sampleRate);
            analyseStep (step);
            analysed = true;
        }
    }
    // A step that found no note leaves the block to the low notes' period
    // look: skipping it there would delay a low note's first pitch by up to a
    // block. (The other looks wait: a stiff string's attack misleads the
    // shortest frame, and the next block's looks see more of the note.)
    if ((analysed && notes.isNoteActive()) || blockPeak < levelThreshold())
        return;

    // A rise that a sounding note's period does not explain is the next note's
    // onset (over the last one's fading tail, say): it gets the early looks
    // too, which may start that note but never end the sounding one.
    const bool rising = (louderThanBackground && blockEnd <= onsetWindowEnd) || blockEnd <= startWindowEnd;
    // A note that a look has just started is followed by looks until the long
    // frame has filled with it: its first pitch came from a frame it had barely
    // begun to fill, and an attack's pitch moves (a brass or reed note often
    // starts a quarter tone flat) faster than steps a long hop apart show.
    if (notes.isNoteActive() && rising && (double)blockEnd < notes.getNoteStart() + frameSize &&
        soundingNoteRepeats (blockEnd))
    {
        for (int look = 1; look <= onsetLooksPerBlock; ++look)
            followYoungNote (blockEnd - (std::uint64_t) (blockSize * (onsetLooksPerBlock - look) / onsetLooksPerBlock));
        return;
    }
    if (notes.isNoteActive() && !(rising && !soundingNoteRepeats (blockEnd)))
    {
        lookForChange (blockEnd);
        return;
    }

    // Early looks, while no note sounds and the level has just risen.
    if (!rising)
        return;
    const bool wasSounding = notes.isNoteActive();
    const double soundingSince = notes.getNoteStart();
    const auto started = [&]
    { return notes.isNoteActive() && (!wasSounding || notes.getNoteStart() != soundingSince); };
    for (int look = 1; look <= onsetLooksPerBlock; ++look)
    {
        const auto lookEnd = blockEnd - (std::uint64_t) (blockSize * (onsetLooksPerBlock - look) / onsetLooksPerBlock);
        if (started())
        {
            followYoungNote (lookEnd);
            continue;
        }
        bool seen = false;
        const auto believable = [&] (int i, AudioTunerPitchEstimator::Estimate& e)
        { return believableLook (lookEnd, shortSpectra[(size_t)i], e); };
        AudioTunerPitchEstimator::Estimate onTwo; // the first look on the fundamental and one more partial only
        const AudioTunerSpectrum* onTwoSpectrum = nullptr;
        for (int i = 0; i < (analysed ? 0 : shortFramesInUse) && !seen; ++i)
        {
            AudioTunerPitchEstimator::Estimate e;
            const bool believed = believable (i, e);
            seen = believed && !(hum.isPresent() && lowerNoteInLongerFrame (lookEnd, i, e));
            if (!seen)
            {
                // A look refused as a lower note's upper partials is no start on two partials either.
                if (!believed && onTwoSpectrum == nullptr && standsOnTwoPartials (lookEnd, shortSpectra[(size_t)i], e))
                {
                    onTwo = e;
                    onTwoSpectrum = &shortSpectra[(size_t)i];
                }
                continue;
            }
            // A frame too short for a low note's partials shows some of its
            // upper partials alone: a clear period of which the look's pitch is
            // a harmonic is the note.
            const auto low = lowPeriodicityInUse ? periodAt (lookEnd, lowPeriodicity, lowPeriodTop)
                                                 : AudioTunerPeriodicity::Estimate{};
            const double ratio = low.found ? e.frequency / low.frequency : 0.0;
            if (ratio >= 1.5 && std::abs (ratio - std::round (ratio)) <= harmonicRatioTolerance * ratio)
                offerLook (periodFrame (low, lookEnd), nullptr);
            else
            {
                // A longer frame that agrees at once is a second look: the
                // note starts now, with the pitch of the shorter frame, which
                // the new note fills the more. Any longer frame will do: the
                // next one may still refuse an attack (a passing partial
                // half-way between the note's own, say) that the longest
                // frame already shows clearly.
                const auto look = toFrame (e, 0, lookEnd, shortSpectra[(size_t)i]);
                AudioTunerPitchEstimator::Estimate longer;
                int j = mayBeUnknownHum (e.frequency) ? shortFramesInUse : i + 1;
                while (j < shortFramesInUse &&
                       !(believable (j, longer) && std::abs (noteOf (longer.frequency) - look.note) <= atOnceAgreement))
                    ++j;
                if (j < shortFramesInUse)
                {
                    const auto second = toFrame (longer, 0, lookEnd, shortSpectra[(size_t)j]);
                    if (notes.processLook (second))
                    {
                        publishHarmonics (longer);
                        stepTaken (second);
                    }
                    else
                        offerLook (look, &e);
                }
                else
                    offerLook (look, &e);
            }
        }
        if (!seen && periodicityInUse)
            lookForPeriod (lookEnd, onTwoSpectrum != nullptr ? &onTwo : nullptr, onTwoSpectrum, analysed);
    }
}

bool AudioTunerAnalysis::lowerNoteInLongerFrame (std::uint64_t lookEnd, int shorter,
                                                 const AudioTunerPitchEstimator::Estimate& e)
{
    // Under hum the longer frames' looks wait until the note has sounded a
    // hum period, since the period test cannot tell before: meanwhile a frame
    // too short to resolve a note an octave, a twelfth or more below its
    // pitch, where a longer frame finds that lower note, shows the lower
    // note's upper partials only (two such looks would start the note up there).
    const double resolved = minFundamentalBins * shortSpectra[(size_t)shorter].getBinWidth();
    for (int j = shorter + 1; j < shortFramesInUse; ++j)
    {
        AudioTunerPitchEstimator::Estimate longer;
        if (!lookAt (lookEnd, shortSpectra[(size_t)j], longer) || longer.frequency >= resolved)
            continue;
        const double ratio = e.frequency / longer.frequency;
        if (ratio >= 1.5 && std::abs (ratio - std::round (ratio)) <= harmonicRatioTolerance * ratio)
            return true;
    }
    return false;
}

// A look on the fundamental and one more partial that do not stand far enough
// above the noise to start a note alone, but would pass every other test.
bool AudioTunerAnalysis::standsOnTwoPartials (std::uint64_t lookEnd, const AudioTunerSpectrum& frameSpectrum,
                                              const AudioTunerPitchEstimator::Estimate& e)
{
    return e.found && e.numMatches == 2 && e.frequency > twoPartialLowest && convincesAtStep (e) &&
           !mayBeUnknownHum (e.frequency) && aloneBelow (e, frameSpectrum) && !octaveBelowHeard (e, frameSpectrum) &&
           !isMainsAtStart (e.frequency) && !mayBeUpperPartials (lookEnd, e, frameSpectrum);
}

bool AudioTunerAnalysis::believableLook (std::uint64_t lookEnd, AudioTunerSpectrum& frameSpectrum,
                                         AudioTunerPitchEstimator::Estimate& e)
{
    return lookAt (lookEnd, frameSpectrum, e) && convincesAtOnset (e) && !restsOnPassingPartial (e) &&
           aloneBelow (e, frameSpectrum) && !octaveBelowHeard (e, frameSpectrum) && !isMainsAtStart (e.frequency) &&
           !mayBeUpperPartials (lookEnd, e, frameSpectrum);
}

void AudioTunerAnalysis::followYoungNote (std::uint64_t blockEnd)
{
    const double sounding = notes.getSoundingNote();
    for (int i = 0; i < shortFramesInUse; ++i)
    {
        auto& frameSpectrum = shortSpectra[(size_t)i];
        AudioTunerPitchEstimator::Estimate e;
        if (!believableLook (blockEnd, frameSpectrum, e))
        {
            // The newest samples, in the shortest frame, that hold the octave
            // above, though the lower note's odd harmonics still sound beside
            // it, are in the attack's change of octave: a longer frame, which
            // still holds the older sound, shows nothing new then.
            if (i == 0 && e.found && convincesAtOnset (e) &&
                std::abs (noteOf (e.frequency) - sounding - octaveUp) <= atOnceAgreement &&
                octaveBelowHeard (e, frameSpectrum))
                return;
            continue;
        }
        const auto look = toFrame (e, 0, blockEnd, frameSpectrum);
        // A look that hears the note's lower octave gone may start the note up there.
        if ((std::abs (look.note - sounding) <= atOnceAgreement && notes.showLook (look)) ||
            (lowerOctaveGone (e, frameSpectrum, sounding) && notes.processLook (look)))
        {
            publishHarmonics (e);
            stepTaken (look);
        }
        return;
    }
}

void AudioTunerAnalysis::confirmAtOnce (std::uint64_t frameEnd, double note, const AudioTunerSpectrum* used)
{
    // A new pitch that a short frame of another length shows at the same time
    // is confirmed as by a second look; one on the mains frequencies waits, so
    // that hum not yet learnt does not start a note at once.
    if (mayBeUnknownHum (frequencyOf (note)))
        return;
    for (int i = 0; i < shortFramesInUse; ++i)
    {
        auto& frameSpectrum = shortSpectra[(size_t)i];
        if (&frameSpectrum == used)
            continue;
        AudioTunerPitchEstimator::Estimate e;
        if (!believableLook (frameEnd, frameSpectrum, e))
            continue;
        if (std::abs (noteOf (e.frequency) - note) <= atOnceAgreement)
            notes.processLook (toFrame (e, 0, frameEnd, frameSpectrum));
        return;
    }
}

float AudioTunerAnalysis::levelThreshold() const
{
    return std::pow (10.0f, tuner.levelThresholdDb * 0.05f);
}

double AudioTunerAnalysis::noteOf (double frequency) const
{
    return 69.0 + 12.0 * std::log2 (frequency / tuner.referenceFrequency);
}

void AudioTunerAnalysis::commit (const AudioTunerFrame& f)
{
    if (tuner.noteStartClearRequested.exchange (false))
        notes.endNote();
    notes.process (f);
    stepTaken (f);
}

void AudioTunerAnalysis::stepTaken (const AudioTunerFrame& f)
{
    tuner.stepCount = tuner.stepCount + 1;
    ++steps;
    if (auto* listener = tuner.listener.get())
        listener->analysisStepFinished (tuner, f.position);
}

bool AudioTunerAnalysis::lookAt (std::uint64_t frameEnd, AudioTunerSpectrum& frameSpectrum,
                                 AudioTunerPitchEstimator::Estimate& estimate)
{
    const int size = frameSpectrum.getFrameSize();
    estimate = {};
    if (!readPadded (frameEnd, size + 1))
        return false;
    frameSpectrum.analyse (frame.data(), (int)(tuner.upperFrequency / frameSpectrum.getBinWidth()), 0);
    if (peakOf (frame.data(), size + 1) >= levelThreshold())
        estimate = estimator.estimate (frameSpectrum);
    return estimate.found;
}

bool AudioTunerAnalysis::mayBeUpperPartials (std::uint64_t frameEnd, const AudioTunerPitchEstimator::Estimate& e,
                                             const AudioTunerSpectrum& frameSpectrum)
{
    // A note a twelfth or two octaves below would show its own lower partials
    // below the pitch: with hardly any power there, only the octave below can
    // hide (behind a weak fundamental).
    const auto& powers = frameSpectrum.getPowers();
    const int below = std::min ((int)powers.size(), (int)(0.8 * e.frequency / frameSpectrum.getBinWidth()));
    double sum = 0.0, strongest = 0.0;
    for (int k = 1; k < below; ++k)
        sum += powers[(size_t)k];
    for (int i = 0; i < e.numPartials; ++i)
        strongest = std::max (strongest, e.partials[(size_t)i].power);
    const int multiples = sum > loneToneShare * 1.5 * strongest ? maxPeriodMultiple : 2;
    return longerPeriodHeard (frameEnd, e.frequency, multiples);
}

bool AudioTunerAnalysis::longerPeriodHeard (std::uint64_t frameEnd, double frequency, int multiples)
{
    int longest = 0;
    for (int k = 2; k <= multiples; ++k)
        if (frequency / k >= lowestFundamental && frequency / k < lowerNoteTop)
            longest = k;
    if (longest == 0)
        return false;

    const double period = sampleRate / frequency;
    const int window = (int)std::ceil (period);
    const int span = window + lagsAround (longest * period).highest + 1;
    const int humSpan = humSpanSamples();
    if (span + humSpan > (int)frame.size() || !readPadded (frameEnd, span + humSpan))
        return true;

    // The correlation of a period of samples with the one a lag later (blind
    // to a level that still rises), at the lag about the one given that fits
    // best (an onset's frame measures a pitch some per cent off): coarsely,
    // then sample by sample about the best.
    const auto correlate = [window] (const float* a, const float* b)
    {
        double product = 0.0, pa = 0.0, pb = 0.0;
        for (int i = 0; i < window; ++i)
        {
            product += (double)a[i] * b[i];
            pa += (double)a[i] * a[i];
            pb += (double)b[i] * b[i];
        }
        return pa > 0.0 && pb > 0.0 ? product / std::sqrt (pa * pb) : -1.0;
    };
    const auto bestLater = [&] (const float* from, double lag)
    {
        const auto lags = lagsAround (lag);
        double best = -2.0;
        int bestLag = lags.lowest;
        for (int l = lags.lowest; l <= lags.highest; l += lags.stride)
            if (const double c = correlate (from, from + l); c > best)
            {
                best = c;
                bestLag = l;
            }
        const int coarse = bestLag;
        for (int l = std::max (lags.lowest, coarse - lags.stride + 1);
             l <= std::min (lags.highest, coarse + lags.stride - 1); ++l)
            if (const double c = correlate (from, from + l); c > best)
            {
                best = c;
                bestLag = l;
            }
        return best;
    };

    const auto powerOf = [window] (const float* samples)
    {
        double power = 0.0;
        for (int i = 0; i < window; ++i)
            power += (double)samples[i] * samples[i];
        return power;
    };
    // Over span samples; allowance: what may move either correlation besides the note.
    const auto heard = [&] (const float* samples, bool humAllowed)
    {
        const float* newest = samples + span - window;
        const double newestPower = powerOf (newest);
        // Hum under the note moves either correlation by up to twice its share of the power.
        const double allowance =
            humAllowed ? 2.0 * std::min (1.0, hum.getPower() * window / std::max (newestPower, 1.0e-30)) : 0.0;
        for (int k = 2; k <= longest; ++k)
        {
            if (frequency / k >= lowerNoteTop || isHumFundamental (frequency / k))
                continue;
            // The lower note's period back from the newest samples; the pitch's own
            // period is measured from those same older samples, so that both see
            // the note's beginning alike.
            const float* older = newest - lagsAround (k * period).highest;
            const double lower = bestLater (older, k * period);
            const double own = bestLater (older, period);
            if (lower > own + (humAllowed ? longerPeriodMargin : humFreeMargin) + allowance)
                return true;
            // Samples that repeat well after neither period cannot tell yet.
            if (humAllowed && (own < minRepetition - allowance || powerOf (older) < olderPartShare * newestPower))
                return true;
        }
        return false;
    };
    if (heard (frame.data() + humSpan, true))
        return true;
    if (humSpan == 0)
        return false;

    // The copy below is the note itself where the samples a hum period earlier
    // held only the hum, and the note less its own past after that: across
    // its onset the copy does not repeat, so until the note has sounded a hum
    // period before the oldest samples tested it cannot tell.
    const auto notePower = [&] (const float* samples)
    { return std::max (0.0, powerOf (samples) - hum.getPower() * window); };
    if (notePower (frame.data()) < olderPartShare * notePower (frame.data() + humSpan + span - window))
        return true;

    // Hum partials beside the note's may hide its lower period from the test
    // above: the samples less those one hum period earlier hold no hum,
    // whatever its phases, and still repeat after the note's periods (a filter
    // keeps a tone periodic), though weaker where the note's partials lie near
    // the hum's.
    takeOutHum (humSpan, span);
    return heard (humFree.data(), false);
}

int AudioTunerAnalysis::humSpanSamples() const
{
    return hum.isPresent() ? (int)std::ceil (sampleRate / hum.getFundamental()) + 1 : 0;
}

void AudioTunerAnalysis::takeOutHum (int humSpan, int count)
{
    const double humPeriod = sampleRate / hum.getFundamental();
    for (int i = 0; i < count; ++i)
    {
        const double earlier = i + humSpan - humPeriod;
        const int j = (int)earlier;
        const double frac = earlier - j;
        humFree[(size_t)i] =
            frame[(size_t)(i + humSpan)] - (float)((1.0 - frac) * frame[(size_t)j] + frac * frame[(size_t)j + 1]);
    }
}

float AudioTunerAnalysis::peakBesideHum (std::uint64_t blockEnd)
{
    const int humSpan = humSpanSamples();
    if (blockSize + humSpan > (int)frame.size() || !readPadded (blockEnd, blockSize + humSpan))
        return -1.0f; // a frame too short for a hum period: not known
    takeOutHum (humSpan, blockSize);
    // The copy is the sound less its own past: half of it is no louder than
    // what sounds beside the hum.
    return 0.5f * peakOf (humFree.data(), blockSize);
}

bool AudioTunerAnalysis::mayBeUnknownHum (double frequency) const
{
    return !hum.isPresent() && AudioTunerHum::isOnMains (frequency, mainsAtStartTolerance);
}

bool AudioTunerAnalysis::isHumFundamental (double frequency) const
{
    // Hum repeats after its own period too: a lower period on it is the hum's.
    if (!hum.isPresent())
        return false;
    const double ratio = hum.getFundamental() / frequency;
    return std::abs (ratio - std::round (ratio)) <= harmonicRatioTolerance * ratio;
}

bool AudioTunerAnalysis::isMainsAtStart (double frequency) const
{
    // Until the first long frame without a note has shown whether hum sounds,
    // an early look on or near a mains frequency (a look that a frame too short
    // for it measures coarsely) may be the hum.
    return !noteFreeFrameSeen && AudioTunerHum::isOnMains (frequency, mainsAtStartTolerance);
}

bool AudioTunerAnalysis::readPadded (std::uint64_t frameEnd, int count)
{
    // Before the first sample analysed (or a gap) there was silence, so a short
    // look at what sounds when the analysis starts need not wait for a full frame.
    const int known = (int)std::min<std::uint64_t> ((std::uint64_t)count, frameEnd - std::min (frameEnd, historyStart));
    if (known < blockSize)
        return false;
    std::fill (frame.begin(), frame.begin() + (count - known), 0.0f);
    return tuner.ring.read (frameEnd, frame.data() + (count - known), known);
}

void AudioTunerAnalysis::analyseStep (std::uint64_t frameEnd)
{
    if (!readPadded (frameEnd, frameSize + 1))
        return;
    const bool loudEnough = peakOf (frame.data(), frameSize + 1) >= levelThreshold();
    const int kept = keptSpectrumBins();
    spectrum.analyse (frame.data(), (int)(tuner.upperFrequency / spectrum.getBinWidth()), kept);
    publishSpectrum (kept);
    // Hum that sounds when the analysis starts may have been taken for a note
    // before it was known: the frames of that first note teach it too, and so
    // do those of a note that sounds while the hum is still being confirmed
    // and the level has not risen above the background (the hum itself, read
    // as a note once the first frame without one had shown it). Only frames
    // that the signal fills teach it, and until one has, a long frame's pitch
    // on the mains frequencies may be the hum.
    const bool filled = frameEnd >= historyStart + (std::uint64_t)frameSize + 1;
    if (filled && !notes.isNoteActive())
        noteFreeFrameSeen = true;
    const bool humReadAsNote = hum.isBeingConfirmed() && onsetWindowEnd == 0;
    if (filled && (!notes.isNoteActive() || !noteFreeFrameSeen || humReadAsNote))
        hum.learn (spectrum, notes.isNoteActive() ? frequencyOf (notes.getSoundingNote()) : 0.0, onsetWindowEnd != 0);
    AudioTunerPitchEstimator::Estimate longEstimate;
    if (loudEnough)
        longEstimate = estimator.estimate (spectrum);
    if (!filled && longEstimate.found && isMainsAtStart (longEstimate.frequency))
        longEstimate = {};
    // A long frame that a note has only just begun to fill fits its series
    // badly and is not believed; within a note its pitch still counts, as the
    // pitch of a long frame that a vibrato smears.
    const double sounding = notes.getSoundingNote();
    const bool onSounding = sounding > 0.0 && longEstimate.found &&
                            std::abs (noteOf (longEstimate.frequency) - sounding) <= sameNoteDistance;
    // Nor is one that leaves a note the long frame has not yet filled: it
    // still holds what sounded before, and the two together pass for a lower
    // series (a fifth and an octave above a common fundamental).
    const bool youngNote = sounding > 0.0 && (double)frameEnd < notes.getNoteStart() + frameSize;
    if (longEstimate.found && !onSounding &&
        (youngNote || !fitsAtOnset (longEstimate) || mayBeUpperPartials (frameEnd, longEstimate, spectrum)))
        longEstimate = {};

    // The short frame that resolves the pitch found (or the sounding note's).
    AudioTunerPitchEstimator::Estimate shortEstimate;
    AudioTunerSpectrum* shortSpectrum = nullptr;
    const double reference = longEstimate.found ? longEstimate.frequency
                             : sounding > 0.0   ? frequencyOf (sounding)
                                                : 0.0;
    for (int i = std::min (followFrame, shortFramesInUse - 1); loudEnough && i >= 0 && i < shortFramesInUse; ++i)
    {
        auto& candidate = shortSpectra[(size_t)i];
        if (reference > 0.0 && reference < minFundamentalBins * candidate.getBinWidth())
            continue;
        bool seen = lookAt (frameEnd, candidate, shortEstimate);
        // At a vibrato's trough just below what the frame resolves, its
        // partials still stand apart well enough to be read to a few cents,
        // far closer than the next longer frame, which spans half the cycle,
        // comes to the trough.
        if (!seen && reference > 0.0 && reference <= vibratoDip * minFundamentalBins * candidate.getBinWidth() &&
            peakOf (frame.data(), candidate.getFrameSize() + 1) >= levelThreshold())
        {
            estimator.setMinBins (minFundamentalBins / vibratoDip);
            shortEstimate = estimator.estimate (candidate);
            estimator.setMinBins (minFundamentalBins);
            seen = shortEstimate.found;
        }
        if (seen && convincesAtStep (shortEstimate))
            shortSpectrum = &candidate;
        // A low note in a wide vibrato dips at its troughs below what this
        // frame resolves, while the long frame, which spans the cycle, reads
        // near the crest half a cycle back: the next longer frame follows it.
        if (seen || reference <= 0.0 || reference > vibratoDip * minFundamentalBins * candidate.getBinWidth())
            break;
    }
    // A short frame that leaves the sounding note by more than the period
    // test's reach while the note's period still repeats has misread it (as
    // the upper partials of a stiff string). Not so where it lies a whole
    // number of times above the note and the samples repeat after its own
    // period too: the note's period is then a multiple of that pitch's, and
    // the note was read an octave (or more) low.
    const auto misread = [&] (const AudioTunerPitchEstimator::Estimate& e)
    {
        if (sounding <= 0.0 || std::abs (noteOf (e.frequency) - sounding) <= repeatTestReach ||
            !soundingNoteRepeats (frameEnd))
            return false;
        const double multiple = e.frequency / frequencyOf (sounding);
        const bool aboveSounding =
            multiple >= 1.5 && std::abs (multiple - std::round (multiple)) <= harmonicRatioTolerance * multiple;
        return !(aboveSounding && repeatsAfterPeriodOf (e.frequency, frameEnd));
    };
    // A high note's pitch moves so far within the follow frame in a wide,
    // fast vibrato that its partials blur (and harmonic 2 may pass there for
    // the fundamental): the next shorter frame, which resolves it well,
    // follows it. It is centred where the follow frame is, so that its pitch
    // is that of the same moment: ending with the step, it would run half its
    // length difference ahead of the steps around it, a whole cent for every
    // few of a fast vibrato's cents per millisecond.
    if ((shortSpectrum == nullptr || misread (shortEstimate)) && loudEnough && followFrame > 0 &&
        followFrame < shortFramesInUse && reference >= fastFollowBins * shortSpectra[followFrame - 1].getBinWidth())
    {
        auto& candidate = shortSpectra[followFrame - 1];
        const auto lead = (std::uint64_t) (shortSpectra[followFrame].getFrameSize() - candidate.getFrameSize()) / 2;
        AudioTunerPitchEstimator::Estimate shorter;
        if (lookAt (frameEnd - lead, candidate, shorter) && convincesAtStep (shorter))
        {
            shortEstimate = shorter;
            shortSpectrum = &candidate;
        }
    }

    // The long frame of a young note begun an octave low still holds that
    // lower note after it has gone. The follow frame may still hold its last
    // moments where the newest samples, in the shortest frame, hear it gone.
    bool lowerGone = false;
    if (youngNote && longEstimate.found && shortSpectrum != nullptr)
    {
        const double lowerNote = noteOf (longEstimate.frequency);
        lowerGone = lowerOctaveGone (shortEstimate, *shortSpectrum, lowerNote);
        AudioTunerPitchEstimator::Estimate newest;
        if (!lowerGone && shortSpectrum != &shortSpectra[0] &&
            std::abs (noteOf (shortEstimate.frequency) - lowerNote - octaveUp) <= atOnceAgreement &&
            lookAt (frameEnd, shortSpectra[0], newest) && lowerOctaveGone (newest, shortSpectra[0], lowerNote))
        {
            shortEstimate = newest;
            shortSpectrum = &shortSpectra[0];
            lowerGone = true;
        }
    }
    double apart = NAN, agreement = maxAgreement;
    const bool moved =
        shortSpectrum != nullptr && longEstimate.found && movedAway (longEstimate, shortEstimate, apart, agreement);
    const bool useShort = shortSpectrum != nullptr && (!longEstimate.found || lowerGone || moved) &&
                          !mayBeUpperPartials (frameEnd, shortEstimate, *shortSpectrum) && !misread (shortEstimate);
    auto chosen = useShort ? shortEstimate : longEstimate;
    // The long frame's pitch is its mean over the frame, which trails a pitch
    // that moves slowly (a bend) further than the short frame's does: brought
    // forward by how far the short frame has lately been ahead, its readings
    // keep the short frame's lag, and a bend reads alike on either side of
    // the agreement. Only while the long frame itself moves on as that lead
    // says it should: a short frame that merely reads a steady tone off (hum
    // or a neighbouring partial leaking into it) leaves the long frame's
    // precision alone, and so does a lead within the frames' own noise, or a
    // stiff string's, whose short-frame partials place it only coarsely.
    const double longNote = longEstimate.found ? noteOf (longEstimate.frequency) : 0.0;
    const double longStep = longEstimate.found && lastLongNote > 0.0 ? longNote - lastLongNote : NAN;
    lastLongNote = longNote;
    if (!useShort && !moved && chosen.found && chosen.stiffness <= 0.0 && std::isfinite (apart))
    {
        leadOffset = leadKnown ? leadOffset + leadSmoothing * (apart - leadOffset) : apart;
        leadKnown = true;
        const double lagDifference = 0.5 * (frameSize - shortSpectrum->getFrameSize()); // samples
        const double expectedStep = leadOffset * hop() / lagDifference;
        const bool longMoves = longStep * expectedStep > 0.0 && std::abs (longStep) >= 0.5 * std::abs (expectedStep);
        if (longMoves && std::abs (leadOffset) > leadSignificance * agreement)
            chosen.frequency *= std::exp2 (leadOffset / 12.0);
    }
    else
        leadKnown = false;
    // Just after a rise that the sounding note's period does not explain, the
    // frames still show mostly that note's tail: the next note has begun.
    if (chosen.found && sounding > 0.0 && riseEnd > 0 && frameEnd < riseEnd + (std::uint64_t)hop() &&
        std::abs (noteOf (chosen.frequency) - sounding) <= sameNoteDistance && !soundingNoteRepeats (frameEnd))
    {
        commit (toFrame ({}, hop(), frameEnd, spectrum));
        return;
    }
    if (chosen.found && !notes.isNoteActive())
        confirmAtOnce (frameEnd, noteOf (chosen.frequency), useShort ? shortSpectrum : nullptr);
    publishHarmonics (chosen);
    commit (toFrame (chosen, hop(), frameEnd, useShort ? *shortSpectrum : spectrum));
}

bool AudioTunerAnalysis::movedAway (const AudioTunerPitchEstimator::Estimate& longEstimate,
                                    const AudioTunerPitchEstimator::Estimate& shortEstimate, double& ahead,
                                    double& agreement) const
{
    ahead = NAN;
    agreement = maxAgreement;
    double apart = 12.0 * std::log2 (shortEstimate.frequency / longEstimate.frequency);
    for (double interval : harmonicIntervals)
        if (std::abs (std::abs (apart) - interval) <= harmonicIntervalTolerance)
            return false;
    // A short frame resolves too few of a stiff string's partials to fit its
    // stiffness well, and its first partial comes out some cents off: whether
    // the pitch moved shows in where its partials lie against the string that
    // the long frame found.
    if (longEstimate.stiffness > 0.0)
    {
        const double b = longEstimate.stiffness, base = longEstimate.frequency / std::sqrt (1.0 + b);
        double weight = 0.0, sum = 0.0;
        for (int i = 1; i < shortEstimate.numPartials; ++i) // the first entry holds the fitted pitch
        {
            const auto& p = shortEstimate.partials[(size_t)i];
            const double h = p.harmonic;
            if (p.power <= 0.0)
                continue;
            weight += p.power;
            sum += p.power * 12.0 * std::log2 (p.frequency / (h * base * std::sqrt (1.0 + b * h * h)));
        }
        if (weight <= 0.0)
            return false; // nothing to place against the string: the long frame stands
        apart = sum / weight;
    }
    const auto semitones = [] (const AudioTunerPitchEstimator::Estimate& e)
    { return 12.0 / std::numbers::ln2 * e.uncertainty / e.frequency; };
    agreement =
        std::clamp (4.0 * std::hypot (semitones (longEstimate), semitones (shortEstimate)), minAgreement, maxAgreement);
    ahead = apart;
    return std::abs (apart) > agreement;
}

bool AudioTunerAnalysis::lowerOctaveGone (const AudioTunerPitchEstimator::Estimate& e,
                                          const AudioTunerSpectrum& frameSpectrum, double lowerNote) const
{
    const double lower = frequencyOf (lowerNote);
    return e.found && std::abs (noteOf (e.frequency) - lowerNote - octaveUp) <= atOnceAgreement &&
           lower >= minFundamentalBins * frameSpectrum.getBinWidth() && convincesAtOnset (e) &&
           !octaveBelowHeard (e, frameSpectrum);
}

bool AudioTunerAnalysis::soundingNoteRepeats (std::uint64_t blockEnd)
{
    return notes.isNoteActive() && repeatsAfterPeriodOf (frequencyOf (notes.getSoundingNote()), blockEnd);
}

bool AudioTunerAnalysis::repeatsAfterPeriodOf (double frequency, std::uint64_t blockEnd)
{
    const auto lags = lagsAround (sampleRate / frequency);
    const int span = blockSize + lags.highest;
    if (!(span <= (int)frame.size() && blockEnd >= historyStart + (std::uint64_t)span &&
          tuner.ring.read (blockEnd, frame.data(), span)))
        return false;
    if (repetitionDifference (frame.data() + lags.highest, blockSize, lags) < changeDifference)
        return true;
    // Hum under the note does not repeat after the note's period (its upper
    // partials turn half a cycle and more in a high note's period): the
    // samples less those a hum period earlier hold the note alone, and still
    // repeat after its period while it goes on.
    const int humSpan = humSpanSamples();
    if (humSpan == 0)
        return false;
    if (span + humSpan > (int)frame.size() || blockEnd < historyStart + (std::uint64_t) (span + humSpan) ||
        !tuner.ring.read (blockEnd, frame.data(), span + humSpan))
        return false;
    takeOutHum (humSpan, span);
    return repetitionDifference (humFree.data() + lags.highest, blockSize, lags) < changeDifference;
}

void AudioTunerAnalysis::lookForChange (std::uint64_t blockEnd)
{
    if (soundingNoteRepeats (blockEnd))
        return; // the sounding note goes on

    // The shortest frame that still resolves a note somewhat below the sounding one.
    const double sounding = frequencyOf (notes.getSoundingNote());
    const double lowest = changeLookReach * sounding;
    for (int i = 0; i < shortFramesInUse; ++i)
    {
        auto& frameSpectrum = shortSpectra[(size_t)i];
        if (lowest < minFundamentalBins * frameSpectrum.getBinWidth() && i + 1 < shortFramesInUse)
            continue;
        AudioTunerPitchEstimator::Estimate e;
        if (lookAt (blockEnd, frameSpectrum, e) && convincesAtOnset (e) && !octaveBelowHeard (e, frameSpectrum) &&
            !mayBeUpperPartials (blockEnd, e, frameSpectrum))
        {
            offerLook (toFrame (e, 0, blockEnd, frameSpectrum), &e);
        }
        return;
    }
}

int AudioTunerAnalysis::keptSpectrumBins() const
{
    const int wanted =
        tuner.spectrumBins > 0 ? tuner.spectrumBins.get() : (int)(tuner.upperFrequency / spectrum.getBinWidth());
    return std::clamp (wanted, 0, std::min (frameSize / 2, AudioTuner::maxSpectrumBins)) & ~3;
}

AudioTunerPeriodicity::Estimate AudioTunerAnalysis::periodAt (std::uint64_t frameEnd, AudioTunerPeriodicity& p,
                                                              double top, bool* longer, double below)
{
    // Hum repeats too: while it sounds, only the spectrum, which leaves it out,
    // can tell a note's period.
    const int size = p.getWindowSize();
    AudioTunerPeriodicity::Estimate e;
    if (hum.isPresent())
        return e;
    int count = size;
    if (frameEnd >= historyStart + (std::uint64_t)size && tuner.ring.read (frameEnd, frame.data(), size))
    {
        // Samples from before the rise only dilute the new note's repetition:
        // its period shows as soon as two of them have sounded.
        if (riseEnd != 0 && frameEnd > riseEnd)
            count = (int)std::min<std::uint64_t> ((std::uint64_t)size, frameEnd - riseEnd + (std::uint64_t)riseLead);
        e = p.estimate (frame.data() + (size - count), count, below > 0.0 ? sampleRate / below : 0.0);
    }
    e.found = e.found && e.clarity >= (count < size ? minYoungPeriodClarity : minPeriodClarity) &&
              e.frequency >= lowestFundamental && e.frequency <= top && !isMainsAtStart (e.frequency);
    if (e.found && longerPeriodHeard (frameEnd, e.frequency, maxPeriodMultiple))
    {
        e.found = false;
        if (longer != nullptr)
            *longer = true;
    }
    return e;
}

bool AudioTunerAnalysis::lookForPeriod (std::uint64_t frameEnd, const AudioTunerPitchEstimator::Estimate* onTwo,
                                        const AudioTunerSpectrum* onTwoSpectrum, bool lowOnly)
{
    // A period that a longer one of the newest samples explains is that
    // note's upper partials: the longer window need not weigh it again.
    bool longer = false;
    AudioTunerPeriodicity::Estimate e;
    if (!lowOnly)
        e = periodAt (frameEnd, periodicity, periodLookTop, &longer);
    if (!e.found && lowPeriodicityInUse)
        e = periodAt (frameEnd, lowPeriodicity, lowPeriodTop, nullptr, longer ? e.frequency / longerPeriodShare : 0.0);
    // A spectral look on two partials that the period agrees with at the same
    // moment is a second look by other means: the note starts now, with the
    // spectrum's pitch (the period look's is good to a few cents only). A bowed
    // or blown note over the last one's tail often shows no third partial clear
    // of the noise until a look later.
    if (e.found && onTwo != nullptr && std::abs (noteOf (onTwo->frequency) - noteOf (e.frequency)) <= atOnceAgreement)
    {
        const auto period = periodFrame (e, frameEnd);
        if (notes.processLook (period))
        {
            publishPeriodHarmonic (period.note);
            stepTaken (period);
        }
        else
            offerLook (toFrame (*onTwo, 0, frameEnd, *onTwoSpectrum), onTwo);
        return true;
    }
    if (e.found)
        offerLook (periodFrame (e, frameEnd), nullptr);
    return e.found;
}

AudioTunerFrame AudioTunerAnalysis::periodFrame (const AudioTunerPeriodicity::Estimate& e, std::uint64_t frameEnd) const
{
    AudioTunerFrame f;
    f.pitched = true;
    f.note = noteOf (e.frequency);
    f.uncertainty = periodUncertainty;
    f.timbre = -1.0; // not known from a period
    f.numPartials = 1;
    f.position = (double)frameEnd;
    return f;
}

void AudioTunerAnalysis::offerLook (const AudioTunerFrame& look, const AudioTunerPitchEstimator::Estimate* estimate)
{
    // While a note sounds a look may only start the next one.
    const bool sounding = notes.isNoteActive();
    if (sounding && !notes.processLook (look))
        return;
    if (estimate != nullptr)
        publishHarmonics (*estimate);
    else
        publishPeriodHarmonic (look.note);
    if (sounding)
        stepTaken (look);
    else
        commit (look);
}

void AudioTunerAnalysis::publishSpectrum (int kept)
{
    const auto& powers = spectrum.getPowers();
    for (int k = 0; k < kept; ++k)
        tuner.spectrum[(size_t)k] = powers[(size_t)k];
    tuner.keptBins = kept;
}

void AudioTunerAnalysis::publishPeriodHarmonic (double note)
{
    tuner.harmonicNumbers[0] = 1; // a period gives the fundamental only
    tuner.harmonicFrequencies[0] = frequencyOf (note);
}

void AudioTunerAnalysis::publishHarmonics (const AudioTunerPitchEstimator::Estimate& estimate)
{
    for (int i = 0; i < estimate.numPartials; ++i)
    {
        tuner.harmonicNumbers[(size_t)i] = estimate.partials[(size_t)i].harmonic;
        tuner.harmonicFrequencies[(size_t)i] = estimate.partials[(size_t)i].frequency;
    }
}

double AudioTunerAnalysis::frequencyOf (double note) const
{
    return tuner.referenceFrequency * std::exp2 ((note - 69.0) / 12.0);
}

AudioTunerFrame AudioTunerAnalysis::toFrame (const AudioTunerPitchEstimator::Estimate& estimate, std::int64_t samples,
                                             std::uint64_t frameEnd, const AudioTunerSpectrum& from) const
{
    AudioTunerFrame f;
    f.samples = samples;
    f.position = (double)frameEnd;
    if (!estimate.found)
        return f;

    f.pitched = true;
    f.note = noteOf (estimate.frequency);
    f.uncertainty = 12.0 / std::numbers::ln2 * estimate.uncertainty / estimate.frequency;
    f.timbre = estimate.timbre;
    f.numPartials = estimate.numPartials;
    // A partial's bin power grows with the square of the frame: the powers of a
    // short frame are given in the long frame's units, as the spectrum is.
    const double scale = std::pow ((double)frameSize / from.getFrameSize(), 2.0);
    for (int i = 0; i < estimate.numPartials; ++i)
        f.harmonicPower[(size_t)estimate.partials[(size_t)i].harmonic - 1] =
            (float)(estimate.partials[(size_t)i].power * scale);
    return f;
}
} // namespace KavoAudio
