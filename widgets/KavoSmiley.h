#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** A drawn smiley face: a disc with a smiling mouth and two eyes, centred in
    the component at 80 % of its smaller side. Takes no mouse clicks.

    Owners may recolour the three shapes and switch the features; the shapes
    follow at the next layout or paint. */
class KavoSmiley : public juce::Component
{
public:
    KavoSmiley();
    ~KavoSmiley() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::DrawablePath face, mouth, eyes;
    /** The face's square (x, y, d, d) of the last layout. */
    juce::Rectangle<float> faceRect;
    /** Draw mouth and eyes. */
    bool showFeatures = true;
    /** The big smile: the mouth closed and filled black, the eyes larger. */
    bool openMouth = false;

private:
    void updateShapes();

    struct Built
    {
        juce::Rectangle<int> bounds;
        bool showFeatures = false, openMouth = false;
        bool operator== (const Built& o) const
        {
            return bounds == o.bounds && showFeatures == o.showFeatures && openMouth == o.openMouth;
        }
    };
    std::optional<Built> built;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavoSmiley)
};
