// The daily goal button: its texts, its chooser and what a choice does.
#include "pages/stats/StatsSetPracticeGoalButton.h"

#include "pages/stats/StatsOverviewContainer.h"
#include "pages/stats/StatsViewTestSupport.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <stdexcept>

namespace
{
using Button = StatsSetPracticeGoalButton;

/** The button inside an overview body inside a stand-in main component. */
class GoalButtonTest : public statsviewtest::StatsViewTest
{
protected:
    /** Counts what the button asks of the body around it. */
    struct Body : StatsOverviewContainer
    {
        // Counts and does not call the base class, so the body's real refresh and layout stay out
        // of these tests.
        void timerCallback() override { ++refreshes; }
        void resized() override { ++layouts; }
        int refreshes = 0;
        int layouts = 0;
    };

    void SetUp() override
    {
        StatsViewTest::SetUp();
        // The height matters: a chooser may take three quarters of it, 600 px.
        main.setSize (600, 800);
        // Makes this component the one the button opens its chooser in.
        services.mainComponentView = &main;
        main.addAndMakeVisible (body);
        body.setBounds (10, 50, 400, 300);
    }

    // The goal's setting has to be stored before this call, as the tests read the button's text
    // with no further update. A second call destroys the previous button, so references to it, and
    // the goal it showed, are gone; the component's destructor also takes it out of the body.
    Button& makeButton (Button::Mode mode, Button::Goal goal)
    {
        button = std::make_unique<Button> (mode, goal);
        body.addAndMakeVisible (*button);
        button->setBounds (200, 100, 115, 60);
        return *button;
    }

    // triggerClick() is asynchronous in JUCE, so the message loop runs until the chooser turns up.
    // The chooser is looked up afresh for the result, which is null if it never opened; callers
    // check that first.
    GenericItemChooser* openChooser()
    {
        button->getButton().triggerClick();
        kittest::runMessageLoopUntil ([this]
                                      { return kittest::findCallOutContent<GenericItemChooser> (main) != nullptr; });
        return kittest::findCallOutContent<GenericItemChooser> (main);
    }

    static juce::StringArray names (const juce::Array<GenericItemChooserItem>& rows)
    {
        juce::StringArray out;
        for (const auto& row : rows)
            out.add (row.name);
        return out;
    }

    // Declared from the outside in, so destruction goes from the inside out: the button, the body,
    // then the main component.
    juce::Component main;
    Body body;
    std::unique_ptr<Button> button;
};
} // namespace

TEST_F (GoalButtonTest, TitlesAndValueTexts)
{
    struct Case
    {
        Button::Mode mode;
        Button::Goal goal;
        int value;
        const char* title;
        juce::uint32 titleColour;
        const char* shown;
    };
    // Covers zero as "None", the singular for one, and recordings as against minutes. The last row
    // casts 7, which is no named mode, and expects the compact look: whatever is not large is
    // drawn as compact.
    const Case cases[] = {
        { Button::largeGoal, Button::totalGoal, 0, "Daily Practice\nGoal", 0xffeff700, "None" },
        { Button::largeGoal, Button::totalGoal, 17, "Daily Practice\nGoal", 0xffeff700, "17 mins" },
        { Button::compactGoal, Button::metronomeGoal, 1, "Daily Goal", 0xff96aa96, "1 min" },
        { Button::compactGoal, Button::recordGoal, 1, "Daily Goal", 0xff96aa96, "1 recording" },
        { Button::compactGoal, Button::recordGoal, 3, "Daily Goal", 0xff96aa96, "3 recordings" },
        { (Button::Mode)7, Button::analysisGoal, 45, "Daily Goal", 0xff96aa96, "45 mins" },
    };
    for (const auto& c : cases)
    {
        *config().getDailyGoal (c.goal) = c.value;
        // Built after the setting is stored, so the text checked is the one the constructor puts
        // together.
        Button b (c.mode, c.goal);
        EXPECT_EQ (b.getTitleLabel().getText(), c.title) << c.shown;
        EXPECT_EQ (b.getTitleLabel().findColour (juce::Label::textColourId), juce::Colour (c.titleColour)) << c.shown;
        EXPECT_EQ (b.getValueLabel().getText(), c.shown);
    }
    // With false as the last argument the unit is written out, "minutes" for "mins". Recordings
    // read the same either way.
    EXPECT_EQ (Button::formatGoalValue (Button::soundGoal, 5, false), "5 minutes");
    EXPECT_EQ (Button::formatGoalValue (Button::recordGoal, 1, false), "1 recording");
}

TEST_F (GoalButtonTest, GoalsReachTheirOwnSettings)
{
    // In the order of the Goal values, 0 to 4, so the loop index serves as both the goal and the
    // position here.
    int* const options[] = { &config().daily_goal_minutes_new, &config().daily_met_goal_minutes,
                             &config().daily_sound_goal_minutes, &config().daily_record_goal_count,
                             &config().daily_analysis_goal_minutes };
    for (int goal = 0; goal < 5; ++goal)
    {
        Button b (Button::compactGoal, (Button::Goal)goal);
        // Compares addresses, not values: two settings holding the same number would hide a
        // mix-up, and the button has to write to the setting itself, not to a copy.
        EXPECT_EQ (&b.getGoalConfigValue(), options[goal]) << goal;
        EXPECT_EQ (b.getValueIncrementPerRow(), goal == Button::recordGoal ? 1 : 5) << goal;
    }
}

TEST_F (GoalButtonTest, UnknownGoalThrows)
{
    // The goals run from 0 to 4, so 5 and -1 are the nearest values outside on either side. The
    // constructor itself refuses them, so no button with an unknown goal can exist.
    EXPECT_THROW (Button (Button::largeGoal, (Button::Goal)5), std::runtime_error);
    EXPECT_THROW (Button (Button::largeGoal, (Button::Goal)-1), std::runtime_error);
    EXPECT_THROW (Button::formatGoalValue ((Button::Goal)9, 5, true), std::runtime_error);
    // EXPECT_THROW checks the type alone; this second try is for the message.
    try
    {
        Button b (Button::largeGoal, (Button::Goal)5);
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "unknown goal enum value");
    }
}

TEST_F (GoalButtonTest, ChooserRowsAndTheCurrentRow)
{
    config().daily_goal_minutes_new = 17;
    auto& minutes = makeButton (Button::largeGoal, Button::totalGoal);
    const auto rows = names (minutes.makeChooserRows());
    // "No Goal" and thirty steps: row n stands for n times 5 minutes, up to 30 * 5 = 150.
    ASSERT_EQ (rows.size(), 31);
    EXPECT_EQ (rows[0], "No Goal");
    EXPECT_EQ (rows[1], "5 minutes");
    EXPECT_EQ (rows[6], "30 minutes");
    EXPECT_EQ (rows[30], "150 minutes");

    auto* chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    // The identifier by which the button knows its own chooser; a choice from one with another
    // identifier is ignored.
    EXPECT_EQ (chooser->tag, 1);
    // The row is the value divided by the step, rounded down: 17 / 5 gives 3, the row of 15
    // minutes.
    EXPECT_EQ (chooser->currentIndex, 3) << "17 minutes highlights the row of 15";
    EXPECT_EQ (names (chooser->getItems()), rows);
    EXPECT_LE (chooser->getHeight(), 600) << "at most three quarters of the main component";
    auto* box = kittest::findCallOut (main);
    ASSERT_NE (box, nullptr);
    // The box is a child of the main component, not a window of its own on the desktop.
    EXPECT_EQ (box->getParentComponent(), &main);

    config().daily_record_goal_count = 0;
    // Replaces the button that minutes refers to, so minutes must not be used from here on.
    auto& recordings = makeButton (Button::compactGoal, Button::recordGoal);
    const auto recordRows = names (recordings.makeChooserRows());
    ASSERT_EQ (recordRows.size(), 31);
    EXPECT_EQ (recordRows[1], "1 recording");
    EXPECT_EQ (recordRows[2], "2 recordings");
    EXPECT_EQ (recordRows[30], "30 recordings");
    EXPECT_EQ (recordings.currentChooserRow(), 0) << "no goal highlights \"No Goal\"";
}

TEST_F (GoalButtonTest, AChoiceStoresShowsClosesAndRemeasures)
{
    config().daily_goal_minutes_new = 0;
    makeButton (Button::largeGoal, Button::totalGoal);
    auto* chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->currentIndex, 0);
    // The box deletes itself some time after the choice. The safe pointer turns null then, which
    // is how the test sees it close.
    juce::Component::SafePointer<juce::CallOutBox> box (kittest::findCallOut (main));
    const int layoutsBefore = body.layouts;

    // Row 6 at 5 minutes a row is 30 minutes.
    kittest::clickRow (*chooser, 6);
    EXPECT_EQ (config().daily_goal_minutes_new, 30);
    EXPECT_EQ (button->getValueLabel().getText(), "30 mins");
    // Checked before the message loop runs, so the refresh has to be part of handling the choice
    // and not wait for the timer.
    EXPECT_EQ (body.refreshes, 1) << "the body refreshes at once";
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&box] { return box == nullptr; })) << "the box closes";
    EXPECT_GT (body.layouts, layoutsBefore) << "and is laid out again afterwards";
    // The body keeps its position and width and takes the height it asks for at that width.
    EXPECT_EQ (body.getBounds(), juce::Rectangle<int> (10, 50, 400, (int)body.getRequiredHeight (400)));

    // "No Goal" clears it.
    chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    // The chooser is built anew from the stored value: 30 / 5 = 6.
    EXPECT_EQ (chooser->currentIndex, 6);
    kittest::clickRow (*chooser, 0);
    EXPECT_EQ (config().daily_goal_minutes_new, 0);
    EXPECT_EQ (button->getValueLabel().getText(), "None");
    box = kittest::findCallOut (main);
    EXPECT_TRUE (kittest::runMessageLoopUntil ([&box] { return box == nullptr; }));

    // The recordings goal steps by one.
    makeButton (Button::compactGoal, Button::recordGoal);
    chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    // With a step of one, row 3 means 3 recordings, where a minutes goal would give 15.
    kittest::clickRow (*chooser, 3);
    EXPECT_EQ (config().daily_record_goal_count, 3);
    EXPECT_EQ (button->getValueLabel().getText(), "3 recordings");
    // Lets the box finish closing while the components around it still exist.
    kittest::runMessageLoop (20);
}

TEST_F (GoalButtonTest, OtherChoosersAndButtonsOutsideABodyAreHandled)
{
    config().daily_met_goal_minutes = 10;
    auto& b = makeButton (Button::compactGoal, Button::metronomeGoal);

    // A chooser with another identifier reporting to the button changes nothing.
    GenericItemChooser other (kittest::entries (31), 2, false);
    // (A C-style cast reaches the private base, as the chooser's call does.)
    auto* asListener = (GenericItemChooser::Listener*)&b;
    // Row 4 would mean 20 minutes if it were accepted, so an unchanged 10 shows that the choice
    // was turned away.
    asListener->genericItemChooserSelected (&other, 4);
    EXPECT_EQ (config().daily_met_goal_minutes, 10);
    EXPECT_EQ (b.getValueLabel().getText(), "10 mins");
    EXPECT_EQ (body.refreshes, 0);

    // Without a body around it a choice only stores the goal; without a main
    // component the chooser opens in the button's window.
    services.mainComponentView = nullptr;
    Button alone (Button::compactGoal, Button::metronomeGoal);
    juce::Component window;
    window.setSize (300, 300);
    // The window is the button's top-level component, which is where the chooser has to open now.
    window.addAndMakeVisible (alone);
    alone.setBounds (10, 10, 100, 60);
    alone.getButton().triggerClick();
    kittest::runMessageLoopUntil ([&] { return kittest::findCallOutContent<GenericItemChooser> (window) != nullptr; });
    auto* chooser = kittest::findCallOutContent<GenericItemChooser> (window);
    ASSERT_NE (chooser, nullptr);
    // The setting still holds 10, so the row is 10 / 5 = 2.
    EXPECT_EQ (chooser->currentIndex, 2);
    kittest::clickRow (*chooser, 1);
    EXPECT_EQ (config().daily_met_goal_minutes, 5);
    EXPECT_EQ (alone.getValueLabel().getText(), "5 mins");
    kittest::runMessageLoop (20);
}

TEST_F (GoalButtonTest, AButtonGoneWhileItsChooserIsOpen)
{
    config().daily_sound_goal_minutes = 10;
    makeButton (Button::compactGoal, Button::soundGoal);
    auto* chooser = openChooser();
    ASSERT_NE (chooser, nullptr);
    // The open chooser does not belong to the button, so the pointer to it stays good after this,
    // but the button's listening has to end with it.
    button.reset();
    kittest::clickRow (*chooser, 2); // nobody listens any more
    EXPECT_EQ (config().daily_sound_goal_minutes, 10);
    kittest::runMessageLoop (20);
}

TEST_F (GoalButtonTest, Screen)
{
    // Declared before the buttons, so they are destroyed first and leave the sheet while it still
    // exists.
    juce::Component sheet;
    std::vector<std::unique_ptr<Button>> buttons;
    struct Shown
    {
        Button::Mode mode;
        Button::Goal goal;
        int value;
    };
    const Shown shown[] = {
        { Button::largeGoal, Button::totalGoal, 0 },    { Button::largeGoal, Button::totalGoal, 45 },
        { Button::compactGoal, Button::recordGoal, 0 }, { Button::compactGoal, Button::recordGoal, 3 },
        { Button::compactGoal, Button::soundGoal, 20 },
    };
    int x = 10;
    // The settings are shared by goal, and two goals appear twice with different values. Each
    // button has to take its text when it is made, or the earlier one of a pair would show the
    // later value.
    for (const auto& s : shown)
    {
        *config().getDailyGoal (s.goal) = s.value;
        buttons.push_back (std::make_unique<Button> (s.mode, s.goal));
        sheet.addAndMakeVisible (*buttons.back());
        // A large button reaches from 10 to 70, which leaves a 10 px margin in the picture's
        // height of 80.
        buttons.back()->setBounds (x, 10, 115, s.mode == Button::largeGoal ? 60 : 50);
        // The width of 115 and a gap of 10. After five buttons x is 10 + 5 * 125 = 635, which
        // serves as the picture's width with the same margin on the right.
        x += 125;
    }
    widgettest::writeScreen (sheet, x, 80, "stats-goal-buttons", juce::Colours::black);
}
