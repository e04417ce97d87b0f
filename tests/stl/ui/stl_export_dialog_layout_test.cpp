// The STL export dialog as it shows in every language: in both modes each text of the
// settings column shows whole, each box has its full height, the column fits its scroll
// view (Tab through the controls leaves it where it is), and the camera line of the first
// opening gives the preview's size.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "i18n/multi_lang.h"
#include "stl/ui/stl_export_dialog.h"
#include "stl/ui/stl_preview_widget.h"
#include "support/editor_fixture.h"

namespace quillon::test {

namespace stl_dialog_layout_test {

std::string describe(const QWidget *w) {
  return w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
}

// Why a control of the column does not show whole, or nothing: its text needs more room
// than it has (a wrapped label more height), a box is lower than it asks to be, or it
// reaches out of the widget it lies on.
std::string cut(const QWidget *w) {
  std::string why;
  const auto need = [&why](const char *what, int needed, int has) {
    if (needed > has) why += std::string(what) + " needs " + std::to_string(needed) + " px, has " + std::to_string(has) + "; ";
  };
  if (auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty()) {
    if (l->wordWrap())
      need("wrapped text", l->heightForWidth(l->width()), l->height());
    else
      need("text", l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).width(), l->contentsRect().width());
  }
  if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
    need("text", b->sizeHint().width(), b->width());
    need("height", b->sizeHint().height(), b->height());
  }
  if (auto *g = qobject_cast<const QGroupBox *>(w)) {
    need("title", g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width());
    need("contents", g->minimumSizeHint().height(), g->height());
  }
  if (qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w))
    need("box", w->sizeHint().height(), w->height());
  const QWidget *on = w->parentWidget();
  if (!QRect(QPoint(0, 0), on->size()).contains(w->geometry())) why += "reaches out of " + describe(on) + "; ";
  return why;
}

}  // namespace stl_dialog_layout_test

using stl_dialog_layout_test::cut;
using stl_dialog_layout_test::describe;

class STLExportDialogLayout : public EditorTest {
 protected:
  STLExportDialogLayout() {
    for (auto [a, b] : {std::pair<TPointF, TPointF>{{0, 0}, {40, 0}}, {{40, 0}, {40, 20}}, {{40, 20}, {0, 20}},
                        {{0, 20}, {0, 0}}})
      addLine(a, b)->SetSelected(true);
    dialog.ShowMessage = [](const QString &, const QString &) {};
  }
  void open(const QString &language) {
    TSTLExportInput input;
    for (TQN_Path *p : doc().Items())
      if (p->FSelected) input.SelList.push_back(p);
    dialog.setMultiLang(editor.language().dictionary(), language);
    dialog.SetupForExport(input);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    settle();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  QScrollArea *column() { return dialog.findChild<QScrollArea *>(QStringLiteral("FTplScroll")); }

  // What does not show whole among the shown controls of the mode's groups.
  void collectCuts(const std::string &where, std::set<std::string> &found) {
    QWidget *host = column()->widget();
    for (QWidget *w : host->findChildren<QWidget *>()) {
      if (!w->isVisible()) continue;
      const std::string why = cut(w);
      if (!why.empty()) found.insert(where + ": " + describe(w) + " " + why);
    }
    // No control sticks out sideways: the column is no wider than its view.
    if (host->width() > column()->viewport()->width())
      found.insert(where + ": the column is " + std::to_string(host->width()) + " px wide in a view of " +
                   std::to_string(column()->viewport()->width()));
  }

  TfrmSTLExportOptions dialog;
};

TEST_F(STLExportDialogLayout, EveryTextAndBoxShowsWholeInBothModesInEveryLanguage) {
  const QStringList languages = editor.language().dictionary()->languageCodes();
  ASSERT_GE(languages.size(), 2);
  std::set<std::string> found;
  for (const QString &language : languages) {
    open(language);
    for (QRadioButton *mode : {dialog.rbModeJig, dialog.rbModePattern}) {
      QTest::mouseClick(mode, Qt::LeftButton);
      settle();
      ASSERT_TRUE(mode->isChecked());
      const std::string where = language.toStdString() + ", " + mode->objectName().toStdString();
      collectCuts(where, found);
      // The keys walk through every control of the column; the view scrolls only up and down.
      column()->verticalScrollBar()->setValue(0);
      mode->setFocus();
      for (int i = 0; i < 40; ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        if (column()->horizontalScrollBar()->value() != 0 || column()->widget()->x() != 0)
          found.insert(where + ": Tab to " + describe(dialog.focusWidget()) + " shifts the column sideways");
      }
    }
    dialog.reject();
  }
  std::string all;
  for (const std::string &f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " controls do not show whole:\n" << all;
}

// The keep-nested box's caption wraps beside it and ticks it when clicked, as a box's own
// caption does.
TEST_F(STLExportDialogLayout, TheKeepNestedCaptionTicksItsBox) {
  open(QStringLiteral("en"));
  QTest::mouseClick(dialog.rbModeJig, Qt::LeftButton);
  settle();
  EXPECT_EQ(dialog.lblTplKeepNested->text(), QStringLiteral("Keep nested contours as holes (5-yen / donut style)"));
  const bool before = dialog.chkTplKeepNested->isChecked();
  QTest::mouseClick(dialog.lblTplKeepNested, Qt::LeftButton);
  EXPECT_NE(dialog.chkTplKeepNested->isChecked(), before);
  QTest::mouseClick(dialog.lblTplKeepNested, Qt::LeftButton);
  EXPECT_EQ(dialog.chkTplKeepNested->isChecked(), before);
  dialog.reject();
}

// The camera line of the first opening gives the size of the preview (the viewport fills
// its host), not a size that is not known yet.
TEST_F(STLExportDialogLayout, TheFirstOpeningsCameraLineGivesThePreviewsSize) {
  open(QStringLiteral("en"));
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("vp=(-?\\d+)x(-?\\d+)")).match(dialog.lblStatus->text());
  ASSERT_TRUE(size.hasMatch()) << dialog.lblStatus->text().toStdString();
  const QWidget *preview = dialog.viewport() ? static_cast<QWidget *>(dialog.viewport()) : dialog.pnlPreviewHost;
  EXPECT_GT(preview->width(), 100);
  EXPECT_EQ(size.captured(1).toInt(), preview->width()) << dialog.lblStatus->text().toStdString();
  EXPECT_EQ(size.captured(2).toInt(), preview->height()) << dialog.lblStatus->text().toStdString();
  dialog.reject();
}

}  // namespace quillon::test
