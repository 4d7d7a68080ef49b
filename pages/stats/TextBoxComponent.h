#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// Placeholder for the session name and notes editors to come.
class TextBoxComponent : public juce::Component
{
public:
    TextBoxComponent()
    {
        for (auto* l : { &nameLabel, &notesLabel })
            addAndMakeVisible (l);
        nameLabel.setFont (juce::Font (18.0f));
        notesLabel.setJustificationType (juce::Justification::topLeft);
    }

    void setTexts (const juce::String& name, const juce::String& notes)
    {
        nameLabel.setText (name, juce::dontSendNotification);
        notesLabel.setText (notes, juce::dontSendNotification);
    }
    /** The event asked for is not stored. */
    bool eventMissing = false;
    std::function<void()> onEditingDone;

    void resized() override
    {
        auto r = getLocalBounds();
        nameLabel.setBounds (r.removeFromTop (30));
        notesLabel.setBounds (r);
    }

    juce::Label nameLabel, notesLabel;

private:
    JUCE_DECLARE_NON_COPYABLE (TextBoxComponent)
};
