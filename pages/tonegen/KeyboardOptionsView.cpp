/*
 * Drives four toggle rows from one table that pairs each row id with a member of MVConfig. The
 * constructor creates the toggles, updateState copies the settings into them, and a click copies
 * the toggle's state back and asks for a refresh. A further switch needs a table entry and a
 * larger array size.
 */
#include "pages/tonegen/KeyboardOptionsView.h"

#include "state/AppState.h"

namespace
{
constexpr int rowHeight = 36; // toggle rows take the page's default height
} // namespace

const KeyboardOptionsView::Row KeyboardOptionsView::rows[4] = {
    { 0, NEEDS_TRANS ("Show Horizontal Tuner"), 1, &MVConfig::show_keyboard_tuner },
    { 1, NEEDS_TRANS ("Show Cents Display"), 1, &MVConfig::show_keyboard_cents },
    { 2, NEEDS_TRANS ("Show Note Start Tuning"), 1, &MVConfig::show_keyboard_onsets },
    { 3, NEEDS_TRANS ("Show Keyboard Tuner"), 12, &MVConfig::show_keyboard_note_tuner },
};

KeyboardOptionsView::KeyboardOptionsView()
{
    title = TRANS ("Keyboard Options");
    shortTitle = TRANS ("Keyboard Options");
    // The table holds untranslated titles, because it is static; they are translated here, when
    // the page is built.
    for (const auto& row : rows)
        if (auto* toggle = addToggleButtonRow (row.id, juce::translate (row.title), row.gapAbove, rowHeight))
            toggle->addListener (this);
}

KeyboardOptionsView::~KeyboardOptionsView()
{
    for (const auto& row : rows)
        if (auto* toggle = getToggleButtonById (row.id))
            toggle->removeListener (this);
}

void KeyboardOptionsView::paint (juce::Graphics&) {}

void KeyboardOptionsView::updateState()
{
    const auto& config = AppState::getInstance()->config;
    for (const auto& row : rows)
        if (auto* toggle = getToggleButtonById (row.id))
            toggle->setToggleState (config.*row.setting, juce::dontSendNotification);
}

void KeyboardOptionsView::buttonClicked (juce::Button* button)
{
    auto& state = *AppState::getInstance();
    for (const auto& row : rows)
        if (button != nullptr && button == getToggleButtonById (row.id))
        {
            // Stored before the refresh, so that updateStuff finds the new value. Without services
            // the setting is still kept.
            state.config.*row.setting = button->getToggleState();
            if (auto* services = state.mainComponentServices)
                services->updateStuff (false);
            return;
        }
}
