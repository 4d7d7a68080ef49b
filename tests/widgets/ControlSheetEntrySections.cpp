// The beat grid, the keypad, the pickers, the prompts and the small displays on the control sheet.
#include "sheet/ControlSheet.h"
#include "widgets/BeatToggleGrid.h"
#include "widgets/CountInView.h"
#include "widgets/DurationChooser.h"
#include "widgets/FileRenameView.h"
#include "widgets/GenericTextEntryView.h"
#include "widgets/ImageSpinner.h"
#include "widgets/NumericEntryView.h"
#include "widgets/PageSelectorView.h"

using controlsheet::Panel;

namespace
{
// Builds a grid whose pads are grouped by a meter code, ready for the caller to set pad states.
// The number of items is set before the grouping and the refresh, so that both work with the final
// count. Code 402 with 7 beats gives 3+2+2, while 999 with 17 beats shows pads without a grouping.
std::unique_ptr<BeatToggleGrid> meterGrid (int code, int beats)
{
    auto grid = std::make_unique<BeatToggleGrid>();
    grid->numItems = beats;
    grid->setSegments (0);
    grid->setupSegmentsForMeter (code, beats);
    grid->refreshGrid (false);
    return grid;
}

// A statistics ring as the pitch grid shows one in each pad: drawn here.
struct Ring : juce::Component
{
    // The share runs from 0 to 1, where 0.5 draws half a circle.
    explicit Ring (float share)
        : filled (share)
    {
    }
    void paint (juce::Graphics& g) override
    {
        // Both sides come from the height, so the ring stays round in a wide pad: 60 high gives a
        // circle of 54. A pad narrower than that would cut it off.
        auto area = getLocalBounds().toFloat().withSizeKeepingCentre (getHeight() * 0.9f, getHeight() * 0.9f);
        juce::Path arc;
        arc.addCentredArc (area.getCentreX(), area.getCentreY(), area.getWidth() / 2, area.getHeight() / 2, 0.0f, 0.0f,
                           juce::MathConstants<float>::twoPi * filled, true);
        g.setColour (juce::Colour (0x66ffffff));
        // The faint full circle goes first so that the coloured arc, with the same stroke width,
        // covers it.
        g.drawEllipse (area, 3.0f);
        g.setColour (juce::Colour (0xff33cc66));
        g.strokePath (arc, juce::PathStrokeType (3.0f));
    }
    float filled;
};

// The constant exists for its initializer, which registers the section when the program starts.
// The lambda builds the controls later, when it is given a panel.
const bool beatGrids = controlsheet::addSection (
    "Beat grid",
    [] (Panel& panel)
    {
        // Pads count from 0: pad 0 is left off, 1 is on, 2 is accented, and 3 is both on and
        // playing.
        auto& states = panel.add (meterGrid (204, 4), 300, 80, "4/4: off, on, accented, playing");
        states.setSelected (true, 1);
        states.setAccented (true, 2);
        states.setSelected (true, 3);
        states.setActive (true, 3, false);

        auto& more = panel.add (meterGrid (204, 4), 300, 80, "silenced playing, accents off, disabled");
        more.useAltAccentColour = true;
        more.setActive (true, 0, true);
        more.setAccented (true, 1);
        more.pads[2]->enabled = false;
        more.setSelected (true, 2);
        more.setSelected (true, 3);

        panel.add (meterGrid (402, 7), 220, 140, "7/8 as 3+2+2");
        panel.add (meterGrid (999, 17), 260, 140, "17 pads without a grouping");

        auto& notes = panel.add (meterGrid (0, 6), 300, 70, "note names, long labels smaller");
        const char* names[] = { "C4", "C#4", "D4", "Eb4", "E4", "F#4/Gb4" };
        for (int i = 0; i < 6; ++i)
            notes.setLabel (names[i], i);
        // Runs after all the labels are set, so that the sizes take account of long ones such as
        // "F#4/Gb4".
        notes.refreshSizes();

        auto grid = std::make_unique<BeatToggleGrid>();
        // The panel keeps the rings and the grid is given only their addresses. They fill up in
        // sixths, from 1/6 in the first pad to a full circle in the last.
        for (int i = 0; i < 6; ++i)
            grid->displayComponents.add (&panel.keep (std::make_unique<Ring> ((float)(i + 1) / 6.0f)));
        grid->numItems = 6;
        grid->showDisplayComponents (true);
        grid->setupSegmentsForMeter (206, 6);
        grid->refreshGrid (true);
        grid->cornerSize = 4.0f;
        panel.add (std::move (grid), 300, 160, "display mode: a ring in each pad");
    },
    30);

// The entry view is given a reference to the value, so the panel keeps the value alive alongside
// the view.
std::unique_ptr<NumericEntryView> keypad (Panel& panel, double value, bool negative, bool decimal)
{
    auto& v = panel.keep (std::make_unique<juce::Value> (value));
    return std::make_unique<NumericEntryView> (v, negative, false, decimal);
}

const bool keypads = controlsheet::addSection (
    "Numeric keypad",
    [] (Panel& panel)
    {
        panel.add (keypad (panel, 120.0, false, false), 280, 284, "current value dimmed");
        auto& typed = panel.add (keypad (panel, 440.0, true, true), 280, 284, "typing -12.5, minus and decimal");
        // The buttons are pressed in typing order, minus first, then 1, 2, the decimal point and
        // 5. Calling the handler directly needs no message loop.
        for (auto* b : { &typed.minusButton, typed.digitButtons[1], typed.digitButtons[2], &typed.decimalButton,
                         typed.digitButtons[5] })
            typed.buttonClicked (b);
        panel.add (keypad (panel, 3.0, false, true), 230, 174, "on a small window");
    },
    31);

const bool pickers = controlsheet::addSection (
    "Duration picker",
    [] (Panel& panel)
    {
        auto& timer = panel.add (std::make_unique<DurationChooser> (true, 1), 360, 220, "1 h 2 min 5 s");
        // 3725 seconds are 3600 + 2 * 60 + 5.
        timer.updateDuration (3725.0);
        auto& minutes =
            panel.add (std::make_unique<DurationChooser> (false, 1), 360, 220, "without hours, 12 min 30 s");
        // 750 seconds are 12 * 60 + 30, which fits a picker without hours.
        minutes.updateDuration (750.0);
    },
    32);

const bool prompts = controlsheet::addSection (
    "Text prompts",
    [] (Panel& panel)
    {
        auto& entry = panel.add (std::make_unique<GenericTextEntryView> ("Save Preset", "Save"), 300, 150,
                                 "text entry with a hint");
        // The hint shows only while the editor is empty, so any text in it is removed first.
        entry.textEditor.setText ({});
        entry.textEditor.setTextToShowWhenEmpty ("Enter Name", juce::Colour (0xb2999999));
        panel.add (std::make_unique<FileRenameView>(), 300, 170, "rename prompt");
    },
    33);

// The spinner's picture, drawn here: twelve strokes fading round a circle.
juce::Image spinnerImage()
{
    // The last argument clears the image, so the space between the strokes stays transparent.
    juce::Image image (juce::Image::ARGB, 160, 160, true);
    juce::Graphics g (image);
    for (int i = 0; i < 12; ++i)
    {
        juce::Path stroke;
        // The stroke is centred on x = 80 and spans y from 10 to 50. Turned about (80, 80) in
        // steps of 30 degrees, the twelve copies form a ring between the radii 30 and 70.
        stroke.addRoundedRectangle (74.0f, 10.0f, 12.0f, 40.0f, 6.0f);
        stroke.applyTransform (
            juce::AffineTransform::rotation ((float)i * juce::MathConstants<float>::twoPi / 12.0f, 80.0f, 80.0f));
        // Dividing by 11 rather than 12 lets the last stroke reach full opacity: alpha runs from
        // 0.15 at i = 0 to 1.0 at i = 11.
        g.setColour (juce::Colours::white.withAlpha (0.15f + 0.85f * (float)i / 11.0f));
        g.fillPath (stroke);
    }
    return image;
}

// Holds a spinner a little way into its turn.
struct SpinnerHolder : juce::Component
{
    SpinnerHolder()
    {
        spinner.setImage (spinnerImage());
        spinner.setAlpha (0.7f);
        addAndMakeVisible (spinner);
    }
    void resized() override
    {
        spinner.setBounds (getLocalBounds());
        // Angle and tick are reset before the single step, so every resize ends at the same turn
        // instead of adding to the last one.
        spinner.angle = 0.0f;
        spinner.lastTickMs = 0;
        spinner.step (500);
    }
    ImageSpinner spinner;
};

const bool displays = controlsheet::addSection (
    "Spinner, count-in bar and page dots",
    [] (Panel& panel)
    {
        panel.add (std::make_unique<SpinnerHolder>(), 60, 60, "spinner, turned");
        auto& countIn = panel.add (std::make_unique<CountInView>(), 150, 150, "count-in at 60 %");
        countIn.countLabel.setText ("3", juce::dontSendNotification);
        // The number and the progress are set separately here; 0.6 stands for the 60 % in the
        // caption.
        countIn.updateProgress (0.6f);

        auto& dots = panel.add (std::make_unique<PageSelectorView>(), 240, 30, "12 pages, the fourth");
        dots.numPages = 12;
        // Pages count from 0, so 3 selects the fourth dot. The page count is set first so that the
        // selection falls within it.
        dots.setSelectedPage (3);
        auto& scrub = panel.add (std::make_unique<PageSelectorView>(), 240, 30, "scrubbing");
        scrub.numPages = 5;
        scrub.setSelectedPage (4);
        // Makes the pill opaque by hand, which shows the scrubbing look without a pointer on the
        // control.
        scrub.scrubPillComponent.setAlpha (1.0f);
    },
    34);
} // namespace
