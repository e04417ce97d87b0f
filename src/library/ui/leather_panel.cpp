/*
 * Lets the user choose a shop, a brand and a leather, edit that catalog, and put a leather on
 * shapes. FModel holds the choices; the widgets are refilled from it, and FFilling keeps the
 * choosers' change handlers quiet meanwhile. An editing command asks its dialog if it needs one,
 * then goes through run, which changes the model, saves, refills everything and emits changed.
 * Swatch pictures are loaded on a background task and posted back to the UI thread, where
 * FListRound tells pictures for the present list from those of an earlier one.
 */
#include "library/ui/leather_panel.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "library/catalog_commands.h"
#include "library/leather_simulator.h"
#include "library/ui/catalog_item.h"
#include "platform/task_pool.h"
#include "platform/ui_thread.h"
#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/ui/language_ui.h"

namespace quillon {

// The shop dialog ("New Catalog") and the brand dialog ("Catalog Group"): name, address
// and memo. Each is made once and keeps what its fields last held.
class TCatalogEntryDialog : public QDialog {
 public:
  // The phrase lookup is passed in because the dialog knows no editor; it is used only during
  // construction and not kept. Labels and buttons also carry their phrase key, so a text can be
  // traced back to its phrase later.
  TCatalogEntryDialog(const QString &name, const QString &caption, const std::function<QString(const char *, const char *)> &phrase,
                      QWidget *parent)
      : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edURL = new QLineEdit(this);
    edURL->setObjectName(QStringLiteral("edURL"));
    memoMemo = new QPlainTextEdit(this);
    memoMemo->setObjectName(QStringLiteral("memoMemo"));
    auto *form = new QFormLayout(this);
    form->addRow(keyedLabel(phrase("lblCatalogName", "Name:"), QStringLiteral("lblCatalogName"), this), edName);
    form->addRow(keyedLabel(phrase("lblCatalogURL", "URL:"), QStringLiteral("lblCatalogURL"), this), edURL);
    form->addRow(keyedLabel(phrase("lblCatalogMemo", "Memo:"), QStringLiteral("lblCatalogMemo"), this), memoMemo);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(phrase("btnCatalogOK", "OK"), QDialogButtonBox::AcceptRole)
        ->setProperty(kPhraseKeyProperty, QStringLiteral("btnCatalogOK"));
    buttons->addButton(phrase("btnCatalogCancel", "Cancel"), QDialogButtonBox::RejectRole)
        ->setProperty(kPhraseKeyProperty, QStringLiteral("btnCatalogCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    resize(420, 260);
  }
  TCatalogEntryFields fields() const { return {edName->text(), edURL->text(), memoMemo->toPlainText()}; }
  // Called before an edit. The add commands do not call it, so they open with the texts of the
  // last use.
  void setFields(const QString &name, const QString &url, const QString &memo) {
    edName->setText(name);
    edURL->setText(url);
    memoMemo->setPlainText(memo);
  }

  QLineEdit *edName;
  QLineEdit *edURL;
  QPlainTextEdit *memoMemo;
};

// One swatch entry: the name on top (18 pixels high), the picture under it with margins
// 2, 2 and 5 (left, right, bottom). It takes no pointer input: clicks land on the entry.
// The picture it is given is small already (swatchPicture); it is scaled to the entry's
// size once, when it comes and when that size changes, not on every repaint.
class TLeatherSwatch : public QWidget {
 public:
  // The swatch covers its whole list entry. Without this attribute it would take the mouse itself,
  // and the list would not emit itemClicked for it.
  TLeatherSwatch(const QString &name, QWidget *parent) : QWidget(parent), FName(name) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // FShown must be dropped here: paintEvent compares sizes only, so a new picture in an unchanged
  // area would otherwise leave the old one on screen.
  void setPicture(const QImage &picture) {
    FPicture = picture;
    FShown = QImage();
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.drawText(QRect(2, 0, width() - 4, 18), Qt::AlignLeft | Qt::AlignVCenter, FName);
    // In an entry 96 pixels high and 200 wide the picture area is 196 by 73 (96 - 18 - 5). While
    // no picture has come, only the name is drawn.
    const QRect area(2, 18, width() - 4, height() - 18 - 5);
    if (FPicture.isNull() || area.isEmpty()) return;
    if (FShown.size() != area.size()) {
      // Scales the picture until it covers the area, then cuts the middle out. For a 100 by 100
      // picture and an area of 196 by 73, the scaled picture is 196 by 196 and the cut starts at y
      // = (196 - 73) / 2 = 61, so rows 61 to 133 are shown.
      const QImage scaled = FPicture.scaled(area.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      FShown = scaled.copy((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2, area.width(),
                           area.height());
    }
    p.drawImage(area.topLeft(), FShown);
  }

 private:
  QString FName;
  QImage FPicture;
  QImage FShown;  // FPicture cropped and scaled to the picture area
};

namespace {

QToolButton *smallButton(const char *name, const char *text, QWidget *parent) {
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QString::fromLatin1(text));
  b->setFixedSize(24, 22);
  return b;
}

// Changes the look only. Whether a click opens anything is decided by the label's "url" property
// in eventFilter.
void setUnderlined(QLabel *label, bool on) {
  QFont f = label->font();
  f.setUnderline(on);
  label->setFont(f);
  label->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace

// A missing phrase may come back from tr as an empty text or as the key itself; both give the
// English text.
QString TLeatherPanel::phrase(const char *key, const char *english) const {
  const QString p = FEditor.tr(QString::fromLatin1(key));
  return p.isEmpty() || p == QLatin1String(key) ? QString::fromLatin1(english) : p;
}

TLeatherPanel::TLeatherPanel(TEditor &editor, QWidget *parent) : QWidget(parent), FEditor(editor), FModel(editor) {
  setObjectName(QStringLiteral("pnlLeatherLibrary"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(3);
  // Takes the buttons by pointer value, so the three of a row must be created before the call that
  // lays them out.
  auto header = [&](const char *labelName, const char *english, QToolButton *add, QToolButton *edit,
                    QToolButton *del) {
    auto *row = new QHBoxLayout;
    auto *l = new QLabel(phrase(labelName, english), this);
    l->setObjectName(QString::fromLatin1(labelName));
    row->addWidget(l, 1);
    row->addWidget(add);
    row->addWidget(edit);
    row->addWidget(del);
    column->addLayout(row);
  };
  sbLeather_addShop = smallButton("sbLeather_addShop", "+", this);
  sbLeather_editShop = smallButton("sbLeather_editShop", "...", this);
  sbLeather_deleteShop = smallButton("sbLeather_deleteShop", "-", this);
  header("lblLeatherShop", "Shop:", sbLeather_addShop, sbLeather_editShop, sbLeather_deleteShop);
  cmbLeatherShop = new QComboBox(this);
  cmbLeatherShop->setObjectName(QStringLiteral("cmbLeatherShop"));
  column->addWidget(cmbLeatherShop);

  sbLeather_addBrand = smallButton("sbLeather_addBrand", "+", this);
  sbLeather_editBrand = smallButton("sbLeather_editBrand", "...", this);
  sbLeather_deleteBrand = smallButton("sbLeather_deleteBrand", "-", this);
  header("lblLeatherBrand", "Brand:", sbLeather_addBrand, sbLeather_editBrand, sbLeather_deleteBrand);
  cmbLeatherBrand = new QComboBox(this);
  cmbLeatherBrand->setObjectName(QStringLiteral("cmbLeatherBrand"));
  column->addWidget(cmbLeatherBrand);

  sbLeather_addLeather = smallButton("sbLeather_addLeather", "+", this);
  sbLeather_editLeather = smallButton("sbLeather_editLeather", "...", this);
  sbLeather_deleteLeather = smallButton("sbLeather_deleteLeather", "-", this);
  header("lblLeatherItem", "Leather:", sbLeather_addLeather, sbLeather_editLeather, sbLeather_deleteLeather);
  lbLeatherItems = new QListWidget(this);
  lbLeatherItems->setObjectName(QStringLiteral("lbLeatherItems"));
  lbLeatherItems->setContextMenuPolicy(Qt::CustomContextMenu);
  // The order is changed with "Move up" and "Move down" only, so that list and brand
  // always stay in step.
  lbLeatherItems->setDragEnabled(false);
  // Entries are up to 96 pixels high, and scrolling by whole items would jump a full swatch at a
  // time.
  lbLeatherItems->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  column->addWidget(lbLeatherItems, 1);

  auto *links = new QFormLayout;
  links->setContentsMargins(0, 0, 0, 0);
  // Makes one caption and value row. QLabel has no clicked signal, so the panel filters the
  // value's events and opens the address on release.
  auto linkLabel = [&](const char *name, const char *caption, const char *english) {
    auto *value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setProperty(kPhraseKeyProperty, QString());  // shows an address, not a phrase
    value->setTextInteractionFlags(Qt::NoTextInteraction);
    value->setWordWrap(true);
    value->installEventFilter(this);
    links->addRow(keyedLabel(phrase(caption, english), QString::fromLatin1(caption), this), value);
    return value;
  };
  lblShopURL = linkLabel("lblShopURL", "lblShopURL", "Shop URL:");
  lblBrandURL = linkLabel("lblBrandURL", "lblBrandURL", "Brand URL:");
  lblLeatherPrice = linkLabel("lblLeatherPrice", "lblLeatherPrice", "Price:");
  column->addLayout(links);
  memoLeatherDescription = new QPlainTextEdit(this);
  memoLeatherDescription->setObjectName(QStringLiteral("memoLeatherDescription"));
  memoLeatherDescription->setReadOnly(true);
  memoLeatherDescription->setMaximumHeight(80);
  column->addWidget(memoLeatherDescription);

  pmLeatherItems = new QMenu(this);
  pmLeatherItems->setObjectName(QStringLiteral("pmLeatherItems"));
  miLeather_MoveUp = pmLeatherItems->addAction(phrase("miLeather_MoveUp", "Move up"), this, [this] { moveUp(); });
  miLeather_MoveDown =
      pmLeatherItems->addAction(phrase("miLeather_MoveDown", "Move down"), this, [this] { moveDown(); });
  miLeather_Edit =
      pmLeatherItems->addAction(phrase("miLeather_Edit", "Edit leather information"), this, [this] { editLeather(); });
  miLeather_Delete =
      pmLeatherItems->addAction(phrase("miLeather_Delete", "Delete leather"), this, [this] { deleteLeather(); });
  miLeather_MoveUp->setObjectName(QStringLiteral("miLeather_MoveUp"));
  miLeather_MoveDown->setObjectName(QStringLiteral("miLeather_MoveDown"));
  miLeather_Edit->setObjectName(QStringLiteral("miLeather_Edit"));
  miLeather_Delete->setObjectName(QStringLiteral("miLeather_Delete"));

  auto phraser = [this](const char *key, const char *english) { return phrase(key, english); };
  frmCatalogShop = new TCatalogEntryDialog(QStringLiteral("frmCatalogShop"), phrase("frmCatalogShop", "New Catalog"),
                                           phraser, this);
  frmCatalogGroup = new TCatalogEntryDialog(QStringLiteral("frmCatalogGroup"),
                                            phrase("frmCatalogGroup", "Catalog Group"), phraser, this);
  frmCatalogItem = new TfrmCatalogItem(editor, this);

  // currentIndexChanged also fires when code clears, fills or sets the combo box. Without the
  // FFilling test, fillShops would enter run, which refills the combo box and so fires again. A
  // choice passes false for save because it leaves the catalog itself unchanged.
  connect(cmbLeatherShop, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (FFilling) return;
    run("cmbLeatherShopChange", false, [&] { FModel.chooseShop(i); });
  });
  connect(cmbLeatherBrand, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (FFilling) return;
    run("cmbLeatherBrandChange", false, [&] { FModel.chooseBrand(i); });
  });
  // Moving through the list, by keyboard for example, only chooses the entry and shows its
  // details; the leather is put on shapes by itemClicked alone. Going through run here would clear
  // the list while it is still reporting the row change, and would load all the pictures again.
  connect(lbLeatherItems, &QListWidget::currentRowChanged, this, [this](int row) {
    if (FFilling) return;
    FModel.chooseItem(row);
    showChosenEntry();
  });
  connect(lbLeatherItems, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { swatchClicked(lbLeatherItems->row(item)); });
  connect(lbLeatherItems, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    // The entry under the pointer becomes current first, which passes its row to the model through
    // currentRowChanged. Only then does preparePopup read the model's index. On empty space the
    // earlier choice stays, and the menu is about that one.
    if (QListWidgetItem *item = lbLeatherItems->itemAt(at)) lbLeatherItems->setCurrentItem(item);
    preparePopup();
    pmLeatherItems->popup(lbLeatherItems->viewport()->mapToGlobal(at));
  });
  connect(sbLeather_addShop, &QToolButton::clicked, this, [this] { addShop(); });
  connect(sbLeather_editShop, &QToolButton::clicked, this, [this] { editShop(); });
  connect(sbLeather_deleteShop, &QToolButton::clicked, this, [this] { deleteShop(); });
  connect(sbLeather_addBrand, &QToolButton::clicked, this, [this] { addBrand(); });
  connect(sbLeather_editBrand, &QToolButton::clicked, this, [this] { editBrand(); });
  connect(sbLeather_deleteBrand, &QToolButton::clicked, this, [this] { deleteBrand(); });
  connect(sbLeather_addLeather, &QToolButton::clicked, this, [this] { addLeather(); });
  connect(sbLeather_editLeather, &QToolButton::clicked, this, [this] { editLeather(); });
  connect(sbLeather_deleteLeather, &QToolButton::clicked, this, [this] { deleteLeather(); });

  FModel.chooseShop(FModel.shopIndex());
  showAll();
}

// Every command that changes the catalog passes true for save. Saving has a guarded call and a
// name of its own, and it comes before the refill and the signal. Since showAll clears the list,
// pointers to its items or swatches taken before run must not be used after it.
void TLeatherPanel::run(const char *what, bool save, const std::function<void()> &body) {
  guarded(FEditor.ui(), what, body);
  if (save) guarded(FEditor.ui(), "saveShopCatalogs", [&] { saveShopCatalogs(FEditor); });
  showAll();
  emit changed();
}

// Shops are compared by address and order, so other changes inside the same shops do not count.
// The stored addresses are only compared and not followed, so it does not matter if a shop has
// been destroyed since. The index test also catches a choice made in the model directly.
void TLeatherPanel::sync() {
  std::vector<const void *> shops;
  for (const auto &shop : FModel.dict().Shops()) shops.push_back(shop.get());
  if (shops == FShownShops && cmbLeatherShop->currentIndex() == FModel.shopIndex()) return;
  FModel.chooseShop(FModel.shopIndex());
  showAll();
}

void TLeatherPanel::showAll() {
  fillShops();
  fillBrands();
  fillList();
  showChosenEntry();
}

// FFilling is a plain flag that each fill method sets and then clears, so the fills must run one
// after another. Nested inside another, a fill would clear the flag too early for the outer one.
// FShownShops is renewed together with the combo box, because sync takes it as what the box shows.
void TLeatherPanel::fillShops() {
  FFilling = true;
  cmbLeatherShop->clear();
  FShownShops.clear();
  for (const auto &shop : FModel.dict().Shops()) {
    cmbLeatherShop->addItem(shop->Name);
    FShownShops.push_back(shop.get());
  }
  cmbLeatherShop->setCurrentIndex(FModel.shopIndex());
  FFilling = false;
}

void TLeatherPanel::fillBrands() {
  FFilling = true;
  cmbLeatherBrand->clear();
  // Without a shop the combo box simply stays empty.
  if (const TQN_CatalogShop *shop = FModel.shop())
    for (const auto &brand : shop->Items) cmbLeatherBrand->addItem(brand->Name);
  cmbLeatherBrand->setCurrentIndex(FModel.brandIndex());
  FFilling = false;
}

// An item constructed with the list as its parent appends itself. The hint's width can be 0
// because the list stretches its rows to the viewport; only the height counts, 70 for the
// placeholder and 96 for a leather. The list owns the swatch, so the returned pointer lasts only
// until the next clear.
TLeatherSwatch *TLeatherPanel::addLeatherListItem(const QString &name, bool placeholder) {
  auto *entry = new QListWidgetItem(lbLeatherItems);
  entry->setSizeHint(QSize(0, placeholder ? 70 : 96));
  auto *swatch = new TLeatherSwatch(name, lbLeatherItems);
  lbLeatherItems->setItemWidget(entry, swatch);
  return swatch;
}

void TLeatherPanel::fillList() {
  FFilling = true;
  lbLeatherItems->clear();
  addLeatherListItem(QStringLiteral("-"), true)->setPicture(leatherPlaceholderPicture());
  std::vector<TSwatchSource> sources;
  // Row 0 is the "-" entry, so list rows and model indexes agree. With an itemCount of 4 the
  // leathers are rows 1 to 3 and their sources are numbers 0 to 2. The sources are gathered here,
  // on the UI thread, so the worker does not have to walk the model.
  for (int i = 1; i < FModel.itemCount(); ++i) {
    TQN_Catalog *item = FModel.itemAt(i);
    addLeatherListItem(item->Name, false);
    sources.push_back(swatchSourceOf(*item));
  }
  lbLeatherItems->setCurrentRow(FModel.itemIndex());
  FFilling = false;
  // Comes last, when all rows exist, because a picture finds its swatch by row number.
  loadSwatchPictures(std::move(sources));
}

void TLeatherPanel::loadSwatchPictures(std::vector<TSwatchSource> sources) {
  // A list filled again makes the pictures still coming for the previous one pointless:
  // the worker stops at the next, and what it sent is dropped.
  const int round = ++*FListRound;
  // This return must stay below the increment: a list left with no leathers still has to end the
  // loading for the one before. If round 7 is running and a refill makes the counter 8, the worker
  // stops before its next picture, and pictures already posted for 7 are dropped.
  if (sources.empty()) return;
  QPointer<TLeatherPanel> self(this);
  // The counter is copied as a shared pointer, so it outlives the panel if the panel goes first.
  // The worker only hands self on; it is tested and followed on the UI thread.
  runInBackground([self, round, counter = FListRound, sources = std::move(sources)] {
    for (std::size_t i = 0; i < sources.size() && counter->load() == round; ++i) {
      QImage picture = loadSwatchPicture(sources[i]);
      // An unreadable picture is passed over, and its swatch goes on showing the name alone.
      if (picture.isNull()) continue;
      const int row = static_cast<int>(i) + 1;  // after the placeholder
      try {
        postToUiThread([self, round, counter, row, picture = std::move(picture)] {
          // The round is tested again because the list may have been refilled between posting and
          // running. Refills happen on this same thread, so none can come between this test and
          // setPicture.
          if (!self || counter->load() != round) return;
          QListWidget *list = self->lbLeatherItems;
          // The cast holds because addLeatherListItem gives the rows no other kind of widget.
          if (auto *swatch = static_cast<TLeatherSwatch *>(list->itemWidget(list->item(row))))
            swatch->setPicture(picture);
        });
      } catch (const std::logic_error &) {
        return;  // the application has ended
      }
    }
  });
}

void TLeatherPanel::showChosenEntry() {
  TLeatherInfo info;
  const TQN_CatalogShop *shop = FModel.shop();
  const TQN_CatalogGroup *brand = FModel.brand();
  // When there is no shop, no brand or no chosen row, info keeps its defaults, and the code below
  // replaces whatever the previous entry had left in the labels. The "-" row has index 0 and so
  // still gets its info from leatherInfo.
  if (shop && brand && FModel.itemIndex() >= 0) info = leatherInfo(*shop, *brand, FModel.chosenItem());
  lblShopURL->setText(info.ShopURL);
  lblShopURL->setToolTip(info.ShopHint);
  lblShopURL->setProperty("url", info.ShopURL);
  lblBrandURL->setText(info.BrandURL);
  lblBrandURL->setToolTip(info.BrandHint);
  lblBrandURL->setProperty("url", info.BrandURL);
  lblLeatherPrice->setText(info.PriceText);
  // The price label shows the price, but a click on it opens the leather's own address.
  lblLeatherPrice->setProperty("url", info.LeatherURL);
  setUnderlined(lblShopURL, info.ShopUnderlined);
  setUnderlined(lblBrandURL, info.BrandUnderlined);
  setUnderlined(lblLeatherPrice, info.PriceUnderlined);
  memoLeatherDescription->setPlainText(info.Memo);
}

// Acts on the "url" property that showChosenEntry sets; an object without one gives an empty text
// and nothing opens. The event is passed on either way. fromUserInput also accepts an address
// typed without its scheme.
bool TLeatherPanel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    const QString url = watched->property("url").toString();
    if (!url.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(url));
  }
  return QWidget::eventFilter(watched, event);
}

// Chooses the row itself, since a click on the entry that is already current brings no
// currentRowChanged. With no item chosen, the empty GUID is passed on. It does without run because
// the catalog is unchanged and the list needs no refill, but it emits changed since shapes may
// look different.
void TLeatherPanel::swatchClicked(int row) {
  FModel.chooseItem(row);
  showChosenEntry();
  const TQN_Catalog *item = FModel.chosenItem();
  guarded(FEditor.ui(), "listItemLeatherClick",
          [&] { listItemLeatherClick(FEditor, item ? item->GUID : TGUID::empty()); });
  emit changed();
}

// Must run before each popup: the actions keep their enabled state from last time, while the
// chosen row and the number of entries may have changed.
void TLeatherPanel::preparePopup() {
  const TLeatherMenuState s = leatherMenuState(FModel.itemIndex(), FModel.itemCount());
  miLeather_MoveUp->setEnabled(s.MoveUp);
  miLeather_MoveDown->setEnabled(s.MoveDown);
  miLeather_Edit->setEnabled(s.Edit);
  miLeather_Delete->setEnabled(s.Delete);
}

// Cancelling returns before run, so nothing is saved or refilled. The dialog lives as long as the
// panel, so its fields can still be read after exec has closed it.
void TLeatherPanel::addShop() {
  if (frmCatalogShop->exec() != QDialog::Accepted) return;
  run("sbLeather_addShopClick", true, [&] { FModel.addShop(frmCatalogShop->fields()); });
}

// The shop pointer only serves to fill the dialog. The change itself goes to the model's current
// shop, which FModel.editShop finds without being told.
void TLeatherPanel::editShop() {
  const TQN_CatalogShop *shop = FModel.shop();
  if (!shop) return;
  frmCatalogShop->setFields(shop->Name, shop->URL, shop->Memo);
  if (frmCatalogShop->exec() != QDialog::Accepted) return;
  run("sbLeather_editShopClick", true, [&] { FModel.editShop(frmCatalogShop->fields()); });
}

void TLeatherPanel::deleteShop() {
  if (!FModel.shop()) return;
  run("sbLeather_deleteShopClick", true, [&] { FModel.deleteShop(); });
}

// A brand belongs to a shop, so without one the dialog does not even open.
void TLeatherPanel::addBrand() {
  if (!FModel.shop()) return;
  if (frmCatalogGroup->exec() != QDialog::Accepted) return;
  run("sbLeather_addBrandClick", true, [&] { FModel.addBrand(frmCatalogGroup->fields()); });
}

void TLeatherPanel::editBrand() {
  const TQN_CatalogGroup *brand = FModel.brand();
  if (!brand) return;
  frmCatalogGroup->setFields(brand->Name, brand->URL, brand->Memo);
  if (frmCatalogGroup->exec() != QDialog::Accepted) return;
  run("sbLeather_editBrandClick", true, [&] { FModel.editBrand(frmCatalogGroup->fields()); });
}

// With no brand chosen, run is skipped altogether, and with it the save and the refill.
void TLeatherPanel::deleteBrand() {
  if (!FModel.brand()) return;
  run("sbLeather_deleteBrandClick", true, [&] { FModel.deleteBrand(); });
}

// Shared by adding and editing. It reads the dialog as it stands, so it is called only after exec
// has returned with the accepting button.
TLeatherFields TLeatherPanel::editorFields() const {
  TLeatherFields f;
  f.Name = frmCatalogItem->edName->text();
  f.URL = frmCatalogItem->edURL->text();
  f.Memo = frmCatalogItem->memoMemo->toPlainText();
  f.UnitPrice = frmCatalogItem->nbCatalogItemUnitPrice->value();
  f.UnitStr = frmCatalogItem->edCatalogItemUnit->text();
  f.Category = frmCatalogItem->cmbCatalogItemCategory->currentText();
  f.ImageDPI = static_cast<float>(frmCatalogItem->nbCatalogItemDPI->value());
  return f;
}

void TLeatherPanel::addLeather() {
  if (!FModel.canAddLeather()) return;
  // The dialog is reused, so the button remembered from its last use must be forgotten; otherwise
  // closing it without a button could count as a press. The same holds in editLeather.
  frmCatalogItem->resetModalResult();
  frmCatalogItem->setImage(nullptr, 300.0f);
  frmCatalogItem->setPictureOptional(false);
  // Of the text fields only the name is emptied here; address, memo, unit and price keep what the
  // dialog last held.
  frmCatalogItem->edName->clear();
  frmCatalogItem->exec();
  if (frmCatalogItem->pressedButton() != 1) return;
  run("sbLeather_addLeatherClick", true,
      [&] { FModel.addLeather(editorFields(), frmCatalogItem->croppedPicture()); });
}

void TLeatherPanel::editLeather() {
  TQN_Catalog *item = FModel.chosenItem();
  if (!item) return;
  TfrmCatalogItem &dlg = *frmCatalogItem;
  dlg.edName->setText(item->Name);
  dlg.edURL->setText(item->URL);
  dlg.memoMemo->setPlainText(item->Memo);
  dlg.nbCatalogItemUnitPrice->setValue(item->UnitPrice);
  dlg.edCatalogItemUnit->setText(item->UnitStr);
  // findText gives -1 for a category that is not in the list, and the first entry is taken
  // instead. Accepting the dialog then stores that entry's text as the category.
  const int category = dlg.cmbCatalogItemCategory->findText(item->Category);
  dlg.cmbCatalogItemCategory->setCurrentIndex(category >= 0 ? category : 0);
  if (const QImage *picture = item->BrushBitmap()) {
    dlg.setImage(picture, item->ImageDPI);
    // The frame starts out around the whole picture: for 800 by 600 it is (0, 0, 800, 600).
    dlg.setFrame(QRectF(0, 0, picture->width(), picture->height()));
    dlg.setFrameVisible(true);
    dlg.setPictureOptional(false);
  } else {
    // No picture at hand: the editor shows none, and unless one is imported the leather
    // keeps its own.
    dlg.setImage(nullptr, item->ImageDPI);
    dlg.setFrameVisible(false);
    dlg.setPictureOptional(true);
  }
  dlg.resetModalResult();
  dlg.exec();
  if (dlg.pressedButton() != 1) return;
  // The item pointer is not used once the dialog has run; the model applies the fields to the
  // leather chosen at that time.
  run("sbLeather_editLeatherClick", true, [&] { FModel.editLeather(editorFields(), dlg.croppedPicture()); });
}

void TLeatherPanel::deleteLeather() {
  if (!FModel.chosenItem()) return;
  run("sbLeather_deleteLeatherClick", true, [&] { FModel.deleteLeather(); });
}

// No limit is tested here. The menu disables the action through preparePopup, but the method is
// public, so for other callers the ends of the list are the model's concern. The refill in run
// then selects the row the model reports.
void TLeatherPanel::moveUp() {
  run("miLeather_MoveUpClick", true, [&] { FModel.moveUp(); });
}

void TLeatherPanel::moveDown() {
  run("miLeather_MoveDownClick", true, [&] { FModel.moveDown(); });
}

}  // namespace quillon
