#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

/** The newest release as the release feed ("latest.json") describes it: its
    version tag, its notes and its downloadable files in feed order. Built on the
    update checker's thread and handed on by value. */
struct VersionInfo
{
    /** One downloadable file of the release. */
    struct Asset
    {
        juce::String name; // also the name the download is saved under
        juce::String url;
        juce::int64 size = 0; // bytes; 0 when unknown
    };

    juce::String tagName;
    juce::String body; // release notes, plain text
    std::vector<Asset> assets;

    /** The feed document read strictly: nothing unless it is JSON whose root is an
        object with a non-empty string "tag_name" and an array "assets" (empty is
        fine). Elements of "assets" that are not objects are skipped; a missing or
        non-string text reads as empty, a missing, negative or non-integral size as
        0. */
    static std::optional<VersionInfo> fromFeed (const juce::String& json);

    /** True when the release tagged `tag` is newer than the `running` version.
        Versions are compared by their first three "."-separated parts, each by the
        value of its leading digits; a second part of the tag holding a "b" marks a
        beta, which counts as newer whenever that part differs from the running one. */
    static bool isNewer (const juce::String& running, const juce::String& tag);

    /** The first asset, in feed order, whose name starts with
        namePrefix + tag + "-" + platform + "." (case-sensitive); null when none. */
    const Asset* findAsset (const juce::String& namePrefix, const juce::String& platform) const;
};
