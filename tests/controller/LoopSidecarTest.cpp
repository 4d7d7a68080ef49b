// The loop sidecar beside a playback file: its name, what it keeps, and how damaged
// or unwritable sidecars are handled.
#include "controller/LoopSidecar.h"

#include "controller/ControllerTestSupport.h"

using namespace mvtest;

// The whole file name is kept, extension included, so take.wav and a take with another extension
// in the same folder have separate sidecars. The name is worked out from the path alone, and the
// file need not exist.
TEST (LoopSidecar, LiesBesideTheFileUnderAHiddenName)
{
    const juce::File take ("/recordings/take.wav");
    EXPECT_EQ (LoopSidecar::fileFor (take).getFullPathName(), "/recordings/.take.wav.json");
}

TEST (LoopSidecar, WrittenLoopReadsBackWithItsKeysInOrder)
{
    TempFolder temp;
    const auto take = temp / "take.wav";
    ASSERT_TRUE (LoopSidecar::write (take, { true, 1.25, 1.0 / 3.0 }));

    const auto text = LoopSidecar::fileFor (take).loadFileAsString();
    const int looping = text.indexOf ("\"looping\""), start = text.indexOf ("\"loop_start\""),
              length = text.indexOf ("\"loop_length\"");
    // indexOf gives -1 for a missing key, so this chain fails on an absent key as well as on a
    // wrong order.
    EXPECT_TRUE (looping > 0 && looping < start && start < length) << text;
    EXPECT_TRUE (text.containsChar ('\n')) << "multi-line layout";

    const auto loop = LoopSidecar::read (take);
    ASSERT_TRUE (loop.has_value());
    EXPECT_TRUE (loop->looping);
    EXPECT_DOUBLE_EQ (loop->start, 1.25);
    // One third has no exact decimal form, so a tiny difference is allowed after the trip through
    // text, while 1.25 must come back exactly.
    EXPECT_NEAR (loop->length, 1.0 / 3.0, 1e-15);
}

// Text that does not parse as a whole, or that has no loopinfo object, gives no loop. Once that
// object is there, each value is judged alone: missing, negative, infinite or wrongly typed ones
// fall back to false or 0, and whole numbers are accepted, with 1 as true.
TEST (LoopSidecar, DamagedSidecarsAreRefusedOrReadSafely)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool readable;
        LoopSidecar::Loop expected;
    };
    const Case cases[] = {
        { "not JSON", "loopinfo: 1", false, {} },
        { "cut short", "{\"loopinfo\": {\"looping\": true, \"loop_st", false, {} },
        { "trailing text", "{\"loopinfo\": {}} x", false, {} },
        { "an array", "[1, 2]", false, {} },
        { "loopinfo not an object", "{\"loopinfo\": 3}", false, {} },
        { "no loopinfo", "{\"loop\": {\"loop_start\": 2}}", false, {} },
        { "empty loopinfo", "{\"loopinfo\": {}}", true, { false, 0.0, 0.0 } },
        { "integral values",
          "{\"loopinfo\": {\"looping\": 1, \"loop_start\": 2, \"loop_length\": 3}}",
          true,
          { true, 2.0, 3.0 } },
        { "negative and huge values",
          "{\"loopinfo\": {\"loop_start\": -2, \"loop_length\": 1e999}}",
          true,
          { false, 0.0, 0.0 } },
        { "text values",
          "{\"loopinfo\": {\"looping\": [], \"loop_start\": \"x\", \"loop_length\": {}}}",
          true,
          { false, 0.0, 0.0 } },
    };

    TempFolder temp;
    // The playback file itself is never created, which shows that reading depends on the sidecar
    // only.
    const auto take = temp / "take.wav";
    EXPECT_FALSE (LoopSidecar::read (take).has_value()) << "missing";
    for (const auto& c : cases)
    {
        ASSERT_TRUE (LoopSidecar::fileFor (take).replaceWithText (c.text));
        const auto loop = LoopSidecar::read (take);
        // Ends the test on a mismatch, so the loop is not dereferenced when it is empty.
        ASSERT_EQ (loop.has_value(), c.readable) << c.name;
        if (!loop)
            continue;
        EXPECT_EQ (loop->looping, c.expected.looping) << c.name;
        EXPECT_EQ (loop->start, c.expected.start) << c.name;
        EXPECT_EQ (loop->length, c.expected.length) << c.name;
    }
}

// Two kinds of failure are tried, a folder that refuses new files and a write that breaks off
// partway. The sidecar must hold its earlier text after both.
TEST (LoopSidecar, AFailedWriteKeepsThePreviousLoop)
{
    TempFolder temp;
    const auto take = temp / "take.wav";
    ASSERT_TRUE (LoopSidecar::write (take, { true, 2.0, 3.0 }));
    const auto before = LoopSidecar::fileFor (take).loadFileAsString();
    {
        const ScopedUnwritable unwritable (temp.get());
        if (!unwritable.isActive())
            GTEST_SKIP() << "the folder cannot be made unwritable here";
        EXPECT_FALSE (LoopSidecar::write (take, { false, 9.0, 9.0 }));
    }
    EXPECT_EQ (LoopSidecar::fileFor (take).loadFileAsString(), before);
    {
        // Eight bytes are less than the keys alone need, so the write starts and cannot finish.
        const ScopedFileSizeLimit diskFull (8);
        EXPECT_FALSE (LoopSidecar::write (take, { false, 9.0, 9.0 }));
    }
    EXPECT_EQ (LoopSidecar::fileFor (take).loadFileAsString(), before);
    EXPECT_EQ (temp.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "the sidecar alone, no temporary file";
}
