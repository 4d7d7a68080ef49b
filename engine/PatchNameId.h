#pragma once

#include <compare>
#include <string>

namespace KavoAudio
{
/** A patch's identity in the catalogue's set: its id and its name. Ordered by id,
    then name. */
struct PatchNameId
{
    int patch_id = 0;
    std::string name;

    auto operator<=> (const PatchNameId&) const = default;
};
} // namespace KavoAudio
