/*
 * Holds the leather panel's choice of shop, brand and row, edits the catalog behind it, and
 * supplies the texts, swatch pictures and frame geometry its windows use. The selected shop lives
 * in the editor's catalog state, while brand and row are plain indexes that are checked again at
 * each lookup. Row 0 holds no leather, so row i stands for entry i - 1 of the brand. Choosing a
 * shop resets the brand and row, and choosing a brand releases pictures no longer needed. Edits
 * mark the shop as modified, and deletions take the object out of its list before the dictionary
 * or the destructor disposes of it.
 */
#include "library/leather_panel_model.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

#include "library/catalog_commands.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/picture_reader.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon {

namespace {

const QString kNoName = QStringLiteral("No name");

// A name of blanks alone counts as empty: "  " becomes "No name", and " Calf " becomes "Calf".
QString nameOrDefault(const QString &typed) {
  const QString name = typed.trimmed();
  return name.isEmpty() ? kNoName : name;
}

// The phrase of the key in the chosen language, the English text when it has none.
QString phrase(const TEditor &editor, const char *key, const char *english) {
  // A translation equal to its key is treated as missing, just like an empty one.
  const QString p = editor.tr(QString::fromLatin1(key));
  return p.isEmpty() || p == QLatin1String(key) ? QString::fromLatin1(english) : p;
}

// Copies the typed fields only. The picture and HasImage are left to the callers, since a null
// picture means something different when adding and when editing.
void fillLeather(TQN_Catalog &item, const TLeatherFields &fields) {
  item.Name = nameOrDefault(fields.Name);
  item.URL = fields.URL.trimmed();
  item.Memo = fields.Memo;
  item.UnitPrice = static_cast<float>(fields.UnitPrice);
  item.UnitStr = fields.UnitStr.trimmed();
  item.Category = fields.Category;
  item.ImageDPI = fields.ImageDPI;
}

}  // namespace

QString leatherPriceText(const TQN_Catalog &item) {
  // A price of 12.5 gives "12.5 " followed by the unit. A zero or negative price counts as none,
  // and the URL takes its place.
  if (item.UnitPrice > 0.0f)
    return QString::number(static_cast<double>(item.UnitPrice), 'g', 15) + QLatin1Char(' ') + item.UnitStr;
  return item.URL;
}

QImage leatherPlaceholderPicture() {
  QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromRgba(0xFF808080));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine));
  p.drawLine(QPointF(0, 0), QPointF(50, 50));
  p.drawLine(QPointF(50, 0), QPointF(0, 50));
  return image;
}

QImage swatchPicture(const QImage &picture) {
  // The shorter side decides, so small pictures are never enlarged, and a null picture comes back
  // null.
  if (std::min(picture.width(), picture.height()) <= kSwatchPictureSide) return picture;
  // The shorter side becomes kSwatchPictureSide and the longer one keeps its proportion: a picture
  // twice as wide as high ends up twice that side in width. The swatch is therefore covered
  // without gaps.
  return picture.scaled(kSwatchPictureSide, kSwatchPictureSide, Qt::KeepAspectRatioByExpanding,
                        Qt::SmoothTransformation);
}

// A picture in memory wins over the cache file. The file is named only for an item that has an
// image, so an item with neither gives a source with both parts empty. loadSwatchPicture can then
// work from the source without the item.
TSwatchSource swatchSourceOf(TQN_Catalog &item) {
  if (item.hasBrushBitmap()) return {*item.BrushBitmap(), QString()};
  return {QImage(), item.HasImage ? item.getCacheFileName() : QString()};
}

QImage loadSwatchPicture(const TSwatchSource &source) {
  // With neither a picture nor a file, the null picture passes straight through.
  if (!source.Picture.isNull() || source.CacheFile.isEmpty()) return swatchPicture(source.Picture);
  try {
    return swatchPicture(readPictureFileWithin(source.CacheFile, kLargestSwatchPixels));
  } catch (const std::runtime_error &) {
    return {};  // a missing or damaged cache file: the swatch shows no picture
  }
}

TLeatherInfo leatherInfo(const TQN_CatalogShop &shop, const TQN_CatalogGroup &brand, const TQN_Catalog *item) {
  TLeatherInfo info;
  info.ShopURL = shop.URL;
  info.ShopHint = shop.Memo;
  info.BrandURL = brand.URL;
  info.BrandHint = brand.Memo;
  if (item) {
    info.PriceText = leatherPriceText(*item);
    info.LeatherURL = item->URL;
    info.Memo = item->Memo;
  }
  // The memo falls back from leather to brand to shop, and the first that isn't empty is shown.
  // The same applies when no leather is given.
  if (info.Memo.isEmpty()) info.Memo = brand.Memo;
  if (info.Memo.isEmpty()) info.Memo = shop.Memo;
  info.ShopUnderlined = !info.ShopURL.isEmpty();
  info.BrandUnderlined = !info.BrandURL.isEmpty();
  // The underline follows the link and not the price, so a leather with a price but no URL shows
  // plain text.
  info.PriceUnderlined = !info.LeatherURL.isEmpty();
  return info;
}

// Here i is the row and n the row count including row 0. With n = 4, row 1 can only move down, row
// 3 only up, and row 2 both ways. Row 0 and -1 allow nothing.
TLeatherMenuState leatherMenuState(int i, int n) {
  TLeatherMenuState s;
  s.MoveUp = i > 1;
  s.MoveDown = i > 0 && i < n - 1;
  s.Edit = s.Delete = i > 0;
  return s;
}

std::vector<TGUID> getLeatherGUIDsInUse(const TEditor &editor) {
  std::vector<TGUID> guids;
  for (const TQN_Path *shape : editor.doc().PathList()) {
    if (shape->FCatalogGUID.isEmpty()) continue;
    // Each GUID is listed once, in order of first use: shapes with A, B, A give A, B.
    if (std::find(guids.begin(), guids.end(), shape->FCatalogGUID) == guids.end())
      guids.push_back(shape->FCatalogGUID);
  }
  return guids;
}

// --- TLeatherPanelModel ---

TLeatherPanelModel::TLeatherPanelModel(TEditor &editor) : FEditor(editor) {
  // The indexes are set directly and not through chooseBrand, so building the model releases no
  // pictures.
  if (shop() && !shop()->Items.empty()) {
    FBrandIndex = 0;
    FItemIndex = 0;
  }
}

TCatalogState &TLeatherPanelModel::state() const { return catalogState(FEditor); }
TQN_CatalogDict &TLeatherPanelModel::dict() const { return state().Dict; }
TQN_CatalogShop *TLeatherPanelModel::shop() const { return state().SelectedShop; }

// The index is checked against the current list on every call, so -1 or an index past the end
// gives null and not a bad access.
TQN_CatalogGroup *TLeatherPanelModel::brand() const {
  TQN_CatalogShop *s = shop();
  if (!s || FBrandIndex < 0 || FBrandIndex >= static_cast<int>(s->Items.size())) return nullptr;
  return s->Items[static_cast<std::size_t>(FBrandIndex)].get();
}

// Row 0 counts even without a brand, so the result is at least 1.
int TLeatherPanelModel::itemCount() const {
  const TQN_CatalogGroup *b = brand();
  return 1 + (b ? static_cast<int>(b->Items.size()) : 0);
}

TQN_Catalog *TLeatherPanelModel::itemAt(int i) const {
  const TQN_CatalogGroup *b = brand();
  // With three leathers, rows 1 to 3 give entries 0 to 2; rows 0, 4 and -1 give null.
  if (!b || i < 1 || i > static_cast<int>(b->Items.size())) return nullptr;
  return b->Items[static_cast<std::size_t>(i - 1)].get();
}

int TLeatherPanelModel::shopIndex() const {
  const auto &shops = dict().Shops();
  for (std::size_t i = 0; i < shops.size(); ++i)
    if (shops[i].get() == shop()) return static_cast<int>(i);
  // Reached when no shop is selected, because a null pointer matches no entry. chooseShop takes -1
  // as "none".
  return -1;
}

void TLeatherPanelModel::chooseShop(int index) {
  const auto &shops = dict().Shops();
  const bool valid = index >= 0 && index < static_cast<int>(shops.size());
  state().SelectedShop = valid ? shops[static_cast<std::size_t>(index)].get() : nullptr;
  // The old index belonged to the previous shop, so it is dropped first. A shop without brands
  // keeps -1.
  FBrandIndex = -1;
  FItemIndex = 0;
  if (shop() && !shop()->Items.empty()) chooseBrand(0);
}

void TLeatherPanelModel::chooseBrand(int index) {
  TQN_CatalogShop *s = shop();
  FBrandIndex = s && index >= 0 && index < static_cast<int>(s->Items.size()) ? index : -1;
  FItemIndex = 0;
  // Must follow the new index, because the release is told which brand is now chosen.
  releaseUnusedLeatherImages();
}

// An index out of range gives -1, no row at all, which differs from row 0.
void TLeatherPanelModel::chooseItem(int index) { FItemIndex = index >= 0 && index < itemCount() ? index : -1; }

void TLeatherPanelModel::markModified(TQN_CatalogShop *s) {
  if (s) s->IsModified = true;
}

TQN_CatalogShop *TLeatherPanelModel::addShop(const TCatalogEntryFields &fields) {
  auto created = std::make_unique<TQN_CatalogShop>();
  created->Name = nameOrDefault(fields.Name);
  created->URL = fields.URL.trimmed();
  created->Memo = fields.Memo;
  created->IsModified = true;
  TQN_CatalogShop *added = dict().addShop(std::move(created));
  // Relies on the dictionary placing the new shop last.
  chooseShop(static_cast<int>(dict().Shops().size()) - 1);
  return added;
}

TQN_CatalogGroup *TLeatherPanelModel::addBrand(const TCatalogEntryFields &fields) {
  TQN_CatalogShop *s = shop();
  if (!s) return nullptr;
  auto created = std::make_unique<TQN_CatalogGroup>();
  created->Name = nameOrDefault(fields.Name);
  created->URL = fields.URL.trimmed();
  created->Memo = fields.Memo;
  // Taken before the move empties `created`. The pointer stays valid as the list grows, because
  // the list holds owning pointers and not the brands themselves.
  TQN_CatalogGroup *added = created.get();
  s->Items.push_back(std::move(created));
  markModified(s);
  chooseBrand(static_cast<int>(s->Items.size()) - 1);
  return added;
}

// The shop is tested first because brand() is null without a shop too; the other order would ask
// for a brand when a shop is what's needed.
bool TLeatherPanelModel::canAddLeather() {
  // These two texts stand as they are in every language.
  if (!shop()) {
    FEditor.ui().messageBox(QString(), QStringLiteral("Please make a shop first."));
    return false;
  }
  if (!brand()) {
    FEditor.ui().messageBox(QString(), QStringLiteral("Please make a brand first."));
    return false;
  }
  return true;
}

TQN_Catalog *TLeatherPanelModel::addLeather(const TLeatherFields &fields, const QImage &picture) {
  TQN_CatalogShop *s = shop();
  TQN_CatalogGroup *b = brand();
  if (!s || !b) return nullptr;
  auto created = std::make_unique<TQN_Catalog>();
  fillLeather(*created, fields);
  if (!picture.isNull()) {
    created->setBrushBitmap(picture);
    created->HasImage = true;
  }
  TQN_Catalog *added = created.get();
  b->Items.push_back(std::move(created));
  // Called once the leather is in its brand, so the dictionary finds it among the shop's items.
  // The chosen row stays as it was.
  dict().registerShop(*s);
  markModified(s);
  return added;
}

void TLeatherPanelModel::editShop(const TCatalogEntryFields &fields) {
  TQN_CatalogShop *s = shop();
  if (!s) return;
  s->Name = fields.Name;
  s->URL = fields.URL;
  s->Memo = fields.Memo;
  markModified(s);
  // Choosing the same shop again returns the panel to its first brand and row 0.
  chooseShop(shopIndex());
}

void TLeatherPanelModel::editBrand(const TCatalogEntryFields &fields) {
  TQN_CatalogGroup *b = brand();
  if (!b) return;
  b->Name = fields.Name;
  b->URL = fields.URL;
  b->Memo = fields.Memo;
  markModified(shop());
  chooseBrand(FBrandIndex);
}

void TLeatherPanelModel::editLeather(const TLeatherFields &fields, const QImage &picture) {
  TQN_Catalog *item = chosenItem();
  if (!item) return;
  fillLeather(*item, fields);
  // A null picture means "keep the present one", so neither the picture nor HasImage is touched.
  if (!picture.isNull()) {
    dict().changeCatalogPicture(*item, picture);
    item->HasImage = true;
  }
  // The shop is looked up from the leather itself, so the mark lands on its owner whatever shop is
  // selected.
  markModified(dict().findShopByCatalogItem(item));
  FEditor.ui().refreshCanvas();
}

bool TLeatherPanelModel::deleteShop() {
  TQN_CatalogShop *s = shop();
  if (!s) return false;
  if (!FEditor.ui().confirmRemoval(
          QStringLiteral("deleteCatalog"),
          phrase(FEditor, "deleteCatalog",
                 "Are you sure to delete the following catalog?(WARNING: All the items in this catalog are also "
                 "deleted!!)") +
              QStringLiteral("\r\n") + s->Name))
    return false;
  // Must be read now: once the shop has left the dictionary its index can't be found.
  const int index = shopIndex();
  // `removed` keeps the shop alive until its file name has been read below.
  std::unique_ptr<TQN_CatalogShop> removed = dict().deleteShop(s);
  state().SelectedShop = nullptr;
  const int count = static_cast<int>(dict().Shops().size());
  // The next shop slides into the freed index. Deleting index 2 of three chooses 1, and deleting
  // the sole shop gives -1, which selects none.
  chooseShop(index < count ? index : count - 1);
  const QString file = QDir(QDir(FEditor.catalogPath()).filePath(QStringLiteral("v2"))).filePath(removed->getFileName());
  if (QFile::exists(file)) QFile::remove(file);  // a file that cannot be deleted stays
  removed.reset();
  FEditor.ui().refreshCanvas();
  return true;
}

bool TLeatherPanelModel::deleteBrand() {
  TQN_CatalogShop *s = shop();
  TQN_CatalogGroup *b = brand();
  if (!s || !b) return false;
  if (!FEditor.ui().confirmRemoval(
          QStringLiteral("deleteCatalog"),
          phrase(FEditor, "deleteCatalog",
                 "Are you sure to delete the following catalog?(WARNING: All the items in this catalog are also "
                 "deleted!!)") +
              QStringLiteral("\r\n") + b->Name))
    return false;
  const int index = FBrandIndex;
  auto at = s->Items.begin() + index;
  // Moved out before the erase, which would otherwise destroy the brand while deleteGroup still
  // needs it.
  std::unique_ptr<TQN_CatalogGroup> removed = std::move(*at);
  s->Items.erase(at);
  markModified(s);
  const int count = static_cast<int>(s->Items.size());
  // The neighbour is chosen as in deleteShop: deleting index 0 of three keeps 0, now the former
  // second brand.
  chooseBrand(index < count ? index : count - 1);
  dict().deleteGroup(*removed);
  removed.reset();
  FEditor.ui().refreshCanvas();
  return true;
}

bool TLeatherPanelModel::deleteLeather() {
  TQN_CatalogGroup *b = brand();
  TQN_Catalog *item = chosenItem();
  if (!b || !item) return false;
  if (!FEditor.ui().confirmRemoval(
          QStringLiteral("deleteLeather"),
          phrase(FEditor, "deleteLeather", "Are you sure to delete the following leather?") +
              QStringLiteral("\r\n") + item->Name))
    return false;
  auto at = b->Items.begin() + (FItemIndex - 1);
  std::unique_ptr<TQN_Catalog> removed = std::move(*at);
  b->Items.erase(at);
  // No row stays chosen, whereas deleting a shop or brand moves on to a neighbour.
  FItemIndex = -1;
  // Ownership passes to the dictionary here, so `removed` and `item` must not be used afterwards.
  dict().deleteCatalog(std::move(removed));
  markModified(shop());
  FEditor.ui().refreshCanvas();
  return true;
}

bool TLeatherPanelModel::moveUp() {
  TQN_CatalogGroup *b = brand();
  const int i = FItemIndex;
  // Row 1 is already the first leather. Row 3 swaps entries 2 and 1 and becomes row 2, so the
  // choice follows the moved leather.
  if (!b || i < 2 || i >= itemCount()) return false;
  std::swap(b->Items[static_cast<std::size_t>(i - 1)], b->Items[static_cast<std::size_t>(i - 2)]);
  FItemIndex = i - 1;
  markModified(shop());
  return true;
}

bool TLeatherPanelModel::moveDown() {
  TQN_CatalogGroup *b = brand();
  const int i = FItemIndex;
  // With three leathers itemCount() is 4: row 2 swaps entries 1 and 2 and becomes row 3, while row
  // 3 is last and stays.
  if (!b || i < 1 || i >= itemCount() - 1) return false;
  std::swap(b->Items[static_cast<std::size_t>(i - 1)], b->Items[static_cast<std::size_t>(i)]);
  FItemIndex = i + 1;
  markModified(shop());
  return true;
}

void TLeatherPanelModel::releaseUnusedLeatherImages() {
  // The GUIDs are collected afresh each time, because the shapes may have changed since the last
  // release. The brand passed along is null when none is chosen.
  const std::vector<TGUID> inUse = getLeatherGUIDsInUse(FEditor);
  dict().releaseUnusedImages(brand(), &inUse);
}

// --- The catalog item editor's geometry ---

double rulerArmLength(double lengthMm, double dpi) { return lengthMm / 25.4 * dpi; }

// Tests the whole square spanned by the two lines, edges included, so a point between the arms
// counts as well.
bool TRulerLines::contains(QPointF p) const {
  return p.x() >= HStart.x() && p.x() <= HStart.x() + Length && p.y() >= VStart.y() && p.y() <= VStart.y() + Length;
}

// `length` is the full line and not half of it: centre (100, 100) with length 40 puts HStart at
// (80, 100) and VStart at (100, 80).
TRulerLines layoutRuler(QPointF centre, double length) {
  TRulerLines r;
  r.Length = length;
  r.HStart = {centre.x() - length / 2.0, centre.y()};
  r.VStart = {centre.x(), centre.y() - length / 2.0};
  return r;
}

QRectF maximizeFrame(const QRectF &frame, QSize picture) {
  if (frame.height() > frame.width()) return {frame.topLeft(), QSizeF(frame.width(), frame.width())};
  return {frame.topLeft(), QSizeF(picture)};
}

QRectF squareFrame(const QRectF &frame) {
  const double side = std::min(frame.width(), frame.height());
  return {frame.topLeft(), QSizeF(side, side)};
}

QRectF resetFrame(QSize picture, QPointF visibleTopLeft) {
  // Each side is capped at 400 on its own, so a 640 x 300 picture gives a 400 x 300 frame.
  const double w = picture.width() < 400 ? picture.width() : 400;
  const double h = picture.height() < 400 ? picture.height() : 400;
  return {visibleTopLeft, QSizeF(w, h)};
}

QRectF frameInsidePicture(const QRectF &frame, QSize picture) {
  if (picture.isEmpty()) return frame;
  const double w = std::min(frame.width(), double(picture.width()));
  const double h = std::min(frame.height(), double(picture.height()));
  // The size was cut down first, so the upper bound can't fall below 0, as std::clamp requires. A
  // frame 300 wide at left 500 in a picture 640 wide moves to 340.
  const double x = std::clamp(frame.left(), 0.0, picture.width() - w);
  const double y = std::clamp(frame.top(), 0.0, picture.height() - h);
  return {x, y, w, h};
}

QRectF bringFrameToView(const QRectF &frame, QPointF visibleTopLeft) { return {visibleTopLeft, frame.size()}; }

TRulerLines centreRulerIn(const QRectF &frame, double length) { return layoutRuler(frame.center(), length); }

QImage turnPicture(const QImage &picture, double degrees) {
  if (picture.isNull()) return picture;
  QTransform turn;
  turn.rotate(degrees);
  // The format carries alpha, so the corners a slanted turn leaves uncovered are transparent. The
  // result grows to hold the whole turned picture.
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).transformed(turn, Qt::SmoothTransformation);
}

QImage cutFramePicture(const QImage &picture, const QRectF &frame) {
  // The edges are rounded and not the size, so two frames that share an edge also share it in
  // pixels. Left 10.4 with width 20.3 gives 10 to 31, which is 21 pixels.
  const int left = static_cast<int>(std::lround(frame.left()));
  const int top = static_cast<int>(std::lround(frame.top()));
  const int right = static_cast<int>(std::lround(frame.left() + frame.width()));
  const int bottom = static_cast<int>(std::lround(frame.top() + frame.height()));
  // A frame that rounds to nothing gives a null picture. A null source must stop here too, since
  // the clamps below need at least one row and column.
  if (right <= left || bottom <= top || picture.isNull()) return {};
  // Both pictures then have 32-bit pixels of the same layout, so rows can be read as QRgb and
  // copied unchanged.
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage cut(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
  // Each pixel of the cut is the picture's pixel there, or beyond the picture's edge the
  // nearest edge pixel: the leather repeats this picture, and a band of anything else
  // would show as a seam between the copies.
  const int lastX = source.width() - 1;
  const int lastY = source.height() - 1;
  for (int y = 0; y < cut.height(); ++y) {
    // With top = -2, rows 0 to 2 of the cut all read row 0 of the picture.
    const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(top + y, 0, lastY)));
    auto *to = reinterpret_cast<QRgb *>(cut.scanLine(y));
    for (int x = 0; x < cut.width(); ++x) to[x] = from[std::clamp(left + x, 0, lastX)];
  }
  return cut;
}

// An empty result means the item is accepted. When both are missing, the name is asked for first.
QString catalogItemRefusal(const QString &name, bool hasPicture) {
  if (name.trimmed().isEmpty()) return QStringLiteral("Please input the name.");
  if (!hasPicture) return QStringLiteral("Leather image is not loaded yet.");
  return {};
}

}  // namespace quillon
