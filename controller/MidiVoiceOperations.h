#pragma once

/** The tone-generator voice operations that incoming MIDI plays through, as the
    controller's voices offer them. The MIDI input path reads and writes the voice
    slots' `active`, `requestedNote`, `fraction` and `holder` itself and calls these
    for everything that sounds. Message thread only. */
class MidiVoiceOperations
{
public:
    virtual ~MidiVoiceOperations() = default;

    /** Starts a voice; the slot it plays in, or -1 when nothing was started. */
    virtual int playNoteWithVelocity (float note, float velocity, int voiceId, bool clearSustainOnRepeat, int maxVoices,
                                      bool internal) = 0;
    virtual void stopNote (int slot, bool internal) = 0;
    virtual void stopAllNotes (bool) = 0;
    /** Releasing stops every sounding slot that no key holds any more. */
    virtual void setSustained (bool on) = 0;
    virtual bool isSustained() const = 0;
    /** Bends the voices of one MIDI channel (1..16) by a number of semitones. */
    virtual void handlePitchBend (int channel, float semitones) = 0;
};
