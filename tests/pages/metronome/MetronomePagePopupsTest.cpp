// The metronome page's editors in their call-outs: built once and reused, closed by
// a second opening, sized by the rules of each editor in top-level components of
// several sizes, the controls each call-out lets through, and screens of them all.
#include "ChooserTestSupport.h"
#include "pages/metronome/MasterTempoAdjustController.h"
#include "pages/metronome/MetroAssistantView.h"
#include "pages/metronome/MetroPolyrhythmConfigView.h"
#include "pages/metronome/MetronomeConfigView.h"
#include "pages/metronome/MetronomePage.h"
#include "pages/metronome/TapTempoOptionsViewNav.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXLookAndFeel.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace
{
/** A page filling a top-level component, with a controller, a metronome and the
    meter catalogue; the settings are put back afterwards. */
class PagePopupsTest : public choosertest::ControllerTest
{
protected:
    // The look and feel is installed before the page is built, so that its widgets are made with
    // it. The page is then put into the top-level component and sized, because the sizes of the
    // editors depend on both.
    void SetUp() override
    {
        ControllerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // Delayed calls are dropped, so none can arrive after its page has gone. The hook is
        // static and outlives the fixture, which is why TearDown resets it.
        MetronomePage::delayedCallHook = [] (int, std::function<void()>) {};
        config().use_basic_met = false;
        page = std::make_unique<MetronomePage>();
        top.addAndMakeVisible (*page);
        resizeTop (500, 700);
    }

    // The order matters: the boxes are closed while the page that owns them exists, the page goes
    // before the default look and feel is reset, and the base, which holds the controller, goes
    // last. The default must not be left pointing at a member of a fixture that is being
    // destroyed.
    void TearDown() override
    {
        closeAll();
        page = nullptr;
        MetronomePage::delayedCallHook = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerTest::TearDown();
    }

    // The page always fills the top-level component, so positions in the two agree; setting its
    // bounds lays it out.
    void resizeTop (int w, int h)
    {
        top.setSize (w, h);
        page->setBounds (top.getLocalBounds());
    }

    /** Hides every box without waiting for the posted dismissal. */
    void closeAll()
    {
        // A box that has not been opened yet is null. Hiding at once matters because the dismissal
        // is only posted: a box still visible would make the next opening count as the second
        // press and close it.
        for (auto* box : boxes())
            if (box != nullptr && box->isVisible())
            {
                box->exitModalState (0);
                box->setVisible (false);
            }
    }

    // The page owns these boxes. A new call-out has to be added here and in popups(), or
    // closeAll() leaves it open for the next step.
    std::vector<juce::CallOutBox*> boxes()
    {
        return { page->metroConfigCallOut.get(),  page->countinCallOut.get(),    page->soundCallOut.get(),
                 page->meterChooserCallOut.get(), page->subdivListCallOut.get(), page->polyCallOut.get(),
                 page->masterTempoCallOut.get(),  page->tapOptionsCallOut.get(), page->assistantCallOut.get() };
    }

    /** The anchor's top and bottom in the top-level component. */
    int topOf (juce::Component& c) { return top.getLocalArea (&c, c.getLocalBounds()).getY(); }
    int bottomOf (juce::Component& c) { return top.getLocalArea (&c, c.getLocalBounds()).getBottom(); }

    // Functions rather than pointers, because the box and its editor may not exist until open has
    // been called.
    struct Popup
    {
        const char* name;
        std::function<void()> open;
        std::function<juce::CallOutBox*()> box;
        std::function<juce::Component*()> content;
    };

    // The functions hold a reference to the page, so the list must not outlive it. Tap options
    // have no show method here and are opened by firing the long-press timer.
    std::vector<Popup> popups()
    {
        auto& p = *page;
        return {
            { "options", [&p] { p.showMetroConfig(); }, [&p] { return p.metroConfigCallOut.get(); },
              [&p] { return p.metroConfig.get(); } },
            { "sound", [&p] { p.showSoundList(); }, [&p] { return p.soundCallOut.get(); },
              [&p] { return p.soundConfig.get(); } },
            { "count-in", [&p] { p.showCountinConfig(); }, [&p] { return p.countinCallOut.get(); },
              [&p] { return p.countinConfig.get(); } },
            { "meter-chooser", [&p] { p.showMeterChooser(); }, [&p] { return p.meterChooserCallOut.get(); },
              [&p] { return p.meterChooser.get(); } },
            { "subdivision-list", [&p] { p.showSubdivList(); }, [&p] { return p.subdivListCallOut.get(); },
              [&p] { return p.subdivList.get(); } },
            { "polyrhythm", [&p] { p.showPolyConfig(); }, [&p] { return p.polyCallOut.get(); },
              [&p] { return p.polyConfig.get(); } },
            { "assistant", [&p] { p.showMetAssistant(); }, [&p] { return p.assistantCallOut.get(); },
              [&p] { return p.assistantView.get(); } },
            { "master-tempo", [&p] { p.showMasterTempoPopup(); }, [&p] { return p.masterTempoCallOut.get(); },
              [&p] { return p.masterTempoView.get(); } },
            { "tap-options", [&p] { p.timerCallback (MetronomePage::tapOptionsTimerId); },
              [&p] { return p.tapOptionsCallOut.get(); }, [&p] { return p.tapOptionsNav.get(); } },
        };
    }

    // Members are destroyed in reverse order, so the page goes before its parent, and both go
    // before the look and feel they draw with.
    MVXLookAndFeel lookAndFeel;
    juce::Component top;
    std::unique_ptr<MetronomePage> page;
};

TEST_F (PagePopupsTest, EachPopUpIsBuiltOnceAndASecondOpeningClosesIt)
{
    for (const auto& p : popups())
    {
        SCOPED_TRACE (p.name);
        p.open();
        auto* box = p.box();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isVisible());
        EXPECT_TRUE (box->isCurrentlyModal());
        auto* content = p.content();
        ASSERT_NE (content, nullptr);
        EXPECT_TRUE (box->isParentOf (content));

        p.open(); // the second press
        // Closing is posted, so the loop runs until the box has hidden itself. The box is hidden
        // and not deleted, which keeps the pointer valid for the comparison below.
        EXPECT_TRUE (kittest::runMessageLoopUntil ([box] { return !box->isVisible(); }));

        // Another size between the openings shows that a new layout does not make the page rebuild
        // the box or its editor.
        resizeTop (900, 500);
        p.open();
        EXPECT_EQ (p.box(), box) << "the same box";
        EXPECT_EQ (p.content(), content) << "the same editor";
        EXPECT_TRUE (box->isVisible());
        // Closed and set back to the first size, so that the next editor starts from the same
        // state.
        closeAll();
        resizeTop (500, 700);
    }
}

TEST_F (PagePopupsTest, SizesFollowEachEditorsRule)
{
    // One landscape size with plenty of room, one portrait size, and one so small that the 0.8
    // shares take effect: at 400 x 300 they are 320 and 240.
    for (auto [w, h] : { std::pair (1000, 800), std::pair (500, 700), std::pair (400, 300) })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        resizeTop (w, h);
        const int fw = (int)(0.8 * w), fh = (int)(0.8 * h);
        auto& p = *page;

        p.showMetroConfig();
        // Each height has a lower bound taken from the space above its button, less 40 px. With
        // the button at 200 that is 160; from 340 on the bound stays at 300. It wins over the
        // preferred height when it is the larger of the two.
        const int optionsTop = topOf (*p.configMetButton);
        EXPECT_EQ (p.metroConfig->getWidth(), juce::jmin (fw, 280));
        EXPECT_EQ (p.metroConfig->getHeight(), juce::jmax (juce::jmin (fh, p.metroConfig->getPreferredHeight()),
                                                           juce::jmin (optionsTop, 340) - 40));

        p.showCountinConfig();
        EXPECT_EQ (p.countinConfig->getWidth(), juce::jmin (fw, 280));
        // Only the lower bound is checked for this editor, unlike the options above.
        EXPECT_GE (p.countinConfig->getHeight(), juce::jmin (topOf (*p.countInButton), 340) - 40);

        p.showMeterChooser();
        const int gap = p.metronomeToggleButton->getY() - p.meterButton->getBottom();
        // The chooser would like to fill the gap between the meter button and the start button,
        // within 340 to 690, plus 10. A gap of 250 therefore gives 350 and one of 800 gives 700,
        // before the 0.8 share cuts it.
        const int room = juce::jlimit (340, 690, gap) + 10;
        // The width shows the share at work: 400 on the two wider pages, but 320 on the one 400 px
        // wide.
        EXPECT_EQ (p.meterChooser->getWidth(), juce::jmin (fw, 400));
        EXPECT_EQ (p.meterChooser->getHeight(),
                   juce::jmax (juce::jmin (fh, room), juce::jmin (topOf (*p.meterButton), 440) - 40));
        EXPECT_GE (p.meterChooser->getHeight(), juce::jmin (topOf (*p.meterButton), 440) - 40);

        p.showPolyConfig();
        EXPECT_EQ (p.polyConfig->getWidth(), juce::jmin (fw, 360));
        EXPECT_EQ (p.polyConfig->getHeight(), juce::jmax (juce::jmin (fh, p.polyConfig->preferredHeight),
                                                          juce::jmin (topOf (*p.polyButton), 440) - 40));

        p.showMetAssistant();
        EXPECT_EQ (p.assistantView->getWidth(), juce::jmin (fw, 300));
        // The toolbar's height is added to the preferred height before the limits apply, so the
        // content keeps its full room when there is space.
        EXPECT_EQ (p.assistantView->getHeight(),
                   juce::jmax (juce::jmin (fh, p.assistantView->getPreferredHeight() + p.assistantView->toolbarHeight),
                               juce::jmin (topOf (*p.assistantButton), 440) - 40));

        p.showMasterTempoPopup();
        // The popup belongs to the master tempo badge, but without a scale the badge is hidden and
        // the tempo read-out takes over as anchor.
        const auto& anchor = p.masterTempoAdj->isVisible() ? static_cast<juce::Component&> (*p.masterTempoAdj)
                                                           : static_cast<juce::Component&> (*p.tempolabel);
        const int preferred = p.masterTempoView->preferredHeight + 10;
        EXPECT_EQ (p.masterTempoView->getWidth(), 250);
        // On a portrait page it has to fit above its anchor with 40 px to spare; otherwise it may
        // use the page's whole height less 10, which is 790 at 1000 x 800.
        EXPECT_EQ (p.masterTempoView->getHeight(),
                   h > w ? juce::jmin (anchor.getY() - 40, preferred) : juce::jmin (h - 10, preferred));
        EXPECT_EQ (p.masterTempoCallOut->getParentComponent(), page.get()) << "inside the page";

        p.timerCallback (MetronomePage::tapOptionsTimerId);
        // All three pages are wider than 260, so the width comes to 250 each time.
        EXPECT_EQ (p.tapOptionsNav->getWidth(), juce::jmin (w, 260) - 10);
        EXPECT_LE (p.tapOptionsNav->getHeight(), h - 24);

        closeAll();
    }

    // Sizes made when the box is made: the sound page and the subdivision list.
    resizeTop (500, 700);
    // This is the first opening of the sound page in this test, so its creation width of 300
    // applies and not the width after a resize.
    page->showSoundList();
    EXPECT_EQ (page->soundConfig->getWidth(), 300);
    EXPECT_EQ (page->soundConfig->getHeight(), topOf (*page->soundButton) - 40);
    page->showSubdivList();
    EXPECT_EQ (page->subdivList->getWidth(), juce::jmin (page->subdivButton->getWidth(), 250));
    // From the button's bottom to the lower edge of the 700 px component, less 90 px.
    EXPECT_EQ (page->subdivList->getHeight(), 700 - bottomOf (*page->subdivButton) - 90);
    EXPECT_GE (page->subdivListCallOut->getY(), bottomOf (*page->subdivButton) - 30) << "opens below its button";

    // A page resize re-fits the sound page at 250.
    resizeTop (520, 720);
    // The width falls from 300 to 250 here although the page has grown, while the height still
    // follows the button's new position.
    EXPECT_EQ (page->soundConfig->getWidth(), 250);
    EXPECT_EQ (page->soundConfig->getHeight(), topOf (*page->soundButton) - 40);
}

TEST_F (PagePopupsTest, OpenCallOutsLetThroughOnlyTheirControlsAndTheOwnersChoice)
{
    auto& p = *page;
    // All four boxes are opened and left open, since their predicates are called directly below
    // and no real modal event is sent.
    p.showMeterChooser();
    p.showSubdivList();
    p.showPolyConfig();
    p.showMetAssistant();
    struct Case
    {
        const char* what;
        juce::CallOutBox* box;
        std::vector<juce::Component*> admitted;
    };
    // The meter chooser and the subdivision list each admit the other's button, so the user can go
    // from one straight to the other. Polyrhythm and assistant admit the tempo read-out and the
    // count-in button instead.
    const Case cases[] = {
        { "meter chooser",
          p.meterChooserCallOut.get(),
          { p.metronomeToggleButton.get(), p.tempoDecreaseButton.get(), p.tempoIncreaseButton.get(),
            p.tapTempoButton.get(), p.subdivButton.get() } },
        { "subdivision list",
          p.subdivListCallOut.get(),
          { p.metronomeToggleButton.get(), p.tempoDecreaseButton.get(), p.tempoIncreaseButton.get(),
            p.tapTempoButton.get(), p.meterButton.get() } },
        { "polyrhythm",
          p.polyCallOut.get(),
          { p.metronomeToggleButton.get(), p.tapTempoButton.get(), p.tempoDecreaseButton.get(),
            p.tempoIncreaseButton.get(), p.tempolabel.get(), p.countInButton.get() } },
        { "assistant",
          p.assistantCallOut.get(),
          { p.metronomeToggleButton.get(), p.tapTempoButton.get(), p.tempoDecreaseButton.get(),
            p.tempoIncreaseButton.get(), p.tempolabel.get(), p.countInButton.get() } },
    };
    for (const auto& c : cases)
    {
        // The cast is to a reference, so a box of another class throws and fails the test instead
        // of giving a null pointer.
        auto& admits = dynamic_cast<KavoCallOutBox&> (*c.box).canSendModalEvent;
        for (auto* child : p.getChildren())
        {
            // Every child of the page is asked, so a control admitted by mistake fails the test
            // just like one that is missing.
            const bool want = std::find (c.admitted.begin(), c.admitted.end(), child) != c.admitted.end();
            EXPECT_EQ (admits (child), want) << c.what << ": " << child->getName();
        }
    }

    // The owner's predicate adds its own.
    p.callOutPassThrough = [&p] (const juce::Component* c) { return c == p.volumeSlider.get(); };
    // The owner's predicate was set after the boxes were made and must still take effect, so they
    // have to consult it at each event. The sound button is in neither set and stays blocked.
    for (const auto& c : cases)
    {
        auto& admits = dynamic_cast<KavoCallOutBox&> (*c.box).canSendModalEvent;
        EXPECT_TRUE (admits (p.volumeSlider.get())) << c.what;
        EXPECT_FALSE (admits (p.soundButton.get())) << c.what;
    }
}

TEST_F (PagePopupsTest, TheMeterChoosersCloseRequestAndTheHiddenPolyrhythmBox)
{
    page->showMeterChooser();
    // Calling an empty std::function would throw, so the callback is checked before it is used.
    ASSERT_TRUE (page->meterChooser->onDismiss);
    page->meterChooser->onDismiss();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return !page->meterChooserCallOut->isVisible(); }));

    page->showPolyConfig();
    // The timer is started by hand, as though the editor were showing beats. It must stop when the
    // box hides, because the editor is kept for reuse and would otherwise go on ticking unseen.
    page->polyConfig->startTimer (MetroPolyrhythmConfigView::beatTimerId, 20);
    page->polyCallOut->dismiss();
    EXPECT_TRUE (kittest::runMessageLoopUntil ([this] { return !page->polyCallOut->isVisible(); }));
    EXPECT_FALSE (page->polyConfig->isTimerRunning (MetroPolyrhythmConfigView::beatTimerId));
}

using PagePopupsTestOnTheProgram = choosertest::OnTheProgramsState<PagePopupsTest>;

TEST_F (PagePopupsTestOnTheProgram, Screens)
{
    page->activateStuff(); // as the page is once it shows
    for (auto [w, h] : { std::pair (500, 700), std::pair (900, 500) })
        for (const auto& p : popups())
        {
            // The size is set before each opening, so the editor is fitted to the component it is
            // drawn in.
            resizeTop (w, h);
            p.open();
            widgettest::writeScreen (top, w, h,
                                     juce::String ("metronome-popup-") + p.name + "-" + juce::String (w) + "x" +
                                         juce::String (h));
            // One box is closed before the next opens, so each picture shows a single editor.
            closeAll();
        }
}
} // namespace
