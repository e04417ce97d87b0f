// A fresh install (no settings file): the first-run question answered with a click, the
// window shown; its first idle moment sets the dimension precision to 2 decimals in
// millimetres, in the precision box, on the panel and in the dimension labels.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "render/tool_previews.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/ui/ribbon_pages.h"
#include "support/event_deadline.h"
#include "support/next_modal.h"

namespace quillon {
namespace fresh_install_precision_test {

TEST(FreshInstallPrecision, TheFirstIdleMomentGivesDimensionsTwoDecimals) {
  std::unique_ptr<TfrmQuil> window;
  const bool asked = test::workNextModal<QMessageBox>(
      [&] { window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("9")}); },
      [](QMessageBox &box) { QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton); });
  EXPECT_TRUE(asked);
  ASSERT_NE(window, nullptr);
  window->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->editor().panel().DimPrecision == 2; }, test::kEventDeadlineMs));
  EXPECT_EQ(window->editor().panel().DimPrecision, 2);
  EXPECT_EQ(window->ribbon()->nbDMS_Precision->Value(), 2.0);
  EXPECT_EQ(dimensionLengthText(window->editor(), 115.0), QStringLiteral("115.00 mm"));
  window->hide();
}

}  // namespace fresh_install_precision_test
}  // namespace quillon
