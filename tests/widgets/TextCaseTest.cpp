#include "widgets/TextCase.h"

#include <gtest/gtest.h>

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

// The program never sets the C library's locale, so JUCE's own case functions
// leave every letter outside ASCII as it is.
TEST (TextCase, ChangesTheLettersOfEveryScriptAndLeavesTheRest)
{
    const struct
    {
        const char *text, *upper, *lower;
    } cases[] = {
        { "Blechbläser", "BLECHBLÄSER", "blechbläser" },
        { "Tempérament égal", "TEMPÉRAMENT ÉGAL", "tempérament égal" },
        { "Ré♭ 4", "RÉ♭ 4", "ré♭ 4" },
        { "Μέση", "ΜΈΣΗ", "μέση" },
        { "音声カウント", "音声カウント", "音声カウント" },
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (TextCase::upper (utf8 (c.text)), utf8 (c.upper));
        EXPECT_EQ (TextCase::lower (utf8 (c.text)), utf8 (c.lower));
    }
}
