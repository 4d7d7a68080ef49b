#pragma once

#include "engine/PatchNameId.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <string>

namespace KavoAudio
{
/** An instrument patch of the tone generator: which sample set it plays, its range,
    envelope and glide, and optionally a chain of linked patches that sound with it.
    XML element "QuilletPatch"; a patch with linked patches is stored as a
    "QuilletPatchGroup" holding its own element followed by the linked ones. */
class PatchConfig
{
public:
    explicit PatchConfig (const std::string& patchName = {});
    PatchConfig (const PatchConfig& other);
    PatchConfig& operator= (const PatchConfig& other);
    PatchConfig (PatchConfig&&) noexcept = default;
    PatchConfig& operator= (PatchConfig&&) noexcept = default;
    ~PatchConfig() = default;

    enum DragPitchMode
    {
        dragOff = 0,
        dragContinuum = 1,
        dragGlide = 2,
        dragRetrigger = 3
    };

    /** A new "QuilletPatch" element for this patch alone (no linked patches). */
    std::unique_ptr<juce::XmlElement> getPatchState() const;
    /** Reads one "QuilletPatch" element; false (this patch unchanged) when it is
        another element or holds a value out of range. Linked patches are kept. */
    bool setPatchState (const juce::XmlElement& element);

    /** What a patch file holds: the patch's own element, or with linked patches a
        "QuilletPatchGroup" (at most maxLinkedPatches of them are written). */
    std::unique_ptr<juce::XmlElement> getPatchFileState() const;
    /** Reads either form; linked patches beyond maxLinkedPatches are ignored. */
    bool setPatchFileState (const juce::XmlElement& element);

    /** Writes getPatchFileState() whole (temporary file, then rename). */
    bool writeToFile (const std::string& path) const;

    int getLinkedPatchCount() const noexcept;
    PatchNameId getNameId() const { return { patch_id, name }; }

    static constexpr const char* elementName = "QuilletPatch";
    static constexpr const char* groupElementName = "QuilletPatchGroup";
    static constexpr const char* fileExtension = ".quilpatch";
    static constexpr int maxLinkedPatches = 17;

    std::string name;
    std::string category;       // "Keyboard", "Woodwind", "Brass", "Strings" or "Other"
    std::string sampleset_name; // the sample set the patch plays
    int patch_id = 0;
    int root_note = 60;      // MIDI note: root of the patch's scale
    int scale_id = 0;        // the patch's scale in the scale catalogue
    float transpose = 0.0f;  // semitones the instrument sounds from its written pitch
    float min_pitch = 21.0f; // lowest and highest playable MIDI notes
    float max_pitch = 108.0f;
    float default_octave = 4.0f;
    bool ignore_release = false;
    int drag_pitch_mode = dragOff;
    float glide_time = 0.0f;    // 0..1, share of the longest glide
    float attack_time = 0.005f; // seconds
    float release_time = 0.25f; // seconds

    /** The next linked patch, null when none. Owned: copying a patch copies its chain. */
    std::unique_ptr<PatchConfig> nextPatch;
};
} // namespace KavoAudio
