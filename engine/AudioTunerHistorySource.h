#pragma once

#include "engine/AudioTunerHistoryInfo.h"

#include <vector>

namespace KavoAudio
{
/** What the views that follow played notes need of a pitch detector: its ring
    of note starts and the controls of that ring. All calls are for the message
    thread; the records are written by the detector's analysis thread. */
class AudioTunerHistorySource
{
public:
    virtual ~AudioTunerHistorySource() = default;

    /** Appends the records between the read and the write position, oldest
        first, and moves the read position past them. Returns how many. */
    virtual int consumeHistory (std::vector<AudioTunerHistoryInfo>& out) = 0;

    /** Appends the same records without moving the read position. */
    virtual int readHistory (std::vector<AudioTunerHistoryInfo>& out) const = 0;

    /** The sample rate in which the records' times count. */
    virtual double getSampleRate() const = 0;

    /** Records are appended only while recording is on (it is on at first). */
    virtual void setHistoryRecording (bool shouldRecord) = 0;

    /** Forgets the note now sounding, so that the next note heard starts a new
        record (taken at the detector's next analysis step). */
    virtual void clearNoteStart() = 0;

    /** Drops every record not yet read. */
    virtual void clearHistory() = 0;
};
} // namespace KavoAudio
