#include "app/PreferencesView.h"

PreferencesView::PreferencesView()
    : PlaceholderView ("Preferences")
{
}

PreferencesView::~PreferencesView() = default;

void PreferencesView::visibilityChanged()
{
    record ("visibilityChanged");
}
