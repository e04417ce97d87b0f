// The update check of the real program, started many times at once: every start asks the
// update server once its first tick is due, and none asks before.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/local_http_server.h"

namespace quillon {
namespace {

constexpr int kStarts = 20;
// The first tick of the check comes this long after the window was made.
constexpr qint64 kFirstTickMs = 3000;

TEST(UpdateCheckStarts, TwentyProgramsStartedAtOnceEachAskTheServerOnce) {
  test::TLocalServer server;
  struct TStart {
    std::unique_ptr<QTemporaryDir> Folder;
    std::unique_ptr<QProcess> Process;
    std::string Path;  // the versions path this start asks for
    qint64 StartedMs = 0;
    qint64 AskedMs = -1;
  };
  std::array<TStart, kStarts> starts;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kStarts; ++i) {
    TStart &s = starts[i];
    s.Folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(s.Folder->isValid());
    const QDir folder(s.Folder->path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("data")) && folder.mkpath(QStringLiteral("documents")));
    // A fresh data folder whose first-start question was answered: download on, and an
    // update server of its own address, so that each start's request can be told apart.
    const QString host = server.host() + QStringLiteral("/start%1").arg(i);
    s.Path = QStringLiteral("/start%1/quillon/versions").arg(i).toStdString();
    QFile ini(folder.filePath(QStringLiteral("data/qn_options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[LeatherSim]\nChoiseMade=1\nAutoDownload=1\n[Update]\nHost=%1\n").arg(host).toUtf8());
  }
  for (TStart &s : starts) {
    const QDir folder(s.Folder->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLON_DATA_DIR"), folder.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QUILLON_DOCUMENTS_DIR"), folder.filePath(QStringLiteral("documents")));
    s.Process = std::make_unique<QProcess>();
    s.Process->setProcessEnvironment(env);
    s.Process->setProcessChannelMode(QProcess::MergedChannels);
    s.StartedMs = clock.elapsed();
    s.Process->start(QStringLiteral(QUILLON_PROGRAM), QStringList());
  }
  // Far more than a start and the first tick take on a loaded two-core machine.
  const qint64 deadlineMs = clock.elapsed() + 120000;
  while (clock.elapsed() < deadlineMs) {
    const std::vector<std::string> asked = server.asked();
    const qint64 now = clock.elapsed();
    bool all = true;
    for (TStart &s : starts) {
      if (s.AskedMs < 0 && std::find(asked.begin(), asked.end(), s.Path) != asked.end()) s.AskedMs = now;
      all = all && s.AskedMs >= 0;
    }
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::vector<std::string> asked = server.asked();
  for (TStart &s : starts) {
    SCOPED_TRACE(s.Path);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), s.Path), 1);
    EXPECT_GE(s.AskedMs - s.StartedMs, kFirstTickMs);
    s.Process->kill();
    s.Process->waitForFinished(10000);
    if (s.AskedMs < 0) ADD_FAILURE() << "never asked; the program wrote:\n" << s.Process->readAll().toStdString();
  }
}

}  // namespace
}  // namespace quillon
