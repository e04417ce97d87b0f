#include "library/catalog_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/catalog_files.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/prepared_file.h"
#include "platform/task_pool.h"
#include "platform/ui_thread.h"
#include "platform/wait_cursor.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/version.h"

namespace quillon {

namespace {

const QString kCatalogFilter = QStringLiteral("Quillon Catalog Data (*.ctlg)");

QString v2Folder(const TEditor &editor) { return QDir(editor.catalogPath()).filePath(QStringLiteral("v2")); }

void markAllModified(TQN_CatalogDict &dict) {
  for (const auto &shop : dict.Shops()) shop->IsModified = true;
}

// The shops installed, by GUID and release, as the install will see them.
using TReleases = std::vector<std::pair<TGUID, int>>;

TReleases releasesOf(TEditor &editor) {
  TReleases releases;
  for (const auto &shop : catalogState(editor).Dict.Shops()) releases.emplace_back(shop->GUID, shop->Version);
  return releases;
}

// What the worker hands to the UI thread: the shop, and its shop file and pictures written
// and flushed under temporary names beside their final ones, which the install puts in
// place (and which go with it when the install does not happen).
struct TReadShop {
  std::unique_ptr<TQN_CatalogShop> Shop;
  TInstallFailure Failure = TInstallFailure::None;
  QString Error;
  std::unique_ptr<TPreparedFile> ShopFile;
  std::vector<std::unique_ptr<TPreparedFile>> Pictures;
  // The shop is installed again though its release is: its pictures are not all cached.
  bool Repair = false;
  // Its pictures were decoded only to check them: its release was found installed with
  // every picture cached, so the install is to refuse it.
  bool PicturesDropped = false;
};

TReadShop readFailure(TInstallFailure failure, const char *why) {
  TReadShop read;
  read.Failure = failure;
  read.Error = QString::fromUtf8(why);
  return read;
}

// The worker's part of an install: reads the file (when one is named) and the shop, and
// writes the shop's pictures and its shop file under temporary names beside their final
// ones, unless the install is going to refuse the shop as no newer than the one it has.
// Each picture is encoded and written as soon as it is decoded and then dropped, so that
// the worker holds one decoded picture at a time however many the shop has.
TReadShop readAndCacheShop(QByteArray content, const QString &file, const QString &catalogPath,
                           const QString &shopFolder, const TReleases &releases) {
  try {
    if (!file.isEmpty()) content = readWholeFile(file, kLargestCatalogFileBytes);
  } catch (const std::runtime_error &e) {
    return readFailure(TInstallFailure::FileUnreadable, e.what());
  }
  const auto older = [&](const TQN_CatalogShop &shop) {
    return std::any_of(releases.begin(), releases.end(),
                       [&](const auto &r) { return r.first == shop.GUID && r.second > 0 && r.second >= shop.Version; });
  };
  const std::string_view text(content.constData(), static_cast<std::size_t>(content.size()));
  TReadShop read;
  std::unordered_set<TGUID, TGuidHash> arriving;
  bool keepOlder = false;
  const TPictureSink sink = [&](const TQN_CatalogShop &shop, TQN_Catalog &leather) {
    // A release no newer than the installed one needs its pictures only for a repair,
    // which is known once the whole shop is read.
    if (!keepOlder && older(shop)) {
      leather.dropPicture();
      read.PicturesDropped = true;
      return;
    }
    leather.CacheDir = shopCacheFolder(catalogPath, shop.GUID);
    read.Pictures.push_back(leather.preparePictureForCache());
    arriving.insert(leather.GUID);
  };
  try {
    read.Shop = readShopCatalog(text, sink);
    if (read.Shop) {
      // A release already installed whose cached pictures are not all whole is installed
      // again, which writes them anew: it is read again, its pictures kept this time.
      const bool isOlder = older(*read.Shop);
      read.Repair = isOlder && !shopPicturesAreCached(*read.Shop, catalogPath);
      if (read.Repair) {
        keepOlder = true;
        read.PicturesDropped = false;
        read.Shop = readShopCatalog(text, sink);
      }
      if (!isOlder || read.Repair) {
        const TQN_CatalogShop &shop = *read.Shop;
        extractShopImagesToCache(*read.Shop, catalogPath);
        dropMissingShopPictures(*read.Shop, catalogPath, &arriving);
        if (!QDir().mkpath(shopFolder))
          throw std::runtime_error("Cannot create the folder \"" + shopFolder.toStdString() + "\"");
        read.ShopFile = std::make_unique<TPreparedFile>(QDir(shopFolder).filePath(shop.getFileName()),
                                                        shopFileBytes(shop, QString::fromLatin1(kQuillonVersion)));
      }
    }
  } catch (const TCatalogError &e) {
    // The pictures written so far go with `read`: the image cache stays as it was.
    return readFailure(TInstallFailure::NoCatalogData, e.what());
  } catch (const std::exception &e) {
    return readFailure(TInstallFailure::NotWritten, e.what());
  }
  return read;
}

// installShopCatalog, with the shop file and pictures already written under temporary
// names when the worker read the shop; a repair installs the shop whatever release is
// installed.
TImportResult installShop(TEditor &editor, std::unique_ptr<TQN_CatalogShop> shop, TReadShop *prepared);

// The UI thread's part: installs what the worker read.
TInstallOutcome installReadShop(TEditor &editor, TReadShop read) {
  TInstallOutcome outcome{std::nullopt, read.Failure, read.Error};
  if (read.Failure != TInstallFailure::None) return outcome;
  try {
    // A shop whose pictures were dropped can only be refused; should the release it was
    // checked against have gone meanwhile, it must be read again.
    if (read.PicturesDropped && read.Shop && !shopAlreadyInstalled(editor, *read.Shop))
      throw std::runtime_error("the installed release of the shop changed while the catalog was read; import it again");
    outcome.Result = installShop(editor, std::move(read.Shop), &read);
  } catch (const std::exception &e) {
    outcome.Failure = TInstallFailure::NotWritten;
    outcome.Error = QString::fromUtf8(e.what());
  }
  return outcome;
}

}  // namespace

// The installs of one editor: the running one first, then those waiting. The catalog
// state owns it, so it goes with the editor; the workers hold it only weakly.
struct TCatalogInstalls {
  struct TJob {
    QByteArray Content;
    QString File;  // read on the pool when not empty
    TInstallDone Done;
  };
  explicit TCatalogInstalls(TEditor &editor) : Editor(editor) {}
  TEditor &Editor;
  std::deque<TJob> Jobs;
  std::unique_ptr<TWaitCursor> Cursor;
};

namespace {

// Hands the first job to the task pool; with none left, the busy cursor goes.
void startFirstInstall(const std::shared_ptr<TCatalogInstalls> &installs) {
  if (installs->Jobs.empty()) {
    installs->Cursor.reset();
    return;
  }
  TCatalogInstalls::TJob &job = installs->Jobs.front();
  const std::weak_ptr<TCatalogInstalls> weak = installs;
  runInBackground([weak, content = std::exchange(job.Content, QByteArray()), file = job.File,
                   catalogPath = installs->Editor.catalogPath(), shopFolder = v2Folder(installs->Editor),
                   releases = releasesOf(installs->Editor)] {
    // Shared, so that the hand-off (a copyable function) can carry it.
    auto read = std::make_shared<TReadShop>(readAndCacheShop(content, file, catalogPath, shopFolder, releases));
    try {
      postToUiThread([weak, read] {
        const std::shared_ptr<TCatalogInstalls> installs = weak.lock();
        if (!installs) return;  // the editor has gone, and its catalog with it
        const TInstallDone done = std::move(installs->Jobs.front().Done);
        installs->Jobs.pop_front();
        const TInstallOutcome outcome = installReadShop(installs->Editor, std::move(*read));
        startFirstInstall(installs);
        if (done) done(outcome);
      });
    } catch (const std::logic_error &) {
      // The application has ended: nobody is left to install the shop.
    }
  });
}

// Queues the job; the first of the queue is handed to the pool at once.
void installInBackground(TEditor &editor, TCatalogInstalls::TJob job) {
  if (!QCoreApplication::instance()) {
    const TInstallOutcome outcome = installReadShop(
        editor, readAndCacheShop(job.Content, job.File, editor.catalogPath(), v2Folder(editor), releasesOf(editor)));
    if (job.Done) job.Done(outcome);
    return;
  }
  std::shared_ptr<TCatalogInstalls> &installs = catalogState(editor).Installs;
  if (!installs) installs = std::make_shared<TCatalogInstalls>(editor);
  installs->Jobs.push_back(std::move(job));
  if (installs->Jobs.size() > 1) return;  // it follows the running one
  installs->Cursor = std::make_unique<TWaitCursor>(Qt::BusyCursor);
  startFirstInstall(installs);
}

}  // namespace

void installShopCatalogInBackground(TEditor &editor, QByteArray content, TInstallDone done) {
  installInBackground(editor, {std::move(content), QString(), std::move(done)});
}

void installShopCatalogFileInBackground(TEditor &editor, const QString &file, TInstallDone done) {
  installInBackground(editor, {QByteArray(), file, std::move(done)});
}

bool catalogInstallRunning(TEditor &editor) {
  const auto &installs = catalogState(editor).Installs;
  return installs && !installs->Jobs.empty();
}

QString importingCatalogText(const QString &name) { return QStringLiteral("Importing a shop catalog: ") + name; }

TCatalogState &catalogState(TEditor &editor) {
  if (!editor.catalogs()) editor.setCatalogs(std::make_shared<TCatalogState>());
  return *editor.catalogs();
}

void refillShopBox(TEditor &editor) {
  TCatalogState &state = catalogState(editor);
  const auto &shops = state.Dict.Shops();
  state.SelectedShop = shops.empty() ? nullptr : shops.front().get();
}

void loadShopCatalogs(TEditor &editor) {
  TCatalogState &state = catalogState(editor);
  TQN_CatalogDict &dict = state.Dict;
  const QString catalogPath = editor.catalogPath();
  removeStaleCatalogTemporaries(catalogPath);
  bool loaded = false;
  bool migrated = false;
  if (QFileInfo(v2Folder(editor)).isDir()) loaded = dict.loadShops(v2Folder(editor));
  if (!loaded && QFileInfo(catalogPath).isDir()) {
    loaded = dict.loadShops(catalogPath);
    if (loaded) {
      markAllModified(dict);
      migrated = true;
    }
  }
  if (!loaded) {
    try {
      loaded = dict.loadShop(QDir(editor.appDataPath()).filePath(QStringLiteral("catalog_shops.json")));
    } catch (const TCatalogError &e) {
      // Shops read before the damaged one stay; the file itself is left as it is.
      qWarning("The shop catalogs of \"catalog_shops.json\" were not all loaded: %s", e.what());
      loaded = !dict.Shops().empty();
    }
    markAllModified(dict);
  }
  if (!loaded) return;
  {
    TWaitCursor wait;
    const int count = dict.extractImagesToCache(catalogPath);
    if (count > 0 || migrated) saveShopCatalogs(editor);
    if (migrated) deleteLegacyShopCatalogFiles(editor);
  }
  refillShopBox(editor);
}

void saveShopCatalogs(TEditor &editor) {
  catalogState(editor).Dict.saveShops(v2Folder(editor), QString::fromLatin1(kQuillonVersion));
}

void deleteLegacyShopCatalogFiles(TEditor &editor) {
  const QDir dir(editor.catalogPath());
  if (!dir.exists()) return;
  for (const QString &name : dir.entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files))
    QFile::remove(dir.filePath(name));  // a file that cannot be deleted stays
}

std::unique_ptr<TQN_CatalogShop> readShopCatalog(std::string_view text, const TPictureSink &sink) {
  // Every brand and leather names its "GUID": a text that names more than a shop may hold
  // is refused before it is parsed (the parse of a 30 MB text takes seconds). Keys written
  // with escapes pass here and are counted after the parse.
  qint64 guids = 0;
  for (std::size_t at = text.find("\"GUID\""); at != std::string_view::npos; at = text.find("\"GUID\"", at + 6))
    if (++guids > kLargestShopEntries + 1)
      throw TCatalogError("Catalog data: the text lists more than " + std::to_string(kLargestShopEntries) +
                          " brands and leathers, which no shop catalog reaches");
  TJson root;
  try {
    root = parseJsonText(text);
  } catch (const std::runtime_error &e) {
    throw TCatalogError(std::string("Catalog data: ") + e.what());
  }
  if (!root.is_object()) return nullptr;
  const auto shopJson = root.find("shop");
  if (shopJson == root.end() || !shopJson->is_object()) return nullptr;
  auto shop = std::make_unique<TQN_CatalogShop>();
  shop->loadJson(*shopJson, kLargestShopPicturesBytes, sink);
  return shop;
}

bool shopAlreadyInstalled(TEditor &editor, const TQN_CatalogShop &shop) {
  const TQN_CatalogShop *installed = catalogState(editor).Dict.findShopByGUID(shop.GUID);
  return installed && installed->Version > 0 && installed->Version >= shop.Version &&
         shopPicturesAreCached(*installed, editor.catalogPath());
}

TImportResult installShopCatalog(TEditor &editor, std::unique_ptr<TQN_CatalogShop> shop) {
  return installShop(editor, std::move(shop), nullptr);
}

namespace {

TImportResult installShop(TEditor &editor, std::unique_ptr<TQN_CatalogShop> shop, TReadShop *prepared) {
  if (!shop) return TImportResult::NoShop;
  if (!(prepared && prepared->Repair) && shopAlreadyInstalled(editor, *shop)) {
    editor.ui().informationBox(QString(), QStringLiteral("The latest catalog for ") + shop->Name +
                                              QStringLiteral(" is already installed."));
    return TImportResult::AlreadyInstalled;
  }
  // The pictures written ahead go in place before the catalog changes: a rename that
  // fails leaves the installed shop as it is (with the pictures renamed before it new).
  if (prepared)
    for (const auto &picture : prepared->Pictures) picture->commit();
  TPreparedFile *shopFile = prepared ? prepared->ShopFile.get() : nullptr;
  TCatalogState &state = catalogState(editor);
  if (TQN_CatalogShop *installed = state.Dict.findShopByGUID(shop->GUID)) {
    if (state.SelectedShop == installed) state.SelectedShop = nullptr;
    state.Dict.deleteShop(installed);  // freed here: nothing refers to it any more
  }
  TQN_CatalogShop *added = state.Dict.addShop(std::move(shop));
  // Its shop file written ahead only needs to be put in place; without one (or should that
  // fail) the save below writes it.
  added->IsModified = true;
  if (shopFile) {
    try {
      shopFile->commit();
      added->IsModified = false;
    } catch (const std::runtime_error &) {
      // Still marked changed: the save below writes the file, or says why it cannot.
    }
  }
  state.Dict.extractImagesToCache(editor.catalogPath());
  // A shop read on the pool had its missing pictures dropped there, before its file was
  // written.
  if (!shopFile) dropMissingShopPictures(*added, editor.catalogPath());
  saveShopCatalogs(editor);
  refillShopBox(editor);
  return TImportResult::Installed;
}

}  // namespace

TImportResult importShopCatalog(TEditor &editor, std::string_view text) {
  return installShopCatalog(editor, readShopCatalog(text));
}

void actExportCatalogExecute(TEditor &editor) {
  TCatalogState &state = catalogState(editor);
  TQN_CatalogShop *shop = state.SelectedShop;
  if (!shop) {
    editor.ui().informationBox(QString(), QStringLiteral("Nothing to export."));
    return;
  }
  const QString proposed = QStringLiteral("quillon_catalog_") + QString::fromStdString(shop->GUID.toString()) +
                           QStringLiteral("_") + shop->Name;
  QString file = editor.ui().saveFileDialog(QStringLiteral("Quillon Catalog Export"), kCatalogFilter, proposed);
  if (file.isEmpty()) return;
  file = withDefaultExtension(file, filterExtension(kCatalogFilter));
  const TJson root = catalogFileObject("Quillon_Catalog_Data", QString::fromLatin1(kQuillonVersion), "shop",
                                       shop->ToJson(TPictures::Embedded));
  writeFileAtomically(file, catalogFileBytes(root));
}

void actImportCatalogExecute(TEditor &editor) {
  const QString file = editor.ui().openFileDialog(QStringLiteral("Quillon Catalog Import"), kCatalogFilter);
  if (file.isEmpty()) return;
  const QString banner = importingCatalogText(QFileInfo(file).fileName());
  TCatalogState &state = catalogState(editor);
  state.BusyMessage = banner;
  editor.ui().setStatusText(banner);
  editor.ui().refreshCanvas();
  installShopCatalogFileInBackground(editor, file, [&editor, banner](const TInstallOutcome &outcome) {
    // The banner goes unless another download or import has put up its own meanwhile.
    TCatalogState &state = catalogState(editor);
    if (state.BusyMessage == banner) state.BusyMessage.clear();
    editor.ui().setStatusText(QString());
    editor.ui().refreshCanvas();
    switch (outcome.Failure) {
      case TInstallFailure::FileUnreadable:
        editor.ui().messageBox(QString(), QStringLiteral("The file cannot be read: ") + outcome.Error);
        return;
      case TInstallFailure::NoCatalogData:
        editor.ui().messageBox(QString(), QStringLiteral("The file is no readable catalog data: ") + outcome.Error);
        return;
      case TInstallFailure::NotWritten:
        editor.ui().messageBox(QString(), QStringLiteral("The catalog could not be installed: ") + outcome.Error);
        return;
      case TInstallFailure::None:
        if (outcome.Result == TImportResult::NoShop)
          editor.ui().messageBox(QString(), QStringLiteral("The file holds no shop catalog."));
        return;
    }
  });
}

}  // namespace quillon
