/*
 * Reads a Scala scale text into a ScaleInfo whose intervals are in cents. The text is checked as a
 * whole, split into lines and walked once: comments can supply the name, the first other line is
 * the description, the second is only counted, and the later ones go through centsForLine. The
 * descending list, the counts and the repeat period are derived once all intervals are in. Refused
 * text, an overlong line or fewer than two lines besides comments give no scale.
 */
#include "model/ScalaReader.h"

#include "model/CatalogueText.h"
#include "model/NumberText.h"

#include <cmath>

namespace KavoAudio
{
namespace
{
constexpr const char* lineWhitespace = " \t\r\n";

/** The lines of a text, ending at CR LF, LF or a lone CR. */
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto lineStart = p;
    while (!p.isEmpty())
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        if (c == '\n' || c == '\r')
        {
            lines.add (juce::String (lineStart, here));
            // CR LF must count as one ending. Otherwise an empty line would appear between, and
            // read would count it as the description or the count.
            if (c == '\r' && *p == '\n')
                ++p;
            lineStart = p;
        }
    }
    // Keeps a last line that has no ending; text that does end in one gives no extra empty line.
    if (!lineStart.isEmpty())
        lines.add (juce::String (lineStart, p));
    return lines;
}

/** The file name without extension of a path written in a comment. */
juce::String nameFromPath (const juce::String& path)
{
    // Accepts both kinds of path separator, and only the last dot starts the extension:
    // "dir\5.19.scl" gives "5.19".
    const auto fileName = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}
} // namespace

float ScalaReader::centsForLine (const juce::String& line)
{
    // Only the part before the first blank or tab is the number, so text after it is ignored. The
    // caller has already trimmed the start of the line.
    const auto value = line.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("\t", false, false);
    double cents = 0.0;
    // A dot marks a value in cents, anything else is a ratio: "701.955" is taken as it is, "3/2"
    // becomes about 701.955, and a plain "2" is 2/1, or 1200 cents.
    if (value.containsChar ('.'))
    {
        if (!NumberText::parseDouble (value, cents))
            return 0.0f;
    }
    else
    {
        double numerator = 0.0, denominator = 1.0;
        if (!NumberText::parseDouble (value.upToFirstOccurrenceOf ("/", false, false), numerator))
            return 0.0f;
        if (value.containsChar ('/') &&
            !NumberText::parseDouble (value.fromFirstOccurrenceOf ("/", false, false), denominator))
            return 0.0f;
        if (denominator == 0.0)
            return 0.0f; // read as ratio 1
        const auto ratio = numerator / denominator;
        // Written as a negated comparison so that a NaN is refused too; the logarithm needs a
        // positive ratio.
        if (!(ratio > 0.0) || !std::isfinite (ratio))
            return 0.0f;
        cents = 1200.0 * std::log (ratio) / std::log (2.0);
    }
    return std::isfinite (cents) && std::abs (cents) < 1.0e9 ? (float)cents : 0.0f;
}

std::optional<ScaleInfo> ScalaReader::read (const juce::String& text)
{
    if (!CatalogueText::isAcceptable (text))
        return std::nullopt;

    ScaleInfo scale;
    // The starting note at 0 cents is put in front of the file's intervals; the counts below leave
    // it out again.
    scale.intervals.push_back (0.0f);
    bool named = false;
    int otherLines = 0; // lines that are not comments: description, count, intervals

    for (const auto& raw : splitLines (text))
    {
        if (raw.length() > maxLineLength)
            return std::nullopt;
        const auto line = raw.trimCharactersAtStart (lineWhitespace).trimCharactersAtEnd (lineWhitespace);

        if (line.containsChar ('!'))
        {
            const auto comment = line.fromFirstOccurrenceOf ("!", false, false)
                                     .trimCharactersAtStart (lineWhitespace)
                                     .trimCharactersAtEnd (lineWhitespace);
            // Only the first comment with text gives the name; later ones are skipped.
            if (!named && comment.isNotEmpty())
            {
                scale.name = nameFromPath (comment);
                named = true;
            }
            continue;
        }

        ++otherLines;
        if (otherLines == 1)
            scale.description = line;
        else if (otherLines > 2 && line.isNotEmpty())
            scale.intervals.push_back (centsForLine (line));
    }

    // A description and a count without intervals still make a scale, holding just the starting
    // note.
    if (otherLines < 2)
        return std::nullopt;

    scale.computeSymmetricDescending();
    // Twelve interval lines give 13 entries and so a count of 12. An unreadable line counts as
    // well, since centsForLine returns 0 for it.
    scale.use_count = (int)scale.intervals.size() - 1;
    scale.use_desc_count = (int)scale.descIntervals.size() - 1;
    // The last interval is the period the scale repeats at (an octave unless the
    // file says otherwise, as in tritave scales).
    if (scale.intervals.back() > 0.0f)
        scale.cents_in_octave = scale.intervals.back();
    // When the last interval is zero or negative, cents_in_octave keeps the value ScaleInfo
    // started with.
    return scale;
}
} // namespace KavoAudio
