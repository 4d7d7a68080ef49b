#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

/** juce::CallOutBox that, while modal, may let mouse events through to chosen
    components outside it (a slider beside the pop-up stays draggable).
    Message thread only. */
class KavoCallOutBox : public juce::CallOutBox
{
public:
    /** Answers whether a component outside the box may receive mouse events
        while the box is modal. */
    using EventFilter = std::function<bool (const juce::Component*)>;

    /** Points at area inside parent (on the desktop when parent is null). The
        caller keeps the content. */
    KavoCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent,
                    EventFilter canSendModalEvent = {});
    ~KavoCallOutBox() override;

    void setVisible (bool shouldBeVisible) override;
    bool canModalEventBeSentToComponent (const juce::Component*) override;

    /** Shows a modal box that owns its content; it stays open when the program
        loses the focus (unless setDismissedInBackground asks otherwise) and
        deletes itself, then the content, when dismissed. The kit's pop-up
        lists and choice buttons open their boxes here. */
    static KavoCallOutBox& launchAsynchronously (std::unique_ptr<juce::Component> content, juce::Rectangle<int> area,
                                                 juce::Component* parent, EventFilter canSendModalEvent = {});

    /** launchAsynchronously for a pop-up opened from a control: the box points
        at anchor inside anchor's top-level component (the main window or a
        detached one), stays within that component's safe fit area, and the
        outside click that dismisses it reaches nothing beneath. */
    static KavoCallOutBox& launchPointingAt (std::unique_ptr<juce::Component> content, juce::Component& anchor);

    /** The part of the component that lies inside its display's user area less
        the safe-area and on-screen keyboard insets, in the component's own
        coordinates; its local bounds when it lies on no display. */
    static juce::Rectangle<int> getSafeCalloutFitArea (const juce::Component*);

    /** The same on the screen, for a rectangle in screen coordinates and a set
        of displays; nullopt when no display holds the rectangle. */
    static std::optional<juce::Rectangle<int>>
    getSafeFitAreaOnScreen (juce::Rectangle<int> screenBounds, const juce::Array<juce::Displays::Display>& displays);

    /** Opt-in, off by default: while on, the box dismisses itself within
        backgroundCheckMs once ForegroundCheck says the program is no longer
        in front (for pop-ups that must not outlive the user's switch to
        another program). */
    void setDismissedInBackground (bool shouldDismiss);
    bool isDismissedInBackground() const noexcept { return backgroundWatch != nullptr; }

    static constexpr int backgroundCheckMs = 200;

    EventFilter canSendModalEvent;
    /** Called each time the box hides (dismissed or closed). It must not
        delete the box itself: post that. */
    std::function<void()> onHide;

private:
    class BackgroundWatch;
    std::unique_ptr<BackgroundWatch> backgroundWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavoCallOutBox)
};
