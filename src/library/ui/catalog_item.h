#pragma once
// TfrmCatalogItem: the dialog in which the user describes one leather: name, address,
// category, unit price and unit, memo, and its picture. The picture is imported from a
// file, its resolution stated with a ruler laid over it (the ruler's arms span the ruler
// length at the stated resolution), it can be turned, and the crop frame marks the area
// that becomes the leather's brush picture. The dialog changes no catalog data: the
// leather panel fills it, shows it, reads pressedButton() and cuts croppedPicture().
#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace quillon {

class TEditor;
class TCatalogPictureView;

class TfrmCatalogItem : public QDialog {
  Q_OBJECT
 public:
  TfrmCatalogItem(TEditor &editor, QWidget *parent);

  // Shows a copy of the picture at the resolution (null: the shown picture turns grey and
  // no picture counts as given); the rotation returns to 0, the ruler is laid out again.
  void setImage(const QImage *picture, float dpi);
  void resetModalResult() { FPressedButton = 0; }
  // 0 while open, 1 after OK, 2 after Cancel.
  int pressedButton() const { return FPressedButton; }
  // Whether OK may close without any picture given (editing a leather whose picture is
  // not at hand: its own picture then stays).
  void setPictureOptional(bool optional) { FPictureOptional = optional; }
  bool hasPicture() const { return !FOrgBitmap.isNull(); }

  // The crop frame in picture pixels, and whether it is shown.
  QRectF frame() const;
  void setFrame(const QRectF &frame);
  void setFrameVisible(bool visible);
  bool frameVisible() const;
  // The shown (possibly turned) picture.
  const QImage &picture() const;
  // The crop frame's area of the shown picture; null when no picture was given.
  QImage croppedPicture() const;
  // The ruler's crossing point and arm length in picture pixels.
  QPointF rulerCentre() const;
  double rulerLength() const;

  // The buttons' steps, also for the tests.
  void maximizeFrame();
  void squareFrame();
  void resetFrame();
  void bringToView();
  // Loads an image file; false (with a message) when it cannot be read.
  bool importImage(const QString &file);

  QLineEdit *edName = nullptr;
  QLineEdit *edURL = nullptr;
  QComboBox *cmbCatalogItemCategory = nullptr;
  QDoubleSpinBox *nbCatalogItemUnitPrice = nullptr;
  QLineEdit *edCatalogItemUnit = nullptr;
  QPlainTextEdit *memoMemo = nullptr;
  QPushButton *btnCatalogItemImportImage = nullptr;
  QDoubleSpinBox *nbCatalogItemDPI = nullptr;
  QDoubleSpinBox *nbCatalogItemScale = nullptr;
  QDoubleSpinBox *nbCatalogItemImageRotation = nullptr;
  QDoubleSpinBox *nbCatalogItemRulerLen = nullptr;
  QPushButton *btnCatalogItemMax = nullptr;
  QPushButton *btnCatalogItemSquare = nullptr;
  QPushButton *btnBringToView = nullptr;
  QPushButton *btnCatalogItemReset = nullptr;
  QPushButton *Button1 = nullptr;  // OK
  QPushButton *Button2 = nullptr;  // Cancel

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  QString phrase(const char *key, const char *english) const;
  void layRuler();
  void turn();
  void okClicked();
  QPointF visibleTopLeft() const;

  TEditor &FEditor;
  QScrollArea *ScrollBox1 = nullptr;
  TCatalogPictureView *imgCatalogItem = nullptr;
  QImage FOrgBitmap;
  bool FImageUpdating = false;
  bool FPictureOptional = false;
  int FPressedButton = 0;
};

}  // namespace quillon
