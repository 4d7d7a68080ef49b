/*
 * Builds tuner pages at chosen sizes and settings and checks where children land, which fonts and
 * first looks they get, and which callbacks reach the page. Layout tests write the configuration
 * first, then build the page through the fixture and compare its members with expected rectangles.
 * The listener test places its page in a reusable memory block and keeps the callback count
 * outside it, so the count can be read after the page is gone. The last test uses the
 * running-program fixture instead and writes the page to images.
 */
#include "pages/tuner/TunerPage.h"

#include "TunerOptionTestSupport.h"
#include "TunerScreenTestSupport.h"
#include "engine/AudioRecorder.h"
#include "engine/MvxTransportSource.h"
#include "model/NotationType.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

#include <cstring>
#include <memory>
#include <new>

using namespace tunertest;

namespace
{
using R = juce::Rectangle<int>;

/** A page that notes the broadcaster messages it hears, into a count that outlives it. */
struct ListeningPage : TunerPage
{
    // The count is shared with the test, which keeps its own pointer and can read it once the page
    // is destroyed.
    ListeningPage (bool mainTab, std::shared_ptr<int> heard)
        : TunerPage (mainTab)
        , changes (std::move (heard))
    {
    }
    // Counts calls without looking at the source, so the test can compare one total with the
    // number of broadcasters that sent.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++*changes; }
    // Shared rather than a plain member: the page's memory is zeroed after destruction, which
    // would take a count stored inside it along.
    std::shared_ptr<int> changes;
};

/** Holds a page in memory that is wiped when the page goes, so that a callback still
    reaching it crashes instead of passing by chance. */
class WipedPage
{
public:
    // Runs before the members go, so the page is destroyed while its memory block still exists.
    ~WipedPage() { destroy(); }

    // Builds the page inside the block by placement new. A page made earlier must have been
    // destroyed first, because this overwrites the pointer and the old page's destructor would
    // never run.
    ListeningPage& make (std::shared_ptr<int> heard)
    {
        // Always a main tab page, so the temperament and metronome buttons exist here too.
        page = new (memory.get()) ListeningPage (true, std::move (heard));
        return *page;
    }

    // Ends the page's life by hand: destructor first, then the wipe. The block stays allocated, so
    // a later make() puts the next page at the same address.
    void destroy()
    {
        // Makes a second call harmless: the tests destroy the page themselves and the holder's
        // destructor calls this again.
        if (page == nullptr)
            return;
        // Placement new has no matching delete, so the destructor is called directly. This is also
        // where the page has to take itself off whatever it listens to.
        page->~ListeningPage();
        page = nullptr;
        // Must follow the destructor, which still needs the members. With the bytes at zero, a
        // virtual call through a leftover listener pointer finds no function table.
        std::memset (memory.get(), 0, sizeof (ListeningPage));
    }

private:
    // Sized for the derived page including its counter pointer, and allocated once for the
    // lifetime of the holder.
    std::unique_ptr<std::byte[]> memory = std::make_unique<std::byte[]> (sizeof (ListeningPage));
    ListeningPage* page = nullptr;
};

class TunerPageTest : public TunerControlTest
{
protected:
    // Builds a page and lays it out by giving it a size. Settings that the layout depends on have
    // to be written before the call. The reference returned is valid only until the page is reset
    // or the next makePage.
    TunerPage& makePage (int w, int h, bool mainTab = true)
    {
        // The new page is complete before the assignment deletes an old one, so without a reset in
        // between two pages would exist for a moment. The looping tests therefore clear the
        // pointer after each case.
        page = std::make_unique<TunerPage> (mainTab);
        page->setSize (w, h);
        return *page;
    }

    /** Where the box a component was laid out in ends: its bounds plus the item's margin. */
    static juce::Rectangle<float> withMargin (const juce::Component& c, float margin)
    {
        return c.getBounds().toFloat().expanded (margin);
    }

    // Owned by the fixture, so a page that a test leaves standing is deleted with the fixture.
    std::unique_ptr<TunerPage> page;
};

// Compares the four edges instead of position and size, so each edge may be off by one pixel on
// its own. The text names the case in a failure.
void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const std::string& what)
{
    // Components are placed on whole pixels, the boxes are not.
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0f) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0f) << what;
    EXPECT_NEAR (actual.getRight(), expected.getRight(), 1.0f) << what;
    EXPECT_NEAR (actual.getBottom(), expected.getBottom(), 1.0f) << what;
}
} // namespace

//==============================================================================
TEST_F (TunerPageTest, LayoutAtEachPageSizeAndSetting)
{
    // The three places the quick transposition buttons can take: not shown, one row below the
    // information box, or one column to its right.
    enum class Quick
    {
        hidden,
        rowUnderInfo,
        columnBesideInfo
    };
    // One page with its settings and the layout expected from them. Neighbouring rows often differ
    // in one input, such as 900 x 600 against 900 x 580, so a failure points to the limit that
    // moved.
    struct Case
    {
        const char* what;
        int w, h;
        bool mainTab, sidebarRequested;
        bool portrait, tall;
        // Height of the top row in pixels: 72 in the tall cases and 60 in the others.
        int topRow;
        Quick quick;
        bool streaks = true; // the statistics box is 70 high with the time row, else 50
    };
    // The sidebar case repeats 640 x 800, where the row would fit, but the strip takes 44 pixels
    // and leaves 596. Both pane cases are large enough to show that a pane hides the quick buttons
    // whatever its size.
    const Case cases[] = {
        { "400 x 800: too narrow for the quick row", 400, 800, true, false, true, true, 72, Quick::hidden },
        { "640 x 800", 640, 800, true, false, true, true, 72, Quick::rowUnderInfo },
        { "900 x 600", 900, 600, true, false, false, true, 72, Quick::columnBesideInfo },
        { "900 x 580: too low", 900, 580, true, false, false, true, 72, Quick::hidden },
        { "short portrait", 360, 480, true, false, true, false, 60, Quick::hidden },
        { "sidebar strip: 640 less 44 leaves too little", 640, 800, true, true, true, true, 72, Quick::hidden },
        { "pane", 640, 500, false, false, false, false, 60, Quick::hidden },
        { "tall pane", 500, 800, false, false, true, true, 72, Quick::hidden },
        { "no time row", 400, 800, true, false, true, true, 72, Quick::hidden, false },
        { "no time row, landscape", 900, 600, true, false, false, true, 72, Quick::columnBesideInfo, false },
    };
    for (const auto& c : cases)
    {
        // The configuration outlives each page, so every case writes all three settings again;
        // otherwise the streak or sidebar choice of one case would carry over into the next.
        config().show_transpose_quick = true;
        config().recPlaySidebarRequested = c.sidebarRequested ? 1 : 0;
        config().show_time_streaks = c.streaks;
        auto& p = makePage (c.w, c.h, c.mainTab);
        // Left edge of everything beside the sidebar: the width of the strip when it is requested,
        // else 0.
        const int x0 = c.sidebarRequested ? TunerPage::Layout::sidebarWidth : 0;
        EXPECT_EQ (p.portrait, c.portrait) << c.what;
        EXPECT_EQ (p.tall, c.tall) << c.what;

        // The top row's height shows in the buttons it stretches and, in portrait, in
        // where the visual tuner begins below it (margins 4 and 3).
        if (c.mainTab)
            for (auto* b : { p.temperamentButton.get(), p.metronomeButton.get() })
            {
                // The buttons start at the page's top edge and fill the row, so their height is
                // the row's height.
                EXPECT_EQ (b->getY(), 0) << c.what;
                EXPECT_EQ (b->getHeight(), c.topRow) << c.what;
            }
        if (c.portrait)
        {
            // A top row of 72 puts the tuner at 79, one of 60 puts it at 67.
            EXPECT_EQ (p.optionView.getY(), c.topRow + 7) << c.what;
        }
        EXPECT_NEAR (p.statsArea.getHeight(), c.streaks ? 70.0f : 50.0f, 0.01f) << c.what;
        // The box starts at its first visible line, which is the time label when the time row is
        // on and the bar itself when it is off.
        EXPECT_NEAR (p.statsArea.getY(), (float)(c.streaks ? p.timeCounterLabel.getY() : p.statsBar.getY()), 1.0f)
            << c.what;
        if (c.sidebarRequested)
        {
            // The strip runs down the whole height of the page at its left edge.
            EXPECT_EQ (p.sidebar.getBounds(), R (0, 0, x0, c.h)) << c.what;
        }
        for (const juce::Component* child :
             { (juce::Component*)&p.optionView, (juce::Component*)&p.noteNameLabel, (juce::Component*)&p.pitchref })
            EXPECT_GE (child->getX(), x0) << c.what << ", " << child->getName();
        // The recording view takes what the strip leaves: for the sidebar case x 44, width 596 and
        // the full height of 800.
        EXPECT_EQ (p.playRecView.getBounds(), R (x0, 0, c.w - x0, c.h)) << c.what;

        const auto& quick = p.quickTransposeButtons;
        const auto info = p.transposeArea;
        for (int i = 0; i < quick.size(); ++i)
        {
            const auto b = quick[i]->getBounds().toFloat();
            // Visibility is checked for each button and in each case, while the position checks
            // below apply only where the buttons are shown.
            EXPECT_EQ (quick[i]->isVisible(), c.quick != Quick::hidden) << c.what << ", button " << i;
            if (c.quick == Quick::rowUnderInfo)
            {
                // In the row, the buttons stay below the information box and within its sides,
                // with one pixel allowed on the right for rounding. An equal y for neighbours
                // proves that it is a single row.
                EXPECT_GE (b.getY(), info.getBottom()) << c.what;
                EXPECT_GE (b.getX(), info.getX()) << c.what;
                EXPECT_LE (b.getRight(), info.getRight() + 1) << c.what;
                if (i > 0)
                {
                    EXPECT_EQ (quick[i]->getY(), quick[i - 1]->getY()) << c.what;
                }
            }
            if (c.quick == Quick::columnBesideInfo)
            {
                // In the column, the buttons start right of the information box and end no lower
                // than it does. Neighbours share their x, and each begins at or below the end of
                // the one before, so none overlap.
                EXPECT_GE (b.getX(), info.getRight()) << c.what;
                EXPECT_LE (b.getBottom(), info.getBottom() + 1) << c.what;
                if (i > 0)
                {
                    EXPECT_EQ (quick[i]->getX(), quick[i - 1]->getX()) << c.what;
                    EXPECT_GE (quick[i]->getY(), quick[i - 1]->getBottom()) << c.what;
                }
            }
            if (c.quick != Quick::hidden)
            {
                EXPECT_TRUE (p.getLocalBounds().contains (quick[i]->getBounds())) << c.what;
            }
        }

        // Nothing of the readout leaves the page.
        for (const juce::Component* child :
             { (juce::Component*)&p.noteNameLabel, (juce::Component*)&p.centsOffsetLabel,
               (juce::Component*)&p.transposeLabel, (juce::Component*)&p.modeButton, (juce::Component*)&p.statsBar })
            EXPECT_TRUE (p.getLocalBounds().contains (child->getBounds())) << c.what << ", " << child->getName();
        // Deletes the page before the next case changes the settings. The reference p must not be
        // used after this.
        page = nullptr;
    }
}

// Changing the setting alone does not move anything here: the test runs the layout again by hand,
// since the page keeps its size and setSize would not trigger it.
TEST_F (TunerPageTest, QuickRowFollowsItsSettingAndTheNextLayout)
{
    config().show_transpose_quick = false;
    auto& p = makePage (640, 800);
    for (auto* b : p.quickTransposeButtons)
        EXPECT_FALSE (b->isVisible());
    // Without the row the information box is closed by a spacer: its lines sit mid-box.
    const float gapBelow = p.transposeArea.getBottom() - (float)p.transposeLabel.getBottom();
    // More than 5 pixels remain under the last line when the spacer shares the height, against at
    // most 1 once the row is shown.
    EXPECT_GT (gapBelow, 5.0f);

    config().show_transpose_quick = true;
    // Lays the same page out again at the same size, now with the row switched on.
    p.resized();
    for (auto* b : p.quickTransposeButtons)
        EXPECT_TRUE (b->isVisible());
    // Above the row the lines sit at the bottom of the information box.
    EXPECT_LE (p.transposeArea.getBottom() - (float)p.transposeLabel.getBottom(), 1.0f);
}

// Pins exact pixel rectangles for one portrait and one landscape size. Both have a top row of 72,
// so differences between the two come from the orientation and the page size.
TEST_F (TunerPageTest, ExplicitPlacementsInBothOrientations)
{
    for (auto [w, h] : { std::pair{ 400, 800 }, std::pair{ 900, 600 } })
    {
        auto& p = makePage (w, h);
        const auto what = std::to_string (w) + " x " + std::to_string (h);
        const auto t = p.temperamentButton->getBounds(), m = p.metronomeButton->getBounds();

        // Mode and mic tracking stand on the note label in portrait, near the bottom in landscape.
        const int controlsY = p.portrait ? p.noteNameLabel.getY() - 48 : h - 58;
        // Four pixels stay free at the right edge. At 900 x 600 the controls start at 600 - 58 =
        // 542, which gives the button x 840 and leaves 10 pixels below it.
        EXPECT_EQ (p.modeButton.getBounds(), R (w - 60, controlsY, 56, 48)) << what;
        const auto mic = p.pitchref.getBounds();
        EXPECT_EQ (mic, R (4, controlsY, 48, 48)) << what;
        // These two stand above the mic button with one pixel between: 40 high, starting 41
        // higher. The second begins at x 52, where the first one ends.
        EXPECT_EQ (p.holdFirstButton.getBounds(), R (4, controlsY - 41, 48, 40)) << what;
        EXPECT_EQ (p.keyFollowButton.getBounds(), R (52, controlsY - 41, 50, 40)) << what;
        // Hangs below the temperament button, so it moves with the top row: y 88 in portrait and
        // 78 in landscape for a row of 72.
        EXPECT_EQ (p.tunermode.getBounds(), R (4, t.getBottom() + (p.portrait ? 16 : 6), 48, 48)) << what;

        // The interval row beside the mic button, its help line below at twice its width.
        EXPECT_EQ (p.interval1.getX(), mic.getRight()) << what;
        // The three buttons share 144 pixels from the right edge of the mic button, so they span x
        // 52 to 196.
        EXPECT_EQ (p.interval3.getRight(), mic.getRight() + 144) << what;
        for (auto* b : { &p.interval1, &p.interval2, &p.interval3 })
        {
            EXPECT_EQ (b->getY(), mic.getY()) << what;
            EXPECT_EQ (b->getHeight(), 33) << what;
        }
        EXPECT_EQ (p.interval2.getX(), p.interval1.getRight()) << what;
        // Starts 34 below the row's top, one pixel under the 33 high buttons, and is 2 x 144 = 288
        // wide.
        EXPECT_EQ (p.intervalinfolabel.getBounds(), R (mic.getRight(), mic.getY() + 34, 288, 12)) << what;
        // The icon ends at x 132, exactly where its label begins; the label's bottom touches the
        // top of the mic button.
        EXPECT_EQ (p.recommendedIcon.getBounds(), R (112, mic.getY() - 24, 20, 20)) << what;
        EXPECT_EQ (p.recommendedLabel.getBounds(), R (132, mic.getY() - 20, 90, 20)) << what;

        // The hints rest just off the page and slide in to their shown places.
        const int hintY = p.tunermode.getBottom() + 2;
        EXPECT_EQ (p.recHintShownBounds, R (4, hintY, 55, 48)) << what;
        // At x -56 and 55 wide the hint ends at -1, so no part of it shows. Its shown and hidden
        // places differ only in x, which makes the slide purely horizontal.
        EXPECT_EQ (p.recHintHiddenBounds, R (-56, hintY, 55, 48)) << what;
        EXPECT_EQ (p.recHintLabel.getBounds(), p.recHintHiddenBounds) << what;
        EXPECT_EQ (p.mixerHintShownBounds, R (w - 52, t.getBottom() + 45, 48, 48)) << what;
        // The mirror case on the right: the hidden place begins 8 pixels beyond the page's width.
        EXPECT_EQ (p.mixerHintHiddenBounds, R (w + 8, t.getBottom() + 45, 48, 48)) << what;
        EXPECT_EQ (p.mixerHint.getBounds(), p.mixerHintHiddenBounds) << what;

        // Labels over their buttons; the flasher across the top as high as the metronome.
        const auto mode = p.modeButton.getBounds();
        // Two lines of 20 stacked inside the 48 high button, from 4 to 24 and from 24 to 44.
        EXPECT_EQ (p.skillFamilyLabel.getBounds(), R (mode.getX(), mode.getY() + 4, 56, 20)) << what;
        EXPECT_EQ (p.skillLevelLabel.getBounds(), R (mode.getX(), mode.getY() + 24, 56, 20)) << what;
        EXPECT_EQ (p.metroStaticLabel.getBounds(), R (m.getX(), m.getY() + 2, m.getWidth(), m.getHeight() / 2)) << what;
        // The y is half the button's height with no offset added, which fits because the button
        // starts at the top of the page. With a height of 72 the tempo covers 36 to 72.
        EXPECT_EQ (p.metroTempoLabel.getBounds(), R (m.getX(), m.getHeight() / 2, m.getWidth(), m.getHeight() / 2))
            << what;
        // Three lines share the temperament button. The second and third are placed at one and two
        // times this height from the page's top, which again relies on the button starting at y 0.
        const int line = t.getHeight() / 3; // 24 at a top row of 72
        EXPECT_EQ (p.temperamentStaticLabel.getBounds(), R (t.getX(), t.getY(), t.getWidth(), line)) << what;
        EXPECT_EQ (p.temperamentLabel.getBounds(), R (t.getX(), line, t.getWidth() - 10, line)) << what;
        EXPECT_EQ (p.keyNoteLabel.getBounds(), R (t.getX() + 1, 2 * line, t.getWidth() * 6 / 10, line)) << what;
        EXPECT_EQ (p.tempoFlasher.getBounds(), R (0, 0, w, m.getHeight())) << what;
        EXPECT_EQ (p.showPlayRecButton.getBounds(), R (w - 52, m.getBottom() + 8, 48, 48)) << what;
        // Inset by 30 on both sides and ending 2 pixels above the page's bottom.
        EXPECT_EQ (p.recordingInfoLabel.getBounds(), R (30, h - 18, w - 60, 16)) << what;

        // The touch areas are the boxes the labels were laid out in.
        const auto note = p.noteNameLabel.getBounds().toFloat();
        // The touch area takes its left, top and bottom from the note label but reaches right to
        // the end of the accidental's box, whose margin is 2. A press on the accidental thus
        // counts as one on the note.
        expectNear (p.noteArea, note.withRight (withMargin (p.sharpFlatLabel, 2).getRight()), what + ", note");
        EXPECT_NEAR (p.transposeArea.getX(), withMargin (p.hertzLabel, 1).getX(), 1.0f) << what;
        EXPECT_NEAR (p.transposeArea.getRight(), withMargin (p.hertzLabel, 1).getRight(), 1.0f) << what;
        EXPECT_LE (p.transposeArea.getY(), (float)p.hertzLabel.getY()) << what;
        EXPECT_GE (p.transposeArea.getBottom(), (float)p.transposeLabel.getBottom()) << what;
        const auto stats = p.statsArea;
        // Only the sides of the box are under test here: its height and y are replaced by the
        // bar's, which also fixes the bar at 22 high.
        expectNear (stats.withHeight (22.0f).withY ((float)p.statsBar.getY()), p.statsBar.getBounds().toFloat(),
                    what + ", statistics box");
        EXPECT_NEAR (stats.getY(), (float)p.timeCounterLabel.getY(), 1.0f) << what;
        EXPECT_NEAR (stats.getHeight(), 70.0f, 0.01f) << what;
        // The frame needs whole pixels, so it is the area rounded outwards and never cuts into the
        // box.
        EXPECT_EQ (p.timedEventFrame.getBounds(), stats.getSmallestIntegerContainer()) << what;
        EXPECT_EQ (p.tapStatsLabel.getBounds(), p.statsBar.getBounds()) << what;

        // The face covers the target display, the burst the page.
        EXPECT_EQ (p.face.getBounds(), p.getLocalArea (&p.optionView, p.optionView.targetView.getBounds())) << what;
        // The burst may draw anywhere, so it has to span the page and not just the tuner.
        EXPECT_EQ (p.burst.getBounds(), p.getLocalBounds()) << what;
        page = nullptr;
    }
}

// Recomputes each font height from the bounds the layout produced, so the test keeps holding when
// the layout moves but fails when the rule between label and font changes.
TEST_F (TunerPageTest, FontsFollowTheLaidOutLabels)
{
    struct Case
    {
        int w, h;
        int notation;
        bool universal;
    };
    // In portrait the note label is wider than high (the height rules its font), in
    // landscape narrower (the width does).
    const Case cases[] = {
        { 400, 800, kNotationEnglish, false },           { 900, 600, kNotationEnglish, false },
        { 400, 800, kNotationJapanese1, true },          { 400, 800, kNotationJapanese2Flat, true },
        { 400, 800, kNotationJapanese2Flat + 1, false },
    };
    // Compared by pointer below, so the check is for the very same typeface and not merely for an
    // equal name.
    const auto universal = MVXLookAndFeel::getUniversalFont().getTypefacePtr();
    // Stops here when there is no typeface, because comparing labels with a null pointer would
    // prove nothing.
    ASSERT_NE (universal, nullptr);
    for (const auto& c : cases)
    {
        // Written before the page is built, so that the first layout already picks the typeface
        // for this notation.
        config().notation_type = c.notation;
        auto& p = makePage (c.w, c.h);
        const auto what =
            std::to_string (c.w) + " x " + std::to_string (c.h) + ", notation " + std::to_string (c.notation);
        const auto note = p.noteNameLabel.getBounds();
        // The smaller of the width (at least 12) and 80 % of the height, rounded. A label of 100 x
        // 100 would get 80, one of 60 x 100 would get 60.
        const int h =
            juce::roundToInt (juce::jmin (juce::jmax (12.0f, (float)note.getWidth()), 0.8f * note.getHeight()));
        EXPECT_FLOAT_EQ (p.noteNameLabel.getFont().getHeight(), (float)h) << what;
        // The accidental and octave sizes derive from the rounded note size, not from the raw
        // bounds: a note of 80 gives 52 and 40.
        EXPECT_FLOAT_EQ (p.sharpFlatLabel.getFont().getHeight(), (float)juce::roundToInt (0.65 * h)) << what;
        EXPECT_FLOAT_EQ (p.octaveNumLabel.getFont().getHeight(), (float)juce::roundToInt (0.5 * h)) << what;
        EXPECT_EQ (p.noteNameLabel.getFont().getTypefacePtr() == universal, c.universal) << what;

        const auto cents = p.centsOffsetLabel.getBounds().toFloat();
        // The same pattern with other limits: a third of the width (at least 6) or three quarters
        // of the height. A label of 90 x 50 would get the smaller of 30 and 37.5.
        EXPECT_FLOAT_EQ (p.centsOffsetLabel.getFont().getHeight(),
                         (float)juce::roundToInt (
                             juce::jmin (juce::jmax (6.0f, cents.getWidth() / 3.0f), 0.75f * cents.getHeight())))
            << what;
        // These one-line labels take their size from the height alone; their width plays no part.
        EXPECT_FLOAT_EQ (p.hertzLabel.getFont().getHeight(), (float)juce::roundToInt (0.82 * p.hertzLabel.getHeight()))
            << what;
        EXPECT_FLOAT_EQ (p.aRefLabel.getFont().getHeight(), (float)juce::roundToInt (0.75 * p.aRefLabel.getHeight()))
            << what;
        EXPECT_EQ (p.centsStaticLabel.getFont().getTypefaceStyle(), "Regular") << what;
        page = nullptr;
    }
    // The branch the width rules was reached.
    auto& landscape = makePage (900, 600);
    // Guards the cases above: if a layout change made this label wide again, the landscape row
    // would silently test the height rule twice.
    EXPECT_LT ((float)landscape.noteNameLabel.getWidth(), 0.8f * landscape.noteNameLabel.getHeight());
}

TEST_F (TunerPageTest, PaneHasNoMainTabButtonsOrStatisticsButStillItsTouchAreas)
{
    auto& p = makePage (640, 500, false);
    // Called before the second layout, so that the checks see the page arranged with the button
    // already hidden.
    p.hideTunerModeButton(); // as the pane does
    p.resized();

    // The pointers stay null on a pane, so code that uses these buttons has to check them first.
    EXPECT_EQ (p.temperamentButton, nullptr);
    EXPECT_EQ (p.metronomeButton, nullptr);
    // Searches the children by name as well, which would catch a button that was added without
    // being stored in the member.
    for (int i = 0; i < p.getNumChildComponents(); ++i)
        for (auto* name : { "temperamentButton", "metronomeButton" })
            EXPECT_NE (p.getChildComponent (i)->getName(), name);
    for (const juce::Component* c : { (juce::Component*)&p.statsBar, (juce::Component*)&p.tapStatsLabel,
                                      (juce::Component*)&p.totalDurationLabel, (juce::Component*)&p.streakdayslabel,
                                      (juce::Component*)&p.timeCounterLabel, (juce::Component*)&p.streakIcon })
        EXPECT_FALSE (c->isVisible()) << c->getName();
    EXPECT_FALSE (p.tunermode.isVisible());

    // The readout still has to take presses on a pane, so the areas must be set and must cover the
    // middle of their labels.
    EXPECT_FALSE (p.noteArea.isEmpty());
    EXPECT_FALSE (p.transposeArea.isEmpty());
    EXPECT_TRUE (p.noteArea.contains (p.noteNameLabel.getBounds().getCentre().toFloat()));
    EXPECT_TRUE (p.transposeArea.contains (p.transposeLabel.getBounds().getCentre().toFloat()));
    EXPECT_TRUE (p.getLocalBounds().toFloat().contains (p.noteArea));
    // Without a temperament button the hint of the mixer stays where it was.
    EXPECT_EQ (p.mixerHintShownBounds, R());
}

TEST_F (TunerPageTest, ChildrenAsBuilt)
{
    // A stand-alone overlay that counts presses, so the test can tell whether the page passes them
    // on.
    struct Overlay : juce::Component
    {
        Overlay()
            : juce::Component ("overlay")
        {
        }
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };
    // Set before the page is built and cleared right after, because the hook is static and would
    // otherwise give later pages an overlay of this local type.
    TouchOverlayHook::makeOverlay = [] { return std::make_unique<Overlay>(); };
    auto& p = makePage (400, 800);
    TouchOverlayHook::makeOverlay = nullptr;

    // The overlay, the burst and the face lie over everything, in this order.
    const int n = p.getNumChildComponents();
    // Asserted rather than expected, since the index n - 3 below would be invalid with fewer
    // children.
    ASSERT_GE (n, 3);
    // JUCE draws later children on top, so the highest indices are the topmost. The cast also
    // proves that this child came from the hook.
    auto* overlay = dynamic_cast<Overlay*> (p.getChildComponent (n - 3));
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), p.getLocalBounds());
    EXPECT_EQ (p.getChildComponent (n - 2), &p.burst);
    EXPECT_EQ (p.getChildComponent (n - 1), &p.face);
    EXPECT_EQ (p.getChildComponent (0), &p.tempoFlasher);
    EXPECT_EQ (p.optionView.targetView.smiley, &p.face);
    EXPECT_EQ (p.currentTunerStyle, config().tuner_page_tuner_style);

    // It hears the presses on the page's children as well as on the page.
    {
        // One press lands on a child button and one on the page under a label; the overlay has to
        // count both.
        kittest::DesktopMouse mouse (p);
        mouse.click (p.modeButton.getBounds().getCentre().toFloat());
        mouse.click (p.noteNameLabel.getBounds().getCentre().toFloat());
    }
    EXPECT_EQ (overlay->presses, 2);
    // The first click opened the mode sheet: closed again for what follows.
    if (auto* box = kittest::findCallOut (p))
        box->dismiss();
    // Dismissing takes effect through the message loop, so the test waits until the box is really
    // gone before it asks which component lies at a point.
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&] { return kittest::findCallOut (p) == nullptr; }));

    // Labels show text only: presses over them reach the button or the page beneath.
    for (auto* label : { &p.metroTempoLabel, &p.keyNoteLabel, &p.skillLevelLabel })
    {
        // getComponentAt gives the topmost component that accepts the mouse there. Getting the
        // label back would mean that it swallows the press.
        const auto at = label->getBounds().getCentre();
        EXPECT_NE (p.getComponentAt (at), label) << label->getName();
        EXPECT_FALSE (label->isEditable());
        EXPECT_EQ (label->findColour (juce::TextEditor::textColourId), juce::Colours::black);
        EXPECT_EQ (label->findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    }
    EXPECT_EQ (p.getComponentAt (p.metroTempoLabel.getBounds().getCentre()), p.metronomeButton.get());
    // The result is the page itself, so at this point the label, overlay, burst and face all let
    // the mouse through.
    EXPECT_EQ (p.getComponentAt (p.noteNameLabel.getBounds().getCentre()), &p);

    // Names, placeholders and first looks.
    EXPECT_EQ (p.skillFamilyLabel.getName(), "skillStaticLabel");
    EXPECT_EQ (p.skillLevelLabel.getName(), "skillStaticLabel");
    EXPECT_EQ (p.tapStatsLabel.getName(), "tapstats");
    EXPECT_EQ (p.keyFollowButton.getName(), "Key Follow");
    EXPECT_EQ (p.keyFollowButton.getButtonText(), "Key\nFollow");
    EXPECT_EQ (p.showPlayRecButton.getButtonText(), "new button");
    EXPECT_EQ (p.recHintLabel.getText(), juce::String::fromUTF8 ("\xe2\x97\x8f >"));
    EXPECT_EQ (p.noteNameLabel.getText(), "C");
    EXPECT_EQ (p.noteNameLabel.getMinimumHorizontalScale(), 0.2f);
    EXPECT_EQ (p.temperamentButton->getTitle(), "Temperament ToggleEqualTemperament");
    EXPECT_EQ (p.normalTextColour, juce::Colours::white);
    EXPECT_EQ (p.transposeNormalColour, juce::Colour (0xffb5b5b5));
    EXPECT_EQ (p.nonDefaultColour, juce::Colour (0xffffb200));
    for (const juce::Component* hidden :
         { (juce::Component*)&p.recordingInfoLabel, (juce::Component*)&p.showPlayRecButton,
           (juce::Component*)&p.playRecView, (juce::Component*)&p.sidebar, (juce::Component*)&p.holdFirstButton,
           (juce::Component*)&p.interval1, (juce::Component*)&p.intervalinfolabel, (juce::Component*)&p.recommendedIcon,
           (juce::Component*)&p.keyFollowButton, (juce::Component*)&p.timeCounterLabel,
           (juce::Component*)&p.streakIcon })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getName();
    EXPECT_EQ (p.timedEventFrame.getAlpha(), 0.0f);
    EXPECT_EQ (p.totalDurationLabel.getAlpha(), 0.0f);
    // JUCE keeps a component's alpha in 8 bits, in steps of about 0.004, which the tolerance of
    // 0.01 covers.
    EXPECT_NEAR (p.statsBar.getAlpha(), 0.4f, 0.01f);
    EXPECT_NEAR (p.tunermode.getAlpha(), 0.8f, 0.01f);
    EXPECT_TRUE (p.pitchref.getClickingTogglesState());
    EXPECT_TRUE (p.holdFirstButton.getClickingTogglesState());
    // The page must be registered with its sidebar from the start, even while the sidebar is
    // hidden.
    EXPECT_TRUE (p.sidebar.listeners.contains (&p));
    EXPECT_EQ (p.octave, 4);
    EXPECT_EQ (p.wheelKey, 60.0f);
    EXPECT_FALSE (p.sidebarShown);
}

// Runs two pages through the same block, one before the transport source and recorder are created
// and one after. All senders fire while a page lives and again after it is destroyed.
TEST_F (TunerPageTest, OnlyTheKeyboardStateIsListenedToAndNothingReachesADeletedPage)
{
    auto heard = std::make_shared<int> (0);
    auto& state = *AppState::getInstance();
    // Fires every sender the page could be registered with. Change messages are delivered later by
    // the message loop, so they have to be pumped before a count is read.
    auto postEverything = [&]
    {
        for (auto* b : { &state.suspendedBroadcaster, &state.tuningBroadcaster, &state.metronomeBroadcaster,
                         &bridge->tunerPageStyleBroadcaster })
            b->sendChangeMessage();
        // Null until the test creates the transport source further down, and the same holds for
        // the recorder.
        if (state.transportSource != nullptr)
            state.transportSource->sendChangeMessage();
        if (state.audioRecorder != nullptr)
            state.audioRecorder->sendChangeMessage();
        // Key presses arrive through the keyboard listener and not as change messages, so they
        // never add to the count.
        bridge->keyboardState.noteOn (1, 60, 1.0f);
        bridge->keyboardState.noteOff (1, 60, 0.0f);
        kittest::runMessageLoop (30);
    };
    WipedPage wiped;

    {
        auto& p = wiped.make (heard);
        p.setSize (400, 800);
        // A played note shows on the wheel: the page listens to the keyboard state.
        widgettest::RepaintCounter wheelRepaints (p.optionView.toneWheel);
        // Checked without running the message loop: the keyboard state calls its listeners
        // directly from noteOn.
        bridge->keyboardState.noteOn (1, 64, 1.0f);
        EXPECT_GT (wheelRepaints.count(), 0);
        bridge->keyboardState.noteOff (1, 64, 0.0f);
        // No broadcaster reaches it until the readout registers.
        postEverything();
        // Zero shows that building and sizing the page registers it with none of the change
        // broadcasters.
        EXPECT_EQ (*heard, 0);
    }
    wiped.destroy();
    // With the block zeroed, a keyboard registration left behind by the first page would fail
    // here.
    postEverything(); // before the engine exists

    // Once the engine exists the readout registers with all of them; the page then
    // leaves every one when it goes.
    state.transportSource = new MvxTransportSource();
    // Both must exist before the loop below, which dereferences them to register the page.
    state.audioRecorder = new AudioRecorder();
    {
        auto& p = wiped.make (heard);
        // The test does the readout's registrations itself and never removes them, so taking the
        // page off all six is left to the page's destruction.
        for (juce::ChangeBroadcaster* b :
             { (juce::ChangeBroadcaster*)state.transportSource, (juce::ChangeBroadcaster*)state.audioRecorder,
               &state.suspendedBroadcaster, &state.tuningBroadcaster, &state.metronomeBroadcaster,
               &bridge->tunerPageStyleBroadcaster })
            b->addChangeListener (&p);
        postEverything();
        // One callback from each of the six broadcasters: four that always exist plus the
        // transport source and the recorder.
        EXPECT_EQ (*heard, 6);
    }
    wiped.destroy();
    postEverything();
    // Still 6: the second round of messages found no registration left. A forgotten one would have
    // called into the wiped block.
    EXPECT_EQ (*heard, 6);
}

using TunerPageScreens = tunerscreentest::TunerScreenTest;

// Renders five page shapes under the running program's state. Besides writing the images it checks
// a few things that only hold once the refresh has run.
TEST_F (TunerPageScreens, Screens)
{
    struct Screen
    {
        const char* name;
        int w, h;
        bool mainTab;
    };
    for (const auto& s :
         { Screen{ "tuner-page-portrait", 400, 800, true }, Screen{ "tuner-page-portrait-quick", 640, 800, true },
           Screen{ "tuner-page-landscape", 900, 600, true }, Screen{ "tuner-page-short", 360, 480, true },
           Screen{ "tuner-page-pane", 640, 500, false } })
    {
        // A fresh page for each screen. It leaves the desktop by being deleted at the end of the
        // pass.
        auto page = std::make_unique<TunerPage> (s.mainTab);
        if (!s.mainTab)
            page->hideTunerModeButton();
        // Sized before it is shown, so that the refreshes work on a page that is already laid out.
        page->setSize (s.w, s.h);
        showAsTheProgramDoes (*page);
        const auto image = widgettest::writeScreen (*page, s.w, s.h, s.name);
        // Opaque black where nothing is drawn.
        EXPECT_EQ (image.getPixelAt (s.w / 2, s.h - 2), juce::Colours::black) << s.name;
        // The quick transpositions on show name theirs.
        for (auto* b : page->quickTransposeButtons)
            if (b->isVisible())
                EXPECT_TRUE (b->getButtonText().isNotEmpty()) << s.name;
        // The label has its text only if the page has read its settings, so this also shows that
        // the page was live when it was drawn.
        EXPECT_TRUE (page->keyNoteLabel.getText().startsWith ("Key")) << s.name;
    }
}
