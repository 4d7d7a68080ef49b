/*
 * The check is consulted afresh on each call, so replacing it takes effect at once.
 */
#include "widgets/ForegroundCheck.h"

bool ForegroundCheck::isForeground()
{
    return check ? check() : juce::Process::isForegroundProcess();
}
