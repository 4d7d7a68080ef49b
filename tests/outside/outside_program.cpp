// A small program outside the project's build, compiled against the build tree
// through mvcore.pc: proves the library's headers and link line stand alone.
#include "state/DataFolders.h"

#include <cstdio>

int main()
{
    juce::XmlElement e ("Probe");
    e.setAttribute ("folder", DataFolders::getDataFolder().getFileName());
    std::printf ("%s\n", e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toRawUTF8());
    return DataFolders::getDataFolder().getFileName() == "Marovin" ? 0 : 1;
}
