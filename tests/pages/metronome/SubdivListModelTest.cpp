/*
 * Tests of the subdivision list's rows, names, clicks and painting in its three modes: metronome
 * page, polyrhythm and preset editor. A click goes straight into the model, which changes the
 * settings or a preset and then calls its owner. The owner here only records those calls, so a
 * test checks both the stored codes and the exact call sequence. Painting is checked by drawing a
 * row into an image and reading single pixels. The last test only writes pictures of the list.
 */
#include "pages/metronome/SubdivListModel.h"

#include "pages/metronome/ChooserTestSupport.h"
#include "pages/metronome/MeterSubdivParent.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// The page's row colours; the common rows' colour is opaque so the tests can read it.
constexpr juce::uint32 rowText = 0xe6ffffff, selectedRow = 0x800066cc, separator = 0x4c4c4c4c, tickedBox = 0xe61a99cc,
                       commonRow = 0xff0b2e2e;

/** An owner that answers every call by writing it down and gives fixed indices. */
struct RecordingOwner : MeterSubdivParent
{
    // The painting tests expect exactly these colours, so each id the model draws with is set here
    // on its parent. The rows' expected pixels are worked out from the same constants.
    RecordingOwner()
    {
        setColour (SubdivListModel::autoHideOutlineColourId, juce::Colour (rowText));
        setColour (SubdivListModel::selectedBackgroundColourId, juce::Colour (selectedRow));
        setColour (SubdivListModel::separatorColourId, juce::Colour (separator));
        setColour (SubdivListModel::autoHideFillColourId, juce::Colour (tickedBox));
        setColour (SubdivListModel::commonBackgroundColourId, juce::Colour (commonRow));
    }

    void hideSubdivList() override { calls.push_back ("hideSubdivList"); }
    void recomputeStuff() override { calls.push_back ("recomputeStuff"); }
    void updateAfterChange (bool refresh) override
    {
        // std::to_string turns the flag into "0" or "1", so a call with true is recorded as
        // "updateAfterChange 1".
        calls.push_back ("updateAfterChange " + std::to_string (refresh));
    }
    void updateSubdivButtons() override { calls.push_back ("updateSubdivButtons"); }
    void updateSubdivList() override { calls.push_back ("updateSubdivList"); }
    void sendChange (bool full) override { calls.push_back ("sendChange " + std::to_string (full)); }
    int getGroupIndex() const override { return group; }
    int getPresetIndex() const override { return preset; }
    int getCurrMeterMapIndex() const override { return entry; }

    // Tests compare the whole vector, so an extra call or a changed order fails as well as a
    // missing one. Clear it between picks that are checked separately.
    std::vector<std::string> calls;
    // These choose which preset entry the preset editor mode works on. Tests also set them out of
    // range on purpose.
    int group = 0, preset = 0, entry = 0;
};

using Calls = std::vector<std::string>;

// The owner is declared before the model, so it is destroyed after it and the model's parent
// pointer stays good for the model's whole life.
class SubdivListModelTest : public choosertest::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        model.parent = &owner;
        model.meterCode = 203;
        makeGroups();
    }

    // Called again inside a test to start a case afresh: it resets the presets, both subdivision
    // codes and the two flags, then the metronome's items.
    void makeGroups()
    {
        // Two groups of two presets; each preset's second meter entry has no
        // polyrhythm entry beside it.
        config().metronomeGroups.assign (2, MetronomePresetGroup());
        for (auto& group : config().metronomeGroups)
        {
            group.presets.assign (2, MetronomePreset (203, 104));
            // The second entry is a copy of the first, so both start at 104 and a change to just
            // one of them can be seen.
            for (auto& preset : group.presets)
                preset.meterMap.push_back (preset.meterMap.front());
        }
        config().current_met_group = 0;
        config().metro_subdiv_code = 104;
        config().polysubdiv_code = 300;
        config().auto_hide_subdiv = false;
        config().metroAutoAdvance = false;
        // The items must be rebuilt after the presets are replaced. Otherwise an item left at two
        // sub-beats by an earlier case could make a later check pass without its click doing
        // anything.
        bridge.updateAllMetronomeSequenceItems();
    }

    void click (int row) { model.listBoxItemClicked (row, widgettest::mouseEvent (owner, {})); }
    // The row depends on the model's current meter code, so set that before calling this.
    int rowOf (int code) const { return catalogue.subdivIndexForCode (model.meterCode, code); }

    // Nothing is range-checked, so pass only indices that exist. With poly set only entry 0 does,
    // as the polyrhythm map has a single entry.
    int subdivOf (int group, int preset, int entry = 0, bool poly = false)
    {
        auto& p = config().metronomeGroups[(size_t)group].presets[(size_t)preset];
        return (poly ? p.polyMeterMap : p.meterMap)[(size_t)entry].subdiv;
    }

    /** Sub-beats per beat of the metronome's item for a preset. */
    int itemSubdivisions (int preset)
    {
        // Reads only the first meter entry. A missing or empty item gives -1, which no test
        // expects, so it shows up as a failure and not as a crash.
        KavoAudio::MetroState item;
        return metronome.getSequenceItem (preset, item) && !item.meterItems.empty()
                   ? item.meterItems.front().subdivisions
                   : -1;
    }

    // The image starts fully transparent, so a pixel still equal to colour 0 means that nothing
    // was painted there.
    juce::Image paintRow (int row, bool selected, int width = 250, int height = 40)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        model.paintListBoxItem (row, g, width, height, selected);
        return image;
    }

    RecordingOwner owner;
    SubdivListModel model;
};

TEST_F (SubdivListModelTest, RowsAreTheMeterFamilysSubdivisions)
{
    struct Case
    {
        int listMode, meterCode;
        const std::vector<int>& codes;
        int rows;
    };
    const auto& quarter = catalogue.subdivCodes[(size_t)MeterSubdivInfo::NoteFamily::quarter];
    const auto& half = catalogue.subdivCodes[(size_t)MeterSubdivInfo::NoteFamily::half];
    const auto& eighth = catalogue.subdivCodes[(size_t)MeterSubdivInfo::NoteFamily::eighth];
    const auto& sixteenth = catalogue.subdivCodes[(size_t)MeterSubdivInfo::NoteFamily::sixteenth];
    // Rows are the family's codes, plus one more on the metronome page for Auto-Hide. The family
    // also has to come out for codes beyond the usual: 0 and -5 fall to quarter, 999 to sixteenth
    // like 512.
    const Case cases[] = {
        { SubdivListModel::metronomePage, 203, quarter, (int)quarter.size() + 1 },
        { SubdivListModel::metronomePage, 0, quarter, (int)quarter.size() + 1 }, // a custom meter
        { SubdivListModel::metronomePage, 999, sixteenth, (int)sixteenth.size() + 1 },
        { SubdivListModel::polyrhythm, 102, half, (int)half.size() },
        { SubdivListModel::polyrhythm, 302, eighth, (int)eighth.size() },
        { SubdivListModel::presetEditor, 403, eighth, (int)eighth.size() },
        { SubdivListModel::presetEditor, 512, sixteenth, (int)sixteenth.size() },
        { SubdivListModel::polyrhythm, -5, quarter, (int)quarter.size() },
    };
    for (const auto& c : cases)
    {
        model.listMode = c.listMode;
        model.meterCode = c.meterCode;
        EXPECT_EQ (model.getNumRows(), c.rows) << c.meterCode;
        EXPECT_EQ (model.codeForRow (0), c.codes.front()) << c.meterCode;
        EXPECT_EQ (model.getNameForRow (1), catalogue.textForSubdiv (c.codes[1])) << c.meterCode;
        // The index one past the last code is the Auto-Hide row on the metronome page and no row
        // at all in the other modes, where the name must be empty.
        const auto last = model.getNameForRow ((int)c.codes.size());
        EXPECT_EQ (last, c.listMode == SubdivListModel::metronomePage ? "Auto-Hide" : "") << c.meterCode;
    }
    // 7 is none of the three modes, so even row 0 has no name.
    model.listMode = 7;
    EXPECT_EQ (model.getNameForRow (0), "");
}

TEST_F (SubdivListModelTest, PageAutoHideRowFlipsTheSettingWithoutApplyingASubdivision)
{
    model.listMode = SubdivListModel::metronomePage;
    const int autoHideRow = model.getNumRows() - 1;
    click (autoHideRow);
    EXPECT_TRUE (config().auto_hide_subdiv);
    click (autoHideRow);
    EXPECT_FALSE (config().auto_hide_subdiv);
    // One list refresh per click and no hideSubdivList: flipping the setting leaves the list open.
    EXPECT_EQ (owner.calls, (Calls{ "updateSubdivList", "updateSubdivList" }));
    EXPECT_EQ (config().metro_subdiv_code, 104);

    owner.calls.clear();
    // One row past the end and one before the start: neither may reach the setting or the owner.
    click (autoHideRow + 1);
    click (-1);
    EXPECT_TRUE (owner.calls.empty());
    EXPECT_FALSE (config().auto_hide_subdiv);
}

TEST_F (SubdivListModelTest, PagePickAppliesTheSubdivisionAndClosesOnlyWithAutoHide)
{
    model.listMode = SubdivListModel::metronomePage;
    for (bool autoHide : { false, true })
    {
        config().auto_hide_subdiv = autoHide;
        // Put back for each pass, or the second would find 158 left by the first and prove
        // nothing.
        config().metro_subdiv_code = 104;
        owner.calls.clear();
        click (rowOf (158));
        EXPECT_EQ (config().metro_subdiv_code, 158);
        const auto expected =
            autoHide ? Calls{ "updateSubdivButtons", "hideSubdivList" } : Calls{ "updateSubdivButtons" };
        EXPECT_EQ (owner.calls, expected);
    }
}

TEST_F (SubdivListModelTest, PolyrhythmPickSetsOneVoiceAndCloses)
{
    // The flag isPoly decides which of the two codes a pick writes. Each pick must leave the other
    // code as it was, so the second one still finds 216 in the polyrhythm's.
    model.listMode = SubdivListModel::polyrhythm;
    model.isPoly = true;
    click (rowOf (216));
    EXPECT_EQ (config().polysubdiv_code, 216);
    EXPECT_EQ (config().metro_subdiv_code, 104);
    EXPECT_EQ (owner.calls, (Calls{ "updateAfterChange 1", "hideSubdivList" }));

    model.isPoly = false;
    click (rowOf (158));
    EXPECT_EQ (config().metro_subdiv_code, 158);
    EXPECT_EQ (config().polysubdiv_code, 216);
}

TEST_F (SubdivListModelTest, PresetEditorWithAnIndexOutOfRangeChangesAndCallsNothing)
{
    model.listMode = SubdivListModel::presetEditor;
    struct Case
    {
        int group, preset, entry;
        bool poly;
    };
    // Valid groups, presets and entries are 0 and 1, and each case breaks one of them. In the
    // last, entry 1 exists in the meter map but not in the polyrhythm map, so the check has to be
    // against the map that isPoly selects.
    const Case cases[] = {
        { -1, 0, 0, false }, { 2, 0, 0, false }, { 0, -1, 0, false }, { 0, 2, 0, false },
        { 0, 0, -1, false }, { 0, 0, 2, false }, { 0, 1, 1, true }, // the polyrhythm map has one entry
    };
    // The state of all groups as text, so that a stray write to any preset shows and not only one
    // to the preset aimed at.
    const auto groupsBefore = config().getMetronomePresetsState()->toString();
    for (const auto& c : cases)
    {
        owner.group = c.group;
        owner.preset = c.preset;
        owner.entry = c.entry;
        model.isPoly = c.poly;
        click (rowOf (158));
        const auto where = "group " + std::to_string (c.group) + " preset " + std::to_string (c.preset) + " entry " +
                           std::to_string (c.entry);
        EXPECT_TRUE (owner.calls.empty()) << where;
        if (!c.poly)
        {
            EXPECT_EQ (model.getNameForRow (rowOf (158)), "") << where;
        }
    }
    EXPECT_EQ (config().getMetronomePresetsState()->toString(), groupsBefore);
    EXPECT_EQ (config().metro_subdiv_code, 104);
    EXPECT_EQ (itemSubdivisions (0), 1);

    model.isPoly = false;
    owner.group = owner.preset = owner.entry = 0;
    // This mode has no Auto-Hide row, so the row count is the first index past the subdivisions.
    click (model.getNumRows()); // a row beyond the list, with good indices
    EXPECT_TRUE (owner.calls.empty());
    EXPECT_EQ (config().getMetronomePresetsState()->toString(), groupsBefore);
}

TEST_F (SubdivListModelTest, PresetEditorOnAnotherGroupChangesThePresetButNotWhatPlays)
{
    // The owner points at group 1 while group 0 is current. The pick must land in that one entry,
    // leaving its neighbour, the same preset of group 0, the live code and the metronome's item
    // alone.
    model.listMode = SubdivListModel::presetEditor;
    owner.group = 1;
    owner.preset = 1;
    owner.entry = 1;
    EXPECT_EQ (model.getNameForRow (rowOf (158)), catalogue.textForSubdiv (158));
    click (rowOf (158));
    EXPECT_EQ (subdivOf (1, 1, 1), 158);
    EXPECT_EQ (subdivOf (1, 1, 0), 104);
    EXPECT_EQ (subdivOf (0, 1, 1), 104);
    EXPECT_EQ (owner.calls, (Calls{ "updateSubdivButtons", "hideSubdivList", "sendChange 0" }));
    EXPECT_EQ (config().metro_subdiv_code, 104);
    EXPECT_EQ (itemSubdivisions (1), 1);

    model.isPoly = true;
    // The polyrhythm map has only entry 0, so the index moves back before the pick.
    owner.entry = 0;
    click (rowOf (300));
    EXPECT_EQ (subdivOf (1, 1, 0, true), 300);
    EXPECT_EQ (subdivOf (1, 1, 0), 104);
}

TEST_F (SubdivListModelTest, PresetEditorOnTheCurrentGroupRebuildsTheItemAndAppliesWhenThePresetIsWhatPlays)
{
    model.listMode = SubdivListModel::presetEditor;
    owner.group = 0;
    owner.preset = 1;
    struct Case
    {
        bool autoAdvance;
        int playingIndex; // the metronome, stopped, waits on this item
        bool applied;
    };
    // The edited preset is 1. Without auto-advance the pick is applied whatever the index, here 0.
    // With it, the pick is applied only when the metronome's index is 1 too; at 0 the preset and
    // its item change but the live code stays 104.
    const Case cases[] = { { false, 0, true }, { true, 1, true }, { true, 0, false } };
    for (const auto& c : cases)
    {
        makeGroups(); // fresh presets and items
        owner.calls.clear();
        config().metroAutoAdvance = c.autoAdvance;
        metronome.currentSequenceIndex = c.playingIndex;
        click (rowOf (158));
        const auto where = "auto-advance " + std::to_string (c.autoAdvance) + " on " + std::to_string (c.playingIndex);
        EXPECT_EQ (subdivOf (0, 1), 158) << where;
        // 158 gives two sub-beats per beat and 104 gives one, so these two lines show that item 1
        // was rebuilt and item 0 kept.
        EXPECT_EQ (itemSubdivisions (1), 2) << where;
        EXPECT_EQ (itemSubdivisions (0), 1) << where;
        EXPECT_EQ (config().metro_subdiv_code, c.applied ? 158 : 104) << where;
        EXPECT_EQ (owner.calls, (Calls{ "updateSubdivButtons", "hideSubdivList", "sendChange 0" })) << where;
    }
}

TEST_F (SubdivListModelTest, CommonRowsAreHighlightedAndTheAutoHideBoxShowsTheSetting)
{
    model.listMode = SubdivListModel::metronomePage;
    const auto background = [this] (int row, bool selected) { return paintRow (row, selected).getPixelAt (1, 1); };

    // In the quarter list rows 0 to 4 are the common ones; rows 5 and 6 must stay unpainted at the
    // corner.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ (background (row, false), juce::Colour (row < 5 ? commonRow : 0u)) << row;
    // Row 2 is a common row, yet the half-transparent selection colour must stand alone. With the
    // opaque common fill beneath it the pixel would be opaque.
    EXPECT_TRUE (widgettest::near (background (2, true), juce::Colour (selectedRow)));

    const auto rowImage = paintRow (1, false);
    // y 39 is the bottom line of a 40-high row, where the separator is blended over the common
    // fill.
    EXPECT_TRUE (widgettest::near (rowImage.getPixelAt (100, 39),
                                   juce::Colour (commonRow).overlaidWith (juce::Colour (separator))));
    int picturePixels = 0; // the rhythm picture, white over the row
    for (int y = 3; y < 37; ++y)
        for (int x = 3; x < 247; ++x)
            picturePixels += rowImage.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (picturePixels, 40);

    model.meterCode = 302; // an eighth-note meter has no common subdivisions
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (background (row, false), juce::Colour (0u)) << row;

    model.meterCode = 203;
    const int autoHideRow = model.getNumRows() - 1;
    // The 12-pixel box is centred in the 40-pixel row: boxY is 14, so boxY + 6 is 20, the row's
    // middle. At that height x 10 is the box's left edge and x 16 its inside. Unticked, only the
    // edge is coloured; ticked, both are.
    const int boxY = (40 - 12) / 2;
    for (bool on : { false, true })
    {
        config().auto_hide_subdiv = on;
        const auto image = paintRow (autoHideRow, false);
        EXPECT_TRUE (
            widgettest::near (image.getPixelAt (16, boxY + 6), on ? juce::Colour (tickedBox) : juce::Colour (0u)))
            << on;
        EXPECT_TRUE (widgettest::near (image.getPixelAt (10, boxY + 6), juce::Colour (on ? tickedBox : rowText))) << on;
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0u)) << on;
    }

    model.listMode = SubdivListModel::polyrhythm;
    // A row index past the end must leave the corner untouched.
    EXPECT_EQ (paintRow (model.getNumRows(), false).getPixelAt (1, 1), juce::Colour (0u));
}

// Not on the fixture, so it builds its own owner and model. The guard comes first and is therefore
// destroyed last, keeping the catalogue away for the model's whole life.
TEST (SubdivListModelWithoutCatalogue, HasNoRowsAndPaintsNothing)
{
    const choosertest::ScopedNoCatalogue noCatalogue;
    RecordingOwner owner;
    SubdivListModel model;
    model.parent = &owner;
    model.listMode = SubdivListModel::metronomePage;
    model.meterCode = 203;
    EXPECT_EQ (model.getNumRows(), 0);
    juce::Image image (juce::Image::ARGB, 100, 40, true);
    juce::Graphics g (image);
    // Painted as selected, so even the selection background must be left out when there are no
    // rows.
    model.paintListBoxItem (0, g, 100, 40, true);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0u));
    model.listBoxItemClicked (0, widgettest::mouseEvent (owner, {}));
    EXPECT_TRUE (owner.calls.empty());
}

TEST_F (SubdivListModelTest, ScreensOfAQuarterAndAnEighthList)
{
    /** The page's list in its pop-up: a list box over the black page. */
    struct ListOwner : RecordingOwner
    {
        // The list's background has zero alpha, so the black that the owner paints shows through
        // between and behind the rows.
        explicit ListOwner (SubdivListModel& m)
        {
            list.setModel (&m);
            list.setRowHeight (40);
            list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x001a1f1a));
            list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
            list.setOutlineThickness (1);
            addAndMakeVisible (list);
        }
        // The list box holds a plain pointer to a model it does not own, so it lets go of it
        // before it is destroyed.
        ~ListOwner() override { list.setModel (nullptr); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        void resized() override { list.setBounds (getLocalBounds()); }
        juce::ListBox list;
    };

    model.listMode = SubdivListModel::metronomePage;
    ListOwner pageOwner (model);
    model.parent = &pageOwner;
    pageOwner.setSize (250, 500);
    // A list box asks for the row count again only when told to, so this has to come before
    // selecting or scrolling, here and after the mode and meter change below.
    pageOwner.list.updateContent();
    pageOwner.list.selectRow (rowOf (158));
    config().auto_hide_subdiv = true;
    widgettest::writeScreen (pageOwner, 250, 500, "subdivision-list-quarter-top");
    pageOwner.list.scrollToEnsureRowIsOnscreen (model.getNumRows() - 1);
    widgettest::writeScreen (pageOwner, 250, 500, "subdivision-list-quarter");

    model.listMode = SubdivListModel::polyrhythm;
    model.meterCode = 302;
    pageOwner.list.updateContent();
    // The list was scrolled to its last row for the picture before, so it goes back to the top.
    pageOwner.list.setVerticalPosition (0.0);
    pageOwner.list.selectRow (rowOf (401));
    widgettest::writeScreen (pageOwner, 250, 500, "subdivision-list-eighth");
}
} // namespace
