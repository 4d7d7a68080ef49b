// From an audio input to the Tuner tab: the whole program (main component,
// controller, engine start, analysis chain, pitch detector and the tuner page's
// readout) runs on a stand-in audio device whose thread delivers a tone at the
// pace of a real one, until the tab's labels hold steady.
#include "app/ShellTestSupport.h"
#include "engine/AudioTuner.h"
#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/tuner/TunerPage.h"
#include "state/DataFolders.h"
#include "support/TestToneDeviceType.h"
#include "support/gui/KitTestHelpers.h"
#include "support/gui/ScreenShots.h"

#include <cmath>
#include <optional>

namespace
{
using namespace shelltest;

/** A tone of the fundamental and three harmonics, as a plain instrument gives. */
const std::vector<float> partials{ 0.2f, 0.1f, 0.06f, 0.03f };

double hzAt (double midiNote, double cents = 0.0)
{
    return 440.0 * std::pow (2.0, (midiNote - 69.0 + cents / 100.0) / 12.0);
}

/** What the Tuner tab shows. */
struct Seen
{
    juce::String note, accidental, octave, cents, cet, hertz;
    bool idle = false; // the note labels in the no-note colour

    bool operator== (const Seen&) const = default;

    std::string describe() const
    {
        return (note + accidental + " " + octave + " | " + cents + " cents | " + cet + " | " + hertz +
                (idle ? " | idle" : ""))
            .toStdString();
    }
};

Seen seenOn (const TunerPage& page)
{
    return { page.noteNameLabel.getText(),
             page.sharpFlatLabel.getText(),
             page.octaveNumLabel.getText(),
             page.centsOffsetLabel.getText(),
             page.equalCentsOffsetLabel.getText(),
             page.hertzLabel.getText(),
             page.noteNameLabel.findColour (juce::Label::textColourId) ==
                 juce::Colour (TunerOptionViewManager::idleColour) };
}

class TunerEndToEndTest : public ShellTest
{
protected:
    ~TunerEndToEndTest() override { stopProgram(); }

    /** Builds the program on a device playing the signal, with these settings in its
        settings file, and shows it. */
    using Options = std::vector<std::pair<const char*, juce::String>>;

    void startProgram (mvtest::TestSignal signal, const Options& options)
    {
        Options all{
            { "show_streaks_mode", "0" }, // no streaks card over the window
            { "check_new_version", "0" }, // no network
        };
        all.insert (all.end(), options.begin(), options.end());
        juce::XmlElement root ("MVConfig");
        for (const auto& [key, value] : all)
            root.setAttribute (key, value);
        ASSERT_TRUE (DataFolders::getDataFolder().createDirectory());
        ASSERT_TRUE (root.writeTo (DataFolders::getDataFolder().getChildFile (".config.xml")));

        makeController();
        bridge->createDeviceManager = [signal] { return std::make_unique<mvtest::TestToneDeviceManager> (signal); };
        makeMainComponent();
        main->setSize (400, 860);
        main->setVisible (true);
        main->addToDesktop (0);
    }

    void stopProgram()
    {
        if (main != nullptr && main->isOnDesktop())
            main->removeFromDesktop();
        main = nullptr;
        bridge = nullptr;
        AppState::deleteInstance();
    }

    /** Runs the program until the tab shows the same readout for `steadyTicks`
        ticks of the page in a row (with a note, or idle when `idle`), or the limit
        passes. Returns the readout seen last. */
    Seen runUntilSteady (bool idle, int steadyTicks = 12, int limitMs = 20000)
    {
        std::optional<Seen> last;
        int same = 0;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)limitMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            kittest::runMessageLoop (TunerPage::Timing::tickMs);
            const auto* device = deviceBlocks();
            if (device == nullptr || *device < 20) // the engine's first blocks
                continue;
            const auto now = seenOn (*main->tunerPage);
            same = last == now && now.idle == idle ? same + 1 : 0;
            last = now;
            if (same >= steadyTicks)
                break;
        }
        return last.value_or (Seen{});
    }

    /** Blocks the stand-in device has delivered, or null before it runs. */
    const juce::int64* deviceBlocks()
    {
        auto* manager = bridge != nullptr ? bridge->deviceManager.get() : nullptr;
        auto* device =
            manager != nullptr ? dynamic_cast<mvtest::TestToneDevice*> (manager->getCurrentAudioDevice()) : nullptr;
        if (device == nullptr)
            return nullptr;
        blocks = device->getBlocksDelivered();
        return &blocks;
    }

    static double number (const juce::String& text) { return text.retainCharacters ("+-.0123456789").getDoubleValue(); }

    juce::int64 blocks = 0;
};

struct Screen
{
    const char* name;
    int w, h;
};

struct Case
{
    const char* what;
    std::function<mvtest::TestSignal()> signal;
    std::vector<std::pair<const char*, juce::String>> options;
    int expectedNote = -1; // the note named, in the notation; -1: silence
    double cents = 0.0, cet = 0.0;
    bool tempered = false;
    double hertz = 0.0;
    std::vector<Screen> screens;
};
} // namespace

TEST_F (TunerEndToEndTest, TheTunerTabReadsTheInput)
{
    mvtest::TempFolder wavFolder;
    const auto cFlatWav = wavFolder / "c4-12-cents-flat.wav";
    ASSERT_TRUE (mvtest::TestSignals::writeWav (
        cFlatWav, mvtest::TestSignals::loopableTone (hzAt (60, -12.0), partials, 2.0), 48000.0));

    const Case cases[] = {
        { "A4 at 440 Hz",
          [] { return mvtest::TestSignals::tone (440.0, partials); },
          {},
          69,
          0.0,
          0.0,
          false,
          440.0,
          { { "tuner-page-reading-target", 400, 800 }, { "tuner-page-reading-landscape", 900, 600 } } },
        { "A4 19.6 cents sharp",
          [] { return mvtest::TestSignals::tone (hzAt (69, 19.6), partials); },
          {},
          69,
          19.6,
          0.0,
          false,
          hzAt (69, 19.6),
          {} },
        { "C4 12 cents flat, from a WAV file",
          [&] { return mvtest::TestSignals::loop (mvtest::TestSignals::readWav (cFlatWav)); },
          {},
          60,
          -12.0,
          0.0,
          false,
          hzAt (60, -12.0),
          {} },
        { "Fixed Do: G4",
          [] { return mvtest::TestSignals::tone (hzAt (67, 3.0), partials); },
          { { "notation_type", juce::String ((int)kNotationFixedDoSharp) } },
          67,
          3.0,
          0.0,
          false,
          hzAt (67, 3.0),
          {} },
        { "the bar: B flat 3",
          [] { return mvtest::TestSignals::tone (hzAt (58, -7.5), partials); },
          { { "tuner_page_tuner_style", "2" } },
          58,
          -7.5,
          0.0,
          false,
          hzAt (58, -7.5),
          { { "tuner-page-reading-bar", 400, 800 } } },
        { "no visual tuner: D4",
          [] { return mvtest::TestSignals::tone (hzAt (62, 5.0), partials); },
          { { "tuner_page_tuner_style", "0" } },
          62,
          5.0,
          0.0,
          false,
          hzAt (62, 5.0),
          { { "tuner-page-reading-none", 400, 800 } } },
        // A just major third above C4 is in tune in just intonation in C, and 13.7
        // cents below the equal-tempered E.
        { "Just / Pure in C: a just E4",
          [] { return mvtest::TestSignals::tone (hzAt (60) * 5.0 / 4.0, partials); },
          { { "use_custom_temperament", "1" }, { "custom_temperament", "Just / Pure" }, { "key_note", "0" } },
          64,
          0.0,
          -13.686,
          true,
          hzAt (60) * 5.0 / 4.0,
          {} },
        { "silence",
          [] { return mvtest::TestSignals::silence(); },
          {},
          -1,
          0.0,
          0.0,
          false,
          0.0,
          { { "tuner-page-idle", 400, 800 } } },
    };

    constexpr double centsTolerance = 0.3;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        startProgram (c.signal(), c.options);
        const bool silence = c.expectedNote < 0;
        const auto seen = runUntilSteady (silence);
        ASSERT_NE (main->tunerPage, nullptr);
        auto& page = *main->tunerPage;
        const auto shown = seen.describe();

        // The readout runs at its rate on the program's own message loop.
        EXPECT_TRUE (page.isTimerRunning()) << shown;
        EXPECT_EQ (page.getTimerInterval(), 50) << shown;
        EXPECT_NE (AppState::getInstance()->audioTuner, nullptr) << shown;
        EXPECT_TRUE (page.listenersRegistered) << shown;

        if (silence)
        {
            EXPECT_TRUE (seen.idle) << shown;
            EXPECT_TRUE (page.optionView.targetView.plainStyle) << shown;
            EXPECT_EQ (page.hertzLabel.findColour (juce::Label::textColourId),
                       juce::Colour (TunerOptionViewManager::idleColour))
                << shown;
        }
        else
        {
            const auto notation = (NotationType)AppState::getInstance()->config.notation_type;
            EXPECT_FALSE (seen.idle) << shown;
            EXPECT_EQ (seen.note, KavoAudio::TuningManager::getNoteNameOnly (c.expectedNote, false, notation,
                                                                             kAccidentalsOwn, false))
                << shown;
            EXPECT_EQ (seen.accidental, KavoAudio::TuningManager::getAccidental (c.expectedNote)) << shown;
            EXPECT_EQ (seen.octave, juce::String (c.expectedNote / 12 - 1)) << shown;
            EXPECT_NEAR (number (seen.cents), c.cents, centsTolerance) << shown;
            EXPECT_NEAR (number (seen.hertz), c.hertz, 0.1) << shown;
            EXPECT_TRUE (seen.hertz.endsWith (" Hz")) << shown;
            if (c.tempered)
            {
                EXPECT_TRUE (seen.cet.endsWith (" cET")) << shown;
                EXPECT_NEAR (number (seen.cet), c.cet, centsTolerance) << shown;
            }
            const int style = AppState::getInstance()->config.tuner_page_tuner_style;
            if (style == tunerStyleBar)
            {
                EXPECT_EQ (page.optionView.tunerBar.shownNote, c.expectedNote) << shown;
                EXPECT_NEAR (page.optionView.tunerBar.offsetCents, c.cents, centsTolerance) << shown;
            }
            if (style == tunerStyleTarget)
            {
                EXPECT_FALSE (page.optionView.targetView.plainStyle) << shown;
                EXPECT_NEAR (page.optionView.targetView.offsetCents, c.tempered ? 0.0 : c.cents, centsTolerance)
                    << shown;
            }
        }

        // The pictures a while later, once the note has been held long enough for
        // the statistics; each after a few ticks at its size (a new layout sets the
        // wheel's mask upright until the next tick turns it).
        if (!c.screens.empty())
            kittest::runMessageLoop (1500);
        for (const auto& s : c.screens)
        {
            page.setSize (s.w, s.h);
            kittest::runMessageLoop (200);
            widgettest::writeScreen (page, s.w, s.h, s.name);
        }
        stopProgram();
    }
}
