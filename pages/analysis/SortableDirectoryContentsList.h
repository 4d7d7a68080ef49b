#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The recordings panel's directory list: juce::DirectoryContentsList as it
    is, under the name the panel's sort choice refers to. JUCE keeps the
    entries in natural order of their names. */
class SortableDirectoryContentsList : public juce::DirectoryContentsList
{
public:
    using juce::DirectoryContentsList::DirectoryContentsList;
};
