// The pitch wheel's notes: where a touch lands, which octave it plays in, and
// the press, glide and release of each touch through the controller's voices.
#include "controller/ActionBridge.h"
#include "engine/PatchConfig.h"
#include "pages/tonegen/ToneWheel.h"
#include "state/AppState.h"

#include <cmath>

namespace
{
constexpr float centreDiscRadius = 0.27f; // of the width: presses inside play nothing
constexpr float radiansToDegrees = 57.29578f;
/** Turns atan2's angle (0 pointing right) into degrees with sector 0 (C)
    spanning 15 degrees either side of the top: -90 + 465 = 375, i.e. 15. */
constexpr float sectorAngleShift = 465.0f;
constexpr int fifth = 7;

int pitchClassOf (float note)
{
    const int rounded = juce::roundToInt (note);
    return ((rounded % 12) + 12) % 12;
}

int activeSlotCount (const ActionBridge& bridge)
{
    int count = 0;
    for (const auto& v : bridge.voiceSlots)
        count += v.active ? 1 : 0;
    return count;
}
} // namespace

//==============================================================================
template <typename Call>
bool ToneWheel::tellListeners (Call&& call)
{
    // An owner may delete the wheel from a callback (a page rebuilding itself).
    juce::Component::BailOutChecker checker (this);
    toneWheelListeners.callChecked (checker, call);
    return !checker.shouldBailOut();
}

//==============================================================================
int ToneWheel::getNoteIndexFromTouchPoint (juce::Point<float> position)
{
    const float dx = position.x - (float)(getWidth() / 2);
    const float dy = position.y - (float)(getHeight() / 2);
    touchDistance = std::sqrt (dx * dx + dy * dy);
    touchAngle = std::atan2 (dy, dx);
    touchDegrees = std::fmod (touchAngle * radiansToDegrees + sectorAngleShift, 360.0f);
    return juce::jlimit (0, 11, (int)(touchDegrees / 30.0f));
}

float ToneWheel::getNoteFromIndex (int sector, bool useStopArea)
{
    if (useStopArea && (float)getWidth() * centreDiscRadius > touchDistance)
        return -1.0f;

    if (previousPitchClass >= 0)
    {
        int o = octave;
        const int previous = previousPitchClass + 12 * o + 12;
        const int candidate = sector + 12 * o + 12;
        const int up = candidate + 12, down = candidate - 12;
        const int dc = std::abs (candidate - previous);
        const int du = std::abs (up - previous);
        const int dd = std::abs (down - previous);

        // A fifth up is the interval players reach for most, so it wins over the
        // nearer fourth down; ties (the tritone) stay in the octave.
        const bool fifthUp = dc == fifth && candidate > previous;
        if (!fifthUp)
        {
            if (du == fifth && up > previous)
                ++o; // a fourth down becomes a fifth up
            else if (dc > dd && du > dd)
                --o;
            else if (du < dd && du < dc)
                ++o;
        }

        if (const auto* patch = AppState::getInstance()->currentPatch)
        {
            const int lowest = (int)(reverseTranspose (patch->min_pitch) / 12.0f) - 1;
            const int highest = (int)(reverseTranspose (patch->max_pitch) / 12.0f) - 1;
            o = juce::jmin (juce::jmax (o, lowest), highest);
        }
        octave = o;
    }
    return (float)(sector + 12 * octave + 12);
}

float ToneWheel::reverseTranspose (float note) const
{
    if (const auto* b = bridge())
        return b->reverseTranspose (note);
    return note;
}

//==============================================================================
void ToneWheel::triggerNoteOn()
{
    if (!isValidTouch (currentTouch))
        return;
    previousOctave = octave;
    const float note = getNoteFromIndex (touchedSector, true);
    if (!tellListeners ([] (ToneWheelListener& l) { l.tonewheelPressed(); }))
        return;

    auto* b = bridge();
    if (note < 0.0f)
    {
        // The centre of a single-voice wheel is its stop button.
        if (maxVoices == 1 && b != nullptr)
        {
            b->stopAllNotes();
            if (clearsSustain)
                b->setSustained (false);
        }
        return;
    }

    int slot = -1;
    if (b != nullptr)
    {
        const juce::ScopedLock voices (b->voiceLock);
        slot = b->playNoteWithVelocity (note, 1.0f, -1, clearsSustain, maxVoices, false);
        if (juce::isPositiveAndBelow (slot, ActionBridge::numVoiceSlots))
            b->voiceSlots[(size_t)slot].holder = currentTouch;
        else
            slot = -1;
    }

    auto& config = AppState::getInstance()->config;
    const float key = std::fmod (config.key_note, 12.0f);
    const float offset = b != nullptr ? b->getTransposeOffset() : 0.0f;
    config.tone_octave = (int)((note - (key - offset)) / 12.0f) - 1;

    if (slot >= 0)
    {
        touchVoices[(size_t)currentTouch] = slot;
        previousPitchClass = pitchClassOf (note);
        const int now = octave;
        if (now != previousOctave && !tellListeners ([now] (ToneWheelListener& l) { l.tonewheelOctaveUpdated (now); }))
            return;
        if (!tellListeners ([slot] (ToneWheelListener& l) { l.tonewheelNoteStarted (slot); }))
            return;
    }
    repaint();
}

void ToneWheel::triggerNoteOff()
{
    if (!isValidTouch (currentTouch))
        return;
    const int slot = touchVoices[(size_t)currentTouch];
    if (!tellListeners ([] (ToneWheelListener& l) { l.tonewheelReleased(); }) || slot < 0)
        return;

    if (auto* b = bridge())
    {
        const juce::ScopedLock voices (b->voiceLock);
        if (!b->isSustained())
            b->stopNote (slot, false);
        // Sustained, the note sounds on but no touch holds it: releasing the
        // sustain stops it.
        b->voiceSlots[(size_t)juce::jmin (slot, ActionBridge::numVoiceSlots - 1)].holder = -1;
    }
    touchVoices[(size_t)currentTouch] = -1;

    if (!AppState::getInstance()->config.auto_octave_shift)
        previousPitchClass = -1;
    repaint();
}

//==============================================================================
void ToneWheel::touchPressed (int touchId, juce::Point<float> position)
{
    if (!isValidTouch (touchId))
        return;
    currentTouch = touchId;
    touchedSector = getNoteIndexFromTouchPoint (position);
    triggerNoteOn();
}

void ToneWheel::touchMoved (int touchId, juce::Point<float> position)
{
    if (!isValidTouch (touchId))
        return;
    currentTouch = touchId;
    const int slot = touchVoices[(size_t)touchId];
    auto* b = bridge();
    if (slot < 0 || b == nullptr || position.y > (float)getHeight())
        return;

    int active = 0, current = 0;
    {
        const juce::ScopedLock voices (b->voiceLock);
        active = activeSlotCount (*b);
        current = b->voiceSlots[(size_t)juce::jmin (slot, ActionBridge::numVoiceSlots - 1)].requestedNote;
    }

    // A lone note glides to the nearest octave of each new sector; in a chord
    // the octave stays put so the chord keeps its shape.
    const int savedPitchClass = previousPitchClass;
    if (active > 1 || !AppState::getInstance()->config.auto_octave_shift_drag)
        previousPitchClass = -1;

    previousOctave = octave;
    const float note = getNoteFromIndex (getNoteIndexFromTouchPoint (position), false);
    const int pitchClass = pitchClassOf (note);
    const int currentPitchClass = ((current % 12) + 12) % 12;
    if (active == 1 && pitchClass != currentPitchClass)
    {
        previousPitchClass = pitchClass;
    }
    else
    {
        previousPitchClass = savedPitchClass;
        octave = previousOctave;
    }

    if (juce::roundToInt (note) == current || pitchClass == currentPitchClass)
        return;

    {
        const juce::ScopedLock voices (b->voiceLock);
        // The note moves to the new pitch in the same slot, still held by this touch.
        const int moved = b->playNoteWithVelocity (note, 1.0f, slot, false, ActionBridge::numVoiceSlots, false);
        if (moved == slot)
            b->voiceSlots[(size_t)slot].holder = touchId;
        else
            touchVoices[(size_t)touchId] = -1; // the controller silenced the slot instead
    }

    const int now = octave;
    if (now != previousOctave && !tellListeners ([now] (ToneWheelListener& l) { l.tonewheelOctaveUpdated (now); }))
        return;
    repaint();
}

void ToneWheel::touchReleased (int touchId)
{
    if (!isValidTouch (touchId))
        return;
    currentTouch = touchId;
    triggerNoteOff();
}

void ToneWheel::mouseDown (const juce::MouseEvent& e)
{
    touchPressed (e.source.getIndex(), e.position);
}

void ToneWheel::mouseDrag (const juce::MouseEvent& e)
{
    touchMoved (e.source.getIndex(), e.position);
}

void ToneWheel::mouseUp (const juce::MouseEvent& e)
{
    touchReleased (e.source.getIndex());
}

void ToneWheel::mouseDoubleClick (const juce::MouseEvent&) {}

bool ToneWheel::hitTest (int x, int y)
{
    const int halfW = getWidth() / 2, halfH = getHeight() / 2;
    return (halfW - x) * (halfW - x) + (halfH - y) * (halfH - y) <= halfW * halfW;
}

//==============================================================================
bool ToneWheel::keyPressed (const juce::KeyPress& key)
{
    if (focusedLabel == -1 || key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    // Auto-repeats arrive as further presses: only the first one plays.
    if (spaceBarTouch < 0 && isSpaceBarDown())
    {
        spaceBarTouch = focusedLabel;
        // The press lands on the label, so an earlier touch's distance from the
        // centre cannot turn it into a press on the centre disc.
        const auto& label = labels[(size_t)playingLabelIndex[(size_t)focusedLabel]];
        getNoteIndexFromTouchPoint (label.getBounds().getCentre().toFloat());
        touchedSector = currentTouch = focusedLabel;
        triggerNoteOn();
    }
    return true;
}

bool ToneWheel::keyStateChanged (bool)
{
    if (spaceBarTouch < 0 || isSpaceBarDown())
        return false;
    currentTouch = spaceBarTouch;
    spaceBarTouch = -1;
    triggerNoteOff();
    return true;
}
