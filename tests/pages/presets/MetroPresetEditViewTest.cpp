/*
 * Checks the metronome preset editor by changing preset data or view state directly, laying the
 * editor out, and comparing the rows, sizes, texts and written values with literals. The fixture
 * turns the editor's flex column into a list of words, so a layout can be compared as text and a
 * single section cut out of it. A changed preset shows in the rows only after a fresh layout, so
 * the tests set data first, call layOut next and look last. Two tests place the editor inside a
 * host page: one for sizing the subdivision list against its surroundings, the other for writing
 * screenshots. The remaining tests cover construction without a preset, slider gestures,
 * scrolling, and indices that point to no preset.
 */
#include "pages/presets/MetroPresetEditView.h"

#include "pages/presets/EditViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"

#include <map>

namespace
{
using editviewtest::HostPage;

// Adds two things to the shared edit-view fixture: a layout call that takes effect even at an
// unchanged size, and a textual reading of the content column. The editor, the preset and group
// accessors and the record of heard messages are inherited.
class MetroPresetEditViewTest : public editviewtest::EditViewTest
{
protected:
    // Tests call this after changing the preset, often without wanting another size, so it must
    // lay out in both cases.
    void layOut (int w = 420, int h = 900)
    {
        // JUCE's setSize does not call resized() when the size stays the same. A second layOut()
        // at 420 x 900 would then leave the old rows in place, so that case calls resized()
        // directly.
        if (editor->getWidth() == w && editor->getHeight() == h)
            editor->resized();
        else
            editor->setSize (w, h);
    }

    /** The content column from the top, one word per item: "gap<h>" or
        "band<h>" for gaps, otherwise the row's first control. */
    std::vector<std::string> columnWords()
    {
        auto& e = *editor;
        // Keyed by component address, so the map is rebuilt on each call for the current editor. A
        // row is known by the first control found in it, which is why a row of several buttons is
        // listed here under its leftmost entry only, such as fixedButton for the tempo mode.
        const std::map<juce::Component*, std::string> names{
            { &e.nameLabel, "name" },
            { e.withMeterButton.get(), "duration mode" },
            { &e.meterLabel, "meter" },
            { &e.countsLabel, "counts" },
            { &e.barsForLabelingLabel, "duration in bars" },
            { &e.durationLabel, "duration" },
            { &e.barsLabel, "bars" },
            { &e.beatUnitLabel, "beat unit" },
            { &e.useTempoSwitch, "use tempo" },
            { e.fixedButton.get(), "tempo mode" },
            { &e.startTempoLabel, "start tempo" },
            { &e.tempoLabel, "tempo" },
            { &e.tempoChangeLabel, "tempo change" },
            { &e.transitionBeatsLabel, "transition" },
            { &e.meterPolySwitch, "meter poly" },
            { &e.polyCountASlider, "poly counts" },
            { &e.polyMeterAButton, "poly meters" },
            { e.polyBeatAButton.get(), "beat mix" },
            { e.polyBeatABButton.get(), "beat A+B" },
            { &e.subdivPolySwitch, "subdiv poly" },
            { e.subdivAButton.get(), "poly subdivs" },
            { e.polySubdivAButton.get(), "subdiv mix" },
            { e.polySubdivABButton.get(), "subdiv A+B" },
            { &e.useMetBeatsSwitch, "use beats" },
            { &e.beatsALabel, "beats A" },
            { &e.beatGrid, "grid A" },
            { &e.beatsBLabel, "beats B" },
            { &e.polyBeatGrid, "grid B" },
            { &e.beatVolumeLabel, "beat volume" },
            { &e.randomSilenceLabel, "random silence" },
            { &e.silenceChanceLabel, "silence chance" },
            { &e.useVoiceSwitch, "use voice" },
            { &e.longPressHintLabel, "hint" },
            { &e.voiceGrid, "voice grid" },
            { &e.voiceVolumeLabel, "voice volume" },
            { &e.useDroneSwitch, "use drone" },
            { &e.dronePanel, "drone panel" },
            { &e.useCountInDroneSwitch, "use count-in" },
            { &e.countInDronePanel, "count-in panel" },
            { &e.useBarSilenceSwitch, "use bar silence" },
            { e.consistentButton.get(), "bar silence mode" },
            { &e.maxAudibleLabel, "max bars" },
            { &e.minAudibleLabel, "min bars" },
            { &e.deletePresetButton, "delete" },
        };
        // Depth-first search for the first component in a nested flex box. It is a std::function
        // rather than auto because the lambda has to call itself through the captured name. A box
        // holding nothing but spacers gives null, and the caller then treats the item as a gap.
        std::function<juce::Component*(const juce::FlexBox&)> first = [&] (const juce::FlexBox& box)
        {
            for (const auto& item : box.items)
            {
                if (item.associatedComponent != nullptr)
                    return item.associatedComponent;
                if (item.associatedFlexBox != nullptr)
                    if (auto* c = first (*item.associatedFlexBox))
                        return c;
            }
            // The cast gives this return the type that std::function declares, rather than a bare
            // nullptr.
            return (juce::Component*)nullptr;
        };
        std::vector<std::string> words;
        const auto& column = e.getContentColumn();
        for (int i = 0; i < column.items.size(); ++i)
        {
            const auto& item = column.items[i];
            // A column item is either a control placed directly, a nested box that forms a row, or
            // neither, which makes it a gap.
            juce::Component* c = item.associatedComponent;
            if (c == nullptr && item.associatedFlexBox != nullptr)
                c = first (*item.associatedFlexBox);
            if (c == nullptr)
            {
                // The search starts at the second entry because slot 0 stands for no band and
                // holds 0. Were it included, the plain gap at column index 0 would be read as
                // "band10" instead of "gap10".
                const bool band = std::find (e.separatorGapIndex.begin() + 1, e.separatorGapIndex.end(), i) !=
                                  e.separatorGapIndex.end();
                // The height is cut to a whole number, so a gap with a minHeight of 10 becomes
                // "gap10", or "band10" if a separator belongs to it.
                words.push_back ((band ? "band" : "gap") + std::to_string ((int)item.minHeight));
                continue;
            }
            auto found = names.find (c);
            // An unlisted control becomes "?" instead of being dropped, so a new row in the column
            // makes the comparison fail visibly. Add its first control to the map above to give it
            // a name.
            words.push_back (found != names.end() ? found->second : "?");
        }
        return words;
    }

    /** The words between (not including) `after` and the next band. */
    std::vector<std::string> sectionAfter (const std::string& after)
    {
        // Works on a fresh reading of the column, so it reflects the latest layout. Plain gaps
        // stay in the result; only a band ends a section. For the last section, which has a
        // "band40" before "delete", the delete button is therefore left out.
        auto words = columnWords();
        auto start = std::find (words.begin(), words.end(), after);
        // EXPECT_NE records the failure but lets the function go on, so the code below must cope
        // with a word that was not found.
        EXPECT_NE (start, words.end()) << after;
        std::vector<std::string> section;
        // Stepping past end() would be undefined, so a missing word starts the loop at the end and
        // yields an empty section. An empty result alone therefore does not prove that the header
        // exists; the expectation above does.
        for (auto it = start == words.end() ? start : start + 1; it != words.end(); ++it)
        {
            // rfind with position 0 can match only at the start of the string, which makes this a
            // prefix test that accepts "band10" and "band40" alike.
            if (it->rfind ("band", 0) == 0)
                break;
            section.push_back (*it);
        }
        return section;
    }
};

// Joins the serialized state of every metronome group in the config. Comparing the string before
// and after an action shows a write to any group, not just to the one being edited.
std::string groupsXml (MVConfig& config)
{
    std::string all;
    for (const auto& g : config.metronomeGroups)
        all += g.getState()->toString().toStdString();
    return all;
}

// Uses a second view of its own rather than the fixture's editor, because the claims are about a
// view that has been built and not yet given a preset to show.
TEST_F (MetroPresetEditViewTest, ConstructionReadsNoPresetAndWritesNothing)
{
    const auto before = groupsXml (config());
    auto fresh = std::make_unique<MetroPresetEditView>();
    auto& e = *fresh;

    for (auto* s :
         { &e.useTempoSwitch, &e.meterPolySwitch, &e.subdivPolySwitch, &e.useMetBeatsSwitch, &e.randomSilenceSwitch,
           &e.useVoiceSwitch, &e.useDroneSwitch, &e.repeatEachBarSwitch, &e.transposeRootKeySwitch,
           &e.ignorePrevTransposeSwitch, &e.useCountInDroneSwitch, &e.useBarSilenceSwitch })
        EXPECT_FALSE (s->getToggleState()) << s->getName();
    // The element type is spelled out because the list mixes pointers to different button classes,
    // from which a common type could not be deduced.
    for (juce::Button* b : std::initializer_list<juce::Button*>{
             e.fixedButton.get(), e.gradualButton.get(), e.relativeButton.get(), e.withMeterButton.get(),
             e.withCountsButton.get(), e.withTimeButton.get(), &e.polyCountModeButton, &e.polyMeterModeButton,
             e.polyBeatAButton.get(), e.polyBeatABButton.get(), e.consistentButton.get(), e.randomButton.get(),
             &e.droneSustainButton, &e.autoTransOffButton, &e.countInSameAsMainButton, &e.directionUpButton })
        EXPECT_FALSE (b->getToggleState()) << b->getButtonText();

    // The pads exist from the start, 64 in each beat grid and 20 in the voice grid, while the
    // segment count stays 0 until a meter is applied.
    for (auto [grid, pads] :
         { std::pair (&e.beatGrid, 64), std::pair (&e.polyBeatGrid, 64), std::pair (&e.voiceGrid, 20) })
    {
        EXPECT_EQ (grid->pads.size(), pads);
        for (auto* pad : grid->pads)
            EXPECT_FALSE (pad->selected);
        EXPECT_EQ (grid->numSegments, 0);
    }
    EXPECT_FALSE (e.isTimerRunning());
    EXPECT_FALSE (e.updatingFromPreset);
    EXPECT_EQ (e.getCurrMeterMapIndex(), 0);
    EXPECT_TRUE (e.toolbar->toolbarActive);
    EXPECT_EQ (e.toolbar->getParentComponent(), &e);
    EXPECT_EQ (e.dronePanel.getParentComponent(), e.contentComponent.get());
    EXPECT_EQ (e.droneVolumeSlider.getParentComponent(), &e.dronePanel);
    EXPECT_EQ (e.countInBeatsSlider.getParentComponent(), &e.countInDronePanel);
    EXPECT_EQ (e.droneKeyboard->getName(), "droneKeyboard");
    EXPECT_EQ (e.countInKeyboard->getName(), "countindroneKeyboard");
    EXPECT_FALSE (e.subdivList->isVisible());
    EXPECT_EQ (e.findColour (0x1002840), juce::Colour (0x80003399));
    EXPECT_EQ (e.findColour (0x1002870), juce::Colour (0xFF0B2E2E));

    // Laying it out and a change broadcast from the metronome do not write either.
    fresh->setSize (420, 900);
    // The synchronous form calls the listeners before it returns, so the view reacts while it
    // still exists. The view is destroyed before the comparison, so a write made by its destructor
    // would be caught as well.
    AppState::getInstance()->metronomeBroadcaster.sendSynchronousChangeMessage();
    fresh.reset();
    EXPECT_EQ (groupsXml (config()), before);
    EXPECT_TRUE (heard.heard.empty());
}

// Ranges and steps are compared by value from one table, so a changed limit needs one edited row
// here. The texts are asked for through getTextFromValue, which leaves the slider's own value
// alone.
TEST_F (MetroPresetEditViewTest, ControlsHaveTheirRangesStepsAndTexts)
{
    auto& e = *editor;
    struct Case
    {
        const char* what;
        juce::Slider* slider;
        double min, max, step;
        bool editable;
    };
    // An interval of 0, as in the beat mix row, means that a JUCE slider moves continuously
    // instead of snapping to steps.
    const Case cases[] = {
        { "tempo", &e.tempoSlider, 10, 300, 0.1, false },
        { "start tempo", &e.startTempoSlider, 0, 300, 0.1, false },
        { "tempo change", &e.tempoChangeSlider, -300, 300, 1, false },
        { "transition", &e.transitionBeatsSlider, 1, 1024, 1, false },
        { "bars", &e.barsSlider, 1, 1024, 1, false },
        { "counts", &e.countsSlider, 1, 16384, 1, true },
        { "poly count A", &e.polyCountASlider, 1, 64, 1, true },
        { "poly count B", &e.polyCountBSlider, 1, 64, 1, true },
        { "beat mix", &e.polyBeatMixSlider, 0, 1, 0, false },
        { "silence chance", &e.silenceChanceSlider, 5, 95, 1, true },
        { "beat volume", &e.beatVolumeSlider, -40, 0, 1, false },
        { "drone beats", &e.droneBeatsSlider, 1, 128, 1, false },
        { "interval", &e.intervalSlider, -12, 12, 1, false },
        { "octave limit", &e.octaveLimitSlider, 1, 4, 1, false },
        { "count-in beats", &e.countInBeatsSlider, 1, 128, 1, false },
        { "max audible", &e.maxAudibleSlider, 1, 100, 1, true },
        { "min silent", &e.minSilentSlider, 1, 100, 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.slider->getMinimum(), c.min);
        EXPECT_EQ (c.slider->getMaximum(), c.max);
        EXPECT_DOUBLE_EQ (c.slider->getInterval(), c.step);
        // Whether the text can be edited matters only where a text box is shown, so sliders
        // without one skip this check.
        if (c.slider->getTextBoxPosition() != juce::Slider::NoTextBox)
            EXPECT_EQ (c.slider->isTextBoxEditable(), c.editable);
        // With the wheel enabled, scrolling the page with the pointer over a slider would change
        // the preset's value.
        EXPECT_FALSE (c.slider->isScrollWheelEnabled());
    }
    EXPECT_EQ (e.polyCountASlider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ (e.polyCountBSlider.getTextBoxPosition(), juce::Slider::TextBoxLeft);

    // Zero and anything below it read as "Prior", while positive tempos are rounded to one
    // decimal, so 96.26 gives "96.3".
    EXPECT_EQ (e.startTempoSlider.getTextFromValue (0.0), "Prior");
    EXPECT_EQ (e.startTempoSlider.getTextFromValue (-1.0), "Prior");
    EXPECT_EQ (e.startTempoSlider.getTextFromValue (96.26), "96.3");
    EXPECT_EQ (e.tempoChangeSlider.getTextFromValue (5.0), "+5");
    EXPECT_EQ (e.tempoChangeSlider.getTextFromValue (-12.0), "-12");
    EXPECT_EQ (e.tempoChangeSlider.getTextFromValue (0.0), "+0");
    EXPECT_EQ (e.silenceChanceSlider.getTextFromValue (35.0), "35%");
    const auto fifth = catalogue.getLongAbsoluteIntervalNameForInterval (7);
    // Stops here if the catalogue has no name for the interval. With an empty name the next checks
    // would compare bare signs and prove little.
    ASSERT_TRUE (fifth.isNotEmpty());
    // The name is looked up by the size of the interval and the sign is put in front: 7 and -7
    // share one name, and 0 gets no sign.
    EXPECT_EQ (e.intervalSlider.getTextFromValue (7.0), "+" + fifth);
    EXPECT_EQ (e.intervalSlider.getTextFromValue (-7.0), "-" + fifth);
    EXPECT_EQ (e.intervalSlider.getTextFromValue (0.0), catalogue.getLongAbsoluteIntervalNameForInterval (0));
    EXPECT_EQ (e.beatVolumeSlider.getTextFromValue (-6.0), "-6dB");

    ASSERT_EQ (e.countUnitChoice.getNumItems(), 3);
    // Each choice has an index and an id, and the id equals the count unit: index 1 is id 8. Both
    // ways of selecting must land on the same item, so code that mixes up the two numbers shows up
    // here.
    for (auto [index, id] : { std::pair (0, 4), std::pair (1, 8), std::pair (2, 16) })
    {
        e.countUnitChoice.setSelectedItemIndex (index);
        EXPECT_EQ (e.countUnitChoice.getSelectedItemIndex(), index);
        e.countUnitChoice.setSelectedId (id);
        EXPECT_EQ (e.countUnitChoice.getSelectedItemIndex(), index) << id;
    }

    // Segmented rows: one radio group each, joined at their inner edges.
    using B = juce::Button;
    // The outer buttons are joined on one side and the middle one on both, which draws the three
    // as one strip.
    EXPECT_EQ (e.fixedButton->getConnectedEdgeFlags(), B::ConnectedOnRight);
    EXPECT_EQ (e.gradualButton->getConnectedEdgeFlags(), B::ConnectedOnLeft | B::ConnectedOnRight);
    EXPECT_EQ (e.relativeButton->getConnectedEdgeFlags(), B::ConnectedOnLeft);
    EXPECT_EQ (e.withTimeButton->getRadioGroupId(), 2);
    // In JUCE a radio group id of 0 means no group, so this button can be on without switching
    // another one off.
    EXPECT_EQ (e.polyBeatABButton->getRadioGroupId(), 0);
    EXPECT_EQ (e.withMeterButton->findColour (juce::TextButton::textColourOffId), juce::Colour (0xFF65AACC));
    EXPECT_EQ (e.polyBeatAButton->findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFFFB546));
    EXPECT_EQ (e.polyBeatABButton->findColour (juce::TextButton::textColourOffId), juce::Colour (0xFF65AACC));
    EXPECT_EQ (e.polyBeatABButton->findColour (juce::TextButton::textColourOnId), juce::Colour (0xFFA2CCFF));
    EXPECT_TRUE (e.beatVolumeSlider.getViewportIgnoreDragFlag());
}

// Both gestures are sent straight to the slider as made-up mouse events, so no real pointer or
// visible row is needed.
TEST_F (MetroPresetEditViewTest, DoubleClickAndAltClickReturnToTheDefault)
{
    auto& e = *editor;
    layOut();
    struct Case
    {
        juce::Slider* slider;
        double moved, home;
    };
    const Case cases[] = { { &e.polyBeatMixSlider, 0.9, 0.5 }, { &e.polySubdivMixSlider, 0.1, 0.5 },
                           { &e.silenceChanceSlider, 80, 50 }, { &e.beatVolumeSlider, -20, 0 },
                           { &e.voiceVolumeSlider, -30, 0 },   { &e.droneVolumeSlider, -10, 0 } };
    // Alt plus a single left click is the second way back to the default value that JUCE sliders
    // offer beside the double click.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    for (const auto& c : cases)
    {
        auto& s = *c.slider;
        // Most of these rows belong to closed sections, so the slider gets bounds of its own to
        // make the click at 100, 15 fall inside it.
        s.setBounds (0, 0, 200, 30);
        SCOPED_TRACE (s.getName());
        s.setValue (c.moved, juce::dontSendNotification);
        s.mouseDoubleClick (widgettest::mouseEvent (s, {}, juce::Point<float> (100.0f, 15.0f)));
        EXPECT_DOUBLE_EQ (s.getValue(), c.home);

        // The double click has already brought the value home, so it is moved away again;
        // otherwise the alt click would pass without doing anything.
        s.setValue (c.moved, juce::dontSendNotification);
        s.mouseDown (widgettest::mouseEvent (s, alt, juce::Point<float> (100.0f, 15.0f)));
        s.mouseUp (widgettest::mouseEvent (s, {}, juce::Point<float> (100.0f, 15.0f)));
        EXPECT_DOUBLE_EQ (s.getValue(), c.home) << "alt click";
    }
}

TEST_F (MetroPresetEditViewTest, DragOnAVolumeSliderDoesNotScrollTheEditor)
{
    // Set before the resize so that the layout includes the beat volume row that is dragged below.
    preset().usemetbeats = true;
    auto& e = *editor;
    // At a height of 500 the content is taller than the view, which gives the viewport room to
    // scroll.
    e.setSize (420, 500);
    kittest::DesktopMouse mouse (e);
    e.viewport->setViewPosition (0, 200);
    const int before = e.viewport->getViewPositionY();
    // The viewport limits the position to what the content allows. Were it still 0, the check that
    // the view stayed would mean little, so the test stops here.
    ASSERT_GT (before, 0);

    auto& s = e.beatVolumeSlider;
    s.setValue (-30.0, juce::dontSendNotification);
    // Converts an x inside the slider, at half its height, into editor coordinates, which the
    // mouse helper works in.
    const auto at = [&] (float x) { return e.getLocalPoint (&s, juce::Point<float> (x, (float)s.getHeight() / 2.0f)); };
    ASSERT_TRUE (e.getLocalBounds().contains (at (60.0f).toInt())) << "slider on screen";
    // Moves diagonally from x = 60 to 10 short of the slider's right end and 80 up. The horizontal
    // part must change the value, and the vertical part is what would scroll the page if the
    // viewport took the drag.
    mouse.drag (at (60.0f), at (60.0f) + juce::Point<float> ((float)s.getWidth() - 70.0f, -80.0f));
    EXPECT_GT (s.getValue(), -30.0) << "the slider moved";
    EXPECT_EQ (e.viewport->getViewPositionY(), before) << "the view stayed";

    // Over its label the same drag scrolls the page.
    auto& volumeLabel = e.beatVolumeLabel;
    const auto label = e.getLocalPoint (&volumeLabel, volumeLabel.getLocalBounds().getCentre().toFloat());
    mouse.drag (label, label + juce::Point<float> (0.0f, -80.0f));
    EXPECT_GT (e.viewport->getViewPositionY(), before);
}

TEST_F (MetroPresetEditViewTest, NewPresetWithEverySwitchOffShowsOnlyTheHeaders)
{
    layOut();
    // With everything off, each switch keeps its header row and loses the rows under it. There are
    // ten bands in the list, and the tenth is the 40-high one before "delete", which the check on
    // getBandRect (10) relies on.
    const std::vector<std::string> expected{
        "gap10",  "name",         "band10",    "duration mode",   "meter",      "bars",   "beat unit",
        "gap5",   "band10",       "use tempo", "band10",          "meter poly", "band10", "subdiv poly",
        "gap10",  "band10",       "use beats", "band10",          "use voice",  "band10", "use drone",
        "band10", "use count-in", "band10",    "use bar silence", "band40",     "delete",
    };
    EXPECT_EQ (columnWords(), expected);

    auto& e = *editor;
    // Slot 0 is a placeholder, so band numbers run from 1 and match the index in both arrays.
    EXPECT_EQ (e.separatorGapIndex[0], 0);
    // Every band lies over its gap and is as wide as the content.
    for (int band = 1; band < MetroPresetEditView::numBands; ++band)
    {
        const auto& gap = e.getContentColumn().items[e.separatorGapIndex[(size_t)band]];
        EXPECT_EQ (e.getBandRect (band), gap.currentBounds) << band;
        // Flex items are laid out in floats while component bounds are whole numbers, hence the
        // rounding.
        EXPECT_EQ (e.separatorBands[(size_t)band]->getBounds(), gap.currentBounds.toNearestInt());
        EXPECT_EQ (e.separatorBands[(size_t)band]->getWidth(), e.contentComponent->getWidth());
    }
    EXPECT_EQ (e.getBandRect (10).getHeight(), 40.0f);
    // Passes if the placeholder band is invisible or has no parent; either way it cannot be drawn.
    EXPECT_FALSE (e.separatorBands[0]->isVisible() && e.separatorBands[0]->getParentComponent() != nullptr);

    // Hidden sections are not on screen.
    EXPECT_FALSE (e.dronePanel.isVisible());
    EXPECT_FALSE (e.tempoSlider.isVisible());
    EXPECT_TRUE (e.useDroneSwitch.isVisible());
    EXPECT_EQ (e.contentHeight, e.contentComponent->getHeight());
}

// Each case changes one part of a preset and names the header whose section should follow from it.
// To add a case, give the word that precedes the section and the words up to the next band, gaps
// included.
TEST_F (MetroPresetEditViewTest, RowsFollowThePreset)
{
    struct Case
    {
        const char* what;
        std::function<void (MetronomePreset&)> change;
        std::string after;
        std::vector<std::string> section;
    };
    // Builds the change for a tempo mode out of two fields: style 1 with transition 0 is fixed,
    // style 1 with transition 1 is gradual, and style 2 is relative.
    auto tempoMode = [] (int style, int transition)
    {
        // Captures by value because the returned lambda runs after tempoMode has finished and its
        // parameters are gone.
        return [=] (MetronomePreset& p)
        {
            p.usetempo = true;
            p.tempoMap.front().tempo_style = style;
            p.tempoMap.front().transition = transition;
        };
    };
    const Case cases[] = {
        { "with counts",
          [] (MetronomePreset& p) { p.meterMap.front().beatsonly = true; },
          "duration mode",
          { "meter", "counts", "duration in bars", "gap5" } },
        { "with time",
          [] (MetronomePreset& p) { p.usetimelimit = true; },
          "duration mode",
          { "meter", "duration", "beat unit", "gap5" } },
        { "fixed", tempoMode (1, 0), "use tempo", { "tempo mode", "tempo", "gap4" } },
        { "gradual", tempoMode (1, 1), "use tempo", { "tempo mode", "start tempo", "tempo", "transition", "gap4" } },
        { "relative", tempoMode (2, 0), "use tempo", { "tempo mode", "tempo change", "transition", "gap4" } },
        { "meter poly as meters",
          [] (MetronomePreset& p) { p.usePolybeat = true; },
          "meter poly",
          { "gap2", "poly meters", "gap6", "beat mix", "gap2", "beat A+B" } },
        { "meter poly as counts",
          [] (MetronomePreset& p)
          {
              p.usePolybeat = true;
              p.polyMeterMap.front().beatsonly = true;
          },
          "meter poly",
          { "gap2", "poly counts", "gap6", "beat mix", "gap2", "beat A+B" } },
        { "subdivision poly",
          [] (MetronomePreset& p) { p.usePolysubdiv = true; },
          "subdiv poly",
          { "gap2", "poly subdivs", "gap6", "subdiv mix", "gap2", "subdiv A+B", "gap10" } },
        { "beats with both layers",
          [] (MetronomePreset& p)
          {
              // usePolybeat is switched on as well because the case expects grid B under grid A.
              p.usemetbeats = true;
              p.usePolybeat = true;
              p.random_beat_silence = true;
          },
          "use beats",
          { "beats A", "grid A", "beats B", "grid B", "beat volume", "random silence", "silence chance" } },
        { "voice",
          [] (MetronomePreset& p) { p.usevoice = true; },
          "use voice",
          { "hint", "voice grid", "voice volume" } },
        { "drone", [] (MetronomePreset& p) { p.usedrone = true; }, "use drone", { "drone panel" } },
        { "count-in drone",
          [] (MetronomePreset& p) { p.usecountindrone = true; },
          "use count-in",
          { "count-in panel" } },
        { "bar silencing consistent",
          [] (MetronomePreset& p) { p.bar_silence_enabled = true; },
          "use bar silence",
          { "bar silence mode", "max bars" } },
        { "bar silencing random",
          [] (MetronomePreset& p)
          {
              p.bar_silence_enabled = true;
              // Mode 2 is the random one and adds the row for the minimum; the case before it
              // leaves the mode alone and gets only the maximum.
              p.bar_silence_mode = 2;
          },
          "use bar silence",
          { "bar silence mode", "max bars", "min bars" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // auto makes a copy here, not a reference, so writing it back at the end of the round
        // undoes the change. Without that, switches from earlier cases would stay on and open
        // further sections.
        auto saved = preset();
        c.change (preset());
        layOut();
        EXPECT_EQ (sectionAfter (c.after), c.section);
        preset() = saved;
    }
}

TEST_F (MetroPresetEditViewTest, DroneContainersGrowWithTheirRows)
{
    auto& e = *editor;
    preset().usedrone = true;
    preset().usecountindrone = true;
    layOut();
    // Finds the column item that holds the given panel. It reads the column anew on each call, so
    // use it after layOut() and don't keep the returned reference across another layout. A panel
    // that is not in the column throws, which fails the test instead of reading some other item.
    const auto item = [&] (juce::Component& c) -> const juce::FlexItem&
    {
        for (const auto& i : e.getContentColumn().items)
            if (i.associatedComponent == &c)
                return i;
        throw std::logic_error ("not in the column");
    };
    // Note, length, volume, key, auto-transpose and repeat rows of 36 + 2 x 3.
    EXPECT_EQ (item (e.dronePanel).minHeight, 6 * 42);
    EXPECT_EQ (e.dronePanel.getHeight(), 6 * 42);
    EXPECT_EQ (item (e.countInDronePanel).minHeight, 42) << "only the source row";
    EXPECT_TRUE (e.droneVolumeSlider.isVisible());
    // Two rows of 42 lie above it and its own margin is 3, so it starts at 87.
    EXPECT_EQ (e.droneVolumeSlider.getY(), 2 * 42 + 3) << "right after the length row";
    EXPECT_GT (e.droneVolumeSlider.getWidth(), 100);

    const int height = e.contentHeight;
    e.droneKeyboardShown = true;
    layOut();
    // The open keyboard adds its 120 and a margin of 3 above and below. The whole content must
    // grow by the same 126, or the page would be cut short.
    EXPECT_EQ (item (e.dronePanel).minHeight, 6 * 42 + 126);
    EXPECT_EQ (e.contentHeight, height + 126);
    EXPECT_TRUE (e.droneKeyboard->isVisible());
    EXPECT_EQ (e.droneKeyboard->getHeight(), 120);

    // A drone of set length adds its 57-high beats row before the volume row.
    preset().sustaindrone = false;
    preset().droneSequencePreset.auto_trans_mode = 2;
    preset().usemaindroneforcountin = false;
    preset().sustaincountindrone = false;
    e.countInKeyboardShown = true;
    layOut();
    // Adds up to 645: 252 for the basic rows, 126 for the keyboard, 57 for the beats row and 210
    // for the five transposition rows that mode 2 brings. The interval and ignore-previous
    // controls are not among them and must stay hidden.
    EXPECT_EQ (item (e.dronePanel).minHeight, 6 * 42 + 126 + 57 + 5 * 42) << "kind, direction, octave, root, scale";
    EXPECT_TRUE (e.scaleButton.isVisible());
    EXPECT_FALSE (e.intervalSlider.isVisible());
    EXPECT_FALSE (e.ignorePrevTransposeSwitch.isVisible());
    // A count-in drone with its own source and a set length has three plain rows, the keyboard and
    // the beats row: 126 + 126 + 57 = 309.
    EXPECT_EQ (item (e.countInDronePanel).minHeight, 3 * 42 + 126 + 57);
    EXPECT_LT (e.droneBeatsSlider.getY(), e.droneVolumeSlider.getY());
}

TEST_F (MetroPresetEditViewTest, DroneVolumeSliderWritesTheDroneLevel)
{
    auto& e = *editor;
    preset().usedrone = true;
    layOut();
    e.droneVolumeSlider.setValue (-6.0, juce::sendNotificationSync);
    // Runs the message loop for 20 ms so that anything the change has queued is delivered before
    // the results are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The slider shows decibels and the preset stores a gain: 10 to the power of -6 / 20 is about
    // 0.501. The beat volume is checked next because a handler writing to the wrong field would
    // show there.
    EXPECT_NEAR (preset().drone_volume, 0.501f, 0.001f);
    EXPECT_EQ (preset().beat_volume, 1.0f);
    ASSERT_FALSE (heard.heard.empty());
    EXPECT_EQ (heard.heard.back(), "changed 0 0");

    // Outside the group nothing is written.
    e.presetIndex = 5;
    // Uses a new value because a slider does not notify when its value stays the same. A write
    // would give a gain of 0.1, in the preset or in the group's default preset, so both are
    // checked.
    e.droneVolumeSlider.setValue (-20.0, juce::sendNotificationSync);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (preset().drone_volume, 0.501f, 0.001f);
    EXPECT_EQ (group().defaultPreset.drone_volume, 1.0f);
}

TEST_F (MetroPresetEditViewTest, OutOfRangePresetShowsEverySectionClosed)
{
    // The default preset has these sections open on purpose: if the layout fell back to it for an
    // index out of range, the tempo and drone rows would appear.
    group().defaultPreset.usetempo = true;
    group().defaultPreset.usedrone = true;
    editor->presetIndex = 7;
    layOut();
    EXPECT_EQ (sectionAfter ("use tempo"), std::vector<std::string>{});
    EXPECT_EQ (sectionAfter ("use drone"), std::vector<std::string>{});
    editor->groupIndex = 9; // no such group
    layOut();
    EXPECT_EQ (columnWords().back(), "delete");
}

TEST_F (MetroPresetEditViewTest, BreakpointsOfTheLayout)
{
    // The groups of checks below share one editor, so each puts back the state that the next one
    // depends on.
    auto& e = *editor;
    // The toolbar row.
    for (auto [height, toolbarHeight] : { std::pair (700, 46), std::pair (701, 68) })
    {
        layOut (420, height);
        EXPECT_EQ (e.toolbar->getHeight(), toolbarHeight) << height;
        EXPECT_EQ (e.toolbar->getBottom(), height);
        EXPECT_EQ (e.viewport->getHeight(), height - toolbarHeight);
    }
    e.toolbar->toolbarActive = false;
    layOut (420, 800);
    EXPECT_FALSE (e.toolbar->isVisible());
    EXPECT_EQ (e.viewport->getHeight(), 800);
    e.toolbar->toolbarActive = true;

    // The metronome button's minimum width: the toolbar's spare room is shared by
    // the two spacers and the tempo button, so the button keeps its minimum.
    for (auto [width, buttonWidth] : { std::pair (400, 46), std::pair (401, 60) })
    {
        // Sizes the toolbar by itself, so the limit under test is the toolbar's own width and not
        // the editor's.
        e.toolbar->setSize (width, 46);
        EXPECT_EQ (e.toolbar->metroToggleButton->getWidth(), buttonWidth) << width;
    }

    // Beat grid heights.
    EXPECT_EQ (MetroPresetEditView::beatGridHeight (e.beatGrid), 90);
    BeatToggleGrid grid;
    grid.setSegments (3);
    EXPECT_EQ (MetroPresetEditView::beatGridHeight (grid), 136);
    preset().usemetbeats = true;
    preset().usevoice = true;
    // The row height follows from the grid's segment count, so the segments have to be set before
    // the layout.
    e.beatGrid.setSegments (3);
    layOut (420, 900);
    EXPECT_EQ (e.beatGrid.getHeight(), 136);
    EXPECT_EQ (e.voiceGrid.getHeight(), 136) << "as tall as grid A";
    e.beatGrid.setSegments (0);

    // The scroll bar narrows content taller than the view; short content fills it.
    layOut (420, 900);
    ASSERT_GT (e.contentHeight, e.viewport->getHeight());
    EXPECT_EQ (e.contentComponent->getWidth(), 420 - e.viewport->getScrollBarThickness());
    preset().usemetbeats = false;
    preset().usevoice = false;
    // Closed sections and a height of 1400 make the content fit, so no room is taken for a scroll
    // bar and the full 420 is used.
    layOut (420, 1400);
    ASSERT_LE (e.contentHeight, e.viewport->getHeight());
    EXPECT_EQ (e.contentComponent->getWidth(), 420);
}

// The added rows belong to sections further down the column than tempo and beats. The size does
// not change between the two layouts, so the second one goes through resized() and must not send
// the view back to the top.
TEST_F (MetroPresetEditViewTest, ScrollPositionSurvivesRowsAddedBelow)
{
    auto& e = *editor;
    preset().usetempo = true;
    preset().usemetbeats = true;
    layOut (420, 500);
    e.viewport->setViewPosition (0, 150);
    preset().bar_silence_enabled = true;
    preset().usedrone = true;
    layOut (420, 500);
    EXPECT_EQ (e.viewport->getViewPositionY(), 150);
}

TEST_F (MetroPresetEditViewTest, SubdivisionListIsSizedAgainstThePage)
{
    HostPage page;
    page.addAndMakeVisible (*editor);
    page.setSize (420, 900);
    auto& e = *editor;
    // The button sits deep inside the editor, so its bounds are converted to page coordinates
    // before its bottom edge is compared with the page's height.
    const auto bottom = page.getLocalArea (e.subdivButton.get(), e.subdivButton->getLocalBounds()).getBottom();
    EXPECT_EQ (e.subdivList->getHeight(), 900 - bottom - 90);
    EXPECT_EQ (e.subdivList->getWidth(), std::min (e.subdivButton->getWidth(), 250));

    // The example: the button's bottom 300 above the page's gives a 210-high list.
    page.setSize (420, bottom + 300);
    // Uses the bottom edge measured earlier, which works because the width is the same and only
    // the height has changed: 300 - 90 = 210.
    EXPECT_EQ (e.subdivList->getHeight(), 210);
    // Wide editors: the list never grows past 250.
    page.setSize (1600, bottom + 300);
    ASSERT_GT (e.subdivButton->getWidth(), 250);
    EXPECT_EQ (e.subdivList->getWidth(), 250);

    // Without a page around it, the list keeps its size.
    page.removeChildComponent (&e);
    // An unlikely size, so that a new layout of the list could not give the same width by chance.
    e.subdivList->setSize (11, 12);
    e.setSize (420, 600);
    EXPECT_EQ (e.subdivList->getBounds().getWidth(), 11);
}

using MetroPresetEditViewOnTheProgram = choosertest::OnTheProgramsState<MetroPresetEditViewTest>;

// Writes pictures and compares nothing. It runs on the program's state so that the screens show
// real groups, first as a new preset and then with most sections open.
TEST_F (MetroPresetEditViewOnTheProgram, Screens)
{
    auto& e = *editor;
    HostPage page;
    page.addAndMakeVisible (e);
    // As the browser shows the factory group's first preset.
    e.updateState();
    // Set without notification, here and below, so that the button's handler does not run and only
    // the picture changes.
    e.withMeterButton->setToggleState (true, juce::dontSendNotification);
    widgettest::writeScreen (page, 420, 900, "MetroPresetEditView-new-portrait");
    widgettest::writeScreen (page, 900, 600, "MetroPresetEditView-new-landscape");

    // Filled in directly through the reference. The rows follow these fields, but the switches and
    // buttons do not, so the matching ones are set by hand afterwards.
    auto& p = preset();
    p.usetempo = true;
    p.tempoMap.front().transition = 1;
    p.usePolybeat = true;
    p.usePolysubdiv = true;
    p.usemetbeats = true;
    p.usevoice = true;
    p.usedrone = true;
    p.bar_silence_enabled = true;
    e.droneKeyboardShown = true;
    // Every toggle here goes with a field set above; if you open another section, set both, or the
    // picture shows rows under a switch that is off.
    e.useTempoSwitch.setToggleState (true, juce::dontSendNotification);
    e.gradualButton->setToggleState (true, juce::dontSendNotification);
    for (auto* s : { &e.meterPolySwitch, &e.subdivPolySwitch, &e.useMetBeatsSwitch, &e.useVoiceSwitch,
                     &e.useDroneSwitch, &e.useBarSilenceSwitch })
        s->setToggleState (true, juce::dontSendNotification);
    e.droneSustainButton.setToggleState (true, juce::dontSendNotification);
    e.autoTransOffButton.setToggleState (true, juce::dontSendNotification);
    e.consistentButton->setToggleState (true, juce::dontSendNotification);
    // What showing the preset will set: the grids' pads, the mixes in the middle.
    for (auto* grid : { &e.beatGrid, &e.polyBeatGrid, &e.voiceGrid })
    {
        grid->numItems = 4;
        grid->setupSegmentsForMeter (203, 4);
        grid->refreshGrid (true);
    }
    e.polyBeatMixSlider.setValue (0.5, juce::dontSendNotification);
    e.polySubdivMixSlider.setValue (0.5, juce::dontSendNotification);
    e.updateState();
    kittest::settleSwitches (e);
    page.setSize (420, 900);
    // The page may already have this size, in which case setSize lays nothing out. The explicit
    // call makes sure that the header positions read below belong to the open sections.
    e.resized();

    const std::pair<juce::Component*, const char*> sections[] = {
        { &e.useTempoSwitch, "tempo" }, { &e.meterPolySwitch, "polyrhythm" },        { &e.useMetBeatsSwitch, "beats" },
        { &e.useDroneSwitch, "drone" }, { &e.useBarSilenceSwitch, "bar-silencing" },
    };
    for (auto [header, name] : sections)
    {
        // Scrolls until the header is 12 below the top of the view. Near the end of the content
        // the viewport stops at its limit, so the last section may sit lower in its picture.
        e.viewport->setViewPosition (0, header->getY() - 12);
        widgettest::writeScreen (page, 420, 900, juce::String ("MetroPresetEditView-") + name);
    }
}
} // namespace
