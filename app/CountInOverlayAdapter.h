#pragma once

#include "state/MainComponentServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CountInView;

/** The controller's count-in panel over the main window's count-in view. A tap on
    the view hides it; the adapter then marks the panel dismissed, as the
    controller reads it. */
class CountInOverlayAdapter : public MainComponentServices::CountInOverlay, private juce::MouseListener
{
public:
    /** The view must outlive the adapter. */
    explicit CountInOverlayAdapter (CountInView& view);
    ~CountInOverlayAdapter() override;

    void setCount (const juce::String& text, float textHeight) override;
    void setProgress (float fraction) override;
    void setShown (bool shown) override;
    int getWidth() const override;

private:
    void mouseDown (const juce::MouseEvent&) override;

    CountInView& view;

    JUCE_DECLARE_NON_COPYABLE (CountInOverlayAdapter)
};
