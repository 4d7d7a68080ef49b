// mv_translations: lists the interface texts of the sources and checks that every
// translation holds each of them (see resources/translations/README.md).
#include "TranslationCatalogue.h"

#include <iostream>

namespace
{
using namespace TranslationCatalogue;

void print (const juce::String& line)
{
    std::cout << line.toStdString() << "\n";
}

// Exit code 2 stands for a wrong call, apart from the 1 that list and check return when they find
// problems.
int usage()
{
    std::cerr << "usage: mv_translations check\n"
                 "       mv_translations list\n"
                 "       mv_translations missing <language folder>\n"
                 "       mv_translations unused <language folder>\n"
                 "  --root <folder>  the source tree (default: the one this tool was built from)\n";
    return 2;
}

/** The source-tree problems, printed; true when there were none. */
bool printSourceProblems (const std::vector<Problem>& problems)
{
    for (const auto& p : problems)
        print (p.message);
    return problems.empty();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::File root (MV_SOURCE_DIR);
    // The option may stand anywhere. Both its words are removed, so that args[0] is the command
    // and the size tests below count only the command's own words. A final "--root" without a
    // folder stays in the list and ends in the usage text.
    if (auto at = args.indexOf ("--root"); at >= 0 && at + 1 < args.size())
    {
        // A relative folder is resolved against the working directory; an absolute one is taken as
        // it is.
        root = juce::File::getCurrentWorkingDirectory().getChildFile (args[at + 1]);
        args.removeRange (at, 2);
    }
    if (args.isEmpty())
        return usage();

    const auto translations = root.getChildFile ("resources/translations");
    // Filled by the scan for every command, but printed only by list and check.
    std::vector<Problem> sourceProblems;
    const auto texts = collectSourceTexts (root, sourceProblems);
    const auto command = args[0];

    if (command == "list" && args.size() == 1)
    {
        for (const auto& t : texts)
            print ("\"" + escape (t.text) + "\"  " + t.where);
        return printSourceProblems (sourceProblems) ? 0 : 1;
    }

    if (command == "check" && args.size() == 1)
    {
        // Kept in a variable so that the source problems are printed first and the translations
        // are still checked when there are some.
        const bool sourcesClean = printSourceProblems (sourceProblems);
        const auto problems = checkTranslations (translations, texts);
        for (const auto& p : problems)
            print (p.message);
        const auto languages = languageFolders (translations).size();
        print (juce::String (texts.size()) + " texts, " + juce::String (languages) + " language folders, " +
               juce::String (problems.size() + sourceProblems.size()) + " problems");
        // Problems in the sources or in any language folder make the check fail.
        return sourcesClean && problems.empty() ? 0 : 1;
    }

    if ((command == "missing" || command == "unused") && args.size() == 2)
    {
        // The argument is a folder name below resources/translations, not a path from the working
        // directory.
        const auto folder = translations.getChildFile (args[1]);
        if (!folder.isDirectory())
        {
            std::cerr << "no language folder " << folder.getFullPathName() << "\n";
            return 2;
        }
        if (command == "unused")
        {
            for (const auto& e : unusedEntries (folder, texts))
                print (e.where + ": \"" + escape (e.key) + "\"");
            // Unused entries are a listing, not a failure: the result is 0 whether or not there
            // were any. The same holds for missing texts below.
            return 0;
        }
        // Lines ready to be filled in and added to the fragment of their area
        // ("check" tells where each text comes from).
        for (const auto& t : missingTexts (folder, texts))
            print ("\"" + escape (t.text) + "\" = \"\"");
        return 0;
    }

    return usage();
}
