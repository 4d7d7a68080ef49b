#pragma once

#include "engine/MetroState.h"

class DroneSequencePreset;
class MetronomeCountIn;
class MetronomePreset;
class MetronomePresetGroup;
namespace KavoAudio
{
class ScaleManager;
}

/** Turns metronome presets into the metronome's sequence items: the click pattern of
    every meter entry and its polyrhythm, the tempo programme, the silencing, mix and
    limit settings, the drones, the count-in before the item and the counting voice.

    Pure functions of their arguments with one exception: a converted preset takes
    back what the conversion derives for its meter entries (the beat mask without the
    beats its subdivision rests on, and the meter's group accents when an entry asks
    for them), so the beat grids show what plays. The scale catalogue, when given, is
    only read. Message thread. */
class MetroItemBuilder
{
public:
    /** Fills the meter, polyrhythm, tempo, drone and setting fields of `item` from
        `preset`; the count-in and counting fields are left as they are. `scales`
        gives a drone without a scale of its own its scale by name, and the drones'
        transposition scales; null leaves them as they are. */
    static void fillFromPreset (KavoAudio::MetroState& item, MetronomePreset& preset,
                                const KavoAudio::ScaleManager* scales);

    /** The count-in's kind and counts for a first meter entry of `meterCode`, and the
        unit scale of every meter entry of `item` made to count the count-in's unit:
        eighth meters count eighths, or quarter beats when the count-in forces them;
        sixteenth and half meters scale their unit to eighths or quarter beats. */
    static void applyCountInUnits (KavoAudio::MetroState& item, const MetronomeCountIn& countIn, int meterCode);

    /** The count-in lists of `countIn` before `preset`, then applyCountInUnits(). */
    static void setCountIn (KavoAudio::MetroState& item, const MetronomeCountIn& countIn,
                            const MetronomePreset& preset);

    /** The counting voice of the preset's first meter entry in the group's counting
        unit, voiced by the entry's voice masks when the preset speaks them. */
    static void setVoiceCount (KavoAudio::MetroState& item, const MetronomePreset& preset,
                               const MetronomePresetGroup& group);

    /** A preset without automatic tempo keeps the tempo in force: one tempo item that
        changes nothing, and no tempo of the item's own. */
    static void clearTempo (KavoAudio::MetroState& item);

    /** The presets a group's item borrows silencing from when it has none: the
        advanced assistant's bar silence (null in the simple metronome) and the random
        beat silence of the assistant in use. */
    struct SilenceSources
    {
        const MetronomePreset* barSilence = nullptr;
        const MetronomePreset* randomSilence = nullptr;
    };

    /** The item of one preset of `group`. */
    static KavoAudio::MetroState makeSequenceItem (MetronomePreset& preset, const MetronomePresetGroup& group,
                                                   const SilenceSources& sources,
                                                   const KavoAudio::ScaleManager* scales);

    /** The preset the tempo assistant's item plays, from a copy of the assistant
        preset. Unforced (the user's assistant) it keeps its first meter and polyrhythm
        entries and is laid out for automation. Forced (an exercise run) it plays the
        drone at `tempo`, without time limits, its exercise repeated as often as its
        transposition takes to come round. */
    static MetronomePreset makeAssistantPreset (const MetronomePreset& assistant, bool forced, double tempo);

    /** The assistant's item from the preset of makeAssistantPreset(): the group's
        count-in (in beats when forced, with plain beat units) and the counting voice. */
    static KavoAudio::MetroState makeAssistantItem (MetronomePreset& preset, const MetronomePresetGroup& group,
                                                    bool forced, const KavoAudio::ScaleManager* scales);

    /** True when the preset's automatic tempo steps from the tempo in force. */
    static bool hasRelativeTempo (const MetronomePreset& preset);

    /** Starts a stepped tempo from `tempo`, brought to the preset's lower limit (steps
        up) or upper limit (steps down) when outside them: the item's first tempo item
        and its tempo begin one step before, so the first step lands on it. Returns the
        start tempo. */
    static double startRelativeTempo (KavoAudio::MetroState& item, const MetronomePreset& preset, double tempo);

    /** How many passes an automatically transposing exercise plays until its key comes
        round: 12 around the circle of fifths, 7 through the scale degrees, the octave
        range over the interval for interval steps, else 1; never more than its count
        limit when it has one. */
    static int exerciseRepetitions (const DroneSequencePreset& exercise);
};
