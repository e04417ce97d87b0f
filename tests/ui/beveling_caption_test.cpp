// The corner-rounding tool button reads "Beveling" in English and follows the language
// chosen in the Language menu.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/main_window_fixture.h"
#include "support/menu_clicks.h"

namespace quillon {
namespace beveling_caption_test {

// Switches the program's language by real clicks in the Language menu and compares one tool
// button's text after each switch. The fixture brings the window to the front, and its helper
// confirms the new language id, so the test body has only captions to compare.
class BevelingCaption : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The Language menu's item of `code`, clicked.
  void chooseLanguage(const char *code) {
    QAction *item = nullptr;
    // The scan has no early exit, so the last matching item would win; no match leaves null, which
    // the next check reports with the code.
    for (QAction *a : window->miLanguage->actions())
      if (a->property("languageCode").toString() == QLatin1String(code)) item = a;
    ASSERT_NE(item, nullptr) << code;
    ASSERT_TRUE(test::openMenuBarMenu(*window, window->miLanguage));
    test::clickMenuEntry(window->miLanguage, item);
    settle();
    ASSERT_EQ(editor().language().id(), QLatin1String(code));
  }
};

TEST_F(BevelingCaption, TheCornerRoundingButtonReadsBevelingInEnglish) {
  QToolButton *button = window->toolButton(TTool::Mentori);
  ASSERT_EQ(button->objectName(), QStringLiteral("sbMentori"));
  ASSERT_EQ(editor().language().id(), QStringLiteral("en"));
  EXPECT_EQ(button->text(), QStringLiteral("Beveling"));

  // The window starts in English, so every row is a real change. Ending on "en" shows that the
  // caption also comes back, on the same button object throughout.
  const std::pair<const char *, QString> languages[] = {{"ja", QStringLiteral("角丸め")},
                                                        {"de", QStringLiteral("Ecke")},
                                                        {"en", QStringLiteral("Beveling")}};
  for (const auto &[code, text] : languages) {
    SCOPED_TRACE(code);
    chooseLanguage(code);
    EXPECT_EQ(button->text(), text);
  }
}

}  // namespace beveling_caption_test
}  // namespace quillon
