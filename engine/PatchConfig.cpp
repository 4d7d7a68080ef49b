/*
 * Turns a patch and its chain of linked patches into XML and back. Writing goes from writeToFile
 * through getPatchFileState, which calls getPatchState for each patch. Reading works on local
 * copies that are checked in full and moved into the patch only at the end, so a refused element
 * leaves it unchanged. The chain is owned link by link through nextPatch, which is why copying is
 * written out by hand.
 */
#include "engine/PatchConfig.h"

#include "engine/SampleSetFiles.h"

namespace KavoAudio
{
namespace
{
// The strings of a patch are taken as UTF-8, the form toStdString gives back in setPatchState, so
// names beyond ASCII survive a round trip.
juce::String toJuce (const std::string& s)
{
    return juce::String::fromUTF8 (s.c_str(), (int)s.size());
}

// Longest envelope and glide times a patch may ask for, seconds; a larger value is
// not a patch we or a user wrote.
constexpr float maxEnvelopeSeconds = 60.0f;
} // namespace

PatchConfig::PatchConfig (const std::string& patchName)
    : name (patchName)
{
}

// The owned nextPatch rules out a default copy. The chain is copied recursively, one new patch per
// link. A new field needs a line here too, or copies silently get its default value.
PatchConfig::PatchConfig (const PatchConfig& other)
    : name (other.name)
    , category (other.category)
    , sampleset_name (other.sampleset_name)
    , patch_id (other.patch_id)
    , root_note (other.root_note)
    , scale_id (other.scale_id)
    , transpose (other.transpose)
    , min_pitch (other.min_pitch)
    , max_pitch (other.max_pitch)
    , default_octave (other.default_octave)
    , ignore_release (other.ignore_release)
    , drag_pitch_mode (other.drag_pitch_mode)
    , glide_time (other.glide_time)
    , attack_time (other.attack_time)
    , release_time (other.release_time)
    , nextPatch (other.nextPatch != nullptr ? std::make_unique<PatchConfig> (*other.nextPatch) : nullptr)
{
}

PatchConfig& PatchConfig::operator= (const PatchConfig& other)
{
    if (this != &other)
    {
        // The copy is complete before anything here is replaced. That keeps this patch whole if
        // copying throws, and lets a patch be assigned from a link of its own chain, which the
        // move then frees.
        PatchConfig copy (other);
        *this = std::move (copy);
    }
    return *this;
}

std::unique_ptr<juce::XmlElement> PatchConfig::getPatchState() const
{
    auto e = std::make_unique<juce::XmlElement> (elementName);
    e->setAttribute ("name", toJuce (name));
    e->setAttribute ("category", toJuce (category));
    e->setAttribute ("sampleset_name", toJuce (sampleset_name));
    e->setAttribute ("patch_id", patch_id);
    e->setAttribute ("root_note", root_note);
    e->setAttribute ("scale_id", scale_id);
    e->setAttribute ("transpose", SampleSetFiles::formatNumber (transpose));
    e->setAttribute ("min_pitch", SampleSetFiles::formatNumber (min_pitch));
    e->setAttribute ("max_pitch", SampleSetFiles::formatNumber (max_pitch));
    e->setAttribute ("default_octave", SampleSetFiles::formatNumber (default_octave));
    e->setAttribute ("ignore_release", ignore_release ? 1 : 0);
    e->setAttribute ("drag_pitch_mode", drag_pitch_mode);
    e->setAttribute ("glide_time", SampleSetFiles::formatNumber (glide_time));
    e->setAttribute ("attack_time", SampleSetFiles::formatNumber (attack_time));
    e->setAttribute ("release_time", SampleSetFiles::formatNumber (release_time));
    return e;
}

bool PatchConfig::setPatchState (const juce::XmlElement& e)
{
    if (!e.hasTagName (elementName))
        return false;

    // Missing attributes keep the values in memory; present ones must be valid.
    PatchConfig read (*this);
    // The copy brought a duplicate of the chain along. It is not needed, as the real one is moved
    // over at the end.
    read.nextPatch.reset();
    read.name = e.getStringAttribute ("name", toJuce (name)).trim().toStdString();
    read.category = e.getStringAttribute ("category", toJuce (category)).trim().toStdString();
    read.sampleset_name = e.getStringAttribute ("sampleset_name", toJuce (sampleset_name)).trim().toStdString();

    using SampleSetFiles::readAttribute;
    // The chain of tests stops at the first refused attribute; only the local copy has been
    // touched by then.
    if (!readAttribute (e, "patch_id", read.patch_id) || !readAttribute (e, "root_note", read.root_note) ||
        !readAttribute (e, "scale_id", read.scale_id) || !readAttribute (e, "transpose", read.transpose) ||
        !readAttribute (e, "min_pitch", read.min_pitch) || !readAttribute (e, "max_pitch", read.max_pitch) ||
        !readAttribute (e, "default_octave", read.default_octave) ||
        !readAttribute (e, "ignore_release", read.ignore_release) ||
        !readAttribute (e, "drag_pitch_mode", read.drag_pitch_mode) ||
        !readAttribute (e, "glide_time", read.glide_time) || !readAttribute (e, "attack_time", read.attack_time) ||
        !readAttribute (e, "release_time", read.release_time))
        return false;

    // NaN fails both comparisons and so counts as out of range.
    auto inRange = [] (float v, float lo, float hi) { return v >= lo && v <= hi; };
    // The name was trimmed above, so one made of blanks is refused as empty. The lower bound of
    // max_pitch is min_pitch: 60 with 59 is refused, 60 with 60 is a range of one note.
    if (read.name.empty() || read.root_note < 0 || read.root_note > 127 || !inRange (read.min_pitch, 0.0f, 127.0f) ||
        !inRange (read.max_pitch, read.min_pitch, 127.0f) || !inRange (read.transpose, -48.0f, 48.0f) ||
        !inRange (read.default_octave, -10.0f, 20.0f) || read.drag_pitch_mode < dragOff ||
        read.drag_pitch_mode > dragRetrigger || !inRange (read.glide_time, 0.0f, maxEnvelopeSeconds) ||
        !inRange (read.attack_time, 0.0f, maxEnvelopeSeconds) || !inRange (read.release_time, 0.0f, maxEnvelopeSeconds))
        return false;

    // This must come before the assignment, which replaces nextPatch as well and would otherwise
    // drop the linked patches.
    read.nextPatch = std::move (nextPatch);
    *this = std::move (read);
    return true;
}

std::unique_ptr<juce::XmlElement> PatchConfig::getPatchFileState() const
{
    if (nextPatch == nullptr)
        return getPatchState();

    auto group = std::make_unique<juce::XmlElement> (groupElementName);
    group->setAttribute ("name", toJuce (name));
    group->setAttribute ("patch_id", patch_id);
    // The group takes ownership of its children, hence release(). This patch comes first because
    // the reader takes the first element as the head of the chain.
    group->addChildElement (getPatchState().release());
    int written = 0;
    // With 20 linked patches the group gets this one and the first 17, 18 elements in all.
    for (auto* linked = nextPatch.get(); linked != nullptr && written < maxLinkedPatches;
         linked = linked->nextPatch.get())
    {
        group->addChildElement (linked->getPatchState().release());
        ++written;
    }
    return group;
}

bool PatchConfig::setPatchFileState (const juce::XmlElement& e)
{
    if (e.hasTagName (elementName))
    {
        PatchConfig read (*this);
        // A single element means a patch without links, so the old chain goes, whereas
        // setPatchState alone would keep it.
        read.nextPatch.reset();
        if (!read.setPatchState (e))
            return false;
        *this = std::move (read);
        return true;
    }
    if (!e.hasTagName (groupElementName))
        return false;

    // The group's own name and id repeat those of its first patch; the patch
    // elements are what counts.
    PatchConfig head;
    // Points at the last patch read, so links are appended in file order without walking the
    // chain.
    PatchConfig* tail = nullptr;
    int count = 0;
    for (auto* child : e.getChildWithTagNameIterator (elementName))
    {
        // The head counts too: the loop ends at count 18, after the head and 17 linked patches.
        if (count > maxLinkedPatches)
            break;
        // Attributes missing from the first element fall back to this patch, those of linked ones
        // to the defaults. The default name is empty, so a linked element must bring its own.
        PatchConfig patch (count == 0 ? *this : PatchConfig());
        patch.nextPatch.reset();
        // One bad element refuses the whole group, including the patches already read.
        if (!patch.setPatchState (*child))
            return false;
        if (count == 0)
        {
            head = std::move (patch);
            tail = &head;
        }
        else
        {
            tail->nextPatch = std::make_unique<PatchConfig> (std::move (patch));
            tail = tail->nextPatch.get();
        }
        ++count;
    }
    // A group without patch elements is refused, or an empty head would overwrite this patch.
    if (count == 0)
        return false;
    *this = std::move (head);
    return true;
}

bool PatchConfig::writeToFile (const std::string& path) const
{
    return SampleSetFiles::writeXmlAtomically (*getPatchFileState(), juce::File (path));
}

int PatchConfig::getLinkedPatchCount() const noexcept
{
    // Counts the whole chain in memory, which may be longer than the maxLinkedPatches that a file
    // takes.
    int count = 0;
    for (auto* p = nextPatch.get(); p != nullptr; p = p->nextPatch.get())
        ++count;
    return count;
}
} // namespace KavoAudio
