#pragma once

#include "widgets/ConfigBaseView.h"
#include "widgets/KavoTextButton.h"
#include "widgets/TouchOverlayHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Settings pages shown one at a time under a title bar, as a stack: a page
    pushes a sub-page, the back button returns to the previous one, and at the
    root page the same button ("Done") closes the whole sheet, in a dialog
    window or a call-out box. Every option sheet is one of these, often a
    derived class that pushes its root page in its constructor.

    The controller owns every pushed page. Message thread only. */
class ConfigNavigationController : public juce::Component, public juce::Button::Listener
{
public:
    explicit ConfigNavigationController (const juce::String& title);
    ~ConfigNavigationController() override;

    void resized() override;

    /** Shows page on top and takes it; fromPage, the page that asked, may be null. */
    virtual void pushBaseView (ConfigBaseView* fromPage, std::unique_ptr<ConfigBaseView> page);
    /** Back to the previous page, restoring its scroll position; nothing
        with one page or none. */
    virtual void popBaseView();
    virtual void updateLayout();
    /** The top page's state and title, and the back button for the depth. */
    virtual void updateState();
    void buttonClicked (juce::Button*) override;
    /** A back command from elsewhere (remote control): pops, or at the root
        closes the sheet while the button shows; false when it did nothing. */
    virtual bool backButtonPressed();
    /** After every pop and every dismissal; nothing here. */
    virtual void wasDismissed();
    /** After the sheet closed; nothing here. */
    virtual void wasDismissedLast();
    /** The top page's content height plus the title bar; 120 when empty. */
    virtual int getPreferredHeight();

    int getNumPages() const noexcept { return pages.size(); }
    ConfigBaseView* getTopPage() const noexcept { return pages.getLast(); }

    /** At the root page the button shows ("Done") only when this and showTitle are set. */
    bool showDoneButton = true;
    /** At the root page the title bar shows. */
    bool showTitle = true;

protected:
    void dismissSheet();
    void applyScrolling (ConfigBaseView& page);

    juce::Label titleLabel;
    KavoTextButton backButton;
    juce::OwnedArray<ConfigBaseView> pages;
    juce::Viewport viewport;
    juce::FlexBox mainBox;
    juce::FlexBox titleBox;
    TouchOverlayHook touchOverlay{ *this };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigNavigationController)
};
