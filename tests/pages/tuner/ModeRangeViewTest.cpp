// The instrument mode, in-tune range and damping panel.
#include "pages/tuner/ModeRangeView.h"

#include "TunerOptionTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/KavoCallOutBox.h"

using namespace tunertest;
using kittest::tap;

namespace
{
// Tests set the stored values in config() first, then build a view and compare its buttons and
// texts, the config, the detector and the number of tuning messages.
class ModeRangeViewTest : public TunerControlTest
{
protected:
    // Runs ahead of the test body, so the detector is set up before the first view is built.
    ModeRangeViewTest() { useDetector(); }

    /** The texts of the buttons that are on, left to right, top to bottom. */
    static juce::StringArray onButtons (ModeRangeView& v)
    {
        // Rows are read in the order family, range, damping, so a view with one button on in each
        // gives three texts, such as Wind, Medium, Normal. A row with none or two on changes the
        // length and fails the comparison.
        juce::StringArray on;
        // The list holds addresses, so the pointers kept in modeButtons are not copied; hence the
        // double step through *row and ->.
        for (auto* row : { &v.modeButtons[0], &v.modeButtons[1], &v.modeButtons[2] })
            if ((*row)->getToggleState())
                on.add ((*row)->getButtonText());
        for (auto& b : v.rangeButtons)
            if (b->getToggleState())
                on.add (b->getButtonText());
        for (auto& b : v.dampingButtons)
            if (b->getToggleState())
                on.add (b->getButtonText());
        return on;
    }

    // Counts what tuningBroadcaster sends. take() hands over the count and starts again from zero,
    // which is why a test can expect 1 after one tap and 1 again after the next.
    ChangeCounter tuningNews{ state().tuningBroadcaster };
};

// For texts with bytes beyond ASCII, such as the plus-minus sign, which juce::String's plain char
// constructor does not expect.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}
} // namespace

TEST_F (ModeRangeViewTest, OpensOnTheStoredChoicesOfTheCurrentFamily)
{
    struct Case
    {
        const char* what;
        // Families are 0 wind, 1 strings, 2 voice. Stored levels do not run in order of width: 0
        // is Medium, 1 Fine, 2 Ultra-Fine, 3 Wide. Damping is 0 Slow, 1 Normal, 2 Fast.
        int family, windLevel, stringsLevel, voiceLevel, windDamping, stringsDamping, voiceDamping;
        const char *family_, *level, *damping;
        const char *modeHelp, *rangeHelp, *dampingHelp;
    };
    // The sign and the digit stand in separate literals where they touch, because a hex escape
    // takes in every hex digit that follows: \xb13 would be read as one number.
    const Case cases[] = {
        { "factory settings", 0, 0, 0, 0, 1, 1, 1, "Wind", "Medium", "Normal",
          "Best for brass and woodwind instruments.",
          "\xc2\xb1"
          "3 cents - For intermediate students or for players refining extreme register skills.",
          "The default setting and can be used for most purposes." },
        { "wind wide, slow", 0, 3, 0, 0, 0, 1, 1, "Wind", "Wide", "Slow", "Best for brass and woodwind instruments.",
          "\xc2\xb1"
          "5 cents - For beginning level students or for players developing extreme register skills.",
          "Averages pitch over a longer time span." },
        // 2.5 cents rounds half to even.
        { "strings fine, fast", 1, 0, 1, 0, 1, 2, 1, "Strings", "Fine", "Fast",
          "Best for fretted and non-fretted stringed instruments.", "\xc2\xb1 2 cents",
          "Responds to pitch more quickly and can be used when playing short notes." },
        { "strings wide, slow", 1, 0, 3, 0, 1, 0, 1, "Strings", "Wide", "Slow",
          "Best for fretted and non-fretted stringed instruments.", "\xc2\xb1 10 cents",
          "Averages pitch over a longer time span and can be used for bowed string instruments." },
        { "voice ultra-fine, normal", 2, 0, 0, 2, 1, 1, 1, "Voice", "Ultra-Fine", "Normal", "Best for vocal use.",
          "Professional level tuning parameters, narrow or no vibrato, masterful control of tone.",
          "This setting smooths response for most vocal purposes." },
    };
    for (const auto& c : cases)
    {
        auto& cfg = config();
        // Each case writes all seven fields, so nothing carries over from the one before. They
        // have to be set ahead of the view, which reads them as it is built.
        cfg.damp_mode = c.family;
        cfg.skill_mode = c.windLevel;
        cfg.skill_mode_string = c.stringsLevel;
        cfg.skill_mode_voice = c.voiceLevel;
        cfg.wind_damp_mode = c.windDamping;
        cfg.string_damp_mode = c.stringsDamping;
        cfg.voice_damp_mode = c.voiceDamping;
        ModeRangeView view;
        // For "wind wide, slow" family 0 selects windLevel 3 and windDamping 0, giving Wind, Wide,
        // Slow; the strings and voice values must not show.
        EXPECT_EQ (onButtons (view), juce::StringArray ({ c.family_, c.level, c.damping })) << c.what;
        EXPECT_EQ (view.modeHelp->getText(), c.modeHelp) << c.what;
        EXPECT_EQ (view.rangeHelp->getText(), utf8 (c.rangeHelp)) << c.what;
        EXPECT_EQ (view.dampingHelp->getText(), c.dampingHelp) << c.what;
    }
    EXPECT_EQ (tuningNews.take(), 0); // showing changes nothing
}

TEST_F (ModeRangeViewTest, ChoicesAreStoredPerFamilyAndReachTheDetector)
{
    // Values unlike the wind family's Medium and Normal, so the switch below has to change both
    // rows.
    config().skill_mode_string = 3;
    config().string_damp_mode = 0;
    ModeRangeView view;

    // A family switch shows that family's own range and damping.
    tap (*view.modeButtons[1]);
    EXPECT_EQ (config().damp_mode, 1);
    EXPECT_EQ (onButtons (view), juce::StringArray ({ "Strings", "Wide", "Slow" }));
    EXPECT_EQ (view.rangeHelp->getText(), utf8 ("\xc2\xb1 10 cents"));
    EXPECT_EQ (detector.instrumentFamily, 1);
    // The detector gets the averaging value looked up for family 1 and damping 0, not the stored
    // index itself.
    EXPECT_FLOAT_EQ (detector.stringsDamping, config().getDampingAverage (1, 0));
    EXPECT_EQ (tuningNews.take(), 1);

    // Range and damping go to the current family only.
    tap (*view.rangeButtons[2]); // Fine
    // Taken between the two taps to show that each sends one message of its own.
    EXPECT_EQ (tuningNews.take(), 1);
    tap (*view.dampingButtons[2]);
    // The button's position is not the stored level: the third range button stores 1.
    EXPECT_EQ (config().skill_mode_string, 1);
    EXPECT_EQ (config().string_damp_mode, 2);
    EXPECT_EQ (config().skill_mode, 0);
    EXPECT_EQ (config().wind_damp_mode, 1);
    EXPECT_EQ (onButtons (view), juce::StringArray ({ "Strings", "Fine", "Fast" }));
    // The detector's bound is cents divided by 100, so 2.5 cents would become 0.025. It comes from
    // the threshold table, not from the rounded figure in the help text.
    EXPECT_FLOAT_EQ (detector.inTuneLowerBound, config().getTunerThresholds (1, 1).inTuneCents * 0.01f);
    EXPECT_FLOAT_EQ (detector.stringsDamping, config().getDampingAverage (1, 2));
    EXPECT_EQ (tuningNews.take(), 1);

    // The family already chosen: the detector settings and the news again, the texts left alone.
    detector.instrumentFamily = 0;
    // Marker values: the tap must overwrite the detector's family, while this text survives only
    // if the help labels are not filled in again.
    view.rangeHelp->setText ("untouched", juce::dontSendNotification);
    tap (*view.modeButtons[1]);
    EXPECT_EQ (detector.instrumentFamily, 1);
    EXPECT_EQ (tuningNews.take(), 1);
    EXPECT_EQ (view.rangeHelp->getText(), "untouched");
    EXPECT_EQ (onButtons (view), juce::StringArray ({ "Strings", "Fine", "Fast" }));
}

TEST_F (ModeRangeViewTest, OutOfRangeValuesLeaveTheirRowsAsTheyWere)
{
    ModeRangeView view; // wind, medium, normal
    const auto range = view.rangeHelp->getText(), damping = view.dampingHelp->getText();

    // One value above the range and one below it; the family is still valid, so the range and
    // damping rows are tested apart from it.
    config().skill_mode = 7;
    config().wind_damp_mode = -1;
    view.updateState();
    EXPECT_EQ (onButtons (view), juce::StringArray ({ "Wind", "Medium", "Normal" }));
    EXPECT_EQ (view.rangeHelp->getText(), range);
    EXPECT_EQ (view.dampingHelp->getText(), damping);

    // Family 3 lies just past voice. The voice level is set to Wide so that treating any unknown
    // family as voice would show in the range row.
    config().damp_mode = 3;
    config().skill_mode_voice = 3;
    view.updateState();
    EXPECT_EQ (onButtons (view), juce::StringArray ({ "Wind", "Medium", "Normal" }));
    EXPECT_EQ (view.modeHelp->getText(), "Best for brass and woodwind instruments.");
}

TEST_F (ModeRangeViewTest, DoneClosesTheCallOutItIsShownIn)
{
    juce::Component parent;
    parent.setSize (400, 600);
    // The box takes over the view; its first child is that same view, fetched back for the tap.
    auto& box = KavoCallOutBox::launchAsynchronously (std::make_unique<ModeRangeView>(), { 10, 10, 20, 20 }, &parent);
    auto* view = dynamic_cast<ModeRangeView*> (box.getChildComponent (0));
    ASSERT_NE (view, nullptr);
    // Becomes null when the box is deleted. After the tap, box and view may dangle, so only this
    // pointer is examined.
    juce::Component::SafePointer<juce::Component> open (&box);
    tap (view->doneButton);
    // The box goes away through the message loop, not within the tap, so the loop has to run
    // before the check.
    kittest::runMessageLoopUntil ([&] { return open == nullptr; });
    EXPECT_EQ (open, nullptr);

    // Alone, it hides itself.
    ModeRangeView alone;
    alone.setVisible (true);
    tap (alone.doneButton);
    EXPECT_FALSE (alone.isVisible());
}

TEST_F (ModeRangeViewTest, Screens)
{
    const std::pair<int, const char*> screens[] = { { 0, "mode-range-view-wind" },
                                                    { 1, "mode-range-view-strings" },
                                                    { 2, "mode-range-view-voice" } };
    // Give the strings and voice pictures a range or damping other than the wind picture's.
    config().skill_mode_string = 3;
    config().voice_damp_mode = 2;
    for (auto [family, name] : screens)
    {
        config().damp_mode = family;
        ModeRangeView view;
        const auto image =
            widgettest::writeScreen (view, ModeRangeView::preferredWidth, ModeRangeView::preferredHeight, name);
        // The panel's own grey reaches the lower corners: nothing is cut off at the bottom.
        EXPECT_TRUE (widgettest::near (image.getPixelAt (2, 337), juce::Colour (0xff1a1a1a))) << name;
        // Every help label keeps inside the panel.
        for (auto* help : { view.modeHelp.get(), view.rangeHelp.get(), view.dampingHelp.get() })
            EXPECT_LE (help->getBottom(), ModeRangeView::preferredHeight) << name;
    }
}
