// The shop files of the leather catalog, their index, the image cache, the start-up steps
// with the migration of older folder layouts, and the export and import of catalog data
// files, through the editor as the window calls them.
#include "library/catalog_commands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include "library/catalog_files.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/task_pool.h"
#include "platform/zip_archive.h"
#include "shell/version.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"

namespace quillon::test {
namespace {

const char *const kShopA = "{AAAAAAAA-0000-4000-8000-000000000001}";
const char *const kShopB = "{BBBBBBBB-0000-4000-8000-000000000002}";
const char *const kShopC = "{CCCCCCCC-0000-4000-8000-000000000003}";

std::string shopObject(const char *guid, const char *name, int version, const std::string &leathers = "") {
  return std::string(R"({"Name":")") + name + R"(","GUID":")" + guid + R"(","URL":"","Memo":"","Version":)" +
         std::to_string(version) + R"(,"Items":[{"Name":"Brand","GUID":"{DDDDDDDD-0000-4000-8000-000000000004}",)" +
         R"("URL":"","Memo":"","Items":[)" + leathers + "]}]}";
}

std::string leatherObject(const char *guid, const std::string &pictureKeys = "") {
  return std::string(R"({"Name":"Leather","GUID":")") + guid +
         R"(","Category":"","UnitPrice":"1.0","UnitStr":"","URL":"","Memo":"")" + pictureKeys + "}";
}

// The "zipbmp" keys of a leather holding a one-colour picture.
std::string pictureKeys(QRgb colour) {
  QImage image(6, 4, QImage::Format_ARGB32);
  image.fill(colour);
  TQN_Catalog painted;
  painted.setBrushBitmap(image);
  return R"(,"zipbmp":")" + painted.convertBitmapToBase64Zip().replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).toStdString() +
         R"(","img":true)";
}

// The "zipbmp" keys of a leather whose picture is a PNG cut short: its header declares a
// small size, its pixels cannot be read.
std::string brokenPictureKeys() {
  QImage image(6, 4, QImage::Format_ARGB32);
  image.fill(0xFF445566);
  const QByteArray png = pictureAsPng(image);
  const QByteArray zip = zipSingleEntry(QStringLiteral("image.bmp"), png.left(png.size() / 2));
  return R"(,"zipbmp":")" + zip.toBase64().toStdString() + R"(","img":true)";
}

void writeText(const QString &path, const std::string &text) {
  QDir().mkpath(QFileInfo(path).path());
  writeFileAtomically(path, QByteArray::fromStdString(text));
}

std::string readText(const QString &path) { return readWholeFile(path).toStdString(); }

class CatalogFilesTest : public EditorTest {
 protected:
  // The first-run download question of the editor's start is no message of these tests.
  CatalogFilesTest() {
    ui.boxTexts.clear();
    ui.boxKeys.clear();
  }
  QString catalogDir() const { return editor.catalogPath(); }
  QString v2(const QString &name = {}) const { return QDir(catalogDir()).filePath(QStringLiteral("v2/") + name); }
  QString shopFile(const char *guid) const { return QStringLiteral("catalog_shop_") + guid + QStringLiteral(".json"); }
  // A shop file as the program writes it, holding one shop.
  void writeShop(const QString &folder, const char *guid, const char *name, int version = 1,
                 const std::string &leathers = "") {
    writeText(QDir(folder).filePath(shopFile(guid)), R"({"Shops":[)" + shopObject(guid, name, version, leathers) + "]}");
  }
  std::vector<QString> shopNames() {
    std::vector<QString> names;
    for (const auto &shop : catalogState(editor).Dict.Shops()) names.push_back(shop->Name);
    return names;
  }
  TQN_CatalogDict &dict() { return catalogState(editor).Dict; }
  // Lets the installs in the background end (at most 30 s).
  void waitForInstalls() {
    QElapsedTimer clock;
    clock.start();
    while (catalogInstallRunning(editor) && clock.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(1);
    }
  }
  // File > Import as the window runs it, to its end.
  void importFromMenu() {
    actImportCatalogExecute(editor);
    waitForInstalls();
  }
};

TEST_F(CatalogFilesTest, ShopFileIsOneLineWithByteOrderMarkMetaAndEscapes) {
  auto shop = std::make_unique<TQN_CatalogShop>();
  shop->GUID = *TGUID::fromString(kShopA);
  shop->Name = QStringLiteral("Cuir/\u00E9");
  shop->Version = 3;
  shop->IsModified = true;
  dict().addShop(std::move(shop));
  saveShopCatalogs(editor);

  const std::string text = readText(v2(shopFile(kShopA)));
  const std::string head = "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Quillon_CatalogShops\",\"version\":\"3.7.9\"},"
                           "\"Shops\":[{\"Name\":\"Cuir\\/\\u00E9\",\"GUID\":\"" +
                           std::string(kShopA) + "\"";
  EXPECT_EQ(text.substr(0, head.size()), head);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // one line
  EXPECT_EQ(readText(v2(QStringLiteral("shop_index.txt"))), "\xEF\xBB\xBF" + shopFile(kShopA).toStdString() + "\r\n");
}

TEST_F(CatalogFilesTest, IndexFixesTheOrderAndUnlistedShopsFollow) {
  writeShop(v2(), kShopA, "A");
  writeShop(v2(), kShopB, "B");
  writeShop(v2(), kShopC, "C");
  writeText(v2(QStringLiteral("shop_index.txt")), "\xEF\xBB\xBF" + shopFile(kShopB).toStdString() + "\r\n" +
                                                       "catalog_shop_missing.json\r\n\r\n" +
                                                       shopFile(kShopA).toStdString() + "\r\n");
  loadShopCatalogs(editor);
  EXPECT_EQ(shopNames(), (std::vector<QString>{"B", "A", "C"}));
  EXPECT_EQ(catalogState(editor).SelectedShop, dict().Shops().front().get());
  // Nothing moved or migrated: nothing was written.
  EXPECT_FALSE(dict().Shops()[0]->IsModified);

  saveShopCatalogs(editor);
  EXPECT_EQ(readText(v2(QStringLiteral("shop_index.txt"))),
            "\xEF\xBB\xBF" + shopFile(kShopB).toStdString() + "\r\n" + shopFile(kShopA).toStdString() + "\r\n" +
                shopFile(kShopC).toStdString() + "\r\n");
}

TEST_F(CatalogFilesTest, DamagedShopFileAddsNothingAndHidesNoOtherShop) {
  writeShop(v2(), kShopA, "A");
  writeText(v2(shopFile(kShopB)), R"({"Shops":[{"Name":"B","GUID":"not a guid","URL":"","Memo":""}]})");
  writeText(v2(shopFile(kShopC)), "{ not json");
  writeText(v2(QStringLiteral("shop_index.txt")),
            shopFile(kShopB).toStdString() + "\r\n" + shopFile(kShopC).toStdString() + "\r\n" + shopFile(kShopA).toStdString() + "\r\n");
  loadShopCatalogs(editor);
  EXPECT_EQ(shopNames(), (std::vector<QString>{"A"}));
}

TEST_F(CatalogFilesTest, PreviousLayoutIsMigratedIntoV2AndItsShopFilesDeleted) {
  writeShop(catalogDir(), kShopA, "A");
  writeShop(catalogDir(), kShopB, "B");
  writeText(QDir(catalogDir()).filePath(QStringLiteral("shop_index.txt")),
            shopFile(kShopB).toStdString() + "\r\n" + shopFile(kShopA).toStdString() + "\r\n");
  QDir().mkpath(v2());  // "v2" exists but yields nothing
  loadShopCatalogs(editor);
  EXPECT_EQ(shopNames(), (std::vector<QString>{"B", "A"}));
  EXPECT_TRUE(QFile::exists(v2(shopFile(kShopA))));
  EXPECT_TRUE(QFile::exists(v2(shopFile(kShopB))));
  EXPECT_FALSE(QFile::exists(QDir(catalogDir()).filePath(shopFile(kShopA))));
  EXPECT_FALSE(QFile::exists(QDir(catalogDir()).filePath(shopFile(kShopB))));
  EXPECT_TRUE(QFile::exists(QDir(catalogDir()).filePath(QStringLiteral("shop_index.txt"))));
}

TEST_F(CatalogFilesTest, OldestSingleFileIsReadAndItsShopsWrittenAtTheNextSave) {
  writeText(QDir(editor.appDataPath()).filePath(QStringLiteral("catalog_shops.json")),
            "\xEF\xBB\xBF{\"Shops\":[" + shopObject(kShopA, "A", 1) + "," + shopObject(kShopB, "B", 2) + "]}");
  loadShopCatalogs(editor);
  EXPECT_EQ(shopNames(), (std::vector<QString>{"A", "B"}));
  for (const auto &shop : dict().Shops()) EXPECT_TRUE(shop->IsModified);
  // No picture moved: the files come at shutdown.
  EXPECT_FALSE(QFile::exists(v2(shopFile(kShopA))));
  saveShopCatalogs(editor);
  EXPECT_TRUE(QFile::exists(v2(shopFile(kShopA))));
  EXPECT_TRUE(QFile::exists(v2(shopFile(kShopB))));
}

TEST_F(CatalogFilesTest, ImportReplacesOnlyAnOlderOrUnnumberedShop) {
  struct Case {
    int installed;
    int offered;
    bool replaced;
  };
  const Case cases[] = {{3, 3, false}, {4, 3, false}, {3, 4, true}, {0, 0, true}, {0, 2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.installed << " <- " << c.offered);
    dict().deleteShop(dict().Shops().empty() ? nullptr : dict().Shops().front().get());
    while (!dict().Shops().empty()) dict().deleteShop(dict().Shops().front().get());
    ui.boxTexts.clear();
    ASSERT_EQ(importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "Old", c.installed) + "}"),
              TImportResult::Installed);
    importShopCatalog(editor, R"({"shop":)" + shopObject(kShopB, "Other", 1) + "}");
    const TImportResult result =
        importShopCatalog(editor, R"({"meta":{},"shop":)" + shopObject(kShopA, "New", c.offered) + "}");
    if (c.replaced) {
      EXPECT_EQ(result, TImportResult::Installed);
      EXPECT_EQ(shopNames(), (std::vector<QString>{"Other", "New"}));  // the new one stands last
      EXPECT_TRUE(ui.boxTexts.isEmpty());
    } else {
      EXPECT_EQ(result, TImportResult::AlreadyInstalled);
      EXPECT_EQ(shopNames(), (std::vector<QString>{"Old", "Other"}));
      EXPECT_EQ(ui.boxTexts, QStringList{"The latest catalog for New is already installed."});
    }
    EXPECT_EQ(catalogState(editor).SelectedShop, dict().Shops().front().get());
  }
}

TEST_F(CatalogFilesTest, ImportedShopIsSavedAndAppearsInTheIndex) {
  importShopCatalog(editor, "\xEF\xBB\xBF{\"shop\":" + shopObject(kShopA, "A", 1, leatherObject(kShopC)) + "}");
  EXPECT_TRUE(QFile::exists(v2(shopFile(kShopA))));
  EXPECT_EQ(readText(v2(QStringLiteral("shop_index.txt"))), "\xEF\xBB\xBF" + shopFile(kShopA).toStdString() + "\r\n");
  ASSERT_NE(dict().findCatalogItem(*TGUID::fromString(kShopC)), nullptr);
}

TEST_F(CatalogFilesTest, ImportOfTextWithoutAShopChangesNothing) {
  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "A", 1) + "}");
  EXPECT_EQ(importShopCatalog(editor, "[1,2]"), TImportResult::NoShop);
  EXPECT_EQ(importShopCatalog(editor, R"({"shop":[]})"), TImportResult::NoShop);
  EXPECT_THROW(importShopCatalog(editor, "{ broken"), TCatalogError);
  EXPECT_THROW(importShopCatalog(editor, R"({"shop":{"Name":"B"}})"), TCatalogError);
  EXPECT_EQ(shopNames(), (std::vector<QString>{"A"}));

  // Through the File menu command the user is told.
  const QString file = QDir(testDocumentsDir()).filePath(QStringLiteral("bad.ctlg"));
  writeText(file, R"({"shop":{"Name":"B"}})");
  ui.fileAnswers.push_back(file);
  importFromMenu();
  ASSERT_EQ(ui.boxTexts.size(), 1);
  EXPECT_TRUE(ui.boxTexts[0].startsWith("The file is no readable catalog data: "));
  EXPECT_EQ(shopNames(), (std::vector<QString>{"A"}));
}

TEST_F(CatalogFilesTest, ExportWritesTheSelectedShopAndImportReadsItBack) {
  actExportCatalogExecute(editor);
  EXPECT_EQ(ui.boxTexts, QStringList{"Nothing to export."});

  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "Atelier", 5, leatherObject(kShopC)) + "}");
  const QString file = QDir(testDocumentsDir()).filePath(QStringLiteral("out"));
  ui.fileAnswers.push_back(file);
  actExportCatalogExecute(editor);
  EXPECT_EQ(ui.savePropositions.back(), QStringLiteral("quillon_catalog_") + kShopA + QStringLiteral("_Atelier"));
  const std::string text = readText(file + ".ctlg");
  const std::string head = "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Quillon_Catalog_Data\",\"version\":\"3.7.9\"},\"shop\":{";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  // The file installs in another installation: here, over an emptied catalog.
  while (!dict().Shops().empty()) dict().deleteShop(dict().Shops().front().get());
  ui.fileAnswers.push_back(file + ".ctlg");
  importFromMenu();
  EXPECT_EQ(shopNames(), (std::vector<QString>{"Atelier"}));
  EXPECT_EQ(dict().Shops()[0]->Version, 5);
}

TEST_F(CatalogFilesTest, ExtractingCountsWrittenPicturesAndMarksOnlyTheirShops) {
  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "A", 1, leatherObject(kShopC)) + "}");
  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopB, "B", 1) + "}");
  for (const auto &shop : dict().Shops()) shop->IsModified = false;
  TQN_Catalog *leather = dict().findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(0xFF804020);
  leather->setBrushBitmap(image);
  leather->HasImage = true;
  EXPECT_EQ(dict().extractImagesToCache(catalogDir()), 1);
  EXPECT_TRUE(dict().Shops()[0]->IsModified);
  EXPECT_FALSE(dict().Shops()[1]->IsModified);
  EXPECT_TRUE(QFile::exists(QDir(catalogDir()).filePath(QStringLiteral("cache/") + kShopA + "/" + kShopC + ".png")));
  EXPECT_EQ(dict().extractImagesToCache(catalogDir()), 0);  // already cached
  // Cached pictures are dropped from memory except for the kept brand and GUIDs.
  const std::vector<TGUID> keep;
  EXPECT_EQ(dict().releaseUnusedImages(nullptr, &keep), 1);
  EXPECT_FALSE(leather->hasBrushBitmap());
  ASSERT_NE(leather->BrushBitmap(), nullptr);
  EXPECT_EQ(dict().releaseUnusedImages(dict().Shops()[0]->Items[0].get(), nullptr), 0);
  EXPECT_TRUE(leather->hasBrushBitmap());
}


TEST_F(CatalogFilesTest, AfterTheFirstStartEveryPictureIsCachedAndTheShopFileHoldsImgOnly) {
  writeShop(v2(), kShopA, "A", 1, leatherObject(kShopC, pictureKeys(0xFF204060)));
  ASSERT_NE(readText(v2(shopFile(kShopA))).find("zipbmp"), std::string::npos);
  loadShopCatalogs(editor);
  const QString cached = QDir(catalogDir()).filePath(QStringLiteral("cache/") + kShopA + "/" + kShopC + ".png");
  ASSERT_TRUE(QFile::exists(cached));
  EXPECT_EQ(QImage(cached).pixel(1, 1), 0xFF204060u);
  // The shop file was written again at once, without the picture.
  const std::string text = readText(v2(shopFile(kShopA)));
  EXPECT_EQ(text.find("zipbmp"), std::string::npos);
  EXPECT_NE(text.find(R"("img":true)"), std::string::npos);

  // The next start reads the picture from the cache.
  while (!dict().Shops().empty()) dict().deleteShop(dict().Shops().front().get());
  loadShopCatalogs(editor);
  TQN_Catalog *leather = dict().findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  EXPECT_TRUE(leather->ImageCached());
  ASSERT_NE(leather->BrushBitmap(), nullptr);
  EXPECT_EQ(leather->BrushBitmap()->pixel(1, 1), 0xFF204060u);
}

TEST_F(CatalogFilesTest, ExportEmbedsCachedPicturesSoAnotherInstallationGetsThem) {
  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "A", 2, leatherObject(kShopC, pictureKeys(0xFF806040))) + "}");
  TQN_Catalog *leather = dict().findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  ASSERT_TRUE(leather->ImageCached());
  ASSERT_FALSE(leather->hasBrushBitmap());
  const QString file = QDir(testDocumentsDir()).filePath(QStringLiteral("a.ctlg"));
  ui.fileAnswers.push_back(file);
  actExportCatalogExecute(editor);
  EXPECT_NE(readText(file).find("zipbmp"), std::string::npos);
  EXPECT_FALSE(leather->hasBrushBitmap());  // read back for the file only

  // Another installation: an empty catalog and an empty cache.
  while (!dict().Shops().empty()) dict().deleteShop(dict().Shops().front().get());
  ASSERT_TRUE(QDir(QDir(catalogDir()).filePath(QStringLiteral("cache"))).removeRecursively());
  ui.fileAnswers.push_back(file);
  importFromMenu();
  leather = dict().findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  ASSERT_NE(leather->BrushBitmap(), nullptr);
  EXPECT_EQ(leather->BrushBitmap()->pixel(2, 2), 0xFF806040u);
}

TEST_F(CatalogFilesTest, ANewReleaseWithAChangedPictureReplacesTheCachedOne) {
  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "A", 1, leatherObject(kShopC, pictureKeys(0xFF111111))) + "}");
  importShopCatalog(editor, R"({"shop":)" + shopObject(kShopA, "A", 2, leatherObject(kShopC, pictureKeys(0xFF222222))) + "}");
  TQN_Catalog *leather = dict().findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  dict().releaseUnusedImages(nullptr, nullptr);
  ASSERT_NE(leather->BrushBitmap(), nullptr);
  EXPECT_EQ(leather->BrushBitmap()->pixel(0, 0), 0xFF222222u);
}

// File > Import returns before the shop is read: the pool reads it and caches its
// pictures under the banner and the busy cursor, the UI thread installs it, and imports
// asked one after another install in that order.
TEST_F(CatalogFilesTest, ImportFromTheMenuInstallsInTheBackgroundInTheOrderAsked) {
  const QString first = QDir(testDocumentsDir()).filePath(QStringLiteral("first.ctlg"));
  const QString second = QDir(testDocumentsDir()).filePath(QStringLiteral("second.ctlg"));
  writeText(first, R"({"shop":)" + shopObject(kShopA, "A", 1, leatherObject(kShopC, pictureKeys(0xFF111111))) + "}");
  writeText(second, R"({"shop":)" + shopObject(kShopA, "A", 2, leatherObject(kShopC, pictureKeys(0xFF222222))) + "}");
  ui.fileAnswers.push_back(first);
  ui.fileAnswers.push_back(second);
  actImportCatalogExecute(editor);
  actImportCatalogExecute(editor);
  EXPECT_TRUE(catalogInstallRunning(editor));
  EXPECT_TRUE(dict().Shops().empty());
  EXPECT_EQ(catalogState(editor).BusyMessage, QStringLiteral("Importing a shop catalog: second.ctlg"));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);

  waitForInstalls();
  ASSERT_FALSE(catalogInstallRunning(editor));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(catalogState(editor).BusyMessage.isEmpty());
  // Release 1 came first, so release 2 replaced it without "already installed".
  EXPECT_TRUE(ui.boxTexts.isEmpty()) << ui.boxTexts.join(QLatin1Char('|')).toStdString();
  ASSERT_EQ(shopNames(), (std::vector<QString>{"A"}));
  EXPECT_EQ(dict().Shops()[0]->Version, 2);
  // The shop file written on the pool is in place, as a save writes it, and nothing else.
  EXPECT_EQ(QDir(v2()).entryList(QDir::Files), (QStringList{shopFile(kShopA), "shop_index.txt"}));
  EXPECT_EQ(readWholeFile(v2(shopFile(kShopA))), shopFileBytes(*dict().Shops()[0], QString::fromLatin1(kQuillonVersion)));
  EXPECT_FALSE(dict().Shops()[0]->IsModified);
  TQN_Catalog *leather = dict().findCatalogItem(*TGUID::fromString(kShopC));
  ASSERT_NE(leather, nullptr);
  EXPECT_TRUE(leather->ImageCached());
  EXPECT_FALSE(leather->hasBrushBitmap());  // cached on the pool, not held in memory
  ASSERT_NE(leather->BrushBitmap(), nullptr);
  EXPECT_EQ(leather->BrushBitmap()->pixel(0, 0), 0xFF222222u);

  // A file that is no catalog data is told of once its install has ended.
  writeText(first, R"({"shop":{"Name":"B"}})");
  ui.fileAnswers.push_back(first);
  actImportCatalogExecute(editor);
  EXPECT_TRUE(ui.boxTexts.isEmpty());
  waitForInstalls();
  ASSERT_EQ(ui.boxTexts.size(), 1);
  EXPECT_TRUE(ui.boxTexts[0].startsWith("The file is no readable catalog data: "));
}

// The pool writes each picture under a temporary name as soon as it is decoded; a shop
// whose second picture cannot be read removes the ones written before it, and the image
// cache and the installed release stay as they were. A release already installed writes
// none and leaves none behind either.
TEST_F(CatalogFilesTest, AShopWhosePictureFailsHalfwayLeavesTheImageCacheAsItWas) {
  const char *const leathers[] = {"{EEEEEEEE-0000-4000-8000-000000000001}", "{EEEEEEEE-0000-4000-8000-000000000002}",
                                  "{EEEEEEEE-0000-4000-8000-000000000003}"};
  const auto shopText = [&](int version, QRgb colour, bool broken) {
    std::string items;
    for (const char *guid : leathers) {
      if (!items.empty()) items += ",";
      items += leatherObject(guid, broken && guid == leathers[1] ? brokenPictureKeys() : pictureKeys(colour));
    }
    return QByteArray::fromStdString(R"({"shop":)" + shopObject(kShopA, "A", version, items) + "}");
  };
  const auto install = [&](const QByteArray &text) {
    TInstallOutcome outcome;
    installShopCatalogInBackground(editor, text, [&](const TInstallOutcome &o) { outcome = o; });
    waitForInstalls();
    return outcome;
  };
  const QDir cache(QDir(catalogDir()).filePath(QStringLiteral("cache/") + kShopA));
  const auto cachedFiles = [&] {
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString &name : cache.entryList(QDir::Files | QDir::Hidden, QDir::Name))
      files.emplace_back(name, readWholeFile(cache.filePath(name)));
    return files;
  };

  ASSERT_EQ(install(shopText(1, 0xFF111111, false)).Result, TImportResult::Installed);
  const auto before = cachedFiles();
  ASSERT_EQ(before.size(), 3u);
  const QByteArray shopBefore = readWholeFile(v2(shopFile(kShopA)));

  const TInstallOutcome failed = install(shopText(2, 0xFF222222, true));
  EXPECT_EQ(failed.Failure, TInstallFailure::NoCatalogData);
  EXPECT_FALSE(failed.Result.has_value());
  EXPECT_EQ(cachedFiles(), before);
  EXPECT_EQ(readWholeFile(v2(shopFile(kShopA))), shopBefore);
  ASSERT_EQ(dict().Shops().size(), 1u);
  EXPECT_EQ(dict().Shops()[0]->Version, 1);
  TQN_Catalog *first = dict().findCatalogItem(*TGUID::fromString(leathers[0]));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->BrushBitmap(), nullptr);
  EXPECT_EQ(first->BrushBitmap()->pixel(0, 0), 0xFF111111u);

  const TInstallOutcome again = install(shopText(1, 0xFF333333, false));
  EXPECT_EQ(again.Result, TImportResult::AlreadyInstalled);
  EXPECT_EQ(cachedFiles(), before);
  EXPECT_EQ(QDir(v2()).entryList(QDir::Files), (QStringList{shopFile(kShopA), "shop_index.txt"}));

  // A whole newer release replaces every picture, each renamed into place.
  ASSERT_EQ(install(shopText(2, 0xFF222222, false)).Result, TImportResult::Installed);
  const auto after = cachedFiles();
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    EXPECT_EQ(QImage::fromData(after[i].second).pixel(0, 0), 0xFF222222u) << i;
  }
}

// A program killed while it wrote a picture of the image cache, a shop file or the index
// leaves a temporary file beside it; the next start removes those left long enough ago,
// and nothing else.
TEST_F(CatalogFilesTest, TemporaryFilesOfAnInterruptedWriteGoAtTheNextStart) {
  const QString pictures = QDir(catalogDir()).filePath(QStringLiteral("cache/") + kShopA);
  const QDateTime old = QDateTime::currentDateTime().addSecs(-60 * (kStaleTemporaryMinutes + 1));
  const struct {
    QString path;
    bool old, removed;
  } files[] = {
      {QDir(pictures).filePath(QString::fromLatin1(kShopC) + ".png.Ab12Cd"), true, true},
      {v2(shopFile(kShopA) + ".zZ9y8X"), true, true},
      {v2(QStringLiteral("shop_index.txt.q1W2e3")), true, true},
      {QDir(pictures).filePath(QString::fromLatin1(kShopB) + ".png.Rt56Yu"), false, false},  // another instance's
      {QDir(pictures).filePath(QString::fromLatin1(kShopC) + ".png"), true, false},
      {QDir(pictures).filePath(QStringLiteral("notes.txt.Ab12Cd")), true, false},
      {v2(shopFile(kShopA) + ".tmp"), true, false},
  };
  for (const auto &f : files) {
    writeText(f.path, "x");
    QFile file(f.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (f.old) {
      ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
  }
  loadShopCatalogs(editor);
  for (const auto &f : files) {
    EXPECT_EQ(QFile::exists(f.path), !f.removed) << f.path.toStdString();
  }
}

// An editor that goes while its catalog is read on the pool is left alone by the install.
TEST_F(CatalogFilesTest, AnInstallEndingAfterItsEditorHasGoneInstallsNothing) {
  const std::string text =
      R"({"shop":)" + shopObject(kShopB, "B", 1, leatherObject(kShopC, pictureKeys(0xFF333333))) + "}";
  bool called = false;
  {
    TScriptedUi otherUi;
    TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
    installShopCatalogInBackground(other, QByteArray::fromStdString(text),
                                   [&](const TInstallOutcome &) { called = true; });
    EXPECT_TRUE(catalogInstallRunning(other));
  }
  waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
  // The shop file written ahead went with the install.
  EXPECT_TRUE(QDir(v2()).entryList(QDir::Files).isEmpty()) << QDir(v2()).entryList(QDir::Files).join(' ').toStdString();
}

}  // namespace
}  // namespace quillon::test
