// Share: the exchange file written from the selection, offered to the user, and
// read back by the import.
#include "pages/tuner/TemperamentTestSupport.h"

using namespace temperamenttest;

namespace
{
// Sharing starts from rows of the chooser's list, so each test adds its user temperaments before
// showPage() and presses the select button before it shares.
class TemperamentShareTest : public TemperamentPageTest
{
protected:
    // Worked out anew from the state at each call, so it follows a test that changes
    // exportFolderPath. It only names the file; the folder need not exist yet.
    juce::File exportFile() const
    {
        return TemperamentChooserEditor::getExportFile (juce::File (state().exportFolderPath));
    }

    /** Shares with exactly these rows selected. */
    void shareRows (std::initializer_list<int> rows)
    {
        // Set without a notification, so the list reports no selection change and the share has to
        // take the rows from the list itself.
        page->chooser.listBox.setSelectedRows (kittest::rows (rows), juce::dontSendNotification);
        press (page->shareButton);
    }
};
} // namespace

TEST_F (TemperamentShareTest, TheFileHoldsTheSelectedUserTemperamentsInRowOrderAndIsOffered)
{
    addUser ("Alpha \"A\"", "Al", { 0.0f, 0.5f, -0.25f });
    addUser ("Beta", "", {});
    // Only the last of the twelve offsets is set, which shows that the file carries the list to
    // its end.
    addUser ("Gamma", "G", { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f });
    auto& page = showPage();
    press (page.selectButton);

    // An earlier export of the same name is replaced.
    ASSERT_TRUE (exportFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (exportFile().replaceWithText ("old"));

    // Given out of order on purpose. Rows 0 to 2 are the users, so userCount + 1 is row 4, the
    // second factory temperament, which must be left out. Beta in row 1 is not selected, so Alpha
    // and then Gamma remain.
    shareRows ({ 2, 0, page.chooser.userCount + 1 });
    // Offsets that addUser was not given are written as 0, whole numbers have no decimal point,
    // and the quotes in the name are escaped.
    const char* expected = "{\r\n"
                           "  \"temperaments\": [\r\n"
                           "    {\r\n"
                           "      \"name\": \"Alpha \\\"A\\\"\",\r\n"
                           "      \"shortname\": \"Al\",\r\n"
                           "      \"intervals\": [\r\n"
                           "        0,\r\n        0.5,\r\n        -0.25,\r\n        0,\r\n        0,\r\n        0,\r\n"
                           "        0,\r\n        0,\r\n        0,\r\n        0,\r\n        0,\r\n        0\r\n"
                           "      ]\r\n"
                           "    },\r\n"
                           "    {\r\n"
                           "      \"name\": \"Gamma\",\r\n"
                           "      \"shortname\": \"G\",\r\n"
                           "      \"intervals\": [\r\n"
                           "        0,\r\n        0,\r\n        0,\r\n        0,\r\n        0,\r\n        0,\r\n"
                           "        0,\r\n        0,\r\n        0,\r\n        0,\r\n        0,\r\n        1\r\n"
                           "      ]\r\n"
                           "    }\r\n"
                           "  ]\r\n"
                           "}\r\n";
    // Compared as raw bytes, so that the line endings and the very start of the file are checked
    // as well.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (exportFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString().toStdString(), expected); // no byte-order mark before the "{"
    EXPECT_EQ (
        exportFile().getFullPathName(),
        juce::File (state().exportFolderPath).getChildFile ("mvxemps/MVTemperamentExport.mvxemp").getFullPathName());

    ASSERT_EQ (services->fileDialogs.size(), 1u);
    EXPECT_TRUE (services->fileDialogs[0].dialog.saving);
    EXPECT_EQ (services->fileDialogs[0].dialog.initialFile.getFileName(), "MVTemperamentExport.mvxemp");
}

TEST_F (TemperamentShareTest, NothingSelectedStillSharesAnEmptyList)
{
    addUser ("Alpha", "Al");
    auto& page = showPage();
    press (page.selectButton);
    shareRows ({});
    // The file is still complete JSON with an empty array, and the dialog is offered as usual.
    EXPECT_EQ (exportFile().loadFileAsString(), "{\r\n  \"temperaments\": []\r\n}\r\n");
    EXPECT_EQ (services->fileDialogs.size(), 1u);
}

TEST_F (TemperamentShareTest, AnExportFolderThatCannotBeMadeSharesNothingAndShowsNothing)
{
    // The export folder's place is taken by a file, so no folder can be made below it.
    const auto blocker = temp / "blocked";
    ASSERT_TRUE (blocker.replaceWithText ("a file"));
    // Replaces the folder the fixture set up, before the page is made and shares.
    state().exportFolderPath = blocker.getFullPathName();
    addUser ("Alpha", "Al");
    auto& page = showPage();
    press (page.selectButton);
    shareRows ({ 0 });
    EXPECT_TRUE (services->fileDialogs.empty());
    EXPECT_TRUE (services->popTips.empty());
    EXPECT_EQ (blocker.loadFileAsString(), "a file");
}

TEST_F (TemperamentShareTest, TheSharedFileImportsBackAsTheSameTemperamentsToSinglePrecision)
{
    // Most of these have no exact binary form, so the file must hold enough digits for each to be
    // read back as the same float; 1/3 never ends in decimal.
    const Offsets odd{ 0.0f,           0.11731f,     0.0391f,  0.15641f,  -0.13686f, -0.01955f,
                       -0.0977600001f, 0.019550001f, 0.13687f, -0.15641f, -0.03909f, 1.0f / 3.0f };
    const auto oddName = juce::String::fromUTF8 ("Odd \xe2\x9c\x93 tuning"); // beyond ASCII
    addUser (oddName, "Odd", odd);
    addUser ("Plain", "", { 0.0f, 0.125f });
    auto& page = showPage();
    press (page.selectButton);
    shareRows ({ 0, 1 });
    ASSERT_EQ (services->fileDialogs.size(), 1u);

    bridge->doImportFile (exportFile().getFullPathName());
    // The import adds to the list even where the names exist already, so the expected order is
    // Odd, Plain, Odd, Plain.
    juce::StringArray twice;
    for (int i = 0; i < 2; ++i)
        twice.addArray ({ oddName, juce::String ("Plain") });
    ASSERT_EQ (userNames(), twice);
    for (int i = 0; i < 2; ++i)
    {
        const auto& original = *tuning->userTemperaments[(size_t)i];
        // The originals stay at 0 and 1 and the imports follow at 2 and 3, hence the step of two.
        const auto& imported = *tuning->userTemperaments[(size_t)i + 2];
        EXPECT_EQ (imported.shortName, original.shortName);
        EXPECT_EQ (imported.offsets, original.offsets); // exactly, as single-precision numbers
    }
    ASSERT_FALSE (services->popTips.empty());
    EXPECT_EQ (services->popTips.back().text, "Imported temperaments!");
}
