// The polyrhythm view's pop-ups: what a meter choice writes for either layer, the
// subdivision list and the beat units of layer A's note family, the sound page kept
// per voice, the meter chooser's height on a small window, and screens of all four.
#include "pages/metronome/MetronomeConfigSoundView.h"
#include "pages/metronome/PolyrhythmViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <gtest/gtest.h>

using polytest::PolyViewTest;

namespace
{
/** The view in a top-level component, as its call-outs need one. */
class PolyPopupsTest : public PolyViewTest
{
protected:
    // The base's SetUp runs first because the view is dereferenced right after it. The offset of
    // (100, 40) leaves the view inside the 600 x 800 window, so button positions in the view and
    // in the window differ.
    void SetUp() override
    {
        PolyViewTest::SetUp();
        top.setSize (600, 800);
        top.addAndMakeVisible (*view);
        view->setTopLeftPosition (100, 40);
    }

    // Undoes SetUp in reverse: the boxes go while the view that keeps three of them still exists,
    // then the view leaves the window before the base's own teardown.
    void TearDown() override
    {
        hideBoxes();
        top.removeChildComponent (view.get());
        PolyViewTest::TearDown();
    }

    /** Hides the kept boxes and closes the beat-unit chooser's own one. */
    void hideBoxes()
    {
        // The casts give the list a single element type. A box that has not been opened yet is
        // null and is skipped.
        for (juce::CallOutBox* box :
             { static_cast<juce::CallOutBox*> (view->meterCallOut.get()), view->subdivCallOut.get(),
               static_cast<juce::CallOutBox*> (view->soundCallOut.get()) })
            if (box != nullptr)
            {
                // These boxes stay owned by the view, so they are only taken out of their modal
                // state and hidden, not deleted, and can be shown again.
                box->exitModalState (0);
                box->setVisible (false);
            }
        closeLaunched();
    }

    /** Deletes the beat-unit chooser's self-owned box, if one is open. */
    void closeLaunched()
    {
        // The beat-unit box has no member in the view to reach it by, so it is found by exclusion:
        // a call-out in the window that is none of the three kept ones.
        for (auto* child : top.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child);
                box != nullptr && box != view->meterCallOut.get() && box != view->subdivCallOut.get() &&
                box != view->soundCallOut.get())
            {
                box->dismiss();
                // The dismissal completes only through the message loop. The box may be deleted
                // while this waits, so the condition compares its address and never dereferences
                // it. Returning straight afterwards also matters, since the loop was walking the
                // child list that has just changed.
                kittest::runMessageLoopUntil ([this, box] { return !top.getChildren().contains (box); });
                return;
            }
    }

    static const MeterSubdivInfo& meters() { return *AppState::getInstance()->meterSubdivInfo; }

    // Scans the known codes for the one whose text equals the meter. It returns -1 when there is
    // none, and 0 stands for a custom meter, so callers check for a result above 0 before using
    // it.
    int codeOf (const char* meter) const
    {
        for (int code : meters().meterCodes)
            if (meters().meterStringForCode (code) == meter)
                return code;
        return -1;
    }

    // Searches by content: the first call-out whose first child is an item chooser. Call-outs
    // holding something else are passed over, and null means that no such chooser is open.
    GenericItemChooser* beatUnitChooser()
    {
        for (auto* child : top.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->getNumChildComponents() > 0)
                if (auto* chooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0)))
                    return chooser;
        return nullptr;
    }

    /** A black window behind the view, as the program's windows have. */
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    Window top;
};

TEST_F (PolyPopupsTest, MeterChoicesWriteTheirLayersSettings)
{
    // Layer A, a custom meter from "# / #": code 0, beats only, through the controller.
    view->showMeterChooser (false);
    // This reference is used again after the chooser is opened for layer B, so the test relies on
    // the view keeping one meter chooser for both layers.
    auto& chooser = *view->meterChooser;
    EXPECT_TRUE (chooser.autoHide);
    EXPECT_FALSE (chooser.showAutoHideButton);
    EXPECT_EQ (chooser.meterCode, 203);
    chooser.meterCode = 0;
    chooser.topCount = 5;
    chooser.noteBase = 8;
    // The handler is called directly after setting the chooser's fields, with no click simulated.
    // It receives only the chooser, so the layer it writes to follows from the preceding
    // showMeterChooser call.
    view->meterChooserChanged (&chooser);
    EXPECT_EQ (config().metro_meter_code, 0);
    EXPECT_EQ (config().met_top_count, 5);
    EXPECT_EQ (config().met_note_base, 8);
    EXPECT_TRUE (config().met_use_beats_only);

    // Layer B: only its two keys.
    const auto before = config();
    view->meterCallOut->exitModalState (0);
    view->meterCallOut->setVisible (false);
    view->showMeterChooser (true);
    EXPECT_EQ (chooser.meterCode, 202);
    EXPECT_EQ (chooser.topCount, 3);
    chooser.meterCode = codeOf ("7/8");
    ASSERT_GT (chooser.meterCode, 0);
    chooser.topCount = 7;
    view->meterChooserChanged (&chooser);
    EXPECT_EQ (config().polymetercode, codeOf ("7/8"));
    EXPECT_EQ (config().polybeats_per_bar, 7);
    EXPECT_EQ (config().metro_meter_code, before.metro_meter_code);
    EXPECT_EQ (config().met_top_count, before.met_top_count);
    EXPECT_EQ (config().met_note_base, before.met_note_base);

    chooser.selectTopBot = true;
    view->meterChooserModeChanged (&chooser);
    EXPECT_TRUE (config().meter_select_topbot);
}

TEST_F (PolyPopupsTest, SixEightOffersTheEighthSubdivisionsAndBeatUnits)
{
    const int sixEight = codeOf ("6/8");
    ASSERT_GT (sixEight, 0);
    config().metro_meter_code = sixEight;
    config().met_note_base = 8;
    const auto& eighths = meters().subdivListForMeterCode (sixEight);
    // Guards the read of the third entry below. That entry is stored so that the list has to
    // select row 2, which a list left on its first row would not do.
    ASSERT_GT (eighths.size(), 2u);
    config().metro_subdiv_code = eighths[2];

    view->showSubdivList (false);
    EXPECT_EQ (view->subdivListModel.meterCode, sixEight);
    EXPECT_FALSE (view->subdivListModel.isPoly);
    EXPECT_EQ (view->subdivList->getSelectedRow(), 2);
    // The button's bounds are converted to the window's coordinates, in which the box is placed.
    // The box may overlap the button's bottom by up to 30 pixels.
    EXPECT_GE (view->subdivCallOut->getY(),
               top.getLocalArea (view->subdivButtonA.get(), view->subdivButtonA->getLocalBounds()).getBottom() - 30)
        << "below its button";

    // The beat units 0 to 4 of the eighth family, a choice remembered for eighths.
    for (auto [meter, noteBase] : { std::pair (sixEight, 8), std::pair (0, 8) })
    {
        // The second pass uses the custom code 0, which names no meter, so the eighth family can
        // come only from the note base of 8.
        config().metro_meter_code = meter;
        config().met_note_base = noteBase;
        // Back to the default before each pass, so that the 2.0 expected below must come from that
        // pass's click on row 2.
        config().metro_beat_scale = 0.0;
        view->showBeatUnitPopup (view->beatUnitButton.get());
        auto* units = beatUnitChooser();
        ASSERT_NE (units, nullptr) << meter;
        ASSERT_EQ (units->getItems().size(), 5);
        EXPECT_EQ (units->getItems()[0].name, "Default");
        kittest::clickRow (*units, 2);
        EXPECT_DOUBLE_EQ (config().metro_beat_scale, 2.0) << meter;
        EXPECT_DOUBLE_EQ (config().metro_8beat_scale, 2.0) << meter;
        // Closed within the pass, as beatUnitChooser returns the first chooser it finds and would
        // otherwise meet the old one next time.
        closeLaunched();
    }
}

TEST_F (PolyPopupsTest, BeatUnitRowsWithoutTheirDataChangeNothing)
{
    // User data of another type, for a row that carries data but not a beat unit.
    struct Foreign : GenericItemChooserItem::UserData
    {
    };
    juce::Array<GenericItemChooserItem> items;
    items.add (GenericItemChooserItem ("foreign"));
    items.getReference (0).userdata = std::make_shared<Foreign>();
    items.add (GenericItemChooserItem ("far"));
    // Right type, but 9 lies beyond the units 0 to 4.
    items.getReference (1).userdata = std::make_shared<MetroPolyrhythmConfigView::BeatUnitItemData> (9);
    GenericItemChooser chooser (items, 0, false);
    // Starts from a value other than the default, so a wrongly stored 0 would show too. Of the
    // rows tried, 0 and 1 hold unusable data, while 5 and -1 lie outside the two-item list.
    config().metro_beat_scale = 2.0;
    for (int row : { 0, 1, 5, -1 })
    {
        view->beatUnitChosen (&chooser, row);
        EXPECT_DOUBLE_EQ (config().metro_beat_scale, 2.0) << row;
    }
}

TEST_F (PolyPopupsTest, TheSoundPageIsKeptPerVoice)
{
    view->showSoundList (false, false);
    auto* first = view->soundConfigView.get();
    auto* firstBox = view->soundCallOut.get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getWidth(), 250);
    view->showSoundList (false, true);
    EXPECT_EQ (view->soundConfigView.get(), first) << "the same voice keeps its page";
    EXPECT_NE (view->soundCallOut.get(), nullptr);
    (void)firstBox;
    view->showSoundList (true, false);
    EXPECT_NE (view->soundConfigView.get(), first) << "the other voice gets its own";
    // The sound view wraps its pages, so the voice is checked on the top page itself.
    const auto* page = dynamic_cast<const MetronomeConfigSoundView*> (view->soundConfigView->getTopPage());
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->polyVoice);

    // Hiding the box refreshes the view's sound names.
    view->beatSoundButtonB->setButtonText ("stale");
    view->soundCallOut->setVisible (false);
    EXPECT_NE (view->beatSoundButtonB->getButtonText(), "stale");
}

TEST_F (PolyPopupsTest, TheMeterChooserStaysLowOnASmallWindowUnlessTheAnchorLiesLower)
{
    top.setSize (400, 300);
    for (int y : { 0, 200 })
    {
        // Shifts the whole view so that the button's top comes to y, then measures the real
        // position in the window's coordinates for the expected height.
        view->setTopLeftPosition (0, y - view->meterButtonA->getY());
        view->updateMeterChooser (false);
        const int anchorTop = top.getLocalArea (view->meterButtonA.get(), view->meterButtonA->getLocalBounds()).getY();
        // The larger of a floor and the room above the anchor. With the anchor at 200 this is
        // max(240, 200 - 40) = 240, and at 0 it is max(240, -40) = 240. The anchor's term takes
        // over only below 280.
        EXPECT_EQ (view->meterChooser->getHeight(),
                   juce::jmax (juce::jmin (240, 350), juce::jmin (anchorTop, 440) - 40))
            << y;
        EXPECT_EQ (view->meterChooser->getWidth(), juce::jmin (320, 400));
    }
    top.setSize (1000, 1000);
    view->setTopLeftPosition (0, 0);
    view->updateMeterChooser (false);
    EXPECT_EQ (view->meterChooser->getHeight(), 350) << "at most 350 with the anchor high up";
}

using PolyPopupsOnTheProgram = choosertest::OnTheProgramsState<PolyPopupsTest>;

TEST_F (PolyPopupsOnTheProgram, Screens)
{
    top.setSize (600, 800);
    // Both polyrhythms on, by meter: every opener shows.
    config().polybeat_enabled = config().polysubdiv_enabled = true;
    config().polymeter_by_count = false;
    // The view must take in the changed settings before it is fitted, since they decide which
    // controls show.
    view->updateState();
    fitToPreferredHeight();
    const std::pair<const char*, std::function<void()>> popups[] = {
        { "meter", [this] { view->showMeterChooser (false); } },
        { "subdivision", [this] { view->showSubdivList (true); } },
        { "beat-unit", [this] { view->showBeatUnitPopup (view->beatUnitButton.get()); } },
        { "sound", [this] { view->showSoundList (true, false); } },
    };
    for (const auto& [name, open] : popups)
    {
        // Placed before opening, because a call-out is positioned from where its button lies at
        // that moment.
        view->setTopLeftPosition (120, 20);
        open();
        widgettest::writeScreen (top, 600, 800, juce::String ("polyrhythm-popup-") + name);
        // Clears the window after each picture, including the beat-unit chooser's own box, so that
        // the next one shows a single pop-up.
        hideBoxes();
    }
}
} // namespace
