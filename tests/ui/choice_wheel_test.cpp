// The mouse wheel over the choices of the windows, the dialogs and the ribbon: a combo box,
// a slider or a plain spin box without the focus keeps its value under the wheel, does not
// take the focus from it, and lets the wheel scroll the column that holds it; with the focus
// the wheel changes it. The wheel arrives as a user's does (support/user_wheel.h): at the
// widget under the pointer, offered to its parents while none takes it.
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/ui/catalog_item.h"
#include "maker/ui/letter_stamp_simulator.h"
#include "render/ui/edit_palette_dialog.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/ui/ribbon_pages.h"
#include "stitching/ui/pricking_toolbox.h"
#include "stl/stl_export.h"
#include "stl/ui/stl_export_dialog.h"
#include "support/main_window_fixture.h"
#include "support/user_wheel.h"

namespace quillon {
namespace choice_wheel_test {

// What the user chose in the widget: a combo box's item, a slider's or a spin box's value.
double chosen(const QWidget *w) {
  if (auto *combo = qobject_cast<const QComboBox *>(w)) return combo->currentIndex();
  if (auto *slider = qobject_cast<const QAbstractSlider *>(w)) return slider->value();
  if (auto *box = qobject_cast<const QDoubleSpinBox *>(w)) return box->value();
  if (auto *box = qobject_cast<const QSpinBox *>(w)) return box->value();
  ADD_FAILURE() << w->metaObject()->className() << " is no choice";
  return 0;
}

bool focused(const QWidget *w) {
  const QWidget *focus = QApplication::focusWidget();
  return focus && (focus == w || w->isAncestorOf(focus));
}

QAbstractScrollArea *columnOf(QWidget *w) {
  for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
    if (auto *area = qobject_cast<QAbstractScrollArea *>(p)) return area;
  return nullptr;
}

// The checks on one choice of a shown, active window. Without the focus: a notch each way
// leaves its value, gives it no focus, and the first notch (the way the column can go)
// scrolls the column that holds it. With the focus: the two notches change its value.
void checkWheelOverChoice(QWidget *w) {
  ASSERT_NE(w, nullptr);
  const std::string name = w->objectName().toStdString();
  SCOPED_TRACE(name);
  ASSERT_TRUE(w->isVisible() && w->isEnabled()) << name;
  QAbstractScrollArea *column = columnOf(w);
  if (auto *area = qobject_cast<QScrollArea *>(column)) area->ensureWidgetVisible(w, 0, 0);
  test::settle();
  if (focused(w)) w->window()->setFocus();
  ASSERT_FALSE(focused(w));

  QScrollBar *bar = column ? column->verticalScrollBar() : nullptr;
  const bool canScroll = bar && bar->maximum() > bar->minimum();
  const int first = canScroll && bar->value() == bar->maximum() ? 120 : -120;
  const double before = chosen(w);
  for (const int delta : {first, -first}) {
    const int barBefore = bar ? bar->value() : 0;
    test::userWheel(w, delta);
    EXPECT_EQ(chosen(w), before) << name << ": the notch " << delta << " changed it";
    EXPECT_FALSE(focused(w)) << name << " took the focus from the wheel";
    if (canScroll && delta == first) {
      EXPECT_NE(bar->value(), barBefore) << name << ": the column did not scroll";
    }
  }

  // With the focus (as Tab gives it) the wheel changes the choice.
  w->setFocus(Qt::TabFocusReason);
  test::settle();
  ASSERT_TRUE(focused(w)) << name;
  if (auto *area = qobject_cast<QScrollArea *>(column)) area->ensureWidgetVisible(w, 0, 0);
  test::settle();
  bool changed = false;
  for (const int delta : {-120, 120}) {
    const double at = chosen(w);
    test::userWheel(w, delta);
    changed = changed || chosen(w) != at;
  }
  EXPECT_TRUE(changed) << name << ": the wheel did not change it with the focus";
  w->window()->setFocus();
  test::settle();
}

class ChoiceWheel : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  static void activate(QWidget &w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    test::settle();
  }

  // The ribbon page that holds the widget, shown.
  void showRibbonPageOf(QWidget *w) {
    QTabWidget *tabs = window->tabConTop;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
    settle();
  }
};

TEST_F(ChoiceWheel, TheRibbonsChoicesKeepTheirValuesUnderTheWheelUntilFocused) {
  TRibbonPages &ribbon = *window->ribbon();
  const std::vector<QWidget *> choices = {ribbon.cmbFontNames, ribbon.cmbDim_Pallet,
                                          child<QComboBox>("cmbCornerMode"), ribbon.tbOpacity};
  for (QWidget *w : choices) {
    ASSERT_NE(w, nullptr);
    showRibbonPageOf(w);
    checkWheelOverChoice(w);
  }
}

// The STL export's settings column, taller than the dialog: its edge combo boxes.
TEST_F(ChoiceWheel, TheSTLColumnScrollsOverItsComboBoxes) {
  for (auto [a, b] : {std::pair<TPointF, TPointF>{{0, 0}, {50, 0}}, {{50, 0}, {50, 30}}, {{50, 30}, {0, 30}},
                      {{0, 30}, {0, 0}}})
    addLine(a, b)->SetSelected(true);
  TfrmSTLExportOptions dialog(window.get());
  dialog.resize(dialog.width(), 600);
  TSTLExportInput input;
  for (TQN_Path *p : editor().doc().PathList())
    if (p->FSelected) input.SelList.push_back(p);
  dialog.setMultiLang(editor().language().dictionary(), editor().language().id());
  dialog.SetupForExport(input);
  activate(dialog);
  for (QComboBox *combo : {dialog.cmbEdgeTopMode, dialog.cmbEdgeBottomMode}) checkWheelOverChoice(combo);
  dialog.reject();
}

TEST_F(ChoiceWheel, TheDialogsChoicesKeepTheirValuesUnderTheWheelUntilFocused) {
  // The iron toolbox with its first group selected: the Kind box.
  {
    TfrmChangeStitchingHoleType dialog(editor(), window.get());
    dialog.fillList();
    activate(dialog);
    ASSERT_GT(dialog.lbPrickingIronGroups->count(), 0);
    const QRect first = dialog.lbPrickingIronGroups->visualItemRect(dialog.lbPrickingIronGroups->item(0));
    QTest::mouseClick(dialog.lbPrickingIronGroups->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    settle();
    ASSERT_TRUE(dialog.pnlProperties->isEnabled());
    checkWheelOverChoice(dialog.cmbStitchingHoleType);
    dialog.reject();
  }
  // Edit Line Settings: the line type.
  {
    TfrmEditPallet dialog(window.get());
    dialog.setPalletList(editor().pen().FPalletList);
    activate(dialog);
    checkWheelOverChoice(dialog.cmbLineTypeNum);
    dialog.reject();
  }
  // The catalog item and the letter stamps: their plain spin boxes.
  {
    TfrmCatalogItem dialog(editor(), window.get());
    activate(dialog);
    for (QWidget *w : std::vector<QWidget *>{dialog.nbCatalogItemUnitPrice, dialog.nbCatalogItemDPI,
                                              dialog.nbCatalogItemScale, dialog.nbCatalogItemImageRotation,
                                              dialog.nbCatalogItemRulerLen})
      checkWheelOverChoice(w);
    dialog.reject();
  }
  {
    TfrmLetterStampSimulator dialog(window.get());
    activate(dialog);
    for (QWidget *w : std::vector<QWidget *>{dialog.nbLS_LetterHeight, dialog.nbLS_LineGap}) checkWheelOverChoice(w);
    dialog.reject();
  }
}

}  // namespace choice_wheel_test
}  // namespace quillon
