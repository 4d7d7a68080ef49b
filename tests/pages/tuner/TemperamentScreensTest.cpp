// Renders of the temperament page: the list in a settings shell, in both
// modes, and the editor over it for a user and a factory temperament.
#include "pages/tuner/TemperamentTestSupport.h"
#include "support/gui/ScreenShots.h"
#include "widgets/ConfigNavigationController.h"

using namespace temperamenttest;

namespace
{
class TemperamentScreensTest : public TemperamentPageTest
{
protected:
    void SetUp() override
    {
        addUser ("Barbershop Just", "BbJ", { 0.0f, 0.1f, 0.04f, 0.16f, -0.14f, -0.02f });
        addUser ("My Meantone With A Rather Long Name", "MyMn", { 0.0f, -0.24f, -0.07f, 0.1f, -0.14f });
        addUser ("Pythagorean", "MyPy");
        makeCurrent ("Barbershop Just");
    }
};

/** The settings page under which the key sheet pushes the temperament page. */
struct RootPage : ConfigBaseView
{
    RootPage() { title = "Key/Temperament"; }
};

/** The key sheet's shell, with the dark rounded background it paints. */
struct SheetShell : ConfigNavigationController
{
    SheetShell()
        : ConfigNavigationController ("Key/Temperament")
    {
    }
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xff070707));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    }
};
} // namespace

TEST_F (TemperamentScreensTest, TheListInItsShellWhileBrowsingAndSelecting)
{
    SheetShell shell;
    shell.setSize (300, 452);
    shell.pushBaseView (nullptr, std::make_unique<RootPage>());
    auto pushed = std::make_unique<TemperamentChooserEditor>();
    auto& page = *pushed;
    EXPECT_EQ (shell.getTopPage()->pushBaseView (std::move (pushed)), nullptr);
    ASSERT_EQ (shell.getTopPage(), &page);

    widgettest::writeScreen (shell, 300, 452, "temperament-chooser-browsing");
    // It fills the shell below the 44-pixel title bar and does not scroll.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 300, 452 - 44));
    EXPECT_EQ (page.chooser.lastSelectedRow, 0);
    EXPECT_TRUE (page.newButton.isVisible());
    EXPECT_TRUE (page.editButton.isVisible());
    EXPECT_EQ (page.newButton.getX(), 4);
    EXPECT_EQ (page.selectButton.getRight(), 300 - 4);

    press (page.selectButton);
    kittest::clickRow (page.chooser.listBox, 2); // row 0 is still selected from browsing
    widgettest::writeScreen (shell, 300, 452, "temperament-chooser-selecting");
    EXPECT_TRUE (page.shareButton.isVisible());
    EXPECT_TRUE (page.deleteButton.isVisible());
    EXPECT_FALSE (page.newButton.isVisible());
    EXPECT_EQ (page.selectButton.getRight(), 300 - 4);
    EXPECT_GT (page.selectButton.getWidth(), 60);
}

TEST_F (TemperamentScreensTest, TheEditorForAUserAndAFactoryTemperament)
{
    auto& page = showPage (600, 400);
    clickRow (0);
    press (page.editButton);
    widgettest::writeScreen (page, 600, 400, "temperament-editor-user");
    const auto& overlay = *page.getEditor();
    EXPECT_EQ (overlay.nameField.getBounds(), juce::Rectangle<int> (80, 46, 502, 34));
    EXPECT_EQ (overlay.table.getBounds(), juce::Rectangle<int> (9, 168, 585, 186));
    EXPECT_EQ (overlay.cancelButton.getBounds(), juce::Rectangle<int> (512, 360, 81, 34));

    press (page.getEditor()->doneButton);
    clickRow (factoryRow ("Werckmeister III"));
    press (page.editButton);
    widgettest::writeScreen (page, 600, 400, "temperament-editor-factory");
}
