// Outside links go to the desktop's opener as one argument, and only web links and
// mail links to one plain address.
#include "controller/ExternalLinkOpener.h"

#include <gtest/gtest.h>

// The opener gets its start function from outside, so the test records the argument lists and no
// program runs.
TEST (ExternalLinkOpener, OpensOnlyWebAndPlainMailLinksEachAsOneArgument)
{
    std::vector<juce::StringArray> started;
    ExternalLinkOpener opener (
        [&] (const juce::StringArray& args)
        {
            started.push_back (args);
            return true;
        });

    const struct
    {
        const char* link;
        bool opened;
    } cases[] = {
        { "https://marovin.example/privacy", true },
        { "HTTP://marovin.example/", true },
        { "mailto:support@marovin.example", true },
        // Quotes, command substitution and backticks stay inside the one argument.
        { "https://marovin.example/a'b\"c$(id)`uname`;ls", true },
        { "mailto:support@marovin.example?attach=/home/user/.ssh/id_rsa", false },
        { "mailto:a@b.example,c@d.example", false },
        { "mailto:support%40marovin.example%3Fattach=x", false },
        { "mailto:@marovin.example", false },
        { "file:///etc/passwd", false },
        { "https:///etc/passwd", false },
        { "https://", false },
        { "javascript:alert(1)", false },
        { "/usr/bin/xterm", false },
        { "-e https://marovin.example", false },
        { "https://marovin.example/a b", false },
        { "https://marovin.example/\nrm", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        started.clear();
        EXPECT_EQ (opener.open (c.link), c.opened) << c.link;
        if (c.opened)
        {
            // A refused link must not reach the start function at all, and an accepted one reaches
            // it exactly once with its text unchanged.
            ASSERT_EQ (started.size(), 1u) << c.link;
            EXPECT_EQ (started[0], juce::StringArray ("xdg-open", c.link)) << c.link;
        }
        else
        {
            EXPECT_TRUE (started.empty()) << c.link;
        }
    }

    ExternalLinkOpener failing ([] (const juce::StringArray&) { return false; });
    EXPECT_FALSE (failing.open ("https://marovin.example/")) << "a program that did not start is reported";
}
