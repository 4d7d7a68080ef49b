// The tone generator's voice slots: starting, stopping, sustaining and re-sounding
// notes on the synthesiser, the key changes a player's notes can make, and the
// played notes handed to the statistics.
#include "controller/ActionBridge.h"
#include "controller/ChordRootDetector.h"
#include "engine/HostTime.h"
#include "engine/PatchConfig.h"
#include "engine/SynthEngine.h"
#include "midi/MidiSettingsManager.h"
#include "state/AppState.h"
#include "state/StatsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** A second press of the same note within this many milliseconds is a double tap. */
constexpr juce::uint32 doubleTapMs = 500;

/** Each voice already sounding scales a new note's expression by 10 to the
    minus this (about 1.33 dB), so that a chord does not grow much louder than a
    single note. */
constexpr double expressionExponentPerVoice = 2.0 * 0.03333;

// Controller 11 is MIDI's expression controller, and 8192 is the middle of the 14-bit pitch bend
// range 0 to 16383, so a bend of 8192 leaves the pitch alone.
constexpr int expressionController = 11;
constexpr int pitchBendCentre = 8192;

/** Room in the synthesiser's collector for the messages of the notes started
    between two audio blocks, so that a voice started on the audio thread never
    makes it grow. Bytes. */
constexpr size_t collectorBytes = 65536;

bool isValidSlot (int slot) noexcept
{
    return slot >= 0 && slot < ActionBridge::numVoiceSlots;
}

bool isMovableDo (int notation) noexcept
{
    return notation == kNotationMoveableDo || notation == kNotationMoveableDoAsc || notation == kNotationMoveableDoDesc;
}

/** A pitch the synthesiser can sound: finite and within MIDI's note numbers once rounded. */
bool isPlayablePitch (float pitch) noexcept
{
    // Both ends are exclusive because of the rounding: 127.4 becomes note 127, while 127.5 would
    // become 128, which is no MIDI note. The finite test also refuses NaN and infinities.
    return std::isfinite (pitch) && pitch > -0.5f && pitch < 127.5f;
}

/** Semitones brought into -6..6 by one octave at most, as the key offsets are. */
float foldToTritone (float semitones) noexcept
{
    // A value of 7 becomes -5 and -11 becomes 1, while exactly 6 or -6 stays as it is. Only one
    // octave is ever taken off or added, so 20 would give 8; the input must lie within -18 to 18
    // for the result to be in range.
    if (semitones > 6.0f)
        return semitones - 12.0f;
    if (semitones < -6.0f)
        return semitones + 12.0f;
    return semitones;
}

double wallClockSeconds()
{
    return (double)juce::Time::currentTimeMillis() * 0.001;
}

AppState& appState()
{
    return *AppState::getInstance();
}
} // namespace

//==============================================================================
/** The lock of every voice operation; on the message thread it also refreshes the
    settings the operation reads, so the audio thread always finds a copy made
    under the same lock. */
class ActionBridge::VoiceScope
{
public:
    // The lock is re-entrant, so voice operations can call each other and each open its own scope
    // on the same thread.
    explicit VoiceScope (ActionBridge& b)
        : lock (b.voiceLock)
    {
        // The flag is set only while the audio thread holds this lock, so reading it after the
        // lock is taken tells which side is running. The audio side must skip the refresh, since
        // that reserves memory and reads the live configuration.
        if (!b.inAudioVoiceCall)
            b.refreshVoiceSettings();
    }

private:
    const juce::ScopedLock lock;
    JUCE_DECLARE_NON_COPYABLE (VoiceScope)
};

void ActionBridge::refreshVoiceSettings()
{
    auto& state = appState();
    // The audio thread appends to these only within the room reserved here.
    for (auto* list : { &toneNoteStats, &intervalNoteStats })
        if (list->capacity() < noteStatsCapacity)
            list->reserve (noteStatsCapacity);

    // While the engine is stopped the copy holds a null synthesiser, and messages sent from the
    // audio thread are then dropped.
    auto* synth = engineRunning ? state.synthEngine : nullptr;
    // The room is reserved once for each synthesiser: the pointer remembers which one has it, so a
    // replaced synthesiser gets its own reservation at the next voice operation.
    if (synth != nullptr && synth != collectorReservedFor)
    {
        synth->midiCollector.ensureStorageAllocated (collectorBytes);
        collectorReservedFor = synth;
    }

    const auto* midi = state.midiSettingsManager;
    const bool bendsAllowed = midi == nullptr || midi->allowPitchBend;

    voiceSettings.synth = synth;
    voiceSettings.transposeOffset = getTransposeOffset();
    voiceSettings.respectVelocity = state.config.respect_ext_velocity;
    voiceSettings.autoLimitVolume = state.config.auto_limit_volume_new;
    voiceSettings.bendRange = state.pitchBendRange;
    // The wheel position becomes semitones. With a range of 2, a value of 12288 is 4096 steps
    // above the centre, half of the upper side, and gives +1 semitone. This is added to a note's
    // own fraction whenever a voice starts or is sounded again.
    voiceSettings.heldBend =
        bendsAllowed ? (float)(lastBendValue - pitchBendCentre) / (float)pitchBendCentre * state.pitchBendRange : 0.0f;
}

float ActionBridge::getTransposeOffset() const
{
    const auto& config = appState().config;
    if (!isMovableDo (config.notation_type))
        return (float)config.transpose_note;

    // Movable-Do syllables name degrees of the key, so the key itself transposes.
    float key = std::fmod (config.key_note, 12.0f);
    if (key > 6.0f)
        key -= 12.0f;
    // The key is cut to whole semitones toward zero after the fold: a key of 7 gives -5, and 7.5
    // gives -4.5 and then -4.
    return std::trunc (key);
}

//==============================================================================
int ActionBridge::playNoteWithVelocity (float note, float velocity, int voiceId, bool clearSustainOnRepeat,
                                        int maxVoices, bool internal)
{
    // Returns the slot that sounds the note, or -1 when nothing new sounds. A result of -1 does
    // not mean that nothing happened: the key may have changed, other voices may have been sounded
    // again or a sustained note may have been silenced.
    const VoiceScope scope (*this);
    // Tested before any voice or key is touched, so an unplayable pitch leaves everything as it
    // was, including the voice in the slot the caller named.
    if (!isPlayablePitch (voiceSettings.transposeOffset + note))
        return -1;

    const auto now = juce::Time::getMillisecondCounter();
    const int limit = juce::jlimit (0, numVoiceSlots, maxVoices);
    const int rounded = juce::roundToInt (note);
    // Counted before the named slot is stopped, so a voice about to be replaced still counts in
    // the key decision and in the expression level below.
    const int sounding = countSoundingSlots();

    if (voiceId >= 0)
        stopNote (voiceId, internal);

    float target = voiceSettings.transposeOffset + note;

    KeyDecision key;
    // With movable-Do notation the key is itself the transposition, so notes played there never
    // change it.
    if (!internal && !isMovableDo (appState().config.notation_type))
        key = decideKeyChange (note, rounded, sounding, now);

    if (!internal)
    {
        // Written only after the key decision, which compares this press with the one before;
        // written earlier, each press would look like a double tap of itself.
        lastNoteTime = now;
        lastNote = rounded;

        // Pressing a sustained note again silences it instead of doubling it.
        if (sustained)
            for (int s = 0; s < numVoiceSlots; ++s)
                if (voiceSlots[(size_t)s].active && voiceSlots[(size_t)s].requestedNote == rounded)
                {
                    stopNote (s, false);
                    if (clearSustainOnRepeat)
                        sustained = false;
                    key.play = false;
                    break;
                }

        // Notes the program schedules itself arrive tempered in their own key.
        auto& state = appState();
        if (state.config.use_custom_temperament && state.tuningManager != nullptr)
            target = state.tuningManager->applyTemperament (target, state.config.key_note);
        // Tempering can push a pitch at the edge out of the playable range, so it is tested again.
        // Only the sounding is called off here; a key change already decided still takes effect.
        if (!isPlayablePitch (target))
            key.play = false;
    }

    // A slot named by the caller is used as it is, whatever the voice limit. Otherwise the lowest
    // silent slot below the limit is taken.
    int slot = voiceId;
    if (voiceId < 0)
    {
        slot = -1;
        for (int s = 0; s < limit && slot < 0; ++s)
            if (!voiceSlots[(size_t)s].active)
                slot = s;

        // With every slot of the range sounding the first one gives way, unless
        // the note is not going to sound at all.
        if (slot < 0 && maxVoices > 0 && limit > 0 && key.play)
        {
            // When the program's own note takes the slot, the on-screen keyboard state is not told
            // of the release. The earlier value of the flag comes back at the end of this block.
            const juce::ScopedValueSetter<bool> suppress (mirrorSuppressed, internal || mirrorSuppressed);
            slot = 0;
            silenceSlot (slot, !mirrorSuppressed);
            voiceSlots[0].active = false;
        }
    }

    // Sent before the slot test, so listeners learn of a new key even when no slot is free for the
    // note.
    if (key.changed || key.retrigger)
        appState().tuningBroadcaster.sendChangeMessage();

    if (key.play && !isValidSlot (slot))
        return -1;

    // Done before the new note enters its slot; afterwards it would be moved and sounded a second
    // time along with the others.
    if (key.retrigger)
        retriggerActiveNotes (key.shift);

    if (!voiceSettings.respectVelocity)
        velocity = 1.0f;

    int expression = 127;
    // With no voice sounding the value is 127, with one it is 108 and with two 93: 10 to the power
    // -0.13332 is about 0.7357, times 127 is 93.4, cut to 93. The voices already sounding receive
    // the same value in the loop below, so the whole chord is levelled together.
    if (voiceSettings.autoLimitVolume)
        expression = (int)(std::pow (10.0, -sounding * expressionExponentPerVoice) * 127.0);
    for (int s = 0; s < numVoiceSlots; ++s)
        if (voiceSlots[(size_t)s].active)
            sendMidiMessage (
                juce::MidiMessage::controllerEvent (getChannelForSlot (s), expressionController, expression), true);

    if (!key.play)
        return -1;

    const int channel = getChannelForSlot (slot);
    // The pitch is split into the nearest note and a remainder for the bend: 60.3 is sent as note
    // 60 bent up by 0.3. Bend and expression go out before the note-on, so the note starts in tune
    // and at its level.
    const int sent = juce::roundToInt (target);
    const float fraction = target - (float)sent;
    handlePitchBend (nullptr, channel, fraction + voiceSettings.heldBend, 0.0);
    sendMidiMessage (juce::MidiMessage::controllerEvent (channel, expressionController, expression), true);
    const auto midiVelocity = (juce::uint8)juce::jlimit (0, 127, juce::roundToInt (127.0f * velocity));
    sendMidiMessage (juce::MidiMessage::noteOn (channel, sent, midiVelocity), true);

    if (!internal)
        keyboardState.noteOn (1, sent, velocity);

    const double hostNow = KavoAudio::get_current_host_time_secs();
    auto& v = voiceSlots[(size_t)slot];
    // Two numbers are kept. The note-off must name the note actually sent, after transposition and
    // tempering, while repeated presses and tap lookups compare the note as it was requested.
    v.sentNote = sent;
    v.requestedNote = rounded;
    v.item = voiceId;
    v.active = true;
    v.fraction = fraction;
    v.hostStartTime = hostNow;
    v.wallStartTime = wallClockSeconds();

    // A note after a long enough silence begins a new passage of played notes.
    if (lastNoteStopTime > 0.0 && hostNow > lastNoteStopTime + passageGap && hostNow > lastNoteStartTime + passageGap)
    {
        // Handing a passage to the statistics allocates memory, so the audio thread only notes how
        // many entries belong to the ended passage. Notes added before the message thread gets
        // there lie behind that count and stay for the next passage.
        if (inAudioVoiceCall)
        {
            endedPassageNotes = toneNoteStats.size();
            voiceNotices.post (false, true);
        }
        else
        {
            pushRecentlyPlayedNotes (KavoAudio::tonegenStatsTones);
        }
    }
    lastNoteStartTime = hostNow;

    postNotesChanged();
    return slot;
}

// A double tap takes precedence over chord detection, and the result tells the caller what to do
// with the voices. The time difference is unsigned, so it stays right when the millisecond counter
// wraps round to zero.
ActionBridge::KeyDecision ActionBridge::decideKeyChange (float note, int roundedNote, int soundingCount,
                                                         juce::uint32 now)
{
    auto& config = appState().config;
    if (roundedNote == lastNote && now - lastNoteTime < doubleTapMs && config.double_tap_key_change)
        return doubleTapKeyChange (note, soundingCount);

    if (!config.auto_root_detect)
        return {};

    // The chord is the new note with the requested notes of the sounding voices, in ascending
    // order and without equal values, so a note doubled in two slots counts once.
    std::vector<float> pitches{ note };
    for (const auto& v : voiceSlots)
        if (v.active)
            pitches.push_back ((float)v.requestedNote);
    std::sort (pitches.begin(), pitches.end());
    pitches.erase (std::unique (pitches.begin(), pitches.end()), pitches.end());

    const auto root = ChordRootDetector::findRoot (pitches);
    if (!root.has_value())
        return {};
    // A root of zero or below is not used as a key: the new note itself becomes the key, just as
    // after a double tap.
    if (*root <= 0.0f)
        return doubleTapKeyChange (note, soundingCount);

    KeyDecision key;
    // The root is turned into a pitch class after transposition: a root of 67 with a transposition
    // of 2 gives 69, which is 9 within the octave.
    const float newKey = std::fmod (*root + (float)config.transpose_note, 12.0f);
    // Re-sounding the other voices only matters when the tempered tuning moves
    // with the key.
    key.retrigger = config.use_custom_temperament && newKey != std::fmod (config.key_note, 12.0f);
    config.key_note = newKey;
    key.changed = true;
    return key;
}

// Makes the tapped note the key. With nothing sounding the note also plays; otherwise the sounding
// voices are struck again, shifted by the key's movement if the configuration asks for it. From
// key 0 without transposition, tapping 64 shifts them by 4 and tapping 67 by -5.
ActionBridge::KeyDecision ActionBridge::doubleTapKeyChange (float note, int soundingCount)
{
    auto& config = appState().config;
    KeyDecision key;
    key.changed = true;
    key.retrigger = soundingCount > 0;
    if (soundingCount > 0)
    {
        // The sounding voices move to the new key instead of the tapped note sounding.
        if (config.shift_drones_with_key)
            key.shift = foldToTritone (std::fmod (note, 12.0f) - (std::trunc (std::fmod (config.key_note, 12.0f)) -
                                                                  (float)config.transpose_note));
        key.play = false;
    }
    // Stored last, because the shift above is measured from the old key.
    config.key_note = std::fmod (note + (float)config.transpose_note, 12.0f);
    return key;
}

int ActionBridge::countSoundingSlots() const noexcept
{
    return (int)std::count_if (voiceSlots.begin(), voiceSlots.end(), [] (const VoiceSlot& v) { return v.active; });
}

//==============================================================================
void ActionBridge::silenceSlot (int slot, bool mirror)
{
    // Sends the release only. The slot stays marked active, so each caller must clear the flag
    // itself, or a later stop would release the note again.
    const auto& v = voiceSlots[(size_t)slot];
    sendMidiMessage (juce::MidiMessage::noteOff (getChannelForSlot (slot), v.sentNote, (juce::uint8)0), true);
    if (mirror)
        keyboardState.noteOff (1, v.sentNote, 0.0f);
}

// A slot out of range or already silent is ignored, so callers may stop a voice twice. An internal
// stop still records the note, but neither the keyboard state nor the listeners hear of it.
void ActionBridge::stopNote (int slot, bool internal)
{
    const VoiceScope scope (*this);
    if (!isValidSlot (slot) || !voiceSlots[(size_t)slot].active)
        return;

    auto& v = voiceSlots[(size_t)slot];
    silenceSlot (slot, !internal);
    v.active = false;
    v.holder = -1;
    if (v.hostStartTime > 0.0)
        recordStoppedNote (slot, KavoAudio::get_current_host_time_secs());
    if (!internal)
        postNotesChanged();
}

void ActionBridge::recordStoppedNote (int slot, double hostNow)
{
    const auto& v = voiceSlots[(size_t)slot];
    auto& list = slot < firstListenSlot ? toneNoteStats : intervalNoteStats;
    // The audio thread may append only while reserved room is left, since growing the list would
    // allocate. When it is full the entry is dropped, but the stop time below is still updated, so
    // the detection of passages keeps working.
    if (!inAudioVoiceCall || list.size() < list.capacity())
        list.push_back ({ v.sentNote, (float)(hostNow - v.hostStartTime), v.wallStartTime, 1 });
    lastNoteStopTime = hostNow;
}

void ActionBridge::stopAllNotes (bool)
{
    const VoiceScope scope (*this);
    bool stoppedAny = false;
    for (int s = 0; s < numVoiceSlots; ++s)
    {
        auto& v = voiceSlots[(size_t)s];
        if (!v.active)
            continue;
        silenceSlot (s, true);
        v.active = false;
        v.holder = -1;
        stoppedAny = true;
    }
    // One notice goes out after the loop, and only if a voice was sounding, so calling this during
    // silence disturbs no listener.
    if (stoppedAny)
    {
        pushRecentlyPlayedNotes (KavoAudio::tonegenStatsTones);
        postNotesChanged();
    }
}

bool ActionBridge::isSoundingInTapSlots (int note) const
{
    const juce::ScopedLock lock (voiceLock);
    return std::any_of (voiceSlots.begin(), voiceSlots.begin() + numTapSlots,
                        [note] (const VoiceSlot& v) { return v.active && v.requestedNote == note; });
}

// Stops every tap slot with this requested note, as the same note can sound in several, and
// returns how many were stopped; 0 means that none was sounding.
int ActionBridge::stopInTapSlots (int note, bool internal)
{
    const VoiceScope scope (*this);
    int stopped = 0;
    for (int s = 0; s < numTapSlots; ++s)
        if (const auto& v = voiceSlots[(size_t)s]; v.active && v.requestedNote == note)
        {
            stopNote (s, internal);
            ++stopped;
        }
    return stopped;
}

void ActionBridge::setSustained (bool on)
{
    const VoiceScope scope (*this);
    if (sustained == on)
        return;
    sustained = on;
    if (on)
        return;
    for (int s = 0; s < numVoiceSlots; ++s)
    {
        auto& v = voiceSlots[(size_t)s];
        // Releasing the sustain ends only the voices without a holder; a voice that still has one
        // goes on sounding.
        if (v.active && v.holder < 0)
        {
            silenceSlot (s, true);
            v.active = false;
        }
    }
}

//==============================================================================
void ActionBridge::retriggerActiveNotes (float semitones)
{
    const VoiceScope scope (*this);
    for (int s = 0; s < numVoiceSlots; ++s)
        if (voiceSlots[(size_t)s].active)
            retriggerNote (s, semitones, false);
    // The voices are sounded again without a notice each, and this single one covers them all.
    postNotesChanged();
}

void ActionBridge::retriggerNote (int slot, float semitones, bool post)
{
    const VoiceScope scope (*this);
    // A silent slot keeps its last note only as a record: sounding it again would
    // leave a note no operation ever stops.
    if (!isValidSlot (slot) || !voiceSlots[(size_t)slot].active)
        return;

    auto& state = appState();
    auto& v = voiceSlots[(size_t)slot];
    float lowest = 0.0f, highest = 127.0f;
    if (const auto* patch = state.currentPatch)
    {
        lowest = patch->min_pitch;
        highest = patch->max_pitch;
    }

    float pitch = (float)v.sentNote + semitones;
    float moved = semitones;
    // The pitch moves by whole octaves into the patch's range, so its name is kept, and the total
    // movement is tracked. With a highest pitch of 96, note 95 shifted by 5 gives 100, then 88,
    // and the movement becomes -7. The lower limit is applied last, so it wins if the range is
    // narrower than an octave.
    while (pitch > highest)
    {
        pitch -= 12.0f;
        moved -= 12.0f;
    }
    while (pitch < lowest)
    {
        pitch += 12.0f;
        moved += 12.0f;
    }

    // Must come before the slot receives its new note number, since the release is built from the
    // old one.
    silenceSlot (slot, true);

    if (state.config.use_custom_temperament && state.tuningManager != nullptr)
        pitch = state.tuningManager->applyTemperament (pitch, state.config.key_note);
    pitch = juce::jlimit (0.0f, 127.0f, pitch);
    const int sent = juce::roundToInt (pitch);
    const float fraction = pitch - (float)sent;
    const int channel = getChannelForSlot (slot);
    handlePitchBend (nullptr, channel, fraction + voiceSettings.heldBend, 0.0);
    // A voice sounded again gets full velocity, whatever it was first played with.
    sendMidiMessage (juce::MidiMessage::noteOn (channel, sent, (juce::uint8)127), true);
    keyboardState.noteOn (1, sent, 1.0f);

    v.sentNote = sent;
    v.fraction = fraction;
    // The requested note follows the movement, octave folds included. A voice with a holder keeps
    // its number, so a search for the note that was asked for still finds it.
    if (v.holder < 0)
        v.requestedNote += (int)moved;
    if (post)
        postNotesChanged();
}

//==============================================================================
void ActionBridge::handlePitchBend (juce::MidiKeyboardState*, int channel, float semitones, double)
{
    const VoiceScope scope (*this);
    // A range of zero or less cannot be divided by: the voice stays unbent.
    int value = pitchBendCentre;
    if (voiceSettings.bendRange > 0.0f && std::isfinite (semitones))
    {
        const double steps = std::round ((double)semitones / voiceSettings.bendRange * pitchBendCentre);
        // With a range of 2, half a semitone is 2048 steps and gives 10240. A full upward bend
        // would give 16384, one more than 14 bits can hold, so it stops at 16383; bends beyond the
        // lower end stop at 0.
        value = steps >= pitchBendCentre ? 16383 : steps < -(pitchBendCentre - 1) ? 0 : (int)steps + pitchBendCentre;
    }
    const int status = 0xe0 | (juce::jlimit (1, 16, channel) - 1);
    // The 14-bit value is sent as two 7-bit halves, the low one first: 10240 becomes 0 and 80.
    sendMidiMessage (juce::MidiMessage (status, value & 0x7f, value >> 7), true);
}

// Gives the time in seconds on the millisecond counter, the clock JUCE's MIDI collector measures
// its messages against. A drone note carries its planned place in the block instead, if the
// block's start is known.
double ActionBridge::stampSeconds() const noexcept
{
    if (inAudioVoiceCall && audioStamp > 0.0)
        return audioStamp;
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void ActionBridge::sendMidiMessage (const juce::MidiMessage& message, bool stamp)
{
    const juce::ScopedLock sl (voiceLock);
    // The audio thread uses the copy made under the lock rather than reading the application
    // state.
    auto* synth = inAudioVoiceCall ? voiceSettings.synth : (engineRunning ? appState().synthEngine : nullptr);
    if (synth == nullptr)
        return;
    if (!stamp)
    {
        synth->midiCollector.addMessageToQueue (message);
        return;
    }
    auto stamped = message;
    stamped.setTimeStamp (stampSeconds());
    synth->midiCollector.addMessageToQueue (stamped);
}

void ActionBridge::sendMidiMessageAllChannels (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (voiceLock);
    auto copy = message;
    // One stamp is taken for all sixteen copies and kept by sending them unstamped, so the
    // channels receive the message at the same moment.
    copy.setTimeStamp (stampSeconds());
    // Status bytes from 0xf0 up are system messages, which carry no channel, so they must not be
    // given one.
    const bool channelMessage = copy.getRawDataSize() > 0 && copy.getRawData()[0] < 0xf0;
    for (int channel = 1; channel <= 16; ++channel)
    {
        if (channelMessage)
            copy.setChannel (channel);
        sendMidiMessage (copy, false);
    }
}

//==============================================================================
void ActionBridge::postNotesChanged()
{
    if (inAudioVoiceCall)
        voiceNotices.post (true, false);
    else
        appState().notesStoppedBroadcaster.sendChangeMessage();
}

void ActionBridge::VoiceNotices::post (bool notesChanged, bool passageEnded) noexcept
{
    // The flags are set before the update is triggered, so the handler is sure to see them.
    // Several posts before it runs merge into one call.
    if (notesChanged)
        notesChangedPending.store (true);
    if (passageEnded)
        passageEndedPending.store (true);
    triggerAsyncUpdate();
}

void ActionBridge::VoiceNotices::handleAsyncUpdate()
{
    bridge.serveVoiceNotices (notesChangedPending.exchange (false), passageEndedPending.exchange (false));
}

void ActionBridge::serveVoiceNotices (bool notesChanged, bool passageEnded)
{
    const VoiceScope scope (*this);
    // The count may be back at zero by now, if the tones were pushed between the post and this
    // call; the passage is then already delivered.
    if (passageEnded && endedPassageNotes > 0)
        pushNotes (KavoAudio::tonegenStatsTones, endedPassageNotes);
    if (notesChanged)
        appState().notesStoppedBroadcaster.sendChangeMessage();
}

//==============================================================================
void ActionBridge::pushRecentlyPlayedNotes (KavoAudio::TonegenStatsMode mode)
{
    const VoiceScope scope (*this);
    pushNotes (mode, std::numeric_limits<size_t>::max());
}

void ActionBridge::pushNotes (KavoAudio::TonegenStatsMode mode, size_t count)
{
    auto* list = mode == KavoAudio::tonegenStatsTones       ? &toneNoteStats
                 : mode == KavoAudio::tonegenStatsIntervals ? &intervalNoteStats
                                                            : nullptr;
    // The count refers to the front of the tone list, which this push removes, so it would point
    // at the wrong notes if it were kept.
    if (mode == KavoAudio::tonegenStatsTones)
        endedPassageNotes = 0;
    if (list == nullptr || list->empty())
        return;

    // With a count of 5 and 7 notes in the list, the oldest five are taken and two stay. A count
    // above the size takes them all.
    const auto end = list->begin() + (std::ptrdiff_t)std::min (count, list->size());
    const std::vector<KavoAudio::TonegenNoteStatsInfo> passage (list->begin(), end);
    // Erasing keeps the vector's capacity, so the room reserved for the audio thread survives the
    // push.
    list->erase (list->begin(), end);

    if (auto* stats = appState().statsManager)
        stats->pushTonegenPitchStats (makeRecentNotesRecord (mode, passage));
}

KavoAudio::TonegenPitchStatsInfo
ActionBridge::makeRecentNotesRecord (KavoAudio::TonegenStatsMode mode,
                                     const std::vector<KavoAudio::TonegenNoteStatsInfo>& notes) const
{
    const auto& state = *AppState::getInstance();
    KavoAudio::TonegenPitchStatsInfo record;
    // Notes that are too short are left out. If none remains, the record has an empty list and the
    // current time as its timestamp.
    for (const auto& n : notes)
        if (n.duration >= minimumNoteSeconds)
            record.notes.push_back (n);

    const double now = wallClockSeconds();
    record.timestamp = now;
    if (!record.notes.empty())
    {
        double first = record.notes.front().timestamp, last = first;
        for (const auto& n : record.notes)
        {
            first = std::min (first, n.timestamp);
            last = std::max (last, n.timestamp + n.duration);
        }
        // The duration runs from the earliest start to the latest end, pauses and overlaps
        // included: notes starting at 100 for 2 seconds and at 101 for 3 seconds give 4 seconds,
        // stamped 100.
        record.duration = (float)(last - first);
        record.timestamp = std::min (now, first);
    }

    record.gapThreshold = (float)passageGap;
    record.instrument = state.config.patchname;
    record.rootKey = (int)state.config.key_note;
    record.transpose = state.config.transpose_note;
    if (state.tuningManager != nullptr)
        record.temperament = state.config.use_custom_temperament ? state.tuningManager->getTemperament() : "Equal";
    record.aReference = state.config.reference_freq;
    record.mode = mode;
    record.outputType = 1;
    return record;
}

//==============================================================================
KavoAudio::DroneSequencer::VoiceInterface ActionBridge::makeDroneVoiceInterface()
{
    {
        // Reserves the collector's room before the audio thread may add to it.
        const VoiceScope scope (*this);
    }
    KavoAudio::DroneSequencer::VoiceInterface voices;
    // Both functions hold a pointer to this controller, so it must outlive whoever keeps the
    // interface.
    voices.start = [this] (float note, float, float velocity, int sampleOffset)
    { return startDroneVoice (note, velocity, sampleOffset); };
    voices.stop = [this] (int voiceId, int sampleOffset) { return stopDroneVoice (voiceId, sampleOffset); };
    return voices;
}

void ActionBridge::beginDroneVoiceBlock (int numSamples, double sampleRate) noexcept
{
    if (sampleRate <= 0.0 || numSamples < 0)
    {
        // Zero marks the block's start as unknown, and the drone messages are then stamped with
        // the current time.
        droneBlockStart = 0.0;
        return;
    }
    // The synthesiser renders this block from the messages stamped since its last
    // block began, which on a steady device lies one block before now.
    droneBlockRate = sampleRate;
    // A block of 480 samples at 48000 Hz starts 10 ms before now, and a note at offset 240 is
    // stamped 5 ms after that start.
    droneBlockStart = juce::Time::getMillisecondCounterHiRes() * 0.001 - numSamples / sampleRate;
}

/** Marks the voice operations the audio thread runs: their messages carry the
    stamp of their sample offset and their notices are posted later. */
class ActionBridge::AudioVoiceCall
{
public:
    AudioVoiceCall (ActionBridge& b, int sampleOffset) noexcept
        : bridge (b)
    {
        bridge.inAudioVoiceCall = true;
        bridge.audioStamp = bridge.droneBlockStart > 0.0
                                ? bridge.droneBlockStart + std::max (0, sampleOffset) / bridge.droneBlockRate
                                : 0.0;
    }
    ~AudioVoiceCall()
    {
        bridge.inAudioVoiceCall = false;
        bridge.audioStamp = 0.0;
    }

private:
    ActionBridge& bridge;
    JUCE_DECLARE_NON_COPYABLE (AudioVoiceCall)
};

int ActionBridge::startDroneVoice (float note, float velocity, int sampleOffset) noexcept
{
    const juce::ScopedTryLock tryLock (voiceLock);
    if (!tryLock.isLocked())
        return KavoAudio::DroneSequencer::VoiceInterface::busy;
    // Declared after the lock and so destroyed before it: the audio marks are gone by the time
    // another thread can take the lock.
    const AudioVoiceCall call (*this, sampleOffset);
    // The offset is taken off here because the callee adds it again, so the sequencer's note
    // sounds at exactly the pitch given. As an internal note it also skips key changes and
    // tempering.
    const int slot =
        playNoteWithVelocity (note - voiceSettings.transposeOffset, velocity, -1, false, numVoiceSlots, true);
    return slot >= 0 ? slot : -1;
}

// False means that the lock was taken and the voice is untouched, so the stop has to be asked for
// again. True is also the answer for a slot that was already silent.
bool ActionBridge::stopDroneVoice (int voiceId, int sampleOffset) noexcept
{
    const juce::ScopedTryLock tryLock (voiceLock);
    if (!tryLock.isLocked())
        return false;
    const AudioVoiceCall call (*this, sampleOffset);
    stopNote (voiceId, true);
    return true;
}

//==============================================================================
int ActionBridge::MidiVoiceAdapter::playNoteWithVelocity (float note, float velocity, int voiceId,
                                                          bool clearSustainOnRepeat, int maxVoices, bool internal)
{
    // The adapter holds no state of its own: each call goes straight to the controller, which does
    // the locking.
    return bridge.playNoteWithVelocity (note, velocity, voiceId, clearSustainOnRepeat, maxVoices, internal);
}

void ActionBridge::MidiVoiceAdapter::stopNote (int slot, bool internal)
{
    bridge.stopNote (slot, internal);
}

void ActionBridge::MidiVoiceAdapter::stopAllNotes (bool unused)
{
    bridge.stopAllNotes (unused);
}

void ActionBridge::MidiVoiceAdapter::setSustained (bool on)
{
    bridge.setSustained (on);
}

bool ActionBridge::MidiVoiceAdapter::isSustained() const
{
    return bridge.isSustained();
}

void ActionBridge::MidiVoiceAdapter::handlePitchBend (int channel, float semitones)
{
    // The null keyboard state and the zero fill parameters that the controller's function does not
    // read.
    bridge.handlePitchBend (nullptr, channel, semitones, 0.0);
}
