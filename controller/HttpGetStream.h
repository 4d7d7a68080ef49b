#pragma once

#include <atomic>
#include <juce_core/juce_core.h>
#include <vector>

/** One HTTP GET over libcurl that follows no redirect and keeps every response
    header. JUCE 7.0.5's own libcurl stream loses the first header line after the
    status line (so a "Location" sent first goes missing), and its waits cannot be
    broken from another thread until the network answers; this stream is woken at
    once by cancel. connect and the reads run on one thread; cancel may be called
    from any other while the stream exists. */
class HttpGetStream : public juce::InputStream
{
public:
    /** connectTimeoutMs 0: libcurl's default; otherwise also a transfer slower than
        100 bytes a second for that long fails, as JUCE's stream does. */
    HttpGetStream (const juce::URL& url, const juce::String& extraHeaders, int connectTimeoutMs = 0);
    ~HttpGetStream() override;

    /** Sends the request and waits for the final response's headers. False when no
        response came: no connection, a time-out, a cancel. */
    bool connect();
    /** The status of the response connect waited for; 0 before. */
    int getStatusCode() const noexcept { return statusCode; }
    /** The first header of that name (compared without regard to case), or empty. */
    juce::String getResponseHeader (const juce::String& name) const;
    /** The transfer broke off (network, time-out, cancel); the body's normal end is
        no error. */
    bool isError() const;
    /** Breaks a wait on the network in connect or read; both then give up. */
    void cancel();
    bool isCancelled() const noexcept { return cancelled.load(); }

    juce::int64 getTotalLength() override; // the declared Content-Length, or -1
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    /** Only the current position: the stream cannot go back and does not skip. */
    bool setPosition (juce::int64 newPosition) override { return newPosition == position; }

private:
    /** One round of libcurl's work, then a wait for the network of at most a
        second that cancel cuts short. False once nothing more can come. */
    bool step();
    size_t takeHeader (const char* data, size_t size);
    size_t takeBody (const char* data, size_t size);
    static size_t headerCallback (char*, size_t, size_t, void*);
    static size_t bodyCallback (char*, size_t, size_t, void*);

    void* easy = nullptr;           // CURL*
    void* multi = nullptr;          // CURLM*
    void* requestHeaders = nullptr; // curl_slist*
    bool started = false, finished = false, failed = false, headersDone = false;
    int statusCode = 0;
    juce::StringArray headerLines; // of the latest response: "name: value"
    std::vector<char> pending;     // body bytes not yet read
    size_t pendingStart = 0;
    juce::int64 position = 0;
    std::atomic<bool> cancelled{ false };

    JUCE_DECLARE_NON_COPYABLE (HttpGetStream)
};
