/*
 * Checks that a sample-set descriptor survives being written and read, and that a faulty one is
 * refused without touching the object being read into. No audio files are created here, so reading
 * a descriptor doesn't depend on its samples being present.
 */
#include "engine/SampleSetInfo.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using KavoAudio::SampleSetInfo;

TEST (SampleSetInfo, DescriptorRoundTrip)
{
    mvtest::TempFolder temp;
    SampleSetInfo info;
    info.name = "Bright Reed ♯";
    info.category = "Instrument";
    KavoAudio::SampleZoneInfo a;
    a.file = "reed_060.esf";
    a.rootNote = 60;
    a.fineTune = -1.23456f;
    a.lowKey = 0;
    a.highKey = 61;
    a.lowVelocity = 10;
    a.highVelocity = 99;
    a.loopStart = 1234;
    a.loopEnd = 45678;
    a.looping = true;
    // The second zone keeps the loop points but turns looping off, so the equality check below
    // also covers loop points that are stored while unused.
    auto b = a;
    b.file = "sub/reed_063.esf";
    b.rootNote = 63;
    b.fineTune = 0.02f;
    b.looping = false;
    info.zones = { a, b };

    const auto path = (temp / "Bright Reed.quil").getFullPathName().toStdString();
    ASSERT_TRUE (info.writeToFile (path));
    // No temporary sibling may remain beside the descriptor after a successful write.
    EXPECT_FALSE ((temp / "Bright Reed.quil").withFileExtension (".tmp").exists());

    SampleSetInfo read;
    ASSERT_TRUE (read.readFromFile (path));
    EXPECT_EQ (read.name, info.name);
    EXPECT_EQ (read.category, info.category);
    EXPECT_EQ (read.zones, info.zones);
    EXPECT_EQ (read.descriptorPath, path);
    // Zone files are stored relative to the descriptor's folder and resolved against it;
    // subfolders are allowed.
    EXPECT_EQ (read.getZoneFilePath (read.zones[1]), (temp / "sub/reed_063.esf").getFullPathName().toStdString());
}

TEST (SampleSetInfo, BadDescriptorsAreRefusedAndLeaveTheObjectAlone)
{
    mvtest::TempFolder temp;
    const juce::String good = R"(<QuilSampleSet format_version="1" name="N" category="C">
  <Sample file="a.wav" root_note="60" low_key="0" high_key="127" loop_start="0" loop_end="10" looping="1"/>
</QuilSampleSet>)";
    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Truncation by 20 characters removes the closing tag, the line break and the end of the
    // Sample element. In "x/../../a.wav" the first ".." only returns to the set's folder and the
    // second leaves it, so looking at the start of the path is not enough. The reversed keys, low
    // 100 and high 99 with root 1, are each within 0 to 127, so only their order can be the reason
    // for refusal.
    const std::vector<Case> cases{
        { "not XML", "<QuilSampleSet name=" },
        { "truncated", good.substring (0, good.length() - 20) },
        { "another root", good.replace ("QuilSampleSet", "SampleSet") },
        { "a later format", good.replace ("format_version=\"1\"", "format_version=\"2\"") },
        { "no name", good.replace ("name=\"N\"", "name=\"\"") },
        { "no category", good.replace ("category=\"C\"", "") },
        { "no samples", "<QuilSampleSet name=\"N\" category=\"C\"/>" },
        { "a file above the folder", good.replace ("a.wav", "../a.wav") },
        { "a file deeper but climbing out", good.replace ("a.wav", "x/../../a.wav") },
        { "an absolute file", good.replace ("a.wav", "/etc/passwd") },
        { "a home-relative file", good.replace ("a.wav", "~/a.wav") },
        { "no file", good.replace ("file=\"a.wav\"", "") },
        { "a key out of range", good.replace ("high_key=\"127\"", "high_key=\"128\"") },
        { "keys the wrong way round", good.replace ("low_key=\"0\"", "low_key=\"100\"")
                                          .replace ("root_note=\"60\"", "root_note=\"1\"")
                                          .replace ("high_key=\"127\"", "high_key=\"99\"") },
        { "a number with junk", good.replace ("root_note=\"60\"", "root_note=\"60x\"") },
        { "an empty loop that loops", good.replace ("loop_end=\"10\"", "loop_end=\"0\"") },
        { "a negative loop start", good.replace ("loop_start=\"0\"", "loop_start=\"-5\"") },
        { "fine tune beyond a semitone", good.replace ("root_note=\"60\"", "root_note=\"60\" fine_tune=\"250\"") },
        { "fine tune not a number", good.replace ("root_note=\"60\"", "root_note=\"60\" fine_tune=\"nan\"") },
        { "looping not a boolean", good.replace ("looping=\"1\"", "looping=\"maybe\"") },
    };

    auto file = temp / "set.quil";
    ASSERT_TRUE (file.replaceWithText (good));
    SampleSetInfo kept;
    // Loading the unedited text first proves it valid and fills the object, so a partial overwrite
    // by a later case would be noticeable.
    ASSERT_TRUE (kept.readFromFile (file.getFullPathName().toStdString()));

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithText (c.text));
        // Taken before the read, so the comparison covers whatever a failed read might have
        // altered.
        auto before = kept;
        EXPECT_FALSE (kept.readFromFile (file.getFullPathName().toStdString()));
        EXPECT_EQ (kept, before);
    }
    // A file that doesn't exist is reported in the same way as a malformed one, by returning
    // false.
    EXPECT_FALSE (kept.readFromFile ((temp / "missing.quil").getFullPathName().toStdString()));
}
