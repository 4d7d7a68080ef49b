/*
 * Builds the main window by itself, with no application running, and checks its title, that it
 * stays hidden, its content and its size limits.
 */
#include "app/MainComponent.h"
#include "app/VavaderAvazoApplication.h"
#include "state/AppState.h"

#include <gtest/gtest.h>

TEST (MainWindow, IsTitledAndHasContent)
{
    {
        VavaderAvazoApplication::MainWindow window;

        EXPECT_EQ (window.getName(), "MV Tuner");
        // Shown by the application once it has placed the window.
        EXPECT_FALSE (window.isVisible());
        ASSERT_NE (dynamic_cast<MainComponent*> (window.getContentComponent()), nullptr);
        EXPECT_EQ (window.getContentComponent()->getWidth(), MainComponent::initialWidth);
        auto* limits = window.getConstrainer();
        ASSERT_NE (limits, nullptr);
        EXPECT_EQ (limits->getMinimumWidth(), 320);
        EXPECT_EQ (limits->getMinimumHeight(), 320);
        EXPECT_EQ (limits->getMaximumWidth(), 10000);
    }
    // Comes after the inner block, so the window is destroyed while AppState still exists.
    AppState::deleteInstance();
}
