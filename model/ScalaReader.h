#pragma once

#include "model/ScaleInfo.h"

#include <optional>

namespace KavoAudio
{
/** Reads a Scala scale file (".scl"): comment lines hold "!", the first comment
    with text names the scale (as a file name), the first two other lines are the
    description and the note count, and every further non-empty line is one
    interval above the root, in cents when it holds a "." and otherwise as a ratio. */
struct ScalaReader
{
    /** Longest line accepted, in characters; a longer one means the file is not a
        Scala file (or is damaged) and it is refused as a whole. */
    static constexpr int maxLineLength = 299;

    /** The scale of the text, ascending cents starting at 0, descending ones the
        mirror, empty tags. Nothing when the text is too large, has a line over
        maxLineLength or ends before its note-count line. */
    static std::optional<ScaleInfo> read (const juce::String& text);

    /** The cents of one interval line: the first word taken as cents when it holds
        a ".", else as a ratio "n/d" ("2" is 2/1; a d of 0 gives ratio 1). A value
        that cannot be read, or that is not a positive finite ratio, gives 0. */
    static float centsForLine (const juce::String& line);
};
} // namespace KavoAudio
