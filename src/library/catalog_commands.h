#pragma once
// The leather catalog of the editor: start-up loading with the migration of older folder
// layouts, saving at shutdown, and the export and import of catalog data files (.ctlg).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "library/catalog_model.h"

namespace quillon {

class TEditor;
struct TCatalogInstalls;

// What the editor keeps of the catalog.
struct TCatalogState {
  TQN_CatalogDict Dict;
  // The selected entry of the shop choice box (the box lists Dict.Shops() in order);
  // null while the box is empty.
  TQN_CatalogShop *SelectedShop = nullptr;
  // Newer shop catalogs the update check found while only notifying: shop name and
  // catalog address, in the order found.
  std::vector<std::pair<QString, QString>> PendingCatalogUpdates;
  // The banner of a running catalog download or import; empty while none runs.
  QString BusyMessage;
  // The installs running on the task pool and those waiting for their turn
  // (installShopCatalogInBackground); null before the first.
  std::shared_ptr<TCatalogInstalls> Installs;
};

// The catalog of the editor, made empty when it has none yet.
TCatalogState &catalogState(TEditor &editor);

// Start-up: removes the temporary files of writes a killed program left
// (removeStaleCatalogTemporaries), reads the shops from the "v2" folder, else migrates the previous layout (the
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
// number at least as high and its pictures whole in the image cache ("The latest catalog
// for <name> is already installed."). Throws
// TCatalogError when the shop object cannot be read and std::runtime_error when the
// files cannot be written; a text with no shop object installs nothing (NoShop).
TImportResult importShopCatalog(TEditor &editor, std::string_view text);
// The two halves of importShopCatalog, for a catalog installed without holding up the
// window. readShopCatalog needs no editor and may run on any thread: the shop of the text
// with its pictures decoded (null for a text with no shop object), or TCatalogError. Each
// decoded picture goes to `sink` when one is given (which may take it out of memory).
std::unique_ptr<TQN_CatalogShop> readShopCatalog(std::string_view text, const TPictureSink &sink = {});
// Whether the editor's catalog already holds a release of that shop at least as new, with
// every picture of it whole in the image cache (a release whose pictures are not is
// installed again).
bool shopAlreadyInstalled(TEditor &editor, const TQN_CatalogShop &shop);
// Installs a shop readShopCatalog gave (null gives NoShop), on the UI thread.
TImportResult installShopCatalog(TEditor &editor, std::unique_ptr<TQN_CatalogShop> shop);

// How an install in the background ended: the import result, or none when the file could
// not be read, its text is no readable catalog data or a file of the catalog could not be
// written (Failure says which, Error why).
enum class TInstallFailure { None, FileUnreadable, NoCatalogData, NotWritten };
struct TInstallOutcome {
  std::optional<TImportResult> Result;
  TInstallFailure Failure = TInstallFailure::None;
  QString Error;
};
using TInstallDone = std::function<void(const TInstallOutcome &)>;

// importShopCatalog without holding up the window: the text is read and its pictures
// decoded on a thread of the task pool, each written (only for a shop that is to be
// installed) under a temporary name beside its file in the image cache and dropped from
// memory at once; the shop is installed on the UI thread, which renames them into place,
// and `done` follows there. A shop that cannot be read or written leaves the image cache
// as it was.
// Installs run one at a time in the order asked, under the busy cursor; one that ends
// after the editor has gone installs nothing and calls nothing. Without an application
// object everything runs at once, before the call returns.
void installShopCatalogInBackground(TEditor &editor, QByteArray content, TInstallDone done);
// The same for a catalog data file, read on the pool too (at most kLargestCatalogFileBytes).
void installShopCatalogFileInBackground(TEditor &editor, const QString &file, TInstallDone done);
// Whether an install of installShopCatalogInBackground is running or waiting.
bool catalogInstallRunning(TEditor &editor);

// The banner and status text while a catalog of that name (file or GUID) is installed.
QString importingCatalogText(const QString &name);

// The File menu's "Export leather and tool catalog data": writes the selected shop with
// its pictures embedded to a file the user chooses.
void actExportCatalogExecute(TEditor &editor);
// The File menu's "Import leather and tool catalog data": the file is read at once and
// installed in the background, with its name on the canvas banner meanwhile; the messages
// of a file that cannot be installed follow its end.
void actImportCatalogExecute(TEditor &editor);

// The largest catalog data file the import reads.
inline constexpr qint64 kLargestCatalogFileBytes = qint64(128) << 20;

}  // namespace quillon
