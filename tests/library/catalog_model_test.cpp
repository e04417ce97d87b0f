// The leather catalog model: the JSON objects of leathers, brands and shops as written and
// read, the GUID table and the lookups, and the picture states of a leather.
#include "library/catalog_model.h"
#include "library/catalog_commands.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <csignal>
#include <cstdint>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/json_text.h"
#include "platform/picture_reader.h"
#include "platform/zip_archive.h"
#include "support/test_env.h"

namespace quillon::test {
namespace {

const char *const kCatalogGuidA = "{0A1B2C3D-0000-4000-8000-00000000000A}";
const char *const kCatalogGuidB = "{0A1B2C3D-0000-4000-8000-00000000000B}";

TJson leatherJson(const char *guid = kCatalogGuidA) {
  return TJson::parse(std::string(R"({"Name":"Buttero","GUID":")") + guid +
                      R"(","Category":"Veg","UnitPrice":"12.5","UnitStr":"dm2","URL":"","Memo":""})");
}

QImage swatch(QRgb colour) {
  QImage image(8, 6, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

std::unique_ptr<TQN_CatalogShop> shopWith(const char *shopGuid, const std::vector<const char *> &leatherGuids) {
  auto shop = std::make_unique<TQN_CatalogShop>();
  shop->GUID = *TGUID::fromString(shopGuid);
  auto group = std::make_unique<TQN_CatalogGroup>();
  for (const char *g : leatherGuids) {
    auto item = std::make_unique<TQN_Catalog>();
    item->GUID = *TGUID::fromString(g);
    group->Items.push_back(std::move(item));
  }
  shop->Items.push_back(std::move(group));
  return shop;
}

TEST(CatalogModel, LeatherIsWrittenWithItsKeysInOrderAndNumbersAsFifteenDigitTexts) {
  TQN_Catalog item;
  item.GUID = *TGUID::fromString(kCatalogGuidA);
  item.Name = QStringLiteral("Cuir/\u00E9");
  item.Category = QStringLiteral("Veg");
  item.UnitPrice = 0.1f;
  item.UnitStr = QStringLiteral("dm2");
  item.Memo = QStringLiteral("a\r\nb");
  EXPECT_EQ(writeJsonText(item.ToJson()),
            std::string(R"({"Name":"Cuir\/\u00E9","GUID":")") + kCatalogGuidA +
                R"(","Category":"Veg","UnitPrice":"0.100000001490116","UnitStr":"dm2","URL":"","Memo":"a\r\nb","dpi":"300.0"})");
  item.UnitPrice = 1200.0f;
  item.ImageDPI = 72.0f;
  const TJson written = item.ToJson();
  EXPECT_EQ(written["UnitPrice"], "1200.0");
  EXPECT_EQ(written["dpi"], "72.0");
}

TEST(CatalogModel, LeatherNumbersAndPictureKeysAreReadAsTheyStand) {
  struct Case {
    const char *extra;  // keys appended to the leather object
    float dpi;
    float price;
    bool hasImage;
    bool cached;
  };
  const Case cases[] = {
      {"", 300.0f, 12.5f, false, false},
      {R"(,"dpi":"0.0")", 300.0f, 12.5f, false, false},
      {R"(,"dpi":"72.0")", 72.0f, 12.5f, false, false},
      {R"(,"UnitPrice":1200)", 300.0f, 1200.0f, false, false},
      {R"(,"img":true)", 300.0f, 12.5f, true, true},
      {R"(,"img":false)", 300.0f, 12.5f, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.extra);
    TJson json = leatherJson();
    const TJson extra = TJson::parse(std::string("{") + (c.extra[0] ? c.extra + 1 : "") + "}");
    for (auto it = extra.begin(); it != extra.end(); ++it) json[it.key()] = it.value();
    TQN_Catalog item;
    item.loadJson(json);
    EXPECT_FLOAT_EQ(item.ImageDPI, c.dpi);
    EXPECT_FLOAT_EQ(item.UnitPrice, c.price);
    EXPECT_EQ(item.HasImage, c.hasImage);
    EXPECT_EQ(item.ImageCached(), c.cached);
    EXPECT_EQ(item.GUID.toString(), kCatalogGuidA);
  }
}

TEST(CatalogModel, CachedLeatherWritesOnlyImgEvenWithoutItsCacheFile) {
  TJson json = leatherJson();
  json["img"] = true;
  TQN_Catalog item;
  item.loadJson(json);
  // No cache folder yet: there is nothing to read.
  EXPECT_EQ(item.BrushBitmap(), nullptr);
  const TJson written = item.ToJson();
  EXPECT_EQ(written["img"], true);
  EXPECT_FALSE(written.contains("zipbmp"));
}

TEST(CatalogModel, ReadingFailsAtAMissingKeyABadGuidOrABadNumber) {
  const auto broken = [](auto edit) {
    TJson json = leatherJson();
    edit(json);
    return json;
  };
  const TJson cases[] = {
      broken([](TJson &j) { j.erase("Memo"); }),
      broken([](TJson &j) { j["GUID"] = "0A1B2C3D-0000-4000-8000-00000000000A"; }),
      broken([](TJson &j) { j["GUID"] = 12; }),
      broken([](TJson &j) { j["UnitPrice"] = "cheap"; }),
      broken([](TJson &j) { j["dpi"] = "x"; }),
      broken([](TJson &j) { j["Name"] = nullptr; }),
  };
  for (const TJson &json : cases) {
    SCOPED_TRACE(json.dump());
    TQN_Catalog item;
    EXPECT_THROW(item.loadJson(json), TCatalogError);
  }
  // An "Items" element that is not an object is refused, not read as a leather.
  TQN_CatalogGroup group;
  EXPECT_THROW(group.loadJson(TJson::parse(std::string(R"({"Name":"B","GUID":")") + kCatalogGuidB +
                                           R"(","URL":"","Memo":"","Items":[1]})")),
               TCatalogError);
}

TEST(CatalogModel, ShopAndBrandObjectsKeepOrderVersionAndTheirLeathers) {
  auto shop = shopWith(kCatalogGuidB, {kCatalogGuidA});
  shop->Name = QStringLiteral("Shop");
  shop->Version = 7;
  shop->Items[0]->GUID = *TGUID::fromString(kCatalogGuidA);
  const std::string text = writeJsonText(shop->ToJson());
  EXPECT_EQ(text.substr(0, text.find("\"Items\"")),
            std::string(R"({"Name":"Shop","GUID":")") + kCatalogGuidB + R"(","URL":"","Memo":"","Version":7,)");
  TQN_CatalogShop back;
  back.loadJson(parseJsonText(text));
  EXPECT_EQ(back.Version, 7);
  ASSERT_EQ(back.Items.size(), 1u);
  ASSERT_EQ(back.Items[0]->Items.size(), 1u);
  EXPECT_EQ(back.Items[0]->Items[0]->GUID.toString(), kCatalogGuidA);
  EXPECT_EQ(back.getFileName(), QStringLiteral("catalog_shop_") + kCatalogGuidB + QStringLiteral(".json"));
  // "Version" as a text, and absent.
  TJson json = shop->ToJson();
  json["Version"] = "4";
  TQN_CatalogShop fromText;
  fromText.loadJson(json);
  EXPECT_EQ(fromText.Version, 4);
  json.erase("Version");
  json.erase("Items");
  TQN_CatalogShop bare;
  bare.loadJson(json);
  EXPECT_EQ(bare.Version, 0);
  EXPECT_TRUE(bare.Items.empty());
}

TEST(CatalogModel, TheTableKeepsTheFirstLeatherOfAGuidAndDeletingAnotherShopsBrandLeavesIt) {
  TQN_CatalogDict dict;
  TQN_CatalogShop *first = dict.addShop(shopWith(kCatalogGuidA, {kCatalogGuidA}));
  TQN_CatalogShop *second = dict.addShop(shopWith(kCatalogGuidB, {kCatalogGuidA}));
  TQN_Catalog *firstLeather = first->Items[0]->Items[0].get();
  TQN_Catalog *secondLeather = second->Items[0]->Items[0].get();
  EXPECT_EQ(dict.findCatalogItem(firstLeather->GUID), firstLeather);
  EXPECT_EQ(dict.findShopByCatalogItem(secondLeather), second);
  // A copy with the same GUID is another object.
  TQN_Catalog copy;
  copy.GUID = firstLeather->GUID;
  EXPECT_EQ(dict.findShopByCatalogItem(&copy), nullptr);

  // The second shop's brand goes: the first shop's leather stays registered.
  dict.deleteGroup(*second->Items[0]);
  EXPECT_EQ(dict.findCatalogItem(firstLeather->GUID), firstLeather);
  auto taken = dict.deleteShop(second);
  EXPECT_EQ(taken.get(), second);
  EXPECT_EQ(dict.findCatalogItem(firstLeather->GUID), firstLeather);
  ASSERT_EQ(dict.Shops().size(), 1u);

  // Deleting the registered leather itself unregisters it.
  std::unique_ptr<TQN_Catalog> leather = std::move(first->Items[0]->Items[0]);
  first->Items[0]->Items.clear();
  dict.deleteCatalog(std::move(leather));
  EXPECT_EQ(dict.findCatalogItem(*TGUID::fromString(kCatalogGuidA)), nullptr);
}

TEST(CatalogModel, ShopsAreFoundByGuidInListOrderAndAddedOnce) {
  TQN_CatalogDict dict;
  TQN_CatalogShop *first = dict.addShop(shopWith(kCatalogGuidA, {}));
  dict.addShop(shopWith(kCatalogGuidA, {}));
  EXPECT_EQ(dict.findShopByGUID(*TGUID::fromString(kCatalogGuidA)), first);
  EXPECT_EQ(dict.findShopByGUID(*TGUID::fromString(kCatalogGuidB)), nullptr);
}

TEST(CatalogModel, PictureMovesToTheCacheAndBackAndOnlyCachedPicturesAreReleased) {
  TQN_Catalog item;
  item.setBrushBitmap(swatch(0xFF336699));
  item.HasImage = true;
  item.releaseImage();  // only in memory: it stays
  ASSERT_TRUE(item.hasBrushBitmap());
  EXPECT_FALSE(item.saveImageToCache());  // no cache folder yet

  item.CacheDir = QDir(testDataDir()).filePath(QStringLiteral("cache/shop"));
  ASSERT_TRUE(item.saveImageToCache());
  EXPECT_TRUE(item.ImageCached());
  EXPECT_FALSE(item.hasBrushBitmap());
  EXPECT_TRUE(QFile::exists(item.getCacheFileName()));
  EXPECT_TRUE(item.getCacheFileName().endsWith(QString::fromStdString(item.GUID.toString()) + ".png"));

  const QImage *back = item.BrushBitmap();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixel(3, 3), 0xFF336699u);
  item.releaseImage();
  EXPECT_FALSE(item.hasBrushBitmap());

  // An unreadable cache file gives no picture and no error.
  QFile file(item.getCacheFileName());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("not a picture");
  file.close();
  EXPECT_EQ(item.BrushBitmap(), nullptr);
  // It is deleted, so that it counts as missing and is fetched again.
  EXPECT_FALSE(QFile::exists(item.getCacheFileName()));
}

// A picture whose PNG packs to little: noise, so that a write cut short shows.
QImage noisyPicture(int side, std::uint32_t seed) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      image.setPixel(x, y, 0xFF000000u | (seed >> 8));
    }
  return image;
}

// Runs `write` in a child process whose files may not grow past `limit` bytes: a write
// beyond it kills the child at once as kill -9 would (`kill`) or fails as on a full disk.
// Returns whether the child was killed.
template <class Write>
bool runWithFileSizeLimit(rlim_t limit, bool kill, Write write) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    if (kill)
      std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
    else
      std::signal(SIGXFSZ, SIG_IGN);
    write();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A new picture written over a cached one and cut short at any byte (the process killed,
// or the write failing) leaves the old picture whole; only a write that ends puts the new
// one in place.
TEST(CatalogModel, ACacheWriteCutShortLeavesTheOldPictureWhole) {
  const QImage oldPicture = noisyPicture(64, 1), newPicture = noisyPicture(64, 2);
  const rlim_t size = rlim_t(pictureAsPng(newPicture).size());
  ASSERT_GT(size, 1000u);
  struct Case {
    rlim_t limit;
    bool kill;
    bool replaced;
  };
  const Case cases[] = {{0, true, false},        {1, true, false},        {8, true, false},
                        {size / 2, true, false}, {size - 1, true, false}, {0, false, false},
                        {size / 2, false, false}, {size - 1, false, false}, {size + 4096, true, true}};
  const QString folder = QDir(testDataDir()).filePath(QStringLiteral("cache/cut"));
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << (c.kill ? " killed" : " failing"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    TQN_Catalog cached;
    cached.CacheDir = folder;
    cached.setBrushBitmap(oldPicture);
    ASSERT_TRUE(cached.saveImageToCache());

    // The leather of a newer release, its picture written over the cached one.
    TQN_Catalog newer;
    newer.GUID = cached.GUID;
    newer.CacheDir = folder;
    newer.setBrushBitmap(newPicture);
    const bool killed = runWithFileSizeLimit(c.limit, c.kill, [&] { newer.saveImageToCache(); });
    EXPECT_EQ(killed, c.kill && !c.replaced);

    EXPECT_TRUE(cachedPictureIsWhole(cached.getCacheFileName()));
    const QImage back(cached.getCacheFileName());
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back, (c.replaced ? newPicture : oldPicture).convertToFormat(back.format()));
  }
}

TEST(CatalogModel, OnlyAWholePngCountsAsACachedPicture) {
  const QByteArray png = pictureAsPng(swatch(0xFF203040));
  struct Case {
    const char *name;
    QByteArray bytes;
    bool whole;
  };
  const Case cases[] = {
      {"as written", png, true},
      {"cut before its end", png.left(png.size() - 1), false},
      {"cut to its header", png.left(33), false},
      {"empty", QByteArray(), false},
      {"not a PNG", QByteArray("GIF89a") + png.mid(6), false},
  };
  const QString file = QDir(testDataDir()).filePath(QStringLiteral("whole.png"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.bytes);
    out.close();
    EXPECT_EQ(cachedPictureIsWhole(file), c.whole);
  }
  EXPECT_FALSE(cachedPictureIsWhole(QDir(testDataDir()).filePath(QStringLiteral("missing.png"))));
}


TEST(CatalogModel, ANewPictureOfACachedLeatherSurvivesTheReleaseOfUnusedPictures) {
  struct Case {
    const char *name;
    bool cacheWritable;
  };
  const Case cases[] = {{"cache file overwritten", true}, {"cache unwritable: kept embedded", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TQN_CatalogDict dict;
    TQN_CatalogShop *shop = dict.addShop(shopWith(kCatalogGuidB, {kCatalogGuidA}));
    TQN_Catalog &leather = *shop->Items[0]->Items[0];
    leather.setBrushBitmap(swatch(0xFF102030));
    leather.HasImage = true;
    const QString root = QDir(testDataDir()).filePath(QStringLiteral("cache-") + QString::number(c.cacheWritable));
    ASSERT_EQ(dict.extractImagesToCache(root), 1);
    ASSERT_TRUE(leather.ImageCached());
    shop->IsModified = false;
    if (!c.cacheWritable) {
      // The cache file is replaced by a folder of the same name: it cannot be written.
      ASSERT_TRUE(QFile::remove(leather.getCacheFileName()));
      ASSERT_TRUE(QDir().mkpath(leather.getCacheFileName()));
    }

    dict.changeCatalogPicture(leather, swatch(0xFF405060));
    EXPECT_TRUE(shop->IsModified);
    dict.releaseUnusedImages(nullptr, nullptr);
    const QImage *shown = leather.BrushBitmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixel(2, 2), 0xFF405060u);
    EXPECT_EQ(leather.ImageCached(), c.cacheWritable);
    // The shop file carries the picture where the cache cannot.
    const TJson written = leather.ToJson();
    EXPECT_EQ(written.contains("zipbmp"), !c.cacheWritable);
    EXPECT_EQ(written["img"], true);
  }
}


TEST(CatalogModel, AShopWhosePicturesTogetherExceedTheirMemoryIsRefused) {
  // A brand of two leathers with pictures of 8 x 6 and 20 x 20 pixels.
  auto shop = shopWith(kCatalogGuidB, {kCatalogGuidA});
  shop->Items[0]->Items[0]->setBrushBitmap(swatch(0xFF112233));
  auto second = std::make_unique<TQN_Catalog>();
  QImage large(20, 20, QImage::Format_ARGB32);
  large.fill(0xFF445566);
  second->setBrushBitmap(large);
  shop->Items[0]->Items.push_back(std::move(second));
  const TJson json = shop->ToJson();

  struct Case {
    qint64 budget;
    bool read;
  };
  // The decoded pictures alone take 8*6*4 + 20*20*4 = 1792 bytes.
  const Case cases[] = {{1000, false}, {1792, false}, {100000, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.budget);
    TQN_CatalogShop back;
    if (!c.read) {
      EXPECT_THROW(back.loadJson(json, c.budget), TCatalogError);
      continue;
    }
    back.loadJson(json, c.budget);
    ASSERT_EQ(back.Items[0]->Items.size(), 2u);
    ASSERT_NE(back.Items[0]->Items[1]->BrushBitmap(), nullptr);
    EXPECT_EQ(back.Items[0]->Items[1]->BrushBitmap()->size(), QSize(20, 20));
  }
  // The default allows ordinary shops.
  TQN_CatalogShop normal;
  normal.loadJson(json);
  EXPECT_TRUE(normal.Items[0]->Items[0]->HasImage);
}

// A leather picture is checked against the swatch's pixel limit by the size its header
// declares (a few kilobytes of one-bit PNG declare millions of pixels); a shop is checked
// against the entry limit before any of it is read.
TEST(CatalogModel, APictureOrAShopBeyondItsLimitIsRefused) {
  const auto leatherWithPicture = [](int w, int h) {
    QImage picture(w, h, QImage::Format_Mono);
    picture.fill(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TJson json = leatherJson();
    json["zipbmp"] = zipSingleEntry(QStringLiteral("image.bmp"), png).toBase64().toStdString();
    return json;
  };
  const auto shopOf = [](qint64 brands, qint64 leathersEach) {
    TJson shop = shopWith(kCatalogGuidB, {})->ToJson();
    shop["Items"] = TJson::array();
    for (qint64 b = 0; b < brands; ++b) {
      TJson group = TJson::parse(R"({"Name":"Brand","GUID":")" + std::string(kCatalogGuidA) + R"(","URL":"","Memo":""})");
      group["Items"] = TJson::array();
      for (qint64 i = 0; i < leathersEach; ++i) group["Items"].push_back(leatherJson());
      shop["Items"].push_back(std::move(group));
    }
    return shop;
  };
  const int side = 2048;
  ASSERT_EQ(double(side) * side, kLargestSwatchPixels);
  struct TCase {
    const char *Name;
    TJson Shop;
    bool Read;
  };
  TJson withPicture = shopOf(1, 0), withLargerPicture = shopOf(1, 0);
  withPicture["Items"][0]["Items"].push_back(leatherWithPicture(side, side));
  withLargerPicture["Items"][0]["Items"].push_back(leatherWithPicture(side + 1, side));
  const TCase cases[] = {
      {"a picture at the limit", withPicture, true},
      {"a picture one column wider", withLargerPicture, false},
      {"entries at the limit", shopOf(2, kLargestShopEntries / 2 - 1), true},
      {"an entry more", shopOf(1, kLargestShopEntries), false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TQN_CatalogShop shop;
    if (c.Read) {
      shop.loadJson(c.Shop);
      EXPECT_FALSE(shop.Items.empty());
    } else {
      EXPECT_THROW(shop.loadJson(c.Shop), TCatalogError);
    }
  }
}

// The pictures of a shop are weighed together by the sizes their headers declare before any
// is decoded. The first picture of these shops declares its size but cannot be decoded: a
// shop refused for its total shows that no picture was decoded; one within the total gets
// as far as decoding that picture.
TEST(CatalogModel, AShopOfTooManyFullSizePicturesIsRefusedBeforeAnyIsDecoded) {
  QImage picture(2048, 2048, QImage::Format_Mono);
  picture.fill(1);
  const QByteArray png = pictureAsPng(picture);
  QByteArray broken = png;
  const qsizetype data = broken.indexOf("IDAT") + 4;
  ASSERT_GT(data, 4);
  for (qsizetype i = data; i < data + 16 && i < broken.size() - 12; ++i) broken[i] = char(0xFF);
  ASSERT_EQ(declaredPictureSize(broken), QSize(2048, 2048));
  const auto zipbmp = [](const QByteArray &bytes) {
    return zipSingleEntry(QStringLiteral("image.bmp"), bytes).toBase64().toStdString();
  };
  const std::string good = zipbmp(png), bad = zipbmp(broken);
  const auto text = [&](int leathers) {
    std::string t = R"({"shop":{"Name":"S","GUID":")" + std::string(kCatalogGuidB) +
                    R"(","URL":"","Memo":"","Version":1,"Items":[{"Name":"Brand","GUID":")" + kCatalogGuidA +
                    R"(","URL":"","Memo":"","Items":[)";
    for (int i = 0; i < leathers; ++i) {
      TJson leather = leatherJson();
      leather["zipbmp"] = i == 0 ? bad : good;
      t += (i ? "," : "") + writeJsonText(leather);
    }
    return t + "]}]}}";
  };
  struct Case {
    int leathers;
    const char *says;
  };
  // 2048 x 2048 pixels take 16 MB decoded: 127 of them fit in a shop's 2 GB, 128 do not.
  const Case cases[] = {{127, "cannot be read"}, {128, "too large together"}, {4999, "too large together"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.leathers);
    std::string message;
    try {
      readShopCatalog(text(c.leathers));
    } catch (const TCatalogError &e) {
      message = e.what();
    }
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    if (std::string(c.says) == "too large together") {
      EXPECT_NE(message.find("the first 128 declare 536870912 pixels"), std::string::npos) << message;
    }
  }
}

// A catalog data text that names more brands and leathers than a shop may hold is refused
// before it is parsed: the same text cut short still gets the size refusal, not a parse
// error; one name fewer is parsed (and then fails as the broken text it is).
TEST(CatalogModel, ACatalogTextOfTooManyEntriesIsRefusedBeforeItIsParsed) {
  const auto text = [](qint64 guids) {
    std::string t = R"({"shop":{"Name":"S","GUID":")" + std::string(kCatalogGuidB) + R"(","Items":[)";
    for (qint64 i = 1; i < guids; ++i) t += R"({"GUID":")" + std::string(kCatalogGuidA) + R"("},)";
    return t;  // cut short: no closing brackets
  };
  const auto refusal = [](const std::string &t) {
    try {
      readShopCatalog(t);
    } catch (const TCatalogError &e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(refusal(text(kLargestShopEntries + 2)).find("more than 5000 brands and leathers"), std::string::npos);
  const std::string parsed = refusal(text(kLargestShopEntries + 1));
  EXPECT_FALSE(parsed.empty());
  EXPECT_EQ(parsed.find("more than 5000"), std::string::npos) << parsed;
}

}  // namespace
}  // namespace quillon::test
