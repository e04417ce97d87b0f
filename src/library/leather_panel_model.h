#pragma once
// The leather library panel without its widgets: the chosen shop, brand and list entry,
// the texts the panel shows for them, and the commands on shops, brands and leathers.
// The panel shows the catalog of the editor (catalog_commands.h); the shop box lists the
// catalog's shops in order and its choice is TCatalogState::SelectedShop.
//
// Also here: the geometry of the catalog item editor (crop frame, ruler, turning and the
// cut of the brush picture), so that the dialog only shows it.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

#include "library/catalog_model.h"

namespace quillon {

class TEditor;
struct TCatalogState;

// The price label: a positive price in shortest decimal form (up to 15 significant
// digits, "." as separator), a space and the unit; otherwise the leather's address.
QString leatherPriceText(const TQN_Catalog &item);

// The brush picture of the list's first entry "-": 50 x 50 opaque grey, a black cross
// corner to corner.
QImage leatherPlaceholderPicture();

// A swatch of the leather list is as wide as the panel and 73 pixels high; a leather's
// picture is scaled once (off the UI thread) to cover a square of this side, and the
// swatch crops and scales that small copy to its own size.
inline constexpr int kSwatchPictureSide = 256;
// The small copy of a leather picture for its swatch: scaled down, aspect kept, until its
// shorter side is kSwatchPictureSide; a picture no larger stays as it is.
QImage swatchPicture(const QImage &picture);
// Where a swatch's picture comes from: the leather's picture in memory, else its file in
// the image cache (neither for a leather without a picture). Reads nothing from the cache.
struct TSwatchSource {
  QImage Picture;
  QString CacheFile;
};
TSwatchSource swatchSourceOf(TQN_Catalog &item);
// The swatch picture of a source, read from the cache file where it must (null when that
// cannot be read). Runs on any thread.
QImage loadSwatchPicture(const TSwatchSource &source);

// What the panel shows under the list for the chosen entry.
struct TLeatherInfo {
  QString ShopURL, ShopHint;
  QString BrandURL, BrandHint;
  QString PriceText, LeatherURL;
  QString Memo;
  bool ShopUnderlined = false, BrandUnderlined = false, PriceUnderlined = false;
};
// The texts for a shop, a brand and a leather (null: the placeholder). The memo falls back
// from leather to brand to shop.
TLeatherInfo leatherInfo(const TQN_CatalogShop &shop, const TQN_CatalogGroup &brand, const TQN_Catalog *item);

// The fields of the shop and brand dialogs.
struct TCatalogEntryFields {
  QString Name, URL, Memo;
};
// The fields of the catalog item editor.
struct TLeatherFields {
  QString Name, URL, Memo;
  double UnitPrice = 0.0;
  QString UnitStr;
  QString Category;
  float ImageDPI = 300.0f;
};

// Which entries of the list's pop-up menu are enabled for list index i of n entries.
struct TLeatherMenuState {
  bool MoveUp = false, MoveDown = false, Edit = false, Delete = false;
};
TLeatherMenuState leatherMenuState(int i, int n);

// The leather GUIDs the document's shapes wear, each once, in order of first use.
std::vector<TGUID> getLeatherGUIDsInUse(const TEditor &editor);

// The panel's choices and commands. The list's entry 0 is the placeholder; entry i >= 1
// shows leather i - 1 of the chosen brand.
class TLeatherPanelModel {
 public:
  explicit TLeatherPanelModel(TEditor &editor);

  TCatalogState &state() const;
  TQN_CatalogDict &dict() const;
  TQN_CatalogShop *shop() const;
  TQN_CatalogGroup *brand() const;
  int brandIndex() const { return FBrandIndex; }
  // The chosen list entry; -1 when none.
  int itemIndex() const { return FItemIndex; }
  // The number of list entries: the placeholder and the brand's leathers.
  int itemCount() const;
  // The leather of list entry i (null for the placeholder and out of range).
  TQN_Catalog *itemAt(int i) const;
  TQN_Catalog *chosenItem() const { return itemAt(FItemIndex); }
  int shopIndex() const;

  // Choosing: a shop chooses its first brand; a brand chooses the placeholder and drops
  // the loaded pictures that neither that brand nor the drawing shows.
  void chooseShop(int index);
  void chooseBrand(int index);
  void chooseItem(int index);

  // Adding: the name is trimmed, "No name" when empty; the new entry is chosen (a new
  // leather is appended without moving the choice).
  TQN_CatalogShop *addShop(const TCatalogEntryFields &fields);
  TQN_CatalogGroup *addBrand(const TCatalogEntryFields &fields);
  // Whether a leather can be added; shows "Please make a shop first." or "Please make a
  // brand first." when not.
  bool canAddLeather();
  TQN_Catalog *addLeather(const TLeatherFields &fields, const QImage &picture);

  // Editing copies shop and brand fields as typed; a leather's as when adding. A null
  // picture keeps the leather's picture.
  void editShop(const TCatalogEntryFields &fields);
  void editBrand(const TCatalogEntryFields &fields);
  void editLeather(const TLeatherFields &fields, const QImage &picture);

  // Deleting asks first; false when nothing was deleted.
  bool deleteShop();
  bool deleteBrand();
  bool deleteLeather();

  bool moveUp();
  bool moveDown();

  // Drops loaded pictures of leathers outside the chosen brand that no shape wears.
  void releaseUnusedLeatherImages();

 private:
  void markModified(TQN_CatalogShop *shop);

  TEditor &FEditor;
  int FBrandIndex = -1;
  int FItemIndex = -1;
};

// --- The catalog item editor's geometry (picture pixels) ---

// The ruler's arm length in pixels: the length in millimetres at the resolution.
double rulerArmLength(double lengthMm, double dpi);
// The two ruler lines about their crossing point c with arm length L: the horizontal one
// from (c.x - L/2, c.y), the vertical one from (c.x, c.y - L/2).
struct TRulerLines {
  QPointF HStart, VStart;
  double Length = 0.0;
  QPointF centre() const { return {VStart.x(), HStart.y()}; }
  // Whether p lies in the square the two lines span (bounds included).
  bool contains(QPointF p) const;
};
TRulerLines layoutRuler(QPointF centre, double length);

// "Maximize": a frame higher than wide becomes square; otherwise it takes the picture's
// size at the same position.
QRectF maximizeFrame(const QRectF &frame, QSize picture);
// "Square": the longer side becomes the shorter one.
QRectF squareFrame(const QRectF &frame);
// "Reset": each side the picture's, at most 400; then at the visible top-left.
QRectF resetFrame(QSize picture, QPointF visibleTopLeft);
// The frame moved, and where the picture is smaller cut, to lie inside the picture, so
// that what it cuts is all picture; a frame inside already stays as it is.
QRectF frameInsidePicture(const QRectF &frame, QSize picture);
// "Bring To View": the frame at the visible top-left, the ruler centred in it.
QRectF bringFrameToView(const QRectF &frame, QPointF visibleTopLeft);
TRulerLines centreRulerIn(const QRectF &frame, double length);

// The picture turned by degrees about its centre, grown to the turned picture's bounds.
QImage turnPicture(const QImage &picture, double degrees);
// The frame's rectangle of the picture, each edge rounded to the nearest pixel; parts
// outside the picture repeat its nearest edge pixels. Null when the rounded frame is empty.
QImage cutFramePicture(const QImage &picture, const QRectF &frame);
// Why OK is refused ("Please input the name.", "Leather image is not loaded yet."), or
// empty when the editor may close.
QString catalogItemRefusal(const QString &name, bool hasPicture);

}  // namespace quillon
