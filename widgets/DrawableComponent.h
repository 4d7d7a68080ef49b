#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that shows one drawable in its own coordinates: a path of
    (0, 0, 10, 10) covers the component's top-left 10 x 10 pixels. Changes to
    the drawable's path, fill or stroke show at once.

    It either owns the drawable or shows one that its owner keeps, which must
    then outlive the component or be removed from it first. */
class DrawableComponent : public juce::Component
{
public:
    explicit DrawableComponent (std::unique_ptr<juce::Drawable> owned);
    explicit DrawableComponent (juce::Drawable& shown);
    ~DrawableComponent() override;

    /** A component that owns the drawable. */
    static std::unique_ptr<DrawableComponent> create (std::unique_ptr<juce::Drawable> drawable);

    juce::Drawable* getDrawable() const noexcept { return drawable; }

    template <typename DrawableType>
    DrawableType* getDrawableAs() const
    {
        return dynamic_cast<DrawableType*> (drawable);
    }

private:
    std::unique_ptr<juce::Drawable> owned;
    juce::Drawable* drawable = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableComponent)
};
