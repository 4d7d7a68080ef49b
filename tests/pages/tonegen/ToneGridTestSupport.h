#pragma once

#include "ToneGenTestSupport.h"
#include "engine/SynthEngine.h"
#include "pages/tonegen/ToneGridView.h"
#include "support/gui/WidgetTestHelpers.h"

#include <string>
#include <vector>

namespace tonegentest
{
/** A pitch grid view on a controller whose synthesiser runs without an audio
    device: what the grid plays is read back from the synthesiser's MIDI input.
    Pads are found by their notes; touches go in at the pads' centres. */
class ToneGridViewTest : public ToneGenTest
{
protected:
    ToneGridViewTest()
    {
        synth = new KavoAudio::SynthEngine();
        synth->prepareToPlay (512, 48000.0);
        state().synthEngine = synth; // deleted by the controller
        bridge->engineRunning = true;
        view = std::make_unique<ToneGridView>();
    }

    ~ToneGridViewTest() override { view.reset(); }

    ToneGrid& grid() { return view->getGrid(); }

    /** The pad that holds the note, -1 when none does. */
    int padOf (int note)
    {
        for (int i = 0; i < grid().padCount && i < grid().pads.size(); ++i)
            if (grid().pads[i]->value == note)
                return i;
        return -1;
    }

    BeatPad& pad (int note)
    {
        const int i = padOf (note);
        EXPECT_GE (i, 0) << "no pad for note " << note;
        return *grid().pads[juce::jmax (0, i)];
    }

    juce::Point<int> centreOf (int note) { return grid().getItemRect (padOf (note)).getCentre(); }

    void press (int touch, int note)
    {
        const auto at = centreOf (note);
        grid().handleTouchDown (touch, at, widgettest::mouseEvent (grid(), {}, at.toFloat()));
    }
    void slide (int touch, int note)
    {
        const auto at = centreOf (note);
        grid().handleTouchDrag (touch, at, widgettest::mouseEvent (grid(), {}, at.toFloat()));
    }
    void lift (int touch) { grid().handleTouchUp (touch, widgettest::mouseEvent (grid(), {})); }
    void tap (int note)
    {
        press (0, note);
        lift (0);
    }

    /** The note-ons and note-offs the synthesiser was sent since the last call:
        "on 60", "off 60". */
    std::vector<std::string> synthNotes()
    {
        juce::MidiBuffer buffer;
        synth->midiCollector.removeNextBlockOfMessages (buffer, 1 << 20);
        std::vector<std::string> notes;
        for (const auto metadata : buffer)
        {
            const auto m = metadata.getMessage();
            if (m.isNoteOn())
                notes.push_back ("on " + std::to_string (m.getNoteNumber()));
            else if (m.isNoteOff())
                notes.push_back ("off " + std::to_string (m.getNoteNumber()));
        }
        return notes;
    }

    KavoAudio::SynthEngine* synth = nullptr;
    std::unique_ptr<ToneGridView> view;
};

using Notes = std::vector<std::string>;
} // namespace tonegentest
