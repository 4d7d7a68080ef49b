/*
 * Finds the texts that C++ sources pass to translation calls and compares them with the entries of
 * each language's fragment files. collectSourceTexts walks the source tree and runs a
 * SourceScanner over each file, keeping one text for each spelling regardless of case.
 * folderEntries does the like for a language folder, with parseFragment reading each fragment line
 * by line. checkTranslations, missingTexts and unusedEntries then compare the two lists through
 * caseless keys. Problems are appended to lists the caller passes in, and reading goes on after
 * each, so one run can report many.
 */
#include "TranslationCatalogue.h"

#include <map>
#include <optional>

namespace TranslationCatalogue
{
namespace
{
constexpr const char* fragmentPattern = "*.strings";

bool isIdentifierChar (char c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_';
}

/** Reads C++ source text: skips comments and literals it is not asked for, and
    decodes the literals that follow a translation call. Works on the UTF-8
    bytes, so texts keep their non-ASCII characters. */
class SourceScanner
{
public:
    SourceScanner (const juce::String& contents, const juce::String& file, std::vector<Problem>& problemList)
        : source (contents.toStdString())
        , fileName (file)
        , problems (problemList)
    {
    }

    // Comments and literals are skipped before words are looked at, so a call name inside them is
    // not taken for a call.
    std::vector<SourceText> scan()
    {
        while (pos < source.size())
        {
            if (skipCommentOrLiteral())
                continue;
            const char c = source[pos];
            // Words are read whole and only from their first character, so a longer name such as
            // MY_TRANS does not match at its end.
            if (isIdentifierChar (c) && (pos == 0 || !isIdentifierChar (source[pos - 1])))
            {
                const auto start = pos;
                while (pos < source.size() && isIdentifierChar (source[pos]))
                    ++pos;
                const auto word = source.substr (start, pos - start);
                if (isTranslationCall (word, start))
                    readCall();
                continue;
            }
            ++pos;
        }
        // Hands over the collected list and leaves pos at the end, so a scanner serves for one
        // scan.
        return std::move (found);
    }

private:
    bool isTranslationCall (const std::string& word, size_t start) const
    {
        if (word != "TRANS" && word != "NEEDS_TRANS" && word != "translate")
            return false;
        // The two upper-case names count whatever stands before them; only "translate" needs a
        // look at its context.
        if (word != "translate")
            return true;
        // A member function of that name (mappings->translate, x.translate) is not the global one.
        auto before = start;
        // Spaces and line breaks may stand between the name and the operator before it.
        while (before > 0 && juce::CharacterFunctions::isWhitespace (source[before - 1]))
            --before;
        if (before >= 1 && source[before - 1] == '.')
            return false;
        if (before >= 2 && source[before - 2] == '-' && source[before - 1] == '>')
            return false;
        // Of the qualified forms only juce::translate counts; Other::translate and a bare
        // ::translate do not.
        if (before >= 2 && source.compare (before - 2, 2, "::") == 0)
            return before >= 6 && source.compare (before - 6, 6, "juce::") == 0;
        return true;
    }

    // Called with pos just after the call's name. Leaves pos where reading stopped, so scan goes
    // on inside the arguments and still finds a call nested there.
    void readCall()
    {
        // Taken before anything is skipped, so the place reported is the line of the call's name
        // even when its text starts further down.
        const auto line = lineAt (pos);
        skipSpaceAndComments();
        if (pos >= source.size() || source[pos] != '(')
            return;
        ++pos;
        skipSpaceAndComments();

        std::string text;
        bool anyLiteral = false;
        // Neighbouring literals are joined as the compiler joins them: "Save " "file" becomes one
        // text, Save file. Comments between them do not matter.
        while (auto literal = readStringLiteral())
        {
            text += *literal;
            anyLiteral = true;
            skipSpaceAndComments();
        }
        if (!anyLiteral)
            return; // a text made at run time: its table marks its literals

        const auto where = fileName + ":" + juce::String (line);
        // After the literals only the end of the call or a further argument may follow. In TRANS
        // ("Save " + name) the plus sign ends up here, and the half text is reported instead of
        // collected.
        if (pos >= source.size() || (source[pos] != ')' && source[pos] != ','))
        {
            // The empty first field is the language: a problem in the sources belongs to none.
            problems.push_back ({ {},
                                  where + ": the text is joined to something else inside the call; "
                                          "translate the literal alone" });
            return;
        }
        // Decoding waits until all the pieces are joined, because one character's UTF-8 bytes may
        // come from several escapes.
        auto decoded = juce::String::fromUTF8 (text.data(), (int)text.size());
        // Tested after the escapes are resolved: a source "\n" is a line break by now and passes,
        // while "\\" has become a real backslash. splitEntry refuses an escaped backslash, so no
        // entry could match such a text.
        if (decoded.containsChar ('\\'))
        {
            problems.push_back ({ {}, where + ": \"" + decoded + "\" holds a backslash, which a translation cannot" });
            return;
        }
        found.push_back ({ decoded, where });
    }

    /** A string literal at pos (ordinary or u8, not raw), decoded; pos moves past it. */
    std::optional<std::string> readStringLiteral()
    {
        auto start = pos;
        if (source.compare (start, 2, "u8") == 0)
            start += 2;
        // Without an opening quote pos stays where it was, prefix included, so the caller can look
        // at the same place again.
        if (start >= source.size() || source[start] != '"')
            return std::nullopt;
        pos = start + 1;
        std::string text;
        while (pos < source.size() && source[pos] != '"')
        {
            char c = source[pos++];
            // Escapes are taken out here, so an escaped quote does not reach the loop's test and
            // end the literal early.
            if (c == '\\' && pos < source.size())
                text += decodeEscape();
            else
                text += c;
        }
        ++pos;
        return text;
    }

    // Called with pos just after the backslash; moves it past the whole escape.
    std::string decodeEscape()
    {
        const char c = source[pos++];
        switch (c)
        {
        case 'n':
            return "\n";
        case 't':
            return "\t";
        case 'r':
            return "\r";
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        {
            // An octal escape has at most three digits, this one and two more. For \101 the value
            // goes 1, 8, 65, which is "A".
            int value = c - '0';
            for (int i = 0; i < 2 && pos < source.size() && source[pos] >= '0' && source[pos] <= '7'; ++i)
                value = value * 8 + (source[pos++] - '0');
            return std::string (1, (char)value);
        }
        case 'x':
        {
            // A hex escape runs on for as long as hex digits follow, as in C++. Each yields one
            // byte, so \xc3\xa9 gives the two bytes that readCall later decodes as one character.
            int value = 0;
            for (int digit; pos < source.size() &&
                            (digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar)source[pos])) >= 0;
                 ++pos)
                value = value * 16 + digit;
            return std::string (1, (char)value);
        }
        default:
            return std::string (1, c); // \" \' \\ \?
        }
    }

    /** Moves past a comment, a character literal or a string literal at pos. */
    bool skipCommentOrLiteral()
    {
        if (source.compare (pos, 2, "//") == 0)
        {
            const auto end = source.find ('\n', pos);
            // Stops on the line break rather than after it; callers pass over it as white space.
            pos = end == std::string::npos ? source.size() : end;
            return true;
        }
        if (source.compare (pos, 2, "/*") == 0)
        {
            const auto end = source.find ("*/", pos + 2);
            pos = end == std::string::npos ? source.size() : end + 2;
            return true;
        }
        // Has to come before the test for an ordinary quote, because a raw string may hold quotes
        // and backslashes that mean nothing. The check of the character before keeps a name that
        // ends in R from counting as the prefix.
        if (source[pos] == 'R' && source.compare (pos + 1, 1, "\"") == 0 &&
            (pos == 0 || !isIdentifierChar (source[pos - 1])))
        {
            const auto open = source.find ('(', pos);
            if (open != std::string::npos)
            {
                // The delimiter between the quote and the bracket is part of the end mark: R"x( is
                // closed only by )x".
                const auto closing = ")" + source.substr (pos + 2, open - pos - 2) + "\"";
                const auto end = source.find (closing, open);
                pos = end == std::string::npos ? source.size() : end + closing.size();
                return true;
            }
        }
        if (source[pos] == '"')
        {
            // Only the move of pos is wanted here; the decoded text is dropped.
            readStringLiteral();
            return true;
        }
        // A character literal, but not a digit separator (1'000).
        if (source[pos] == '\'' && (pos == 0 || !juce::CharacterFunctions::isLetterOrDigit (source[pos - 1])))
        {
            ++pos;
            // A backslash takes the next character with it, so the quote in '\'' does not end the
            // literal early.
            while (pos < source.size() && source[pos] != '\'')
                pos += source[pos] == '\\' ? 2 : 1;
            ++pos;
            return true;
        }
        return false;
    }

    void skipSpaceAndComments()
    {
        // Space and comments may alternate, so this repeats until neither is at pos. The test
        // ensures skipCommentOrLiteral meets a comment here and does not swallow the string
        // literal that readCall is after.
        for (;;)
        {
            while (pos < source.size() && juce::CharacterFunctions::isWhitespace (source[pos]))
                ++pos;
            if (source.compare (pos, 2, "//") != 0 && source.compare (pos, 2, "/*") != 0)
                return;
            skipCommentOrLiteral();
        }
    }

    int lineAt (size_t offset) const
    {
        // Counts line breaks from the start of the file, so the first line is 1.
        return 1 + (int)std::count (source.begin(), source.begin() + (std::ptrdiff_t)offset, '\n');
    }

    const std::string source;
    const juce::String fileName;
    // The caller's list, held by reference: it has to outlive the scanner, and several scans can
    // add to the same one.
    std::vector<Problem>& problems;
    std::vector<SourceText> found;
    // The one read position that the scanning methods share; each looks at the source from here
    // and moves it past what it has used.
    size_t pos = 0;
};

bool isSkippedFolder (const juce::File& root, const juce::File& folder)
{
    const auto relative = folder.getRelativePathFrom (root);
    const auto name = folder.getFileName();
    // Folders starting with a dot are skipped at any depth, the names in the next test only
    // directly below the root: build-debug is left out there, but src/tests is scanned.
    if (name.startsWithChar ('.'))
        return true;
    if (folder.getParentDirectory() == root && (name.startsWith ("build") || name == "tests" || name == "resources"))
        return true;
    return relative == "tools/translations";
}

void collectFiles (const juce::File& root, const juce::File& folder, juce::Array<juce::File>& files)
{
    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false);
    // Sorting fixes the order of the texts, and with it which place is reported for a text that
    // occurs more than once.
    children.sort();
    for (const auto& child : children)
    {
        if (child.isDirectory())
        {
            if (!isSkippedFolder (root, child))
                collectFiles (root, child, files);
        }
        else if (child.hasFileExtension ("h;cpp"))
            files.add (child);
    }
}

/** "text" = "translation" with the two texts between quotes as written, or nothing. */
std::optional<std::pair<juce::String, juce::String>> splitEntry (const juce::String& line)
{
    // Reads a quoted text from i; i ends past the closing quote. Only the escapes
    // the translation reader resolves are allowed.
    auto quoted = [&line] (int& i) -> std::optional<juce::String>
    {
        if (line[i] != '"')
            return std::nullopt;
        juce::String text;
        for (++i; i < line.length(); ++i)
        {
            const auto c = line[i];
            if (c == '"')
            {
                ++i;
                return text;
            }
            if (c == '\\')
            {
                // A backslash at the very end of the line reads the terminating null here and so
                // falls to the default case.
                const auto next = line[++i];
                switch (next)
                {
                case '"':
                case '\'':
                    text << juce::String::charToString (next);
                    break;
                case 't':
                    text << "\t";
                    break;
                case 'r':
                    text << "\r";
                    break;
                case 'n':
                    text << "\n";
                    break;
                default:
                    return std::nullopt;
                }
            }
            else
                text << juce::String::charToString (c);
        }
        // The line ended before a closing quote.
        return std::nullopt;
    };

    int i = 0;
    auto key = quoted (i);
    // The separator is exactly one space, an equals sign and one space. For "Open" = "Auf" the key
    // leaves i at 6, and the translation starts at 9.
    if (!key || line.substring (i, i + 3) != " = ")
        return std::nullopt;
    i += 3;
    auto translation = quoted (i);
    // Nothing may follow the closing quote, not even a space.
    if (!translation || i != line.length())
        return std::nullopt;
    return std::make_pair (*key, *translation);
}

juce::String caseless (const juce::String& key)
{
    // Every comparison of texts and keys here goes through this form, so "Open" and "open" count
    // as one text. A lookup that left it out would disagree with the others.
    return key.toLowerCase();
}
} // namespace

std::vector<SourceText> scanSource (const juce::String& contents, const juce::String& fileName,
                                    std::vector<Problem>& problems)
{
    return SourceScanner (contents, fileName, problems).scan();
}

std::vector<SourceText> collectSourceTexts (const juce::File& root, std::vector<Problem>& problems)
{
    juce::Array<juce::File> files;
    collectFiles (root, root, files);

    std::vector<SourceText> texts;
    // Only whether a key was new is used. The first place a text is found supplies its spelling
    // and its place; later ones are dropped.
    std::map<juce::String, size_t> seen;
    for (const auto& file : files)
        for (auto& text : scanSource (file.loadFileAsString(), file.getRelativePathFrom (root), problems))
            if (seen.emplace (caseless (text.text), texts.size()).second)
                texts.push_back (std::move (text));
    return texts;
}

std::vector<Entry> parseFragment (const juce::String& contents, const juce::String& fileName,
                                  const juce::String& language, std::vector<Problem>& problems)
{
    juce::StringArray lines;
    // No quote characters are given, so a quote does not keep a line break from splitting. Empty
    // lines stay as tokens, and one in the middle of a fragment is reported below as not being an
    // entry.
    lines.addTokens (contents, "\n", {});
    // The last line ends with a line break, which leaves an empty token behind.
    if (lines.size() > 0 && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);

    std::vector<Entry> entries;
    std::map<juce::String, juce::String> seen;
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto where = fileName + ":" + juce::String (i + 1);
        // Tested before splitting, which would also refuse the line but with a message that hides
        // the cause.
        if (lines[i].endsWithChar ('\r'))
        {
            problems.push_back ({ language, where + ": ends in a carriage return; end lines with \\n alone" });
            continue;
        }
        const auto split = splitEntry (lines[i]);
        if (!split)
        {
            problems.push_back (
                { language, where + ": not an entry of the form \"English\" = \"translation\": " + lines[i] });
            continue;
        }
        const auto& [key, translation] = *split;
        // This is also what a line printed by the missing command meets until its empty
        // translation is filled in. The entry is left out, so checkTranslations lists the text as
        // missing too.
        if (key.isEmpty() || translation.isEmpty())
        {
            problems.push_back ({ language, where + ": \"" + escape (key) + "\" has no translation" });
            continue;
        }
        // The first entry of a key stays, and the message names its place.
        if (auto [at, added] = seen.emplace (caseless (key), where); !added)
        {
            problems.push_back ({ language, where + ": \"" + escape (key) + "\" repeats " + at->second });
            continue;
        }
        entries.push_back ({ key, translation, where });
    }
    return entries;
}

juce::String escape (const juce::String& text)
{
    // Turns a text back into the form splitEntry reads. Backslashes are not doubled, since neither
    // readCall nor splitEntry lets one through in a text. Quotes, tabs and line breaks become two
    // characters each, so the result stays on one line.
    return text.replace ("\"", "\\\"").replace ("\t", "\\t").replace ("\r", "\\r").replace ("\n", "\\n");
}

juce::Array<juce::File> languageFolders (const juce::File& translationsDir)
{
    // Each folder directly below counts as a language, and its name is the language named in the
    // problems.
    auto folders = translationsDir.findChildFiles (juce::File::findDirectories, false);
    folders.sort();
    return folders;
}

namespace
{
std::vector<Entry> folderEntries (const juce::File& folder, std::vector<Problem>& problems)
{
    const auto language = folder.getFileName();
    auto fragments = folder.findChildFiles (juce::File::findFiles, false, fragmentPattern);
    fragments.sort();

    std::vector<Entry> entries;
    // parseFragment has already dropped repeats within a file, so what this map catches are keys
    // repeated in another fragment of the same language.
    std::map<juce::String, juce::String> seen;
    for (const auto& fragment : fragments)
    {
        const auto name = language + "/" + fragment.getFileName();
        for (auto& entry : parseFragment (fragment.loadFileAsString(), name, language, problems))
        {
            if (auto [at, added] = seen.emplace (caseless (entry.key), entry.where); !added)
            {
                problems.push_back (
                    { language, entry.where + ": \"" + escape (entry.key) + "\" repeats " + at->second });
                continue;
            }
            entries.push_back (std::move (entry));
        }
    }
    return entries;
}
} // namespace

namespace
{
std::vector<SourceText> textsMissingFrom (const std::vector<Entry>& entries, const std::vector<SourceText>& texts)
{
    // Used as a set; the values are not read.
    std::map<juce::String, bool> keys;
    for (const auto& entry : entries)
        keys[caseless (entry.key)] = true;
    std::vector<SourceText> missing;
    for (const auto& text : texts)
        if (keys.count (caseless (text.text)) == 0)
            missing.push_back (text);
    return missing;
}
} // namespace

std::vector<Problem> checkTranslations (const juce::File& translationsDir, const std::vector<SourceText>& texts)
{
    std::vector<Problem> problems;
    for (const auto& folder : languageFolders (translationsDir))
    {
        const auto language = folder.getFileName();
        // folderEntries runs once, before the first pass, so a language's faulty lines are listed
        // ahead of its missing texts.
        for (const auto& text : textsMissingFrom (folderEntries (folder, problems), texts))
            problems.push_back (
                { language, language + ": missing \"" + escape (text.text) + "\" (" + text.where + ")" });
    }
    return problems;
}

std::vector<SourceText> missingTexts (const juce::File& languageFolder, const std::vector<SourceText>& texts)
{
    // Faults in the fragments are dropped here; checkTranslations is what reports them. A text
    // whose entry is faulty still comes out as missing.
    std::vector<Problem> ignored;
    return textsMissingFrom (folderEntries (languageFolder, ignored), texts);
}

std::vector<Entry> unusedEntries (const juce::File& languageFolder, const std::vector<SourceText>& texts)
{
    // The comparison of textsMissingFrom turned round: here the source texts are the known keys
    // and the entries are tested against them.
    std::map<juce::String, bool> listed;
    for (const auto& text : texts)
        listed[caseless (text.text)] = true;

    std::vector<Problem> ignored;
    std::vector<Entry> unused;
    for (auto& entry : folderEntries (languageFolder, ignored))
        if (listed.count (caseless (entry.key)) == 0)
            unused.push_back (std::move (entry));
    return unused;
}
} // namespace TranslationCatalogue
