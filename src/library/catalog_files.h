#pragma once
// The text form of the catalog files: UTF-8 with a byte-order mark, the compact JSON
// text on one line, then CR LF.
//
// Shop files ("catalog_shop_<GUID>.json", one shop each) and their order file
// "shop_index.txt" lie in the "v2" sub-folder of the catalog folder; the image cache in its
// "cache" sub-folder, one folder per shop GUID holding "<leather GUID>.png". The
// operations that read and write them are members of TQN_CatalogDict (catalog_model.h).
#include <QByteArray>
#include <QString>

#include "platform/json_text.h"

namespace quillon {

class TQN_CatalogShop;

// The bytes of a catalog file holding the value.
QByteArray catalogFileBytes(const TJson &value);

// {"meta":{"file_type":fileType,"version":appVersion}, key: content}.
TJson catalogFileObject(const char *fileType, const QString &appVersion, const char *key, TJson content);

// The bytes of the shop file of `shop` ("catalog_shop_<GUID>.json" in the "v2" folder).
QByteArray shopFileBytes(const TQN_CatalogShop &shop, const QString &appVersion);

// Removes what an atomic write of a catalog file (a shop file, the index, a picture of the
// image cache) leaves when the program is killed in the middle of it: a temporary file
// "<name>.XXXXXX" beside the file it was to become, in the "v2" folder or a shop's folder
// of the image cache under the catalog folder `filedir`. Only files untouched for
// kStaleTemporaryMinutes go: a younger one may be a write of another running instance.
// Returns the number removed.
inline constexpr int kStaleTemporaryMinutes = 10;
int removeStaleCatalogTemporaries(const QString &filedir);

}  // namespace quillon
