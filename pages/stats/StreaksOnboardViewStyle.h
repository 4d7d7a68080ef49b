#pragma once

#include <juce_graphics/juce_graphics.h>

// The streaks card's texts, colours and sizes, shared by its source files.
namespace streakscard
{
/** Praise after a previous practice day that met the goal; today's praise is
    the same list from its fourth phrase on (no "last time" in it). */
constexpr const char* lastTimePhrases[] = { "Keep it up!",
                                            "Great work last time!",
                                            "Nice work last time!",
                                            "Super!",
                                            "Sensational!",
                                            "Excellent!",
                                            "Keep up the good work!",
                                            "You must have been practicing!",
                                            "Way to go!",
                                            "Terrific!",
                                            "Good for you!",
                                            "Good going!",
                                            "Wow!" };
constexpr int firstTodayPhrase = 3;

constexpr juce::uint32 labelTextColour = 0xffcccccc;
struct ButtonColours
{
    juce::uint32 onBackground, text, onText;
};
constexpr ButtonColours buttonColours{ 0xff66ccff, 0xff66ccff, 0xff020202 };
constexpr juce::uint32 activityOnColour = 0x994c4c4c;
struct StartColours
{
    juce::uint32 idle, pressed, stroke;
};
constexpr StartColours startColours{ 0xff141414, 0xff262626, 0x73808080 };
struct FigureColours
{
    juce::uint32 goalMet, plain;
};
constexpr FigureColours figureColours{ 0xff00ff33, 0xffd1d1d1 };
struct ShareColours
{
    juce::uint32 gradientStart, gradientEnd, band;
};
constexpr ShareColours shareColours{ 0xff59337a, 0xff2433bf, 0xff430069 };
constexpr int shareBandGap = 10; // px of band below the title

/** Label colours of one mode; base is the plain text colour. */
struct ModeColours
{
    juce::uint32 base, title;
};
constexpr ModeColours normalColours{ 0xffcccccc, 0xff00ea00 };
constexpr ModeColours sharingColours{ 0xffffffff, 0xff00ff44 };
constexpr float todayCaptionShade = 0.71428573f; // of each channel of the base colour
constexpr juce::uint8 productAlpha = 0xd9, platformsAlpha = 0xcc;
constexpr juce::uint32 greetingColour = 0xccffff57, praiseColour = 0xffa8ecb4, dailyGoalColour = 0xff6ae781,
                       showModeCaptionColour = 0x80cccccc;

/** Font heights of one mode. */
struct TextSizes
{
    int title, streak, greeting, start, times, captions, praise, product, platforms;
};
constexpr TextSizes normalSizes{ 34, 26, 38, 30, 20, 14, 18, 24, 20 };
constexpr TextSizes sharingSizes{ 128, 90, 38, 30, 46, 40, 18, 40, 34 };
constexpr const char* serifFont = "DejaVu Serif";
constexpr const char* sansFont = "DejaVu Sans";
constexpr const char* sansBoldItalicStyle = "Bold Oblique";

constexpr int faceAccessoryMask = 16; // none of the four accessory bits: a plain face
constexpr float pulseDepth = 0.04f;   // the face grows and shrinks by 4 % once a second
constexpr int goalChoices = 30, goalStepMinutes = 5;
/** Show modes by chooser row: every launch, once a day, once a week, never. */
constexpr int showModeRows[] = { 1, 2, 3, 0 };
/** The chooser row of a stored show mode (row 0 for an unknown one). */
constexpr int showModeRowOf (int mode)
{
    switch (mode)
    {
    case 0:
        return 3;
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}
} // namespace streakscard
