#include "controller/VersionInfo.h"

#include "model/JsonReader.h"

#include <cmath>

namespace
{
juce::String textOf (const juce::var& value)
{
    return value.isString() ? value.toString() : juce::String();
}

juce::int64 sizeOf (const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return std::max<juce::int64> (0, (juce::int64)value);
    if (value.isDouble())
    {
        // Integers beyond the int range arrive as doubles; 2^63 itself does not fit.
        const double d = value;
        if (std::isfinite (d) && d > 0.0 && d < 9.2e18 && std::floor (d) == d)
            return (juce::int64)d;
    }
    return 0;
}

/** The value of the part's leading decimal digits; 0 without any. Digits past
    what an int holds do not wrap: the value stops growing there. */
juce::int64 numberOf (const juce::String& part)
{
    constexpr juce::int64 ceiling = (juce::int64)1 << 53;
    juce::int64 value = 0;
    for (auto p = part.getCharPointer(); !p.isEmpty() && juce::CharacterFunctions::isDigit (*p); ++p)
        value = std::min (ceiling, value * 10 + (*p - '0'));
    return value;
}
} // namespace

std::optional<VersionInfo> VersionInfo::fromFeed (const juce::String& json)
{
    juce::var root;
    // An array is an object to juce::var; only a real object counts.
    if (!JsonReader::parse (json, root) || root.getDynamicObject() == nullptr)
        return std::nullopt;
    const auto tag = root.getProperty ("tag_name", {});
    const auto assets = root.getProperty ("assets", {});
    if (!tag.isString() || tag.toString().isEmpty() || !assets.isArray())
        return std::nullopt;

    VersionInfo info;
    info.tagName = tag.toString();
    info.body = textOf (root.getProperty ("body", {}));
    for (const auto& element : *assets.getArray())
    {
        if (element.getDynamicObject() == nullptr)
            continue;
        info.assets.push_back ({ textOf (element.getProperty ("name", {})), textOf (element.getProperty ("url", {})),
                                 sizeOf (element.getProperty ("size", {})) });
    }
    return info;
}

bool VersionInfo::isNewer (const juce::String& running, const juce::String& tag)
{
    juce::StringArray r, t;
    r.addTokens (running, ".", {});
    t.addTokens (tag, ".", {});
    // A part that does not exist reads as empty text.
    const auto part = [] (const juce::StringArray& parts, int i)
    { return i < parts.size() ? parts[i] : juce::String(); };

    if (numberOf (part (r, 0)) != numberOf (part (t, 0)))
        return numberOf (part (r, 0)) < numberOf (part (t, 0));
    if (part (t, 1).containsChar ('b'))
        return !part (r, 1).equalsIgnoreCase (part (t, 1));
    if (numberOf (part (r, 1)) != numberOf (part (t, 1)))
        return numberOf (part (r, 1)) < numberOf (part (t, 1));
    if (r.size() >= 3 && t.size() >= 3)
        return numberOf (part (r, 2)) < numberOf (part (t, 2));
    return t.size() >= 3 && r.size() < 3;
}

const VersionInfo::Asset* VersionInfo::findAsset (const juce::String& namePrefix, const juce::String& platform) const
{
    const auto prefix = namePrefix + tagName + "-" + platform + ".";
    for (const auto& asset : assets)
        if (asset.name.startsWith (prefix))
            return &asset;
    return nullptr;
}
