// The item chooser, choice buttons and settings pages on the control sheet.
#include "support/gui/KitTestHelpers.h"
#include "sheet/ControlSheet.h"
#include "widgets/ConfigNavigationController.h"
#include "widgets/GenericItemChooser.h"
#include "widgets/KavoChoiceButton.h"

using controlsheet::Panel;

namespace
{
// A small round swatch with a note head, drawn for these rows.
juce::Image noteIcon (juce::Colour colour, int w = 28, int h = 28)
{
    // The last argument clears the image, so everything outside the swatch stays transparent.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);
    // The margin is 2 pixels on each side: 28 by 28 gives a circle 24 across, and 56 by 28 an
    // ellipse of 52 by 24.
    g.fillEllipse (2.0f, 2.0f, (float)w - 4.0f, (float)h - 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // Head and stem scale with the image, and their fractions have to fit together. At 28 by 28
    // the head spans 8.4 to 16.8 across, and the stem starts at 15.68, so the two overlap. The
    // stem's width stays 2 pixels at each size.
    g.fillEllipse ((float)w * 0.3f, (float)h * 0.55f, (float)w * 0.3f, (float)h * 0.22f);
    g.fillRect ((float)w * 0.56f, (float)h * 0.22f, 2.0f, (float)h * 0.45f);
    return image;
}

// The sections below refer to these items by row: Woodblock 0, Cowbell 1, the beep 2, "More
// sounds" 3 and the disabled one 4.
juce::Array<GenericItemChooserItem> soundItems()
{
    juce::Array<GenericItemChooserItem> items;
    items.add (GenericItemChooserItem ("Woodblock", noteIcon (juce::Colour (0xffd2a05a))));
    items.add (GenericItemChooserItem ("Cowbell", noteIcon (juce::Colour (0xffc8c8c8))));
    // The array stores a copy, so an item that needs extra fields is completed before it is added.
    GenericItemChooserItem beep ("Electronic beep", noteIcon (juce::Colour (0xff66ccff)));
    beep.secondaryText = "new";
    items.add (beep);
    GenericItemChooserItem more ("More sounds");
    more.separator = true;
    more.accessory = GenericItemChooserItem::disclosureAccessory;
    items.add (more);
    GenericItemChooserItem off ("Unavailable");
    off.disabled = true;
    items.add (off);
    return items;
}

// Headers count as rows. The simple meters are rows 1 to 3 below header 0, the compound ones rows
// 5 and 6 below header 4, and the wrapping name is row 7.
juce::Array<GenericItemChooserItem> sectionedItems()
{
    juce::Array<GenericItemChooserItem> items;
    // A header is just a disabled item. The chooser draws it as a header only when
    // disabledRowsAsHeaders is set.
    auto header = [] (const char* name)
    {
        GenericItemChooserItem h (name);
        h.disabled = true;
        return h;
    };
    items.add (header ("Simple meters"));
    for (auto name : { "2/4", "3/4", "4/4" })
        items.add (GenericItemChooserItem (name));
    items.add (header ("Compound meters"));
    for (auto name : { "6/8", "9/8" })
        items.add (GenericItemChooserItem (name));
    GenericItemChooserItem wrap ("A long name that wraps onto a second line of the row");
    wrap.twoLines = true;
    items.add (wrap);
    return items;
}

const bool choosers = controlsheet::addSection (
    "Item chooser",
    [] (Panel& panel)
    {
        auto plain = std::make_unique<GenericItemChooser> (soundItems(), 0, false);
        plain->currentIndex = 0;
        plain->setSelectionState (kittest::rows ({ 1 }), false);
        // The height is read before the move. Inside the add call, the pointer might already have
        // been emptied by the time getHeight() is evaluated.
        const int plainHeight = plain->getHeight();
        panel.add (std::move (plain), 230, plainHeight, "current 0, selected 1, secondary, separator, disabled");

        auto marks = std::make_unique<GenericItemChooser> (sectionedItems(), 0, true);
        marks->showCheckmarks = true;
        marks->disabledRowsAsHeaders = true;
        marks->setRowHeight (36);
        // With the headers counted, rows 2 and 5 are "3/4" and "6/8". Two marks at once need the
        // chooser's multiple selection, switched on by the last constructor argument.
        marks->setSelectionState (kittest::rows ({ 2, 5 }), false);
        const int marksHeight = marks->getHeight();
        panel.add (std::move (marks), 230, marksHeight, "checkmarks, header rows, two lines");

        auto aspect = std::make_unique<GenericItemChooser> (
            juce::Array<GenericItemChooserItem>{
                GenericItemChooserItem ("Wide image", noteIcon (juce::Colour (0xff9acd32), 56, 28)),
                GenericItemChooserItem ("Square image", noteIcon (juce::Colour (0xffff8c00))) },
            0, false);
        aspect->keepImageAspect = true;
        // Two rows at the default height of 42 plus the inset of 2 above and below, 88 in all.
        panel.add (std::move (aspect), 230, 2 * 42 + 4, "images keep their aspect");
    },
    20);

// Ids run from 1 to 4 in the order of adding, while rows count from 0, so row 1 is "Eighth" with
// id 2.
std::unique_ptr<KavoChoiceButton> choiceButton (const juce::String& text)
{
    auto b = std::make_unique<KavoChoiceButton> (text);
    for (auto [name, id] : { std::pair{ "Quarter", 1 }, { "Eighth", 2 }, { "Triplet", 3 }, { "Sixteenth", 4 } })
        b->addItem (name, id);
    return b;
}

const bool choiceButtons = controlsheet::addSection (
    "Choice buttons",
    [] (Panel& panel)
    {
        panel.add (choiceButton ("Beat unit"), 160, 36, "before a choice");
        panel.add (choiceButton ("Beat unit"), 160, 36, "chosen").setSelectedId (3);
        auto& multiple = panel.add (choiceButton ("None"), 160, 36, "three of several");
        multiple.multipleSelection = true;
        // No pop-up is opened. A temporary chooser with as many rows as the button has items
        // stands in for it, and the button's listener method is called directly, as if the user
        // had just changed row 3. The chooser lives only until the lambda returns.
        GenericItemChooser picked (kittest::entries (4), 0, true);
        picked.setSelectionState (kittest::rows ({ 1, 2, 3 }), false);
        multiple.genericItemChooserSelectionChanged (&picked, 3);
        auto& plain = panel.add (choiceButton ("x"), 160, 36, "without the arrow");
        plain.showArrow = false;
        plain.setSelectedId (1);
        auto& disabled = panel.add (choiceButton ("x"), 160, 36, "disabled");
        disabled.setSelectedId (2);
        disabled.setEnabled (false);
        auto& pictured = panel.add (std::make_unique<KavoChoiceButton> ("x"), 180, 40, "with the entry's image");
        pictured.addItem ("Woodblock", 1, noteIcon (juce::Colour (0xffd2a05a)));
        // This selects by position, whereas the buttons above select by id; here index 0 is the
        // item with id 1.
        pictured.setSelectedItemIndex (0);
        panel.add (choiceButton ("Too narrow"), 80, 36, "80 wide: no label");
    },
    21);

// The root page of the sample sheet: one row of each kind.
struct SampleRootPage : ConfigBaseView
{
    // Each add call returns the control it made, so the control can be set up on the spot. The ids
    // 1 to 6 are how getRowById finds a row again; the header and the footer have none.
    SampleRootPage()
    {
        title = "Metronome Options";
        shortTitle = "Options";
        addHeaderRow ("SOUND", 30);
        addToggleButtonRow (1, "Accent the first beat", 0, 0)->setToggleState (true, juce::dontSendNotification);
        auto* sound = addChoiceButtonRow (2, "Click sound", 0, 0, false);
        for (auto [name, id] : { std::pair{ "Woodblock", 1 }, { "Cowbell", 2 } })
            sound->addItem (name, id);
        sound->setSelectedId (1);
        auto* volume = addSliderRow (3, "Volume", 0, 0);
        // The range goes first, as 70 would otherwise be clamped to the slider's previous range.
        volume->setRange (0.0, 100.0, 1.0);
        volume->setValue (70.0, juce::dontSendNotification);
        addLabelRow (4, "Count-in", 12, 52, 0.6f)->setText ("2 bars", juce::dontSendNotification);
        addFooterRow ("The count-in plays before the first bar.", 0);
        addSelectionRow (5, "Visual beat only", 12, 0);
        addSelectionRow (6, "Sound and visual beat", 0, 0);
        // selected is a plain member, so updateState() has to follow for the row to take it in.
        getRowById (6)->selected = true;
        getRowById (6)->updateState();
        // The description is filled in after the row was made, so the row refreshes its state and
        // layout first, and the page's own updateLayout() comes last, once its rows are settled.
        auto* countIn = getRowById (4);
        countIn->descriptionLabel.setText ("Bars before the preset starts", juce::dontSendNotification);
        countIn->updateState();
        countIn->updateLayout();
        updateLayout();
    }
};

struct SampleCountInPage : ConfigBaseView
{
    SampleCountInPage()
    {
        title = "Count-in";
        shortTitle = "Count-in";
        addHeaderRow ("BARS", 30);
        // The id equals the number of bars, so getRowById (2) below is the "2 bars" row, matching
        // the text on the root page. Nothing ties the two together; change them in step. The other
        // rows use 10 and 11, clear of this range.
        for (int bars = 1; bars <= 3; ++bars)
            addSelectionRow (bars, juce::String (bars) + (bars == 1 ? " bar" : " bars"), 0, 0);
        getRowById (2)->selected = true;
        getRowById (2)->updateState();
        addToggleButtonRow (10, "Speak the count", 12, 0);
        addSelectionRow (11, "Help", 12, 0);
        getRowById (11)->setDisclosureType (ConfigurationRowView::DisclosureExternal);
        getRowById (11)->setSubLabelText ("web");
        getRowById (11)->setSubLabelEnabled (true);
        updateLayout();
    }
};

// Builds the sheet with the root page and, for two levels, the count-in page in front of it. The
// sheet has its size before a page is pushed.
std::unique_ptr<ConfigNavigationController> sampleSheet (bool twoLevels)
{
    auto sheet = std::make_unique<ConfigNavigationController> ("Options");
    sheet->setSize (340, 430);
    auto root = std::make_unique<SampleRootPage>();
    // The raw pointer is taken before the move, which empties root. It stays usable because the
    // sheet now holds the page. The second page is pushed through the root page, so the root must
    // already be in the sheet.
    auto* rootPage = root.get();
    sheet->pushBaseView (nullptr, std::move (root));
    if (twoLevels)
        rootPage->pushBaseView (std::make_unique<SampleCountInPage>());
    return sheet;
}

const bool settingsPages = controlsheet::addSection (
    "Settings pages",
    [] (Panel& panel)
    {
        // The size repeats the one sampleSheet gives the controller.
        panel.add (sampleSheet (false), 340, 430, "root page: Done");
        panel.add (sampleSheet (true), 340, 430, "second level: back to Options");
    },
    22);
} // namespace
