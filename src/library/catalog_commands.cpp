#include "library/catalog_commands.h"

#include <QDir>
#include <QFileInfo>

#include <string>

#include "library/catalog_files.h"
#include "platform/file_io.h"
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

}  // namespace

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

std::unique_ptr<TQN_CatalogShop> readShopCatalog(std::string_view text) {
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
  shop->loadJson(*shopJson);
  return shop;
}

bool shopAlreadyInstalled(TEditor &editor, const TQN_CatalogShop &shop) {
  const TQN_CatalogShop *installed = catalogState(editor).Dict.findShopByGUID(shop.GUID);
  return installed && installed->Version > 0 && installed->Version >= shop.Version;
}

TImportResult installShopCatalog(TEditor &editor, std::unique_ptr<TQN_CatalogShop> shop) {
  if (!shop) return TImportResult::NoShop;
  if (shopAlreadyInstalled(editor, *shop)) {
    editor.ui().informationBox(QString(), QStringLiteral("The latest catalog for ") + shop->Name +
                                              QStringLiteral(" is already installed."));
    return TImportResult::AlreadyInstalled;
  }
  TCatalogState &state = catalogState(editor);
  if (TQN_CatalogShop *installed = state.Dict.findShopByGUID(shop->GUID)) {
    if (state.SelectedShop == installed) state.SelectedShop = nullptr;
    state.Dict.deleteShop(installed);  // freed here: nothing refers to it any more
  }
  TQN_CatalogShop *added = state.Dict.addShop(std::move(shop));
  added->IsModified = true;
  state.Dict.extractImagesToCache(editor.catalogPath());
  saveShopCatalogs(editor);
  refillShopBox(editor);
  return TImportResult::Installed;
}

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
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".ctlg");
  const TJson root = catalogFileObject("Quillon_Catalog_Data", QString::fromLatin1(kQuillonVersion), "shop",
                                       shop->ToJson(TPictures::Embedded));
  writeFileAtomically(file, catalogFileBytes(root));
}

void actImportCatalogExecute(TEditor &editor) {
  const QString file = editor.ui().openFileDialog(QStringLiteral("Quillon Catalog Import"), kCatalogFilter);
  if (file.isEmpty()) return;
  QByteArray bytes;
  try {
    bytes = readWholeFile(file, kLargestCatalogFileBytes);
  } catch (const std::runtime_error &e) {
    editor.ui().messageBox(QString(), QStringLiteral("The file cannot be read: ") + QString::fromUtf8(e.what()));
    return;
  }
  TImportResult result;
  try {
    result = importShopCatalog(editor, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const TCatalogError &e) {
    editor.ui().messageBox(QString(), QStringLiteral("The file is no readable catalog data: ") +
                                          QString::fromUtf8(e.what()));
    return;
  }
  if (result == TImportResult::NoShop)
    editor.ui().messageBox(QString(), QStringLiteral("The file holds no shop catalog."));
}

}  // namespace quillon
