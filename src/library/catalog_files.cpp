// The shop files, their index and the image cache of the leather catalog.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "platform/file_io.h"

namespace quillon {

namespace {

const QString kIndexName = QStringLiteral("shop_index.txt");
const QByteArray kBom("\xEF\xBB\xBF");

// Whether the file name is that of a temporary file an atomic write of a catalog file
// makes: the file's own name, a point and six letters or digits.
bool isCatalogTemporary(const QString &name) {
  // Eight is one character of name plus the seven of the suffix, which also keeps the index from
  // going negative. For "shop_index.txt.Ab3xY9", 21 characters long, the point is at index 14 and
  // the base is the 14 characters before it.
  if (name.size() < 8 || name[name.size() - 7] != QLatin1Char('.')) return false;
  for (qsizetype i = name.size() - 6; i < name.size(); ++i)
    if (!name[i].isLetterOrNumber() || name[i].unicode() > 127) return false;
  const QString base = name.left(name.size() - 7);
  return base.endsWith(QLatin1String(".png")) || base.endsWith(QLatin1String(".json")) || base == kIndexName;
}

}  // namespace

int removeStaleCatalogTemporaries(const QString &filedir) {
  const QDir catalog(filedir);
  QStringList folders{catalog.filePath(QStringLiteral("v2"))};
  const QDir cache(catalog.filePath(QStringLiteral("cache")));
  for (const QString &shop : cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) folders << cache.filePath(shop);
  const QDateTime before = QDateTime::currentDateTime().addSecs(-60 * kStaleTemporaryMinutes);
  int removed = 0;
  for (const QString &folder : folders) {
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden))
      if (isCatalogTemporary(file.fileName()) && file.lastModified() < before && QFile::remove(file.filePath()))
        ++removed;
  }
  return removed;
}

QByteArray catalogFileBytes(const TJson &value) {
  QByteArray bytes = kBom;
  bytes.append(QByteArray::fromStdString(writeJsonText(value)));
  bytes.append("\r\n");
  return bytes;
}

TJson catalogFileObject(const char *fileType, const QString &appVersion, const char *key, TJson content) {
  TJson meta = TJson::object();
  meta["file_type"] = fileType;
  meta["version"] = appVersion.toStdString();
  TJson root = TJson::object();
  root["meta"] = std::move(meta);
  root[key] = std::move(content);
  return root;
}

// Pictures are written as stored: a cached one leaves just "img" here, so the file depends on the
// PNG in the shop's cache folder, while one still held uncached in memory is embedded.
QByteArray shopFileBytes(const TQN_CatalogShop &shop, const QString &appVersion) {
  TJson shops = TJson::array();
  shops.push_back(shop.ToJson());
  return catalogFileBytes(catalogFileObject("Quillon_CatalogShops", appVersion, "Shops", std::move(shops)));
}

// Failures leave here in two ways. A missing file, a std::runtime_error from reading or parsing,
// and a root without a "Shops" array return false. A bad shop object throws TCatalogError through
// to the caller, with the shops before it in the array already added.
bool TQN_CatalogDict::loadShop(const QString &filename) {
  if (!QFileInfo(filename).isFile()) return false;
  TJson root;
  try {
    const QByteArray bytes = readWholeFile(filename);
    root = parseJsonText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const std::runtime_error &) {
    return false;
  }
  if (!root.is_object()) return false;
  const auto shops = root.find("Shops");
  if (shops == root.end() || !shops->is_array()) return false;
  bool added = false;
  for (const TJson &element : *shops) {
    if (!element.is_object()) continue;  // not a shop object
    auto shop = std::make_unique<TQN_CatalogShop>();
    // Filled before addShop, so a shop whose reading throws is freed here and enters neither the
    // list nor the table.
    shop->loadJson(element);
    addShop(std::move(shop));
    added = true;
  }
  return added;
}

bool TQN_CatalogDict::loadShops(const QString &filedir) {
  const QDir dir(filedir);
  QStringList paths;
  QSet<QString> seen;
  // The first mention decides the place, so the index sets the order and the folder adds what the
  // index lacks: index B, A and folder A, B, C are tried as B, A, C. Keys are lower-cased, so two
  // spellings of one name count once.
  const auto take = [&](const QString &path) {
    const QString key = path.toLower();
    if (seen.contains(key)) return;
    seen.insert(key);
    paths << path;
  };
  const QString index = dir.filePath(kIndexName);
  if (QFileInfo(index).isFile()) {
    try {
      QString text = QString::fromUtf8(readWholeFile(index));
      if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
      for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) take(dir.filePath(line));
      }
    } catch (const std::runtime_error &) {
      // An unreadable index: the folder's files still load, in the folder's order.
    }
  }
  for (const QString &name : dir.entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files, QDir::NoSort))
    take(dir.filePath(name));

  bool any = false;
  for (const QString &path : paths) {
    // One damaged shop file must not hide the shops after it; it adds no shop and stays
    // on disk untouched.
    try {
      if (loadShop(path)) any = true;
    } catch (const TCatalogError &e) {
      qWarning("Shop catalog \"%s\" was not loaded: %s", qPrintable(path), e.what());
    }
  }
  return any;
}

// Here filedir is the folder of the shop files themselves, not the catalog folder that
// extractImagesToCache takes. Each shop gets an index line, but only modified ones are rewritten.
// The index goes last, so an exception from a shop file leaves the previous index on disk.
void TQN_CatalogDict::saveShops(const QString &filedir, const QString &appVersion) {
  if (!QDir().mkpath(filedir)) throw std::runtime_error("Cannot create the folder \"" + filedir.toStdString() + "\"");
  const QDir dir(filedir);
  QByteArray index = kBom;
  for (const auto &shop : FShops) {
    index.append(shop->getFileName().toUtf8());
    index.append("\r\n");
    if (!shop->IsModified) continue;
    writeFileAtomically(dir.filePath(shop->getFileName()), shopFileBytes(*shop, appVersion));
  }
  writeFileAtomically(dir.filePath(kIndexName), index);
}

int extractShopImagesToCache(TQN_CatalogShop &shop, const QString &filedir) {
  const QString shopDir = shopCacheFolder(filedir, shop.GUID);
  int written = 0;
  for (const auto &group : shop.Items) {
    for (const auto &item : group->Items) {
      // Set even for a leather already cached: loading a shop file sets no folder, and
      // getCacheFileName returns an empty name until there is one, so a cached picture cannot be
      // read back before this has run.
      item->CacheDir = shopDir;
      // saveImageToCache also returns true for a picture cached earlier; without the ImageCached
      // test each run would count it again and mark the shop modified.
      if (item->HasImage && !item->ImageCached() && item->saveImageToCache()) ++written;
    }
  }
  if (written > 0) shop.IsModified = true;
  return written;
}

int TQN_CatalogDict::extractImagesToCache(const QString &filedir) {
  int count = 0;
  for (const auto &shop : FShops) count += extractShopImagesToCache(*shop, filedir);
  return count;
}

// A null keepGroup or keepGUIDs excludes nothing. The result counts the leathers visited, not the
// pictures freed, since releaseImage keeps a picture that is not cached.
int TQN_CatalogDict::releaseUnusedImages(const TQN_CatalogGroup *keepGroup, const std::vector<TGUID> *keepGUIDs) {
  int visited = 0;
  for (const auto &shop : FShops) {
    for (const auto &group : shop->Items) {
      if (group.get() == keepGroup) continue;
      for (const auto &item : group->Items) {
        if (keepGUIDs && std::find(keepGUIDs->begin(), keepGUIDs->end(), item->GUID) != keepGUIDs->end()) continue;
        item->releaseImage();
        ++visited;
      }
    }
  }
  return visited;
}

}  // namespace quillon
