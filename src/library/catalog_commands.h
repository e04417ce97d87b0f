#pragma once
// The leather catalog of the editor: start-up loading with the migration of older folder
// layouts, saving at shutdown, and the export and import of catalog data files (.ctlg).
#include <QString>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "library/catalog_model.h"

namespace quillon {

class TEditor;

// What the editor keeps of the catalog.
struct TCatalogState {
  TQN_CatalogDict Dict;
  // The selected entry of the shop choice box (the box lists Dict.Shops() in order);
  // null while the box is empty.
  TQN_CatalogShop *SelectedShop = nullptr;
  // Newer shop catalogs the update check found while only notifying: shop name and
  // catalog address, in the order found.
  std::vector<std::pair<QString, QString>> PendingCatalogUpdates;
  // The banner of a running catalog download; empty while none runs.
  QString BusyMessage;
};

// The catalog of the editor, made empty when it has none yet.
TCatalogState &catalogState(TEditor &editor);

// Start-up: reads the shops from the "v2" folder, else migrates the previous layout (the
// catalog folder itself) or the oldest single file "catalog_shops.json"; moves embedded
// pictures into the image cache, saves when anything moved or migrated, deletes the
// previous layout's shop files after a migration, and selects the first shop.
void loadShopCatalogs(TEditor &editor);
// Writes the modified shops and the index into the "v2" folder. Throws std::runtime_error
// when a folder or file cannot be written.
void saveShopCatalogs(TEditor &editor);
// Deletes the previous layout's shop files from the catalog folder.
void deleteLegacyShopCatalogFiles(TEditor &editor);
// Lists the shops in the shop box again and selects the first.
void refillShopBox(TEditor &editor);

enum class TImportResult { Installed, AlreadyInstalled, NoShop };

// Installs the shop of a catalog data file's text (UTF-8, byte-order mark allowed): it
// replaces an installed shop of the same GUID unless that one has a positive release
// number at least as high ("The latest catalog for <name> is already installed."). Throws
// TCatalogError when the shop object cannot be read and std::runtime_error when the
// files cannot be written; a text with no shop object installs nothing (NoShop).
TImportResult importShopCatalog(TEditor &editor, std::string_view text);
// The two halves of importShopCatalog, for a catalog installed without holding up the
// window. readShopCatalog needs no editor and may run on any thread: the shop of the text
// with its pictures decoded (null for a text with no shop object), or TCatalogError.
std::unique_ptr<TQN_CatalogShop> readShopCatalog(std::string_view text);
// Whether the editor's catalog already holds a release of that shop at least as new.
bool shopAlreadyInstalled(TEditor &editor, const TQN_CatalogShop &shop);
// Installs a shop readShopCatalog gave (null gives NoShop), on the UI thread.
TImportResult installShopCatalog(TEditor &editor, std::unique_ptr<TQN_CatalogShop> shop);

// The File menu's "Export leather and tool catalog data": writes the selected shop with
// its pictures embedded to a file the user chooses.
void actExportCatalogExecute(TEditor &editor);
// The File menu's "Import leather and tool catalog data".
void actImportCatalogExecute(TEditor &editor);

// The largest catalog data file the import reads.
inline constexpr qint64 kLargestCatalogFileBytes = qint64(128) << 20;

}  // namespace quillon
