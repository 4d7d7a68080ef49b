/*
 * Checks the analysis page's construction, plot choice, temperament and transposition controls,
 * sliders and layout by calling its members directly and comparing bounds, visibility and stored
 * settings. The fixture writes known settings first and each test then builds its page through
 * makePage, since the page takes its stored plot from them. Call-outs close through the message
 * loop, so closeCallOut has to run it before a test goes on. The layout test repeats one set of
 * checks over a table of page shapes, working out the expected rectangles from the width, the
 * height and four flags.
 */
#include "pages/analysis/AnalysisPage.h"

#include "pages/tuner/KeyTemperamentNavView.h"
#include "pages/tuner/TunerOptionTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/WidgetTestHelpers.h"

#include <memory>
#include <vector>

namespace
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

/** A page that notes the presses it hears, and on which component they landed. */
struct ListeningPage : AnalysisPage
{
    using AnalysisPage::AnalysisPage;
    // Replaces the page's own press handling instead of adding to it: the press is noted and
    // nothing else happens. For a press heard as a mouse listener, eventComponent is the child
    // that was pressed, which is how the plots and the chooser can be told apart.
    void mouseDown (const juce::MouseEvent& e) override { pressedOn.push_back (e.eventComponent); }
    std::vector<juce::Component*> pressedOn;
};

// Holds one page at a time along with the settings it is built from. Tests change settings before
// makePage when the page has to start with them.
class AnalysisPageTest : public tunertest::TunerControlTest
{
protected:
    // Sets each setting these tests lean on, so that a result does not depend on the defaults. The
    // four quick transpositions are semitones: 0, -2, -9 and -7 stand for C, B flat, E flat and F.
    AnalysisPageTest()
    {
        config().show_active_plot = AnalysisPage::waveformPitchPlot;
        config().show_time_streaks = true;
        config().show_transpose_quick = true;
        config().recordingSidebarAlwaysOn = false;
        config().recPlaySidebarRequested = 0;
        config().quick_transpose = { 0, -2, -9, -7 };
    }

    // Takes the page down first, then whatever call-out boxes a test left on the desktop. Those
    // boxes are desktop windows, not children of the page, so they need their own removal before
    // the next test.
    ~AnalysisPageTest() override
    {
        page.reset();
        // Counts down because deleting a box takes it off the desktop's list and shifts the later
        // entries; counting up would skip one after each deletion.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                delete box;
    }

    // Builds a page that is neither sized nor activated; the tests do that as they need. The
    // second flag decides whether the plot chooser, metronome button and temperament button exist
    // at all. A second call destroys the previous page once the new one is built, so references
    // from an earlier call must not be used after it.
    AnalysisPage& makePage (bool mainPage, bool fullControls)
    {
        page = std::make_unique<ListeningPage> (mainPage, fullControls);
        return *page;
    }

    /** Dismisses the page's call-out and lets it go. */
    void closeCallOut()
    {
        // With no box open this step is skipped and the wait below finds its condition true at
        // once, so the method may be called whether or not something opened.
        if (auto* box = page->openCallOut.getComponent())
            box->dismiss();
        // Dismissing a JUCE call-out only posts a message; the box goes when the message loop
        // handles it. openCallOut turns null at that point, which ends the wait.
        kittest::runMessageLoopUntil ([this] { return page->openCallOut == nullptr; });
    }

    // Kept as the derived type so that a test can read pressedOn, while makePage hands it out as a
    // plain AnalysisPage.
    std::unique_ptr<ListeningPage> page;
};

//==============================================================================
TEST_F (AnalysisPageTest, BuildsItsChildrenInTheirOrderWithOrWithoutFullControls)
{
    // Both kinds of page go through the same checks; the flag decides only which optional controls
    // are expected.
    for (const bool full : { true, false })
    {
        auto& p = makePage (full, full);
        SCOPED_TRACE (full ? "full controls" : "pane");

        EXPECT_EQ (p.getBounds(), R (0, 0, 600, 400));
        EXPECT_FALSE (p.isTimerRunning());
        EXPECT_FALSE (p.listenersRegistered);
        EXPECT_EQ (p.plotTypeChooser != nullptr, full);
        EXPECT_EQ (p.metronomeButton != nullptr, full);
        EXPECT_EQ (p.temperamentButton != nullptr, full);

        // The z-order is the order of construction; missing controls leave no gap.
        std::vector<juce::Component*> expected{ &p.tempoFlasher,
                                                &p.graphDummyParent,
                                                &p.dummyParent,
                                                &p.spectralView,
                                                &p.intervalTrainerView,
                                                &p.tunerOptions,
                                                &p.infoTextLabel,
                                                &p.waveformScroller,
                                                &p.staffScroller,
                                                &p.colourKey,
                                                &p.harmonicsView,
                                                &p.noteNameLabel,
                                                &p.sharpFlatLabel,
                                                &p.octaveNumLabel,
                                                &p.centsOffsetLabel,
                                                &p.equalCentsOffsetLabel,
                                                &p.hertzLabel,
                                                &p.modeButton,
                                                &p.familyLabel,
                                                &p.rangeLabel,
                                                &p.transposeLabel,
                                                &p.aRefLabel,
                                                &p.timeSpanSlider,
                                                &p.freezeLabel,
                                                &p.ampScaleSlider,
                                                p.metronomeButton.get(),
                                                &p.metroTempoLabel,
                                                &p.metroStaticLabel,
                                                p.temperamentButton.get(),
                                                &p.temperamentLabel,
                                                &p.temperamentStaticLabel,
                                                &p.keyNoteLabel,
                                                &p.playRecView,
                                                &p.recordPlaySidebar,
                                                &p.recHintLabel,
                                                &p.mixerHintImage,
                                                p.plotTypeChooser.get(),
                                                &p.clefChooser,
                                                &p.themeButton,
                                                &p.timedEventIcon,
                                                &p.pitchStatsBar,
                                                &p.tapstats,
                                                &p.totalDurationLabel,
                                                &p.timeCounterLabel,
                                                &p.streakdayslabel,
                                                &p.streakImage };
        // These four exist in a pane too, although hidden, so they are listed for both kinds of
        // page.
        for (auto& b : p.quickTransposeButtons)
            expected.push_back (b.get());
        expected.insert (expected.end(), { &p.plotOptionsButton, &p.particles, &p.targetSmiley });
        // A pane has null pointers for its plot chooser, metronome button and temperament button.
        // Removing them leaves the order expected of the children that were made.
        std::erase (expected, nullptr);
        // Copied into a vector so that one comparison covers number, identity and order. A child
        // added to the page must be added to the list above at the matching place.
        std::vector<juce::Component*> children (p.getChildren().begin(), p.getChildren().end());
        EXPECT_EQ (children, expected);

        // Names are not unique: familyLabel and rangeLabel are both called "skillStaticLabel", so
        // a search by name cannot tell them apart.
        const std::pair<juce::Component*, const char*> names[] = {
            { &p.tempoFlasher, "tempoFlasher" },
            { &p.dummyParent, "dummyParent" },
            { &p.spectralView, "spectralView" },
            { &p.waveformScroller, "waveformScroller" },
            { &p.staffScroller, "staffScroller" },
            { &p.harmonicsView, "harmonicsView" },
            { &p.modeButton, "mode Button" },
            { &p.familyLabel, "skillStaticLabel" },
            { &p.rangeLabel, "skillStaticLabel" },
            { &p.timeSpanSlider, "timeSpanSlider" },
            { &p.ampScaleSlider, "ampScaleSlider" },
            { &p.noteNameLabel, "noteNameLabel" },
            { &p.playRecView, "playRecView" },
            { &p.recHintLabel, "recHintLabel" },
            { &p.tapstats, "tapstats" },
            { &p.streakdayslabel, "streakdayslabel" },
            { &p.themeButton, "themeButton" },
            { &p.infoTextLabel, "infoTextLabel" },
        };
        for (auto [c, name] : names)
            EXPECT_EQ (c->getName(), name);

        // Shown until the first activation decides; the plot is the stored one.
        for (juce::Component* c :
             { (juce::Component*)&p.tempoFlasher, (juce::Component*)&p.tunerOptions,
               (juce::Component*)&p.waveformScroller, (juce::Component*)&p.colourKey,
               (juce::Component*)&p.noteNameLabel, (juce::Component*)&p.modeButton, (juce::Component*)&p.timeSpanSlider,
               (juce::Component*)&p.freezeLabel, (juce::Component*)&p.clefChooser, (juce::Component*)&p.themeButton,
               (juce::Component*)&p.pitchStatsBar, (juce::Component*)&p.tapstats,
               (juce::Component*)&p.plotOptionsButton, (juce::Component*)&p.particles })
            EXPECT_TRUE (c->isVisible()) << c->getName();
        std::vector<juce::Component*> hidden{ &p.graphDummyParent, &p.dummyParent,       &p.harmonicsView,
                                              &p.spectralView,     &p.staffScroller,     &p.ampScaleSlider,
                                              &p.playRecView,      &p.recordPlaySidebar, &p.recHintLabel,
                                              &p.mixerHintImage,   &p.timeCounterLabel,  &p.streakdayslabel,
                                              &p.streakImage,      &p.targetSmiley };
        for (auto& b : p.quickTransposeButtons)
            hidden.push_back (b.get());
        for (auto* c : hidden)
            EXPECT_FALSE (c->isVisible()) << c->getName();
        // These two are kept out of sight by transparency, not by the visible flag, so they are
        // missing from the hidden list and checked here.
        EXPECT_EQ (p.timedEventIcon.getAlpha(), 0.0f);
        EXPECT_EQ (p.totalDurationLabel.getAlpha(), 0.0f);
        EXPECT_FLOAT_EQ (p.pitchStatsBar.getAlpha(), 0.4f);
        EXPECT_FLOAT_EQ (p.tapstats.getAlpha(), 0.8f);
        // isVisible reports a component's own flag and ignores its parents, so this holds although
        // the sidebar around the button is hidden.
        EXPECT_TRUE (p.recordPlaySidebar.recordInstrumentsButton.isVisible());
        // The smiley is a child of the page, while the target view inside the options holds a
        // pointer to it. Both must mean the same object.
        EXPECT_EQ (p.tunerOptions.targetView.smiley, &p.targetSmiley);
        EXPECT_EQ (p.tunerOptions.mode, targetOptionsAnalysisPage);
        EXPECT_FLOAT_EQ ((float)p.wheelRevealDuration, 1.5f);

        // The clef shows "Treble" until the settings are applied.
        EXPECT_EQ (p.clefChooser.getNumItems(), 5);
        EXPECT_EQ (p.clefChooser.getItemText(), "Treble");
        if (full)
        {
            EXPECT_EQ (p.plotTypeChooser->getNumItems(), 5);
            EXPECT_EQ (p.plotTypeChooser->getItemText(), "Waveform/Pitch");
        }
    }
}

TEST_F (AnalysisPageTest, ThePageHearsPressesOnItsPlotsAndOnThePlotChooserOnly)
{
    for (const bool full : { true, false })
    {
        SCOPED_TRACE (full ? "full controls" : "pane");
        makePage (false, full);
        kittest::DesktopMouse mouse (*page);
        // The children need a layout before their centres mean anything, and this size also puts
        // the release point (640, 790) inside the page.
        page->setSize (1280, 800);
        // The clef chooser is pressed as the counterexample: it is among the targets but not among
        // the components expected in pressedOn.
        std::vector<juce::Component*> targets{ &page->waveformScroller, page->plotTypeChooser.get(),
                                               &page->clefChooser };
        // The pane has no plot chooser, which would otherwise be a null target in the loop.
        std::erase (targets, nullptr);
        for (auto* target : targets)
        {
            // Released away from the control, so that nothing opens.
            mouse.press (page->getLocalPoint (target, target->getLocalBounds().getCentre()).toFloat());
            mouse.release ({ 640.0f, 790.0f });
        }
        std::vector<juce::Component*> heard{ &page->waveformScroller };
        if (full)
            heard.push_back (page->plotTypeChooser.get());
        // Compares order as well as content, so a press reported twice would fail here too.
        EXPECT_EQ (page->pressedOn, heard);
    }
}

TEST_F (AnalysisPageTest, OnlyTheMainPageStoresTheChosenPlot)
{
    for (const bool mainPage : { true, false })
    {
        // Put back in each round, because the main page's round leaves the interval trainer
        // stored. Each page thus starts on the spectral plot and the pick is a real change.
        config().show_active_plot = AnalysisPage::spectralPlot;
        auto& p = makePage (mainPage, true);
        kittest::pick (*p.plotTypeChooser, AnalysisPage::intervalTrainerPlot);
        // Both pages switch their view; the flag matters only for what is written to the settings.
        EXPECT_EQ (p.activePlot, AnalysisPage::intervalTrainerPlot);
        EXPECT_TRUE (p.intervalTrainerView.isVisible());
        EXPECT_FALSE (p.spectralView.isVisible());
        EXPECT_EQ (config().show_active_plot,
                   mainPage ? (int)AnalysisPage::intervalTrainerPlot : (int)AnalysisPage::spectralPlot);
    }
    // The page left from the loop is the one that is not the main page, so this shows that the
    // clef is stored even where the plot is not.
    kittest::pick (page->clefChooser, 2);
    EXPECT_EQ (config().clef_mode, 2);
}

TEST_F (AnalysisPageTest, ChoosingAPlotShowsItAloneWithTheColourKeyForThePitchPlots)
{
    auto& p = makePage (true, true);
    // Goes through the types in order, so each choice also has to hide the view shown by the round
    // before.
    for (int type = 0; type < AnalysisPage::numPlotTypes; ++type)
    {
        p.setActivePlotType ((AnalysisPage::PlotType)type);
        for (int other = 0; other < AnalysisPage::numPlotTypes; ++other)
            EXPECT_EQ (p.plotFor (other)->isVisible(), other == type) << type << " " << other;
        EXPECT_EQ (p.colourKey.isVisible(), type == 0 || type == 3) << type;
        EXPECT_EQ (p.plotTypeChooser->getSelectedItemIndex(), type);
    }
    // An unknown type is kept but changes no visibility.
    p.setActivePlotType ((AnalysisPage::PlotType)7);
    EXPECT_EQ ((int)p.activePlot, 7);
    EXPECT_TRUE (p.intervalTrainerView.isVisible());
    // plotFor gives null for a type outside the known range, so a caller that may hold such a
    // value has to check the result.
    EXPECT_EQ (p.plotFor (7), nullptr);
}

//==============================================================================
TEST_F (AnalysisPageTest, TheFirstTemperamentClickOnlyShowsTheTip)
{
    config().shown_temp_tip = false;
    config().tap_switch_temperament = true;
    auto& p = makePage (true, true);
    auto& button = *p.temperamentButton;

    // With tap switching on, this plain click would toggle the temperament; the tip not yet shown
    // takes its place, and the button stays off.
    button.clicked ({});
    ASSERT_EQ (services->popTips.size(), 1u);
    EXPECT_TRUE (services->popTips[0].text.startsWith ("This button toggles between Equal temperament"));
    EXPECT_EQ (services->popTips[0].durationMs, 20000);
    EXPECT_EQ (services->popTips[0].anchor, &button);
    EXPECT_EQ (services->popTips[0].width, 100);
    EXPECT_TRUE (config().shown_temp_tip);
    EXPECT_FALSE (button.getToggleState());

    // The flag set by the first click lets this one through to the toggle, and the count of tips
    // stays at one.
    button.clicked ({});
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (config().use_custom_temperament);
    EXPECT_EQ (services->popTips.size(), 1u);
}

TEST_F (AnalysisPageTest, TapSwitchTemperamentSwapsTheClickAndTheLongPress)
{
    enum Gesture
    {
        click,
        popupClick,
        longPress
    };
    // The rule behind the table: the gesture toggles when tapSwitch equals "is a plain click".
    // With tapSwitch false, a long press gives false == false and toggles, while a click gives
    // false == true and opens the sheet.
    const struct
    {
        bool tapSwitch;
        Gesture gesture;
        bool toggles; // else it opens the key and temperament sheet
    } cases[] = {
        { false, click, false }, { false, popupClick, true }, { false, longPress, true },
        { true, click, true },   { true, popupClick, false }, { true, longPress, false },
    };
    // Without this the first plain click would be spent on the tip and would neither toggle nor
    // open anything.
    config().shown_temp_tip = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tapSwitch ? "tap switch, " : "") + juce::String ((int)c.gesture));
        config().tap_switch_temperament = c.tapSwitch;
        // Reset before each page is built, since a toggling case leaves the setting on and the
        // next would start from the wrong state.
        config().use_custom_temperament = false;
        auto& p = makePage (true, true);
        auto& button = *p.temperamentButton;
        if (c.gesture == longPress)
            button.onLongPress();
        else
            button.clicked (c.gesture == popupClick ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                                    : juce::ModifierKeys());
        EXPECT_EQ (button.getToggleState(), c.toggles);
        EXPECT_EQ (config().use_custom_temperament, c.toggles);
        // Exactly one of the two effects is expected: a toggle leaves no call-out, and an opened
        // sheet leaves the toggle state alone.
        EXPECT_EQ (p.openCallOut != nullptr, !c.toggles);
        if (!c.toggles)
            EXPECT_NE (kittest::findCallOutContent<KeyTemperamentNavView> (p), nullptr);
        // Lets an opened sheet go before the next round replaces the page.
        closeCallOut();
    }
}

TEST_F (AnalysisPageTest, WhileItsCallOutIsOpenTheTemperamentButtonWaitsButQuickTranspositionsWork)
{
    config().shown_temp_tip = true;
    config().tap_switch_temperament = false;
    config().transpose_note = 0;
    auto& p = makePage (true, true);
    p.showKeyTemperamentChooser();
    // A second pointer to the same box, so that the comparison after the clicks fails if one of
    // them opened another box in its place.
    juce::Component::SafePointer<juce::CallOutBox> opened (p.openCallOut);
    ASSERT_NE (opened, nullptr);

    auto& button = *p.temperamentButton;
    button.clicked ({});
    // In JUCE a ctrl click counts as a popup click on macOS and as an ordinary click elsewhere.
    // The button must ignore either one while the box is open.
    button.clicked (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    button.onLongPress();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (config().use_custom_temperament);
    EXPECT_EQ (p.openCallOut.getComponent(), opened.getComponent());

    // Each names its note from middle C and is the one on after its click.
    tunertest::ChangeCounter tuning (state().tuningBroadcaster);
    // The button texts depend on this global notation, so it is set before the clicks after which
    // the names are compared.
    gNotationType = kNotationEnglish;
    const juce::StringArray names{ "C", juce::String::fromUTF8 ("B\xe2\x99\xad"),
                                   juce::String::fromUTF8 ("E\xe2\x99\xad"), "F" };
    for (int i = 0; i < 4; ++i)
    {
        // The first click asks for 0, which is already the stored value, and one tuning change is
        // still expected from it.
        p.quickTransposeButtons[(size_t)i]->clicked ({});
        EXPECT_EQ (config().transpose_note, config().quick_transpose[(size_t)i]);
        EXPECT_EQ (tuning.take(), 1) << i;
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ (p.quickTransposeButtons[(size_t)j]->getButtonText(), names[j]);
            // The four behave as a radio group: after click i, button i is lit and the other three
            // are off.
            EXPECT_EQ (p.quickTransposeButtons[(size_t)j]->getToggleState(), i == j) << i << " " << j;
        }
    }
    // A transposition an octave away lights the same button.
    config().transpose_note = 10;
    // The setting was written directly, not by a click, so the page has to be told to compare
    // again. 10 and -2 differ by 12 semitones, which is why button 1 lights.
    p.updateButtons();
    EXPECT_TRUE (p.quickTransposeButtons[1]->getToggleState());

    // Closed, the button works again.
    closeCallOut();
    // Tap switching is off in this test, so the long press is the gesture that toggles.
    button.onLongPress();
    EXPECT_TRUE (button.getToggleState());
}

TEST_F (AnalysisPageTest, TheTimeSpanBarHasNineSecondsAtItsMiddleAndTenOnDoubleClick)
{
    auto& p = makePage (true, true);
    auto& span = p.timeSpanSlider;
    EXPECT_EQ (span.getSliderStyle(), juce::Slider::LinearBar);
    EXPECT_EQ (span.getMinimum(), 0.02);
    EXPECT_EQ (span.getMaximum(), 35.0);
    EXPECT_NEAR (span.proportionOfLengthToValue (0.5), 9.0, 1e-9);
    EXPECT_NEAR (span.valueToProportionOfLength (9.0), 0.5, 1e-9);
    // The skew follows from the midpoint: log(0.5) / log((9 - 0.02) / (35 - 0.02)), or -0.6931 /
    // -1.3598, about 0.50975. Changing either end of the range or the middle value changes this
    // number.
    EXPECT_NEAR (span.getSkewFactor(), 0.50975, 1e-5);
    EXPECT_EQ (span.getTextFromValue (9.0), "9.00 secs");
    EXPECT_FALSE (span.isTextBoxEditable());
    EXPECT_EQ (span.getTextBoxPosition(), juce::Slider::TextBoxAbove);

    // Each slider starts away from its reset value, so that the double click has something to
    // change: 20 to 10 seconds and 3 to 1 for the amplitude.
    for (auto [slider, start, reset] : { std::tuple{ &span, 20.0, 10.0 }, std::tuple{ &p.ampScaleSlider, 3.0, 1.0 } })
    {
        slider->setBounds (0, 0, 80, 32);
        slider->setValue (start, juce::dontSendNotification);
        slider->mouseDoubleClick (widgettest::mouseEvent (*slider, juce::ModifierKeys::leftButtonModifier));
        EXPECT_EQ (slider->getValue(), reset) << slider->getName();
    }
    EXPECT_EQ (p.ampScaleSlider.getTextFromValue (2.0), "2.0x Amp");
}

//==============================================================================
// The layout.

struct LayoutCase
{
    // Becomes the last part of the test's name, so it must be unique in the list and use only
    // letters, digits or underscores.
    const char* name;
    int w, h;
    // Filled by position, so a case that sets a later flag has to spell out those before it:
    // "noStreaks" gives false, true, false for sidebar, full and streaks.
    bool sidebar = false, full = true, streaks = true, maximised = false;
};

class AnalysisPageLayoutTest : public AnalysisPageTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// Works out the expected layout from the case alone and compares it with the page. The branches on
// full and on width decide which checks apply; a full page with a band under 300 skips the corner
// and readout checks.
TEST_P (AnalysisPageLayoutTest, PlacesTheKeyChildrenAndTheTouchAreasForThePagesShape)
{
    const auto& c = GetParam();
    config().show_time_streaks = c.streaks;
    config().recPlaySidebarRequested = c.sidebar ? 1 : 0;
    auto& p = makePage (c.full, c.full);
    // The sidebar and the maximised state are settled before setSize, so that the final layout
    // already takes both into account.
    p.updateSidebarShownState();
    if (c.maximised)
        p.toggleMaximizePlot();
    p.setSize (c.w, c.h);

    // Two flags in one declaration: portrait means width below height, and tall means a height
    // over 500. So 700 by 700 counts as landscape, 500 high is not tall and 501 is.
    const bool portrait = c.w<c.h, tall = c.h> 500;
    // The sidebar is 44 wide unless the page is narrower: at 30 it takes all 30 and leaves a
    // content band of width 0.
    const int sw = c.sidebar ? std::min (c.w, 44) : 0;
    const R content (sw, 0, c.w - sw, c.h);
    EXPECT_EQ (p.lastLayoutPortrait, portrait);
    EXPECT_EQ (p.lastLayoutTall, tall);
    EXPECT_EQ (p.recordPlaySidebar.isVisible(), c.sidebar);
    if (c.sidebar)
        EXPECT_EQ (p.recordPlaySidebar.getBounds(), R (0, 0, sw, c.h));
    EXPECT_EQ (p.playRecView.getBounds(), content);

    // Needs more than 990 pixels beside the sidebar: 1034 - 44 = 990 is too little, 1035 - 44 =
    // 991 is enough.
    const bool quick = c.full && c.w - sw > 990 && tall;
    for (auto& b : p.quickTransposeButtons)
        EXPECT_EQ (b->isVisible(), quick);

    // The corner buttons at the ends of the band, 72 high on a tall page, else 60
    // (a band narrower than the buttons overflows).
    if (c.full && content.getWidth() >= 300)
    {
        const auto tb = p.temperamentButton->getBounds(), mb = p.metronomeButton->getBounds();
        EXPECT_EQ (tb.getPosition(), content.getPosition());
        EXPECT_EQ (tb.getHeight(), tall ? 72 : 60);
        EXPECT_EQ (mb.getRight(), content.getRight());
        EXPECT_EQ (mb.getHeight(), tall ? 72 : 60);
        // The flasher spans the whole page, the sidebar's part included, whereas the corner
        // buttons keep to the content band.
        EXPECT_EQ (p.tempoFlasher.getBounds(), R (0, 0, c.w, mb.getHeight()));
        // The recording hint is placed from the page's left edge even with the sidebar shown, so
        // its x is 4 and not sw + 4. The mixer hint waits 8 pixels beyond the right edge.
        EXPECT_EQ (p.recHintShownBounds, R (4, tb.getBottom() + 3, 55, 48));
        EXPECT_EQ (p.mixerHintHiddenBounds, R (c.w + 8, tb.getBottom() + 5, 48, 48));
        EXPECT_EQ (p.recHintLabel.getBounds(), p.recHintHiddenBounds);
    }
    else if (!c.full)
    {
        EXPECT_TRUE (p.recHintShownBounds.isEmpty());
        EXPECT_EQ (p.recHintHiddenBounds, R (-60, 0, 0, 0));
    }

    // The plots share one rectangle with their control strip over its top.
    const auto plot = c.maximised ? content : p.dummyParent.getBounds();
    for (int t = 0; t < AnalysisPage::numPlotTypes; ++t)
        EXPECT_EQ (p.plotFor (t)->getBounds(), plot) << t;
    // A plot 385 high gives min(385, 48) - 12 = 36. One 10 high gives -2, raised to 0, and the
    // slider then still has its own 32.
    const int strip = std::max (std::min (plot.getHeight(), 48) - 12, 0);
    EXPECT_EQ (p.plotOptionsButton.getY(), plot.getY() + 6 + 1);
    // The strip is at most 36 high, none over a plot of 12 or less; the controls
    // keep their own minimum height of 32 within it.
    EXPECT_EQ (p.timeSpanSlider.getHeight(), std::max (strip, 32));
    EXPECT_EQ (p.timeSpanSlider.getY(), plot.getY() + 6);
    // A pane keeps just a thin band above the plot: 600 by 400 gives a plot at y 15 that is 385
    // high, and 400 by 600 one at y 17 that is 583 high.
    if (!c.maximised && !c.full)
        EXPECT_EQ (plot, R (sw, portrait ? 17 : 15, c.w - sw, c.h - (portrait ? 17 : 15)));

    // Touch areas: around what they answer for (whose bounds are the areas'
    // truncated to whole pixels), or empty.
    const auto around = [] (RF area, juce::Component& child)
    { return area.expanded (1.0f).contains (child.getBounds().toFloat()); };
    if (c.full && content.getWidth() >= 300)
    {
        EXPECT_TRUE (around (p.noteArea, p.noteNameLabel));
        EXPECT_TRUE (around (p.transposeArea, p.hertzLabel));
        EXPECT_TRUE (around (p.transposeArea, p.transposeLabel));
        EXPECT_TRUE (around (p.statsArea, p.pitchStatsBar));
        // The two occupy the same rectangle, so a change to the bounds of one has to be made to
        // the other.
        EXPECT_EQ (p.tapstats.getBounds(), p.pitchStatsBar.getBounds());
        // The readouts start at the edge in portrait and after a side spacer in landscape.
        if (portrait)
            EXPECT_EQ (p.transposeArea.getX(), (float)sw + 4.0f);
        else
            EXPECT_GE (p.transposeArea.getX(), (float)sw + 83.0f);
        if (quick)
            for (auto& b : p.quickTransposeButtons)
                EXPECT_GE ((float)b->getY(), p.transposeArea.getBottom());
    }
    else if (!c.full)
    {
        for (const auto& area : { p.statsArea, p.noteArea, p.transposeArea })
            EXPECT_TRUE (area.isEmpty());
    }
    if (c.streaks)
    {
        EXPECT_TRUE (around (p.timeCounterArea, p.timeCounterLabel));
        // The frame rounds the area outwards to whole pixels, unlike the label inside it, whose
        // bounds are truncated.
        EXPECT_EQ (p.timedEventIcon.getBounds(), p.timeCounterArea.getSmallestIntegerContainer());
        EXPECT_LE (p.timeCounterArea.getBottom(), tall ? 72.0f : 60.0f);
    }
    else
    {
        EXPECT_TRUE (p.timeCounterArea.isEmpty());
    }
    EXPECT_EQ (p.particles.getBounds(), p.getLocalBounds());
}

// Several cases sit in pairs on either side of a limit: heights 500 and 501, widths 990 and 991,
// and 1034 and 1035 with the sidebar. Moving a limit in the layout means moving its pair.
INSTANTIATE_TEST_SUITE_P (Shapes, AnalysisPageLayoutTest,
                          ::testing::Values (LayoutCase{ "landscape", 1280, 800 }, LayoutCase{ "portrait", 800, 1280 },
                                             LayoutCase{ "notTall", 900, 500 }, LayoutCase{ "tall", 900, 501 },
                                             LayoutCase{ "square", 700, 700 },
                                             LayoutCase{ "quickAtTheBoundary", 991, 600 },
                                             LayoutCase{ "quickTooNarrow", 990, 600 },
                                             LayoutCase{ "quickTooNarrowBesideTheSidebar", 1034, 600, true },
                                             LayoutCase{ "quickBesideTheSidebar", 1035, 600, true },
                                             LayoutCase{ "narrowerThanTheSidebar", 30, 400, true },
                                             LayoutCase{ "pane", 600, 400, false, false },
                                             LayoutCase{ "panePortrait", 400, 600, false, false },
                                             LayoutCase{ "noStreaks", 1280, 800, false, true, false },
                                             LayoutCase{ "maximised", 1280, 800, true, true, true, true },
                                             LayoutCase{ "plotTooLowForItsStrip", 300, 10, false, false, false, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (AnalysisPageTest, ShapeChangesAndTheSidebarRelayOutThePage)
{
    auto& p = makePage (true, true);
    // 1000 is just over the 990 limit, so showing the sidebar, which leaves 956, is enough to hide
    // the quick transpositions.
    p.setSize (1000, 600);
    EXPECT_TRUE (p.quickTransposeButtons[0]->isVisible());

    // The sidebar takes 44 pixels: the quick transpositions no longer fit.
    config().recPlaySidebarRequested = 1;
    // The size stays the same here, so the change of state itself has to lay the page out again.
    p.updateSidebarShownState();
    EXPECT_TRUE (p.sidebarShown);
    EXPECT_EQ (p.temperamentButton->getX(), 44);
    EXPECT_FALSE (p.quickTransposeButtons[0]->isVisible());
    config().recordingSidebarAlwaysOn = true; // the main window keeps its own
    p.updateSidebarShownState();
    // The request is still 1, but the main window's permanent sidebar overrides it, and the page
    // gets its 44 pixels back.
    EXPECT_FALSE (p.sidebarShown);
    EXPECT_FALSE (p.playRecView.isVisible());
    EXPECT_TRUE (p.quickTransposeButtons[0]->isVisible());

    // Without the streaks the frame behind them keeps its last place.
    const auto frame = p.timedEventIcon.getBounds();
    config().show_time_streaks = false;
    // A different width is needed: JUCE does not call resized() when the size stays the same, and
    // the changed setting would then not reach the layout.
    p.setSize (1100, 600);
    EXPECT_EQ (p.timedEventIcon.getBounds(), frame);
    EXPECT_TRUE (p.timeCounterArea.isEmpty());
}
} // namespace
