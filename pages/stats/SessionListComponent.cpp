/*
 * Owns the rows it makes as hidden children and stacks those in use, row 2 starting at y 80.
 */
#include "pages/stats/SessionListComponent.h"

SessionListCell& SessionListComponent::addRow()
{
    auto* row = allRows.add (std::make_unique<SessionListCell>());
    addChildComponent (row);
    return *row;
}

void SessionListComponent::resized()
{
    for (int i = 0; i < rowsInUse.size(); ++i)
        rowsInUse.getUnchecked (i)->setBounds (0, rowHeight * i, getWidth(), rowHeight);
}
