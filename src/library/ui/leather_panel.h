#pragma once
// TLeatherPanel: the leather tab of the right-hand tab control. From top to bottom the
// shop, brand and leather choosers, each under a caption with the buttons "+", "..." and
// "-"; the leather list lbLeatherItems shows "-" and then one swatch (name over picture)
// per leather of the chosen brand, with the pop-up menu pmLeatherItems; under it the shop
// and brand addresses, the price and the memo of the chosen entry.
//
// A click on a swatch puts that leather on the selected shapes (leather_simulator.h).
// Every change of the catalog is written at once through saveShopCatalogs.
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "library/leather_panel_model.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace quillon {

class TEditor;
class TfrmCatalogItem;
class TCatalogEntryDialog;
class TLeatherSwatch;

class TLeatherPanel : public QWidget {
  Q_OBJECT
 public:
  TLeatherPanel(TEditor &editor, QWidget *parent);

  // Shows the catalog again when its shops changed behind the panel (an import).
  void sync();
  // Rebuilds every chooser and the list from the model's choices.
  void showAll();

  TLeatherPanelModel &model() { return FModel; }
  TfrmCatalogItem *itemEditor() const { return frmCatalogItem; }
  QListWidget *list() const { return lbLeatherItems; }
  QMenu *popupMenu() const { return pmLeatherItems; }

  QComboBox *cmbLeatherShop = nullptr;
  QComboBox *cmbLeatherBrand = nullptr;
  QToolButton *sbLeather_addShop = nullptr, *sbLeather_editShop = nullptr, *sbLeather_deleteShop = nullptr;
  QToolButton *sbLeather_addBrand = nullptr, *sbLeather_editBrand = nullptr, *sbLeather_deleteBrand = nullptr;
  QToolButton *sbLeather_addLeather = nullptr, *sbLeather_editLeather = nullptr, *sbLeather_deleteLeather = nullptr;
  QLabel *lblShopURL = nullptr;
  QLabel *lblBrandURL = nullptr;
  QLabel *lblLeatherPrice = nullptr;
  QPlainTextEdit *memoLeatherDescription = nullptr;

  // The commands of the buttons and the pop-up menu.
  void addShop();
  void editShop();
  void deleteShop();
  void addBrand();
  void editBrand();
  void deleteBrand();
  void addLeather();
  void editLeather();
  void deleteLeather();
  void moveUp();
  void moveDown();

 signals:
  // The drawing may have changed (a leather put on shapes, a leather edited or deleted).
  void changed();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QString phrase(const char *key, const char *english) const;
  // Runs a command guarded, writes the catalog when asked, shows the result.
  void run(const char *what, bool save, const std::function<void()> &body);
  void fillShops();
  void fillBrands();
  void fillList();
  TLeatherSwatch *addLeatherListItem(const QString &name, bool placeholder);
  // Reads and scales the swatch pictures of the list's leathers (entries 1, 2, ...) on the
  // task pool and gives each to its swatch as it comes.
  void loadSwatchPictures(std::vector<TSwatchSource> sources);
  void showChosenEntry();
  void swatchClicked(int row);
  void preparePopup();
  // The leather dialog's fields and cut picture.
  TLeatherFields editorFields() const;

  TEditor &FEditor;
  TLeatherPanelModel FModel;
  QListWidget *lbLeatherItems = nullptr;
  QMenu *pmLeatherItems = nullptr;
  QAction *miLeather_MoveUp = nullptr, *miLeather_MoveDown = nullptr;
  QAction *miLeather_Edit = nullptr, *miLeather_Delete = nullptr;
  TCatalogEntryDialog *frmCatalogShop = nullptr;
  TCatalogEntryDialog *frmCatalogGroup = nullptr;
  TfrmCatalogItem *frmCatalogItem = nullptr;
  // What the shop chooser showed last, to see a change of the catalog's shops.
  std::vector<const void *> FShownShops;
  bool FFilling = false;
  // Counts the fillings of the list; the swatch pictures of an earlier one are dropped.
  std::shared_ptr<std::atomic<int>> FListRound = std::make_shared<std::atomic<int>>(0);
};

}  // namespace quillon
