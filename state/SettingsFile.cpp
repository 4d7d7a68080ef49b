/*
 * Forwards XML reading to OutsideText and writing to WholeFileWriter, and deals with files whose
 * reader had to give up on them. keepAside moves such a file away through KeptAside, then adds one
 * translated notice to the caller's list, worded by whether the move worked and by what takes the
 * file's place.
 */
#include "state/SettingsFile.h"

#include "model/OutsideText.h"
#include "model/WholeFileWriter.h"
#include "state/NoticeList.h"

namespace SettingsFile
{
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes)
{
    return OutsideText::parseXml (data, numBytes);
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return OutsideText::parseXmlFile (file.getFullPathName());
}

bool write (const juce::XmlElement& element, const juce::File& file)
{
    return WholeFileWriter::writeXml (element, file);
}

juce::File keepAside (const juce::File& file, NoticeList* notices, Replacement replacement)
{
    // getSize() is 0 for a missing file as well as for an empty one, so both leave here with no
    // move and no notice.
    if (file.getSize() <= 0)
        return {};
    const auto aside = KeptAside::move (file);
    if (notices != nullptr)
    {
        const bool backup = replacement == Replacement::backup;
        // An empty File means the move failed. That notice shows the full path, because the file
        // is still in its old place.
        if (aside != juce::File())
            notices->add ((backup
                               ? TRANS ("\"%1\" could not be read. It was set aside as \"%2\", and its last good copy "
                                        "is used instead.")
                               : TRANS ("\"%1\" could not be read. It was set aside as \"%2\", and the defaults are "
                                        "used instead."))
                              .replace ("%1", file.getFileName())
                              .replace ("%2", aside.getFullPathName()));
        else
            notices->add ((backup ? TRANS ("\"%1\" could not be read, and its last good copy is used instead. It could "
                                           "not be set aside either, so the next save will replace it.")
                                  : TRANS ("\"%1\" could not be read, and the defaults are used instead. It could not "
                                           "be set aside either, so the next save will replace it."))
                              .replace ("%1", file.getFullPathName()));
    }
    return aside;
}
} // namespace SettingsFile
