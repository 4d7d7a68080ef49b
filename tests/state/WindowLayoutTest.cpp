/*
 * Checks that window layouts and named presets survive being written to XML and read back, and
 * that saving one stores the right arrangement under the right name. The round trip fills one
 * MVConfig from nestedTree() and sampleLayout(), passes its state through text and compares a
 * second config with the first. The damage tests hand faulty trees and attributes straight to
 * setState and check which values remain. For saving, the fake main component only has to exist:
 * the config is never given it, yet captures the arrangement from it.
 */
#include "state/MVConfig.h"
#include "support/FakeMainComponentServices.h"

#include <gtest/gtest.h>

namespace
{
using State = MVConfig::CustomWindowLayoutState;

/** Tuner on the left; on the right, stacked: metronome over a side-by-side pair. */
State nestedTree()
{
    // Built from the inside out: 7 and 99 form the innermost pair, 11 is joined to that pair, and
    // 1 to the result. Page 99 therefore lies three second-child steps below the root.
    auto right = State::makeSplit (State (11), State::makeSplit (State (7), State (99), false, 0.25f), true, 0.3f);
    return State::makeSplit (State (1), right, false, 0.6f);
}

MVConfig::WindowLayout sampleLayout()
{
    // The values set here differ from the factory ones, so a field lost on the way reads back as
    // its default and fails the comparison. The negative left edge covers a window that starts
    // left of the origin.
    MVConfig::WindowLayout layout;
    layout.mainWindowBounds = { -20, 30, 1280, 800 };
    layout.metronomeWindowState = { false, 1300, 40, 420, 610 };
    layout.soundGridWindowState = { false, 10, 20, 300, 400 };
    layout.layoutManagerWindowState.attached = false;
    layout.customLayoutDetailState = nestedTree();
    layout.mainWindowTab = 4;
    layout.analysisWindowStates = { { 1, true, 5, 6, 500, 650 }, { 2, false, 7, 8, 640, 480 } };
    layout.customLayoutWindowStates = { { nestedTree(), 50, 60, 900, 700 }, { State (3), 1, 2, 3, 4 } };
    return layout;
}

} // namespace

TEST (WindowLayout, LayoutsWithNestedPanesAndPresetsRoundTrip)
{
    MVConfig config;
    config.currentWindowLayout = sampleLayout();
    auto second = sampleLayout();
    // Differs from the other presets, so entries that were mixed up or read twice would be
    // noticed.
    second.mainWindowTab = 1;
    second.analysisWindowStates.clear();
    config.windowLayoutPresets.entries = { { "Practice \xc3\xa9", sampleLayout() },
                                           { "Empty", {} },
                                           { "Two", second } };
    config.customViewPresets = { { "Split", nestedTree() }, { "Single", State (5) } };

    // Goes through text and not just the element tree, so the non-ASCII preset name has to survive
    // encoding and parsing as well.
    const auto parsed = juce::parseXML (config.getState()->toString());
    ASSERT_NE (parsed, nullptr);
    MVConfig reread;
    ASSERT_TRUE (reread.setState (*parsed));

    EXPECT_EQ (reread.currentWindowLayout, config.currentWindowLayout);
    EXPECT_EQ (reread.windowLayoutPresets, config.windowLayoutPresets);
    EXPECT_EQ (reread.customViewPresets, config.customViewPresets);
    EXPECT_EQ (reread.windowLayoutPresets.names(), (std::vector<std::string>{ "Practice \xc3\xa9", "Empty", "Two" }));
    EXPECT_TRUE (reread.windowLayoutLoaded);

    const auto& tree = reread.currentWindowLayout.customLayoutDetailState;
    ASSERT_FALSE (tree.isLeaf());
    EXPECT_EQ (tree.split->second.split->second.split->second.pageType, 99); // an unknown page code is kept
    EXPECT_FLOAT_EQ (tree.split->second.split->second.split->splitRatio, 0.25f);
}

// Spells the names out because a round trip cannot protect them: renamed in both the writer and
// the reader, it would still pass.
TEST (WindowLayout, ElementsCarryTheNamesTheShellReads)
{
    MVConfig config;
    config.currentWindowLayout = sampleLayout();
    config.customViewPresets = { { "Split", nestedTree() } };
    const auto state = config.getState();

    const auto* layout = state->getChildByName ("WindowLayout");
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (layout->getIntAttribute ("mainWindowTab"), 4);
    for (const char* name :
         { "MainWindowBounds", "TunerWindowState", "SoundWheelWindowState", "SoundStringWindowState",
           "SoundGridWindowState", "SoundKeysWindowState", "MetronomeWindowState", "PreferencesWindowState",
           "LayoutManagerWindowState", "CustomLayoutDetailState", "AnalysisWindowStates", "CustomLayoutWindowStates" })
        EXPECT_NE (layout->getChildByName (name), nullptr) << name;
    EXPECT_EQ (layout->getChildByName ("MainWindowBounds")->getIntAttribute ("width"), 1280);
    EXPECT_EQ (layout->getChildByName ("AnalysisWindowStates")->getNumChildElements(), 2);
    EXPECT_NE (state->getChildByName ("WindowLayoutPresets"), nullptr);
    const auto* custom = state->getChildByName ("CustomViewLayoutPresets");
    ASSERT_NE (custom, nullptr);
    EXPECT_EQ (custom->getChildByName ("Detail")->getStringAttribute ("name"), "Split");
}

TEST (WindowLayout, FactoryWindowStateIsAttachedAt100By100)
{
    const MVConfig::WindowLayout layout;
    const MVConfig::WindowState expected{ true, 100, 100, 480, 500 };
    EXPECT_EQ (layout.tunerWindowState, expected);
    EXPECT_EQ (layout.layoutManagerWindowState, expected);
    EXPECT_EQ (layout.mainWindowBounds, MVWindowBounds{});
    EXPECT_EQ (layout.mainWindowTab, 0);
    EXPECT_TRUE (layout.customLayoutDetailState.isLeaf());
}

TEST (WindowLayout, DamagedPaneTreesReadSafely)
{
    // Far deeper than any screen can split: the reader stops descending.
    auto deep = State (4);
    // Each turn puts the tree so far into the second child, so following second children from the
    // root leads through all 500 splits.
    for (int i = 0; i < 500; ++i)
        deep = State::makeSplit (State (1), deep, i % 2 == 0, 0.5f);
    State reread;
    reread.setState (*deep.getState ("CustomLayoutDetailState"));
    int depth = 0;
    // Counts splits down to the first leaf. The tree is cut at the limit, where the reader leaves
    // a leaf in place of the remaining splits.
    for (const auto* node = &reread; !node->isLeaf(); node = &node->split->second)
        ++depth;
    EXPECT_EQ (depth, State::maxDepth);

    // The result of parseXML is dereferenced unchecked, so these strings must be well-formed XML;
    // the damage belongs in their values and structure.
    auto parse = [] (const char* xml)
    {
        State s;
        s.setState (*juce::parseXML (juce::String (xml)));
        return s;
    };
    // A split missing a child is a leaf; a damaged page code an empty pane.
    EXPECT_TRUE (parse ("<D pageType='0' isVertical='1'><first pageType='2'/></D>").isLeaf());
    EXPECT_EQ (parse ("<D pageType='x'/>").pageType, 0);
    // A ratio outside 0..1 or not a number keeps the new node's half share.
    for (const char* xml : { "<D splitRatio='3'><first/><second/></D>", "<D splitRatio='nan'><first/><second/></D>" })
    {
        const auto s = parse (xml);
        // Children without attributes are still children, so the bad ratio does not cost the node
        // its split.
        ASSERT_FALSE (s.isLeaf());
        EXPECT_FLOAT_EQ (s.split->splitRatio, 0.5f);
    }
}

TEST (WindowLayout, DamagedBoundsKeepTheirValues)
{
    MVConfig::WindowState state;
    // Each attribute is judged by itself. The unreadable flag, the huge top and the negative width
    // keep true, 100 and 480, while -50 and 600 are taken over.
    state.setState (*juce::parseXML ("<W attached='perhaps' left='-50' top='1e9' width='-3' height='600'/>"));
    EXPECT_EQ (state, (MVConfig::WindowState{ true, -50, 100, 480, 600 }));

    MVConfig::AnalysisWindowState analysis;
    analysis.setState (*juce::parseXML ("<AnalysisWindowState plotType='9' plotMaximised='1'/>"));
    // Plot type 9 is refused and leaves 0, without keeping the valid attribute beside it from
    // being read.
    EXPECT_EQ (analysis.plotType, 0);
    EXPECT_TRUE (analysis.plotMaximised);
}

TEST (WindowLayout, SavingALayoutCapturesTheLiveArrangementUnderAUniqueName)
{
    mvtest::FakeMainComponentServices main;
    int tab = 2;
    main.mainWindowBounds = { 11, 22, 333, 444 };
    // Holds tab by reference, so each save records the value that tab has at that moment.
    main.onSaveWindowsState = [&tab] (MVWindowLayout& layout) { layout.mainWindowTab = tab; };
    MVConfig config;

    EXPECT_EQ (config.saveCurrentWindowLayout ("Layout", true), "Layout");
    tab = 3;
    // The number is the first one free: "Layout" is taken, which gives "Layout 2", and with both
    // taken the next save gets "Layout 3".
    EXPECT_EQ (config.saveCurrentWindowLayout ("Layout", true), "Layout 2");
    EXPECT_EQ (config.saveCurrentWindowLayout ("Layout", true), "Layout 3");
    EXPECT_EQ (main.windowStateSaves, 3);

    // Without makeUnique the preset of that name is replaced in place.
    tab = 1;
    main.mainWindowBounds = { 0, 0, 800, 600 };
    EXPECT_EQ (config.saveCurrentWindowLayout ("Layout 2", false), "Layout 2");

    const auto& presets = config.windowLayoutPresets;
    // Still three entries in their first order, so the replacement neither added a preset nor
    // moved one.
    ASSERT_EQ (presets.names(), (std::vector<std::string>{ "Layout", "Layout 2", "Layout 3" }));
    EXPECT_EQ (presets.entries[0].layout.mainWindowTab, 2);
    EXPECT_EQ (presets.entries[0].layout.mainWindowBounds, (MVWindowBounds{ 11, 22, 333, 444 }));
    EXPECT_EQ (presets.entries[1].layout.mainWindowTab, 1);
    EXPECT_EQ (presets.entries[1].layout.mainWindowBounds, (MVWindowBounds{ 0, 0, 800, 600 }));
    EXPECT_EQ (presets.entries[2].layout.mainWindowTab, 3);
    // Saving also makes the captured arrangement the current layout, here that of the last save.
    EXPECT_EQ (config.currentWindowLayout, presets.entries[1].layout);
}

// With no main component there is nothing to capture from, so the current layout is stored
// unchanged.
TEST (WindowLayout, SavingWithoutAMainComponentStoresTheCurrentLayout)
{
    MVConfig config;
    config.currentWindowLayout = sampleLayout();
    EXPECT_EQ (config.saveCurrentWindowLayout ("Kept", true), "Kept");
    ASSERT_EQ (config.windowLayoutPresets.entries.size(), 1u);
    EXPECT_EQ (config.windowLayoutPresets.entries[0].layout, sampleLayout());
}

TEST (WindowLayout, CustomViewPresetsAreNamedLikeLayoutPresets)
{
    MVConfig config;
    EXPECT_EQ (config.saveCustomLayoutPreset ("My preset", State (1), true), "My preset");
    EXPECT_EQ (config.saveCustomLayoutPreset ("My preset", State (2), true), "My preset 2");
    EXPECT_EQ (config.saveCustomLayoutPreset ("My preset", State (3), true), "My preset 3");
    EXPECT_EQ (config.saveCustomLayoutPreset ("my preset", State (4), true), "my preset"); // case-sensitive
    EXPECT_EQ (config.saveCustomLayoutPreset ("My preset", nestedTree(), false), "My preset");

    ASSERT_EQ (config.customViewPresets.size(), 4u);
    // Replaced where it stood: the first entry now holds the nested tree in place of page 1, and
    // the count stays at four.
    EXPECT_EQ (config.customViewPresets[0].state, nestedTree());
    EXPECT_EQ (config.customViewPresets[2].name, "My preset 3");
}
