#pragma once

#include <atomic>
#include <functional>
#include <juce_core/juce_core.h>
#include <map>
#include <mutex>

namespace mvtest
{
/** A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests of code that
    fetches: each path answers with a canned response, one connection at a time,
    and every request is recorded. Nothing leaves the machine. */
class LoopbackHttpServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        juce::StringPairArray headers;
        juce::MemoryBlock body;
        /** The Content-Length sent; -1: the body's size; -2: none (the body ends
            when the connection closes). */
        juce::int64 declaredLength = -1;
        int delayBeforeMs = 0;   // before the status line
        int delayPerChunkMs = 0; // between chunks of chunkBytes
        int chunkBytes = 4096;
        /** The canned headers come straight after the status line (else after a
            "Server" line, where real servers put theirs). */
        bool headersFirst = false;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    int getPort() const noexcept { return port; }
    /** "http://127.0.0.1:port" + path. */
    juce::String url (const juce::String& path) const;

    void respond (const juce::String& path, Response response);
    void respond (const juce::String& path, const juce::String& body, int status = 200);
    void redirect (const juce::String& path, const juce::String& location, int status = 302);

    /** The paths asked for so far, and the request headers of the last request. */
    juce::StringArray requestedPaths() const;
    juce::String lastRequestHeaders() const;

    /** A response's sending stops at its next chunk. */
    void abortSending() { aborting = true; }

private:
    void run() override;
    void serve (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex lock;
    std::map<juce::String, Response> responses;
    juce::StringArray paths;
    juce::String lastHeaders;
    std::atomic<bool> aborting{ false };
};
} // namespace mvtest
