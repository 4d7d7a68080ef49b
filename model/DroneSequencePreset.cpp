/*
 * Converts an exercise preset to XML and back, and does the rhythm, harmonic and end-rest
 * arithmetic for building one. Attribute tables pair XML names with fields and drive both writing
 * and reading, so the two directions stay in step. Reading fills a fresh preset, first its own
 * attributes, then the "AutoScale" child, then the timeline, and replaces the object only at the
 * end. The transposition settings belong to the preset; the timeline holds a copy that has to be
 * renewed when they change.
 */
#include "model/DroneSequencePreset.h"

#include "model/RecordLimits.h"
#include "model/RecordXml.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace
{
/** One step of a note-length id: notes ("n") and rests ("r"), each followed by its
    length in 1/denominator beats. */
struct NoteLengthPattern
{
    // Presets store these ids, so changing the number of an existing row would change the rhythm
    // of saved exercises.
    int id;
    int denominator;
    const char* steps;
};

// The first row with a matching id is used. The steps of a row share its denominator: id 170, "n3
// r1" over 4, sounds for 3/4 beat and rests for 1/4. A step is one letter directly followed by its
// number, with a single space between steps, because the reader splits at spaces and takes
// everything after the first character as the number.
constexpr NoteLengthPattern noteLengthPatterns[] = {
    // plain note values: 4, 2, 1, 1/2, 1/3, 1/4 and 1/6 beats
    { 0, 1, "n4" },
    { 1, 1, "n2" },
    { 2, 1, "n1" },
    { 3, 2, "n1" },
    { 4, 3, "n1" },
    { 5, 4, "n1" },
    { 6, 6, "n1" },
    // eighths and articulations
    { 158, 2, "n1 n1" },
    { 159, 2, "r1 n1" },
    { 161, 2, "n1 r1" },
    { 170, 4, "n3 r1" },
    // sixteenths
    { 216, 4, "n1 n1 n1 n1" },
    { 218, 4, "r1 n1 r1 n1" },
    { 219, 4, "n1 n1 n1 r1" },
    { 220, 4, "n1 r1 n1 n1" },
    { 221, 4, "n1 r1 r1 n1" },
    { 222, 4, "n1 n1 r1 r1" },
    { 223, 4, "n1 n1 r1 n1" },
    { 224, 4, "r1 n1 r1 r1" },
    { 225, 4, "r1 r1 n1 r1" },
    { 226, 4, "r1 r1 r1 n1" },
    { 227, 4, "n1 r1 r1 r1" },
    // triplets
    { 300, 3, "n1 n1 n1" },
    { 301, 3, "n1 r1 n1" },
    { 302, 3, "r1 n1 n1" },
    { 303, 3, "n1 n1 r1" },
    { 304, 3, "n1 r1 r1" },
    { 305, 3, "r1 n1 r1" },
    { 306, 3, "r1 r1 n1" },
    { 307, 3, "n2 r1" },
    // mixed values
    { 550, 4, "n2 n1 n1" },
    { 551, 4, "n1 n1 n2" },
    { 552, 4, "n1 n2 n1" },
    { 553, 4, "n3 n1" },
    { 554, 4, "n1 n3" },
    { 555, 3, "n2 n1" },
    { 556, 3, "n1 n2" },
};

/** Semitones above the fundamental of the 2nd to the 16th harmonic partial. */
constexpr int harmonicOffsets[] = { 12, 19, 24, 28, 31, 34, 36, 38, 40, 42, 43, 44, 46, 47, 48 };

// A beat fraction this small is taken as a whole beat (lengths come from thirds and sixths).
constexpr double beatTolerance = 1.0e-6;

constexpr int maxPitch = 127;
constexpr double maxVelocity = 16.0;
constexpr int maxPosition = 10000000; // bars (or units) a timeline position may lie at

// Moves a position whose bar field counts whole units and whose beat field holds the fraction.
// From bar 3, beat 0.5, a length of 0.75 gives the sum 1.25, so the bar becomes 4 and the beat
// 0.25.
void advance (KavoAudio::DroneNotePos& position, double length) noexcept
{
    const double sum = position.posBeat + length;
    const double whole = std::floor (sum);
    // The sum is formed in double and limited before the cast, since converting a double outside
    // the int range is undefined.
    position.posBar = (int)juce::jlimit ((double)INT_MIN, (double)INT_MAX, position.posBar + whole);
    position.posBeat = sum - whole;
}

using KavoAudio::DroneNote;
using KavoAudio::DroneSequence;
using KavoAudio::DynamicsChange;
using KavoAudio::KeyChange;
using RecordXml::Attribute;
using D = DroneSequencePreset;

constexpr double maxSemitones = 128.0; // intervals, keys and degree steps
constexpr double maxRepeats = RecordLimits::maxRepeats;
constexpr double maxOctaves = RecordLimits::maxOctaves;
constexpr double maxCode = RecordLimits::maxCode;

// Attributes of the main element. getState and setState share this table, so a row added here is
// both written and read; renaming a row makes files saved under the old name fall back to the
// default.
const Attribute<D> presetAttributes[] = {
    { "name", &D::name },
    { "manual_mode", &D::manual_mode },
    { "default_tempo", &D::default_tempo, RecordLimits::minTempo, RecordLimits::maxTempo, true },
    { "allow_met", &D::allow_met },
    { "pos_mode", &D::pos_mode },
    { "auto_trans_mode", &D::auto_trans_mode },
    { "auto_trans_value", &D::auto_trans_value, -maxSemitones, maxSemitones },
    { "auto_trans_octlimit", &D::auto_trans_octlimit, 0.0, maxOctaves },
    { "auto_trans_lock_key", &D::auto_trans_lock_key },
    { "auto_trans_ignore_fermata", &D::auto_trans_ignore_fermata },
    { "auto_trans_countlimit", &D::auto_trans_countlimit, 0.0, maxRepeats },
    { "auto_trans_repeat", &D::auto_trans_repeat, 0.0, maxRepeats },
    { "auto_trans_every_bar", &D::auto_trans_every_bar },
    { "auto_trans_ignore_when_off", &D::auto_trans_ignore_when_off },
    { "auto_trans_scale_name", &D::auto_trans_scale_name },
};

// These fields belong to the same preset object but are stored on the "AutoScale" child. The
// negative lower bounds let the special codes through, such as -12 for the tonic only in octaves
// and -1 for "use note_length_id" in the first and last note length.
const Attribute<D> autoScaleAttributes[] = {
    { "root_key", &D::root_key, -maxSemitones, maxSemitones },
    { "root_octave", &D::root_octave, -2.0, 10.0 },
    { "octaves", &D::octaves, -12.0, maxOctaves },
    { "range_interval", &D::range_interval, -maxSemitones, maxSemitones },
    { "pattern_id", &D::pattern_id },
    { "start_degree", &D::start_degree, -maxSemitones, maxSemitones },
    { "double_len_tonic", &D::double_len_tonic },
    { "return_to_root", &D::return_to_root },
    { "ensure_last", &D::ensure_last },
    { "vastrel_turnaround", &D::vastrel_turnaround },
    { "note_length_id", &D::note_length_id, 0.0, maxCode },
    { "first_note_length_id", &D::first_note_length_id, -1.0, maxCode },
    { "last_note_length_id", &D::last_note_length_id, -1.0, maxCode },
    { "end_rest_beats", &D::end_rest_beats, 0.0, RecordLimits::maxRestBeats },
    { "pad_rests_bar", &D::pad_rests_bar },
    { "repeat_note", &D::repeat_note, 0.0, maxRepeats },
    { "scale_name", &D::scale_name },
    { "override_interval", &D::override_interval, -maxSemitones, maxSemitones },
    { "incr_degree", &D::incr_degree, -maxSemitones, maxSemitones },
    { "incr_octlimit", &D::incr_octlimit, 0.0, (double)RecordLimits::maxDegreeOctaves },
    { "use_harmonic_series", &D::use_harmonic_series },
    { "harmonic_intermediate", &D::harmonic_intermediate },
    { "brass_family", &D::brass_family },
    { "brass_inst", &D::brass_inst },
    { "enable_drones", &D::enable_drones },
    { "drone_main_level", &D::drone_main_level, -160.0, 40.0 },
};

// Written on the preset's own element beside presetAttributes, so the "seq_" prefix keeps these
// names apart from that table.
const Attribute<DroneSequence> sequenceAttributes[] = {
    { "seq_root_key", &DroneSequence::root_key, -maxSemitones, maxSemitones },
    { "seq_length", &DroneSequence::lengthBeats, 0.0, DroneSequence::heldNoteBeats },
    { "seq_bar_based", &DroneSequence::barBased },
    { "seq_cycle_count", &DroneSequence::cycleCount, 0.0, maxRepeats },
    { "seq_repeat_bar", &DroneSequence::repeatWithinBar },
    { "seq_endless", &DroneSequence::endless },
    { "seq_repeat_count", &DroneSequence::repeatCount, 0.0, maxRepeats },
};

// The lower bound of -1 for the pitch lets rests through, and the upper bound of heldNoteBeats for
// the length lets held notes through; narrowing either would alter stored timelines.
const Attribute<DroneNote> noteAttributes[] = {
    { "note", &DroneNote::note, -1.0, maxPitch },
    { "lenBeat", &DroneNote::lenBeat, 0.0, DroneSequence::heldNoteBeats },
    { "lenBar", &DroneNote::lenBar, 0.0, RecordLimits::maxBarCount },
    { "velocity", &DroneNote::velocity, -1.0, maxVelocity },
    { "midVelocity", &DroneNote::midVelocity, -1.0, maxVelocity },
    { "endVelocity", &DroneNote::endVelocity, -1.0, maxVelocity },
    { "muted", &DroneNote::muted },
    { "fermata", &DroneNote::fermata },
};

const Attribute<KeyChange> keyAttributes[] = {
    { "key", &KeyChange::key, -maxSemitones, 255.0 },
    { "sharp", &KeyChange::sharp },
    { "minor", &KeyChange::minor },
    { "temp_over", &KeyChange::temp_over, 0.0, 2.0 },
};

const Attribute<DynamicsChange> dynamicsAttributes[] = {
    { "value", &DynamicsChange::value, -1.0, maxVelocity },
};

/** Adds one timed event of the timeline to the children of its preset. */
template <typename Event, size_t count>
void writeEvent (RecordXml::ChildList& children, const char* tag, const KavoAudio::DroneNotePos& pos,
                 const Event& event, const Attribute<Event> (&table)[count])
{
    // The list owns the element; the raw pointer is only used to fill it and stays valid because
    // the element lives on the heap, not inside the list.
    auto* c = children.emplace_back (std::make_unique<juce::XmlElement> (tag)).get();
    c->setAttribute ("posBar", pos.posBar);
    c->setAttribute ("posBeat", pos.posBeat);
    RecordXml::writeAttributes (*c, event, table);
}

/** Reads the `tag` children of `parent` into a timeline map, skipping those whose
    position is negative or not a number (and those `accept` refuses), up to `maxCount`. */
template <typename Map, size_t count, typename Accept>
void readEvents (const juce::XmlElement& parent, const char* tag, Map& map, int maxCount,
                 const Attribute<typename Map::mapped_type> (&table)[count], Accept accept)
{
    for (auto* c : parent.getChildWithTagNameIterator (tag))
    {
        // The limit counts stored events, not elements seen, so refused events do not use up room.
        if ((int)map.size() >= maxCount)
            break;
        KavoAudio::DroneNotePos pos;
        // The fallback is -1, so an event without a position fails the test below instead of
        // landing at the start of the timeline.
        pos.posBar = RecordXml::readInt (*c, "posBar", -1, -1, maxPosition);
        pos.posBeat = RecordXml::readDouble (*c, "posBeat", -1.0, -1.0, (double)RecordLimits::maxTopCount);
        typename Map::mapped_type event;
        RecordXml::readAttributes (*c, event, table);
        if (pos.posBar >= 0 && pos.posBeat >= 0.0 && accept (*c))
            map.insert (map.end(), { pos, event });
    }
}

void writeSequence (juce::XmlElement& e, RecordXml::ChildList& children, const DroneSequence& s)
{
    RecordXml::writeAttributes (e, s, sequenceAttributes);
    for (auto& [pos, n] : s.notes)
        writeEvent (children, "Note", pos, n, noteAttributes);
    for (auto& [pos, k] : s.keyChanges)
        writeEvent (children, "Key", pos, k, keyAttributes);
    for (auto& [pos, d] : s.dynamics)
        writeEvent (children, "Dynamics", pos, d, dynamicsAttributes);
}

/** Reads the timeline as stored: notes go straight into their places, so that
    held-note lengths and duplicates come back exactly as they were written. A note
    without a readable pitch is left out. */
void readSequence (const juce::XmlElement& e, DroneSequence& s)
{
    RecordXml::readAttributes (e, s, sequenceAttributes);
    // NAN as the fallback tells a missing or unreadable pitch from any real number. The very wide
    // range leaves limiting the pitch to noteAttributes; here only readability counts.
    const auto hasPitch = [] (const juce::XmlElement& c)
    { return !std::isnan (RecordXml::readFloat (c, "note", NAN, -1.0e9f, 1.0e9f)); };
    const auto always = [] (const juce::XmlElement&) { return true; };
    readEvents (e, "Note", s.notes, DroneSequence::maxNotes, noteAttributes, hasPitch);
    readEvents (e, "Key", s.keyChanges, DroneSequence::maxKeyChanges, keyAttributes, always);
    readEvents (e, "Dynamics", s.dynamics, DroneSequence::maxDynamicsChanges, dynamicsAttributes, always);
}
} // namespace

DroneSequencePreset::DroneSequencePreset()
{
    // An empty scale counts no entries (its counts are entries minus 1), as the
    // scale reader makes of an empty list, so a new exercise reads back unchanged.
    scale.use_count = scale.use_desc_count = -1;
}

std::unique_ptr<juce::XmlElement> DroneSequencePreset::getState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    RecordXml::writeAttributes (*e, *this, presetAttributes);

    auto autoScale = std::make_unique<juce::XmlElement> ("AutoScale");
    RecordXml::writeAttributes (*autoScale, *this, autoScaleAttributes);
    // The lists and the scale hang below "AutoScale", and release() hands each element to its new
    // parent, which deletes it.
    autoScale->addChildElement (RecordXml::makeIntList ("NoteLengthList", "NL", NoteLengthList).release());
    autoScale->addChildElement (RecordXml::makeIntList ("HarmonicSeriesList", "harm", HarmonicSeriesList).release());
    autoScale->addChildElement (
        RecordXml::makeIntList ("HarmonicSeriesStartKeys", "key", HarmonicSeriesStartKeys).release());
    autoScale->addChildElement (RecordXml::makeIntList ("DroneIntervalList", "drone", DroneIntervalList).release());
    autoScale->addChildElement (scale.getState().release());

    RecordXml::ChildList children;
    // "AutoScale" goes in ahead of the timeline events, which writeSequence appends as notes, then
    // keys, then dynamics.
    children.push_back (std::move (autoScale));
    writeSequence (*e, children, droneSequence);
    RecordXml::attachChildren (*e, children);
    return e;
}

bool DroneSequencePreset::setState (const juce::XmlElement& e)
{
    if (!RecordXml::isElement (e, elementName))
        return false;

    using RecordLimits::maxListEntries;
    using RecordXml::readIntList;
    // Reading into a new preset gives missing attributes their defaults instead of the values this
    // object held before. It also means passStartSet, which is not stored, is empty after a
    // successful read.
    DroneSequencePreset p;
    RecordXml::readAttributes (e, p, presetAttributes);
    if (auto* a = e.getChildByName ("AutoScale"))
    {
        RecordXml::readAttributes (*a, p, autoScaleAttributes);
        const int semitones = (int)maxSemitones;
        p.NoteLengthList = readIntList (*a, "NoteLengthList", "NL", 0, (int)maxCode, maxListEntries);
        p.HarmonicSeriesList = readIntList (*a, "HarmonicSeriesList", "harm", 0, 63, maxListEntries);
        p.HarmonicSeriesStartKeys = readIntList (*a, "HarmonicSeriesStartKeys", "key", 0, maxPitch, maxListEntries);
        p.DroneIntervalList = readIntList (*a, "DroneIntervalList", "drone", -semitones, semitones, maxListEntries);
        if (auto* s = a->getChildByName (KavoAudio::ScaleInfo::elementName))
            p.scale.setState (*s);
    }

    readSequence (e, p.droneSequence);
    // sequenceAttributes holds no transposition settings, so the timeline just read has only its
    // defaults until they are copied from the preset. This has to follow the reading of
    // presetAttributes.
    p.copySettingsTo (p.droneSequence);
    *this = std::move (p);
    return true;
}

bool DroneSequencePreset::load (const juce::String& path)
{
    return RecordXml::loadRecordFile (*this, path, elementName);
}

void DroneSequencePreset::getNoteListForAutoScaleNoteLength (int id, double unit, float note,
                                                             std::vector<KavoAudio::DroneNote>& list)
{
    list.clear();
    // Written as a negated comparison so that NaN is refused too; an infinite unit would turn
    // every length into 0.
    if (!(unit > 0.0) || !std::isfinite (unit))
        return;

    for (auto& pattern : noteLengthPatterns)
    {
        if (pattern.id != id)
            continue;
        const auto tokens = juce::StringArray::fromTokens (pattern.steps, " ", "");
        for (auto& token : tokens)
        {
            KavoAudio::DroneNote n;
            n.note = token[0] == 'r' ? -1.0f : note;
            // The cast keeps the division out of integers, where 3 / 4 would be 0. For id 170 and
            // a unit of 4 beats, "n3" gives 3 / 4 / 4 = 0.1875 units and "r1" gives 0.0625.
            n.lenBeat = token.substring (1).getIntValue() / (double)pattern.denominator / unit;
            list.push_back (n);
        }
        return;
    }
}

float DroneSequencePreset::noteForHarmonicSeries (float fundamental, int n) noexcept
{
    // The table starts at the 2nd partial, so n = 1 reads entry 0. With a fundamental of 36, n = 4
    // adds 28 and gives 64, the 5th partial rounded to a semitone; n = 0 is the fundamental
    // itself.
    if (n < 1 || n > (int)std::size (harmonicOffsets))
        return fundamental;
    return fundamental + (float)harmonicOffsets[n - 1];
}

void DroneSequencePreset::padWithRestsIfNecessary (KavoAudio::DroneNotePos& position, double unit, int)
{
    // The field is public and may hold a value that never went through the reader's bounds. NaN
    // would pass through jlimit unchanged, so anything not finite counts as no rest.
    const double restBeats = std::isfinite (end_rest_beats)
                                 ? juce::jlimit (0.0, (double)RecordLimits::maxRestBeats, (double)end_rest_beats)
                                 : 0.0;
    if (!(restBeats > 0.0 || pad_rests_bar) || !(unit > 0.0) || !std::isfinite (unit))
        return;
    if (!std::isfinite (position.posBeat))
        return;

    // Takes beats and stores units. The rest has to be inserted before the position moves, since
    // it starts where the previous one ended.
    auto insertRest = [&] (double beats)
    {
        KavoAudio::DroneNote rest;
        rest.lenBeat = beats / unit;
        droneSequence.insertNote (position, rest, 1);
        advance (position, rest.lenBeat);
    };

    // Bar and beat together count units, so with a unit of 4 beats, bar 1 and beat 0.375 make
    // 1.375 * 4 = 5.5 beats. The next whole beat is 6, and a rest of half a beat, 0.125 units,
    // fills the gap.
    double beat = (position.posBar + position.posBeat) * unit;
    // Sums of thirds and sixths can land just above a whole beat; without the tolerance,
    // 6.0000000001 would round up to 7 and add almost a full beat of rest.
    const double wholeBeat = std::ceil (beat - beatTolerance);
    if (wholeBeat - beat > beatTolerance)
        insertRest (wholeBeat - beat);
    // Also done when no rest was needed, which drops the tiny remainder before the grid arithmetic
    // below.
    beat = wholeBeat;

    double target = beat + restBeats;
    if (pad_rests_bar)
    {
        // From beat 6 with one beat of rest the target is 7, which becomes 8. Rounding to a whole
        // beat first keeps a small fraction from opening another group: 8.4 becomes 8, where
        // rounding up directly would give 12.
        const double rounded = std::round (target);
        target = std::ceil (rounded / 4.0) * 4.0;
    }

    // Each rest keeps to the beat grid of a group of four: 1 beat from beats 1 and
    // 3, at most 2 from beat 2, at most 4 from the downbeat.
    for (double remaining = target - beat; remaining > beatTolerance; remaining = target - beat)
    {
        // Beats in a group count from 0, the downbeat. From beat 5 to a target of 12 the loop
        // places 1 beat (at 1), 2 beats (at 2) and 4 beats (at 0). The tolerance keeps a beat a
        // hair below a whole number from being taken for the one before.
        const int inGroup = (int)std::fmod (std::floor (beat + beatTolerance), 4.0);
        double length = juce::jmin (remaining, 4.0);
        if (inGroup == 1 || inGroup == 3)
            length = juce::jmin (remaining, 1.0);
        else if (inGroup == 2 && remaining > 2.0)
            length = 2.0;
        // insertRest moves position in units while beat follows in beats; both have to move by the
        // same rest.
        insertRest (length);
        beat += length;
    }
}

void DroneSequencePreset::copySettingsTo (KavoAudio::DroneSequence& target) const
{
    // getState writes these settings from the preset, so a change made only in the timeline is not
    // saved. auto_trans_countlimit and auto_trans_repeat are not passed on here.
    target.transposeMode = auto_trans_mode;
    target.transposeValue = auto_trans_value;
    target.transposeOctaveLimit = auto_trans_octlimit;
    target.transposeEveryBar = auto_trans_every_bar;
    target.transposeIgnoreWhenOff = auto_trans_ignore_when_off;
    target.fixedKey = auto_trans_lock_key;
    target.fixedPitchHeldNotes = auto_trans_ignore_fermata;
}
