/*
 * Turns shops, brands and leathers into JSON and back, and moves leather pictures between memory,
 * embedded text and the PNG files of the image cache. Loading runs down from shop to brand to
 * leather with one picture budget for the whole shop, and bad data throws TCatalogError out
 * through all three. FImageCached records that a picture counts as stored in the cache, which
 * decides what ToJson writes and whether releaseImage may drop it. The dictionary owns the shops
 * and keeps a table of plain pointers to their leathers, so a leather has to be unregistered
 * before it is freed.
 */
#include "library/catalog_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>

#include "platform/file_io.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "platform/picture_reader.h"
#include "platform/prepared_file.h"

namespace quillon {

namespace {

[[noreturn]] void fail(const char *key, const char *why) {
  throw TCatalogError(std::string("Catalog data: \"") + key + "\" " + why);
}

const TJson &requiredKey(const TJson &root, const char *key) {
  if (!root.is_object()) throw TCatalogError("Catalog data: an object was expected");
  const auto it = root.find(key);
  if (it == root.end()) fail(key, "is missing");
  return *it;
}

QString requiredText(const TJson &root, const char *key) {
  const auto text = readJsonText(requiredKey(root, key));
  if (!text) fail(key, "is not a text");
  return QString::fromUtf8(text.Value.data(), static_cast<qsizetype>(text.Value.size()));
}

TGUID requiredGuid(const TJson &root, const char *key) {
  const auto text = readJsonText(requiredKey(root, key));
  if (!text) fail(key, "is not a text");
  const auto guid = TGUID::fromString(text.Value);
  if (!guid) fail(key, "is not a GUID in braces");
  return *guid;
}

float readFloat(const TJson &value, const char *key) {
  const auto number = readJsonFloat(value, TNonFinite::Refuse);
  if (!number) fail(key, "is not a number");
  return number.Value;
}

std::string utf8(const QString &text) { return text.toStdString(); }

// The brand and shop fields shared by both objects, in their written order.
template <class Node>
void writeHead(TJson &o, const Node &node) {
  o["Name"] = utf8(node.Name);
  o["GUID"] = node.GUID.toString();
  o["URL"] = utf8(node.URL);
  o["Memo"] = utf8(node.Memo);
}

template <class Node>
void readHead(const TJson &root, Node &node) {
  node.Name = requiredText(root, "Name");
  node.GUID = requiredGuid(root, "GUID");
  node.URL = requiredText(root, "URL");
  node.Memo = requiredText(root, "Memo");
}

// The elements of "Items" when it is an array; elements that are not objects are
// refused, so that no value is read as an object it is not.
const TJson *itemsOf(const TJson &root) {
  // A missing or non-array "Items" gives null, which the callers take as no children and not as an
  // error. The pointer returned points into root and must not outlive it.
  const auto it = root.find("Items");
  if (it == root.end() || !it->is_array()) return nullptr;
  for (const TJson &e : *it)
    if (!e.is_object()) fail("Items", "holds an element that is not an object");
  return &*it;
}

// Counts the brands and leathers a shop object lists, and refuses it when they are more
// than kLargestShopEntries.
void refuseOversizedShop(const TJson &root) {
  // Each brand counts one plus its leathers: two brands with 3 and 4 leathers make 9. Exactly 5000
  // still pass. A brand that is not an object is counted and left for itemsOf to refuse.
  qint64 entries = 0;
  const auto brands = root.find("Items");
  if (brands == root.end() || !brands->is_array()) return;
  for (const TJson &brand : *brands) {
    ++entries;
    if (!brand.is_object()) continue;
    if (const auto leathers = brand.find("Items"); leathers != brand.end() && leathers->is_array())
      entries += static_cast<qint64>(leathers->size());
  }
  if (entries > kLargestShopEntries)
    throw TCatalogError("Catalog data: the shop lists " + std::to_string(entries) + " brands and leathers, more than " +
                        std::to_string(kLargestShopEntries) + ", which no shop catalog reaches");
}

// Writes the picture as a PNG file, whole or not at all: a crash or a failed write leaves
// the file that was there before. False when it cannot be written.
bool writeCachedPicture(const QString &file, const QImage &picture) {
  try {
    writeFileAtomically(file, pictureAsPng(picture));
  } catch (const std::runtime_error &) {
    return false;
  }
  return true;
}

// The eight bytes a PNG file starts with and the twelve of its closing chunk (IEND, no
// data, its fixed checksum).
constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
// Starts with zero bytes, so it cannot be handled as a C string: the comparison has to give the
// length 12.
constexpr char kPngEnd[] = "\0\0\0\0IEND\xAE\x42\x60\x82";

}  // namespace

bool cachedPictureIsWhole(const QString &file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 8 + 12) return false;
  const QByteArray head = f.read(8);
  if (!f.seek(f.size() - 12)) return false;
  const QByteArray tail = f.read(12);
  return head == QByteArray(kPngSignature, 8) && tail == QByteArray(kPngEnd, 12);
}

// Builds the paths from filedir and the GUIDs instead of each leather's CacheDir, so it also works
// for a shop whose leathers have none set yet. A shop that lists no pictures gives true.
bool shopPicturesAreCached(const TQN_CatalogShop &shop, const QString &filedir) {
  const QString folder = shopCacheFolder(filedir, shop.GUID);
  for (const auto &group : shop.Items)
    for (const auto &item : group->Items)
      if (item->HasImage && !cachedPictureIsWhole(cachedPictureFile(folder, item->GUID))) return false;
  return true;
}

int dropMissingShopPictures(TQN_CatalogShop &shop, const QString &filedir,
                            const std::unordered_set<TGUID, TGuidHash> *arriving) {
  const QString folder = shopCacheFolder(filedir, shop.GUID);
  int dropped = 0;
  for (const auto &group : shop.Items)
    for (const auto &item : group->Items)
      if (item->HasImage && !item->hasBrushBitmap() && !(arriving && arriving->count(item->GUID)) &&
          !cachedPictureIsWhole(cachedPictureFile(folder, item->GUID))) {
        item->forgetPicture();
        ++dropped;
      }
  return dropped;
}

// ---------------------------------------------------------------------------------
// One leather

TQN_Catalog::TQN_Catalog() : GUID(TGUID::newGuid()) {}

void TQN_Catalog::setPicture(const QImage &image) {
  FBitmap = image;
  FBrushBitmap = image;
}

void TQN_Catalog::dropPicture() {
  FBrushBitmap.reset();
  FBitmap.reset();
}

// The pointer refers to the image held inside the leather, so dropping or replacing the picture
// ends its use. A cached picture that is not in memory is read from its file here, and a failed
// read gives null.
const QImage *TQN_Catalog::BrushBitmap() {
  if (!FBrushBitmap && HasImage) loadImageFromCache();
  return FBrushBitmap ? &*FBrushBitmap : nullptr;
}

QString cachedPictureFile(const QString &shopFolder, const TGUID &leather) {
  return QDir(shopFolder).filePath(QString::fromStdString(leather.toString()) + QStringLiteral(".png"));
}

QString shopCacheFolder(const QString &filedir, const TGUID &shop) {
  return QDir(QDir(filedir).filePath(QStringLiteral("cache"))).filePath(QString::fromStdString(shop.toString()));
}

QString TQN_Catalog::getCacheFileName() const {
  if (CacheDir.isEmpty()) return {};
  return cachedPictureFile(CacheDir, GUID);
}

bool TQN_Catalog::loadImageFromCache() {
  const QString file = getCacheFileName();
  if (file.isEmpty() || !QFileInfo::exists(file)) return false;
  dropPicture();
  QImage image;
  try {
    image = readPictureFileWithin(file, kLargestSwatchPixels);
  } catch (const std::runtime_error &) {
    QFile::remove(file);
    return false;
  }
  setPicture(image);
  return true;
}

bool TQN_Catalog::saveImageToCache() {
  if (FImageCached) return true;
  if (!FBrushBitmap || CacheDir.isEmpty()) return false;
  if (!QDir().mkpath(CacheDir)) return false;
  // A picture of the same leather written before (an older release of its shop) is
  // replaced: the new picture is the one the shop now describes.
  if (!writeCachedPicture(getCacheFileName(), *FBrushBitmap)) return false;
  // Set only after the file is in place: releaseImage relies on this flag when it drops the
  // picture from memory.
  FImageCached = true;
  dropPicture();
  return true;
}

std::unique_ptr<TPreparedFile> TQN_Catalog::preparePictureForCache() {
  if (!FBrushBitmap || CacheDir.isEmpty()) throw TCatalogError("Catalog data: a leather without a picture has none to cache");
  if (!QDir().mkpath(CacheDir))
    throw std::runtime_error("Cannot create the folder \"" + CacheDir.toStdString() + "\"");
  // The step that may throw comes first; only then do the flag and the held picture change. Until
  // the caller commits the file, the cache file's own name does not yet hold this picture.
  auto file = std::make_unique<TPreparedFile>(getCacheFileName(), pictureAsPng(*FBrushBitmap));
  FImageCached = true;
  dropPicture();
  return file;
}

bool TQN_Catalog::setBrushBitmap(const QImage &image) {
  FBrushBitmap = image;
  if (!FImageCached) return true;
  FBitmap = image;
  const QString file = getCacheFileName();
  if (!file.isEmpty() && writeCachedPicture(file, image)) return true;
  // The cache keeps the old picture: this one must travel embedded from now on.
  FImageCached = false;
  HasImage = true;
  return false;
}

void TQN_Catalog::releaseImage() {
  // An uncached picture has no cache file to be read back from, so it stays.
  if (FImageCached) dropPicture();
}

void TQN_Catalog::forgetPicture() {
  dropPicture();
  HasImage = false;
  FImageCached = false;
}

void TQN_Catalog::fixBitmap() {
  if (FBitmap && !FBitmap->isNull()) FBrushBitmap = *FBitmap;
}

// Cached with AsStored gives "img" alone; cached with Embedded reads the picture back to add
// "zipbmp"; uncached but held gives both keys; no picture gives neither. The method is not const
// because reading a cached picture back changes what the leather holds.
TJson TQN_Catalog::ToJson(TPictures pictures) {
  TJson o = TJson::object();
  o["Name"] = utf8(Name);
  o["GUID"] = GUID.toString();
  o["Category"] = utf8(Category);
  o["UnitPrice"] = floatToText(UnitPrice);
  o["UnitStr"] = utf8(UnitStr);
  o["URL"] = utf8(URL);
  o["Memo"] = utf8(Memo);
  if (FImageCached && pictures == TPictures::Embedded) {
    // Read back for the file only; a picture that was not in memory leaves it again.
    const bool wasLoaded = FBrushBitmap.has_value();
    if (BrushBitmap()) o["zipbmp"] = utf8(convertBitmapToBase64Zip());
    if (!wasLoaded) releaseImage();
    o["img"] = true;
  } else if (FImageCached) {
    o["img"] = true;
  } else if (FBrushBitmap) {
    o["zipbmp"] = utf8(convertBitmapToBase64Zip());
    o["img"] = true;
  }
  o["dpi"] = floatToText(ImageDPI);
  return o;
}

// Fields are assigned one by one, so a throw leaves the leather half filled; the brand therefore
// loads a new leather and lists it only after this returns.
void TQN_Catalog::loadJson(const TJson &root, TPictureBudget *budget) {
  Name = requiredText(root, "Name");
  GUID = requiredGuid(root, "GUID");
  Category = requiredText(root, "Category");
  UnitPrice = readFloat(requiredKey(root, "UnitPrice"), "UnitPrice");
  UnitStr = requiredText(root, "UnitStr");
  URL = requiredText(root, "URL");
  Memo = requiredText(root, "Memo");
  // "zipbmp" is tested first because an embedded picture is written with both keys: taking "img"
  // as well would set FImageCached for a picture that has not been put in the cache.
  if (const auto zip = root.find("zipbmp"); zip != root.end()) {
    const auto text = readJsonText(*zip);
    if (!text) fail("zipbmp", "is not a text");
    decodeZippedBitmap(QString::fromLatin1(text.Value.data(), static_cast<qsizetype>(text.Value.size())), budget);
    HasImage = true;
    // Runs before "dpi" is read, so the receiver still sees the earlier ImageDPI. FBrushBitmap is
    // tested because an archive with other than one entry leaves no picture.
    if (budget && budget->Taken && FBrushBitmap) budget->Taken(*this);
  } else if (const auto img = root.find("img"); img != root.end()) {
    const auto flag = readJsonBool(*img, TBoolForms::Lenient);
    if (!flag) fail("img", "is not a Boolean");
    HasImage = flag.Value;
    FImageCached = flag.Value;
  }
  if (const auto dpi = root.find("dpi"); dpi != root.end()) ImageDPI = readFloat(*dpi, "dpi");
  // A missing "dpi" keeps the 300 of a new leather, and a zero becomes 300 too, since at 0 dots
  // per inch a picture has no size; 600 pixels at 300 dpi are 2 inches.
  if (ImageDPI == 0.0f) ImageDPI = 300.0f;
}

// ---------------------------------------------------------------------------------
// Brands and shops

TQN_CatalogGroup::TQN_CatalogGroup() : GUID(TGUID::newGuid()) {}

TJson TQN_CatalogGroup::ToJson(TPictures pictures) const {
  TJson o = TJson::object();
  writeHead(o, *this);
  TJson items = TJson::array();
  for (const auto &item : Items) items.push_back(item->ToJson(pictures));
  o["Items"] = std::move(items);
  return o;
}

void TQN_CatalogGroup::loadJson(const TJson &root, TPictureBudget *budget) {
  readHead(root, *this);
  if (const TJson *items = itemsOf(root)) {
    for (const TJson &e : *items) {
      auto item = std::make_unique<TQN_Catalog>();
      item->loadJson(e, budget);
      Items.push_back(std::move(item));
    }
  }
}

TQN_CatalogShop::TQN_CatalogShop() : GUID(TGUID::newGuid()) {}

TJson TQN_CatalogShop::ToJson(TPictures pictures) const {
  TJson o = TJson::object();
  writeHead(o, *this);
  o["Version"] = Version;
  TJson items = TJson::array();
  for (const auto &group : Items) items.push_back(group->ToJson(pictures));
  o["Items"] = std::move(items);
  return o;
}

void TQN_CatalogShop::loadJson(const TJson &root, qint64 pictureBytes, const TPictureSink &sink) {
  // One budget serves all brands, so each picture leaves less for those after it. The lambda holds
  // sink by reference, which works because the budget ends with this call.
  TPictureBudget budget{pictureBytes, {}};
  if (sink) budget.Taken = [this, &sink](TQN_Catalog &leather) { sink(*this, leather); };
  // The order matters. Both size checks run before anything is stored or decoded. Head and Version
  // come before the brands because the sink is handed this shop while its leathers are being read.
  // The leather it gets is not yet in Items, as a leather and its brand are appended only after
  // they have loaded.
  refuseOversizedShop(root);
  refuseOversizedShopPictures(root, pictureBytes);
  readHead(root, *this);
  if (const auto v = root.find("Version"); v != root.end()) {
    const auto version = readJsonInt(*v);
    if (!version) fail("Version", "is not a whole number");
    Version = version.Value;
  }
  if (const TJson *items = itemsOf(root)) {
    for (const TJson &e : *items) {
      auto group = std::make_unique<TQN_CatalogGroup>();
      group->loadJson(e, &budget);
      Items.push_back(std::move(group));
    }
  }
}

// loadShops finds files missing from the index by the pattern catalog_shop_*.json, so the prefix
// and extension here have to keep matching it.
QString TQN_CatalogShop::getFileName() const {
  return QStringLiteral("catalog_shop_") + QString::fromStdString(GUID.toString()) + QStringLiteral(".json");
}

// ---------------------------------------------------------------------------------
// The catalog

std::size_t TGuidHash::operator()(const TGUID &g) const noexcept {
  // D1 = 1, D2 = 2 and D3 = 3 give 1 * 31 + 2 = 33, then 33 * 31 + 3 = 1026, before the D4 bytes
  // are mixed in. Unsigned overflow merely wraps, so equal GUIDs still hash alike.
  std::size_t h = g.D1;
  h = h * 31 + g.D2;
  h = h * 31 + g.D3;
  for (std::uint8_t b : g.D4) h = h * 131 + b;
  return h;
}

TQN_CatalogShop *TQN_CatalogDict::addShop(std::unique_ptr<TQN_CatalogShop> shop) {
  TQN_CatalogShop *raw = shop.get();
  const bool listed = std::any_of(FShops.begin(), FShops.end(), [&](const auto &s) { return s.get() == raw; });
  if (!listed) FShops.push_back(std::move(shop));
  registerShop(*raw);
  return raw;
}

void TQN_CatalogDict::registerShop(const TQN_CatalogShop &shop) {
  // try_emplace leaves an existing entry alone, so when two shops hold the same GUID the leather
  // registered first answers the lookups, and registering a shop again only adds leathers whose
  // GUID is still free.
  for (const auto &group : shop.Items)
    for (const auto &item : group->Items) FTable.try_emplace(item->GUID, item.get());
}

void TQN_CatalogDict::unregister(const TQN_Catalog &item) {
  // Another shop's leather with the same GUID may be the one registered; it stays.
  const auto it = FTable.find(item.GUID);
  if (it != FTable.end() && it->second == &item) FTable.erase(it);
}

std::unique_ptr<TQN_CatalogShop> TQN_CatalogDict::deleteShop(TQN_CatalogShop *shop) {
  const auto it = std::find_if(FShops.begin(), FShops.end(), [&](const auto &s) { return s.get() == shop; });
  if (it == FShops.end()) return nullptr;
  // Clears the table entries while the list still owns the shop, so that no pointer into it
  // remains once the caller frees it. The brands themselves stay in the shop.
  for (const auto &group : shop->Items) deleteGroup(*group);
  std::unique_ptr<TQN_CatalogShop> taken = std::move(*it);
  FShops.erase(it);
  return taken;
}

void TQN_CatalogDict::deleteGroup(const TQN_CatalogGroup &group) {
  for (const auto &item : group.Items) unregister(*item);
}

void TQN_CatalogDict::deleteCatalog(std::unique_ptr<TQN_Catalog> item) {
  if (item) unregister(*item);
}

void TQN_CatalogDict::changeCatalogPicture(TQN_Catalog &item, const QImage &image) {
  item.setBrushBitmap(image);
  // Marked even when the cache file could not be written, as the picture then has to be saved
  // embedded in the shop file.
  if (TQN_CatalogShop *shop = findShopByCatalogItem(&item)) shop->IsModified = true;
}

TQN_Catalog *TQN_CatalogDict::findCatalogItem(const TGUID &guid) const {
  const auto it = FTable.find(guid);
  return it == FTable.end() ? nullptr : it->second;
}

TQN_CatalogShop *TQN_CatalogDict::findShopByGUID(const TGUID &guid) const {
  for (const auto &shop : FShops)
    if (shop->GUID == guid) return shop.get();
  return nullptr;
}

// Compares addresses, not GUIDs, so of two shops sharing a leather GUID it finds the one that owns
// this very object. It walks the leathers up to the match, unlike the table lookup in
// findCatalogItem.
TQN_CatalogShop *TQN_CatalogDict::findShopByCatalogItem(const TQN_Catalog *item) const {
  for (const auto &shop : FShops)
    for (const auto &group : shop->Items)
      for (const auto &it : group->Items)
        if (it.get() == item) return shop.get();
  return nullptr;
}

}  // namespace quillon
