/*
 * Checks the catalogue that maps numeric meter and subdivision codes to beat counts, texts, lists
 * and pictures. Conversions between codes and beat counts are static and need no setup, whereas
 * the lists are filled by initMeterInfo, which therefore has to run before they are used. Most
 * lookups select a family from the meter code, by half, quarter, eighth or sixteenth notes, and
 * then work within it. Unknown codes lead to a fallback, an empty text or an invalid image,
 * depending on the call.
 */
#include "model/MeterSubdivInfo.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
MeterSubdivInfo makeCatalogue()
{
    MeterSubdivInfo info;
    info.initMeterInfo();
    return info;
}

// A valid image can still be fully transparent, so one pixel with some alpha is required as proof
// that something was drawn.
bool hasInk (const juce::Image& image)
{
    if (!image.isValid())
        return false;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > 0)
                return true;
    return false;
}
} // namespace

TEST (MeterSubdivInfo, BeatsPerBarForEveryFamilyAndUnknownCodes)
{
    // Three families are regular: 100 to 115, 200 to 215 and 501 to 516 count up from 1 to 16
    // beats, so 203 gives 4. Eighth-note codes follow no such formula. Codes just outside a range,
    // such as 116 or 517, fall back to 4 beats.
    const std::pair<int, int> cases[] = {
        { 100, 1 },  { 103, 4 },  { 115, 16 }, { 116, 4 },  { 200, 1 },  { 203, 4 },  { 215, 16 },
        { 216, 4 },  { 418, 1 },  { 419, 2 },  { 300, 3 },  { 420, 4 },  { 396, 5 },  { 301, 6 },
        { 398, 7 },  { 430, 8 },  { 302, 9 },  { 450, 10 }, { 460, 11 }, { 303, 12 }, { 462, 13 },
        { 463, 14 }, { 464, 15 }, { 465, 16 }, { 400, 5 },  { 401, 5 },  { 402, 7 },  { 403, 7 },
        { 404, 7 },  { 405, 9 },  { 406, 9 },  { 407, 9 },  { 408, 9 },  { 451, 10 }, { 501, 1 },
        { 516, 16 }, { 500, 4 },  { 517, 4 },  { 0, 4 },    { -203, 4 }, { 9999, 4 },
    };
    for (auto [code, beats] : cases)
        EXPECT_EQ (MeterSubdivInfo::getBeatsPerBarForMeterCode (code), beats) << code;
}

TEST (MeterSubdivInfo, MeterCodeForBeatsPerBarFollowsTheFamilyOfTheCode)
{
    struct Case
    {
        int beats, family, code;
    };
    // The second value is any code of the wanted family and need not be a known meter: 199 still
    // selects half notes and 500 still selects eighths, while 0 selects quarters. A beat count
    // outside 1 to 16 gives code 0.
    const Case cases[] = {
        { 4, 200, 203 },  { 4, 0, 203 },   { 3, 100, 102 }, { 16, 199, 115 }, { 3, 418, 300 }, { 5, 301, 396 },
        { 16, 500, 465 }, { 7, 501, 507 }, { 1, 516, 501 }, { 0, 200, 0 },    { 17, 418, 0 },  { -1, 100, 0 },
    };
    for (auto c : cases)
        EXPECT_EQ (MeterSubdivInfo::getMeterCodeForBeatsPerBar (c.beats, c.family), c.code)
            << c.beats << " " << c.family;
}

TEST (MeterSubdivInfo, MeterTextsByCodeAndByIndex)
{
    const auto info = makeCatalogue();
    // Grouped meters add their grouping in brackets. An unknown code such as 116 gives an empty
    // text here, although its beat count falls back to 4.
    const std::pair<int, const char*> texts[] = {
        { 100, "1/2" },
        { 115, "16/2" },
        { 203, "4/4" },
        { 418, "1/8" },
        { 301, "6/8" },
        { 465, "16/8" },
        { 400, "5/8 (3+2)" },
        { 404, "7/8 (2+3+2)" },
        { 408, "9/8 (3+2+2+2)" },
        { 451, "10/8 (3+3+2+2)" },
        { 501, "1/16" },
        { 516, "16/16" },
        { 0, "" },
        { 116, "" },
        { 999, "" },
    };
    for (auto [code, text] : texts)
        EXPECT_EQ (info.meterStringForCode (code), juce::String (text)) << code;

    // Every offered meter reads as its beat count over its note value.
    const std::pair<const std::vector<int>*, int> families[] = { { &info.halfMeterCodes, 2 },
                                                                 { &info.quarterMeterCodes, 4 },
                                                                 { &info.eighthMeterCodes, 8 },
                                                                 { &info.sixteenthMeterCodes, 16 } };
    for (auto [codes, base] : families)
    {
        ASSERT_EQ (codes->size(), 16u);
        for (auto code : *codes)
            EXPECT_EQ (info.meterStringForCode (code),
                       juce::String (MeterSubdivInfo::getBeatsPerBarForMeterCode (code)) + "/" + juce::String (base));
    }

    // The offered list holds every catalogue meter once, the common ones first;
    // 451 is known but not offered.
    const std::set<int> distinct (info.meterCodes.begin(), info.meterCodes.end());
    EXPECT_EQ (distinct.size(), info.meterCodes.size());
    // Four families of sixteen meters, plus nine more from outside those lists.
    EXPECT_EQ (info.meterCodes.size(), 16u * 4 + 9);
    EXPECT_EQ (distinct.count (451), 0u);
    EXPECT_GT (info.highlightedMeterCount, 0);
    EXPECT_LT (info.highlightedMeterCount, (int)info.meterCodes.size());
    EXPECT_EQ (info.meterCodes.front(), 203);
    EXPECT_EQ (info.meterStringForIndex (0), "4/4");
    EXPECT_EQ (info.meterStringForIndex (-1), "");
    EXPECT_EQ (info.meterStringForIndex ((int)info.meterCodes.size()), "");
    EXPECT_EQ (MeterSubdivInfo().meterStringForIndex (0), "") << "lists are empty before initMeterInfo";
}

TEST (MeterSubdivInfo, CustomAndPolyMeterTexts)
{
    const auto info = makeCatalogue();
    // A known meter code supplies the text. With code 0, an unknown code or beatsonly set, the
    // text is built from topcount and notebase instead, which for unknown gives 3 over the default
    // 4.
    MetronomeMeterMapInfo plain, custom, beatsOnly, unknown;
    custom.meter = 0;
    custom.topcount = 5;
    custom.notebase = 4;
    beatsOnly.beatsonly = true;
    beatsOnly.topcount = 7;
    beatsOnly.notebase = 8;
    unknown.meter = 999;
    unknown.topcount = 3;

    EXPECT_EQ (info.getMeterStringForCustomMeter (plain), "4/4");
    EXPECT_EQ (info.getMeterStringForCustomMeter (custom), "5/4");
    EXPECT_EQ (info.getMeterStringForCustomMeter (beatsOnly), "7/8");
    EXPECT_EQ (info.getMeterStringForCustomMeter (unknown), "3/4");
    EXPECT_EQ (info.getPolyMeterStringForCustomMeter (plain, custom, true), "4/4 : 5/4");
}

TEST (MeterSubdivInfo, SubdivisionListsByNoteFamily)
{
    const auto info = makeCatalogue();
    struct Case
    {
        int meter, subdiv, index;
    };
    // The index is the place within the list for that meter's family, so the same code can differ
    // by meter. A subdivision missing from the list gives index 0, as 999 does, which cannot be
    // told from the first entry.
    const Case cases[] = {
        { 203, 104, 0 }, { 203, 158, 1 }, { 0, 300, 2 },   { 101, 106, 1 }, { 199, 102, 0 },
        { 301, 105, 1 }, { 500, 401, 2 }, { 505, 603, 1 }, { 203, 102, 0 }, { 301, 999, 0 },
    };
    for (auto c : cases)
        EXPECT_EQ (info.subdivIndexForCode (c.meter, c.subdiv), c.index) << c.meter << " " << c.subdiv;

    EXPECT_EQ (info.commonSubdivCountForMeterCode (0), 5);
    EXPECT_EQ (info.commonSubdivCountForMeterCode (150), 5);
    EXPECT_EQ (info.commonSubdivCountForMeterCode (203), 5);
    EXPECT_EQ (info.commonSubdivCountForMeterCode (301), 0);
    EXPECT_EQ (info.commonSubdivCountForMeterCode (512), 0);

    // One meter from each of the four families, so every subdivision list is covered.
    for (int meter : { 101, 203, 301, 505 })
    {
        const auto& list = info.subdivListForMeterCode (meter);
        EXPECT_GE ((int)list.size(), info.commonSubdivCountForMeterCode (meter));
        for (auto code : list)
            EXPECT_TRUE (info.textForSubdiv (code).isNotEmpty()) << code;
    }
    EXPECT_EQ (info.textForSubdiv (460), "Triplet Q");
    EXPECT_EQ (info.textForSubdiv (465), "Triplet H");
    EXPECT_EQ (info.textForSubdiv (468), "Triplet W");
    EXPECT_EQ (info.textForSubdiv (999), "");
    EXPECT_TRUE (MeterSubdivInfo().subdivListForMeterCode (203).empty());

    // Half and quarter meters include the half-beat scale, while eighth and sixteenth meters have
    // whole numbers only. Exact comparison works because a double holds all these values
    // precisely.
    EXPECT_EQ (info.beatScalesForMeterCode (150), (std::vector<double>{ 0, 0.5, 1, 2, 3 }));
    EXPECT_EQ (info.beatScalesForMeterCode (203), (std::vector<double>{ 0, 0.5, 1, 2, 3 }));
    EXPECT_EQ (info.beatScalesForMeterCode (403), (std::vector<double>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ (info.beatScalesForMeterCode (512), (std::vector<double>{ 0, 1, 2, 3, 4 }));
}

TEST (MeterSubdivInfo, IntervalNames)
{
    const auto info = makeCatalogue();
    // The names run from -12 to +12 semitones, so the index is the interval plus 12: a fifth up is
    // 7 + 12 = 19.
    ASSERT_EQ (info.intervalNames.size(), 25);
    EXPECT_EQ (info.intervalNames[0], "-8ve");
    EXPECT_EQ (info.intervalNames[6], "-T");
    EXPECT_EQ (info.intervalNames[12], "U");
    EXPECT_EQ (info.intervalNames[19], "+P5");
    EXPECT_EQ (info.intervalNames[24], "+8ve");

    const auto half = juce::String::fromUTF8 ("\xc2\xbd");
    // Step names count whole tones, two semitones each, so index 7 reads three and a half.
    ASSERT_EQ (info.intervalStepNames.size(), 13);
    EXPECT_EQ (info.intervalStepNames[1], half);
    EXPECT_EQ (info.intervalStepNames[7], "3" + half);
    EXPECT_EQ (info.intervalStepNames[12], "8ve");

    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (0), "U");
    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (7), "P5 (3" + half + ")");
    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (-7), "P5 (3" + half + ")");
    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (12), "8ve");
    // The sign is dropped only within an octave; beyond that the plain number is returned with its
    // sign.
    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (13), "13");
    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (-13), "-13");
    // The smallest int has no positive counterpart, so its range has to be checked before the sign
    // is removed.
    EXPECT_EQ (info.getLongAbsoluteIntervalNameForInterval (std::numeric_limits<int>::min()),
               juce::String (std::numeric_limits<int>::min()));
}

TEST (MeterSubdivInfo, EveryOfferedCodeHasAPicture)
{
    const auto info = makeCatalogue();
    for (auto& list : info.subdivCodes)
        for (auto code : list)
            EXPECT_TRUE (hasInk (info.imageForSubdiv (code))) << code;

    // The rhythm chooser's note lengths: plain values and patterns.
    const int noteLengths[] = { 0,   1,   2,   3,   4,   5,   6,   170, 307, 161, 304, 227, 158,
                                300, 216, 550, 551, 552, 553, 554, 555, 556, 159, 302, 301, 303,
                                305, 306, 218, 219, 220, 221, 222, 223, 224, 225, 226 };
    for (auto id : noteLengths)
        EXPECT_TRUE (hasInk (info.imageForNoteLength (id))) << id;

    for (int meter : { 101, 203, 301, 505 })
        for (auto scale : info.beatScalesForMeterCode (meter))
            EXPECT_TRUE (hasInk (info.imageForBeat (meter, scale))) << meter << " " << scale;

    // Unknown codes, lengths and scales give an invalid image instead of a blank one. The last
    // case uses a known code, so there the zero height alone is the cause.
    EXPECT_FALSE (info.imageForSubdiv (999).isValid());
    EXPECT_FALSE (info.imageForNoteLength (7).isValid());
    EXPECT_FALSE (info.imageForNoteLength (99).isValid());
    EXPECT_FALSE (info.imageForNoteLength (-1).isValid());
    EXPECT_FALSE (info.imageForBeat (203, 5.0).isValid());
    EXPECT_FALSE (info.imageForSubdiv (158, 0).isValid());
}

TEST (MeterSubdivInfo, PicturesAreDrawnAtTheSizeAsked)
{
    const auto info = makeCatalogue();
    const auto small = info.imageForSubdiv (310, 24);
    const auto large = info.imageForSubdiv (310, 240);
    EXPECT_EQ (small.getHeight(), 24);
    EXPECT_EQ (large.getHeight(), 240);
    // The small width is a whole number of pixels, and its rounding error is multiplied by ten,
    // hence the tolerance of 10.
    EXPECT_NEAR (large.getWidth(), small.getWidth() * 10, 10);

    // All pictures share one vertical frame, so a longer rhythm is only wider.
    EXPECT_GT (info.imageForSubdiv (216).getWidth(), info.imageForSubdiv (104).getWidth());
}
