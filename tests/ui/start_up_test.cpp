// The program's start: when the editor cannot start, a message and no window; a start
// with nothing to change writes nothing.
#include "shell/ui/start_up.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/test_env.h"
#include "support/warning_log.h"

namespace quillon {
namespace {

TEST(StartUp, AFolderThatCannotBeMadeEndsTheStartWithItsMessage) {
  // The data folder would have to be made under a plain file.
  const QString blocker = QDir(test::testDocumentsDir()).filePath(QStringLiteral("not-a-folder"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString dataDir = QDir(blocker).filePath(QStringLiteral("quillon"));
  qputenv("QUILLON_DATA_DIR", dataDir.toUtf8());

  test::TWarningLog log;
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  const std::unique_ptr<TfrmQuil> window = createMainWindow({QStringLiteral("--instance-id"), QStringLiteral("3")});
  EXPECT_EQ(window, nullptr);
  const QString failure = QStringLiteral("Cannot create the folder ") + dataDir;
  EXPECT_EQ(shown, failure);
  EXPECT_TRUE(log.lines().contains(QStringLiteral("Quillon: error in start-up: ") + failure))
      << log.lines().join(QLatin1Char('\n')).toStdString();
}

// The first-run question is asked while the editor starts, before the window is built:
// its Yes and No buttons are already in the language of the settings.
TEST(StartUp, TheFirstRunQuestionHasTheButtonsOfTheLanguage) {
  struct Case {
    const char *code;
    const char *yes, *no;  // Qt's own texts in that language
  };
  const Case cases[] = {{"de", "&Ja", "&Nein"}, {"fr", "&Oui", "&Non"}, {"en", "&Yes", "&No"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    {
      QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[General]\nLangID=") + c.code + "\n");
    }
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
      }
    });
    TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("8")});
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8(c.yes), QString::fromUtf8(c.no)}));
    // Qt's texts in English again for the tests that follow.
    window.editor().switchLanguage(QStringLiteral("en"));
  }
}

// Every file under `folder`: its bytes, its inode (a file written anew through a
// temporary file and a rename has a new one) and its modification time.
struct TFileState {
  QByteArray Bytes;
  ino_t Inode = 0;
  QDateTime Modified;
  bool operator==(const TFileState &) const = default;
};

QMap<QString, TFileState> filesUnder(const QString &folder) {
  QMap<QString, TFileState> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString name = it.next();
    TFileState &state = files[name];
    QFile f(name);
    state.Bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    struct stat info {};
    if (::stat(QFile::encodeName(name).constData(), &info) == 0) state.Inode = info.st_ino;
    state.Modified = QFileInfo(name).lastModified();
  }
  return files;
}

// After a first start and close, a second start with the same settings leaves every file
// of the data folder as it was: none is written, added or removed.
TEST(StartUp, ASecondStartWithUnchangedSettingsWritesNoFile) {
  const QString data = test::testDataDir();
  {
    QFile f(QDir(data).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
  }
  const QStringList args{QStringLiteral("--instance-id"), QStringLiteral("6")};
  const auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  {
    TfrmQuil first(args);
    first.show();
    settle();
  }
  const QMap<QString, TFileState> before = filesUnder(data);
  ASSERT_TRUE(before.contains(QDir(data).filePath(QStringLiteral("qn_options.ini"))));

  TfrmQuil second(args);
  second.show();
  settle();
  const QMap<QString, TFileState> after = filesUnder(data);
  EXPECT_EQ(after.keys(), before.keys());
  for (const QString &name : before.keys())
    EXPECT_TRUE(after.value(name) == before.value(name)) << name.toStdString() << " was written";
}

// A further window (started by Open New Window with "--instance-id") starts with an empty
// untitled document, although the settings open the demo at start-up and a crashed run
// left an auto-save file: that file stays where it is, for the next plain start.
TEST(StartUp, AFurtherWindowOpensNoDocument) {
  const QDir data(test::testDataDir());
  {
    QFile f(data.filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n[Demo]\nLoadAtStartup=1\n");
  }
  const QString left = data.filePath(QStringLiteral("autosave_42.tmp"));
  const QByteArray leftBytes =
      R"({"meta":{"file_type":"Quillon","version":"3.7.9","memo":"crashed"},)"
      R"("layers":[{"id":0,"chk":"-1","nam":"Layer 1","indp":"0"}],"shapes":[]})";
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(leftBytes);
  }

  const std::unique_ptr<TfrmQuil> window =
      createMainWindow({QStringLiteral("--instance-id"), QStringLiteral("142305123")});
  ASSERT_NE(window, nullptr);
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const TEditor &editor = window->editor();
  EXPECT_TRUE(editor.fileName().isEmpty()) << editor.fileName().toStdString();
  EXPECT_EQ(editor.doc().PathList().Count(), 0);
  EXPECT_TRUE(editor.doc().PathList().Memo.isEmpty());
  EXPECT_FALSE(editor.doc().PathList().IsChanged);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon ver3.7.9"));
  QFile kept(left);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), leftBytes);
}

}  // namespace
}  // namespace quillon
