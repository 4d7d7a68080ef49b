// Writes the corpus on which pitch_compare measures pitch detectors: sets of
// notes whose pitch is known, as 48 kHz mono WAV files (32-bit float), and a
// truth table. Everything is made here from a fixed seed, so two runs write the
// same corpus.
//
//   make_pitch_corpus [folder]     (default: pitch-corpus beside the bin folder)
//
// The sets (each file holds a few notes, most after 0.35 s of silence):
//   steady            harmonic tones with random partial levels, E1-C7, 40 dB SNR
//   noise-20/-10      the same in white noise at 20 and 10 dB SNR
//   instrument        notes of the factory instruments played by the synthesiser
//   vibrato           harmonic tones with vibrato 10-50 cents deep at 4-7 Hz
//   hum-20/-10        steady tones over mains hum (50 or 60 Hz with harmonics),
//                     the hum 20 and 10 dB below the note
//   hum-20/-10-instr  factory-instrument notes over the same hum
//   stretched         piano-like tones with stretched partials, B 0.0001-0.001,
//                     A0-C8; the truth is the first partial
//   lowest            tones from B0 (30.9 Hz) to E2
//   after-silence     the first note starts with the file, then notes after silence
//   legato            notes that follow each other without a gap
//   sf-instrument     notes of General MIDI instruments from Debian's soundfonts
//                     other than the factory sounds' (FluidR3 GM, TimGM6mb)
//   sf-bend           such notes bent by 10-25 cents each way over the note
//   hum-15/-25-sf     such notes over mains hum whose harmonics fall slowly
//                     (the seventh 25 dB below the first), 15 and 25 dB below
//   noise-hum-sf      such notes in white noise 10 dB below and that hum 15 dB below
//   low-from-noise    tones of 40-100 Hz that start out of white noise 20 dB below
//
// truth.txt has one line per note:
//   set file onset end midi depth rate phase
// onset and end in seconds; the pitch at time t is the fractional MIDI note (A4 =
// 440 Hz) midi + depth / 100 * sin (2 pi rate (t - onset) + phase).
// The truth of a soundfont note is its pitch as measured on the same note
// rendered without a bend: a soundfont's samples are tuned only to a few cents.
// instruments.txt names the instrument of each file that plays one:
//   file instrument

#include "DrySynth.h"
#include "FactoryCatalogue.h"
#include "PitchAnalysis.h"
#include "engine/ESFAudioFormat.h"
#include "engine/SynthEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double silenceSeconds = 0.35;
constexpr double rampSeconds = 0.01;
constexpr double toneRms = 0.05; // -26 dBFS
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double topHz = 10000.0; // partials are made up to here

/** A small generator of our own, so that the corpus is the same everywhere. */
class Random
{
public:
    explicit Random (std::uint64_t seed)
        : state (seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    double unit() // [0, 1)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (double)(state >> 11) * (1.0 / 9007199254740992.0);
    }
    double between (double lo, double hi) { return lo + (hi - lo) * unit(); }
    int integer (int lo, int hi) { return lo + (int)std::floor (unit() * (hi - lo + 1)); } // lo..hi
    double gauss()
    {
        const double u = std::max (1.0e-300, unit()), v = unit();
        return std::sqrt (-2.0 * std::log (u)) * std::cos (twoPi * v);
    }

private:
    std::uint64_t state;
};

double hzOf (double midi)
{
    return 440.0 * std::exp2 ((midi - 69.0) / 12.0);
}

struct Note
{
    double onset = 0, end = 0; // seconds
    double midi = 0;           // the truth: centre pitch (of the first partial)
    double depth = 0, vibratoRate = 0, phase = 0;
    // Synthetic notes only:
    std::vector<double> amplitudes; // partial k + 1
    double stiffness = 0.0;         // B: partial k at k f0 sqrt (1 + B k^2)
    double decaySeconds = 0.0;      // 0: held; else the fundamental's 1/e decay time
    // Instrument notes only:
    int midiNote = -1;
    double bendCents = 0.0; // soundfont notes: the bend from -bendCents to +bendCents over the note
};

/** Where a soundfont note comes from. */
struct SoundFontVoice
{
    std::string font; // path; empty: none
    int program = 0;  // General MIDI, bank 0
    std::string name;
};

struct File
{
    std::string set, name;
    double seconds = 0;
    std::vector<Note> notes;
    std::string instrument; // played by the synthesiser when set
    SoundFontVoice voice;   // played by fluidsynth when its font is set
    double snrDb = 40.0;    // white noise below the note level; >= 200: none
    double humDb = 0.0;     // hum below the note level; 0: none
    double humHz = 50.0;
    std::vector<double> humLevels; // harmonics 1.. of the hum, relative amplitudes
    bool legato = false;           // notes cross-fade into each other
};

std::vector<double> randomPartials (Random& r, double f0, bool weakFundamentalAllowed, int maxPartials = 16)
{
    const int count = std::clamp ((int)(topHz / f0), 1, maxPartials);
    std::vector<double> a;
    for (int k = 1; k <= count; ++k)
        a.push_back (std::pow (10.0, (-24.0 * r.unit() - 6.0 * std::log2 ((double)k)) / 20.0));
    if (weakFundamentalAllowed && count >= 2 && r.unit() < 1.0 / 3.0)
        a[0] = a[1] * std::pow (10.0, -26.0 / 20.0);
    return a;
}

/** Renders one synthetic note into out (added), its level set to toneRms. */
void renderSynthetic (const Note& n, const File& file, std::vector<float>& out)
{
    // Legato notes cross-fade: each change lies in the middle of a fade of one ramp.
    const size_t ramp = (size_t)(rampSeconds * rate);
    const bool fadeIn = file.legato && &n != &file.notes.front(), fadeOut = file.legato && &n != &file.notes.back();
    const auto start = (size_t)std::llround (n.onset * rate) - (fadeIn ? ramp / 2 : 0);
    const auto stop = std::min (out.size(), (size_t)std::llround (n.end * rate) + (fadeOut ? ramp / 2 : 0));
    double power = 0.0;
    for (auto a : n.amplitudes)
        power += 0.5 * a * a;
    const double scale = toneRms / std::sqrt (power);
    std::vector<double> phases (n.amplitudes.size());
    for (size_t k = 0; k < phases.size(); ++k)
        phases[k] = 0.7 * (double)k + 0.37 * n.midi;
    std::vector<double> stretch (n.amplitudes.size()), decay (n.amplitudes.size());
    for (size_t k = 0; k < stretch.size(); ++k)
    {
        const double h = (double)(k + 1);
        stretch[k] = h * std::sqrt (1.0 + n.stiffness * h * h) / std::sqrt (1.0 + n.stiffness);
        // Upper partials of a struck string die away faster.
        decay[k] = n.decaySeconds > 0.0 ? std::exp (-(1.0 + 0.15 * h) / (n.decaySeconds * rate)) : 1.0;
    }
    std::vector<double> envelope (n.amplitudes.size(), 1.0);
    for (size_t i = start; i < stop; ++i)
    {
        const double t = (double)i / rate;
        const double pitch = n.midi + n.depth / 100.0 * std::sin (twoPi * n.vibratoRate * (t - n.onset) + n.phase);
        const double f1 = hzOf (pitch);
        double gain = 1.0;
        const size_t fromStart = i - start, toEnd = stop - i;
        if (fromStart < ramp)
            gain = 0.5 - 0.5 * std::cos (std::numbers::pi * (double)fromStart / (double)ramp);
        if (toEnd < ramp)
            gain = std::min (gain, 0.5 - 0.5 * std::cos (std::numbers::pi * (double)toEnd / (double)ramp));
        double x = 0.0;
        for (size_t k = 0; k < phases.size(); ++k)
        {
            x += n.amplitudes[k] * envelope[k] * std::sin (phases[k]);
            phases[k] += twoPi * f1 * stretch[k] / rate;
            envelope[k] *= decay[k];
        }
        out[i] += (float)(gain * scale * x);
        if ((i & 1023) == 0)
            for (auto& p : phases)
                p = std::fmod (p, twoPi);
    }
}

struct Instrument
{
    const char* name;
    int low, high; // notes played
};

// Factory instruments and the notes played on each (within what they sound well).
constexpr Instrument instruments[] = {
    { "Grand Piano", 28, 96 },     { "Church Organ", 36, 93 },   { "Clarinet Full Range", 50, 91 },
    { "Flute", 60, 93 },           { "Oboe", 58, 89 },           { "Bassoon", 34, 72 },
    { "Alto Sax", 49, 80 },        { "Tenor Sax", 44, 75 },      { "Trumpet", 54, 82 },
    { "French Horn", 36, 76 },     { "Trombone", 40, 71 },       { "Tuba", 29, 57 },
    { "String Ensemble", 36, 93 }, { "Violin", 55, 96 },         { "Viola", 48, 86 },
    { "Cello", 36, 76 },           { "Contrabass", 28, 60 },     { "Acoustic Guitar", 40, 84 },
    { "Bass Guitar", 28, 60 },     { "Electric Piano", 36, 93 }, { "Harpsichord", 36, 89 },
};

/** The RMS of each of the file's notes as rendered into out. */
void measureNoteLevels (const File& file, const std::vector<float>& out, std::vector<double>& noteRms)
{
    for (const auto& n : file.notes)
    {
        double sum = 0.0;
        const auto a = (size_t)(n.onset * rate), b = std::min (out.size(), (size_t)(n.end * rate));
        for (size_t i = a; i < b; ++i)
            sum += (double)out[i] * out[i];
        noteRms.push_back (std::sqrt (sum / (double)std::max<size_t> (1, b - a)));
    }
}

/** Renders a file's instrument notes through the synthesiser. */
bool renderInstrument (const File& file, std::vector<float>& out, std::vector<double>& noteRms)
{
    static juce::AudioFormatManager formats;
    static bool registered = false;
    if (!registered)
    {
        KavoAudio::SampleSet::registerFormats (formats, ESFAudioFormat::defaultKey);
        registered = true;
    }
    constexpr int blockSize = 512;
    KavoAudio::SynthEngine synth;
    synth.setAudioFormatManager (&formats);
    synth.setSampleSetManager (&factoryCatalogue());
    synth.prepareToPlay (blockSize, rate);
    synth.setAutoVibratoEnabled (false);
    synth.loadInstrument (file.instrument, false);
    if (synth.getSampleSet().getName() != file.instrument)
        return false;

    std::vector<std::pair<int, juce::MidiMessage>> events;
    for (const auto& n : file.notes)
    {
        events.push_back (
            { (int)std::llround (n.onset * rate), juce::MidiMessage::noteOn (1, n.midiNote, (juce::uint8)100) });
        events.push_back ({ (int)std::llround (n.end * rate), juce::MidiMessage::noteOff (1, n.midiNote) });
    }
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int start = 0; start < (int)out.size(); start += blockSize)
    {
        const int count = std::min (blockSize, (int)out.size() - start);
        juce::MidiBuffer midi;
        for (auto& [at, message] : events)
            if (at >= start && at < start + count)
                midi.addEvent (message, at - start);
        buffer.clear();
        synth.renderNextBlock (buffer, midi, 0, count);
        for (int i = 0; i < count; ++i)
            out[(size_t)(start + i)] += buffer.getSample (0, i);
    }
    measureNoteLevels (file, out, noteRms);
    return true;
}

// General MIDI instruments (bank 0) and the notes played on each.
struct GmInstrument
{
    const char* name;
    int program, low, high;
};

constexpr GmInstrument gmInstruments[] = {
    { "Acoustic Grand Piano", 0, 28, 96 },
    { "Electric Piano 1", 4, 36, 93 },
    { "Harpsichord", 6, 36, 89 },
    { "Church Organ", 19, 36, 93 },
    { "Nylon Guitar", 24, 40, 84 },
    { "Fingered Bass", 33, 28, 60 },
    { "Violin", 40, 55, 96 },
    { "Viola", 41, 48, 86 },
    { "Cello", 42, 36, 76 },
    { "Contrabass", 43, 28, 55 },
    { "Strings", 48, 36, 93 },
    { "Choir Aahs", 52, 48, 79 },

    { "Trumpet", 56, 54, 82 },
    { "Trombone", 57, 40, 71 },
    { "Tuba", 58, 29, 57 },
    { "French Horn", 60, 36, 76 },
    { "Alto Sax", 65, 49, 80 },
    { "Tenor Sax", 66, 44, 75 },
    { "Oboe", 68, 58, 89 },
    { "Bassoon", 70, 34, 72 },
    { "Clarinet", 71, 50, 91 },
    { "Flute", 73, 60, 93 },
};

// Debian's General MIDI soundfonts other than the one the factory sounds come from.
constexpr const char* soundFonts[] = { "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2" };

// Measures of a note's pitch in stretches from early to late in it must agree
// this well (cents): a sample whose pitch drifts, wavers or jumps at its loop
// has no one pitch to be the truth.
constexpr double steadyCents = 1.5;
constexpr double measureFrom[] = { 0.1, 0.3, 0.5, 0.7 }, measureWindow = 0.15; // seconds into the note
constexpr int noteTries = 16;
constexpr double soundFontNoteSeconds = 1.2, soundFontRelease = 0.3;

/** One fluidsynth synthesiser playing one soundfont, dry (no reverb, no chorus). */
class SoundFontPlayer
{
public:
    explicit SoundFontPlayer (const std::string& path)
    {
        settings = newDrySynthSettings (rate);
        synth = new_fluid_synth (settings);
        if (synth != nullptr)
        {
            fluid_synth_set_interp_method (synth, -1, FLUID_INTERP_HIGHEST);
            font = fluid_synth_sfload (synth, path.c_str(), 1);
        }
    }
    ~SoundFontPlayer()
    {
        if (synth != nullptr)
            delete_fluid_synth (synth);
        delete_fluid_settings (settings);
    }
    SoundFontPlayer (const SoundFontPlayer&) = delete;
    SoundFontPlayer& operator= (const SoundFontPlayer&) = delete;

    bool loaded() const { return synth != nullptr && font != FLUID_FAILED; }

    /** The note held for holdSeconds and released, bent from -bendCents to
        +bendCents over the hold (a half sine); empty when the program is missing. */
    std::vector<float> play (int program, int note, double holdSeconds, double releaseSeconds, double bendCents)
    {
        fluid_synth_system_reset (synth);
        if (fluid_synth_program_select (synth, 0, font, 0, program) != FLUID_OK)
            return {};
        // Two semitones each way, 8192 steps: a step is 0.024 cent.
        const auto bendAt = [&] (double t)
        {
            const double cents = bendCents * std::sin (std::numbers::pi * std::clamp (t / holdSeconds, 0.0, 1.0) -
                                                       0.5 * std::numbers::pi);
            return std::clamp ((int)std::lround (8192.0 + cents / 200.0 * 8192.0), 0, 16383);
        };
        const auto hold = (size_t)std::llround (holdSeconds * rate);
        std::vector<float> left (hold + (size_t)std::llround (releaseSeconds * rate)), right (left.size());
        fluid_synth_pitch_bend (synth, 0, bendAt (0.0));
        fluid_synth_noteon (synth, 0, note, 100);
        // fluidsynth takes a new bend at its 64-sample blocks: the bend of each
        // block's middle is the one it sounds.
        constexpr size_t block = 64;
        for (size_t i = 0; i < left.size(); i += block)
        {
            if (i == hold)
                fluid_synth_noteoff (synth, 0, note);
            if (bendCents != 0.0 && i < hold)
                fluid_synth_pitch_bend (synth, 0, bendAt (((double)i + 0.5 * block) / rate));
            const int count = (int)std::min (block, left.size() - i);
            fluid_synth_write_float (synth, count, left.data() + i, 0, 1, right.data() + i, 0, 1);
        }
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = 0.5f * (left[i] + right[i]);
        return left;
    }

private:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int font = FLUID_FAILED;
};

SoundFontPlayer* playerFor (const std::string& font)
{
    static std::map<std::string, std::unique_ptr<SoundFontPlayer>> players;
    auto& p = players[font];
    if (p == nullptr)
        p = std::make_unique<SoundFontPlayer> (font);
    return p->loaded() ? p.get() : nullptr;
}

/** The normalised correlation of window samples from start with those a lag
    (fractional, interpolated) later. */
double repetition (const std::vector<float>& audio, int start, int window, double lag)
{
    const int whole = (int)lag;
    const double part = lag - whole;
    double product = 0.0, a2 = 0.0, b2 = 0.0;
    for (int i = start; i < start + window && i + whole + 1 < (int)audio.size(); ++i)
    {
        const double a = audio[(size_t)i];
        const double b = (1.0 - part) * audio[(size_t)(i + whole)] + part * audio[(size_t)(i + whole + 1)];
        product += a * b;
        a2 += a * a;
        b2 += b * b;
    }
    return a2 > 0.0 && b2 > 0.0 ? product / std::sqrt (a2 * b2) : 0.0;
}

/** The pitch of a note as the soundfont plays it (fractional MIDI), or a value
    below 0 when it is not steady enough to be measured to a fraction of a cent. */
double measuredPitch (SoundFontPlayer& player, int program, int note)
{
    const auto audio = player.play (program, note, soundFontNoteSeconds, 0.0, 0.0);
    if (audio.empty())
        return -1.0;
    const double nominalPeriod = rate / PitchAnalysis::noteFrequency (note);
    double cents[std::size (measureFrom)];
    for (size_t i = 0; i < std::size (measureFrom); ++i)
    {
        const double period = PitchAnalysis::measurePeriod (audio, (int)(measureFrom[i] * rate),
                                                            (int)(measureWindow * rate), nominalPeriod);
        if (period <= 0.0)
            return -1.0;
        cents[i] = PitchAnalysis::centsAbove (rate / period, PitchAnalysis::noteFrequency (note));
    }
    const auto [lowest, highest] = std::minmax_element (std::begin (cents), std::end (cents));
    if (*highest - *lowest > steadyCents || std::abs (cents[0]) > 40.0)
        return -1.0;
    double meanCents = 0.0;
    for (double c : cents)
        meanCents += c / (double)std::size (cents);
    // The period near the note's own is the sound's only when the sound repeats
    // after it and not already after a half or a third of it (a sample mapped
    // to the wrong key, or one that sounds an octave or a twelfth up).
    const int from = (int)(measureFrom[0] * rate), window = (int)(0.3 * rate);
    const double period = nominalPeriod * std::exp2 (-meanCents / 1200.0);
    if (repetition (audio, from, window, period) < 0.9 || repetition (audio, from, window, period / 2.0) > 0.5 ||
        repetition (audio, from, window, period / 3.0) > 0.5)
        return -1.0;
    return note + meanCents / 100.0;
}

/** Finds a steady note for each of the file's notes and sets its truth to what
    was measured. A preset whose samples waver (vibrato sampled in) gives no
    steady note: the next preset of the table plays the file instead. */
bool chooseSoundFontNotes (File& file, SoundFontPlayer& player)
{
    const auto first = std::find_if (std::begin (gmInstruments), std::end (gmInstruments),
                                     [&] (const GmInstrument& i) { return i.program == file.voice.program; });
    for (size_t k = 0; k < std::size (gmInstruments); ++k)
    {
        const auto& gm = gmInstruments[((size_t)(first - std::begin (gmInstruments)) + k) % std::size (gmInstruments)];
        Random r (std::hash<std::string>{}(file.name + "/" + gm.name) & 0xffffffffu);
        bool steady = true;
        for (auto& n : file.notes)
        {
            double pitch = -1.0;
            for (int tries = 0; tries < noteTries && pitch < 0.0; ++tries)
            {
                n.midiNote = r.integer (gm.low, gm.high);
                pitch = measuredPitch (player, gm.program, n.midiNote);
            }
            n.midi = pitch;
            if (!(steady = pitch >= 0.0))
                break;
        }
        if (steady)
        {
            file.voice.program = gm.program;
            file.voice.name = gm.name;
            return true;
        }
    }
    return false;
}

/** Renders a file's soundfont notes, bent where they are to be. */
bool renderSoundFont (File& file, std::vector<float>& out, std::vector<double>& noteRms)
{
    auto* player = playerFor (file.voice.font);
    if (player == nullptr || !chooseSoundFontNotes (file, *player))
        return false;
    for (auto& n : file.notes)
    {
        if (n.bendCents > 0.0)
        {
            n.depth = n.bendCents;
            n.vibratoRate = 0.5 / (n.end - n.onset);
            n.phase = -0.5 * std::numbers::pi;
        }
        const auto audio =
            player->play (file.voice.program, n.midiNote, n.end - n.onset, soundFontRelease, n.bendCents);
        const auto start = (size_t)std::llround (n.onset * rate);
        for (size_t i = 0; i < audio.size() && start + i < out.size(); ++i)
            out[start + i] += audio[i];
    }
    measureNoteLevels (file, out, noteRms);
    return true;
}

bool writeWav (const juce::File& path, const std::vector<float>& samples)
{
    path.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (path.createOutputStream());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int)samples.size());
}

//==============================================================================
// The sets

using NoteMaker = std::function<Note (Random&)>;

/** Files of notesPerFile notes, each after silence (or, legato, each after the last). */
void addFiles (std::vector<File>& files, const std::string& set, int numNotes, int notesPerFile, double noteSeconds,
               Random& r, const NoteMaker& make, const std::function<void (File&, Random&)>& setUp = {},
               bool legato = false, bool firstAtStart = false)
{
    for (int made = 0, index = 0; made < numNotes; ++index)
    {
        File f;
        f.set = set;
        f.name = set + "-" + std::to_string (index) + ".wav";
        f.legato = legato;
        if (setUp)
            setUp (f, r);
        double t = firstAtStart ? 0.0 : silenceSeconds;
        for (int i = 0; i < notesPerFile && made < numNotes; ++i, ++made)
        {
            auto n = make (r);
            n.onset = t;
            n.end = t + noteSeconds;
            t = n.end + (legato ? 0.0 : silenceSeconds);
            f.notes.push_back (n);
        }
        f.seconds = t + (legato ? silenceSeconds : 0.0);
        files.push_back (std::move (f));
    }
}

Note harmonicNote (Random& r, double lowMidi, double highMidi)
{
    Note n;
    n.midi = r.between (lowMidi, highMidi);
    n.amplitudes = randomPartials (r, hzOf (n.midi), true);
    return n;
}

/** Hum whose odd harmonics stand out (slowFall false), or whose series falls
    slowly and evenly to the seventh harmonic, 25 dB below the first. */
void addHum (File& f, Random& r, double humDb, bool slowFall = false)
{
    f.humDb = humDb;
    f.humHz = (r.unit() < 0.5 ? 50.0 : 60.0) + r.between (-0.1, 0.1); // mains frequencies wander a little
    if (slowFall)
    {
        for (int k = 1; k <= 7; ++k)
            f.humLevels.push_back (k == 1 ? 1.0
                                          : std::pow (10.0, (-25.0 * (k - 1) / 6.0 + r.between (-1.5, 1.5)) / 20.0));
        return;
    }
    for (int k = 1; k <= 8; ++k)
        f.humLevels.push_back (k == 1 ? 1.0 : std::pow (10.0, (-(k % 2 == 1 ? 6.0 : 12.0) - 10.0 * r.unit()) / 20.0));
}

std::vector<File> makeCorpus()
{
    std::vector<File> files;
    Random r (20240611);

    addFiles (files, "steady", 120, 6, 1.0, r, [] (Random& g) { return harmonicNote (g, 28.0, 96.0); });
    addFiles (
        files, "noise-20", 60, 6, 1.0, r, [] (Random& g) { return harmonicNote (g, 28.0, 96.0); },
        [] (File& f, Random&) { f.snrDb = 20.0; });
    addFiles (
        files, "noise-10", 60, 6, 1.0, r, [] (Random& g) { return harmonicNote (g, 28.0, 96.0); },
        [] (File& f, Random&) { f.snrDb = 10.0; });

    const auto instrumentFile = [] (File& f, Random& g)
    {
        f.instrument = instruments[g.integer (0, (int)std::size (instruments) - 1)].name;
        f.snrDb = 1000.0;
    };
    const auto instrumentNote = [&files] (Random& g)
    {
        const auto& name = files.back().instrument;
        Note n;
        for (const auto& i : instruments)
            if (name == i.name)
                n.midiNote = g.integer (i.low, i.high);
        n.midi = n.midiNote;
        return n;
    };
    // The instrument is chosen when the file is set up, before its notes are made.
    const auto addInstrumentFiles = [&] (const std::string& set, int count, double humDb)
    {
        for (int made = 0, index = 0; made < count; ++index)
        {
            File f;
            f.set = set;
            f.name = set + "-" + std::to_string (index) + ".wav";
            instrumentFile (f, r);
            if (humDb > 0.0)
                addHum (f, r, humDb);
            files.push_back (f);
            double t = silenceSeconds;
            for (int i = 0; i < 4 && made < count; ++i, ++made)
            {
                auto n = instrumentNote (r);
                n.onset = t;
                n.end = t + 1.2;
                t = n.end + silenceSeconds;
                files.back().notes.push_back (n);
            }
            files.back().seconds = t;
        }
    };
    addInstrumentFiles ("instrument", 120, 0.0);

    addFiles (files, "vibrato", 120, 4, 1.6, r,
              [] (Random& g)
              {
                  auto n = harmonicNote (g, 40.0, 96.0);
                  n.depth = g.between (10.0, 50.0);
                  n.vibratoRate = g.between (4.0, 7.0);
                  n.phase = g.between (0.0, twoPi);
                  return n;
              });

    for (double humDb : { 20.0, 10.0 })
    {
        const auto name = "hum-" + std::to_string ((int)humDb);
        addFiles (
            files, name, 60, 6, 1.0, r, [] (Random& g) { return harmonicNote (g, 28.0, 96.0); },
            [humDb] (File& f, Random& g) { addHum (f, g, humDb); });
        addInstrumentFiles (name + "-instr", 60, humDb);
    }

    addFiles (files, "stretched", 120, 6, 1.0, r,
              [] (Random& g)
              {
                  Note n;
                  n.midi = g.between (21.0, 108.0);
                  n.stiffness = std::exp (g.between (std::log (1.0e-4), std::log (1.0e-3)));
                  const double f1 = hzOf (n.midi);
                  const int count = std::clamp ((int)(topHz / f1 / std::sqrt (1.0 + n.stiffness * 100.0)), 1, 60);
                  for (int k = 1; k <= count; ++k)
                      n.amplitudes.push_back (std::pow (10.0, (-12.0 * g.unit() - 6.0 * std::log2 ((double)k)) / 20.0));
                  // Partials above topHz left out: a stretched series climbs faster.
                  while (n.amplitudes.size() > 1 &&
                         f1 * (double)n.amplitudes.size() *
                                 std::sqrt (1.0 + n.stiffness * std::pow ((double)n.amplitudes.size(), 2.0)) >
                             topHz)
                      n.amplitudes.pop_back();
                  if (n.midi < 40.0 && n.amplitudes.size() > 2)
                      n.amplitudes[0] *= 0.3; // a bass string's fundamental is weak
                  n.decaySeconds = std::clamp (3.0 * std::exp2 (-(n.midi - 21.0) / 24.0), 0.4, 3.0);
                  return n;
              });

    addFiles (files, "lowest", 100, 5, 1.0, r,
              [] (Random& g)
              {
                  Note n;
                  n.midi = g.between (23.0, 40.0);
                  n.amplitudes = randomPartials (g, hzOf (n.midi), true, 24);
                  return n;
              });

    addFiles (
        files, "after-silence", 120, 4, 1.0, r, [] (Random& g) { return harmonicNote (g, 40.0, 96.0); }, {}, false,
        true);

    addFiles (
        files, "legato", 120, 6, 0.8, r,
        [] (Random& g)
        {
            static double last = 60.0;
            double midi = last + (g.unit() < 0.5 ? -1.0 : 1.0) * g.integer (1, 7) + g.between (-0.3, 0.3);
            if (midi < 40.0 || midi > 90.0)
                midi = g.between (50.0, 80.0);
            last = midi;
            Note n;
            n.midi = midi;
            n.amplitudes = randomPartials (g, hzOf (midi), true);
            return n;
        },
        {}, true);

    // Soundfont notes: the notes themselves are chosen as they are rendered.
    const auto addSoundFontFiles = [&] (const std::string& set, int count, double snrDb, double humDb, bool bend)
    {
        addFiles (
            files, set, count, 4, soundFontNoteSeconds, r,
            [bend] (Random& g)
            {
                Note n;
                n.bendCents = bend ? g.between (10.0, 25.0) : 0.0;
                return n;
            },
            [&] (File& f, Random& g)
            {
                const auto& gm = gmInstruments[g.integer (0, (int)std::size (gmInstruments) - 1)];
                f.voice = { soundFonts[g.integer (0, (int)std::size (soundFonts) - 1)], gm.program, gm.name };
                f.snrDb = snrDb;
                if (humDb > 0.0)
                    addHum (f, g, humDb, true);
            });
    };
    addSoundFontFiles ("sf-instrument", 96, 1000.0, 0.0, false);
    addSoundFontFiles ("sf-bend", 64, 1000.0, 0.0, true);
    addSoundFontFiles ("hum-15-sf", 64, 1000.0, 15.0, false);
    addSoundFontFiles ("hum-25-sf", 64, 1000.0, 25.0, false);
    addSoundFontFiles ("noise-hum-sf", 64, 10.0, 15.0, false);

    addFiles (
        files, "low-from-noise", 60, 5, 1.0, r, [] (Random& g) { return harmonicNote (g, 27.6, 43.3); },
        [] (File& f, Random&) { f.snrDb = 20.0; });
    return files;
}

bool renderFile (File& f, const juce::File& folder)
{
    std::vector<float> out ((size_t)std::llround (f.seconds * rate), 0.0f);
    std::vector<double> levels;
    if (!f.voice.font.empty())
    {
        if (!renderSoundFont (f, out, levels))
        {
            std::fprintf (stderr, "cannot play %s from %s\n", f.voice.name.c_str(), f.voice.font.c_str());
            return false;
        }
    }
    else if (!f.instrument.empty())
    {
        if (!renderInstrument (f, out, levels))
        {
            std::fprintf (stderr, "the factory instrument \"%s\" is missing\n", f.instrument.c_str());
            return false;
        }
    }
    else
    {
        for (const auto& n : f.notes)
        {
            renderSynthetic (n, f, out);
            levels.push_back (toneRms);
        }
    }
    double level = 0.0;
    for (auto l : levels)
        level += l / (double)levels.size();

    Random r (std::hash<std::string>{}(f.name) & 0xffffffffu); // std::hash of a string is stable within libstdc++
    if (f.snrDb < 200.0)
    {
        const double sigma = level * std::pow (10.0, -f.snrDb / 20.0);
        for (auto& x : out)
            x += (float)(sigma * r.gauss());
    }
    if (f.humDb > 0.0)
    {
        double power = 0.0;
        for (auto a : f.humLevels)
            power += 0.5 * a * a;
        const double scale = level * std::pow (10.0, -f.humDb / 20.0) / std::sqrt (power);
        for (size_t i = 0; i < out.size(); ++i)
        {
            double x = 0.0;
            for (size_t k = 0; k < f.humLevels.size(); ++k)
                x += f.humLevels[k] * std::sin (twoPi * f.humHz * (double)(k + 1) * (double)i / rate + 0.9 * (double)k);
            out[i] += (float)(scale * x);
        }
    }
    return writeWav (folder.getChildFile (f.name), out);
}
} // namespace

int main (int argc, char** argv)
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : exe.getParentDirectory().getSiblingFile ("pitch-corpus");
    if (!folder.createDirectory())
    {
        std::fprintf (stderr, "cannot make %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    auto files = makeCorpus();
    juce::String truth, played;
    for (auto& f : files)
    {
        if (!renderFile (f, folder))
            return 1;
        if (!f.instrument.empty())
            played << f.name << " " << f.instrument << "\n";
        if (!f.voice.font.empty())
            played << f.name << " " << juce::File (f.voice.font).getFileNameWithoutExtension() << " " << f.voice.name
                   << "\n";
        for (const auto& n : f.notes)
            truth << f.set << " " << f.name << " " << juce::String (n.onset, 5) << " " << juce::String (n.end, 5) << " "
                  << juce::String (n.midi, 6) << " " << juce::String (n.depth, 4) << " "
                  << juce::String (n.vibratoRate, 4) << " " << juce::String (n.phase, 5) << "\n";
    }
    if (!folder.getChildFile ("truth.txt").replaceWithText (truth) ||
        !folder.getChildFile ("instruments.txt").replaceWithText (played))
        return 1;
    std::printf ("%d files in %s\n", (int)files.size(), folder.getFullPathName().toRawUTF8());
    return 0;
}
