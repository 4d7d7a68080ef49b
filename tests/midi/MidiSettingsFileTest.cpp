/*
 * Runs MidiSettingsManager against settings files written byte by byte and checks both the values
 * it loads and what it leaves on disk. A test puts its text in place with writeSettings and then
 * calls makeManager, which builds a new manager and runs its startUp, so the text has to be
 * written first. Saving is checked the same way round: saveXML, then another makeManager that has
 * nothing but the file to go by. The two texts at the top serve as the expected first-start file
 * and as a file with changed values.
 */
#include "MidiTestSupport.h"

#include <functional>

namespace mvtest
{
namespace
{
// Compared as one whole string, so the CR LF line ends, the attribute order and the line break
// inside Options are part of what is checked. A changed default or a new attribute in the written
// layout has to be entered here too.
constexpr const char* defaultFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    "\r\n"
                                    "<MidiSettings FileVersion=\"1\">\r\n"
                                    "  <Channels Input=\"0\" Output=\"1\"/>\r\n"
                                    "  <Options UseAppTranspose=\"0\" SustainModeBehavior=\"1\" "
                                    "SendClockEvenWhenStopped=\"0\"\r\n"
                                    "           UseNoteVelocity=\"1\" AllowPitchBend=\"1\"/>\r\n"
                                    "  <InputConnections/>\r\n"
                                    "  <OutputConnections/>\r\n"
                                    "  <VirtualMidi SendMidiClock=\"0\" AllowConnections=\"0\"/>\r\n"
                                    "  <WirelessMidi WifiNetworkSession=\"1\"/>\r\n"
                                    "</MidiSettings>\r\n";

/** Every value away from its default, with connections, as a user's file holds it. */
constexpr const char* fullFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<MidiSettings FileVersion="1">
  <Channels Input="5" Output="12"/>
  <Options UseAppTranspose="1" SustainModeBehavior="3" SendClockEvenWhenStopped="1"
           UseNoteVelocity="0" AllowPitchBend="0"/>
  <InputConnections>
    <Connection Ident="20-0" Note="1" Clock="1"/>
    <Connection Ident="24-0" Note="0" Clock="0"/>
  </InputConnections>
  <OutputConnections>
    <Connection Ident="20-0" Note="1" Clock="1"/>
  </OutputConnections>
  <VirtualMidi SendMidiClock="1" AllowConnections="0"/>
  <WirelessMidi WifiNetworkSession="0"/>
</MidiSettings>
)";

// Holds both for fullFile as read and for the file saveXML makes of it. A failed ASSERT leaves
// this helper but not the test that called it; at() throws if an identifier is absent.
void expectFullValues (const MidiSettingsManager& m)
{
    EXPECT_EQ (m.inputChannel, 5);
    EXPECT_EQ (m.outputChannel, 12);
    EXPECT_TRUE (m.useAppTranspose);
    EXPECT_EQ (m.sustainModeBehavior, 3);
    EXPECT_TRUE (m.sendClockEvenWhenStopped);
    EXPECT_FALSE (m.useNoteVelocity);
    EXPECT_FALSE (m.allowPitchBend);
    EXPECT_TRUE (m.sendMidiClock);
    EXPECT_FALSE (m.wifiNetworkSession);
    ASSERT_EQ (m.inputConnections.size(), 2u);
    EXPECT_TRUE (m.inputConnections.at ("20-0").note);
    EXPECT_FALSE (m.inputConnections.at ("24-0").note);
    ASSERT_EQ (m.outputConnections.size(), 1u);
    EXPECT_TRUE (m.outputConnections.at ("20-0").note);
    // fullFile sets Clock="1" for "20-0" in both directions, yet the flag must be off after
    // loading: it is not taken over from the file.
    for (const auto* map : { &m.inputConnections, &m.outputConnections })
        for (const auto& [id, c] : *map)
            EXPECT_FALSE (c.clock) << id;
}
} // namespace

TEST_F (MidiManagerTest, FirstStartWritesTheDefaultsInTheFileLayout)
{
    // With a file already in the folder, makeManager would read it and the defaults below would
    // prove nothing about a first start.
    ASSERT_FALSE (settingsFile().exists());
    makeManager();

    EXPECT_EQ (settingsFile().loadFileAsString(), juce::String (defaultFile));
    EXPECT_TRUE (manager->isTimerRunning());
    // JUCE timers count in milliseconds, so the manager's callback is due once a second.
    EXPECT_EQ (manager->getTimerInterval(), 1000);
}

TEST_F (MidiManagerTest, EveryValueSurvivesAWriteAndARead)
{
    writeSettings (fullFile);
    // fullFile has LF line ends and Clock="1" entries, both of which a rewrite would change, so an
    // equal text afterwards shows that loading left the file alone.
    const auto before = settingsFile().loadFileAsString();
    makeManager();
    expectFullValues (*manager);
    EXPECT_EQ (settingsFile().loadFileAsString(), before) << "a current file with nothing new is not rewritten";

    ASSERT_TRUE (manager->saveXML());
    const auto written = settingsFile().loadFileAsString();
    // The space in the pattern matters: SendMidiClock="1" is in this file as well and would match
    // a search for Clock="1" without it.
    EXPECT_FALSE (written.contains (" Clock=\"1\"")) << "the clock flag is always written as 0";

    // This manager starts from what saveXML wrote, so the values have now passed through both the
    // writer and the reader.
    makeManager();
    expectFullValues (*manager);
}

TEST_F (MidiManagerTest, ReadingIsTolerantOfWhereAndHowValuesAreWritten)
{
    struct Case
    {
        const char* name;
        const char* text;
        // Gets the manager after its startUp has read the case's text.
        std::function<void (const MidiSettingsManager&)> check;
    };
    const Case cases[] = {
        { "options found in any child",
          R"(<MidiSettings FileVersion="1"><Channels Output="3" UseNoteVelocity="0" AllowConnections="0"/></MidiSettings>)",
          [] (const MidiSettingsManager& m)
          {
              EXPECT_EQ (m.outputChannel, 3);
              // UseNoteVelocity stands on Channels here instead of Options. Its default is 1, so
              // false shows that it was found there.
              EXPECT_FALSE (m.useNoteVelocity);
              EXPECT_TRUE (m.allowPitchBend) << "a missing attribute keeps its default";
          } },
        { "the last child carrying an attribute wins",
          R"(<MidiSettings FileVersion="1"><Channels Output="3"/><Other Output="9"/></MidiSettings>)",
          [] (const MidiSettingsManager& m) { EXPECT_EQ (m.outputChannel, 9); } },
        { "root name in any case", R"(<midisettings FileVersion="1"><Channels Input="7"/></midisettings>)",
          [] (const MidiSettingsManager& m) { EXPECT_EQ (m.inputChannel, 7); } },
        { "booleans as words",
          R"(<MidiSettings FileVersion="1"><Options UseAppTranspose=" yes" UseNoteVelocity="no" AllowPitchBend="True"/></MidiSettings>)",
          [] (const MidiSettingsManager& m)
          {
              // The space before "yes" is skipped, and this option is off by default, so true
              // comes from the word.
              EXPECT_TRUE (m.useAppTranspose);
              EXPECT_FALSE (m.useNoteVelocity);
              EXPECT_TRUE (m.allowPitchBend);
          } },
        { "a repeated identifier keeps its first entry; a missing Note is off",
          R"(<MidiSettings FileVersion="1"><InputConnections>
               <Connection Ident="20-0" Note="1"/><Connection Ident="20-0" Note="0"/><Connection Ident="30-0"/>
             </InputConnections></MidiSettings>)",
          [] (const MidiSettingsManager& m)
          {
              // The entries say 1 and then 0 for "20-0", and the 1 stays. This is the reverse of
              // plain attributes, where the last child wins.
              EXPECT_TRUE (m.inputConnections.at ("20-0").note);
              // at() would throw if the entry without a Note had been dropped, so it is kept with
              // the flag off.
              EXPECT_FALSE (m.inputConnections.at ("30-0").note);
          } },
        { "a second connections element replaces the stored entries but not the known ones",
          R"(<MidiSettings FileVersion="1">
               <OutputConnections><Connection Ident="a" Note="1"/><Connection Ident="c" Note="0"/></OutputConnections>
               <outputconnections><Connection Ident="b" Note="1"/><Connection Ident="c" Note="1"/></outputconnections>
             </MidiSettings>)",
          [] (const MidiSettingsManager& m)
          {
              // Each element refills the stored map, so after the second one it holds b and c. The
              // known map gathers from both elements and still has a. The lower-case tag of the
              // second element is accepted too.
              EXPECT_EQ (m.storedOutputConnections.count ("a"), 0u);
              EXPECT_EQ (m.storedOutputConnections.count ("b"), 1u);
              EXPECT_EQ (m.outputConnections.count ("a"), 1u);
              EXPECT_EQ (m.outputConnections.count ("b"), 1u);
              // c is 0 in the first element and 1 in the second; the later 1 reaches the known
              // entry, unlike a repeat inside one element.
              EXPECT_TRUE (m.outputConnections.at ("c").note) << "known as the stored entry says";
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeSettings (c.text);
        makeManager();
        c.check (*manager);
    }
}

TEST_F (MidiManagerTest, OlderFilesAreRewrittenAsTheCurrentVersion)
{
    // Version 0 and no version at all both count as older than 1.
    for (const char* root : { R"(<MidiSettings FileVersion="0">)", "<MidiSettings>" })
    {
        SCOPED_TRACE (root);
        writeSettings (std::string (root) + R"(<Channels Output="4"/></MidiSettings>)");
        makeManager();

        // Parsed from disk again, since the rewritten file is what matters here and not the
        // manager's fields.
        auto xml = juce::parseXML (settingsFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getIntAttribute ("FileVersion"), 1);
        // The 4 from the old file must be carried into the rewrite; falling back to the default
        // would give 1.
        EXPECT_EQ (xml->getChildByName ("Channels")->getIntAttribute ("Output"), 4);
        EXPECT_NE (xml->getChildByName ("WirelessMidi"), nullptr) << "rewritten in the full layout";
    }
}

TEST_F (MidiManagerTest, AFileThatIsNotOursIsKeptAsideAndTheDefaultsTakeItsPlace)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        { "not XML", "not xml at all" },
        { "cut short", R"(<MidiSettings FileVersion="1"><Channels Output="4"/>)" },
        { "another root", R"(<OtherSettings FileVersion="1"><Channels Output="4"/></OtherSettings>)" },
        { "a document type", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><MidiSettings FileVersion=\"0\"><Channels "
                             "Output=\"&a;\"/></MidiSettings>" },
        { "not UTF-8", "<MidiSettings FileVersion=\"0\"><Channels Output=\"4\"/></MidiSettings>\xff\xfe" },
        { "empty: nothing to keep", "" },
    };
    const auto folder = settingsFile().getParentDirectory();
    // Searches the folder anew on each call, so the counts below reflect the files present at that
    // moment.
    const auto keptFiles = [&] { return folder.findChildFiles (juce::File::findFiles, false, "*.bad"); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Kept files from the previous case would upset the counts below and occupy the name the
        // first kept file is expected to have.
        for (const auto& kept : keptFiles())
            kept.deleteFile();
        // JUCE's replaceWithData deletes the file when given no bytes, so an empty file has to be
        // created explicitly.
        if (c.text.empty())
            ASSERT_TRUE (settingsFile().deleteFile() && settingsFile().create());
        else
            writeSettings (c.text);
        makeManager();

        EXPECT_EQ (manager->outputChannel, 1);
        EXPECT_EQ (settingsFile().loadFileAsString(), juce::String (defaultFile)) << "the defaults are written";
        const auto kept = settingsFile().getSiblingFile ("MidiSettings.xml.bad");
        if (c.text.empty())
        {
            EXPECT_TRUE (keptFiles().isEmpty());
            // No kept file exists for an empty one, and the remaining checks all build on it.
            continue;
        }
        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (kept.loadFileAsData (keptBytes));
        // Compared as bytes, because decoding to a string could hide a change to sequences that
        // are not UTF-8.
        EXPECT_EQ (keptBytes, juce::MemoryBlock (c.text.data(), c.text.size()));

        // A second damaged file does not replace the first one kept.
        writeSettings (c.text + " again");
        makeManager();
        EXPECT_EQ (keptFiles().size(), 2);
        EXPECT_TRUE (kept.existsAsFile());

        // The next save writes a file that reads back (as the settings page saves).
        manager->outputChannel = 4;
        // The field and the XML document are set alike before saving. makeManager then discards
        // this manager, so the 4 read below comes from the file.
        manager->settingsDocument->getChildByName ("Channels")->setAttribute ("Output", 4);
        ASSERT_TRUE (manager->saveXML());
        makeManager();
        EXPECT_EQ (manager->outputChannel, 4);
        // Still the two from before: the saved file was accepted and not put aside.
        EXPECT_EQ (keptFiles().size(), 2);
    }
}
} // namespace mvtest
