#pragma once
// What the main window's builder (main_window_build.cpp) and the rest of the window
// (main_window.cpp) share: the tool buttons' size, the pages of the ribbon and of the
// right-hand tab control, and the box text of a phrase.
#include <QString>

namespace quillon::main_window {

// A box text: the translated phrase, or the key itself when the dictionary has none.
inline QString shown(const QString &key, const QString &text) { return text.isEmpty() ? key : text; }

// The width of the tool buttons and the height of the left panel's rows.
inline constexpr int kToolButtonWidth = 112;
inline constexpr int kToolButtonHeight = 30;

// The pages of the top ribbon and their captions, in the order of TRibbonTab.
struct TPage {
  const char *Name;
  const char *Caption;
};

inline constexpr TPage kRibbonPages[] = {
    {"tabTop_Home", "Home"},         {"tabTop_Line", "Line"},
    {"tabTop_Ellipse", "Ellipse"},   {"tabTop_Rect", "Rectangle"},
    {"tabTop_Pricking", "Pricking"}, {"tabTop_Mentori", "Corner Rounding"},
    {"tabTop_Offset", "Offset"},     {"tabTop_Backdrop", "Tracing Image"},
    {"tabTop_CenterLine", "Center Line"}, {"tabTop_DistMarking", "Distance Marks"},
    {"tabTop_Text", "Text"},         {"tabTop_Arc", "Arc"},
    {"tabTop_Trimming", "Trimming"}, {"tabTop_Dimension", "Dimension"},
};

// The pages of the right-hand tab control; the first two are those of TRightTab.
inline constexpr TPage kRightPages[] = {
    {"TabPrickingIrons", "Pricking Irons"},
    {"tabTop_Mandara", "Mandala"},
    {"tabTop_Leather", "Leather"},
};

}  // namespace quillon::main_window
