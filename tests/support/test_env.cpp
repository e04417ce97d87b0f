#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "i18n/builtin_phrases.h"
#include "model/shape.h"
#include "tools/command_listeners.h"

namespace quillon::test {
namespace {

std::unique_ptr<QTemporaryDir> g_root;
QtMessageHandler g_previousHandler = nullptr;

// Every phrase key the code asks for has its English phrase: a test during which the
// program asks for one without it fails (the key is logged once per run).
void failOnKeyWithoutPhrase(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (text.startsWith(QLatin1String(kKeyWithoutPhraseLog))) ADD_FAILURE() << text.toStdString();
  if (g_previousHandler)
    g_previousHandler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// A shape a document holds is written only inside an edit of that document naming it: a
// write outside one fails the running test, naming the routine that wrote and the shape.
void failOnHeldShapeWrite(const TQN_Path &shape, const char *writer) {
  ADD_FAILURE() << writer << " wrote " << shape.describe().toStdString()
                << ", which a document holds, outside an edit naming it";
}

class FolderListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo &) override {
    g_root = std::make_unique<QTemporaryDir>();
    QDir root(g_root->path());
    root.mkpath("data");
    root.mkpath("documents");
    qputenv("QUILLON_DATA_DIR", root.filePath("data").toUtf8());
    qputenv("QUILLON_DOCUMENTS_DIR", root.filePath("documents").toUtf8());
  }
  void OnTestEnd(const ::testing::TestInfo &) override { g_root.reset(); }
};

}  // namespace

void installTestEnvironment() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FolderListener);
  g_previousHandler = qInstallMessageHandler(&failOnKeyWithoutPhrase);
  setHeldShapeWriteReport(&failOnHeldShapeWrite);
  // Every editor a test builds ends its commands as the program's does.
  listenToCommandsOfEveryEditor();
}

QString testDataDir() { return QString::fromLocal8Bit(qgetenv("QUILLON_DATA_DIR")); }
QString testDocumentsDir() { return QString::fromLocal8Bit(qgetenv("QUILLON_DOCUMENTS_DIR")); }

}  // namespace quillon::test
