/*
 * Opens an HTTP GET stream and follows redirects itself, so that the policy can judge every
 * address before it is contacted. open loops over the hops and connect makes one connection at a
 * time, held in active. The lock guards active and cancelled, which lets cancel on another thread
 * break a blocking connect. The stream in a response stays owned by this object and ends with the
 * next open or the destructor.
 */
#include "controller/SafeHttpStream.h"

namespace
{
bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/** The address a "Location" header names, relative ones taken against the
    address that answered. */
juce::URL resolveLocation (const juce::URL& from, const juce::String& location)
{
    const auto target = location.trim();
    if (target.startsWith ("//"))
        return juce::URL (from.getScheme() + ":" + target);
    if (target.startsWithChar ('/'))
    {
        const auto port = from.getPort();
        return juce::URL (from.getScheme() + "://" + from.getDomain() + (port > 0 ? ":" + juce::String (port) : "") +
                          target);
    }
    return juce::URL (target);
}
} // namespace

bool SafeHttpStream::httpsOnly (const juce::URL& url)
{
    return url.getScheme() == "https" && url.getDomain().isNotEmpty();
}

SafeHttpStream::SafeHttpStream (UrlPolicy policyToUse)
    : policy (std::move (policyToUse))
{
}

SafeHttpStream::~SafeHttpStream()
{
    dropStream();
}

void SafeHttpStream::cancel()
{
    const std::lock_guard<std::mutex> sl (lock);
    cancelled = true;
    if (active != nullptr)
        active->cancel();
}

bool SafeHttpStream::isCancelled() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return cancelled;
}

void SafeHttpStream::dropStream()
{
    // Declared outside the locked block, so the stream is destroyed after the lock is released and
    // cancel needn't wait for it.
    std::unique_ptr<HttpGetStream> old;
    {
        const std::lock_guard<std::mutex> sl (lock);
        old = std::move (active);
    }
}

HttpGetStream* SafeHttpStream::connect (const juce::URL& url, const juce::String& extraHeaders)
{
    dropStream();
    auto stream = std::make_unique<HttpGetStream> (url, extraHeaders, timeoutMs);
    HttpGetStream* raw = stream.get();
    {
        const std::lock_guard<std::mutex> sl (lock);
        // Checked under the lock that also publishes the stream, so a cancel either is seen here
        // or finds the stream in active.
        if (cancelled)
            return nullptr;
        active = std::move (stream);
    }
    // Connecting blocks; a cancel meanwhile breaks it through active.
    if (!raw->connect() || isCancelled())
    {
        dropStream();
        return nullptr;
    }
    return raw;
}

SafeHttpStream::Response SafeHttpStream::open (const juce::URL& url, const juce::String& extraHeaders)
{
    Response response;
    auto address = url;
    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        // A missing policy refuses everything.
        if (policy == nullptr || !policy (address))
        {
            dropStream();
            response.refused = true;
            return response;
        }
        auto* stream = connect (address, extraHeaders);
        if (stream == nullptr)
            return response;
        response.status = stream->getStatusCode();
        if (response.status == 200)
        {
            response.stream = stream;
            return response;
        }
        // Copied out before dropStream destroys the stream it comes from.
        const auto location = stream->getResponseHeader ("Location");
        dropStream();
        if (!isRedirect (response.status) || location.isEmpty())
            return response;
        address = resolveLocation (address, location);
    }
    return response; // too many redirects
}
