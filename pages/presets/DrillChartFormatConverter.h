#pragma once

#include <string>
#include <vector>

class MetronomePresetGroup;

/** Turns a marching-band drill chart, saved as comma-separated text, into
    metronome presets: one preset per set of the show, whose beats-only bar lasts
    the counts until the next set, so that the metronome steps through the show
    set by set.

    The first non-empty line names the columns "set", "title", "count", "tempo",
    "measures" and "subset" in any order (others are ignored); every later line is
    one set. There is no quoting: a comma always separates fields.

    The chart comes from outside, so every value is bounded: numbers are read
    without exceptions and saturate, tempos and measures stay within what the
    preset reader accepts, names are cut to maxNameBytes, a group gets at most
    RecordLimits::maxPresetsPerGroup presets, and text that is not strict UTF-8
    converts to nothing. Uses the music model only; no state. */
class DrillChartFormatConverter
{
public:
    /** Appends the fields of one line: read up to each ",", the last one ending the
        line (an empty line gives none, a trailing comma no final empty field, a
        leading comma an empty first field); each trimmed of spaces, tabs, line
        feeds, carriage returns, form feeds and vertical tabs; with lowercase the
        ASCII letters lower-cased. */
    static void tokenizeCsvLine (const std::string& line, std::vector<std::string>& fields, bool lowercase);

    /** Appends one preset per data row of the chart to the group and renumbers it;
        a text without data rows leaves the group as it was. The last preset ends
        with a bar of 4 beats; a count that does not rise above the previous row's
        gives the previous preset a bar of 1 beat. Tempos and measures outside the
        preset reader's ranges are brought into them and noted in the open
        ValueTally. Returns the data rows left out because the group was full. */
    static int convertCSVToPresetGroup (const std::string& text, MetronomePresetGroup& group);

    /** The longest preset name taken from a chart, in bytes of UTF-8. */
    static constexpr size_t maxNameBytes = 256;
};
