/*
 * Checks how a patch travels between memory and its XML file, alone and as a chain linked through
 * nextPatch. makePatch supplies a filled-in patch, PatchConfig writes it, and PatchConfigManager
 * reads it back into an object the test owns. expectSameFields then compares the two, and also
 * proves that a refused file changed nothing in the target.
 */
#include "engine/PatchConfig.h"

#include "engine/PatchConfigManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using KavoAudio::PatchConfig;

namespace
{
// Values such as 0.3f, 0.02f and 0.15f have no exact binary form, so they show whether the written
// text reads back to the very same float.
PatchConfig makePatch (const std::string& name)
{
    PatchConfig p (name);
    p.category = "Woodwind";
    p.sampleset_name = "Reed Set";
    p.patch_id = 42;
    p.root_note = 62;
    p.scale_id = 7;
    p.transpose = -2.0f;
    p.min_pitch = 50.0f;
    p.max_pitch = 94.5f;
    p.default_octave = 3.0f;
    p.ignore_release = true;
    p.drag_pitch_mode = PatchConfig::dragGlide;
    p.glide_time = 0.3f;
    p.attack_time = 0.02f;
    p.release_time = 0.15f;
    return p;
}

// Floats are compared exactly, without a tolerance. The nextPatch chain is not compared, so tests
// that care about links check them separately.
void expectSameFields (const PatchConfig& a, const PatchConfig& b)
{
    EXPECT_EQ (a.name, b.name);
    EXPECT_EQ (a.category, b.category);
    EXPECT_EQ (a.sampleset_name, b.sampleset_name);
    EXPECT_EQ (a.patch_id, b.patch_id);
    EXPECT_EQ (a.root_note, b.root_note);
    EXPECT_EQ (a.scale_id, b.scale_id);
    EXPECT_EQ (a.transpose, b.transpose);
    EXPECT_EQ (a.min_pitch, b.min_pitch);
    EXPECT_EQ (a.max_pitch, b.max_pitch);
    EXPECT_EQ (a.default_octave, b.default_octave);
    EXPECT_EQ (a.ignore_release, b.ignore_release);
    EXPECT_EQ (a.drag_pitch_mode, b.drag_pitch_mode);
    EXPECT_EQ (a.glide_time, b.glide_time);
    EXPECT_EQ (a.attack_time, b.attack_time);
    EXPECT_EQ (a.release_time, b.release_time);
}

std::string pathOf (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}
} // namespace

TEST (PatchConfig, PatchFileRoundTrip)
{
    mvtest::TempFolder temp;
    // The flat sign lies outside ASCII, so the name survives only if writing and reading agree on
    // the encoding.
    auto patch = makePatch ("Clarinet ♭");
    ASSERT_TRUE (patch.writeToFile (pathOf (temp / "one.quilpatch")));

    auto text = (temp / "one.quilpatch").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("attack_time=\"0.02\"")) << "floats are written as short as they read back";

    KavoAudio::PatchConfigManager manager;
    PatchConfig read;
    ASSERT_TRUE (manager.loadPatchFile (read, pathOf (temp / "one.quilpatch")));
    expectSameFields (read, patch);
    EXPECT_EQ (read.nextPatch, nullptr);
}

TEST (PatchConfig, LinkedPatchesAreWrittenAsAGroupOfAtMostEighteen)
{
    mvtest::TempFolder temp;
    auto head = makePatch ("Layered");
    // Each patch owns the next through a unique_ptr, so this raw pointer stays valid while it
    // walks to the end and the chain grows behind it.
    PatchConfig* tail = &head;
    for (int i = 1; i <= 20; ++i)
    {
        tail->nextPatch = std::make_unique<PatchConfig> (makePatch ("Layer " + std::to_string (i)));
        tail = tail->nextPatch.get();
    }
    // The head itself is not counted: 21 patches make 20 links.
    ASSERT_EQ (head.getLinkedPatchCount(), 20);

    // Copies are deep: the copy's chain is its own.
    PatchConfig copy (head);
    copy.nextPatch->name = "changed";
    EXPECT_EQ (head.nextPatch->name, "Layer 1");

    auto state = head.getPatchFileState();
    EXPECT_TRUE (state->hasTagName ("QuilletPatchGroup"));
    EXPECT_EQ (state->getStringAttribute ("name"), "Layered");
    EXPECT_EQ (state->getIntAttribute ("patch_id"), 42);
    // The limit of eighteen includes the head, so the head and Layers 1 to 17 are written and
    // Layers 18 to 20 are dropped.
    EXPECT_EQ (state->getNumChildElements(), 18);

    // Writing still reports success when the chain is longer than a group can hold.
    ASSERT_TRUE (head.writeToFile (pathOf (temp / "group.quilpatch")));
    KavoAudio::PatchConfigManager manager;
    PatchConfig read;
    ASSERT_TRUE (manager.loadPatchFile (read, pathOf (temp / "group.quilpatch")));
    EXPECT_EQ (read.name, "Layered");
    // Eighteen elements come back as the head plus 17 links.
    EXPECT_EQ (read.getLinkedPatchCount(), 17);
    EXPECT_EQ (read.nextPatch->nextPatch->name, "Layer 2");

    // A patch without links is its own element.
    EXPECT_TRUE (makePatch ("Single").getPatchFileState()->hasTagName ("QuilletPatch"));
}

TEST (PatchConfig, BadPatchFilesAreRefusedAndLeaveThePatchAlone)
{
    mvtest::TempFolder temp;
    // The smallest text these cases start from. The set is named "S" and not "P", so replacing
    // name="P" can't also hit sampleset_name, and the single "/>" gives one place to append
    // attributes.
    const juce::String good = R"(<QuilletPatch name="P" sampleset_name="S" min_pitch="40" max_pitch="80"/>)";
    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Most cases make one edit to the good text, so a refusal points at that edit. In the group
    // case the first member is valid and the second has a max_pitch of 200: the whole group must
    // be refused, so the first member may not reach the target before the second has been checked.
    const std::vector<Case> cases{
        { "not XML", "<QuilletPatch name=" },
        { "another element", good.replace ("QuilletPatch", "Patch") },
        { "an empty group", "<QuilletPatchGroup name=\"P\"/>" },
        { "a group with a bad member", "<QuilletPatchGroup>" + good +
                                           good.replace ("max_pitch=\"80\"", "max_pitch=\"200\"") +
                                           "</QuilletPatchGroup>" },
        { "no name", good.replace ("name=\"P\"", "name=\"\"") },
        { "a range the wrong way round", good.replace ("min_pitch=\"40\"", "min_pitch=\"90\"") },
        { "a number with junk", good.replace ("min_pitch=\"40\"", "min_pitch=\"40Hz\"") },
        { "an unknown glide mode", good.replace ("/>", " drag_pitch_mode=\"9\"/>") },
        { "a negative release", good.replace ("/>", " release_time=\"-1\"/>") },
        { "an endless attack", good.replace ("/>", " attack_time=\"inf\"/>") },
    };

    KavoAudio::PatchConfigManager manager;
    auto file = temp / "p.quilpatch";
    // One object serves all the cases, so a value leaking in from any refused file would show up
    // in the comparison with a fresh patch.
    auto kept = makePatch ("Kept");
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_FALSE (manager.loadPatchFile (kept, pathOf (file)));
        expectSameFields (kept, makePatch ("Kept"));
    }
    EXPECT_FALSE (manager.loadPatchFile (kept, pathOf (temp / "missing.quilpatch")));

    // Attributes left out keep the values already in memory.
    ASSERT_TRUE (file.replaceWithText (good));
    // The unedited text loads, which shows that the refusals above came from the edits.
    ASSERT_TRUE (manager.loadPatchFile (kept, pathOf (file)));
    EXPECT_EQ (kept.name, "P");
    EXPECT_EQ (kept.min_pitch, 40.0f);
    EXPECT_EQ (kept.release_time, 0.15f);
    EXPECT_EQ (kept.patch_id, 42);
}
