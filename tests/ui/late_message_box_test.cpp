// The window tests' helper that closes the next message box finds a box that opens only
// after the step has turned an event loop of its own: an open whose read takes longer
// than 0.2 s waits for it answering (its event loop runs the test's timers), and only then
// shows its message. The helper closes that box and reads its text; the test never waits
// for ever.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/busy_work.h"
#include "support/main_window_fixture.h"
#include "support/next_modal.h"
#include "support/test_env.h"
#include "tools/document_commands.h"

namespace quillon {
namespace late_message_box_test {

class LateMessageBox : public test::MainWindowFixture {};

TEST_F(LateMessageBox, ABoxShownAfterTheStepsOwnWaitIsClosedAndRead) {
  const QString bad = QDir(test::testDocumentsDir()).filePath(QStringLiteral("bad.qnd"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document");
  }
  const QString text = test::nextMessageBoxText([&] {
    // A read of 0.4 s, waited for answering, before the file turns out to be no document.
    runWhileAnswering(QStringLiteral("Reading"), [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
    openProject(editor(), bad);
  });
  EXPECT_EQ(text, QStringLiteral("Not a Quillon file or the file is corrupted."));
  // Without a box the step simply ends.
  EXPECT_EQ(test::nextMessageBoxText([] {}), QString());
}

}  // namespace late_message_box_test
}  // namespace quillon
