#pragma once

#include "model/NotationType.h"
#include "model/PitchTemperament.h"
#include "model/StringTuning.h"

#include <atomic>
#include <memory>
#include <vector>

namespace KavoAudio
{
/** The note-name and temperament catalogue, with the string tunings.

    Threads: everything but applyTemperament() belongs to the message thread. The
    temperament applyTemperament() uses is an immutable copy of the current one,
    published through an atomic pointer whenever the selection is made or remade, so
    edits of the lists below can never race with the audio or analysis threads. */
class TuningManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The current temperament became another one (or equal temperament) without
            the caller choosing it, e.g. because it was removed; getTemperament()
            names the new one. Message thread. */
        virtual void currentTemperamentChanged (TuningManager&) {}
    };

    /** Empty lists and equal temperament; populateDefaults() installs the factory list. */
    TuningManager();
    ~TuningManager();

    //==============================================================================
    // Note names. Negative notes are folded into the pitch classes 0..11 by octaves.

    /** The name with accidental in the notation and spelling, then the octave number
        (C4 = 60; Carnatic and Hindustani put "-" between name and octave). */
    static juce::String getNoteName (int note, NotationType notation, AccidentalOverride accidentals = kAccidentalsOwn,
                                     bool unused = false);

    /** The name of the note's pitch class in the notation, without octave; spelt with
        the flat or sharp names of the notation's family when the override asks for
        them. Without accidentals the name is cut before its first ♯ or ♭ sign. */
    static juce::String getNoteNameOnly (int note, bool withAccidentals, NotationType notation,
                                         AccidentalOverride accidentals = kAccidentalsOwn, bool unused = false);

    /** The English name of the pitch class: objNoteNames for 0, flats for 1, sharps for 2. */
    static juce::String getNoteNameOnlyCommon (int note, AccidentalOverride accidentals);
    static juce::String getNoteNameOnlyCommon (int note, bool unused, AccidentalOverride accidentals);

    /** The ♯/♭ part of the note's name in gNotationType (first to last sign), or empty. */
    static juce::String getAccidental (int note);

    /** The shruti (pitch of Sa) of a pitch class: Carnatic kattai, or the Hindustani
        white/black key names when gNotationType is Hindustani. */
    static juce::String getShrutiName (int offset);

    /** The translated display name of a notation; empty outside 0..23. */
    static juce::String getNotationNameForType (NotationType notation);

    //==============================================================================
    // Temperaments (message thread).

    /** Replaces the built-in list with the factory temperaments and makes the first
        one ("Just / Pure") current. */
    void populateDefaults();

    /** Makes the temperament of exactly this name current, user temperaments searched
        before built-in ones; an empty name selects equal temperament; an unknown name
        changes nothing. Also republishes the current temperament for the audio side,
        so an edit made in place takes effect. */
    void setTemperament (const juce::String& name);

    /** Name and short name of the current temperament; empty under equal temperament. */
    juce::String getTemperament() const;
    juce::String getTemperamentShortName() const;

    /** The built-in temperament of exactly that name, or null. */
    const PitchTemperament* getTemperament (const juce::String& name) const;

    /** The first user temperament of exactly that name, or null; the editor changes
        it in place and then calls setTemperament() when it is the current one. */
    PitchTemperament* getUserTemperament (const juce::String& name) const;

    /** The current temperament, or null under equal temperament. */
    const PitchTemperament* getCurrentTemperament() const;

    /** Fills `out` with the names of the built-in or of the user temperaments, in order. */
    void getTemperaments (juce::StringArray& out) const;
    void getUserTemperaments (juce::StringArray& out) const;

    /** Reads a file in the temperament layout: false, with the user list unchanged,
        when it cannot be read or is not in the layout. Otherwise the list is first
        emptied unless `append`, then the file's temperaments are added at its end. */
    bool loadUserTemperaments (const juce::String& path, bool append);

    /** The same from the text of such a file. */
    bool loadUserTemperamentsFromText (const juce::String& jsonText, bool append);

    /** Deletes the first user temperament of exactly that name; nothing when none. */
    void removeUserTemperament (const juce::String& name);

    /** Position of the current temperament in its list (-1: equal temperament) and
        whether that list is the user list. Removing or replacing user temperaments
        keeps both pointing at the same temperament, or selects again by name (equal
        temperament when the name is gone) when it was removed. */
    int getCurrentTemperamentIndex() const noexcept { return currentIndex; }
    bool isCurrentUserTemperament() const noexcept { return currentIsUser; }

    /** The key used when applyTemperament() is given a negative key (a pitch class
        or MIDI note; only its pitch class counts). */
    void setDefaultKey (float key) noexcept { defaultKey.store (key); }
    float getDefaultKey() const noexcept { return defaultKey.load(); }

    void addListener (Listener* l) { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l) { listeners.removeFirstMatchingValue (l); }

    //==============================================================================
    /** The note moved by the current temperament's offset for its pitch class above
        the key (a negative key: the default key); under equal temperament the note
        unchanged. Any thread.
        audio thread: no locks, no allocation */
    float applyTemperament (float note, float key) const noexcept;

    //==============================================================================
    // String tunings (message thread).

    /** The tuning at a group and item, or null when either index is out of range. */
    const StringTuning* getStringTuning (int group, int item) const;

    //==============================================================================
    /** The factory temperaments in their fixed order; owned. */
    std::vector<std::unique_ptr<PitchTemperament>> builtInTemperaments;

    /** The user temperaments in the user's order; owned. The editor may append to
        the end directly; removing goes through removeUserTemperament(). */
    std::vector<std::unique_ptr<PitchTemperament>> userTemperaments;

    juce::StringArray stringTuningGroups;                                  // group names
    juce::StringArray stringTuningCategories;                              // default category of each group
    std::vector<std::vector<std::unique_ptr<StringTuning>>> stringTunings; // per group, its tunings

private:
    const PitchTemperament* findCurrent() const;
    bool selectByName (const juce::String& name);
    void reselectByName (const juce::String& name);
    void publishCurrent();

    int currentIndex = -1;
    bool currentIsUser = false;
    std::atomic<float> defaultKey{ 0.0f };

    // What applyTemperament() reads: an immutable copy of the current temperament,
    // null under equal temperament. Every copy ever published stays in `published`
    // until no reader can hold it: a reader counts itself in `readersInFlight` before
    // it loads the pointer, so once the count is seen at zero after a swap, every
    // later reader loads the new pointer and all older copies can go.
    std::atomic<const PitchTemperament*> liveTemperament{ nullptr };
    mutable std::atomic<int> readersInFlight{ 0 };
    std::vector<std::unique_ptr<const PitchTemperament>> published;

    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (TuningManager)
};
} // namespace KavoAudio
