#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's look-and-feel: JUCE's dark scheme with the program's own
    colours, the typeface that suits the interface language, and the drawing of
    the standard controls.

    The main window owns one instance and installs it as the default; pages
    own further instances (mostly MVXBigTextLookAndFeel) for their own controls.
    Message thread only. */
class MVXLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The program's own colour ids. Each is looked up like a JUCE id: on the
        component first, then on its look-and-feel. */
    enum ColourIds
    {
        drawableOverColourId = 0x1004015,               // icon buttons: overlay while the mouse is over
        drawableDownColourId = 0x1004016,               // icon buttons: overlay while pressed
        drawableOutlineColourId = 0x1004017,            // icon buttons with the label beside the image: outline
        configRowBackgroundColourId = 0x1009015,        // settings rows
        configRowPressedBackgroundColourId = 0x1009016, // settings rows while pressed
        droneOnColourId = 0x1011112,                    // the drone button's background when on
        droneSustainedColourId = 0x1011113              // the drone button's background when sustained
    };

    MVXLookAndFeel();

    /** A font in the pan-script typeface, whatever the interface language, at
        JUCE's default height 14: for labels that may hold any script (note
        names of the Japanese notations, the language list). */
    static juce::Font getUniversalFont();

    /** Text of a text button with the given justification: the kit's side
        shapes draw their text against one edge. */
    void drawButtonTextWithAlignment (juce::Graphics&, juce::TextButton&, juce::Justification);

    // fonts
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getLabelFont (juce::Label&) override;

    // buttons
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isOver, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isOver, bool isDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isOver, bool isDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool isOver, bool isDown) override;

    // tree view, file browser, bubble, pop-up menu, label
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isOver) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // sliders
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    // tabs
    /** The property of a tab button (on a horizontal bar) that carries an icon above
        its text: the height in pixels of the band at the top that the text keeps clear
        of. The text then takes the bigger size of a tab with an extra component. */
    static constexpr const char* tabIconBandProperty = "tabIconBand";
    /** The button's text area less its icon band. */
    static juce::Rectangle<int> getTabTextArea (const juce::TabBarButton&);

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    juce::Rectangle<int> getTabButtonExtraComponentBounds (const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                           juce::Component& extraComp) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isOver, bool isDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isOver, bool isDown) override;
    void drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics&) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    // call-out box
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;

    /** Font of default typeface from which control fonts are derived with a new height. */
    juce::Font baseFont;
    /** Factor on every text size: 1.3 for Chinese, whose glyphs need more room. */
    float fontScale = 1.0f;
    /** Corner size of label backgrounds and outlines; 0 or less draws square corners. */
    float labelCornerSize = 6.0f;
    /** Fill of the front tab of a tab bar. */
    juce::Colour selectedTabColour{ 0xff003366 };

private:
    void drawTabText (juce::TabBarButton&, juce::Graphics&, const juce::Font&, juce::Colour, bool useTextLayout);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVXLookAndFeel)
};
