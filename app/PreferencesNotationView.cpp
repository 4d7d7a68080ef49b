/*
 * Builds a selection list from one table and keeps its marks in step with the config. The
 * constructor turns each table entry into a heading or a selectable row, and updateState walks the
 * same table to mark the current notation. A tap writes the choice to the config and to
 * gNotationType, then runs updateState again to move the mark.
 */
#include "app/PreferencesNotationView.h"

#include "model/NotationType.h"
#include "state/AppState.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1a1a1a;
constexpr int headerHeight = 28;
constexpr int rowGap = 1;
// Must differ from every notation in the table, since both loops tell headings from choices by
// this value alone.
constexpr int header = -1; // a row of the table that is a heading, not a notation

struct NotationRow
{
    int notation; // NotationType, or header
    const char* title;
};

// The notations offered, in the order shown. Japanese set 1, plain French,
// plain Northern European, Chinese and code 3 are left out on purpose.
constexpr NotationRow notationRows[] = {
    { header, NEEDS_TRANS ("English") },
    { kNotationEnglish, NEEDS_TRANS ("English") },
    { kNotationEnglishFlat, NEEDS_TRANS ("English (♭)") },
    { kNotationEnglishSharp, NEEDS_TRANS ("English (♯)") },
    { header, NEEDS_TRANS ("Solfège") },
    { kNotationFixedDoFlat, NEEDS_TRANS ("Fixed Do Solfège (♭)") },
    { kNotationFixedDoSharp, NEEDS_TRANS ("Fixed Do Solfège (♯)") },
    { kNotationFrenchFlat, NEEDS_TRANS ("French (♭)") },
    { kNotationFrenchSharp, NEEDS_TRANS ("French (♯)") },
    { kNotationMoveableDo, NEEDS_TRANS ("Moveable Do Solfège") },
    { kNotationMoveableDoAsc, NEEDS_TRANS ("Moveable Do Solfège (Asc)") },
    { kNotationMoveableDoDesc, NEEDS_TRANS ("Moveable Do Solfège (Desc)") },
    { header, NEEDS_TRANS ("Northern European") },
    { kNotationNorthernEuropeanEs, NEEDS_TRANS ("Northern European (-es)") },
    { kNotationNorthernEuropeanIs, NEEDS_TRANS ("Northern European (-is)") },
    { header, NEEDS_TRANS ("Indian") },
    { kNotationCarnatic, NEEDS_TRANS ("Carnatic") },
    { kNotationHindustani, NEEDS_TRANS ("Hindustani") },
    { header, NEEDS_TRANS ("Japanese") },
    { kNotationJapanese2, NEEDS_TRANS ("Japanese") },
    { kNotationJapanese2Flat, NEEDS_TRANS ("Japanese (♭)") },
    { kNotationJapanese2Sharp, NEEDS_TRANS ("Japanese (♯)") },
};
} // namespace

PreferencesNotationView::PreferencesNotationView()
{
    title = TRANS ("Notation");
    shortTitle = TRANS ("Notation");

    for (const auto& row : notationRows)
    {
        // NEEDS_TRANS only marks a title for translation; the lookup happens here, when the page
        // is built. The titles hold characters such as ♭, so they must be read as UTF-8.
        const auto text = juce::translate (juce::String::fromUTF8 (row.title));
        if (row.notation == header)
            addHeaderRow (text, headerHeight);
        else
            addSelectionRow (row.notation, text, rowGap, 0);
    }

    // Must follow the loop, because updateState looks up every row by its id.
    updateState();
    updateLayout();
}

PreferencesNotationView::~PreferencesNotationView() = default;

void PreferencesNotationView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PreferencesNotationView::updateState()
{
    const int current = AppState::getInstance()->config.notation_type;
    for (const auto& entry : notationRows)
    {
        if (entry.notation == header)
            continue;
        // Used without a null check: the constructor added a row under this id for every entry
        // that is not a heading.
        auto* row = getRowById (entry.notation);
        // When the stored notation is not in the table, no row matches and the list shows no mark.
        row->selected = entry.notation == current;
        row->updateState();
    }
}

void PreferencesNotationView::configurationRowViewSelected (ConfigurationRowView* row)
{
    // Only a row that this page itself holds under that id is accepted, so the id stored below is
    // surely a notation from the table.
    if (row == nullptr || getRowById (row->rowId) != row)
        return;
    auto& config = AppState::getInstance()->config;
    config.notation_type = row->rowId;
    config.notation_type_name = row->titleLabel.getText(); // already translated
    gNotationType = (NotationType)row->rowId;
    updateState();
}
