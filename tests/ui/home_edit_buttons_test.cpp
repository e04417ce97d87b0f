// The Home page's edit buttons run the Edit menu's commands: Delete and Copy with the
// selection (disabled without one), Paste from the shape clipboard file, Clear All after
// its question.
#include <QFile>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/clipboard.h"
#include "shell/editor.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace home_edit_buttons_test {

class HomeEditButtons : public test::MainWindowFixture {
 protected:
  QToolButton *button(const char *name) {
    auto *b = child<QToolButton>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  void press(const char *name) {
    QTest::mouseClick(button(name), Qt::LeftButton);
    settle();
  }
  int shapeCount() { return editor().doc().PathList().Count(); }
};

TEST_F(HomeEditButtons, DeleteClearAllCopyAndPasteRunTheirCommands) {
  QWidget *home = child<QWidget>("tabTop_Home");
  ASSERT_EQ(window->tabConTop->currentWidget(), home);
  const std::pair<const char *, const char *> buttons[] = {
      {"btnDelete", "Delete"}, {"btnClearAll", "Clear All"}, {"btnCopy", "Copy"}, {"btnMain_Paste", "Paste"}};
  for (const auto &[name, text] : buttons) {
    QToolButton *b = button(name);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(home->isAncestorOf(b)) << name;
    EXPECT_TRUE(b->isVisible()) << name;
    EXPECT_EQ(b->text(), QString::fromLatin1(text));
  }
  TQN_Path *first = addLine({10.0f, 10.0f}, {40.0f, 10.0f});
  addLine({10.0f, 30.0f}, {40.0f, 30.0f});
  settle();
  // Nothing selected: nothing to delete or copy.
  EXPECT_FALSE(button("btnDelete")->isEnabled());
  EXPECT_FALSE(button("btnCopy")->isEnabled());
  EXPECT_TRUE(button("btnClearAll")->isEnabled());
  EXPECT_TRUE(button("btnMain_Paste")->isEnabled());

  clickAt({25.0f, 10.0f});
  ASSERT_TRUE(first->FSelected);
  ASSERT_TRUE(button("btnCopy")->isEnabled());
  press("btnCopy");
  QFile clipboard(shapeClipboardPath(editor()));
  ASSERT_TRUE(clipboard.open(QIODevice::ReadOnly));
  EXPECT_TRUE(clipboard.readAll().contains("Quillon_Copied_Shapes"));

  ASSERT_TRUE(button("btnDelete")->isEnabled());
  press("btnDelete");
  ASSERT_EQ(shapeCount(), 1);
  EXPECT_EQ(editor().doc().PathList()[0]->StartPt().Y, 30.0f);

  // The copy follows the pointer until a click drops it.
  press("btnMain_Paste");
  ASSERT_EQ(shapeCount(), 2);
  clickAt({60.0f, 60.0f});
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);

  // Clear All asks first: No keeps the drawing, Yes clears it.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString asked;
    whenModal([&asked, answer](QWidget *modal) {
      auto *box = qobject_cast<QMessageBox *>(modal);
      if (!box) return false;
      asked = box->text();
      box->button(answer)->click();
      return true;
    });
    press("btnClearAll");
    EXPECT_EQ(asked, QStringLiteral("Is it okay to delete all the shapes?"));
    EXPECT_EQ(shapeCount(), answer == QMessageBox::Yes ? 0 : 2);
  }
}

}  // namespace home_edit_buttons_test
}  // namespace quillon
