/*
 * Loads arbitrary text as user temperaments on top of the defaults, applies each one, and checks
 * that writing and rereading them keeps their number, order and names.
 */
#include "FuzzText.h"
#include "model/TemperamentFile.h"
#include "model/TuningManager.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzzInputAsText (data, size);
    if (!text)
        return 0;

    KavoAudio::TuningManager manager;
    manager.populateDefaults();
    if (!manager.loadUserTemperamentsFromText (*text, true))
        return 0;

    // What was read must apply cleanly and survive being written and read again.
    std::vector<const KavoAudio::PitchTemperament*> written;
    for (auto& t : manager.userTemperaments)
    {
        manager.setTemperament (t->name);
        if (!std::isfinite (manager.applyTemperament (64.0f, 0.0f)))
            __builtin_trap();
        // These pointers are borrowed from the manager, so userTemperaments must stay unchanged
        // until the comparison below ends.
        written.push_back (t.get());
    }
    const auto again = KavoAudio::TemperamentFile::read (KavoAudio::TemperamentFile::write (written));
    if (!again || again->size() != written.size())
        __builtin_trap();
    // Entries are compared by position, so a changed order fails too.
    for (size_t i = 0; i < written.size(); ++i)
        if ((*again)[i]->name != written[i]->name || (*again)[i]->shortName != written[i]->shortName)
            __builtin_trap();
    return 0;
}
