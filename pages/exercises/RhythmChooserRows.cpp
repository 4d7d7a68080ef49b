/*
 * Builds the rows of the rhythm chooser and of the choosers opened from it. Title rows are
 * disabled and carry no payload; the other rows carry a number that tells what was chosen. That
 * number has meaning only within its own chooser: -1 is "Use Multiple", "Use Main" or "Complete
 * last measure", depending on the list.
 */
#include "pages/exercises/RhythmChooserRows.h"

#include "model/MeterSubdivInfo.h"
#include "pages/exercises/RhythmItemData.h"

namespace RhythmChooserRows
{
namespace
{
GenericItemChooserItem titleRowFor (const juce::String& text)
{
    GenericItemChooserItem row (text);
    row.disabled = true;
    return row;
}

GenericItemChooserItem commandRow (const juce::String& text, Command command, bool withArrow)
{
    auto row = RhythmItemData::makeRow (text, command);
    if (withArrow)
        row.accessory = GenericItemChooserItem::disclosureAccessory;
    return row;
}

GenericItemChooserItem lengthRow (const MeterSubdivInfo* catalogue, int id, const char* text)
{
    // The table's texts are only marked for translation, so they are translated here, at run time.
    // A length without text is shown by its picture alone.
    auto row = RhythmItemData::makeRow (text != nullptr ? juce::translate (text) : juce::String(), id);
    row.image = noteLengthImage (catalogue, id);
    return row;
}
} // namespace

juce::Image noteLengthImage (const MeterSubdivInfo* catalogue, int id)
{
    return catalogue != nullptr ? catalogue->imageForNoteLength (id) : juce::Image();
}

juce::Array<GenericItemChooserItem> rhythmRows (const MeterSubdivInfo* catalogue)
{
    juce::Array<GenericItemChooserItem> rows;
    // The order of these adds must match the Row enum, which places the first note length at row
    // 6, after the title and five commands.
    rows.add (titleRowFor (TRANS ("Note Lengths / Patterns")));
    rows.add (commandRow (TRANS ("Use Multiple"), useMultiple, false));
    rows.add (commandRow (TRANS ("First Note"), firstNote, true));
    // Valid only once the row has been added, as it is fetched by its number, 2.
    rows.getReference (firstNoteRow).separator = true;
    rows.add (commandRow (TRANS ("Last Note"), lastNote, true));
    rows.add (commandRow (TRANS ("Ending Rest"), endingRest, true));
    rows.add (commandRow (TRANS ("Repeat Count"), repeatCount, true));

    for (size_t i = 0; i < noteLengths.size(); ++i)
    {
        auto row = lengthRow (catalogue, noteLengths[i].id, noteLengths[i].text);
        // Separators fall where a group begins, at entries 0, 7, 12 and 22. The test for 0 comes
        // first so that entry -1 is never read.
        row.separator = i == 0 || noteLengths[i].group != noteLengths[i - 1].group;
        rows.add (row);
    }
    return rows;
}

juce::Array<GenericItemChooserItem> noteValueRows (const MeterSubdivInfo* catalogue)
{
    juce::Array<GenericItemChooserItem> rows;
    rows.add (RhythmItemData::makeRow (TRANS ("Use Main"), useMainLength));
    for (int id = 0; id < plainNoteValueCount; ++id)
        rows.add (lengthRow (catalogue, id, nullptr));
    return rows;
}

juce::Array<GenericItemChooserItem> endingRestRows()
{
    juce::Array<GenericItemChooserItem> rows;
    rows.add (titleRowFor (TRANS ("Ending Rest")));
    for (int beats : endingRestChoices)
    {
        const auto text = beats == 0   ? TRANS ("None")
                          : beats == 1 ? TRANS ("1 Beat")
                                       : juce::String::formatted (TRANS ("%d Beats"), beats);
        rows.add (RhythmItemData::makeRow (text, beats));
    }
    // Its payload of -1 cannot clash with a number of beats, as those start at 0.
    auto fill = RhythmItemData::makeRow (TRANS ("Complete last measure"), completeMeasure);
    fill.separator = true;
    rows.add (fill);
    return rows;
}

juce::Array<GenericItemChooserItem> repeatCountRows()
{
    juce::Array<GenericItemChooserItem> rows;
    rows.add (titleRowFor (TRANS ("Repeat Count")));
    // With the title at row 0, row n stands for n repeats.
    for (int n = 1; n <= maxRepeatChoice; ++n)
        rows.add (RhythmItemData::makeRow (juce::String::formatted ("%d", n), n));
    return rows;
}

juce::String endingRestSummary (float beats, bool fillMeasure)
{
    // Only exactly 0 gives the wording without a number; 2 beats give "2", or "2 (bar)" with
    // filling on.
    if (beats == 0.0f)
        return fillMeasure ? TRANS ("To Bar") : TRANS ("None");
    const int whole = juce::roundToInt (beats);
    return fillMeasure ? juce::String::formatted (TRANS ("%d (bar)"), whole) : juce::String::formatted ("%d", whole);
}
} // namespace RhythmChooserRows
