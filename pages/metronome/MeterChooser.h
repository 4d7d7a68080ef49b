#pragma once

#include "widgets/DrawableComponent.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>

/** The pop-up panel in which a time signature is picked.

    "Meters" shows the catalogue's meters in three lists (quarter and half notes,
    eighths, grouped eighths and sixteenths); "# / #" shows a top count 1 to 32 and
    a note base 2, 4, 8 or 16 for meters the catalogue does not name. The choice
    lives in the public fields: an owner fills them and calls updateSelection()
    before each showing, and reads them back in its Listener calls. The chooser
    writes no settings. With autoHide on, a pick of a meter or a top count calls
    onDismiss, which the owner sets to close its call-out. Message thread only. */
class MeterChooser : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** meterCode, topCount and noteBase changed by a pick. */
        virtual void meterChooserChanged (MeterChooser*) = 0;
        /** autoHide changed by the toggle. */
        virtual void meterChooserHideChanged (MeterChooser*) = 0;
        /** selectTopBot changed by a segment button. */
        virtual void meterChooserModeChanged (MeterChooser*) = 0;
    };

    /** The rows of one of the five lists, copied from the meter catalogue when
        the chooser is built. */
    class MeterListModel : public juce::ListBoxModel
    {
    public:
        enum MeterMode
        {
            quarterAndHalf = 0,   // "1/4" .. "16/4", then "1/2" .. "16/2"
            eighths,              // "1/8" .. "16/8"
            groupedAndSixteenths, // "5/8 (3+2)" .. "9/8 (3+2+2+2)", then "1/16" .. "16/16"
            topCounts,            // 1 .. 32
            noteBases             // 2, 4, 8, 16
        };

        MeterListModel (MeterChooser&, MeterMode);

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        juce::String getNameForRow (int row) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void selectedRowsChanged (int) override {}

        /** The value of a row: a meter code, a top count or a note base. */
        std::optional<int> valueForRow (int row) const;
        /** The first row holding the value, or -1. */
        int rowForValue (int value) const;

        MeterChooser& chooser;
        const MeterMode mode;
        juce::StringArray rowTexts;
        juce::Array<int> rowValues;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterListModel)
    };

    /** Colours set on the chooser and read by the rows. */
    enum ColourIds
    {
        rowTextColourId = 0x1002830,
        selectedRowColourId = 0x1002840,
        separatorColourId = 0x1002880
    };

    static constexpr int numLists = 5;

    MeterChooser();

    /** A chooser that tells the listener its choices and whose close request
        dismisses the call-out box boxOf() gives at that time (when there is one). */
    static std::unique_ptr<MeterChooser> createFor (Listener& listener, std::function<juce::CallOutBox*()> boxOf);
    ~MeterChooser() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Makes the toggles, the lists shown and their selections follow the fields. */
    void updateSelection();

    /** The note base of a meter code: 8 for 300-500, 2 for 100-199, 16 from 501, else 4. */
    static int noteBaseForMeterCode (int code) noexcept;
    /** The meter code that names a note base's family (100, 200, 418, 501); 0 for
        a note base without one. */
    static int familyCodeForNoteBase (int noteBase) noexcept;
    /** The catalogue's meter of a top count over a note base; 0 when there is none
        (a top count outside 1 to 16, or a note base without a family). */
    static int meterCodeForTopCount (int topCount, int noteBase) noexcept;

    // The choice, filled by the owner before showing and changed by picks.
    int meterCode = 203; // 0: no catalogue meter, topCount over noteBase
    int topCount = 4;
    int noteBase = 4;
    bool selectTopBot = false; // false "Meters", true "# / #"
    bool autoHide = true;
    bool showAutoHideButton = true;
    std::function<void()> onDismiss;
    juce::ListenerList<Listener> listeners;

    juce::ListBox& getList (int index) { return lists[(size_t)index]; }
    MeterListModel& getModel (int index) { return *models[(size_t)index]; }
    juce::TextButton& getMetersButton() noexcept { return metersButton; }
    juce::TextButton& getTopBottomButton() noexcept { return topBottomButton; }
    KavoDrawableButton& getAutoHideButton() noexcept { return autoHideButton; }
    const juce::DrawablePath& getOutline() const noexcept { return outline; }

private:
    void rowClicked (MeterListModel::MeterMode, int row);
    void setMode (bool topBottom);

    std::array<std::unique_ptr<MeterListModel>, numLists> models;
    MVXBigTextLookAndFeel segmentLookAndFeel;
    std::array<juce::ListBox, numLists> lists;
    juce::TextButton metersButton;
    juce::TextButton topBottomButton;
    juce::DrawablePath outline;
    DrawableComponent outlineComponent{ outline };
    KavoDrawableButton autoHideButton;
    juce::Font rowFont;
    juce::FlexBox rootBox, headerBox, listsBox; // refilled by every resized()

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterChooser)
};
