#include "model/WholeFileWriter.h"

namespace
{
constexpr int writeBufferBytes = 16384;
} // namespace

bool WholeFileWriter::writeBytes (const void* data, size_t size, const juce::File& target)
{
    return writeStreamed (target, [&] (juce::OutputStream& out) { return out.write (data, size); });
}

bool WholeFileWriter::writeStreamed (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    juce::TemporaryFile temporary (target);
    juce::int64 written = 0;
    {
        juce::FileOutputStream out (temporary.getFile(), writeBufferBytes);
        if (!out.openedOk() || !write (out))
            return false;
        out.flush(); // an fsync on POSIX
        if (out.getStatus().failed())
            return false;
        written = out.getPosition();
    }
    // The stream reports no error when the disk took only part of its last write
    // (XmlElement::writeTo (File) trusts it and renames a cut file over the old
    // one), so the length on disk decides.
    return temporary.getFile().getSize() == written && temporary.overwriteTargetFileWithTemporary();
}

bool WholeFileWriter::writeXml (const juce::XmlElement& element, const juce::File& target)
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true; // declaration with encoding "UTF-8"
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return writeBytes (text.getData(), text.getDataSize(), target);
}
