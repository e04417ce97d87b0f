// Edit > Copy, Cut and Paste while the keyboard focus is in the memo, the text box or a
// number box work on that field's text with the system's clipboard, not on the shapes.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/number_box.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "tools/draw_tools.h"

namespace quillon {
namespace clipboard_to_focused_field_test {

class ClipboardToFocusedField : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    QApplication::setActiveWindow(window.get());
    settle();
  }

  // One selected line, which the shape commands would copy, cut or paste.
  TQN_Path *addSelectedLine() {
    auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    line->drawLinePath({10, 10}, {60, 30});
    line->SetSelected(true);
    TQN_Path *added = editor().doc().add(std::move(line), 0);
    window->refreshCanvas();
    settle();
    return added;
  }
  bool inDocument(const TQN_Path *shape) {
    for (const TQN_Path *s : doc())
      if (s == shape) return true;
    return false;
  }

  TShapeList &doc() { return editor().doc().PathList(); }
  QString shapeClipboardFile() { return QDir(test::testDataDir()).filePath(QStringLiteral("copied_shapes.json")); }
};

// A field of the window: how it takes the focus with `text` in it, all of it selected,
// and its text now.
struct TField {
  const char *Name;
  std::function<QWidget *(const QString &text)> Focus;
  std::function<QString()> Text;
};

TEST_F(ClipboardToFocusedField, CopyCutAndPasteActOnTheFocusedFieldsText) {
  TQN_Path *line = addSelectedLine();
  TProjectMemo *memo = window->projectMemo();
  memo->Expander1->click();
  TNumberBox *angle = window->ribbon()->nbLineAngle;
  const std::vector<TField> fields = {
      {"the memo",
       [&](const QString &text) -> QWidget * {
         memo->memoProject->setPlainText(text);
         memo->memoProject->setFocus();
         memo->memoProject->selectAll();
         return memo->memoProject;
       },
       [&] { return memo->memoProject->toPlainText(); }},
      {"a number box",
       [&](const QString &text) -> QWidget * {
         window->tabConTop->setCurrentWidget(window->tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Line")));
         angle->editor()->setText(text);
         angle->setFocus();
         angle->selectAll();
         return angle;
       },
       [&] { return angle->editor()->text(); }},
      {"the text box",
       [&](const QString &text) -> QWidget * {
         if (!window->edText->isEnabled()) {
           beginTextEntry(editor());
           line->SetSelected(true);  // the shape commands stay enabled
           window->refreshCanvas();
           settle();
         }
         window->edText->setText(text);
         window->edText->setFocus();
         window->edText->selectAll();
         return window->edText;
       },
       [&] { return window->edText->text(); }},
  };
  for (const TField &field : fields) {
    SCOPED_TRACE(field.Name);
    QFile::remove(shapeClipboardFile());

    QWidget *focused = field.Focus(QStringLiteral("12.5"));
    settle();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    QApplication::clipboard()->clear();
    window->findAction(QStringLiteral("actCopyToClipboard"))->trigger();
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(field.Text(), QStringLiteral("12.5"));

    field.Focus(QStringLiteral("37"));
    settle();
    window->findAction(QStringLiteral("actCutToClipboard"))->trigger();
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("37"));
    EXPECT_EQ(field.Text(), QString());

    field.Focus(QStringLiteral("1"));
    settle();
    QApplication::clipboard()->setText(QStringLiteral("42"));
    window->findAction(QStringLiteral("actPasteFromClipboard"))->trigger();
    settle();
    EXPECT_EQ(field.Text(), QStringLiteral("42"));

    // The shapes were neither copied nor cut nor pasted.
    EXPECT_TRUE(inDocument(line));
    EXPECT_FALSE(QFile::exists(shapeClipboardFile()));
    focused->clearFocus();
    settle();
  }
}

}  // namespace clipboard_to_focused_field_test
}  // namespace quillon
