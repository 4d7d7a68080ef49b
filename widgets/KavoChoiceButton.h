#pragma once

#include "widgets/GenericItemChooser.h"
#include "widgets/KavoTextButton.h"

/** The kit's drop-down: a text button whose label shows the chosen entry (in
    multiple selection the first chosen entry and how many more), with a
    chevron at its right; a click opens a GenericItemChooser of the entries in
    a call-out box. Owners learn of choices through Listener.

    The button's own text stays empty: all text is in the label. The button
    must outlive a chooser it opened; if it goes first it stops listening.
    Message thread only. */
class KavoChoiceButton : public KavoTextButton, public GenericItemChooser::Listener, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The user picked entry index (identifier id; 0 when the entry has none). */
        virtual void choiceButtonSelected (KavoChoiceButton*, int index, int id) {}
        /** The chosen entries changed; lastRow is the row last clicked. */
        virtual void choiceButtonSelectionChanged (KavoChoiceButton*, int lastRow) {}
    };

    /** text: the label until an entry is chosen. */
    explicit KavoChoiceButton (const juce::String& text);
    ~KavoChoiceButton() override;

    void addItem (const juce::String& name, int id);
    void addItem (const juce::String& name, int id, const juce::Image& image);

    /** Chooses exactly this entry and relabels; tells no listener, whatever
        the notification. A negative index leaves nothing chosen. */
    void setSelectedItemIndex (int index, juce::NotificationType = juce::dontSendNotification);
    /** Chooses the first entry with this identifier; an unknown one changes nothing. */
    void setSelectedId (int id, juce::NotificationType = juce::dontSendNotification);

    int getSelectedItemIndex() const noexcept { return selectedIndex; }
    const juce::SparseSet<int>& getSelection() const noexcept { return selection; }
    int getNumItems() const noexcept { return items.size(); }
    /** The name of the entry at the selected index; empty outside the entries. */
    juce::String getItemText() const;
    const juce::Label& getLabel() const noexcept { return label; }

    /** Relabels from the selection: the chosen entry's name; in multiple
        selection the first chosen name and " + " the number of further ones. */
    void computeLabel();
    /** Shows text while no entry is chosen (an owner naming a value its entries
        do not offer); the next choice relabels as usual. */
    void setLabelText (const juce::String& text);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void genericItemChooserSelected (GenericItemChooser*, int row) override;
    void genericItemChooserSelectionChanged (GenericItemChooser*, int lastRow) override;
    void buttonClicked (juce::Button*) override;

    /** Draw the chevron and keep its room free of the label. */
    bool showArrow = true;
    /** The chooser lets the user choose several entries. */
    bool multipleSelection = false;
    /** A choice also dismisses the call-out from this side. */
    bool dismissOnSelect = true;

    /** Row height of the opened chooser. */
    static constexpr int chooserRowHeight = 40;

private:
    bool hasImageAtSelection() const;
    /** False when a listener deleted this button. */
    template <typename Call>
    bool tellListeners (Call&&);
    void closeChooser (GenericItemChooser*);

    juce::ListenerList<Listener> listeners;
    juce::Label label;
    juce::Array<GenericItemChooserItem> items;
    juce::Array<int> ids;
    juce::SparseSet<int> selection;
    int selectedIndex = 0;
    juce::Component::SafePointer<GenericItemChooser> openChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavoChoiceButton)
};
