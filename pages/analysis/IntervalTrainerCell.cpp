/*
 * Turns a pitch and the one before it into the texts, arrow and colours of one cell. describe()
 * does the arithmetic without touching a component; show() then puts its Content into the labels
 * and the arrow. The tuning is passed in, so pitches described with the same Tuning share one set
 * of settings. The target view is only added and laid out here, not fed. Layout hangs on
 * visibleInStrip: resized() does nothing until setVisibleInStrip() has set it.
 */
#include "pages/analysis/IntervalTrainerCell.h"

#include "model/NotationType.h"
#include "model/TuningManager.h"
#include "pages/analysis/AnalysisPlotStyle.h"
#include "state/AppState.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Below this (semitones) a tempered interval counts as a repeated note.
constexpr double levelInterval = 0.001;

// The explicit UTF-8 pointer is needed because juce::String's plain char constructor expects 7-bit
// ASCII.
const juce::String centSign = juce::String (juce::CharPointer_UTF8 ("\xc2\xa2"));

// The sign is ignored and the limit itself is out of range: with a limit of 10, -9.9 is in range
// and 10 is not.
juce::Colour rangeColour (float deviation, float limit)
{
    return juce::Colour (std::abs (deviation) < limit ? IntervalTrainerCell::Colours::inRange
                                                      : IntervalTrainerCell::Colours::outOfRange);
}
} // namespace

//==============================================================================
IntervalTrainerCell::Tuning IntervalTrainerCell::Tuning::current()
{
    // The settings are copied but the temperament is only pointed to, so a Tuning must not outlive
    // the manager.
    const auto& app = *AppState::getInstance();
    Tuning tuning;
    if (app.config.use_custom_temperament)
        tuning.temperament = app.tuningManager;
    tuning.key = app.config.key_note;
    tuning.nameOffset = AnalysisPlotStyle::nameOffset (app.config);
    return tuning;
}

double IntervalTrainerCell::Tuning::temper (double wholeNote) const
{
    return temperament != nullptr ? (double)temperament->applyTemperament ((float)wholeNote, key) : wholeNote;
}

// In equal temperament without a name offset, 64.3 after 60.1 gives note 64 at 30 cents; the step
// of 4.2 counts as four semitones, so the interval reads "+M3", 20 cents wide, with the arrow up.
IntervalTrainerCell::Content IntervalTrainerCell::describe (double pitch, std::optional<double> previous,
                                                            const Tuning& tuning)
{
    Content c;
    const double target = tuning.temper (std::round (pitch));
    // The offset shifts only the written note: a target of 64 with an offset of 2 is written as
    // 62, while the cents are still measured from 64.
    c.note = (int)std::lround (target - tuning.nameOffset);
    c.cents = (float)((pitch - target) * 100.0);
    if (!previous.has_value())
        return c;

    const double step = pitch - *previous;
    // The step is rounded as a whole, not taken between the two rounded notes: 59.6 to 60.4 is
    // 0.8, hence one semitone, though both pitches round to 60.
    const long semitones = std::lround (step);
    // Within the octave, keeping the sign: a fall of an octave is a unison.
    const long withinOctave = semitones - 12 * (semitones / 12);
    const double tempered =
        tuning.temperament != nullptr ? target - tuning.temper (std::round (*previous)) : (double)semitones;

    c.hasInterval = true;
    // Integer division cuts towards zero, so withinOctave lies between -11 and 11 and its size is
    // a valid index: -14 semitones become -2, "-M2".
    c.intervalText =
        juce::String::charToString (withinOctave < 0 ? '-' : '+') + intervalNames[(size_t)std::labs (withinOctave)];
    c.intervalCents = (float)((step - tempered) * 100.0);
    // The arrow goes by the full interval, not the one within the octave: a fall of twelve
    // semitones reads "+P1" beside a down arrow.
    c.arrow = std::abs (tempered) < levelInterval ? ArrowComponent::level
              : step <= 0.0                       ? ArrowComponent::down
                                                  : ArrowComponent::up;
    return c;
}

//==============================================================================
IntervalTrainerCell::IntervalTrainerCell()
{
    // Presses reach the strip beneath, which plays the cell's note.
    setInterceptsMouseClicks (false, false);

    nameLabel.setName ("nameLabel");
    nameLabel.setJustificationType (juce::Justification::topRight);
    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    nameLabel.setBorderSize ({});
    addAndMakeVisible (nameLabel);

    // Starts hidden, unlike the other children, until show() gets a content with an interval.
    addChildComponent (arrow);
    addAndMakeVisible (target);

    intervalLabel.setName ("intervalLabel");
    intervalLabel.setJustificationType (juce::Justification::centredLeft);
    intervalLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (intervalLabel);

    centsLabel.setName ("centsLabel");
    centsLabel.setJustificationType (juce::Justification::centred);
    centsLabel.setColour (juce::Label::textColourId, juce::Colour (Colours::centsUncoloured));
    addAndMakeVisible (centsLabel);
}

IntervalTrainerCell::~IntervalTrainerCell() = default;

void IntervalTrainerCell::show (const Content& c, float inTuneLimit)
{
    noteNumber = c.note;
    // The notation is read at this moment, so a changed notation needs another show() to reach the
    // name.
    nameLabel.setText (KavoAudio::TuningManager::getNoteName (c.note, gNotationType), juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, rangeColour (c.cents, inTuneLimit));

    if (!c.hasInterval)
    {
        // Clears what an earlier show() may have left, as the same cell can be shown again with
        // other content.
        arrow.setDirection (ArrowComponent::none);
        arrow.setVisible (false);
        intervalLabel.setText ({}, juce::dontSendNotification);
        centsLabel.setText ({}, juce::dontSendNotification);
        return;
    }

    arrow.setDirection (c.arrow);
    arrow.setVisible (true);
    // The colour goes by the exact deviation but the text by the rounded one: with a limit of 10,
    // 9.6 reads as 10 and is still in range.
    const auto colour = rangeColour (c.intervalCents, inTuneLimit);
    intervalLabel.setText (c.intervalText, juce::dontSendNotification);
    intervalLabel.setColour (juce::Label::textColourId, colour);
    centsLabel.setText (juce::String (juce::roundToInt (c.intervalCents)) + centSign, juce::dontSendNotification);
    centsLabel.setColour (juce::Label::textColourId, colour);
}

void IntervalTrainerCell::setHighlighted (bool shouldBeHighlighted)
{
    if (shouldBeHighlighted == highlighted)
        return;
    highlighted = shouldBeHighlighted;
    repaint();
}

void IntervalTrainerCell::setVisibleInStrip (bool shouldBeVisible)
{
    if (shouldBeVisible == visibleInStrip)
        return;
    // Must be set before resized() is called below, which returns at once while the flag is false.
    visibleInStrip = shouldBeVisible;
    setVisible (shouldBeVisible);
    if (shouldBeVisible)
        resized(); // the strip may have moved or sized the cell while it was away
}

void IntervalTrainerCell::paint (juce::Graphics& g)
{
    if (!highlighted)
        return;
    // A component paints before its children, so the highlight lies behind the texts and the
    // target.
    g.setColour (juce::Colour (Colours::highlight));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), Layout::highlightCorner);
}

void IntervalTrainerCell::resized()
{
    if (!visibleInStrip)
        return;

    const int w = getWidth(), h = getHeight();
    nameLabel.setFont (
        AnalysisPlotStyle::noteFont (h >= Layout::largeNameFromHeight ? Layout::largeNameFont : Layout::smallNameFont));

    // The two labels share the bottom rows, each half of a cell lower than 40.
    const int labelHeight = juce::jmin (Layout::labelHeight, h / 2);
    // A cell 100 wide gets labels of 60, the maximum; one 60 wide gets 40.
    const int labelWidth = juce::jmin (Layout::labelMaxWidth, 2 * w / 3);
    intervalLabel.setBounds (0, h - 2 * labelHeight, labelWidth, labelHeight);
    centsLabel.setBounds (0, h - labelHeight, labelWidth, labelHeight);

    const auto item = [] (auto& thing, float flex)
    { return juce::FlexItem (thing).withFlex (flex).withMinWidth (Layout::minItem).withMinHeight (Layout::minItem); };

    middleRow.flexDirection = juce::FlexBox::Direction::row;
    // The boxes are members that keep their items, so without clearing them each layout would add
    // the same children again.
    middleRow.items.clearQuick();
    middleRow.items.add (item (arrow, Layout::arrowShare));
    middleRow.items.add (item (target, Layout::targetShare));

    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.clearQuick();
    column.items.add (item (nameLabel, Layout::nameRow));
    column.items.add (item (middleRow, Layout::middleRow));
    column.items.add (juce::FlexItem()
                          .withFlex (Layout::bottomRow)
                          .withMinWidth (Layout::minItem)
                          .withMinHeight (Layout::minItem)); // under the two labels
    // A cell 180 high splits 1:3:2 into 30, 90 and 60, the labels covering the lowest 40. A hidden
    // arrow still takes its share of the middle row, so the target sits at the same place in every
    // cell of that size.
    column.performLayout (getLocalBounds());
}
