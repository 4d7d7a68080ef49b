#include "app/VavaderAvazoApplication.h"

#include <gtest/gtest.h>

TEST (MainWindow, IsTitledAndHasContent)
{
    VavaderAvazoApplication::MainWindow window;

    EXPECT_EQ (window.getName(), "MV Tuner");
    EXPECT_TRUE (window.isVisible());
    ASSERT_NE (window.getContentComponent(), nullptr);
    EXPECT_GT (window.getContentComponent()->getWidth(), 0);
}
