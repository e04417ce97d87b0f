#pragma once
// Panels whose controls scroll instead of stretching the window: a ribbon page wider than
// the window scrolls sideways, a side panel taller than the window scrolls up and down, so
// the window fits a small screen whatever page or panel shows.
#include <Qt>

class QScrollArea;
class QWidget;

namespace quillon {

// Moves the controls of `panel` (its layout with every widget in it, and any other child
// widget) onto a scroll area that then fills the panel; the panel keeps its name and its
// place. Sideways (Qt::Horizontal) the area is as tall as the controls plus its scroll bar
// and as narrow as the window needs; up and down (Qt::Vertical) it is as wide as the
// controls plus its scroll bar and as short as the window needs. The area is named after
// the panel with "Scroll" appended.
QScrollArea *scrollPanelContents(QWidget *panel, Qt::Orientation direction);

}  // namespace quillon
