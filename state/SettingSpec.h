#pragma once

#include "model/ValueTally.h"
#include "state/SettingsText.h"

#include <array>
#include <limits>
#include <span>
#include <variant>

/** One stored setting of a settings record (`Owner`): its attribute key, the member
    that holds it, its factory value and the range a stored value must lie in.

    A record lists all of its settings once, in a constexpr table of these; the
    defaults, the reader and the writer below all walk that table, so a setting
    cannot be given a default and then be forgotten by the writer, or be written
    under one name and read under another. The table order is the attribute order
    of the written element. */
template <typename Owner>
struct SettingSpec
{
    /** One element of a fixed-size int list kept under numbered keys. */
    struct IntElement
    {
        std::array<int, 4> Owner::*list;
        std::size_t index;
    };

    using Field = std::variant<bool Owner::*, int Owner::*, juce::uint64 Owner::*, float Owner::*, double Owner::*,
                               juce::String Owner::*, IntElement>;
    using Value = std::variant<bool, int, juce::uint64, float, double, const char*>;

    enum class Storage
    {
        saved,    // read and written
        readOnly, // read from older files, never written
        writeOnly // written for other readers, never read back
    };

    enum class OtherKey
    {
        none,
        readWhenMissing, // an older name of the setting, read when the key is absent
        alsoWritten      // a second name written with the same value, read when the key is absent
    };

    static constexpr double noMinimum = std::numeric_limits<double>::lowest();
    static constexpr double noMaximum = std::numeric_limits<double>::max();
    /** The end of the year 9999 in seconds since 1970: the bound of a stored time. */
    static constexpr double latestTime = 253402300799.0;

    const char* key;
    Field field;
    Value factory;
    double minimum = noMinimum;
    double maximum = noMaximum;
    Storage storage = Storage::saved;
    const char* otherKey = nullptr;
    OtherKey otherKeyUse = OtherKey::none;

    constexpr SettingSpec withStorage (Storage s) const
    {
        auto copy = *this;
        copy.storage = s;
        return copy;
    }

    constexpr SettingSpec withOtherKey (const char* name, OtherKey use) const
    {
        auto copy = *this;
        copy.otherKey = name;
        copy.otherKeyUse = use;
        return copy;
    }
};

/** Table builders: the factory value must have the member's own type, so a float
    setting given a double default does not compile. */
template <typename Owner, typename T>
constexpr SettingSpec<Owner> setting (const char* key, T Owner::*member, T factory,
                                      double minimum = SettingSpec<Owner>::noMinimum,
                                      double maximum = SettingSpec<Owner>::noMaximum)
{
    return { key, member, factory, minimum, maximum };
}

template <typename Owner>
constexpr SettingSpec<Owner> setting (const char* key, juce::String Owner::*member, const char* factory)
{
    return { key, member, factory };
}

template <typename Owner>
constexpr SettingSpec<Owner> setting (const char* key, std::array<int, 4> Owner::*list, std::size_t index, int factory,
                                      double minimum = SettingSpec<Owner>::noMinimum,
                                      double maximum = SettingSpec<Owner>::noMaximum)
{
    return { key, typename SettingSpec<Owner>::IntElement{ list, index }, factory, minimum, maximum };
}

namespace SettingTable
{
namespace detail
{
template <typename Owner>
int& element (Owner& owner, const typename SettingSpec<Owner>::IntElement& e)
{
    return (owner.*(e.list))[e.index];
}

template <typename Owner>
int element (const Owner& owner, const typename SettingSpec<Owner>::IntElement& e)
{
    return (owner.*(e.list))[e.index];
}

template <typename T>
bool inRange (T value, double minimum, double maximum)
{
    const auto v = static_cast<double> (value);
    return v >= minimum && v <= maximum;
}

template <typename Owner>
juce::String text (const Owner& owner, const SettingSpec<Owner>& spec)
{
    return std::visit (
        [&owner] (const auto& field) -> juce::String
        {
            using F = std::decay_t<decltype (field)>;
            if constexpr (std::is_same_v<F, bool Owner::*>)
                return SettingsText::formatBool (owner.*field);
            else if constexpr (std::is_same_v<F, int Owner::*>)
                return SettingsText::formatInt (owner.*field);
            else if constexpr (std::is_same_v<F, juce::uint64 Owner::*>)
                return SettingsText::formatBits (owner.*field);
            else if constexpr (std::is_same_v<F, float Owner::*>)
                return SettingsText::formatFloat (owner.*field);
            else if constexpr (std::is_same_v<F, double Owner::*>)
                return SettingsText::formatDouble (owner.*field);
            else if constexpr (std::is_same_v<F, juce::String Owner::*>)
                return owner.*field;
            else
                return SettingsText::formatInt (element (owner, field));
        },
        spec.field);
}

/** Reads one attribute text into the member; false (member unchanged) when the text
    is not a valid value of the member's type and range. A number refused so (out of
    range, not finite, too large for the type) is noted in the open ValueTally. */
template <typename Owner>
bool read (Owner& owner, const SettingSpec<Owner>& spec, const juce::String& value)
{
    return std::visit (
        [&] (const auto& field) -> bool
        {
            using F = std::decay_t<decltype (field)>;
            auto store = [&] (auto& member, auto parsed)
            {
                if (!parsed || !inRange (*parsed, spec.minimum, spec.maximum))
                {
                    if (parsed || SettingsText::isNumber (value))
                        ValueTally::note();
                    return false;
                }
                member = *parsed;
                return true;
            };
            if constexpr (std::is_same_v<F, bool Owner::*>)
            {
                const auto parsed = SettingsText::parseBool (value);
                if (!parsed)
                    return false;
                owner.*field = *parsed;
                return true;
            }
            else if constexpr (std::is_same_v<F, int Owner::*>)
                return store (owner.*field, SettingsText::parseInt (value));
            else if constexpr (std::is_same_v<F, juce::uint64 Owner::*>)
            {
                const auto parsed = SettingsText::parseBits (value);
                if (!parsed)
                    return false;
                owner.*field = *parsed;
                return true;
            }
            else if constexpr (std::is_same_v<F, float Owner::*>)
                return store (owner.*field, SettingsText::parseFloat (value));
            else if constexpr (std::is_same_v<F, double Owner::*>)
                return store (owner.*field, SettingsText::parseDouble (value));
            else if constexpr (std::is_same_v<F, juce::String Owner::*>)
            {
                owner.*field = value;
                return true;
            }
            else
                return store (element (owner, field), SettingsText::parseInt (value));
        },
        spec.field);
}
} // namespace detail

/** Every setting of the table back to its factory value. */
template <typename Owner>
void applyFactoryValues (Owner& owner, std::span<const SettingSpec<Owner>> table)
{
    using Spec = SettingSpec<Owner>;
    for (const auto& spec : table)
    {
        std::visit (
            [&owner, &spec] (const auto& field)
            {
                using F = std::decay_t<decltype (field)>;
                if constexpr (std::is_same_v<F, typename Spec::IntElement>)
                    detail::element (owner, field) = std::get<int> (spec.factory);
                else if constexpr (std::is_same_v<F, juce::String Owner::*>)
                    owner.*field = juce::String::fromUTF8 (std::get<const char*> (spec.factory));
                else
                    owner.*field = std::get<std::remove_reference_t<decltype (owner.*field)>> (spec.factory);
            },
            spec.field);
    }
}

/** Writes every setting that is not read-only as an attribute of the element, in
    table order (a second name marked alsoWritten right after the first). */
template <typename Owner>
void writeAttributes (const Owner& owner, std::span<const SettingSpec<Owner>> table, juce::XmlElement& element)
{
    using Spec = SettingSpec<Owner>;
    for (const auto& spec : table)
    {
        if (spec.storage == Spec::Storage::readOnly)
            continue;
        const auto text = detail::text (owner, spec);
        element.setAttribute (spec.key, text);
        if (spec.otherKeyUse == Spec::OtherKey::alsoWritten)
            element.setAttribute (spec.otherKey, text);
    }
}

/** Reads every readable setting found on the element. A setting whose attribute is
    missing (under both of its names), or whose text is of the wrong type, out of
    range or not a number, keeps the value it had. */
template <typename Owner>
void readAttributes (Owner& owner, std::span<const SettingSpec<Owner>> table, const juce::XmlElement& element)
{
    using Spec = SettingSpec<Owner>;
    for (const auto& spec : table)
    {
        if (spec.storage == Spec::Storage::writeOnly)
            continue;
        const char* name = spec.key;
        if (!element.hasAttribute (name))
        {
            if (spec.otherKeyUse == Spec::OtherKey::none || !element.hasAttribute (spec.otherKey))
                continue;
            name = spec.otherKey;
        }
        detail::read (owner, spec, element.getStringAttribute (name));
    }
}
} // namespace SettingTable
