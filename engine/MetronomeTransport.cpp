/*
 * Turns each audio block into metronome sound. render() first notices whether the run was switched
 * on or off and takes pending requests, then works through the block in chunks that fit the mono
 * mix bus: advance() walks the bars that touch the chunk and schedules their events, the voices
 * mix into the bus, and writeOutput() copies it to the channels. Event times are computed from the
 * bar's timing pieces through timeAt(), so a tempo change replaces pieces and an at-once change
 * shortens the bar. Requests come in through the owner's shared fields, and publish() sends the
 * resulting state back the same way once the block is done.
 */
#include "engine/MetronomeTransport.h"

#include "engine/Metronome.h"

#include <algorithm>
#include <cmath>

namespace KavoAudio
{
namespace
{
// Master tempo scales and the tempo multiplier stay within what a musician can use;
// the bounds also keep every beat many samples long.
constexpr double minScale = 0.05, maxScale = 8.0;

// Zero, negative and non-finite values mean no scaling and give 1.0; others are pulled into range,
// so 0.01 becomes 0.05 and 20 becomes 8. lawFactor() divides by these results, so they must stay
// above zero.
double clampScale (double s) noexcept
{
    return std::isfinite (s) && s > 0.0 ? std::clamp (s, minScale, maxScale) : 1.0;
}

// Pan law of the program's outputs: -3 dB per side in the centre.
float panLeft (float g, float p) noexcept
{
    // At p = 0.5 this is g * 0.5 * (1.8317831 - 0.4158916), about 0.708 g, or -3 dB; at p = 0 the
    // left side gets the full g and the right side nothing.
    return g * (1.0f - p) * (1.8317831f - 0.8317831f * (1.0f - p));
}

float panRight (float g, float p) noexcept
{
    return g * p * (1.8317831f - 0.8317831f * p);
}

// The finite test has to come first, because std::clamp would let a NaN through. Pan callers pass
// the present position as fallback, so a bad value leaves the pan where it is.
float clampUnit (float x, float fallback) noexcept
{
    return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : fallback;
}
} // namespace

MetronomeTransport::MetronomeTransport (Metronome& owner)
    : m (owner)
    , bus (4096, 0.0f)
{
}

void MetronomeTransport::prepare (double sampleRate, int maxBlockSize)
{
    rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    // The bus may be shorter than a block, since render() splits the block to fit. Allocating here
    // is what lets render() run without allocating.
    bus.assign ((size_t)std::clamp (maxBlockSize, 512, 1 << 16), 0.0f);
}

//==============================================================================
void MetronomeTransport::render (const juce::AudioSourceChannelInfo& info) noexcept
{
    const int n = info.numSamples;
    if (n <= 0 || info.buffer == nullptr)
        return;

    const bool on = m.enabled.load();
    if (on && !wasRunning)
        startRun();
    else if (!on && wasRunning)
        stopRun();

    // This also runs in the block that has just called startRun(), which leaves limitSample alone
    // and relies on this call to set it.
    if (wasRunning)
        takeRequests (now);
    else if (m.tempoChanged.exchange (false))
    {
        // While stopped, the tempo is taken up just for display and for the phase calculation; the
        // tempo program can wait, as startRun() sets it again.
        userTempo = MetroTempoProgram::clampTempo (m.tempo.load());
        appliedScale = clampScale (m.sequenceTempoScale.load());
    }

    // A pan written directly (with its target) jumps there; otherwise gain and pan
    // glide from their last values to the targets over the whole block.
    const float writtenPan = m.pan.load();
    // publish() writes outPan back to m.pan, so a value that differs from lastPublishedPan was
    // written from outside since the last block.
    if (writtenPan != lastPublishedPan)
        outPan = clampUnit (writtenPan, outPan);
    const float gain = m.gain.load();
    const Glide glide{ outGain, std::isfinite (gain) ? std::max (0.0f, gain) : 0.0f, outPan,
                       clampUnit (m.targetPan.load(), outPan), n };

    for (int done = 0; done < n;)
    {
        // A 10000-sample block with a 4096-sample bus is rendered as 4096, 4096 and 1808 samples.
        const int len = std::min (n - done, (int)bus.size());
        std::fill (bus.begin(), bus.begin() + len, 0.0f);
        if (wasRunning)
        {
            chunkStart = now;
            // A finished run schedules nothing more, yet its clock and the voices carry on, so
            // sounds already begun can ring out.
            if (!finished)
                advance (now, len);
            now += len;
        }
        voices.render (bus.data(), len);
        writeOutput (info, done, len, glide);
        done += len;
    }

    outGain = glide.gainTo;
    // Must be set before publish() stores outPan; if the two differed, the next block would take
    // the transport's own value for an outside write and jump.
    outPan = lastPublishedPan = glide.panTo;
    publish();
}

void MetronomeTransport::writeOutput (const juce::AudioSourceChannelInfo& info, int offset, int numSamples,
                                      const Glide& g) noexcept
{
    auto& buffer = *info.buffer;
    const int channels = buffer.getNumChannels();
    const int first = info.startSample + offset;
    const float step = 1.0f / (float)g.blockSamples;

    auto write = [&] (int channel, float from, float to)
    {
        auto* out = buffer.getWritePointer (channel, first);
        // The ramp spans the whole block, not the chunk: gliding from 0 to 1 over 8192 samples,
        // the chunk at offset 4096 starts at 0.5. The last sample stops one step short of the
        // target, which is where the next block begins.
        const float delta = (to - from) * step;
        float level = from + delta * (float)offset;
        for (int i = 0; i < numSamples; ++i, level += delta)
            out[i] = bus[(size_t)i] * level;
    };

    if (channels == 1)
    {
        write (0, g.gainFrom, g.gainTo);
        return;
    }
    if (channels >= 2)
    {
        // The pan law is evaluated at both ends of the block and the side levels run in a straight
        // line between them.
        write (0, panLeft (g.gainFrom, g.panFrom), panLeft (g.gainTo, g.panTo));
        write (1, panRight (g.gainFrom, g.panFrom), panRight (g.gainTo, g.panTo));
    }
    for (int c = 2; c < channels; ++c)
        buffer.clear (c, first, numSamples);
}

//==============================================================================
void MetronomeTransport::startRun() noexcept
{
    wasRunning = true;
    finished = false;
    now = chunkStart = 0;
    barsPlayed = 0;
    nextBarTime = 0;
    nextBarContinues = false;
    restartPhase = 0;
    restartContinues = false;
    cut = CutAction::none;
    bar.active = false;
    bar.numPieces = 0;

    // The flag is cleared before the tempo is read, so a change arriving in between raises it
    // again instead of being lost.
    m.tempoChanged.store (false);
    userTempo = lastTempo = MetroTempoProgram::clampTempo (m.tempo.load());
    appliedScale = clampScale (m.sequenceTempoScale.load());
    appliedMultiplier = clampScale (m.tempoMultiplier.load());
    program.setConstant (userTempo);
    timedSteps = 0;
    timedEntry = -1;
    lastBeatScale = 1.0;
    lastNoteBase = 4;

    itemActive = false;
    itemIndex = -1;
    itemBar = 0;
    itemBeat = liveBeat = 0;
    itemStartSample = 0;
    beatsInItem = 0;

    countInActive = silentAfterCountIn = false;
    randomChoiceA = randomChoiceB = -1;
    currentBeatRandomSilent = false;

    m.runFinished.store (false);
    m.endOfSequence.store (false);
    m.droneMuted.store (false);
    m.countingIn.store (false);
    m.countInPosition.store (0);
    m.beatsPlayedInItem.store (0);
    m.barNumber.store (0);
    if (m.countInEnabled.load())
        m.countInPending.store (true);

    if (m.resetPositionRequest.exchange (false))
    {
        barsPlayed = std::max (0, m.resetBar.load());
        m.countInPosition.store (std::max (0, m.resetCountInPosition.load()));
        const double beat = m.resetBeat.load();
        restartPhase = std::isfinite (beat) && beat > 0.0 ? beat : 0.0;
    }
    // Comes after the tempo and scales are set, because outsidePhase() multiplies by them, and
    // after the position reset, so that an outside phase replaces the reset beat.
    if (m.resetPhaseRequest.exchange (false))
        restartPhase = outsidePhase();

    m.running.store (true);
}

void MetronomeTransport::stopRun() noexcept
{
    wasRunning = false;
    bar.active = false;
    countInActive = false;
    m.running.store (false);
    m.countingIn.store (false);
}

// Returns a beat within the bar, from 0 up to but not including its length. With scales of 1, 3
// seconds at 120 BPM are 6 beats, which is beat 2 of a 4-beat bar. Negative or non-finite input
// gives 0.
double MetronomeTransport::outsidePhase() const noexcept
{
    // With a Link session the bar began at linkBarStartTime (host seconds at the
    // output); otherwise the outside timeline gives its beat directly.
    const double out = m.linkOutputTime.load(), barStart = m.linkBarStartTime.load();
    double beats = m.externalBeatPhase.load();
    if (out > 0.0 && barStart > 0.0 && out >= barStart)
        beats = (out - barStart) * userTempo * appliedScale * appliedMultiplier / 60.0;
    if (!std::isfinite (beats) || beats < 0.0)
        return 0.0;
    const int perBar = std::max (1, bar.active ? bar.beats : m.beatsPerBar.load());
    return std::fmod (beats, (double)perBar);
}

// Runs once per block, before any chunk is scheduled. A position reset leaves no active bar, so a
// phase request pending alongside it is kept for a later block; its exchange stands last in the
// condition so that a count-in does not consume it either.
void MetronomeTransport::takeRequests (std::int64_t blockStart) noexcept
{
    if (m.resetPositionRequest.exchange (false))
    {
        barsPlayed = std::max (0, m.resetBar.load());
        m.countInPosition.store (std::max (0, m.resetCountInPosition.load()));
        // The item playing starts over.
        itemBar = 0;
        itemBeat = 0;
        itemStarted = false;
        const double beat = m.resetBeat.load();
        restartAt (blockStart, std::isfinite (beat) && beat > 0.0 ? beat : 0.0, false);
    }
    // A count-in keeps its own count; the bars after it take the phase up.
    if (bar.active && !bar.countIn && m.resetPhaseRequest.exchange (false))
        restartAt (blockStart, outsidePhase(), true);

    // When changes are not to apply at once, the tempo and change flags are left set here and the
    // bar keeps its timing.
    const bool atOnce = m.applyChangesAtOnce.load();
    if (atOnce && m.tempoChanged.load())
    {
        adoptTempo();
        replanFromNextBeat();
    }
    // The multiplier has no change flag, so it is compared every block, after clamping, and takes
    // effect at the next beat whether or not changes apply at once.
    if (clampScale (m.tempoMultiplier.load()) != appliedMultiplier)
    {
        appliedMultiplier = clampScale (m.tempoMultiplier.load());
        replanFromNextBeat();
    }

    if (bar.active && !bar.countIn && atOnce)
    {
        if (!usingItems() && m.patternChangePending.load())
            cutBarAtNextBeat (CutAction::takePattern);
        else if (usingItems() && m.sequenceChangePending.load())
            cutBarAtNextBeat (CutAction::changeItem);
    }
    if (bar.active && bar.countIn && (!m.countInEnabled.load() || !m.countingIn.load()))
        cutBarAtNextBeat (CutAction::endCountIn);

    // Recomputed every block, so the limit can move during a run: 60 seconds at 44100 Hz is sample
    // 2646000, and -1 stands for no limit.
    const double limit = m.overallTimeLimit.load();
    limitSample = std::isfinite (limit) && limit > 0.0 ? (std::int64_t)std::llround (limit * rate) : -1;
}

// Drops the bar at once, so advance() begins a new one whose beat `phase` falls exactly at `time`.
// The old anchor cannot carry over such a jump, and a cut still waiting is discarded with its bar.
void MetronomeTransport::restartAt (std::int64_t time, double phase, bool continues) noexcept
{
    bar.active = false;
    nextBarTime = (long double)time;
    nextBarContinues = false;
    restartPhase = phase;
    restartContinues = continues;
    cut = CutAction::none;
}

// Changes the tempo program but not the pieces of the bar in progress; those follow when the
// caller replans.
void MetronomeTransport::adoptTempo() noexcept
{
    m.tempoChanged.store (false);
    userTempo = MetroTempoProgram::clampTempo (m.tempo.load());
    appliedScale = clampScale (m.sequenceTempoScale.load());
    if (itemActive && usingItems())
    {
        itemCarriedTempo = userTempo;
        if (const auto* item = currentItem())
            program.setUp (*item, itemBeatsTotal, itemCarriedTempo);
    }
    else
    {
        program.setConstant (userTempo);
    }
}

//==============================================================================
void MetronomeTransport::advance (std::int64_t from, int numSamples) noexcept
{
    const std::int64_t to = from + numSamples;
    // Each pass begins or ends a bar; a bar is many samples long, so this bound only
    // guards against a pattern that could never end.
    for (int guard = 0; guard < 4096 && !finished; ++guard)
    {
        if (!bar.active)
        {
            beginBar();
            if (!bar.active)
                break;
        }

        // The end is worked out anew on each pass, since beginning a bar may change both its
        // pieces and its end beat.
        const std::int64_t barEnd = sampleAt (bar.endBeat, 1);
        std::int64_t until = std::min (to, barEnd);
        // A limit falling exactly on the bar line ends the run before another bar can begin. A
        // limit moved into the past also counts, and leaves an empty range to schedule.
        const bool limitHere = limitSample >= 0 && limitSample < to && limitSample <= barEnd;
        if (limitSample >= 0)
            until = std::min (until, limitSample);
        scheduleEvents (from, until);

        if (limitHere)
        {
            finishRun (false);
            break;
        }
        // A bar ending exactly at the chunk's end is still finished here, so the next one begins
        // with its first beat at `to`.
        if (barEnd > to)
            break;
        finishBar();
    }
}

//==============================================================================
long double MetronomeTransport::lawFactor (double beatsPerTempoBeat) const noexcept
{
    // The factor divided by a tempo gives samples per beat: at 44100 Hz with all scales 1 it is
    // 2646000, so 120 BPM gives 22050 samples. Sequence items ignore the live tempo ratio.
    const double liveRatio = usingItems() ? 1.0 : clampScale (m.tempoRatio.load());
    return 60.0L * (long double)rate /
           ((long double)beatsPerTempoBeat * (long double)appliedScale * (long double)liveRatio *
            (long double)appliedMultiplier);
}

// Takes the beat position as the fraction num/den and needs at least one piece. The comparison
// stays in integers: position 3/2 lies before a piece starting at beat 2 because 2 * 2 > 3.
// Searching from the back lets a newer piece win over an older one with the same first beat.
long double MetronomeTransport::timeAt (std::int64_t num, std::int64_t den) const noexcept
{
    int i = bar.numPieces - 1;
    while (i > 0 && bar.pieces[(size_t)i].fromBeat * den > num)
        --i;
    const auto& p = bar.pieces[(size_t)i];
    return p.anchorTime + p.law.samplesFor (num - p.anchorBeat * den, den);
}

std::int64_t MetronomeTransport::sampleAt (std::int64_t num, std::int64_t den) const noexcept
{
    return (std::int64_t)std::llroundl (timeAt (num, den));
}

// The inverse of timeAt(): picks the last piece already begun at `time` and solves its law for the
// beat.
long double MetronomeTransport::beatsAtTime (long double time, const Piece** piece) const noexcept
{
    int i = bar.numPieces - 1;
    while (i > 0 && timeAt (bar.pieces[(size_t)i].fromBeat, 1) > time)
        --i;
    const auto& p = bar.pieces[(size_t)i];
    if (piece != nullptr)
        *piece = &p;
    return (long double)p.anchorBeat + p.law.beatsFor (time - p.anchorTime);
}

// Lays out the bar's timing from fromBeat to its end. anchorTime is the moment anchorFraction of a
// beat after anchorBeat, so a bar entered at beat 2.25 passes 2 and 0.25. May shorten the bar when
// the tempo program stops at its limits.
void MetronomeTransport::appendPieces (long double anchorTime, std::int64_t anchorBeat, long double anchorFraction,
                                       std::int64_t fromBeat, bool tryContinue, std::int64_t shift) noexcept
{
    const std::int64_t b0 = bar.itemBeat;
    const long double factor = lawFactor (bar.main.beatScale);
    auto seg = program.segmentAt (b0 + anchorBeat, timedSteps);

    auto& first = bar.pieces[(size_t)bar.numPieces++];
    first.fromBeat = fromBeat;
    first.segment = seg;
    // The factor must match exactly, so a changed scale starts a new anchor. A ramp also depends
    // on the beat within its item, hence the same-item condition.
    if (tryContinue && carry.segment.sameLawAs (seg) && carry.law.factor == factor &&
        (seg.slope == 0.0 || carryFromSameItem))
    {
        // The same law goes on: keep its anchor, so no rounding ever accumulates.
        first.anchorTime = carry.anchorTime;
        // Restates the old anchor in the new bar's beats: after a 4-beat bar anchored at beat 0 it
        // lies at -4, then at -8.
        first.anchorBeat = carry.anchorBeat - shift;
        first.law = carry.law;
    }
    else
    {
        // A ramp may have begun before the anchor: from 100 BPM with slope 2, an anchor 3 beats in
        // starts at 106.
        const auto beatsIn = (long double)(b0 + anchorBeat - seg.startBeat);
        first.law = { factor, (long double)seg.tempo0 + (long double)seg.slope * beatsIn, (long double)seg.slope };
        first.anchorBeat = anchorBeat;
        first.anchorTime = anchorTime - first.law.samplesForBeats (anchorFraction);
    }

    const bool stops = program.stopsOnLimit();
    if (stops && seg.leavesLimits && seg.startBeat >= b0 + fromBeat)
    {
        bar.endBeat = (int)std::clamp<std::int64_t> (seg.startBeat - b0, bar.firstBeat, bar.endBeat);
        bar.finishAtEnd = true;
        return;
    }

    // Later laws of the tempo map within the bar: ramps beginning or ending, steps.
    std::int64_t e = seg.endBeat;
    while (e < b0 + bar.endBeat && bar.numPieces < maxPieces)
    {
        const std::int64_t x = e - b0;
        // Read before the new piece is appended, so the time still comes from the law that is
        // ending and the two join without a gap.
        const auto t = timeAt (x, 1);
        seg = program.segmentAt (e, timedSteps);
        if (stops && seg.leavesLimits)
        {
            bar.endBeat = (int)std::max<std::int64_t> (bar.firstBeat, x);
            bar.finishAtEnd = true;
            return;
        }
        auto& p = bar.pieces[(size_t)bar.numPieces++];
        p.fromBeat = p.anchorBeat = x;
        p.anchorTime = t;
        p.law = { factor, (long double)seg.tempo0, (long double)seg.slope };
        p.segment = seg;
        // Moves on by at least one beat even if a segment reports no length, so the loop must end.
        e = std::max (seg.endBeat, e + 1);
    }
}

int MetronomeTransport::nextUnplayedBeat() const noexcept
{
    if (bar.countIn)
        return (int)bar.nextCount;
    const auto s = (std::int64_t)bar.main.subdivisions;
    // Rounds up to the next whole beat: with 4 subdivisions, index 4 gives beat 1, while index 5
    // gives beat 2 because beat 1 has already started.
    return (int)((bar.nextMain + s - 1) / s);
}

// The next unplayed beat keeps its time and the new tempo runs from there, so nothing already
// scheduled moves. With no beat left in the bar it changes nothing.
void MetronomeTransport::replanFromNextBeat() noexcept
{
    if (!bar.active)
        return;
    const int j = std::max (nextUnplayedBeat(), bar.firstBeat);
    if (j >= bar.endBeat)
        return;

    // Pieces before beat j stay; from j on the bar follows the new tempo.
    const auto t = timeAt (j, 1);
    // The first piece is kept even when it starts at j; the piece added below then takes
    // precedence in timeAt().
    while (bar.numPieces > 1 && bar.pieces[(size_t)bar.numPieces - 1].fromBeat >= j)
        --bar.numPieces;
    if (bar.countIn)
    {
        auto& p = bar.pieces[(size_t)bar.numPieces++];
        p.fromBeat = p.anchorBeat = j;
        p.anchorTime = t;
        p.law = { countInFactor(), (long double)tempoAtBarStart(), 0.0L };
        p.segment = program.segmentAt (bar.itemBeat, timedSteps);
        return;
    }
    appendPieces (t, j, 0.0L, j, false, 0);
}

// Can shorten the bar but not lengthen it, so repeated calls in later blocks do no harm. If no
// beat is left to cut, the action is simply recorded.
void MetronomeTransport::cutBarAtNextBeat (CutAction action) noexcept
{
    const int j = std::max (nextUnplayedBeat(), bar.firstBeat);
    if (j < bar.endBeat)
        bar.endBeat = j;
    cut = action;
}

//==============================================================================
void MetronomeTransport::publish() noexcept
{
    const double liveRatio = wasRunning && usingItems() ? 1.0 : clampScale (m.tempoRatio.load());
    m.sampleRate.store (rate);
    m.tempoScale.store (appliedMultiplier * liveRatio);
    m.appliedSequenceTempoScale.store (appliedScale);
    m.pan.store (outPan);
    if (!wasRunning)
    {
        m.currentTempo.store (userTempo);
        return;
    }

    m.runElapsedSeconds.store ((double)now / rate);
    // Between bars the bar fields keep their last published values.
    if (!bar.active || bar.numPieces == 0)
        return;

    const Piece* piece = nullptr;
    const auto x = beatsAtTime ((long double)now, &piece);
    const auto tempoNow = piece->law.tempoAfter (x - (long double)piece->anchorBeat);
    // Counts down from 1 at the start of the bar to 0 at its end: beat 1 of 4 gives 0.75.
    const double phase = 1.0 - std::clamp ((double)x / (double)bar.beats, 0.0, 1.0);

    m.barPhase.store (phase);
    m.beatsPerBar.store (bar.beats);
    m.beatScale.store (bar.main.beatScale);
    m.subdivisions.store (bar.main.subdivisions);
    m.currentTempo.store ((double)tempoNow);
    // Clicks (count-in units in a count-in) a minute before the scales.
    const double perTempoBeat =
        bar.countIn ? countInPattern.unitScale * (countInKindUsed == 2 ? 2.0 : 1.0) : bar.main.beatScale;
    m.effectiveTempo.store ((double)tempoNow * perTempoBeat);
    // The scales are already part of the factor, so this is the real beat length at this instant
    // and changes during a ramp.
    m.samplesPerBeat.store ((double)(piece->law.factor / tempoNow));
    m.polyBeatsPerBar.store (bar.countIn ? 0 : bar.poly.beatsPerBar);
    m.polyActive.store (!bar.countIn && bar.polyBeats);
    m.barSilenced.store (!bar.countIn && bar.silenced);
    m.beatRandomlySilenced.store (!bar.countIn && currentBeatRandomSilent);
    m.countInPolyBeatsPerBar.store (0);
    if (itemActive)
        m.itemElapsedSeconds.store ((double)std::max<std::int64_t> (0, now - itemStartSample) / rate);
    else
        m.itemElapsedSeconds.store ((double)now / rate);

    const auto& seg = piece->segment;
    m.tempoEntryIndex.store (seg.entryIndex);
    double progress = seg.rampProgress;
    // Measured by tempo rather than by beats, which works in both directions: 110 on a ramp from
    // 100 to 140 gives 0.25, as does 130 on the way from 140 to 100.
    if (seg.slope != 0.0 && seg.rampTo != seg.rampFrom)
        progress = std::clamp (((double)tempoNow - seg.rampFrom) / (seg.rampTo - seg.rampFrom), 0.0, 1.0);
    m.rampStartTempo.store (seg.entryIndex >= 0 ? seg.rampFrom : 0.0);
    m.rampEndTempo.store (seg.entryIndex >= 0 ? seg.rampTo : 0.0);
    m.rampProgress.store (seg.entryIndex >= 0 ? progress : 0.0);
}
} // namespace KavoAudio
