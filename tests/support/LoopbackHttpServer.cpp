/*
 * Answers HTTP requests on the loopback interface from a table of canned responses, with one
 * background thread doing the serving. Tests fill the table through respond and redirect, and read
 * back the recorded paths and headers. The server thread accepts a connection, reads the request
 * head, looks up its path and writes the reply before accepting the next. One mutex guards the
 * table and the records; serve holds it just long enough to record and to copy the response, so
 * slow sending doesn't block a test. The aborting flag cuts off a body and is not reset once set.
 */
#include "support/LoopbackHttpServer.h"

namespace mvtest
{
LoopbackHttpServer::LoopbackHttpServer()
    : juce::Thread ("LoopbackHttpServer")
{
    // Port 0 lets the system choose a free port, so parallel test processes don't collide; the
    // chosen number is then read back for url().
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Both flags are set before the listener closes, so the delay loops in serve end early and
    // run, woken by the close, leaves instead of accepting again.
    aborting = true;
    signalThreadShouldExit();
    listener.close();
    stopThread (5000);
}

juce::String LoopbackHttpServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

void LoopbackHttpServer::respond (const juce::String& path, Response response)
{
    const std::lock_guard<std::mutex> sl (lock);
    responses[path] = std::move (response);
}

void LoopbackHttpServer::respond (const juce::String& path, const juce::String& body, int status)
{
    Response response;
    response.status = status;
    // The byte count leaves out the terminating null, so the body holds exactly the UTF-8 text.
    response.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    respond (path, std::move (response));
}

void LoopbackHttpServer::redirect (const juce::String& path, const juce::String& location, int status)
{
    Response response;
    response.status = status;
    response.headers.set ("Location", location);
    respond (path, std::move (response));
}

juce::StringArray LoopbackHttpServer::requestedPaths() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return paths;
}

juce::String LoopbackHttpServer::lastRequestHeaders() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return lastHeaders;
}

void LoopbackHttpServer::run()
{
    while (!threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr || threadShouldExit())
            return;
        serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    juce::MemoryBlock request;
    char buffer[2048];
    while (!request.toString().contains ("\r\n\r\n"))
    {
        // A client that sends nothing for two seconds is dropped before its request is recorded or
        // answered.
        if (client.waitUntilReady (true, 2000) != 1)
            return;
        const int n = client.read (buffer, (int)sizeof (buffer), false);
        if (n <= 0)
            return;
        request.append (buffer, (size_t)n);
    }
    const auto text = request.toString();
    // The text between the first two spaces: "GET /a?x=1 HTTP/1.1" gives "/a?x=1". The query is
    // part of the key, so respond must be given it too.
    const auto path = text.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

    // Copy-constructed: JUCE's MemoryBlock copy assignment hands memcpy a null
    // pointer for an empty body.
    const Response response = [&]
    {
        const std::lock_guard<std::mutex> sl (lock);
        paths.add (path);
        lastHeaders = text.fromFirstOccurrenceOf ("\r\n", false, false);
        if (auto found = responses.find (path); found != responses.end())
            return found->second;
        Response missing;
        missing.status = 404;
        return missing;
    }();

    for (int waited = 0; waited < response.delayBeforeMs && !threadShouldExit(); waited += 10)
        juce::Thread::sleep (10);

    juce::String head;
    head << "HTTP/1.1 " << response.status << " Canned\r\n";
    juce::String canned;
    for (const auto& key : response.headers.getAllKeys())
        canned << key << ": " << response.headers[key] << "\r\n";
    head << (response.headersFirst ? canned + "Server: loopback\r\n" : "Server: loopback\r\n" + canned);
    // A length other than -1 or -2 is sent as it stands, even if it differs from the body: 100
    // declared for a 10-byte body announces 100, sends 10 and closes.
    if (response.declaredLength != -2)
        head << "Content-Length: "
             << (response.declaredLength == -1 ? (juce::int64)response.body.getSize() : response.declaredLength)
             << "\r\n";
    head << "Connection: close\r\n\r\n";
    client.write (head.toRawUTF8(), (int)head.getNumBytesAsUTF8());

    const auto* data = static_cast<const char*> (response.body.getData());
    for (size_t sent = 0; sent < response.body.getSize() && !aborting;)
    {
        // The last chunk is what remains: a body of 10000 bytes in chunks of 4096 goes out as
        // 4096, 4096 and 1808.
        const auto count = std::min ((size_t)response.chunkBytes, response.body.getSize() - sent);
        if (client.write (data + sent, (int)count) != (int)count)
            return;
        sent += count;
        for (int waited = 0; waited < response.delayPerChunkMs && !aborting; waited += 5)
            juce::Thread::sleep (5);
    }
    client.close();
}
} // namespace mvtest
