#include "controller/ExternalLinkOpener.h"

namespace
{
bool hasBlankOrControl (const juce::String& text)
{
    for (auto c : text)
        if (c <= ' ' || c == 0x7f || juce::CharacterFunctions::isWhitespace (c))
            return true;
    return false;
}
} // namespace

ExternalLinkOpener::ExternalLinkOpener()
    : starter ([this] (const juce::StringArray& arguments) { return children.start (arguments); })
{
}

ExternalLinkOpener::ExternalLinkOpener (Starter starterToUse)
    : starter (std::move (starterToUse))
{
}

bool ExternalLinkOpener::isPlainMailAddress (const juce::String& address)
{
    // One local part and one domain of the everyday characters: no "?" header
    // fields (which could add recipients or attach files), no second address, no
    // escapes that a mail client would decode into either.
    const auto at = address.indexOfChar ('@');
    if (at <= 0 || at != address.lastIndexOfChar ('@') || at == address.length() - 1)
        return false;
    return address.substring (0, at).containsOnly (
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-") &&
           address.substring (at + 1).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-");
}

bool ExternalLinkOpener::isOpenable (const juce::String& link)
{
    if (link.isEmpty() || hasBlankOrControl (link))
        return false;
    if (link.startsWithIgnoreCase ("mailto:"))
        return isPlainMailAddress (link.fromFirstOccurrenceOf (":", false, false));
    for (const auto* scheme : { "https://", "http://" })
        if (link.startsWithIgnoreCase (scheme))
        {
            // A host must follow: nothing empty, no local path behind a third "/".
            const auto rest = link.substring (juce::String (scheme).length());
            return rest.isNotEmpty() && !rest.startsWithChar ('/');
        }
    return false;
}

bool ExternalLinkOpener::open (const juce::String& link)
{
    if (!isOpenable (link) || starter == nullptr)
        return false;
    // The link starts with its scheme, so the opener never reads it as an option.
    return starter (juce::StringArray (LocalDocumentLauncher::openerProgram, link));
}
