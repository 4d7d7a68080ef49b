/*
 * Turns a fixed table of languages into selection rows and changes the stored language only after
 * a confirmation. The constructor copies the table into three parallel arrays indexed by row id,
 * and that id links a row to its code from then on. Selecting a row writes nothing: it opens a box
 * carrying the row's code, and the box's answer reaches myCallbackFunction, which stores, installs
 * and quits. The installing and quitting steps are replaceable functions, so the flow can run
 * without the real application.
 */
#include "app/PreferencesLanguageView.h"

#include "app/MainComponent.h"
#include "state/AppState.h"
#include "widgets/AlertBoxes.h"
#include "widgets/MVXLookAndFeel.h"

#include <memory>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr int languageGap = 1;
constexpr int systemLanguageGap = 12;

struct Language
{
    const char* displayName; // English, translated where shown
    const char* nativeName;  // UTF-8, shown as it stands
    const char* code;        // as stored in language_override
};

// The index of an entry becomes its row id, so the order here is the order on the page. The French
// name is split in two literals because a hex escape takes every hex digit that follows it and
// would swallow the "a" of "ais".
constexpr Language languages[] = {
    { NEEDS_TRANS ("English"), "English", "en" },
    { NEEDS_TRANS ("Spanish"), "espa\xc3\xb1ol", "es" },
    { NEEDS_TRANS ("French"),
      "fran\xc3\xa7"
      "ais",
      "fr" },
    { NEEDS_TRANS ("Italian"), "italiano", "it" },
    { NEEDS_TRANS ("German"), "Deutsch", "de" },
    { NEEDS_TRANS ("Portuguese"), "Portugu\xc3\xaas", "pt-pt" },
    { NEEDS_TRANS ("Japanese"), "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "ja" },
    { NEEDS_TRANS ("Chinese (Simplified)"), "\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x88\xe7\xae\x80\xe4\xbd\x93\xef\xbc\x89",
      "zh-hans" },
    { NEEDS_TRANS ("Chinese (Traditional)"), "\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x88\xe7\xb9\x81\xe9\xab\x94\xef\xbc\x89",
      "zh-hant" },
    { NEEDS_TRANS ("System Default Language"), "", "" },
};
// Ten entries against a last row id of 9. This catches an added or removed language, but not a
// changed order: the system entry must stay last by hand.
static_assert (std::size (languages) == PreferencesLanguageView::systemLanguageRow + 1);
} // namespace

PreferencesLanguageView::PreferencesLanguageView()
    : setupLocalisation ([] (const juce::String& code) { return MainComponent::setupLocalisation (code); })
    , quitApplication (
          []
          {
              if (auto* application = juce::JUCEApplicationBase::getInstance())
                  application->systemRequestedQuit();
          })
{
    title = TRANS ("Language");
    shortTitle = TRANS ("Language");
    // Every script of the list must draw, whatever the interface language.
    rowFont = MVXLookAndFeel::getUniversalFont();

    for (const auto& language : languages)
    {
        displayNames.add (juce::translate (language.displayName));
        nativeNames.add (juce::String::fromUTF8 (language.nativeName));
        codes.add (language.code);
    }

    for (int id = 0; id < codes.size(); ++id)
    {
        const bool system = id == systemLanguageRow;
        // Native name first, then the translated one: "italiano - Italian" in an English
        // interface. Where both are equal, as for "English" there, the name appears once.
        const auto rowTitle = system || nativeNames[id] == displayNames[id]
                                  ? displayNames[id]
                                  : nativeNames[id] + " - " + displayNames[id];
        addSelectionRow (id, rowTitle, system ? systemLanguageGap : languageGap, 0);
    }

    updateState();
    updateLayout();
}

PreferencesLanguageView::~PreferencesLanguageView() = default;

void PreferencesLanguageView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PreferencesLanguageView::updateState()
{
    const auto& current = AppState::getInstance()->config.language_override;
    for (int id = 0; id < codes.size(); ++id)
    {
        auto* row = getRowById (id);
        // The comparison is exact and case-sensitive, so a stored code that is not in the table
        // leaves every row unmarked.
        row->selected = codes[id] == current;
        row->updateState();
    }
}

void PreferencesLanguageView::configurationRowViewSelected (ConfigurationRowView* row)
{
    // Accepts only a row this page itself holds under that id, which also keeps the index into
    // codes within range.
    if (row == nullptr || getRowById (row->rowId) != row)
        return;
    const auto code = codes[row->rowId];

    // The answer reaches the page only while it exists: the callback holds it weakly.
    std::shared_ptr<juce::ModalComponentManager::Callback> callback (
        juce::ModalCallbackFunction::forComponent (myCallbackFunction, this, code));
    // The lambda must be copyable, so its copies share the one callback object and the last of
    // them deletes it. The code was bound when the box opened.
    AlertBoxes::showOkCancel (juce::MessageBoxIconType::NoIcon, TRANS ("App restart required"),
                              TRANS ("In order to change the language, the App must be closed and reopened by you."),
                              TRANS ("Change and Close"), TRANS ("Cancel"), this,
                              [callback] (int result) { callback->modalStateFinished (result); });
}

void PreferencesLanguageView::myCallbackFunction (int result, PreferencesLanguageView* page, juce::String code)
{
    if (result != 1 || page == nullptr)
        return;
    auto& config = AppState::getInstance()->config;
    config.language_override = code;
    // Without a translation the choice is cleared, yet the program still quits, since the user has
    // already confirmed closing.
    if (!page->setupLocalisation (code))
        config.language_override = {};
    // Quitting saves every settings file once, the language among them; a plain
    // stop of the event loop would lose the presets, statistics bookkeeping and
    // device state not yet written.
    page->quitApplication();
}
