// The memo expander under the drawing (Expander1) follows the document: an opened or
// recovered document shows its memo box exactly when it has a memo; New and the demo fold
// the box away.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "shell/editor.h"
#include "shell/ui/project_memo.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace memo_expander_test {

const QString kMemo = QStringLiteral("Cut from 2 mm leather");

// A document file with this memo (none when empty), at `path`.
void writeDocument(const QString &path, const QString &memo) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QString meta = memo.isEmpty() ? QStringLiteral(R"({"file_type":"Quillon","version":"3.7.9"})")
                                      : QStringLiteral(R"({"file_type":"Quillon","version":"3.7.9","memo":"%1"})").arg(memo);
  f.write(QStringLiteral(R"({"meta":%1,"layers":[{"id":0,"chk":"-1","nam":"Layer 1","indp":"0"}],"shapes":[]})")
              .arg(meta)
              .toUtf8());
}

class MemoExpander : public test::MainWindowFixture {
 protected:
  TProjectMemo &memo() { return *window->projectMemo(); }
  // Whether the memo box shows, and what.
  void expectShown(bool shown, const QString &text) {
    EXPECT_EQ(memo().Expander1->isChecked(), shown);
    EXPECT_EQ(memo().memoProject->isVisible(), shown);
    EXPECT_EQ(memo().memoProject->toPlainText(), text);
  }
  QString open(const QString &memoText) {
    const QString path = QDir(test::testDocumentsDir())
                             .filePath(memoText.isEmpty() ? QStringLiteral("plain.qnd") : QStringLiteral("memo.qnd"));
    writeDocument(path, memoText);
    chooseFileInNextDialog(path);
    trigger("actLoadProject");
    EXPECT_EQ(editor().fileName(), path);
    return path;
  }
};

TEST_F(MemoExpander, OpenShowsTheMemoBoxExactlyWhenTheDocumentHasAMemoNewAndTheDemoFoldItAway) {
  expectShown(false, QString());
  open(kMemo);
  expectShown(true, kMemo);
  open(QString());
  expectShown(false, QString());
  // The user opens the box; New folds it away.
  QTest::mouseClick(memo().Expander1, Qt::LeftButton);
  settle();
  expectShown(true, QString());
  trigger("actNewProject");
  expectShown(false, QString());
  // The demo too, after a document with a memo.
  open(kMemo);
  expectShown(true, kMemo);
  trigger("actOpenDemoProject");
  EXPECT_FALSE(memo().Expander1->isChecked());
  EXPECT_FALSE(memo().memoProject->isVisible());
}

TEST_F(MemoExpander, ARecoveredDocumentShowsItsMemo) {
  for (const QString &text : {kMemo, QString()}) {
    SCOPED_TRACE(text.toStdString());
    window.reset();
    // The only auto-save file, left behind by a crashed run; a start without a document
    // reopens it as a changed, untitled document.
    QDir data(test::testDataDir());
    for (const QString &left : data.entryList({QStringLiteral("autosave*.tmp")}, QDir::Files)) data.remove(left);
    writeDocument(data.filePath(QStringLiteral("autosave_42.tmp")), text);
    window = std::make_unique<TfrmQuil>(QStringList{});
    window->show();
    settle();
    ASSERT_TRUE(editor().doc().PathList().IsChanged);
    EXPECT_EQ(editor().doc().PathList().Memo, text);
    expectShown(!text.isEmpty(), text);
  }
}

}  // namespace memo_expander_test
}  // namespace quillon
