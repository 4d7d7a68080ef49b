/*
 * Fetches one URL as a blocking pull stream, driving a libcurl multi handle step by step so that a
 * wait can be broken off. The constructor only configures the transfer; the first connect, read or
 * getTotalLength starts it. Each step lets libcurl run, its callbacks fill the header lines and
 * the pending buffer, and read hands bytes out of that buffer. Once the failed, finished or
 * cancelled flag is set, step refuses to continue, which ends the loops that wait on it. Redirects
 * are not followed, so the caller sees their status and headers.
 */
#include "controller/HttpGetStream.h"

#include <cstring>
#include <curl/curl.h>

namespace
{
// The longest a wait for the network lasts before libcurl's timers are served
// again; cancel wakes it earlier.
constexpr int pollMs = 1000;
// As JUCE's stream: with a time-out, a transfer slower than this fails.
constexpr long lowSpeedBytesPerSecond = 100;

CURL* asEasy (void* p)
{
    return static_cast<CURL*> (p);
}
CURLM* asMulti (void* p)
{
    return static_cast<CURLM*> (p);
}

// The local static runs curl_global_init once, even if several threads build their first stream
// together; its result, failure included, is kept for later calls.
bool globalInit()
{
    static const bool done = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return done;
}

/** The status of a status line "HTTP/1.1 302 Found"; 0 when there is none. */
int statusOf (const juce::String& line)
{
    // getIntValue stops at the first character that is no digit, so "302 Found" gives 302.
    return line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
}
} // namespace

HttpGetStream::HttpGetStream (const juce::URL& url, const juce::String& extraHeaders, int connectTimeoutMs)
{
    if (!globalInit())
    {
        failed = true;
        return;
    }
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (easy == nullptr || multi == nullptr)
    {
        failed = true;
        return;
    }

    auto* e = asEasy (easy);
    const auto address = url.toString (true);
    const auto agent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    // libcurl copies string options, so address and agent need not outlive the constructor.
    // CURLOPT_NOSIGNAL keeps it from using signals for time-outs, which matters in a threaded
    // program.
    bool ok = curl_easy_setopt (e, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_USERAGENT, agent.toRawUTF8()) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_HEADERFUNCTION, &HttpGetStream::headerCallback) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_HEADERDATA, this) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_WRITEFUNCTION, &HttpGetStream::bodyCallback) == CURLE_OK &&
              curl_easy_setopt (e, CURLOPT_WRITEDATA, this) == CURLE_OK;
    if (ok && connectTimeoutMs > 0)
    {
        // Rounded up to whole seconds, since a low-speed time of 0 would switch the check off:
        // 1500 ms gives 2, and 1 ms gives 1.
        const long seconds = ((long)connectTimeoutMs + 999) / 1000;
        ok = curl_easy_setopt (e, CURLOPT_CONNECTTIMEOUT_MS, (long)connectTimeoutMs) == CURLE_OK &&
             curl_easy_setopt (e, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond) == CURLE_OK &&
             curl_easy_setopt (e, CURLOPT_LOW_SPEED_TIME, seconds) == CURLE_OK;
    }

    curl_slist* list = nullptr;
    for (const auto& line : juce::StringArray::fromLines (extraHeaders))
        if (line.trim().isNotEmpty())
            if (auto* longer = curl_slist_append (list, line.trim().toRawUTF8()))
                list = longer;
    // libcurl does not copy the header list, so it is kept here and freed only after the easy
    // handle is gone.
    requestHeaders = list;
    if (ok && list != nullptr)
        ok = curl_easy_setopt (e, CURLOPT_HTTPHEADER, list) == CURLE_OK;

    failed = !ok || curl_multi_add_handle (asMulti (multi), e) != CURLM_OK;
}

HttpGetStream::~HttpGetStream()
{
    // The easy handle must leave the multi handle before either is cleaned up.
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle (asMulti (multi), asEasy (easy));
    if (easy != nullptr)
        curl_easy_cleanup (asEasy (easy));
    if (multi != nullptr)
        curl_multi_cleanup (asMulti (multi));
    curl_slist_free_all (static_cast<curl_slist*> (requestHeaders));
}

void HttpGetStream::cancel()
{
    // The flag is set before the wake-up, so that a poll cut short by it finds the flag when step
    // checks again.
    cancelled = true;
    if (multi != nullptr)
        curl_multi_wakeup (asMulti (multi));
}

// Runs the transfer once and waits for activity if nothing is ready. True means the caller should
// test its own condition and may call again; false means no further step will help.
bool HttpGetStream::step()
{
    if (failed || finished || cancelled)
        return false;

    int running = 0;
    if (curl_multi_perform (asMulti (multi), &running) != CURLM_OK)
    {
        failed = true;
        return false;
    }
    int queued = 0;
    while (auto* message = curl_multi_info_read (asMulti (multi), &queued))
        if (message->msg == CURLMSG_DONE)
        {
            finished = true;
            // The transfer's own outcome arrives in this message, not in the result of
            // curl_multi_perform. An HTTP status such as 404 still counts as CURLE_OK here.
            failed = message->data.result != CURLE_OK;
        }
    if (finished || cancelled)
        return false;
    // Something may have arrived already; the caller looks before waiting again.
    if (headersDone && pending.size() > pendingStart)
        return true;
    if (curl_multi_poll (asMulti (multi), nullptr, 0, pollMs, nullptr) != CURLM_OK)
    {
        failed = true;
        return false;
    }
    return !cancelled;
}

bool HttpGetStream::connect()
{
    if (!started)
    {
        started = true;
        // A short response can finish in the very step that completes its headers. step then
        // returns false, so success is judged by headersDone and not by how the loop ended.
        while (!headersDone && step())
        {
        }
        if (headersDone)
        {
            long code = 0;
            if (curl_easy_getinfo (asEasy (easy), CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
                statusCode = (int)code;
        }
    }
    return headersDone && !cancelled;
}

juce::String HttpGetStream::getResponseHeader (const juce::String& name) const
{
    for (const auto& line : headerLines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

bool HttpGetStream::isError() const
{
    return failed || cancelled;
}

juce::int64 HttpGetStream::getTotalLength()
{
    if (!connect())
        return -1;
    // libcurl also reports -1 when the server sent no length.
    curl_off_t length = -1;
    if (curl_easy_getinfo (asEasy (easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return (juce::int64)length;
}

bool HttpGetStream::isExhausted()
{
    return pending.size() == pendingStart && (finished || isError());
}

// Blocks until some bytes are there and returns what has arrived, which may be fewer than asked
// for. Bytes received before a failed transfer are still handed out; 0 follows once they are used
// up.
int HttpGetStream::read (void* destBuffer, int maxBytesToRead)
{
    if (maxBytesToRead <= 0 || !connect())
        return 0;
    while (pending.size() == pendingStart && step())
    {
    }
    if (cancelled)
        return 0;

    const auto count = std::min ((size_t)maxBytesToRead, pending.size() - pendingStart);
    if (count > 0)
        std::memcpy (destBuffer, pending.data() + pendingStart, count);
    // Reading moves an index instead of erasing from the front. With 10 bytes pending, a read of 4
    // sets it to 4, and a read of the other 6 empties the buffer and resets it to 0.
    pendingStart += count;
    if (pendingStart == pending.size())
    {
        pending.clear();
        pendingStart = 0;
    }
    position += (juce::int64)count;
    return (int)count;
}

// libcurl passes one whole header line per call. The full size must be returned, as any other
// value makes it abort the transfer.
size_t HttpGetStream::takeHeader (const char* data, size_t size)
{
    const auto line = juce::String::fromUTF8 (data, (int)size).trimEnd();
    if (line.startsWith ("HTTP/"))
    {
        // A new response (after a "100 Continue", say): only its own headers count.
        headerLines.clear();
        headersDone = false;
        // The status is needed before the blank line arrives: after 100 that line leaves
        // headersDone false, after 200 it sets it.
        statusCode = statusOf (line);
    }
    else if (line.isEmpty())
    {
        // The end of a response's headers; an interim 1xx response is followed by another.
        if (statusCode >= 200)
            headersDone = true;
    }
    else
        headerLines.add (line);
    return size;
}

// Appends, because one curl_multi_perform may deliver several blocks before read takes any.
size_t HttpGetStream::takeBody (const char* data, size_t size)
{
    pending.insert (pending.end(), data, data + size);
    return size;
}

size_t HttpGetStream::headerCallback (char* data, size_t itemSize, size_t count, void* self)
{
    return static_cast<HttpGetStream*> (self)->takeHeader (data, itemSize * count);
}

size_t HttpGetStream::bodyCallback (char* data, size_t itemSize, size_t count, void* self)
{
    auto* stream = static_cast<HttpGetStream*> (self);
    // A cancelled transfer stops taking data: libcurl then ends it.
    if (stream->cancelled)
        return 0;
    return stream->takeBody (data, itemSize * count);
}
