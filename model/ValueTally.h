#pragma once

/** Counts the values that readers of one file had to replace or clamp: numbers out
    of their range, not-a-number and infinities. Whoever reads a whole file opens a
    tally around the read and afterwards tells the user once when it counted
    anything; the record readers deep below only call note(), so they need no
    parameter for it. A tally covers the thread that made it; one opened inside
    another hands its count on to the outer one when it closes. */
class ValueTally
{
public:
    ValueTally() noexcept;
    ~ValueTally();

    /** Values noted since this tally opened, on its thread. */
    int count() const noexcept { return noted; }

    /** Called by a reader that stored something else than the file said; does
        nothing while no tally is open on this thread. */
    static void note() noexcept;

private:
    ValueTally* outer;
    int noted = 0;

    ValueTally (const ValueTally&) = delete;
    ValueTally& operator= (const ValueTally&) = delete;
};
