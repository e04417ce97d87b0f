// The update check against a local HTTP server on 127.0.0.1 serving a versions text and
// catalog data files: the newer-version question, automatic and notify-only catalog
// updates, and the limits of its requests (update host only, time-outs, size caps,
// shutdown while a request runs).
#include "library/update_check.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "library/catalog_commands.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "render/paint.h"
#include "shell/options.h"
#include "shell/settings_file.h"
#include "support/editor_fixture.h"
#include "support/event_deadline.h"
#include "support/local_http_server.h"
#include "support/silent_server.h"

namespace quillon::test {
namespace {

const char *const kShopA = "{AAAAAAAA-0000-4000-8000-000000000001}";
const char *const kShopB = "{BBBBBBBB-0000-4000-8000-000000000002}";
const char *const kShopC = "{CCCCCCCC-0000-4000-8000-000000000003}";

std::string catalogData(const char *guid, const char *name, int version) {
  return std::string(R"({"meta":{"file_type":"Quillon_Catalog_Data","version":"3.7.9"},"shop":{"Name":")") + name +
         R"(","GUID":")" + guid + R"(","URL":"","Memo":"","Version":)" + std::to_string(version) + R"(,"Items":[]}})";
}


class UpdateCheckTest : public EditorTest {
 protected:
  UpdateCheckTest() {
    // The first-run download question of the editor's start is no message of these tests.
    ui.boxTexts.clear();
    ui.boxKeys.clear();
    TQN_Options &o = editor.changeOptions();
    check.UpdateHost = server.host();
    o.AutomaticallyDownloadLeatherSimImages = true;
    o.NotifyNewOrUpdatedSimImages = false;
    check.Finished = [this] { ++finished; };
    check.OpenWebPage = [this](const QUrl &url) { opened.push_back(url); };
  }
  void notifyOnly() {
    editor.changeOptions().AutomaticallyDownloadLeatherSimImages = false;
    editor.changeOptions().NotifyNewOrUpdatedSimImages = true;
  }
  // Runs one check through the timer's tick and waits until it has ended.
  void runCheck(int endings = 1) {
    const int goal = finished + endings;
    check.timerCheckUpdateTimer();
    waitFor([&] { return finished >= goal; });
  }
  template <class Pred>
  void waitFor(Pred done, int ms = test::kEventDeadlineMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    ASSERT_TRUE(done()) << "the check did not end in time";
  }
  void install(const char *guid, const char *name, int version) {
    ASSERT_EQ(importShopCatalog(editor, catalogData(guid, name, version)), TImportResult::Installed);
  }
  std::vector<std::pair<QString, int>> shops() {
    std::vector<std::pair<QString, int>> list;
    for (const auto &shop : catalogState(editor).Dict.Shops()) list.emplace_back(shop->Name, shop->Version);
    return list;
  }
  void expectRearmed() {
    EXPECT_TRUE(check.timer().isActive());
    EXPECT_EQ(check.timer().interval(), 24 * 60 * 60 * 1000);
    EXPECT_FALSE(check.busy());
  }

  TLocalServer server;
  TUpdateCheck check{editor};
  int finished = 0;
  std::vector<QUrl> opened;
};

TEST(UpdateCheckText, VersionNumbersAndCatalogLines) {
  EXPECT_EQ(versionToNumber("3.7.9"), 30709);
  EXPECT_EQ(versionToNumber("3.7"), -1);
  EXPECT_EQ(numberToVersion(30710), "3.7.10");
  EXPECT_EQ(numberToVersion(40000), "4.0.0");
  const std::vector<TCatalogLine> lines = catalogLines(
      "latest=30709\r\n"
      "catalog,{A},3,http://h/a.ctlg\r\n"
      "Catalog,{B},3,http://h/b.ctlg\r\n"
      "catalog,{C},3\r\n"
      "catalog \"{D}\" \"x y\",http://h/d.ctlg,extra\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Id, "{A}");
  EXPECT_EQ(lines[0].Version, "3");
  EXPECT_EQ(lines[0].Url, "http://h/a.ctlg");
  EXPECT_EQ(lines[1].Id, "{D}");
  EXPECT_EQ(lines[1].Version, "x y");
  EXPECT_EQ(lines[1].Url, "http://h/d.ctlg");
}

TEST_F(UpdateCheckTest, NewerVersionIsOfferedOnlyWhenTheServerAnnouncesOne) {
  struct Case {
    const char *text;
    const char *shown;  // the version in the question; null: no question
  };
  const Case cases[] = {
      {"latest=30709\r\n", nullptr},
      {"x\r\nlatest=30710\r\n", "3.7.10"},
      {"latest=40000", "4.0.0"},
      {"latest=\r\n", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    server.serve("/quillon/versions", c.text);
    ui.boxTexts.clear();
    ui.yesNoAnswers = {true};
    opened.clear();
    runCheck();
    if (c.shown) {
      // The notice is posted when the versions text is read; it follows the check's end.
      waitFor([&] { return !ui.boxTexts.isEmpty(); });
      ASSERT_EQ(ui.boxTexts.size(), 1);
      EXPECT_EQ(ui.boxKeys.back(), "NEW_VERSION_IS_AVAILABLE1");
      EXPECT_EQ(ui.boxTexts[0], QStringLiteral("A newer version of Quillon v") + c.shown +
                                    " is available. Do you want to open the download page?");
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], QUrl(server.host() + QStringLiteral("/quillon/")));
    } else {
      EXPECT_TRUE(ui.boxTexts.isEmpty());
      EXPECT_TRUE(opened.empty());
    }
    expectRearmed();
  }
}

// The newer-version question does not hold up the catalogs: they are fetched while it
// is open.
TEST_F(UpdateCheckTest, CatalogsComeWhileTheNewVersionQuestionIsOpen) {
  server.serve("/a.ctlg", catalogData(kShopA, "Alpha", 1));
  server.serve("/quillon/versions", "latest=30710\r\ncatalog," + std::string(kShopA) + ",1," + server.url("/a.ctlg") + "\r\n");
  bool fetchedWhileOpen = false;
  // "Yes" opens the page while the question is still on the screen: there the event loop
  // runs on (as under a modal box) until the catalog is asked for.
  check.OpenWebPage = [&](const QUrl &) {
    const auto asked = [&] {
      const auto paths = server.asked();
      return std::count(paths.begin(), paths.end(), "/a.ctlg") > 0;
    };
    QElapsedTimer clock;
    clock.start();
    while (!asked() && clock.elapsed() < test::kEventDeadlineMs) {
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    fetchedWhileOpen = asked();
  };
  ui.yesNoAnswers = {true};
  runCheck();
  waitFor([&] { return !ui.boxTexts.isEmpty(); });
  EXPECT_TRUE(fetchedWhileOpen);
  waitFor([&] { return shops().size() == 1; });
  expectRearmed();
}

TEST_F(UpdateCheckTest, AutomaticDownloadInstallsNewerCatalogsAndCountsThem) {
  install(kShopA, "Alpha", 3);
  install(kShopB, "Beta", 2);
  server.serve("/a.ctlg", catalogData(kShopA, "Alpha", 4));
  server.serve("/b.ctlg", catalogData(kShopB, "Beta", 9));
  server.serve("/c.ctlg", catalogData(kShopC, "Gamma", 1));
  // No digits after latest=: no question, the catalog lines still count.
  server.serve("/quillon/versions", "latest=\r\ncatalog," + std::string(kShopA) + ",4," + server.url("/a.ctlg") +
                                        "\r\ncatalog," + kShopB + ",2," + server.url("/b.ctlg") + "\r\ncatalog," +
                                        kShopC + ",notanumber," + server.url("/c.ctlg") + "\r\n");
  runCheck();
  EXPECT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Beta", 2}, {"Alpha", 4}, {"Gamma", 1}}));
  const auto asked = server.asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/b.ctlg"), 0);  // same release: left alone
  ASSERT_FALSE(ui.statusTexts.isEmpty());
  EXPECT_TRUE(ui.statusTexts.contains(QStringLiteral("Updating a shop catalog: Alpha")));
  EXPECT_TRUE(ui.statusTexts.contains(QStringLiteral("Importing a shop catalog: ") + kShopC));
  EXPECT_EQ(ui.statusTexts.back(), "Imported shop catalog count: 2");
  EXPECT_TRUE(catalogState(editor).BusyMessage.isEmpty());
  expectRearmed();
}

// A shop at the release the server lists is fetched again when a picture of it is cut
// short in the image cache (as a crash while writing it could leave it) or missing there,
// and only then; the picture is whole afterwards.
TEST_F(UpdateCheckTest, AShopWhoseCachedPictureIsCutShortOrMissingIsFetchedAgain) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(0xFF7F3F1F);
  TQN_Catalog painted;
  painted.setBrushBitmap(picture);
  TJson data = TJson::parse(catalogData(kShopA, "Alpha", 2));
  TJson brand = TJson::parse(R"({"Name":"Brand","GUID":")" + std::string(kShopB) + R"(","URL":"","Memo":""})");
  TJson leather = TJson::parse(R"({"Name":"Leather","GUID":")" + std::string(kShopC) +
                               R"(","Category":"","UnitPrice":"1.0","UnitStr":"","URL":"","Memo":"","img":true})");
  leather["zipbmp"] = painted.convertBitmapToBase64Zip().toStdString();
  brand["Items"] = TJson::array({leather});
  data["shop"]["Items"] = TJson::array({brand});
  const std::string text = writeJsonText(data);
  server.serve("/a.ctlg", text);
  server.serve("/quillon/versions", "catalog," + std::string(kShopA) + ",2," + server.url("/a.ctlg") + "\r\n");

  struct Case {
    const char *name;
    int keptBytes;  // of the cached picture; -1: all of it, -2: the file deleted
    bool fetched;
  };
  const Case cases[] = {{"whole", -1, false}, {"cut short", 60, true}, {"missing", -2, true}};
  TQN_CatalogDict &dict = catalogState(editor).Dict;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    while (!dict.Shops().empty()) dict.deleteShop(dict.Shops().front().get());
    ASSERT_EQ(importShopCatalog(editor, text), TImportResult::Installed);
    const QString file = dict.findCatalogItem(*TGUID::fromString(kShopC))->getCacheFileName();
    ASSERT_TRUE(cachedPictureIsWhole(file));
    if (c.keptBytes == -2) {
      ASSERT_TRUE(QFile::remove(file));
    } else if (c.keptBytes >= 0) {
      ASSERT_TRUE(QFile::resize(file, c.keptBytes));
    }
    const auto asked = server.asked();
    const auto before = std::count(asked.begin(), asked.end(), "/a.ctlg");
    runCheck();
    const auto after = server.asked();
    EXPECT_EQ(std::count(after.begin(), after.end(), "/a.ctlg") - before, c.fetched ? 1 : 0);
    EXPECT_TRUE(cachedPictureIsWhole(file));
    TQN_Catalog *shown = dict.findCatalogItem(*TGUID::fromString(kShopC));
    ASSERT_NE(shown, nullptr);
    shown->releaseImage();
    ASSERT_NE(shown->BrushBitmap(), nullptr);
    EXPECT_EQ(shown->BrushBitmap()->pixel(5, 5), 0xFF7F3F1Fu);
    EXPECT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Alpha", 2}}));
  }
}

// A catalog that lists a picture it does not carry, and that the image cache does not
// hold either, installs its leather without a picture: the next check does not fetch the
// shop again for a picture that never arrives.
TEST_F(UpdateCheckTest, AShopListingAPictureItDoesNotCarryIsFetchedOnce) {
  TJson data = TJson::parse(catalogData(kShopA, "Alpha", 2));
  data["shop"]["Items"] = TJson::parse(R"([{"Name":"Brand","GUID":")" + std::string(kShopB) +
                                       R"(","URL":"","Memo":"","Items":[{"Name":"Leather","GUID":")" + kShopC +
                                       R"(","Category":"","UnitPrice":"1.0","UnitStr":"","URL":"","Memo":"","img":true}]}])");
  server.serve("/a.ctlg", writeJsonText(data));
  server.serve("/quillon/versions", "catalog," + std::string(kShopA) + ",2," + server.url("/a.ctlg") + "\r\n");
  runCheck();
  runCheck();
  const auto asked = server.asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/a.ctlg"), 1);
  EXPECT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Alpha", 2}}));
  const TQN_Catalog *leather = catalogState(editor).Dict.findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  EXPECT_FALSE(leather->HasImage);
}

TEST_F(UpdateCheckTest, AFailedDownloadEndsTheScanWithoutAFinalStatus) {
  server.serve("/a.ctlg", catalogData(kShopA, "Alpha", 1));
  server.serve("/c.ctlg", catalogData(kShopC, "Gamma", 1));
  server.serve("/quillon/versions", "catalog," + std::string(kShopA) + ",1," + server.url("/a.ctlg") + "\r\ncatalog," +
                                        kShopB + ",1," + server.url("/missing.ctlg") + "\r\ncatalog," + kShopC + ",1," +
                                        server.url("/c.ctlg") + "\r\n");
  runCheck();
  EXPECT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Alpha", 1}}));
  const auto asked = server.asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/c.ctlg"), 0);
  EXPECT_FALSE(ui.statusTexts.filter("Imported shop catalog count").size() > 0);
  EXPECT_TRUE(catalogState(editor).BusyMessage.isEmpty());
  expectRearmed();
}

TEST_F(UpdateCheckTest, TooLargeVersionNumberEndsTheCheckBeforeTheCatalogs) {
  server.serve("/a.ctlg", catalogData(kShopA, "Alpha", 1));
  server.serve("/quillon/versions", "latest=12345678901\r\ncatalog," + std::string(kShopA) + ",1," +
                                        server.url("/a.ctlg") + "\r\n");
  runCheck();
  EXPECT_TRUE(shops().empty());
  EXPECT_TRUE(ui.boxTexts.isEmpty());
  expectRearmed();
}

TEST_F(UpdateCheckTest, NotifyOnlyListsCatalogsAndDownloadsThemWhenAccepted) {
  notifyOnly();
  install(kShopA, "Alpha", 3);
  server.serve("/a.ctlg", catalogData(kShopA, "Alpha", 5));
  server.serve("/c.ctlg", catalogData(kShopC, "Gamma", 1));
  const std::string versions = "catalog," + std::string(kShopA) + ",4," + server.url("/old-a.ctlg") + "\r\ncatalog," +
                               kShopA + ",5," + server.url("/a.ctlg") + "\r\ncatalog," + kShopC + ",1," +
                               server.url("/c.ctlg") + "\r\ncatalog," + kShopB + ",1," + server.url("/missing.ctlg") +
                               "\r\n";
  server.serve("/quillon/versions", versions);

  // No: the list is emptied and nothing is downloaded.
  ui.yesNoAnswers = {false};
  runCheck();
  ASSERT_EQ(ui.boxTexts.size(), 1);
  EXPECT_EQ(ui.boxTexts[0], QStringLiteral("New or updated leather catalogs are available:\r\n  ・ Alpha\r\n  ・ ") +
                                kShopC + QStringLiteral("\r\n  ・ ") + kShopB + QStringLiteral("\r\n\r\nDownload now?"));
  EXPECT_TRUE(catalogState(editor).PendingCatalogUpdates.empty());
  EXPECT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Alpha", 3}}));

  // Yes: the same catalogs are offered again and downloaded; the later line of a shop wins,
  // and only the installed ones are counted.
  ui.yesNoAnswers = {true};
  runCheck(2);
  EXPECT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Alpha", 5}, {"Gamma", 1}}));
  const auto asked = server.asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/old-a.ctlg"), 0);
  EXPECT_EQ(ui.statusTexts.back(), "Imported shop catalog count: 2");
  EXPECT_TRUE(catalogState(editor).BusyMessage.isEmpty());
}

TEST_F(UpdateCheckTest, DownloadsComeOnlyFromTheUpdateHostAndWithinTheirCaps) {
  // A catalog elsewhere (another host name for the same machine) is never asked for.
  server.serve("/a.ctlg", catalogData(kShopA, "Alpha", 1));
  server.serve("/quillon/versions", "catalog," + std::string(kShopA) + ",1," +
                                        server.url("/a.ctlg").replace(7, 9, "localhost") + "\r\n");
  runCheck();
  EXPECT_TRUE(shops().empty());
  EXPECT_EQ(server.asked(), std::vector<std::string>{"/quillon/versions"});

  // A versions text above its cap is refused whole.
  check.VersionsCap = 64;
  server.serve("/quillon/versions", "latest=30710\r\n" + std::string(200, '#'));
  runCheck();
  EXPECT_TRUE(ui.boxTexts.isEmpty());
  expectRearmed();
}

// A catalog of several times what the reply keeps unread arrives whole, taken piece by
// piece; one above the cap is refused however it arrives.
TEST_F(UpdateCheckTest, ALargeCatalogArrivesWholeAndOneAboveTheCapIsRefused) {
  std::string large = catalogData(kShopA, "Alpha", 1);
  const std::string memo(7 << 20, 'm');
  large.replace(large.find(R"("Memo":"")"), 9, R"("Memo":")" + memo + "\"");
  server.serve("/a.ctlg", large);
  server.serve("/quillon/versions", "catalog," + std::string(kShopA) + ",1," + server.url("/a.ctlg") + "\r\n");
  check.CatalogCap = qint64(large.size()) - 1;
  runCheck();
  EXPECT_TRUE(shops().empty());

  check.CatalogCap = qint64(large.size());
  runCheck();
  ASSERT_EQ(shops(), (std::vector<std::pair<QString, int>>{{"Alpha", 1}}));
  EXPECT_EQ(catalogState(editor).Dict.Shops()[0]->Memo, QString::fromStdString(memo));
}

TEST_F(UpdateCheckTest, ASilentServerIsGivenUpAndShutdownDoesNotWaitForIt) {
  const test::TSilentServer silent;
  ASSERT_TRUE(silent.listening());
  check.UpdateHost = QStringLiteral("http://127.0.0.1:%1").arg(silent.port());
  check.TransferTimeoutMs = 300;
  // Given up by its time-out: the check ends.
  runCheck();
  expectRearmed();

  // A check that is still waiting is dropped when its owner goes, without waiting for the
  // server: its own time-outs lie far beyond the deadline.
  auto second = std::make_unique<TUpdateCheck>(editor);
  second->UpdateHost = check.UpdateHost;
  second->TransferTimeoutMs = second->RequestDeadlineMs = 600000;
  int secondEnded = 0;
  second->Finished = [&] { ++secondEnded; };
  second->timerCheckUpdateTimer();
  EXPECT_TRUE(second->busy());
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  const QDeadlineTimer deadline(test::kEventDeadline);
  second.reset();
  EXPECT_FALSE(deadline.hasExpired()) << "the owner waited for the silent server";
  EXPECT_EQ(secondEnded, 0);
}

TEST_F(UpdateCheckTest, TheTimerFollowsTheDownloadOptions) {
  check.applyOptions();
  EXPECT_TRUE(check.timer().isActive());
  EXPECT_EQ(check.timer().interval(), 3000);
  editor.changeOptions().AutomaticallyDownloadLeatherSimImages = false;
  check.applyOptions();
  EXPECT_FALSE(check.timer().isActive());
  // A tick with both options off leaves the timer off and asks nothing.
  check.timerCheckUpdateTimer();
  EXPECT_FALSE(check.timer().isActive());
  EXPECT_TRUE(server.asked().empty());

  // No update server set: a tick asks nothing and comes again a day later.
  editor.changeOptions().AutomaticallyDownloadLeatherSimImages = true;
  check.UpdateHost.clear();
  runCheck();
  EXPECT_TRUE(server.asked().empty());
  expectRearmed();
}


TEST_F(UpdateCheckTest, TheUpdateHostComesFromTheSettingsFileWhenItNamesAnHttpServer) {
  struct Case {
    const char *setting;  // the "Host" line of the section "Update"; null: none
    QString expected;
  };
  const QString fallback = QString::fromLatin1(kDefaultUpdateHost);
  const Case cases[] = {
      {nullptr, fallback},
      {"http://127.0.0.1:8123", QStringLiteral("http://127.0.0.1:8123")},
      {"https://updates.example.org", QStringLiteral("https://updates.example.org")},
      {"ftp://updates.example.org", fallback},
      {"not an address", fallback},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(none)");
    const std::string ini = c.setting ? std::string("[Update]\nHost=") + c.setting + "\n" : std::string("[Update]\n");
    writeFileAtomically(optionsFilePath(editor), QByteArray::fromStdString(ini));
    const TUpdateCheck fresh(editor);
    EXPECT_EQ(fresh.UpdateHost, c.expected);
  }
}

TEST_F(UpdateCheckTest, TheNewerVersionPageFollowsTheLanguage) {
  EXPECT_EQ(programWebPage(QStringLiteral("ja"), QStringLiteral("https://h.example/")),
            QUrl(QStringLiteral("https://h.example/quillon/ja/")));
  EXPECT_EQ(programWebPage(QStringLiteral("de"), QStringLiteral("https://h.example")),
            QUrl(QStringLiteral("https://h.example/quillon/")));
}

TEST_F(UpdateCheckTest, TheDownloadBannerIsShownOnTheCanvasWhileACatalogComes) {
  catalogState(editor).BusyMessage = QStringLiteral("Downloading: Alpha");
  const std::vector<TBanner> banners = collectBanners(editor);
  const auto it = std::find_if(banners.begin(), banners.end(), [](const TBanner &b) { return b.Row == 6; });
  ASSERT_NE(it, banners.end());
  EXPECT_EQ(it->Text, QStringLiteral("Downloading: Alpha"));
  catalogState(editor).BusyMessage.clear();
  const std::vector<TBanner> after = collectBanners(editor);
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const TBanner &b) { return b.Row == 6; }));
}

}  // namespace
}  // namespace quillon::test
