#ifndef UI_GRID_ACCESSIBLE_H
#define UI_GRID_ACCESSIBLE_H

// Screen readers see a table view as Qt's accessible table, whose first
// child stands for the corner above the header column: a pane without a
// name, whatever the corner shows. Installed once, this gives every data
// grid an accessible table that names that child with the corner's text
// and hands everything else to Qt's own.
void InstallGridAccessibility();

#endif
