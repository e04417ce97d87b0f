#pragma once
// TfrmSecretFeatures: the maker tools launcher. It shows each tool as a 200 x 200 picture
// with its caption below; a click on either records the tool's key (AppToRun) and closes
// the window with OK. Tiles of tools that are not available stay disabled.
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QString>

class QMouseEvent;

namespace quillon {

// A label that reports a left click (the tiles' pictures and captions, the video link).
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TClickLabel(QWidget *parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
};

class TfrmSecretFeatures : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSecretFeatures(QWidget *parent = nullptr);

  // The key of the tile last picked; empty until one is.
  const QString &AppToRun() const { return FAppToRun; }
  // Enables or disables the tile of `key` (picture and caption).
  void setToolAvailable(const QString &key, bool available);
  // The captions, heading and title in the language now in use.
  void translate();
  // The picture of a tile, as drawn for the launcher.
  static QPixmap tilePicture(const QString &key);

  // The tile widgets by key, for the owner and the tests.
  QMap<QString, TClickLabel *> Pictures;
  QMap<QString, TClickLabel *> Captions;
  QLabel *actSecretMenu = nullptr;
  TClickLabel *lblYouTubeTutorials = nullptr;

 private:
  void pick(const QString &key);
  QString FAppToRun;
};

}  // namespace quillon
