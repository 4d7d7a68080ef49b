#pragma once

#include <juce_core/juce_core.h>

/** Export of exercises (".mvxex") and exercise collections (".mvxexgroup") from the
    collections browser: each written whole into the export folder's "seqgroups",
    then handed to the controller's share action. Message thread only. */
namespace ExerciseExport
{
/** The export folder's "seqgroups", created when missing; a non-existent file when
    the program has no export folder (the writes then fail). */
juce::File folder();

/** Writes the element into folder() under the legalised name + extension, replacing
    an earlier file only once the new one is complete. The full path, or an empty
    string when the write failed. */
juce::String write (const juce::XmlElement& element, const juce::String& name, const juce::String& extension);

/** ActionBridge::shareFiles (paths, "Exercise"); nothing without a controller or paths. */
void share (const juce::StringArray& paths);
} // namespace ExerciseExport
