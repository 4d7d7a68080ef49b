#pragma once

namespace KavoAudio
{
/** One beat of a count-in or of the counting voice, decoded from its int form.

    The magnitude says what sounds: 0 nothing; 1-20 the count number, +100 spoken
    with an accent, +200 with an accented click; 500-512 one of the thirteen count-in
    words; 1000 a plain click without voice; 2000 an accented click without voice. A
    negative number or word also clicks. Anything else is silence. */
struct MetroCountDescriptor
{
    static constexpr int firstWord = 500;
    static constexpr int lastWord = 512;
    static constexpr int plainClick = 1000;
    static constexpr int accentedClick = 2000;
    static constexpr int voiceAccentFlag = 100;
    static constexpr int clickAccentFlag = 200;
    static constexpr int maxNumber = 20;

    bool click = false;
    bool accentClick = false;
    int number = 0; // 1-20, 0 for none
    bool voiceAccent = false;
    int word = -1; // 0-12, -1 for none

    bool speaks() const noexcept { return number > 0 || word >= 0; }

    static constexpr MetroCountDescriptor decode (int value) noexcept
    {
        MetroCountDescriptor d;
        const int m = value < 0 ? -value : value;
        if (m == plainClick || m == accentedClick)
        {
            d.click = true;
            d.accentClick = m == accentedClick;
            return d;
        }
        if (m >= firstWord && m <= lastWord)
        {
            d.word = m - firstWord;
            d.click = value < 0;
            return d;
        }
        if (m >= firstWord || m == 0)
            return d;

        const int flags = m / 100, n = m % 100;
        if (n < 1 || n > maxNumber)
            return d;
        d.number = n;
        d.voiceAccent = (flags & 1) != 0;
        d.click = value < 0;
        d.accentClick = d.click && (flags & 2) != 0;
        return d;
    }
};
} // namespace KavoAudio
