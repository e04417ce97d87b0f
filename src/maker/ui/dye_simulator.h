#pragma once
// TfrmDyeSimulator: the leather dye simulator. The first tab mixes two to four dyes of one
// dye line, in millilitres or in percent, with an overall dilution, and shows the
// predicted colour on natural leather (a swatch, #RRGGBB and rgb() texts, and the leather
// picture tinted to that colour). The second tab takes a wanted colour and shows the best
// recipes of two, three and four dyes, each of which can be loaded into the first tab.
// The recipe and its editing rules are the core's (maker/dye_recipe.h), the colours the dye
// model's (maker/dye_mixer.h); this window shows them. Its texts are fixed Japanese texts.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>

#include <array>
#include <optional>
#include <vector>

#include "maker/dye_recipe.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace quillon {

class TColorBox;
class TColorQuad;
class THueBar;
class TNumberBox;

// A filled rectangle with a thin outline and rounded corners.
class TDyeSwatchBox : public QWidget {
  Q_OBJECT
 public:
  explicit TDyeSwatchBox(QWidget *parent = nullptr);
  QColor color() const { return FColor; }
  void setColor(const QColor &color);
  void setOutline(const QColor &color) { FOutline = color; update(); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QColor FColor = Qt::black;
  QColor FOutline = QColor(0x80, 0x80, 0x80);
};

class TfrmDyeSimulator : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDyeSimulator(QWidget *parent = nullptr);
  ~TfrmDyeSimulator() override;

  // The state the window edits, for its owner and the tests.
  TDyeSystem System() const { return FState.System(); }
  const std::vector<TDyeRecipeEntry> &Recipe() const { return FState.Recipe(); }
  double Dilution() const { return FState.Dilution(); }
  bool UnitIsML() const { return FState.UnitIsML(); }
  const TInverseResults &InverseResults() const { return FInvResults; }
  const QList<TNumberBox *> &RowNumberBoxes() const { return FRowNumberBoxes; }
  // The rows' pigment combo boxes and delete buttons, in row order.
  QList<QComboBox *> RowComboBoxes() const;
  QList<QPushButton *> RowDeleteButtons() const;
  // The picture of the preview as last rendered.
  const QImage &PreviewImage() const { return FPreview; }
  const std::array<double, 3> &NaturalAverage() const { return FNaturalAvg; }

  QWidget *Panel1 = nullptr;
  QLabel *lblDyeName = nullptr;
  QComboBox *cmbDyeName = nullptr;
  QTabWidget *tabMain = nullptr;
  QWidget *tabSim = nullptr;
  QWidget *tabInv = nullptr;
  QWidget *tabLib = nullptr;
  QWidget *panSysToggle = nullptr;
  QLabel *lblRecipeHeader = nullptr;
  QToolButton *btnUnitPct = nullptr;
  QToolButton *btnUnitML = nullptr;
  QWidget *layRows = nullptr;
  QPushButton *btnAddDye = nullptr;
  QPushButton *btnResetRecipe = nullptr;
  QLabel *lblDilutionHeader = nullptr;
  QLabel *lblDilLabel = nullptr;
  TNumberBox *numDilution = nullptr;
  QLabel *lblDilUnit = nullptr;
  QLabel *lblDiluentInfo = nullptr;
  QLabel *lblNote = nullptr;
  QFrame *shpPreviewWrap = nullptr;
  QLabel *imgPreview = nullptr;
  QLabel *lblPredict = nullptr;
  TDyeSwatchBox *shpSwatch = nullptr;
  QLabel *lblHex = nullptr;
  QLabel *lblRGB = nullptr;
  QLabel *lblInvTargetHeader = nullptr;
  TColorQuad *ColorPanelInv = nullptr;
  THueBar *ColorPanelInvHue = nullptr;
  TColorBox *cbColorInv = nullptr;
  QLabel *lblInvHexLabel = nullptr;
  QLineEdit *edtInvHex = nullptr;
  QLabel *lblInvRGB = nullptr;
  QCheckBox *chkInvAllowDilution = nullptr;
  std::array<QFrame *, 3> panInvCards{};  // panInvCard2, panInvCard3, panInvCard4

  // The handlers, callable as the controls call them.
  void cmbDyeNameChange(int index);
  void DoUnitToggle(bool toML);
  void DoAddDye();
  void DoResetRecipe();
  void DoDilutionChange();
  void DoPigmentChange(int row, int index);
  void DoDeleteRow(int row);
  void DoWeightChange(int row);
  void RunInverseSearch();
  void ApplyInverseResult(int K);
  // Runs a pending debounced preview or search at once (as its timer would).
  void FlushTimers();

 private:
  void buildSimTab();
  void buildInvTab();
  void LoadLeatherTexture();
  void ScaleTexture(int w, int h);
  void BuildRecipeRows();
  void UpdateDiluentInfo();
  void RenderPrediction();
  void RebuildAll();
  void PostRebuildAll();
  void SchedulePreview();
  void PreviewTimerTick();
  void InitInverseTab();
  void ScheduleInverseSearch();
  void InvTimerTick();
  TDyeRGB GetInverseTarget() const;
  void ColorPanelInvChange();
  void edtInvHexChangeTracking(const QString &text);
  void setInverseTarget(const TDyeRGB &rgb);

  TDyeRecipeState FState;
  std::vector<TDyeSystemInfo> FDyeSystems;
  bool FSuppressWeightEvent = false;
  QList<QPointer<QWidget>> FRowControls;
  QList<TNumberBox *> FRowNumberBoxes;
  QImage FTextureOriginal;
  QImage FTextureScaled;
  QImage FPreview;
  std::array<double, 3> FNaturalAvg{187.0, 142.0, 123.0};
  QTimer *FPreviewTimer = nullptr;
  QTimer *FInvTimer = nullptr;
  TInverseResults FInvResults;
  QList<QPointer<QWidget>> FInvCardControls;
  bool FSuppressInvColorSync = false;
};

}  // namespace quillon
