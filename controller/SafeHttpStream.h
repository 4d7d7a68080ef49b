#pragma once

#include "controller/HttpGetStream.h"

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>

/** Opens an HTTP GET stream on an address that a policy admits, following
    redirects itself so that every hop is checked: JUCE's own following (libcurl)
    would go from https to plain http. Any thread; cancel may be called from
    another thread while a call of open or a read on its stream blocks. */
class SafeHttpStream
{
public:
    /** Which addresses may be fetched; checked before connecting. */
    using UrlPolicy = std::function<bool (const juce::URL&)>;

    /** The shipped policy: https only (libcurl then checks the certificate). */
    static bool httpsOnly (const juce::URL& url);

    static constexpr int maxRedirects = 5;

    explicit SafeHttpStream (UrlPolicy policyToUse = httpsOnly);
    ~SafeHttpStream();

    /** What open found. */
    struct Response
    {
        HttpGetStream* stream = nullptr; // connected, status 200, owned here until the next open;
                                         // null otherwise
        int status = 0;                  // of the last hop; 0 when none connected
        bool refused = false;            // an address (the first or a redirect's) the policy does not admit
    };

    /** Connects to url with the extra request headers, following up to maxRedirects
        redirects (301, 302, 303, 307, 308) to admitted addresses. The stream comes
        back only for a final status 200. */
    Response open (const juce::URL& url, const juce::String& extraHeaders = {});

    /** Breaks a connection or read in progress and refuses further opens. */
    void cancel();
    bool isCancelled() const;

    /** Tests: connection time-out in milliseconds (0: the platform's default). */
    int timeoutMs = 0;

private:
    HttpGetStream* connect (const juce::URL& url, const juce::String& extraHeaders);
    void dropStream();

    UrlPolicy policy;
    mutable std::mutex lock; // guards active and cancelled
    std::unique_ptr<HttpGetStream> active;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (SafeHttpStream)
};
