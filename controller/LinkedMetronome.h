#pragma once

/** What the Ableton Link step reads and writes of the metronome, so that the step
    can follow a session without knowing the metronome's class (and tests can watch
    it). Every call comes from the audio thread: implementations only read and write
    the metronome's atomic fields. */
class LinkedMetronome
{
public:
    virtual ~LinkedMetronome() = default;

    /** BPM the metronome clicks at now, before its tempo scales. */
    virtual double getEffectiveTempo() const = 0;
    virtual int getBeatsPerBar() const = 0;
    /** Sets the tempo (BPM) and the flag with which the metronome takes it over. */
    virtual void setTempo (double bpm) = 0;
    /** Host seconds at the output of the current block; 0 lets the metronome keep
        its own time. */
    virtual void setLinkOutputTime (double hostSeconds) = 0;
    /** Host seconds, at the output, at which the session's current bar began, as
        the metronome last took it over. */
    virtual double getLinkBarStartTime() const = 0;
    /** Takes over a new bar start and asks the metronome to move its bar phase to it. */
    virtual void alignToLinkBar (double barStartHostSeconds) = 0;
};
