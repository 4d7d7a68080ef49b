// The pitch wheel's note labels, its drawing and its screens.
#include "ToneGenTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "support/gui/WidgetTestHelpers.h"
#include "widgets/MVXLookAndFeel.h"

using namespace tonegentest;

namespace
{
// Checks what the wheel shows: the labels' texts, fonts and focus order, and the colours painted
// for sounding notes, the key and the live pitch. Labels are found by component name and read
// directly. Painting is tested by comparing pixels of two images, one taken while the wheel is
// quiet and one after notes or settings have changed. Notes are sounded through the controller and
// not by touch, so the wheel has to take its highlights from there. The last test writes pictures
// and makes no pixel checks.
class ToneWheelView : public ToneGenTest
{
protected:
    ToneWheelView() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // The default must be reset in the destructor's body, because the member it points to is
    // destroyed right after it.
    ~ToneWheelView() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::Label& label (const char* name)
    {
        for (auto& l : wheel.labels)
            if (l.getName() == name)
                return l;
        // There is no label to return a reference to; the exception fails the test and carries the
        // name that was not found.
        throw std::logic_error (name);
    }

    /** Sounds notes as any source does, straight through the controller. */
    void sound (std::initializer_list<int> notes)
    {
        for (int n : notes)
            bridge->playNoteWithVelocity ((float)n, 1.0f, -1, false, 29, false);
    }

    juce::Colour pixelAt (const juce::Image& image, float degrees, float radius) const
    {
        // The point is worked out from the wheel's present size, so the image must have been
        // painted at that same size.
        const auto p = pointOnWheel (wheel, degrees, radius);
        return image.getPixelAt ((int)p.x, (int)p.y);
    }

    MVXLookAndFeel lookAndFeel;
    ToneWheel wheel;
};

struct LabelCase
{
    // The component's name, not its text: the label for C♭ is called "new label".
    const char* label;
    const char* text; // UTF-8
    bool visible;
};

// The two highlights are translucent and have to be blended over the quiet picture before
// comparing. The arc's colours are opaque and can be compared as they are.
const juce::Colour highlight{ 0x8c66ccff };
const juce::Colour keyHighlight{ 0x99ffa040 };
const juce::Colour inTune{ 0xff22ff11 };
const juce::Colour outOfTune{ 0xffffff44 };
} // namespace

TEST_F (ToneWheelView, LabelsNameTheNotesInTheNotation)
{
    struct NotationCase
    {
        NotationType notation;
        std::vector<LabelCase> labels;
    };
    // Hidden labels still get their text, so both columns are checked for them too. In the
    // Carnatic rows one label of each black-key pair shows and its twin is hidden.
    const NotationCase cases[] = {
        { kNotationEnglish,
          { { "C", "C", true },
            { "csLabel", "C♯", true },
            { "dbLabel", "D♭", true },
            { "bsLabel", "B♯", true },
            { "esLabel", "E♯", true },
            { "fbLabel", "F♭", true },
            { "new label", "C♭", true },
            { "gsLabel", "G♯", true } } },
        { kNotationNorthernEuropean, // double enharmonics spelt with the notation's own accidentals
          { { "csLabel", "Cis", true }, { "bsLabel", "His", true }, { "new label", "Ces", true } } },
        { kNotationMoveableDo,
          { { "C", "Do", true },
            { "csLabel", "Di", true },
            { "dbLabel", "Ra", true },
            { "bsLabel", "Do", false },
            { "esLabel", "Fa", false },
            { "fsLabel", "Fi", true },
            { "gbLabel", "Se", true } } },
        { kNotationCarnatic, // one name per black key
          { { "C", "Sa", true },
            { "csLabel", "Ri1", false },
            { "dbLabel", "Ri1", true },
            { "dsLabel", "Ga2", false },
            { "ebLabel", "Ga2", true },
            { "fsLabel", "Ma2", true },
            { "gbLabel", "Ma2", false },
            { "abLabel", "Da1", true },
            { "gsLabel", "Da1", false },
            { "bbLabel", "Ni2", true },
            { "asLabel", "Ni2", false },
            { "fbLabel", "Ga3", false } } },
        { kNotationJapanese1, { { "C", "ド", true }, { "dbLabel", "レ♭", true }, { "bsLabel", "シ♯", true } } },
    };
    for (const auto& c : cases)
    {
        useNotation (c.notation);
        // Changing the notation alone is not relied on to reach the labels; the texts are set anew
        // here.
        wheel.updateLabels();
        for (const auto& l : c.labels)
        {
            EXPECT_EQ (label (l.label).getText(), juce::String::fromUTF8 (l.text)) << c.notation << " " << l.label;
            EXPECT_EQ (label (l.label).isVisible(), l.visible) << c.notation << " " << l.label;
        }
    }
    // Back in English every label shows again.
    useNotation (kNotationEnglish);
    wheel.updateLabels();
    for (auto& l : wheel.labels)
        EXPECT_TRUE (l.isVisible()) << l.getName();
}

TEST_F (ToneWheelView, FontsScaleWithTheWidth)
{
    struct Case
    {
        int width;
        float bold, faint; // heights of "C" (44 at 520) and "bsLabel" (25 at 520)
    };
    // Heights follow width / 520: at 260 the factor is 0.5, so 44 becomes 22 and 25 becomes 12.5.
    for (const auto& c : { Case{ 520, 44.0f, 25.0f }, Case{ 260, 22.0f, 12.5f } })
    {
        wheel.setSize (c.width, c.width);
        EXPECT_FLOAT_EQ (label ("C").getFont().getHeight(), c.bold) << c.width;
        EXPECT_TRUE (label ("C").getFont().isBold());
        EXPECT_FLOAT_EQ (label ("bsLabel").getFont().getHeight(), c.faint) << c.width;
        EXPECT_FLOAT_EQ (label ("bsLabel").getAlpha(), 0.4f);
    }
    // Relies on the loop having ended with the wheel at width 260, as does the height of 22
    // expected below.
    EXPECT_EQ (label ("C").getBounds(), juce::Rectangle<int> (105, 15, 51, 21)) << "centre 130, 25 of a 260 wheel";

    useNotation (kNotationJapanese1);
    wheel.updateLabels();
    const auto universal = MVXLookAndFeel::getUniversalFont().getTypefaceName();
    EXPECT_EQ (label ("C").getFont().getTypefaceName(), universal);
    EXPECT_FLOAT_EQ (label ("C").getFont().getHeight(), 22.0f);
    useNotation (kNotationEnglish);
    wheel.updateLabels();
    // The universal typeface must not stick once the notation is back to English.
    EXPECT_NE (label ("C").getFont().getTypefaceName(), universal);
}

TEST_F (ToneWheelView, TabWalksThePlayingLabelsInPitchOrder)
{
    auto traverser = wheel.createKeyboardFocusTraverser();
    // Starts on the label of pitch class 0, so eleven steps reach pitch class 11.
    juce::Component* at = &wheel.labels[(size_t)ToneWheel::playingLabelIndex[0]];
    for (int pc = 1; pc < 12; ++pc)
    {
        at = traverser->getNextComponent (at);
        EXPECT_EQ (at, &wheel.labels[(size_t)ToneWheel::playingLabelIndex[(size_t)pc]]) << pc;
    }
    // Second names of a pitch stay out of the focus order, or Tab would stop twice on the same
    // note.
    for (const char* name : { "dbLabel", "bsLabel", "new label" })
        EXPECT_FALSE (label (name).getWantsKeyboardFocus()) << name;
}

TEST_F (ToneWheelView, HighlightsEverySoundingNoteAndTheKeyUnderATemperament)
{
    // Painted before any note sounds, as the background for all later comparisons.
    const auto quiet = widgettest::paintToImage (wheel);
    sound ({ 64, 67 }); // E and G, from any source
    config().use_custom_temperament = true;
    config().key_note = 7.0f;
    const auto lit = widgettest::paintToImage (wheel);

    // Outside the labels, near the rim, in the middle of each sector.
    for (int pc = 0; pc < 12; ++pc)
    {
        const float degrees = 30.0f * (float)pc;
        // The rim is at 0.5, so 0.47 lies just inside it, clear of the label texts that would
        // disturb the colours.
        const auto before = pixelAt (quiet, degrees, 0.47f);
        const auto after = pixelAt (lit, degrees, 0.47f);
        if (pc == 4)
            EXPECT_TRUE (widgettest::near (after, before.overlaidWith (highlight), 3)) << pc;
        else if (pc == 7)
            EXPECT_TRUE (widgettest::near (after, before.overlaidWith (keyHighlight), 3)) << pc;
        else
            EXPECT_EQ (after, before) << pc;
    }

    // The key is taken back to written pitch: with a transposition of +2 the
    // written key of a sounding G is F.
    config().transpose_note = 2;
    config().key_note = 7.0f;
    // 64 and 67 are still sounding, so F joins them and G can be checked again below.
    sound ({ 65 });
    const auto transposed = widgettest::paintToImage (wheel);
    auto litAs = [&] (float degrees, juce::Colour colour)
    {
        return widgettest::near (pixelAt (transposed, degrees, 0.47f),
                                 pixelAt (quiet, degrees, 0.47f).overlaidWith (colour), 3);
    };
    // 7 - 2 = 5 is F, whose sector runs from 135 to 165 degrees. G keeps its note but loses the
    // key's colour to F.
    EXPECT_TRUE (litAs (140.0f, keyHighlight)) << "F";
    EXPECT_TRUE (litAs (210.0f, highlight)) << "G";
}

TEST_F (ToneWheelView, TheLiveArcIsGreenInTuneAndYellowOutside)
{
    struct Case
    {
        int note;
        float cents;
        bool settingOn;
        // Empty stands for an arc that must not be drawn, which is told apart from any colour.
        std::optional<juce::Colour> colour; // at the arc's middle; none: no arc
    };
    // The limit for green lies between 5 and 5.5 cents. In the last case a live note is set, but
    // the setting is off and no arc may appear.
    const Case cases[] = {
        { 69, 5.0f, true, inTune },
        { 69, -5.5f, true, outOfTune },
        { 69, 0.0f, false, std::nullopt },
    };
    const auto quiet = widgettest::paintToImage (wheel);
    for (const auto& c : cases)
    {
        wheel.liveShown = true;
        wheel.liveNote = c.note;
        wheel.liveCents = c.cents;
        config().show_pitch_wheel_tuner = c.settingOn;
        const auto image = widgettest::paintToImage (wheel);
        // A is sector 9 and 100 cents make one sector of 30 degrees: 5 cents give 9.05 * 30 =
        // 271.5 degrees, and -5.5 cents give 268.35.
        const float degrees = (9.0f + c.cents * 0.01f) * 30.0f;
        if (c.colour)
            EXPECT_TRUE (widgettest::near (pixelAt (image, degrees, 0.299f), *c.colour)) << c.cents;
        else
            EXPECT_EQ (pixelAt (image, degrees, 0.299f), pixelAt (quiet, degrees, 0.299f));
        // 20 degrees from the arc's middle is past its end, so the quiet picture must show there.
        EXPECT_EQ (pixelAt (image, degrees + 20.0f, 0.299f), pixelAt (quiet, degrees + 20.0f, 0.299f))
            << "15 degrees either side";
    }
}

TEST_F (ToneWheelView, Screens)
{
    wheel.updateLabels();
    config().use_custom_temperament = true;
    config().key_note = 0.0f;
    sound ({ 60, 64, 67, 71 }); // C (the key), E, G, B
    wheel.liveShown = true;
    wheel.liveNote = 69;
    wheel.liveCents = 3.0f;
    widgettest::writeScreen (wheel, 638, 638, "tone-wheel-638");

    // Without this the first chord would still be lit in the second picture.
    bridge->stopAllNotes();
    config().key_note = 2.0f;
    sound ({ 62, 66, 69 }); // D (the key), F♯, A
    wheel.liveNote = 64;
    // Well outside the green limit, so this picture shows the yellow arc, at (4 - 0.22) * 30 =
    // 113.4 degrees.
    wheel.liveCents = -22.0f;
    widgettest::writeScreen (wheel, 260, 260, "tone-wheel-260");

    bridge->stopAllNotes();
    // Takes the arc out of the last picture; the temperament and key settings stay as they were.
    wheel.liveShown = false;
    useNotation (kNotationCarnatic);
    wheel.updateLabels();
    sound ({ 62 });
    widgettest::writeScreen (wheel, 638, 638, "tone-wheel-carnatic");
}
