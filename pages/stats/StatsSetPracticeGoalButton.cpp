#include "pages/stats/StatsSetPracticeGoalButton.h"

#include "pages/stats/StatsOverviewContainer.h"
#include "pages/stats/StatsTextFormat.h"
#include "state/AppState.h"
#include "widgets/PopupClosing.h"

#include <stdexcept>

namespace
{
/** A unit word: its translation key and the English shown without one. */
struct UnitWord
{
    const char* key;
    const char* english;

    juce::String translated() const { return juce::translate (juce::String (key), juce::String (english)); }
};

struct GoalUnits
{
    int step; // the value between two chooser rows
    UnitWord singular, plural, shortSingular, shortPlural;
};

constexpr UnitWord minute{ NEEDS_TRANS ("minute"), "minute" };
constexpr UnitWord minutes{ NEEDS_TRANS ("minutes"), "minutes" };
constexpr UnitWord shortMinute{ NEEDS_TRANS ("min"), "min" };
constexpr UnitWord shortMinutes{ NEEDS_TRANS ("mins"), "mins" };
// "Recording" alone is also the recorder's state; the count has a key of its own.
constexpr UnitWord recording{ NEEDS_TRANS ("recording (counted)"), "recording" };
constexpr UnitWord recordings{ NEEDS_TRANS ("recordings"), "recordings" };

// Indexed by Goal; the words are translated where shown.
constexpr GoalUnits goalUnits[] = {
    { 5, minute, minutes, shortMinute, shortMinutes }, { 5, minute, minutes, shortMinute, shortMinutes },
    { 5, minute, minutes, shortMinute, shortMinutes }, { 1, recording, recordings, recording, recordings },
    { 5, minute, minutes, shortMinute, shortMinutes },
};

const GoalUnits& unitsOf (int goal)
{
    if (!juce::isPositiveAndBelow (goal, (int)std::size (goalUnits)))
        throw std::runtime_error ("unknown goal enum value");
    return goalUnits[(size_t)goal];
}

struct ModeLook
{
    const char* title; // translated
    juce::uint32 titleColour;
};
constexpr ModeLook largeLook{ NEEDS_TRANS ("Daily Practice\nGoal"), 0xffeff700 };
constexpr ModeLook compactLook{ NEEDS_TRANS ("Daily Goal"), 0xff96aa96 };

constexpr float titleFontHeight = 13.0f;
constexpr float valueFontHeight = 16.0f;
constexpr juce::uint32 valueColour = 0xff65aacc;
constexpr int labelOffset = 4;              // the title sits this far down, the value this far up
constexpr float chooserHeightShare = 0.75f; // of the main component

/** Where the chooser opens: the main component, or the window the button is
    in while there is none (tests, a page shown on its own). */
juce::Component* chooserParent (juce::Component& button)
{
    if (auto* state = AppState::getInstanceWithoutCreating())
        if (auto* services = state->mainComponentServices)
            if (auto* main = services->getMainComponentView())
                return main;
    return button.getTopLevelComponent();
}
} // namespace

StatsSetPracticeGoalButton::StatsSetPracticeGoalButton (Mode mode, Goal goalShown)
    : goal (goalShown)
{
    button.setName ("goalButton");
    const auto& look = mode == largeGoal ? largeLook : compactLook;
    titleLabel.setText (juce::translate (look.title), juce::dontSendNotification);
    titleLabel.setFont (juce::Font (titleFontHeight));
    titleLabel.setJustificationType (juce::Justification::centredTop);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (look.titleColour));

    valueLabel.setFont (juce::Font (valueFontHeight));
    valueLabel.setJustificationType (juce::Justification::centredBottom);
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (valueColour));

    button.setColour (KavoTextButton::outlineColourId, juce::Colours::transparentBlack);
    button.addListener (this);
    addAndMakeVisible (button);
    // The labels lie over the button and let its clicks through.
    for (auto* label : { &titleLabel, &valueLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    updateState();
}

StatsSetPracticeGoalButton::~StatsSetPracticeGoalButton()
{
    button.removeListener (this);
    if (auto* chooser = openChooser.getComponent())
        chooser->removeListener (this);
}

int& StatsSetPracticeGoalButton::getGoalConfigValue() const
{
    int* value = AppState::getInstance()->config.getDailyGoal ((int)goal);
    if (value == nullptr)
        throw std::runtime_error ("unknown goal enum value");
    return *value;
}

int StatsSetPracticeGoalButton::getValueIncrementPerRow() const
{
    return unitsOf (goal).step;
}

juce::String StatsSetPracticeGoalButton::formatGoalValue (Goal goal, int value, bool shortForm)
{
    const auto& units = unitsOf (goal);
    return shortForm ? formatWithUnit (value, units.shortSingular.translated(), units.shortPlural.translated())
                     : formatWithUnit (value, units.singular.translated(), units.plural.translated());
}

void StatsSetPracticeGoalButton::updateState()
{
    const int value = getGoalConfigValue();
    valueLabel.setText (value == 0 ? TRANS ("None") : formatGoalValue (goal, value, true), juce::dontSendNotification);
}

juce::Array<GenericItemChooserItem> StatsSetPracticeGoalButton::makeChooserRows() const
{
    const int step = getValueIncrementPerRow();
    juce::Array<GenericItemChooserItem> rows;
    rows.add (GenericItemChooserItem (TRANS ("No Goal")));
    for (int k = 1; k <= chooserGoalRows; ++k)
        rows.add (GenericItemChooserItem (formatGoalValue (goal, k * step, false)));
    return rows;
}

int StatsSetPracticeGoalButton::currentChooserRow() const
{
    return getGoalConfigValue() / getValueIncrementPerRow();
}

void StatsSetPracticeGoalButton::buttonClicked (juce::Button*)
{
    auto* parent = chooserParent (*this);
    if (parent == nullptr)
        return;
    GenericItemChooser::launchPopupChooser (makeChooserRows(), parent->getLocalArea (&button, button.getLocalBounds()),
                                            parent, this, chooserTag, currentChooserRow(),
                                            (int)(chooserHeightShare * (float)parent->getHeight()));

    // The box just opened is the parent's last call-out.
    for (int i = parent->getNumChildComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (parent->getChildComponent (i)))
        {
            if (box->getNumChildComponents() > 0)
                openChooser = dynamic_cast<GenericItemChooser*> (box->getChildComponent (0));
            break;
        }
}

void StatsSetPracticeGoalButton::genericItemChooserSelected (GenericItemChooser* chooser, int index)
{
    if (chooser == nullptr || chooser->tag != chooserTag || !juce::isPositiveAndBelow (index, chooserGoalRows + 1))
        return;

    // The goal is written before the overview refreshes, so that what it shows
    // at once already counts the new goal.
    getGoalConfigValue() = index * getValueIncrementPerRow();
    updateState();
    PopupClosing::dismissEnclosingCallOutBox (*chooser);
    remeasureOverview();
}

void StatsSetPracticeGoalButton::remeasureOverview()
{
    auto* container = findParentComponentOfClass<StatsOverviewContainer>();
    if (container == nullptr)
        return;
    container->timerCallback();

    // After the chooser has closed: the rings shown may have made the body
    // taller or shorter.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<StatsOverviewContainer> (container)]
        {
            auto* body = safe.getComponent();
            if (body == nullptr)
                return;
            const int height = juce::jmax (0, (int)body->getRequiredHeight (body->getWidth()));
            body->setBounds (body->getX(), body->getY(), body->getWidth(), height);
            body->resized();
        });
}

void StatsSetPracticeGoalButton::resized()
{
    const int w = getWidth();
    const int h = juce::jmax (0, getHeight() - labelOffset);
    button.setBounds (getLocalBounds());
    titleLabel.setBounds (0, labelOffset, w, h);
    valueLabel.setBounds (0, 0, w, h);
}
