/*
 * Writes exercises and collections as XML into one folder and hands the paths to the share action,
 * with an empty file or string marking failure on the way.
 */
#include "pages/exercises/ExerciseExport.h"

#include "controller/ActionBridge.h"
#include "model/WholeFileWriter.h"
#include "state/AppState.h"

namespace ExerciseExport
{
juce::File folder()
{
    const auto& root = AppState::getInstance()->exportFolderPath;
    // Rejects an empty or relative root early, because juce::File expects an absolute path.
    if (!juce::File::isAbsolutePath (root))
        return {};
    const auto exports = juce::File (root).getChildFile ("seqgroups");
    if (!exports.isDirectory())
        exports.createDirectory();
    return exports;
}

juce::String write (const juce::XmlElement& element, const juce::String& name, const juce::String& extension)
{
    const auto into = folder();
    if (into == juce::File())
        return {};
    // Illegal characters are dropped, so "A/B" and "AB" end up in the same file.
    const auto file = into.getChildFile (juce::File::createLegalFileName (name + extension));
    return WholeFileWriter::writeXml (element, file) ? file.getFullPathName() : juce::String();
}

void share (const juce::StringArray& paths)
{
    if (auto* bridge = AppState::getInstance()->actionBridge; bridge != nullptr && !paths.isEmpty())
        bridge->shareFiles (paths, "Exercise");
}
} // namespace ExerciseExport
