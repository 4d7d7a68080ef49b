// The look-and-feel's own controls on the control sheet.
#include "sheet/ControlSheet.h"
#include "widgets/KavoCallOutBox.h"
#include "widgets/KavoDrawableButton.h"
#include "widgets/KavoSlider.h"
#include "widgets/KavoSmiley.h"
#include "widgets/KavoTextButton.h"
#include "widgets/MVXBigTextLookAndFeel.h"
#include "widgets/SwitchButton.h"

using controlsheet::Panel;

namespace
{
// A metronome: a tapering body with a swinging rod, written for this sheet.
const char* metronomeSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 30">
  <path d="M10 3 L20 3 L25 27 L5 27 Z" fill="none" stroke="#e9e9e9" stroke-width="2" stroke-linejoin="round"/>
  <path d="M15 22 L22 8" stroke="#66ccff" stroke-width="2" stroke-linecap="round"/>
  <circle cx="15" cy="22" r="2" fill="#66ccff"/>
</svg>)";

// Each call parses metronomeSvg anew and hands the caller its own Drawable. The literal has to
// stay well-formed XML, because the parse result is dereferenced at once.
std::unique_ptr<juce::Drawable> metronomeIcon()
{
    return juce::Drawable::createFromSVG (*juce::parseXML (juce::String (metronomeSvg)));
}

// Hands over a button that panel.add can take. The shape is set here, before the panel gives the
// button a size. As panel.add returns a reference to the concrete type, callers can chain or keep
// it for the settings that follow.
std::unique_ptr<KavoTextButton> textButton (const juce::String& text, int shape = 0)
{
    auto b = std::make_unique<KavoTextButton> (text);
    b->shapeStyle = shape;
    return b;
}

// The initialiser is what makes the addSection call, during static initialisation, so no other
// code has to call into this file. The lambda fills whichever panel it is handed.
const bool textButtons = controlsheet::addSection (
    "Text buttons",
    [] (Panel& panel)
    {
        panel.add (textButton ("Normal"), 90, 36, "normal");
        // setState forces the hover look directly, as no mouse is over the button in a still
        // picture. The next line does the same for the pressed look.
        panel.add (textButton ("Over"), 90, 36, "over").setState (juce::Button::buttonOver);
        panel.add (textButton ("Down"), 90, 36, "down").setState (juce::Button::buttonDown);
        // setToggleState works without a click, and dontSendNotification keeps listeners out of
        // it.
        panel.add (textButton ("On"), 90, 36, "toggled on").setToggleState (true, juce::dontSendNotification);
        panel.add (textButton ("Disabled"), 90, 36, "disabled").setEnabled (false);
        // A still picture cannot flash, so the dim half of the cycle is frozen by giving the
        // component that alpha.
        panel.add (textButton ("Flash"), 90, 36, "flash, dim phase").setAlpha (KavoTextButton::flashDimAlpha);
        auto& outlined = panel.add (textButton ("Outline"), 90, 36, "own outline");
        outlined.setColour (KavoTextButton::outlineColourId, juce::Colour (0xff66ccff));
        auto& connected = panel.add (textButton ("Connected right and left"), 110, 36, "connected edges");
        // The flags only tell the drawing code which sides count as joined. No neighbour has to
        // exist, so one button can show both edges at once.
        connected.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        // setLookAndFeel does not take ownership, so the object goes to panel.keep. A local one
        // would be gone as soon as the lambda returns, while the button still refers to it.
        auto& big = panel.keep (std::make_unique<MVXBigTextLookAndFeel> (30.0f));
        panel.add (textButton ("Big"), 90, 50, "big text 30").setLookAndFeel (&big);
    },
    10);

const bool shapes = controlsheet::addSection (
    "Text button shapes 0 to 12",
    [] (Panel& panel)
    {
        // The bounds are inclusive, giving 13 buttons, each labelled with its shape number. Odd
        // shapes are toggled on, so 1, 3, 5, 7, 9 and 11 show the on look and the other seven the
        // off look.
        for (int shape = 0; shape <= 12; ++shape)
        {
            auto& b = panel.add (textButton (juce::String (shape), shape), 70, 44, "shape " + juce::String (shape));
            b.setToggleState (shape % 2 == 1, juce::dontSendNotification);
        }
        // The radius of 40 is well over half the height of 36, which is 18, so the ends should
        // come out fully round. cornerRadius is a plain member and assigning it runs no code,
        // hence the resized() call by hand once it is set.
        auto& pill = panel.add (textButton ("Pill"), 90, 36, "corner 40: a pill");
        pill.cornerRadius = 40.0f;
        pill.resized();
    },
    11);

// The style is an int so that it can carry both the juce::DrawableButton styles and the label
// positions KavoDrawableButton adds. The name doubles as the label text in the styles that show
// one.
std::unique_ptr<KavoDrawableButton> iconButton (const juce::String& name, int style)
{
    auto b = std::make_unique<KavoDrawableButton> (name, style);
    // The icon stays owned here and is freed on return; setImages gets a borrowed pointer. It is
    // given for the normal state alone, with no separate pictures for over, down or on.
    auto icon = metronomeIcon();
    b->setImages (icon.get());
    b->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xff263238));
    return b;
}

const bool iconButtons = controlsheet::addSection (
    "Icon buttons",
    [] (Panel& panel)
    {
        panel.add (iconButton ("Fitted", juce::DrawableButton::ImageFitted), 60, 60, "fitted");
        auto& on = panel.add (iconButton ("On", juce::DrawableButton::ImageFitted), 60, 60, "on");
        // iconButton sets the off background only, so the on colour is added here. Its alpha of
        // 0xb2 is 178 of 255, about 70 %, which lets the sheet's background show through.
        on.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xb2993366));
        on.setToggleState (true, juce::dontSendNotification);
        panel.add (iconButton ("Over", juce::DrawableButton::ImageFitted), 60, 60, "over")
            .setState (juce::Button::buttonOver);
        panel.add (iconButton ("Down", juce::DrawableButton::ImageFitted), 60, 60, "down")
            .setState (juce::Button::buttonDown);
        panel.add (iconButton ("Tempo", juce::DrawableButton::ImageAboveTextLabel), 70, 70, "image above label");
        panel.add (iconButton ("Tempo", KavoDrawableButton::ImageBelowTextLabel), 70, 70, "image below label");
        panel.add (iconButton ("Click", KavoDrawableButton::ImageLeftOfTextLabel), 130, 44, "image left of label");
        panel.add (iconButton ("Click", KavoDrawableButton::ImageRightOfTextLabel), 130, 44, "image right of label");
        auto& disabled = panel.add (iconButton ("Off", KavoDrawableButton::ImageLeftOfTextLabel), 100, 44, "disabled");
        disabled.setEnabled (false);
        panel.add (iconButton ("Background", juce::DrawableButton::ImageOnButtonBackground), 60, 60, "on background");
    },
    12);

const bool toggles = controlsheet::addSection (
    "Toggles and switches",
    [] (Panel& panel)
    {
        panel.add (std::make_unique<juce::ToggleButton> ("Off"), 120, 30, "toggle off");
        panel.add (std::make_unique<juce::ToggleButton> ("On"), 120, 30, "toggle on")
            .setToggleState (true, juce::dontSendNotification);
        panel.add (std::make_unique<juce::ToggleButton> ("Disabled"), 120, 30, "disabled").setEnabled (false);
        panel.add (std::make_unique<SwitchButton> ("SwitchButton"), 60, 30, "switch off");
        // Setting the toggle state alone does not give a still picture the finished look, so the
        // knob is put in place by hand. That comes after resized(), so this layout run cannot
        // overwrite the position.
        auto& on = panel.add (std::make_unique<SwitchButton> ("SwitchButton"), 60, 30, "switch on");
        on.setToggleState (true, juce::dontSendNotification);
        on.resized();
        on.knob.setTopLeftPosition (36, 5); // where its slide ends
    },
    13);

// Builds a slider for 0 to 200 bpm in the given style. The order of the calls matters: range
// first, then the number of decimals, then the value.
std::unique_ptr<KavoSlider> slider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition box,
                                    double value)
{
    auto s = std::make_unique<KavoSlider> (style, box);
    // A juce::Slider starts with a range of 0 to 10 and clamps values to it, so a value of 120 set
    // before this line would end up as 10.
    s->setRange (0.0, 200.0, 0.1);
    // setRange works out the decimals from the interval, one place for 0.1, so the override to
    // four has to follow it.
    s->setNumDecimalPlacesToDisplay (4);
    s->setTextValueSuffix (" bpm");
    s->setValue (value, juce::dontSendNotification);
    // Setting a minimum and maximum is valid only for the two-value styles, hence the test. The
    // thumbs then sit at 40 and 160, which is 20 % and 80 % of the range, whatever value the
    // caller passed.
    if (style == juce::Slider::TwoValueHorizontal)
    {
        s->setMinAndMaxValues (40.0, 160.0, juce::dontSendNotification);
    }
    return s;
}

const bool sliders = controlsheet::addSection (
    "Sliders",
    [] (Panel& panel)
    {
        panel.add (slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 120.0), 260, 30, "horizontal");
        panel.add (slider (juce::Slider::LinearBar, juce::Slider::TextBoxRight, 90.0), 200, 24, "bar");
        panel.add (slider (juce::Slider::LinearBarVertical, juce::Slider::TextBoxAbove, 150.0), 40, 120,
                   "vertical bar");
        panel.add (slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow, 60.0), 90, 110,
                   "rotary");
        panel.add (slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox, 0.0), 200, 30, "two values");
        // Held by the panel for the same reason as the big text button's look-and-feel: the slider
        // keeps a reference, not ownership.
        auto& big = panel.keep (std::make_unique<MVXBigTextLookAndFeel> (20.0f));
        auto& incDec = panel.add (slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft, 100.0), 200, 36,
                                  "+/- big text 20");
        incDec.setLookAndFeel (&big);
        panel.add (slider (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 30.0), 70, 120, "vertical")
            .setEnabled (false);
    },
    14);

std::unique_ptr<KavoSmiley> smiley (bool features, bool open)
{
    auto s = std::make_unique<KavoSmiley>();
    s->showFeatures = features;
    s->openMouth = open;
    return s;
}

const bool faces = controlsheet::addSection (
    "Smiley and labels",
    [] (Panel& panel)
    {
        panel.add (smiley (true, false), 80, 80, "smile");
        panel.add (smiley (true, true), 80, 80, "big smile");
        panel.add (smiley (false, false), 80, 80, "no features");
        // The area is 140 by 60 instead of square, so the picture shows where the face goes when
        // width and height differ. The new fill is set after the button-sized area is known.
        auto& wide = panel.add (smiley (true, false), 140, 60, "wide area");
        wide.face.setFill (juce::Colour (0xffcfcfcf));
        // The first argument is the component's name and is not drawn; the second is the visible
        // text.
        auto& plain = panel.add (std::make_unique<juce::Label> ("l", "Label"), 100, 30, "label");
        plain.setColour (juce::Label::backgroundColourId, juce::Colour (0xff263238));
        auto& outlined = panel.add (std::make_unique<juce::Label> ("l", "Outlined"), 100, 30, "outline");
        outlined.setColour (juce::Label::outlineColourId, juce::Colour (0xff8e989b));
        panel.add (std::make_unique<juce::Label> ("l", "Disabled"), 100, 30, "disabled").setEnabled (false);
        // CharPointer_UTF8 is needed because juce::String expects plain ASCII from a bare char
        // pointer. A hex escape runs on for as long as hex digits follow, so take care when
        // editing: here each one ends before a backslash, a space or the letter o.
        auto universal = std::make_unique<juce::Label> (
            "l", juce::String (juce::CharPointer_UTF8 (
                     "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e  \xe4\xb8\xad\xe6\x96\x87  espa\xc3\xb1ol")));
        universal->setFont (MVXLookAndFeel::getUniversalFont().withHeight (18.0f));
        panel.add (std::move (universal), 220, 30, "universal font");
    },
    15);

// A tab bar with the front tab on the second tab.
struct Tabs : juce::TabbedButtonBar
{
    // The tabs are added first because only an existing index can be selected. The -1 appends each
    // tab, so index 1 is "Metronome", and false selects it without a change message.
    Tabs()
        : juce::TabbedButtonBar (TabsAtTop)
    {
        for (auto name : { "Tuner", "Metronome", "Sound" })
            addTab (name, juce::Colour (0xff1a1a1a), -1);
        setCurrentTabIndex (1, false);
    }
};

// A call-out box pointing at a small target inside this holder.
struct CallOutHolder : juce::Component
{
    // Both sizes are set before the box is made, since a call-out box works out its own bounds
    // from the content's size and the parent's area. Passing this as the parent makes the box a
    // child component instead of a desktop window, so it is part of the sheet's snapshot.
    CallOutHolder()
    {
        content.setSize (140, 60);
        setSize (260, 130);
        box = std::make_unique<KavoCallOutBox> (content, juce::Rectangle<int> (10, 55, 20, 20), this);
    }
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xff3d70c8));
        // This is the same rectangle the constructor gives the box as its target. Change both
        // together or the arrow will point beside the square.
        g.fillRect (10, 55, 20, 20);
    }
    // The box refers to the content without owning it. Members are destroyed in reverse order, so
    // keeping content above box means the box goes first.
    juce::Component content;
    std::unique_ptr<KavoCallOutBox> box;
};

const bool containers = controlsheet::addSection (
    "Tab bar and call-out box",
    [] (Panel& panel)
    {
        panel.add (std::make_unique<Tabs>(), 760, 36, "tabs at the top, the second in front");
        // The size repeats the one set in the holder's constructor, for which the box was placed.
        panel.add (std::make_unique<CallOutHolder>(), 260, 130, "call-out box at its target");
    },
    16);
} // namespace
