#pragma once

#include "widgets/GenericItemChooser.h"
#include "widgets/KavoTextButton.h"

/** One daily practice goal: its title, its value ("None" or the goal in short
    units) and, behind both, a button that opens a list of goals to choose from.
    A choice is written into the settings at once (they are saved with the rest)
    and the overview body around the button, when there is one, is refreshed and
    measured again, since the number of rings shown may have changed.
    Message thread only. */
class StatsSetPracticeGoalButton : public juce::Component,
                                   private juce::Button::Listener,
                                   private GenericItemChooser::Listener
{
public:
    /** largeGoal: the overview's total goal; any other value: a feature row's. */
    enum Mode : int
    {
        largeGoal = 0,
        compactGoal = 1
    };

    /** The five goals, numbered as the goal kinds of the settings and the rings. */
    enum Goal : int
    {
        totalGoal = 0, // minutes, as are the others but the recordings
        metronomeGoal = 1,
        soundGoal = 2,
        recordGoal = 3, // a number of recordings
        analysisGoal = 4
    };

    StatsSetPracticeGoalButton (Mode mode, Goal goal);
    ~StatsSetPracticeGoalButton() override;

    /** The settings option of this goal, read and written in place. Throws
        std::runtime_error for a goal outside 0 to 4. */
    int& getGoalConfigValue() const;
    /** The value between two rows of the chooser: 5 minutes or 1 recording.
        Throws std::runtime_error for a goal outside 0 to 4. */
    int getValueIncrementPerRow() const;
    /** "5 minutes", "1 recording", or in the short form "30 mins". Throws
        std::runtime_error for a goal outside 0 to 4. */
    static juce::String formatGoalValue (Goal goal, int value, bool shortForm);

    /** Shows the goal's current value. */
    void updateState();

    /** The rows the chooser offers: "No Goal", then 30 goals one step apart
        (row i stands for i steps). */
    juce::Array<GenericItemChooserItem> makeChooserRows() const;
    /** The chooser's current row: the goal divided by the step, rounded down. */
    int currentChooserRow() const;

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getValueLabel() const noexcept { return valueLabel; }
    KavoTextButton& getButton() noexcept { return button; }

    void resized() override;

    static constexpr int chooserTag = 1;
    static constexpr int chooserGoalRows = 30;

private:
    void buttonClicked (juce::Button*) override;
    void genericItemChooserSelected (GenericItemChooser*, int index) override;
    void remeasureOverview();

    Goal goal;
    // The chooser last opened, which must not call this button once it is gone.
    juce::Component::SafePointer<GenericItemChooser> openChooser;
    juce::Label titleLabel;
    juce::Label valueLabel;
    KavoTextButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatsSetPracticeGoalButton)
};
