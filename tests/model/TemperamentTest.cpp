/*
 * Selects temperaments by name in a TuningManager and applies them to notes, checking the
 * resulting pitches. The manager holds a fixed built-in list and an editable user list; a
 * selection looks through the user list first and gives applyTemperament its own copy of the
 * offsets. Edits to a user temperament are therefore heard only once it is selected again, and
 * another thread can apply the temperament while the lists change. Removing or replacing user
 * temperaments selects again by name when the current one is affected, and only that is expected
 * to notify listeners.
 */
#include "model/StringPitchTemperament.h"
#include "model/TuningManager.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using KavoAudio::PitchTemperament;
using KavoAudio::TuningManager;

namespace
{
// Expected values for one built-in temperament, written out here rather than taken from the model,
// so that a change to the factory data fails the test.
struct FactoryRow
{
    const char* name;
    const char* shortName;
    int carried;
    // Offsets in semitones, indexed by the distance of a note above the key: entry 0 is the key
    // itself, 4 its major third and 7 its fifth.
    std::array<float, 12> offsets;
};

// clang-format off
const FactoryRow factoryRows[] = {
    { "Just / Pure",              "Just",         -1, { 0, 0.11731f, 0.0391f, 0.15641f, -0.13686f, -0.01955f, -0.09776f, 0.01955f, 0.13687f, -0.15641f, -0.03909f, -0.11731f } },
    { "Harmonic Just / Pure",     "HJust",        -1, { 0, 0.11731f, 0.0391f, 0.15641f, -0.13686f, -0.01955f, -0.175f, 0.01955f, 0.13687f, -0.15641f, -0.31174f, -0.11731f } },
    { "Pythagorean",              "Pythag",       -1, { 0, -0.09775f, 0.0391f, -0.05865f, 0.0782f, -0.01955f, 0.1173f, 0.01955f, -0.0782f, 0.05865f, -0.0391f, 0.09775f } },
    { "Stretched Perfect 5ths",   "Stretched/P5", -1, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "Pythagorean Just",         "PyJust",       -1, { 0, 0.137f, 0.039f, -0.059f, 0.078f, -0.02f, 0.117f, 0.02f, -0.078f, 0.059f, -0.039f, 0.098f } },
    { "Meantone 1/4 Comma",       "Mean",         -1, { 0, -0.24f, -0.068f, 0.103f, -0.137f, 0.034f, -0.205f, -0.032f, -0.274f, -0.103f, 0.068f, -0.171f } },
    { "Meantone 1/3 Comma",       "Mean1/3",      -1, { 0, -0.3685f, -0.1053f, 0.158f, -0.22f, 0.053f, -0.316f, -0.053f, -0.421f, -0.158f, 0.105f, -0.263f } },
    { "Werckmeister III",         "Werck3",        9, { 0, -0.09775f, -0.0782f, -0.05865f, -0.09775f, -0.01955f, -0.1173f, -0.0391f, -0.0782f, -0.1173f, -0.0391f, -0.0782f } },
    { "Werckmeister IV",          "Werck4",        9, { 0, -0.142f, -0.047f, -0.05f, -0.065f, -0.02f, -0.098f, -0.067f, -0.123f, -0.084f, 0.038f, -0.117f } },
    { "Werckmeister V",           "Werck5",        9, { 0, -0.04f, 0.04f, 0, -0.04f, 0.04f, 0, 0.02f, -0.08f, 0, 0.02f, -0.02f } },
    { "Young's Well Temperament", "Young",         9, { 0, -0.061f, -0.042f, -0.022f, -0.083f, -0.001f, -0.081f, -0.021f, -0.042f, -0.062f, -0.002f, -0.082f } },
    { "Kirnberger III",           "Kirn",          9, { 0, -0.1f, -0.07f, -0.06f, -0.14f, -0.02f, -0.1f, -0.035f, -0.08f, -0.105f, -0.04f, -0.12f } },
    { "Kellner Bach",             "Kell",          9, { 0, -0.1f, -0.056f, -0.06f, -0.112f, -0.02f, -0.12f, -0.028f, -0.08f, -0.084f, -0.04f, -0.092f } },
    { "Barnes Bach",              "Barn",          9, { 0, -0.059f, -0.039f, -0.02f, -0.078f, 0.02f, -0.078f, -0.02f, -0.039f, -0.059f, 0, -0.059f } },
    { "Rousseau II",              "Rous2",         9, { 0, -0.183f, -0.07f, -0.128f, -0.14f, -0.02f, -0.19f, -0.04f, -0.16f, -0.1f, -0.062f, -0.17f } },
    { "Vallotti",                 "Vall",          9, { 0, 0.059f, -0.039f, 0.059f, 0, 0.02f, 0.039f, -0.02f, 0.078f, -0.02f, 0.039f, 0.02f } },
};
// clang-format on

std::unique_ptr<PitchTemperament> userTemperament (const juce::String& name, float majorThirdOffset)
{
    // The braces set all twelve offsets to zero, so only the major third differs from equal
    // temperament.
    PitchTemperament::Offsets offsets{};
    // Index 4 is E in the key of C, the one note that e4() looks at.
    offsets[4] = majorThirdOffset;
    return std::make_unique<PitchTemperament> (name, name.substring (0, 2), offsets);
}

// Counts the notifications, so that tests can demand both that one came and that none did.
struct CountingListener : TuningManager::Listener
{
    void currentTemperamentChanged (TuningManager&) override { ++calls; }
    int calls = 0;
};

// Starts each test with the built-in list filled, "Just / Pure" selected and no user temperaments.
class TemperamentSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.populateDefaults();
        // Added after the defaults are in place, so the count holds only what the test itself sets
        // off.
        manager.addListener (&listener);
    }
    // The listener is declared after the manager and so is destroyed first; without this the
    // manager would still hold a pointer to it.
    void TearDown() override { manager.removeListener (&listener); }

    void addUser (const juce::String& name, float majorThird)
    {
        // Goes straight into the public list and selects nothing, so the new entry has no effect
        // until setTemperament is called.
        manager.userTemperaments.push_back (userTemperament (name, majorThird));
    }

    /** E4 in the key of C: shows which major third the current temperament has. */
    float e4() const { return manager.applyTemperament (64.0f, 0.0f); }

    TuningManager manager;
    CountingListener listener;
};
} // namespace

TEST (BuiltInTemperaments, TheFactoryListInItsFixedOrder)
{
    TuningManager manager;
    manager.populateDefaults();
    // Must stop the test on a mismatch, because the loop reads both lists by the same index.
    ASSERT_EQ (manager.builtInTemperaments.size(), std::size (factoryRows));
    for (size_t i = 0; i < std::size (factoryRows); ++i)
    {
        const auto& t = *manager.builtInTemperaments[i];
        const auto& row = factoryRows[i];
        SCOPED_TRACE (row.name);
        EXPECT_EQ (t.name, juce::String (row.name));
        EXPECT_EQ (t.shortName, juce::String (row.shortName));
        EXPECT_EQ (t.carried, row.carried);
        EXPECT_EQ (t.offsets, row.offsets);
        // True for index 3 alone: that entry must be a StringPitchTemperament and no other may be.
        EXPECT_EQ (dynamic_cast<const KavoAudio::StringPitchTemperament*> (&t) != nullptr, i == 3);
    }

    // Repeated short names are not added, so the count reaches 16 only if they all differ.
    juce::StringArray shortNames;
    for (auto& t : manager.builtInTemperaments)
        shortNames.addIfNotAlreadyThere (t->shortName);
    EXPECT_EQ (shortNames.size(), (int)std::size (factoryRows));
}

TEST (BuiltInTemperaments, StartWithJustCurrent)
{
    TuningManager manager;
    // Before populateDefaults there is no selection, shown by index -1 and an empty name.
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), -1);
    EXPECT_EQ (manager.getTemperament(), "");

    manager.populateDefaults();
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 0);
    EXPECT_FALSE (manager.isCurrentUserTemperament());
    EXPECT_EQ (manager.getTemperament(), "Just / Pure");
    EXPECT_EQ (manager.getTemperamentShortName(), "Just");
}

TEST (ApplyTemperament, MatchesHandComputedPitches)
{
    TuningManager manager;
    manager.populateDefaults();

    struct Case
    {
        const char* temperament;
        float note, key, expected;
    };
    // The offset used is the entry at (nearest note - key) mod 12. B flat 58 in G gives (58 - 7)
    // mod 12 = 3, hence +0.103; C 48 in B gives (48 - 11) mod 12 = 1, hence +0.059. In the
    // stretched rows 0.01955 is added for each fifth above A4 and taken off for each one below: G3
    // lies two fifths down, so -0.0391. The match is on the exact note, not the pitch class: E5
    // and E1 are shifted, E4 is not.
    const Case cases[] = {
        { "Just / Pure", 64.0f, 0.0f, 64.0f - 0.13686f },      // pure major third above C
        { "Just / Pure", 67.0f, 0.0f, 67.0f + 0.01955f },      // pure fifth
        { "Just / Pure", 60.0f, 0.0f, 60.0f },                 // the key itself
        { "Just / Pure", 66.0f, 62.0f, 66.0f - 0.13686f },     // F# is the major third of D
        { "Just / Pure", 66.0f, 14.0f, 66.0f - 0.13686f },     // any D names the same key
        { "Just / Pure", 63.6f, 0.0f, 64.0f - 0.13686f },      // fractional notes go to the nearest note
        { "Just / Pure", 40.0f, 0.0f, 40.0f - 0.13686f },      // every octave alike
        { "Pythagorean", 73.0f, 9.0f, 73.0f + 0.0782f },       // C# above A
        { "Meantone 1/4 Comma", 58.0f, 7.0f, 58.0f + 0.103f }, // B flat, a minor third above G
        { "Vallotti", 48.0f, 11.0f, 48.0f + 0.059f },          // C is pitch class 1 above B
        // Open strings in pure fifths from A4, whatever the key; other notes equal.
        { "Stretched Perfect 5ths", 76.0f, 3.0f, 76.0f + 0.01955f },
        { "Stretched Perfect 5ths", 55.0f, 0.0f, 55.0f - 0.0391f },
        { "Stretched Perfect 5ths", 36.0f, 5.0f, 36.0f - 0.05865f },
        { "Stretched Perfect 5ths", 28.0f, 0.0f, 28.0f + 0.01955f },
        { "Stretched Perfect 5ths", 69.0f, 0.0f, 69.0f },
        { "Stretched Perfect 5ths", 64.0f, 0.0f, 64.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.temperament) + " " + juce::String (c.note) + " in " + juce::String (c.key));
        manager.setTemperament (c.temperament);
        // An unknown name leaves the previous selection in place without any report, so a misspelt
        // row would otherwise be tested against the temperament of the row before it.
        ASSERT_EQ (manager.getTemperament(), c.temperament);
        // The tolerance takes up float rounding near these pitches and is far smaller than the
        // offsets being told apart.
        EXPECT_NEAR (manager.applyTemperament (c.note, c.key), c.expected, 1.0e-4);
    }
}

TEST (ApplyTemperament, EqualTemperamentAndTheDefaultKey)
{
    TuningManager manager;
    manager.populateDefaults();

    manager.setDefaultKey (2.0f);
    // A negative key means the default key and does not wrap round. With D as default, 66 is the
    // major third; taken as B, -1 would make it a fifth and give +0.01955.
    EXPECT_NEAR (manager.applyTemperament (66.0f, -1.0f), 66.0f - 0.13686f, 1.0e-4);
    // A key that is not a number also falls back to the default.
    EXPECT_NEAR (manager.applyTemperament (66.0f, std::nanf ("")), 66.0f - 0.13686f, 1.0e-4);

    // Bad pitches pass through rather than becoming a wrong note.
    EXPECT_TRUE (std::isnan (manager.applyTemperament (std::nanf (""), 0.0f)));
    EXPECT_EQ (manager.applyTemperament (INFINITY, 0.0f), INFINITY);

    manager.setTemperament ("");
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), -1);
    EXPECT_EQ (manager.getTemperament(), "");
    EXPECT_EQ (manager.getTemperamentShortName(), "");
    // Without a temperament the note comes back untouched; it is not moved to the nearest note, as
    // 63.6 is under "Just / Pure".
    EXPECT_EQ (manager.applyTemperament (63.6f, 0.0f), 63.6f);
}

TEST_F (TemperamentSelection, ByExactNameUserListFirst)
{
    manager.setTemperament ("Vallotti");
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 15);
    EXPECT_EQ (manager.getTemperamentShortName(), "Vall");

    // Neither call finds a name, and the selection stays where it was instead of dropping to equal
    // temperament.
    manager.setTemperament ("vallotti"); // names are compared exactly
    manager.setTemperament ("No such temperament");
    EXPECT_EQ (manager.getTemperament(), "Vallotti");

    addUser ("Mine", 0.25f);
    addUser ("Vallotti", 0.5f);
    manager.setTemperament ("Vallotti");
    EXPECT_TRUE (manager.isCurrentUserTemperament());
    // The index counts within the list the selection came from: "Vallotti" is 1 among the user
    // temperaments and 15 among the built-in ones, so it means something only together with
    // isCurrentUserTemperament.
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 1);
    EXPECT_NEAR (e4(), 64.5f, 1.0e-4);

    // These lookups each search a single list, unlike setTemperament, so the built-in "Vallotti"
    // can still be reached while a user one hides it.
    EXPECT_EQ (manager.getTemperament ("Vallotti"), manager.builtInTemperaments[15].get());
    EXPECT_EQ (manager.getTemperament ("Mine"), nullptr);
    EXPECT_EQ (manager.getUserTemperament ("Mine"), manager.userTemperaments[0].get());
    EXPECT_EQ (manager.getUserTemperament ("Just / Pure"), nullptr);

    juce::StringArray names;
    manager.getUserTemperaments (names);
    EXPECT_EQ (names, juce::StringArray ("Mine", "Vallotti"));
    // The array still holds two names from the call before; a size of 16 rather than 18 shows that
    // it is cleared first.
    manager.getTemperaments (names);
    EXPECT_EQ (names.size(), 16);
    EXPECT_EQ (names[3], "Stretched Perfect 5ths");
    // Selecting by name sends no notification, whether the name is found or not.
    EXPECT_EQ (listener.calls, 0);
}

TEST_F (TemperamentSelection, InPlaceEditsReachTheAudioSideWhenSelectedAgain)
{
    addUser ("Mine", 0.25f);
    manager.setTemperament ("Mine");
    // Changes the object in the user list, not the copy that applyTemperament reads.
    manager.getUserTemperament ("Mine")->offsets[4] = -0.5f;
    EXPECT_NEAR (e4(), 64.25f, 1.0e-4); // readers keep their copy until the selection is made again
    manager.setTemperament ("Mine");
    EXPECT_NEAR (e4(), 63.5f, 1.0e-4);
}

TEST_F (TemperamentSelection, RemovingAnotherUserTemperamentKeepsTheCurrentOne)
{
    addUser ("A", 0.1f);
    addUser ("B", 0.2f);
    addUser ("C", 0.3f);
    manager.setTemperament ("B");

    manager.removeUserTemperament ("A");
    EXPECT_EQ (manager.getTemperament(), "B");
    // With "A" gone, "B" moves from index 1 to 0, and the current index has to follow it.
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 0);
    manager.removeUserTemperament ("C");
    // Removing a name that is not in the list does nothing.
    manager.removeUserTemperament ("nobody");
    EXPECT_EQ (manager.getTemperament(), "B");
    EXPECT_NEAR (e4(), 64.2f, 1.0e-4);
    // The current temperament stayed the same throughout, so listeners hear nothing.
    EXPECT_EQ (listener.calls, 0);
}

TEST_F (TemperamentSelection, RemovingTheCurrentOneSelectsAgainByName)
{
    // A second user temperament of the same name takes over...
    addUser ("B", 0.2f);
    addUser ("B", 0.4f);
    manager.setTemperament ("B");
    // Takes out only the first "B", with 0.2, which is the current one; selecting again by name
    // finds the second, hence 64.4 below.
    manager.removeUserTemperament ("B");
    EXPECT_TRUE (manager.isCurrentUserTemperament());
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 0);
    EXPECT_NEAR (e4(), 64.4f, 1.0e-4);
    EXPECT_EQ (listener.calls, 1);

    // ...then nothing of that name is left: equal temperament, not a neighbour.
    addUser ("Z", 0.3f);
    // "Z" now slides into index 0, where "B" was. Keeping the old index would select it by
    // accident, so the lookup must go by name.
    manager.removeUserTemperament ("B");
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), -1);
    EXPECT_EQ (manager.getTemperament(), "");
    // Exact, because equal temperament returns the note itself.
    EXPECT_EQ (e4(), 64.0f);
    EXPECT_EQ (listener.calls, 2);

    // A user temperament that hid a built-in one uncovers it.
    addUser ("Kirnberger III", 0.3f);
    manager.setTemperament ("Kirnberger III");
    // Selecting again searches both lists, so the name now leads to the built-in entry at index
    // 11.
    manager.removeUserTemperament ("Kirnberger III");
    EXPECT_FALSE (manager.isCurrentUserTemperament());
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 11);
}

TEST_F (TemperamentSelection, ABuiltInSelectionIgnoresTheUserList)
{
    addUser ("A", 0.1f);
    manager.setTemperament ("Werckmeister IV");
    manager.removeUserTemperament ("A");
    // Even replacing the whole user list leaves a built-in selection alone, and nothing is
    // notified.
    EXPECT_TRUE (manager.loadUserTemperamentsFromText (R"({"temperaments": []})", false));
    EXPECT_EQ (manager.getTemperament(), "Werckmeister IV");
    EXPECT_EQ (listener.calls, 0);
}

TEST_F (TemperamentSelection, ReplacingTheUserListSelectsAgainByName)
{
    addUser ("Mine", 0.1f);
    manager.setTemperament ("Mine");
    // "Mine" comes back at another index and with another third: the selection must move from 0 to
    // 1, and the pitch must come from the new offsets, 64 + 0.3.
    const auto text = R"({"temperaments": [ {"name": "Other", "intervals": []},
                                            {"name": "Mine", "intervals": [0, 0, 0, 0, 0.3]} ]})";
    ASSERT_TRUE (manager.loadUserTemperamentsFromText (text, false));
    EXPECT_EQ (manager.getCurrentTemperamentIndex(), 1);
    EXPECT_NEAR (e4(), 64.3f, 1.0e-4);
}

TEST (ApplyTemperament, ReadersNeverSeeAHalfMadeEdit)
{
    // One thread applies the temperament without pause while this one selects,
    // edits, adds and removes user temperaments: every result must be one of the
    // pitches a whole temperament gives (ASan would also catch a freed copy).
    TuningManager manager;
    manager.populateDefaults();
    manager.userTemperaments.push_back (userTemperament ("A", 0.25f));
    manager.setTemperament ("A");

    std::atomic<bool> stop{ false };
    // Wrong pitches are only counted on the reader thread; the check is made once it has been
    // joined.
    std::atomic<int> wrong{ 0 };
    std::thread reader (
        [&]
        {
            while (!stop.load())
            {
                const auto e = manager.applyTemperament (64.0f, 0.0f);
                // In turn: no temperament, "A" with 0.25, "A" with -0.5, and "Just / Pure". Exact
                // comparison works because each is one float addition to 64.
                if (e != 64.0f && e != 64.25f && e != 63.5f && e != 64.0f - 0.13686f)
                    ++wrong;
            }
        });

    for (int i = 0; i < 3000; ++i)
    {
        // Written while the reader runs, which is sound only because the reader uses the copy made
        // at selection, never this object.
        manager.getUserTemperament ("A")->offsets[4] = (i % 2 == 0) ? -0.5f : 0.25f;
        manager.setTemperament ("A");
        // Growing the vector may move its elements to new storage, which must not disturb the
        // reader either.
        manager.userTemperaments.push_back (userTemperament ("B", 0.25f));
        manager.setTemperament (i % 3 == 0 ? "" : "Just / Pure");
        // Here "B" is not the current one, so this changes the list without selecting again.
        manager.removeUserTemperament ("B");
        manager.setTemperament ("A");
    }
    // The reader loops until this is set, so it must come before join, which would otherwise wait
    // for ever.
    stop = true;
    reader.join();
    EXPECT_EQ (wrong.load(), 0);
}
