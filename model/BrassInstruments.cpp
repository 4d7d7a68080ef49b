/*
 * Turns the flat instrument table into families with their instruments, and finds single rows by
 * id.
 */
#include "model/BrassInstruments.h"

namespace BrassInstruments
{
std::vector<BrassInstrumentFamilyInfo> makeFamilies()
{
    std::vector<BrassInstrumentFamilyInfo> families;
    for (auto& row : rows)
    {
        // A new family starts whenever the id changes, so rows of one family must be adjacent.
        if (families.empty() || families.back().id != row.familyId)
            families.push_back ({ row.familyId, juce::String::fromUTF8 (row.familyName), {} });

        std::vector<int> pedals;
        // Pedal notes are consecutive: lowest 30 with count 3 gives 30, 31, 32.
        for (int i = 0; i < row.pedalNoteCount; ++i)
            pedals.push_back (row.lowestPedalNote + i);
        families.back().instruments.emplace_back (row.instrumentId, row.transposition,
                                                  juce::String::fromUTF8 (row.instrumentName), std::move (pedals));
    }
    return families;
}

const Row* findInstrument (int instrumentId) noexcept
{
    for (auto& row : rows)
        if (row.instrumentId == instrumentId)
            return &row;
    return nullptr;
}
} // namespace BrassInstruments
