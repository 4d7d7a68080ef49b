/*
 * Holds the built-in and user temperaments and the selection, and lets applyTemperament() use the
 * selected one without a lock. The selection is a flag for the list plus an index into it, and
 * selectByName() only moves that pair. publishCurrent() must follow: it clones the selected
 * temperament, swaps the atomic pointer to the clone and frees older clones when no reader is
 * counted. The reader thus works on a clone, so list entries can be erased while it runs.
 */
#include "model/TuningManager.h"

#include "model/BuiltInTemperaments.h"
#include "model/CatalogueText.h"
#include "model/TemperamentFile.h"

#include <algorithm>

namespace KavoAudio
{
// applyTemperament() relies on these never taking a lock.
static_assert (std::atomic<const PitchTemperament*>::is_always_lock_free);
static_assert (std::atomic<int>::is_always_lock_free);
static_assert (std::atomic<float>::is_always_lock_free);

TuningManager::TuningManager() = default;

TuningManager::~TuningManager()
{
    // Whoever owns the manager stops the engines that read it before deleting it.
    liveTemperament.store (nullptr);
}

//==============================================================================
void TuningManager::populateDefaults()
{
    builtInTemperaments = BuiltInTemperaments::create();
    currentIndex = builtInTemperaments.empty() ? -1 : 0;
    currentIsUser = false;
    publishCurrent();
}

// Gives null for -1 and for an index outside the chosen list. The getters turn that into empty
// text, and publishCurrent() into a null live pointer.
const PitchTemperament* TuningManager::findCurrent() const
{
    const auto& list = currentIsUser ? userTemperaments : builtInTemperaments;
    if (currentIndex < 0 || currentIndex >= (int)list.size())
        return nullptr;
    return list[(size_t)currentIndex].get();
}

const PitchTemperament* TuningManager::getCurrentTemperament() const
{
    return findCurrent();
}

juce::String TuningManager::getTemperament() const
{
    auto* t = findCurrent();
    return t != nullptr ? t->name : juce::String();
}

juce::String TuningManager::getTemperamentShortName() const
{
    auto* t = findCurrent();
    return t != nullptr ? t->shortName : juce::String();
}

namespace
{
// With duplicate names the first one in list order wins, here and in everything built on this
// search.
template <typename List>
int indexOfName (const List& list, const juce::String& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->name == name)
            return (int)i;
    return -1;
}

template <typename List>
void namesOf (const List& list, juce::StringArray& out)
{
    out.clear();
    for (auto& t : list)
        out.add (t->name);
}
} // namespace

const PitchTemperament* TuningManager::getTemperament (const juce::String& name) const
{
    const auto i = indexOfName (builtInTemperaments, name);
    return i >= 0 ? builtInTemperaments[(size_t)i].get() : nullptr;
}

PitchTemperament* TuningManager::getUserTemperament (const juce::String& name) const
{
    const auto i = indexOfName (userTemperaments, name);
    return i >= 0 ? userTemperaments[(size_t)i].get() : nullptr;
}

void TuningManager::getTemperaments (juce::StringArray& out) const
{
    namesOf (builtInTemperaments, out);
}

void TuningManager::getUserTemperaments (juce::StringArray& out) const
{
    namesOf (userTemperaments, out);
}

// User temperaments are searched first, so one that shares a built-in's name hides it. An empty
// name means no temperament and succeeds; an unknown name returns false and leaves the selection
// as it was.
bool TuningManager::selectByName (const juce::String& name)
{
    if (name.isEmpty())
    {
        currentIndex = -1;
        currentIsUser = false;
        return true;
    }
    if (const auto i = indexOfName (userTemperaments, name); i >= 0)
    {
        currentIndex = i;
        currentIsUser = true;
        return true;
    }
    if (const auto i = indexOfName (builtInTemperaments, name); i >= 0)
    {
        currentIndex = i;
        currentIsUser = false;
        return true;
    }
    return false;
}

void TuningManager::setTemperament (const juce::String& name)
{
    // The result is not needed: after an unknown name the old selection is simply published again.
    selectByName (name);
    publishCurrent();
}

//==============================================================================
bool TuningManager::loadUserTemperaments (const juce::String& path, bool append)
{
    const auto text = OutsideText::readTextFile (path, CatalogueText::maxFileBytes);
    return text.has_value() && loadUserTemperamentsFromText (*text, append);
}

bool TuningManager::loadUserTemperamentsFromText (const juce::String& jsonText, bool append)
{
    // Parsed before the lists are touched, so a refused text costs neither the user temperaments
    // nor the selection.
    auto loaded = TemperamentFile::read (jsonText);
    if (!loaded)
        return false;

    const auto wasUser = currentIsUser;
    // Must be read before clear(), because the name is found through an index into the list.
    const auto previousName = getTemperament();
    if (!append)
        userTemperaments.clear();
    for (auto& t : *loaded)
        userTemperaments.push_back (std::move (t));
    // Appending moves no existing position, and a built-in selection does not depend on this list.
    // Only replacing the list under a user selection calls for a new choice.
    if (!append && wasUser)
        reselectByName (previousName);
    return true;
}

void TuningManager::removeUserTemperament (const juce::String& name)
{
    const auto i = indexOfName (userTemperaments, name);
    if (i < 0)
        return;

    // A copy, since erase() destroys the temperament that holds the name. With entry 3 selected,
    // removing entry 1 only shifts the index to 2, and the published clone remains right; removing
    // entry 3 itself needs a new choice.
    const auto previousName = getTemperament();
    userTemperaments.erase (userTemperaments.begin() + i);
    if (!currentIsUser || currentIndex < i)
        return;
    if (currentIndex > i)
        --currentIndex; // the same temperament, one place up
    else
        reselectByName (previousName);
}

// A remaining user or built-in temperament of the same name takes over; otherwise the empty name
// clears the selection.
void TuningManager::reselectByName (const juce::String& name)
{
    // The current temperament itself went: choose again by its name, so a list
    // position never silently hands the selection to an unrelated temperament.
    if (!selectByName (name))
        selectByName ({});
    // Comes before the listeners, so one that calls applyTemperament() already gets the new
    // choice.
    publishCurrent();
    // A copy, so a listener may remove itself while being told.
    for (auto* l : juce::Array<Listener*> (listeners))
        l->currentTemperamentChanged (*this);
}

//==============================================================================
void TuningManager::publishCurrent()
{
    std::unique_ptr<const PitchTemperament> copy;
    if (auto* t = findCurrent())
        copy = t->clone();

    // The raw pointer is taken before the move empties `copy`, and it is also what marks the clone
    // to keep during the cleanup.
    const auto* fresh = copy.get();
    if (copy != nullptr)
        published.push_back (std::move (copy));
    // The swap must come before the count is read, both in the default sequentially consistent
    // order; otherwise the count could read zero while a reader still picks up the old pointer. If
    // a reader is active, the old clones wait for a later publish. When `fresh` is null, the
    // cleanup removes them all.
    liveTemperament.exchange (fresh);

    // A reader that counted itself after this load sees `fresh` (or a later copy);
    // one that counted itself before keeps the count above zero until it is done.
    if (readersInFlight.load() == 0)
        published.erase (
            std::remove_if (published.begin(), published.end(), [fresh] (const auto& p) { return p.get() != fresh; }),
            published.end());
}

float TuningManager::applyTemperament (float note, float key) const noexcept
{
    // Counting in must precede the pointer load. The other way round, publishCurrent() could see
    // zero and free the clone between load and use.
    readersInFlight.fetch_add (1);
    const auto* temperament = liveTemperament.load();
    // `! (key >= 0)` also sends a NaN key to the default key.
    const auto result =
        temperament == nullptr ? note : temperament->apply (note, key >= 0.0f ? key : defaultKey.load());
    // Release order keeps the reads made by apply() ahead of the decrement, so a publisher that
    // sees zero can delete the clone.
    readersInFlight.fetch_sub (1, std::memory_order_release);
    return result;
}

//==============================================================================
const StringTuning* TuningManager::getStringTuning (int group, int item) const
{
    if (group < 0 || group >= (int)stringTunings.size())
        return nullptr;
    const auto& tunings = stringTunings[(size_t)group];
    if (item < 0 || item >= (int)tunings.size())
        return nullptr;
    // The manager keeps ownership; the pointer lasts only until the tunings are replaced.
    return tunings[(size_t)item].get();
}
} // namespace KavoAudio
