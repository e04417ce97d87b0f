#pragma once
// The leather catalog: shops own brands, brands own leathers, and a table from leather
// GUID to leather serves every lookup of a shape's leather.
//
// A leather's picture lives in memory (decoded), embedded in JSON as "zipbmp" (a PNG in a
// one-entry zip archive, base64 with CR LF every 76 characters) or as a PNG file in the
// image cache. A cached picture may be dropped from memory and is read back on the next
// read of BrushBitmap.
#include <unordered_map>
#include <unordered_set>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/guid.h"
#include "platform/json_text.h"

namespace quillon {

// A catalog JSON object that cannot be read (a missing required key, a GUID not in the
// braced form, a number that cannot be read, a bad picture). The message names the key.
class TCatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most pixels a leather picture may have: the fill paints a swatch at its resolution,
// and 2048 x 2048 pixels at 300 dpi are 17 cm of leather, more than a swatch photograph
// holds in useful detail; a picture that declares more is refused before it is decoded.
inline constexpr double kLargestSwatchPixels = 2048.0 * 2048.0;
// The largest picture a "zipbmp" value may inflate to (a picture within the pixel limit
// is never much larger as PNG than as raw 4-byte pixels); a bigger entry is refused.
inline constexpr qint64 kLargestCatalogPictureBytes = qint64(kLargestSwatchPixels) * 4;
// What the pictures of one shop may take in memory while it is read: their unpacked PNG
// data and their decoded pictures together. A small file of tightly packed pictures
// could otherwise ask for far more memory than the machine has.
inline constexpr qint64 kLargestShopPicturesBytes = qint64(2) << 30;

// The most leathers and brands one shop may list: a real shop sells a few hundred
// leathers, and the leather panel makes a swatch for each of a brand's; a shop that lists
// more is refused before any of it is read.
inline constexpr qint64 kLargestShopEntries = 5000;

class TQN_Catalog;
class TQN_CatalogShop;
class TPreparedFile;

// Called for each leather of a shop being read as soon as its picture is decoded (the
// shop's head, GUID and release, is read by then). It may take the picture out of memory,
// so that a shop of many large pictures never holds more than one of them decoded.
using TPictureSink = std::function<void(const TQN_CatalogShop &shop, TQN_Catalog &leather)>;

// The memory left for the pictures of the shop being read, and where each goes once
// decoded (nowhere: it stays in its leather).
struct TPictureBudget {
  qint64 Left = kLargestShopPicturesBytes;
  std::function<void(TQN_Catalog &)> Taken;
};

// Which pictures ToJson writes: as the leather holds them (a cached picture as "img"
// alone), or every picture embedded, cached ones read back from the cache (an exported
// catalog data file must carry its pictures to another installation).
enum class TPictures { AsStored, Embedded };

// The PNG file of a picture; throws TCatalogError when it cannot be encoded.
QByteArray pictureAsPng(const QImage &picture);

// The file of a leather's picture in a shop's folder of the image cache, and that folder
// under the catalog folder `filedir`.
QString cachedPictureFile(const QString &shopFolder, const TGUID &leather);
QString shopCacheFolder(const QString &filedir, const TGUID &shop);

// One leather.
class TQN_Catalog {
 public:
  TQN_Catalog();

  QString Category;
  float UnitPrice = 0.0f;
  QString Name;
  QString URL;
  QString Memo;
  TGUID GUID;
  QString UnitStr;
  float ImageDPI = 300.0f;
  bool HasImage = false;
  QString CacheDir;

  bool ImageCached() const { return FImageCached; }

  // The picture as a brush; reads the cache file first when no brush is held and the
  // leather has a picture. Null when there is none.
  const QImage *BrushBitmap();
  // Whether a brush picture is held in memory right now (no cache read).
  bool hasBrushBitmap() const { return FBrushBitmap.has_value(); }
  // Sets the brush picture alone, as the library panel does for a new leather. A leather
  // whose picture lies in the image cache takes the new picture there too: its cache file
  // is overwritten at once, so that dropping the picture from memory cannot bring the old
  // one back; when the file cannot be written the picture stays in memory, uncached, and
  // is written embedded with its shop. Returns false in that case.
  bool setBrushBitmap(const QImage &image);
  // Whether the decoded picture is held.
  bool hasBitmap() const { return FBitmap.has_value(); }

  // Reads the picture from its cache file. A cache file that cannot be read is deleted, so
  // that the picture counts as missing (shopPicturesAreCached) and is fetched again.
  bool loadImageFromCache();
  // Writes the picture into the image cache as a PNG file, whole or not at all (a new file
  // is put in place of the old one by a rename), and drops it from memory.
  bool saveImageToCache();
  // Writes the held picture as a PNG file under a temporary name beside its cache file
  // (in CacheDir, made when missing) and drops it from memory: from then on the leather
  // counts as cached, which holds once the returned file is put in place (commit). Throws
  // TCatalogError when the picture cannot be encoded, std::runtime_error when the file
  // cannot be written; the leather is then unchanged.
  std::unique_ptr<TPreparedFile> preparePictureForCache();
  // Drops the decoded picture from memory, cached or not (the leather keeps HasImage).
  void dropPicture();
  void releaseImage();
  // The leather has no picture any more: none held, none cached, none listed.
  void forgetPicture();
  void fixBitmap();
  QString getCacheFileName() const;

  // The "zipbmp" text of the brush picture; requires one.
  QString convertBitmapToBase64Zip() const;
  // Replaces the picture by the one of a "zipbmp" text; throws TCatalogError when the
  // text is no readable archive or its one entry no readable picture. An archive with
  // other than one entry leaves no picture and throws nothing. With a budget, the picture
  // is refused (TCatalogError) when it does not fit in what is left, which it then takes.
  void decodeZippedBitmap(const QString &base64zip, TPictureBudget *budget = nullptr);

  TJson ToJson(TPictures pictures = TPictures::AsStored);
  // Fills the leather; throws TCatalogError.
  void loadJson(const TJson &root, TPictureBudget *budget = nullptr);

 private:
  void setPicture(const QImage &image);

  std::optional<QImage> FBrushBitmap;
  std::optional<QImage> FBitmap;
  bool FImageCached = false;
};

// One brand: its leathers in order.
class TQN_CatalogGroup {
 public:
  TQN_CatalogGroup();

  QString Name;
  TGUID GUID;
  QString URL;
  QString Memo;
  std::vector<std::unique_ptr<TQN_Catalog>> Items;

  TJson ToJson(TPictures pictures = TPictures::AsStored) const;
  void loadJson(const TJson &root, TPictureBudget *budget = nullptr);
};

// One shop: its brands in order, its release number and whether its file must be
// written at the next save.
class TQN_CatalogShop {
 public:
  TQN_CatalogShop();

  QString Name;
  TGUID GUID;
  QString URL;
  QString Memo;
  int Version = 0;
  bool IsModified = false;
  std::vector<std::unique_ptr<TQN_CatalogGroup>> Items;

  TJson ToJson(TPictures pictures = TPictures::AsStored) const;
  // Fills the shop; its pictures together may take at most `pictureBytes` in memory. A
  // shop of more than kLargestShopEntries brands and leathers is refused (TCatalogError).
  // Each decoded picture goes to `sink` when one is given.
  void loadJson(const TJson &root, qint64 pictureBytes = kLargestShopPicturesBytes, const TPictureSink &sink = {});
  // "catalog_shop_" + GUID text + ".json".
  QString getFileName() const;
};

// Refuses a shop object whose pictures together would take more than `pictureBytes` in
// memory (their unpacked data and decoded pixels), from the sizes their headers declare,
// before any of them is decoded (TCatalogError, saying so). A picture larger than a swatch
// may be is refused here too.
void refuseOversizedShopPictures(const TJson &shop, qint64 pictureBytes);

// Whether a file of the image cache holds a whole picture as the cache writes them: a PNG
// from its signature to its closing chunk (a file cut short lacks the end). Reads only
// its first and last bytes.
bool cachedPictureIsWhole(const QString &file);
// Whether every leather of the shop that has a picture finds it whole in the shop's folder
// of the image cache under the catalog folder `filedir`.
bool shopPicturesAreCached(const TQN_CatalogShop &shop, const QString &filedir);

struct TGuidHash {
  std::size_t operator()(const TGUID &g) const noexcept;
};

// Leathers of the shop listed with a picture that is neither held in memory nor whole in
// the shop's folder of the image cache under `filedir` get none, except those `arriving`
// names (their pictures are written, not yet put in place); the number changed. Once
// a shop is installed such a picture never arrives: still listed, it would count as
// missing at every update check (shopPicturesAreCached) and the shop would be fetched
// again every day.
int dropMissingShopPictures(TQN_CatalogShop &shop, const QString &filedir,
                            const std::unordered_set<TGUID, TGuidHash> *arriving = nullptr);

// Moves the shop's embedded pictures into its folder of the image cache under the catalog
// folder `filedir` and marks it modified when any moved; the number moved.
int extractShopImagesToCache(TQN_CatalogShop &shop, const QString &filedir);

// The whole catalog: the shops in order and the table of registered leathers.
class TQN_CatalogDict {
 public:
  const std::vector<std::unique_ptr<TQN_CatalogShop>> &Shops() const { return FShops; }

  // Appends the shop (unless that very object is in the list already) and registers each
  // of its leathers whose GUID is not yet taken. Returns the shop.
  TQN_CatalogShop *addShop(std::unique_ptr<TQN_CatalogShop> shop);
  // Registers the leathers of a shop already in the list (after an edit added some).
  void registerShop(const TQN_CatalogShop &shop);
  // Unregisters the shop's leathers and takes the shop out of the list; the caller gets it.
  std::unique_ptr<TQN_CatalogShop> deleteShop(TQN_CatalogShop *shop);
  // Unregisters the brand's leathers (only where the table holds these very leathers).
  void deleteGroup(const TQN_CatalogGroup &group);
  // Unregisters the leather (only when the table holds this very leather) and frees it.
  void deleteCatalog(std::unique_ptr<TQN_Catalog> item);

  // Gives the leather a new picture (setBrushBitmap) and marks the shop that holds it as
  // modified, so that its file is written at the next save.
  void changeCatalogPicture(TQN_Catalog &item, const QImage &image);

  TQN_Catalog *findCatalogItem(const TGUID &guid) const;
  TQN_CatalogShop *findShopByGUID(const TGUID &guid) const;
  TQN_CatalogShop *findShopByCatalogItem(const TQN_Catalog *item) const;

  // Shop files: see catalog_files.h.
  bool loadShop(const QString &filename);
  bool loadShops(const QString &filedir);
  void saveShops(const QString &filedir, const QString &appVersion);
  int extractImagesToCache(const QString &filedir);
  int releaseUnusedImages(const TQN_CatalogGroup *keepGroup, const std::vector<TGUID> *keepGUIDs);

 private:
  void unregister(const TQN_Catalog &item);

  std::vector<std::unique_ptr<TQN_CatalogShop>> FShops;
  std::unordered_map<TGUID, TQN_Catalog *, TGuidHash> FTable;
};

}  // namespace quillon
