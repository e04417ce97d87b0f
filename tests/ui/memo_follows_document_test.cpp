// The memo box and the document it belongs to: a command takes whatever edit the box
// holds, a replaced document leaves the edit with the old one and the box shows the new
// one's memo, a memo longer than the box is read-only, and the memo's and the text box's
// notices stay on the status line like the other hints.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "automation/mcp_request.h"
#include "automation/mcp_routes.h"
#include "exchange/repository_commands.h"
#include "model/shape_list.h"
#include "platform/json_text.h"
#include "platform/text_limit.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/project_memo.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "tools/document_commands.h"
#include "tools/draw_tools.h"

namespace quillon {
namespace memo_follows_document_test {

// Answers the next message box with `button` once it shows (within 10 s); the answer goes
// with `owner` (the test's window), so that none is left over for the next test.
void answerNextMessageBox(QObject *owner, QMessageBox::StandardButton button) {
  auto *timer = new QTimer(owner);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, button] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr && ++*tries < 500) return;
    timer->deleteLater();
    if (box != nullptr && box->button(button) != nullptr) box->button(button)->click();
  });
  timer->start(20);
}

class MemoFollowsDocument : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    QApplication::setActiveWindow(window.get());
    memo()->Expander1->click();
    settle();
  }

  TProjectMemo *memo() { return window->projectMemo(); }
  QPlainTextEdit *box() { return memo()->memoProject; }
  TShapeList &doc() { return editor().doc().PathList(); }

  QString documentPath(const char *name) { return QDir(test::testDocumentsDir()).filePath(QString::fromLatin1(name)); }
  // A document file holding only the memo `memo`.
  QString writeDocument(const char *name, const QString &memo) {
    const QString path = documentPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    TJson document = {{"meta", {{"file_type", "Quillon"}, {"memo", memo.toStdString()}}}, {"shapes", TJson::array()}};
    file.write(QByteArray::fromStdString(writeJsonText(document)));
    return path;
  }
  QString savedMemo(const QString &path) {
    return QString::fromStdString(loadJsonFile(path)["meta"]["memo"].get<std::string>());
  }

  // A click into the memo box and `text` typed into it.
  void typeIntoMemo(const QString &text) {
    // A message box answered before took the window's activation with it.
    QApplication::setActiveWindow(window.get());
    // A folded memo is opened first (New folds it).
    if (!memo()->Expander1->isChecked()) {
      QTest::mouseClick(memo()->Expander1, Qt::LeftButton);
      settle();
    }
    QTest::mouseClick(box()->viewport(), Qt::LeftButton);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), box());
    QTest::keyClick(box(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box(), text);
  }

  // `text` dragged from elsewhere and dropped onto the memo box's start.
  void dropOntoMemo(const QString &text) {
    QMimeData data;
    data.setText(text);
    const QPointF at(4, 4);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box()->viewport(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box()->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box()->viewport(), &drop);
    settle();
  }

  void trigger(const char *action) {
    window->findAction(QString::fromLatin1(action))->trigger();
    settle();
  }
};

// Text dropped onto the memo, which never had the focus, is in the file a Save writes (or
// the save that the question before closing the window starts), and the saved document
// counts as unchanged with it.
TEST_F(MemoFollowsDocument, ASaveTakesTextDroppedOntoTheMemo) {
  const QString path = writeDocument("dropped.qnd", QStringLiteral("Calf"));
  ASSERT_TRUE(openProject(editor(), path));
  settle();
  window->pbox->setFocus();
  settle();
  dropOntoMemo(QStringLiteral("Tan "));
  ASSERT_EQ(box()->toPlainText(), QStringLiteral("Tan Calf"));
  ASSERT_FALSE(box()->hasFocus());
  trigger("actSaveProject");
  EXPECT_EQ(savedMemo(path), QStringLiteral("Tan Calf"));
  EXPECT_EQ(doc().Memo, QStringLiteral("Tan Calf"));
  EXPECT_FALSE(doc().IsChanged);

  // The same when the question before closing the window saves it.
  dropOntoMemo(QStringLiteral("Dark "));
  ASSERT_FALSE(box()->hasFocus());
  answerNextMessageBox(window.get(), QMessageBox::Yes);
  EXPECT_TRUE(window->FormCloseQuery());
  EXPECT_EQ(savedMemo(path), QStringLiteral("Dark Tan Calf"));
  EXPECT_FALSE(doc().IsChanged);
}

// Each way the document is replaced while the box holds a typed memo: the edit goes to the
// old document (which the question about saving then writes), and the box shows the new
// document's memo; leaving the box afterwards leaves that memo as it is.
TEST_F(MemoFollowsDocument, AReplacedDocumentKeepsTheEditAndTheBoxShowsTheNewMemo) {
  const QString incoming = writeDocument("incoming.qnd", QStringLiteral("Stored memo"));
  struct TRoute {
    const char *Name;
    std::function<void()> Replace;
    bool SavedOld;  // the question about saving the old document is answered Yes
  };
  const std::vector<TRoute> routes = {
      {"New, saving the old document",
       [&] {
         answerNextMessageBox(window.get(), QMessageBox::Yes);
         trigger("actNewProject");
       },
       true},
      {"the automation route for a new document", [&] { mcpNewDocument(editor(), TMcpRequest("POST", "/doc/new", "")); },
       false},
      {"Open", [&] { ASSERT_TRUE(openProject(editor(), incoming)); }, false},
      {"Open Demo Project, not saving the old document",
       [&] {
         answerNextMessageBox(window.get(), QMessageBox::No);
         openDemoProject(editor());
       },
       false},
  };
  for (const TRoute &route : routes) {
    SCOPED_TRACE(route.Name);
    const QString outgoing = writeDocument("outgoing.qnd", QStringLiteral("Old memo"));
    ASSERT_TRUE(openProject(editor(), outgoing));
    settle();
    typeIntoMemo(QStringLiteral(", typed"));
    route.Replace();
    settle();
    const QString memoNow = doc().Memo;
    EXPECT_NE(memoNow, QStringLiteral("Old memo, typed"));
    EXPECT_EQ(box()->toPlainText(), memoNow.left(kLongestMemo));
    EXPECT_EQ(savedMemo(outgoing), route.SavedOld ? QStringLiteral("Old memo, typed") : QStringLiteral("Old memo"));
    const bool changed = doc().IsChanged;
    movePointerOverDrawing();
    box()->clearFocus();
    trigger("actDeselectAll");
    EXPECT_EQ(doc().Memo, memoNow);
    EXPECT_EQ(doc().IsChanged, changed);
  }
}

// A memo longer than the box holds is shown read-only with a note that says why: no key,
// cut, paste or drop changes it, and a save keeps it whole. A shorter memo opened next is
// editable again.
TEST_F(MemoFollowsDocument, AMemoLongerThanTheBoxIsReadOnlyWithANote) {
  QFile::remove(QDir(test::testDataDir()).filePath(QStringLiteral("copied_shapes.json")));
  const QString stored = QString(kLongestMemo + 60'000, QLatin1Char('m'));
  const QString path = writeDocument("long_memo.qnd", stored);
  ASSERT_TRUE(openProject(editor(), path));
  settle();
  const auto *note = window->findChild<QLabel *>(QStringLiteral("lblMemoReadOnly"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), editor().tr(QStringLiteral("memoReadOnlyTooLong")));
  const QString shown = box()->toPlainText();
  ASSERT_EQ(shown.size(), kLongestMemo);

  QTest::mouseClick(box()->viewport(), Qt::LeftButton);
  settle();
  QTest::keyClick(box(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClicks(box(), QStringLiteral("typed"));
  QTest::keyClick(box(), Qt::Key_Delete);
  QTest::keyClick(box(), Qt::Key_Return);
  QTest::keyClick(box(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(box(), Qt::Key_Backspace);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
  box()->paste();
  trigger("actCutToClipboard");
  trigger("actPasteFromClipboard");
  dropOntoMemo(QStringLiteral("dropped"));
  EXPECT_EQ(box()->toPlainText(), shown);
  // The keys met the note, not the notice of a full memo.
  EXPECT_NE(window->lblStatus->text(), editor().tr(QStringLiteral("memoFull")));
  movePointerOverDrawing();
  EXPECT_EQ(doc().Memo, stored);
  EXPECT_FALSE(doc().IsChanged);
  editor().setDocumentChanged(true);
  trigger("actSaveProject");
  EXPECT_EQ(savedMemo(path), stored);

  ASSERT_TRUE(openProject(editor(), writeDocument("short_memo.qnd", QStringLiteral("Short"))));
  settle();
  EXPECT_FALSE(box()->isReadOnly());
  EXPECT_FALSE(note->isVisible());
  typeIntoMemo(QStringLiteral("er"));
  movePointerOverDrawing();
  EXPECT_EQ(doc().Memo, QStringLiteral("Shorter"));
}

// The memo's notices (a paste cut, a full memo) and the text box's notice of a text cut
// stay on the status line when the pointer moves on, like the other hints, and a held
// hint ("Nothing to paste") gives way to them.
TEST_F(MemoFollowsDocument, TheMemoAndTextBoxNoticesStayOnTheStatusLine) {
  const QString cut = editor().tr(QStringLiteral("textsCutToLimit")) + editor().tr(QStringLiteral("Expander1"));
  const QString full = editor().tr(QStringLiteral("memoFull"));
  const QString nothingToPaste = editor().tr(QStringLiteral("pasteNothing"));
  QFile::remove(QDir(test::testDataDir()).filePath(QStringLiteral("copied_shapes.json")));

  struct TNotice {
    const char *Name;
    std::function<void()> Show;
    QString Text;
  };
  const std::vector<TNotice> notices = {
      {"a paste cut",
       [&] {
         box()->setPlainText(QString(kLongestMemo - 3, QLatin1Char('m')));
         typeIntoMemo(QString());
         QApplication::clipboard()->setText(QStringLiteral("pasted"));
         QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
       },
       cut},
      {"a key the full memo refuses",
       [&] {
         box()->setPlainText(QString(kLongestMemo, QLatin1Char('m')));
         typeIntoMemo(QStringLiteral("x"));
       },
       full},
  };
  for (const TNotice &notice : notices) {
    for (const bool afterHeldHint : {false, true}) {
      SCOPED_TRACE(testing::Message() << notice.Name << (afterHeldHint ? ", after a held hint" : ""));
      if (afterHeldHint) {
        window->pbox->setFocus();
        trigger("actPasteFromClipboard");
        ASSERT_EQ(window->lblStatus->text(), nothingToPaste);
      }
      notice.Show();
      settle();
      EXPECT_EQ(window->lblStatus->text(), notice.Text);
      movePointerOverDrawing();
      EXPECT_EQ(window->lblStatus->text(), notice.Text);
      box()->clear();
    }
  }

  // A text typed one key past the longest a text shape holds.
  clickNewTextEntry(QPoint(200, 200));
  ASSERT_EQ(QApplication::focusWidget(), window->edText);
  QTest::keyClicks(window->edText, QStringLiteral("ab"));
  settle();
  window->edText->setText(QString(kLongestShapeText, QLatin1Char('t')));
  window->edText->end(false);
  QTest::keyClick(window->edText, Qt::Key_U);
  settle();
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_EQ(doc()[0]->FText.size(), kLongestShapeText);
  const QString textCut = editor().tr(QStringLiteral("shapeTextsCutToLimit")) + doc()[0]->describe();
  EXPECT_EQ(window->lblStatus->text(), textCut);
  movePointerOverDrawing();
  EXPECT_EQ(window->lblStatus->text(), textCut);
}

}  // namespace memo_follows_document_test
}  // namespace quillon
