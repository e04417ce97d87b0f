/*
 * Runs a modal dialog that edits the editor's pricking-iron groups and afterwards punches the
 * selected holes again. Selecting a row copies that group's iron into the controls; edits stay
 * there, where the previews read them through a cloned iron, until Apply writes them to the group.
 * Each row carries its group's address, and row numbers serve as group positions, so the list and
 * the editor's groups must change together. FFilling separates filling by code from edits by the
 * user, and the enabled state of the Apply button is the record of unapplied edits.
 */
#include "stitching/ui/pricking_toolbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "render/shape_painters.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/language.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/pricking_iron_file.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"
#include "model/pricking_iron.h"
#include "model/pricking_iron_store.h"
#include "stitching/toolbox_commands.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// Item data role under which a row keeps the address of its TPrickingIronGroup, stored as a
// quintptr.
constexpr int kGroupRole = Qt::UserRole + 1;

// A box the toolbox paints its previews into.
class TPreviewBox : public QWidget {
 public:
  using Painter = std::function<void(QPainter &, int, int)>;
  // The callbacks passed in capture the dialog. That works because the dialog is an ancestor of
  // the box, so the box is destroyed along with it.
  TPreviewBox(QWidget *parent, const char *name, Painter paint) : QWidget(parent), FPaint(std::move(paint)) {
    setObjectName(QString::fromLatin1(name));
  }

 protected:
  // Qt lets a painter be opened on a widget only during its paint event. The dialog's paint
  // methods therefore receive the painter and the size as arguments, which also lets them draw on
  // another device.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    FPaint(p, width(), height());
  }
  // A press only asks for a fresh picture. As the base handler is not called, the event stays
  // accepted and does not travel on to the panel.
  void mousePressEvent(QMouseEvent *) override { update(); }

 private:
  Painter FPaint;
};

// One hole of the preview: built in millimetres, scaled by k about the origin, moved by
// `offset` and stroked in white.
void drawHole(QPainter &painter, const TPrickingIron &iron, TPointF at, float rotation, bool inverted,
              float rulerLen, float k, TPointF offset) {
  TQN_Path hole(-1, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
  hole.FShapeType = TShapeKind::Hole;
  // createStichPath takes a pointer to a non-const iron, hence the cast. The previews pass a clone
  // made for that one painting, so the group's own iron is not reachable from here.
  hole.createStichPath(at, inverted, const_cast<TPrickingIron *>(&iron), rotation, rulerLen);
  painter.drawPath(toPixelPath(hole.Data(), k, offset));
}

// Paints the background before the caller checks for an iron, so a preview with nothing to show is
// plain black. The scale is applied to the path and not to the painter, which keeps the stroke one
// pixel wide at every zoom.
void startPreview(QPainter &painter, int width, int height) {
  painter.fillRect(0, 0, width, height, Qt::black);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(Qt::white);
  pen.setWidthF(1.0);
  pen.setStyle(Qt::SolidLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
}

// The larger of the iron's width and height (the height when they are equal).
float largerSide(const TPrickingIron &iron) { return iron.Width > iron.Height ? iron.Width : iron.Height; }

}  // namespace

// Builds the controls first and connects their signals last, so the initial values set on the way
// run no handler. The list stays empty until fillList is called.
TfrmChangeStitchingHoleType::TfrmChangeStitchingHoleType(TEditor &editor, QWidget *parent)
    : TLengthDialog(parent), FEditor(editor) {
  setObjectName(QStringLiteral("TfrmChangeStitchingHoleType"));
  setWindowTitle(phrase(this, "frmChangeStitchingHoleType"));
  // The object name differs from the phrase key, so the key is kept as a property, as it is for
  // the OK and Cancel buttons below.
  setProperty(kPhraseKeyProperty, QStringLiteral("frmChangeStitchingHoleType"));
  resize(652, 576);
  // The toolbox is for choosing an iron from its list before editing it, not a small
  // dialog to type into: its showings leave the focus where the toolkit puts it.
  FFocusFirstBoxOnShow = false;
  auto *column = new QVBoxLayout(this);

  lblPTB_Title = named(new QLabel(phrase(this, "lblPTB_Title"), this), "lblPTB_Title");
  QFont titleFont = lblPTB_Title->font();
  titleFont.setPointSize(18);
  lblPTB_Title->setFont(titleFont);
  column->addWidget(lblPTB_Title);

  auto *body = new QHBoxLayout;
  column->addLayout(body, 1);

  // The group list with its buttons.
  auto *left = new QVBoxLayout;
  auto *listButtons = new QHBoxLayout;
  btnCreateNewGroup = named(new QPushButton(phrase(this, "btnCreateNewGroup"), this), "btnCreateNewGroup");
  btnDeletePrickingIronGroup =
      named(new QPushButton(phrase(this, "btnDeletePrickingIronGroup"), this), "btnDeletePrickingIronGroup");
  btnDeletePrickingIronGroup->setEnabled(false);
  btnUp = named(new QPushButton(QStringLiteral("△"), this), "btnUp");
  btnDown = named(new QPushButton(QStringLiteral("▽"), this), "btnDown");
  for (QPushButton *b : {btnCreateNewGroup, btnDeletePrickingIronGroup, btnUp, btnDown}) listButtons->addWidget(b);
  left->addLayout(listButtons);
  lbPrickingIronGroups = named(new QListWidget(this), "lbPrickingIronGroups");
  left->addWidget(lbPrickingIronGroups, 1);
  body->addLayout(left, 2);

  // The iron's values and the previews.
  pnlProperties = named(new QWidget(this), "pnlProperties");
  // The whole panel is disabled until a group is selected, because its fields have no iron to
  // describe before that.
  pnlProperties->setEnabled(false);
  auto *props = new QGridLayout(pnlProperties);
  // One string serves both as the phrase key and as the object name of the label.
  const auto label = [&](const char *name) { return named(new QLabel(phrase(this, name), pnlProperties), name); };
  cmbStitchingHoleType = named(new QComboBox(pnlProperties), "cmbStitchingHoleType");
  // The kinds in blade index order, named as the built-in irons are in the interface's
  // language.
  for (int i = 0; !BladeIndexToType(i).empty(); ++i)
    cmbStitchingHoleType->addItem(prickingIronKindWord(BladeIndexToType(i), FEditor.language().id()));
  // A combo box selects the first item added to it while empty. Clearing the index shows no kind
  // until a group is chosen.
  cmbStitchingHoleType->setCurrentIndex(-1);
  nbWidth1 = addBox("nbWidth1", 0, 10, 1, 2, true);
  nbHeight1 = addBox("nbHeight1", 0.1, 10, 2, 2, true);
  nbAngle = addBox("nbAngle", -45, 45, 45, 1, false);
  nbPitch1 = addBox("nbPitch1", kIronPitchMin, kIronPitchMax, 4, 2, true);
  nbWidth1->setSingleStep(0.1);
  nbHeight1->setSingleStep(0.1);
  nbAngle->setSingleStep(0.1);
  nbPitch1->setSingleStep(0.05);
  // The boxes become children of the panel so that enabling or disabling the panel covers them
  // together with the other fields.
  for (TNumberBox *b : {nbWidth1, nbHeight1, nbAngle, nbPitch1}) {
    b->setParent(pnlProperties);
    evaluateOnEnter(b, true);
  }
  edPrickingIronName = named(new QLineEdit(pnlProperties), "edPrickingIronName");
  edNumOfBlades = named(new QLineEdit(pnlProperties), "edNumOfBlades");
  // Keeps input methods out of the field, so characters are entered directly and not through a
  // composition.
  edNumOfBlades->setAttribute(Qt::WA_InputMethodEnabled, false);
  props->addWidget(label("lblPTB_Kind"), 0, 0);
  props->addWidget(cmbStitchingHoleType, 0, 1, 1, 2);
  const std::pair<const char *, TNumberBox *> boxes[] = {
      {"lblPTB_Width", nbWidth1}, {"lblPTB_Height", nbHeight1}, {"lblPTB_Rotation", nbAngle}, {"lblPTB_Pitch", nbPitch1}};
  // The row counter runs on to the end of the grid. The four boxes take rows 1 to 4, the name 5,
  // the prong counts 6, pbMag 7 and chkShow5mm 8. That leaves row at 9: this row takes the spare
  // height, pbVertical spans rows 0 to 9, and pbHorizontal lies in row 10 across all four columns.
  int row = 1;
  for (const auto &[name, box] : boxes) {
    props->addWidget(label(name), row, 0);
    props->addWidget(box, row, 1);
    // The angle is not a length, so its caption is fixed, and copyControlsToIron reads it without
    // a unit conversion.
    if (box == nbAngle) props->addWidget(new QLabel(QStringLiteral("degree"), pnlProperties), row, 2);
    else props->addWidget(unitLabel(), row, 2);
    ++row;
  }
  props->addWidget(label("lblPTB_Name"), row, 0);
  props->addWidget(edPrickingIronName, row++, 1, 1, 2);
  props->addWidget(label("lblPTB_NumBlades"), row, 0);
  props->addWidget(edNumOfBlades, row++, 1, 1, 2);
  pbMag = new TPreviewBox(pnlProperties, "pbMag", [this](QPainter &p, int w, int h) { paintMag(p, w, h); });
  pbMag->setFixedSize(105, 105);
  chkShow5mm = named(new QCheckBox(phrase(this, "chkShow5mm"), pnlProperties), "chkShow5mm");
  props->addWidget(pbMag, row++, 1);
  props->addWidget(chkShow5mm, row++, 1);
  props->setRowStretch(row, 1);
  pbVertical =
      new TPreviewBox(pnlProperties, "pbVertical", [this](QPainter &p, int w, int h) { paintVertical(p, w, h); });
  pbVertical->setFixedWidth(40);
  props->addWidget(pbVertical, 0, 3, row + 1, 1);
  pbHorizontal =
      new TPreviewBox(pnlProperties, "pbHorizontal", [this](QPainter &p, int w, int h) { paintHorizontal(p, w, h); });
  pbHorizontal->setFixedHeight(40);
  props->addWidget(pbHorizontal, row + 1, 0, 1, 4);
  body->addWidget(pnlProperties, 3);

  // The bottom bar.
  auto *bottom = new QHBoxLayout;
  chkPTB_Invert = named(new QCheckBox(phrase(this, "chkPTB_Invert"), this), "chkPTB_Invert");
  btnPTB_ApplyChange = named(new QPushButton(phrase(this, "btnPTB_ApplyChange"), this), "btnPTB_ApplyChange");
  btnPTB_ApplyChange->setEnabled(false);
  Button1 = named(new QPushButton(QStringLiteral("OK"), this), "Button1");
  Button1->setProperty(kPhraseKeyProperty, QStringLiteral("commonOK"));
  Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
  Button2->setProperty(kPhraseKeyProperty, QStringLiteral("btnCancel"));
  bottom->addWidget(chkPTB_Invert);
  bottom->addStretch(1);
  for (QPushButton *b : {btnPTB_ApplyChange, Button1, Button2}) bottom->addWidget(b);
  column->addLayout(bottom);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Repaints ten times a second whether or not a signal arrived. This also covers text set by
  // code, for which textEdited is not emitted.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { repaintPreviews(); });
  Timer1->start();

  // Every handler runs through the guarded call: a failure is reported, never fatal.
  const auto handle = [this](const char *what, std::function<void()> body) {
    // The returned closure outlives this constructor, so it owns the body. It keeps only the
    // pointer of `what`, which must therefore be a string literal or live as long as the dialog.
    return [this, what, body = std::move(body)] { guarded(&FEditor.ui(), what, body); };
  };
  connect(lbPrickingIronGroups, &QListWidget::currentRowChanged, this,
          handle("lbPrickingIronGroupsChange", [this] { lbPrickingIronGroupsChange(); }));
  connect(btnCreateNewGroup, &QPushButton::clicked, this,
          handle("btnCreateNewGroupClick", [this] { btnCreateNewGroupClick(); }));
  connect(btnDeletePrickingIronGroup, &QPushButton::clicked, this,
          handle("btnDeletePrickingIronGroupClick", [this] { btnDeletePrickingIronGroupClick(); }));
  connect(btnUp, &QPushButton::clicked, this, handle("btnUpClick", [this] { btnUpClick(true); }));
  connect(btnDown, &QPushButton::clicked, this, handle("btnUpClick", [this] { btnUpClick(false); }));
  connect(btnPTB_ApplyChange, &QPushButton::clicked, this,
          handle("btnPTB_ApplyChangeClick", [this] { btnPTB_ApplyChangeClick(); }));
  connect(Button1, &QPushButton::clicked, this, handle("Button1Click", [this] { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // The sender is passed along because nbWidth1Change treats the two check boxes differently from
  // the fields of the iron.
  const auto changed = [this](QObject *sender) {
    return [this, sender] { guarded(&FEditor.ui(), "nbWidth1Change", [&] { nbWidth1Change(sender); }); };
  };
  connect(cmbStitchingHoleType, &QComboBox::currentIndexChanged, this, changed(cmbStitchingHoleType));
  for (TNumberBox *b : {nbWidth1, nbHeight1, nbAngle, nbPitch1}) {
    connect(b, &TNumberBox::numberChanged, this, changed(b));
    connect(b, &TNumberBox::typed, this, changed(b));
  }
  // textEdited reports typing only, so the setText calls made while a group is loaded do not
  // arrive as edits.
  for (QLineEdit *e : {edPrickingIronName, edNumOfBlades}) connect(e, &QLineEdit::textEdited, this, changed(e));
  for (QCheckBox *c : {chkShow5mm, chkPTB_Invert}) connect(c, &QCheckBox::toggled, this, changed(c));
}

// Clearing and refilling can move the current row, so the list's signals are blocked for the whole
// function. The handler is then called directly once: with no row selected it disables the delete
// button and the panel.
void TfrmChangeStitchingHoleType::fillList() {
  const QSignalBlocker block(lbPrickingIronGroups);
  lbPrickingIronGroups->clear();
  for (const auto &g : FEditor.prickingIronFile().groups()) {
    auto *item = new QListWidgetItem(QString::fromStdString(g->PrickingIron->Name), lbPrickingIronGroups);
    // The row does not own the group. Its address is usable only while the editor keeps the group,
    // so a row must leave the list when its group is deleted.
    item->setData(kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(g.get())));
  }
  lbPrickingIronGroups->setCurrentRow(-1);
  lbPrickingIronGroupsChange();
}

TPrickingIronGroup *TfrmChangeStitchingHoleType::getSelectedGroup() const {
  const QListWidgetItem *item = lbPrickingIronGroups->currentItem();
  if (!item || lbPrickingIronGroups->currentRow() < 0) return nullptr;
  return reinterpret_cast<TPrickingIronGroup *>(item->data(kGroupRole).value<quintptr>());
}

// Lengths are converted from the unit the dialog shows at the moment, so FCurrentUnitMode must
// match what the boxes display. The prong counts are left out because they belong to the group and
// not to the iron. Apply uses this on the group's iron, the previews on a clone.
void TfrmChangeStitchingHoleType::copyControlsToIron(TPrickingIron &iron) const {
  iron.Name = edPrickingIronName->text().toStdString();
  iron.BladeType = BladeIndexToType(cmbStitchingHoleType->currentIndex());
  iron.Width = static_cast<float>(GetNumberBoxMm(*nbWidth1, FCurrentUnitMode));
  iron.Height = static_cast<float>(GetNumberBoxMm(*nbHeight1, FCurrentUnitMode));
  iron.Pitch = static_cast<float>(GetNumberBoxMm(*nbPitch1, FCurrentUnitMode));
  iron.Angle = static_cast<float>(nbAngle->Value());
}

// Loads the selected group into the controls and replaces whatever was in them, including edits
// that were not applied. Without a selection FSelectedPrickingIron keeps its last value, so code
// that uses it must check getSelectedGroup first, as editedIron does.
void TfrmChangeStitchingHoleType::lbPrickingIronGroupsChange() {
  TPrickingIronGroup *group = getSelectedGroup();
  if (!group) {
    btnDeletePrickingIronGroup->setEnabled(false);
    pnlProperties->setEnabled(false);
    return;
  }
  FSelectedPrickingIronGroup = group;
  FSelectedPrickingIron = group->PrickingIron.get();
  btnDeletePrickingIronGroup->setEnabled(!group->IsSystemGroup);
  // Setting the boxes and the combo box emits their change signals. While this flag is set,
  // nbWidth1Change repaints but does not take them for edits.
  FFilling = true;
  const TPrickingIron &iron = *FSelectedPrickingIron;
  edPrickingIronName->setText(QString::fromStdString(iron.Name));
  pnlProperties->setEnabled(true);
  // A copy of the options' format, with only the unit replaced by the one this dialog is using.
  TLengthFormatSettings format = FEditor.options().LengthFormatSettings;
  format.UnitMode = FCurrentUnitMode;
  SetNumberBoxFromMm(iron.Width, nbWidth1, format);
  SetNumberBoxFromMm(iron.Height, nbHeight1, format);
  SetNumberBoxFromMm(iron.Pitch, nbPitch1, format);
  nbAngle->SetValue(iron.Angle);
  cmbStitchingHoleType->setCurrentIndex(BladeTypeToIndex(iron.BladeType));
  FNumBladesString = bladeCountsText(group->AvailableBlades);
  edNumOfBlades->setText(FNumBladesString);
  FFilling = false;
  pbMag->update();
  // Pending events are delivered before Apply is disabled. A change reported by one of them, with
  // FFilling already off, would otherwise leave Apply enabled for a group that was only loaded.
  // Since other handlers can run here, `group` and `iron` should not be used after this call.
  QCoreApplication::processEvents();
  btnPTB_ApplyChange->setEnabled(false);
}

// The pictures follow every change, but Apply is enabled only by an edit of the iron or its prong
// counts. Filling from a group and rewriting the boxes in another unit are not edits, and neither
// are the inversion and the ruler, which are not stored in the group.
void TfrmChangeStitchingHoleType::nbWidth1Change(QObject *sender) {
  repaintPreviews();
  if (FFilling || UnitConversionDepth > 0) return;
  if (!btnPTB_ApplyChange->isEnabled() && sender != chkPTB_Invert && sender != chkShow5mm)
    btnPTB_ApplyChange->setEnabled(true);
}

// update() only schedules a paint, and Qt merges requests made before the next one, so calling
// this on each change and from the timer does not paint once per call.
void TfrmChangeStitchingHoleType::repaintPreviews() {
  pbMag->update();
  pbHorizontal->update();
  pbVertical->update();
}

bool TfrmChangeStitchingHoleType::btnPTB_ApplyChangeClick() {
  // With no list item selected (the edited group was deleted) there is nothing to apply to.
  TPrickingIronGroup *group = getSelectedGroup();
  if (!group) {
    btnPTB_ApplyChange->setEnabled(false);
    return false;
  }
  // The counts are parsed before anything is written, so a refused text leaves the group, its iron
  // and the list row as they were.
  const TBladeCounts counts = parseBladeCounts(edNumOfBlades->text());
  if (!counts.ErrorKey.isEmpty()) {
    FEditor.ui().messageBox(counts.ErrorKey, FEditor.tr(counts.ErrorKey));
    return false;
  }
  group->AvailableBlades = counts.Counts;
  FNumBladesString = bladeCountsText(counts.Counts);
  copyControlsToIron(*group->PrickingIron);
  btnPTB_ApplyChange->setEnabled(false);
  // The row shows the iron's name, which may just have been edited.
  lbPrickingIronGroups->currentItem()->setText(QString::fromStdString(group->PrickingIron->Name));
  FIsUpdated = true;
  return true;
}

// The new row goes to the end of the list. btnUpClick uses rows as group positions, so this relies
// on the new group being last in the editor too. Selecting the row emits currentRowChanged, which
// loads the group into the controls.
void TfrmChangeStitchingHoleType::btnCreateNewGroupClick() {
  TPrickingIronGroup *group = addNewPrickingIronGroup(FEditor);
  auto *item = new QListWidgetItem(QString::fromStdString(group->PrickingIron->Name), lbPrickingIronGroups);
  item->setData(kGroupRole, QVariant::fromValue(reinterpret_cast<quintptr>(group)));
  FIsUpdated = true;
  lbPrickingIronGroups->setCurrentRow(lbPrickingIronGroups->count() - 1);
}

void TfrmChangeStitchingHoleType::btnDeletePrickingIronGroupClick() {
  TPrickingIronGroup *group = getSelectedGroup();
  if (!group) return;
  // The button is disabled for such groups, but a direct call of the handler must be refused as
  // well.
  if (group->IsSystemGroup) {
    const QString key = QStringLiteral("CannotDeleteSystePrickingIrons");
    FEditor.ui().messageBox(key, FEditor.tr(key));
    return;
  }
  const QString key = QStringLiteral("OK2DeletePrickingIron");
  const QString name = QString::fromStdString(group->PrickingIron->Name);
  // The word order depends on the language. For an iron named A, Japanese gives A followed by the
  // phrase; other languages give the phrase, then A, then a question mark.
  const QString text = FEditor.language().id() == QStringLiteral("ja") ? name + FEditor.tr(key)
                                                                      : FEditor.tr(key) + name + QStringLiteral("?");
  if (!FEditor.ui().confirmRemoval(key, text, true)) return;
  if (!deletePrickingIronGroup(FEditor, group)) return;
  // The row goes only after the editor has deleted the group. Until then it still carries the
  // deleted group's address, so nothing that reads the selection or processes events belongs
  // between the two steps. takeItem gives up ownership, hence the delete; if the current row
  // changes, the handler loads the neighbouring group.
  delete lbPrickingIronGroups->takeItem(lbPrickingIronGroups->currentRow());
  FIsUpdated = true;
}

void TfrmChangeStitchingHoleType::btnUpClick(bool up) {
  const int from = lbPrickingIronGroups->currentRow();
  if (from < 0) return;
  // With three rows, moving row 0 up gives -1 and moving row 2 down gives 3; both leave through
  // the range check below.
  const int to = from + (up ? -1 : 1);
  if (to < 0 || to >= lbPrickingIronGroups->count()) return;
  // The editor's order changes first, and the list copies it only on success, so the two cannot
  // drift apart.
  if (!movePrickingIronGroup(FEditor, from, to)) return;
  FIsUpdated = true;
  {
    // Taking the current row out makes a neighbour current. Without the block that neighbour's
    // iron would be loaded into the controls halfway through the move.
    const QSignalBlocker block(lbPrickingIronGroups);
    QListWidgetItem *item = lbPrickingIronGroups->takeItem(from);
    lbPrickingIronGroups->insertItem(to, item);
  }
  QCoreApplication::processEvents();
  lbPrickingIronGroups->setCurrentRow(to);
  // Called directly as well, because setCurrentRow emits nothing when the row is already current.
  lbPrickingIronGroupsChange();
}

// With no unapplied edits OK simply closes. Otherwise Yes closes after a successful Apply or when
// no group is selected, and refused prong counts keep the dialog open. No ends as a rejection, so
// the selected holes are not punched again, and any other answer returns to the dialog.
void TfrmChangeStitchingHoleType::Button1Click() {
  if (!btnPTB_ApplyChange->isEnabled()) {
    accept();
    return;
  }
  const QString key = QStringLiteral("applychanges");
  switch (FEditor.ui().confirmYesNoCancel(key, FEditor.tr(key))) {
    case TModalResult::Yes:
      if (btnPTB_ApplyChangeClick() || !getSelectedGroup()) accept();
      break;
    case TModalResult::No: reject(); break;
    default: break;
  }
}

// Cloning keeps whatever the iron holds beyond the fields of the panel. Each painting makes its
// own copy, so the pictures show edits before Apply without touching the group.
std::unique_ptr<TPrickingIron> TfrmChangeStitchingHoleType::editedIron() const {
  if (!FSelectedPrickingIron || !getSelectedGroup()) return nullptr;
  std::unique_ptr<TPrickingIron> iron = FSelectedPrickingIron->Clone();
  copyControlsToIron(*iron);
  return iron;
}

void TfrmChangeStitchingHoleType::paintMag(QPainter &painter, int width, int height) const {
  startPreview(painter, width, height);
  const std::unique_ptr<TPrickingIron> iron = editedIron();
  if (!iron) return;
  float l = largerSide(*iron);
  float ruler = 0.0f;
  if (chkShow5mm->isChecked()) {
    ruler = 3.0f;
    // The scale must leave room for the 3 mm ruler even beside a smaller iron.
    l = std::max(l, 3.0f);
  }
  // Written as a negation so that NaN is turned away along with zero and negative sizes, before
  // the division.
  if (!(l > 0.0f)) return;
  // The longer side fills 95 % of the box. At 105 pixels a side of 4 mm gives about 24.9 pixels
  // per millimetre. A side of 2 mm with the ruler shown is scaled as 3 mm, giving 33.25.
  const float k = width * 0.95f / l;
  drawHole(painter, *iron, {0, 0}, 0.0f, chkPTB_Invert->isChecked(), ruler, k, {width / 2.0f, height / 2.0f});
}

void TfrmChangeStitchingHoleType::paintHorizontal(QPainter &painter, int width, int height) const {
  startPreview(painter, width, height);
  const std::unique_ptr<TPrickingIron> iron = editedIron();
  // A pitch of zero, whether stored in the group or typed in the box, draws no row of holes.
  if (!iron || FSelectedPrickingIron->Pitch == 0.0f || iron->Pitch == 0.0f) return;
  const float l = std::fabs(largerSide(*iron));
  if (!(l > 0.0f)) return;
  const float h = static_cast<float>(height);
  // The larger side takes 80 % of the height: at 40 pixels and 4 mm, k is 8 pixels per millimetre.
  // A pitch of 4 mm then puts the holes 32 pixels apart, and the smallest step is 1/8 mm.
  const float k = 0.8f * h / l;
  // Each step moves at least one pixel, so a tiny pitch cannot stall the painting.
  for (float x = iron->Width; width > x * k && std::isfinite(x); x += std::max(iron->Pitch, 1.0f / k))
    drawHole(painter, *iron, {x, 0}, -90.0f, chkPTB_Invert->isChecked(), 0.0f, k, {h / 2, h / 2});
}

void TfrmChangeStitchingHoleType::paintVertical(QPainter &painter, int width, int height) const {
  startPreview(painter, width, height);
  const std::unique_ptr<TPrickingIron> iron = editedIron();
  if (!iron || FSelectedPrickingIron->Pitch == 0.0f || iron->Pitch == 0.0f) return;
  const float l = std::fabs(largerSide(*iron));
  if (!(l > 0.0f)) return;
  const float w = static_cast<float>(width);
  // Here the box's width sets the scale, and the column starts at the larger side with no offset
  // downwards. With a width of 40 pixels and a side of 4 mm, the first hole lies 32 pixels from
  // the top.
  const float k = 0.8f * w / l;
  for (float y = l; height > y * k && std::isfinite(y); y += std::max(iron->Pitch, 1.0f / k))
    drawHole(painter, *iron, {0, y}, 0.0f, chkPTB_Invert->isChecked(), 0.0f, k, {w / 2, 0});
}

void actChangeStitchingHoleShapeExecute(TEditor &editor, QWidget *parent) {
  TfrmChangeStitchingHoleType dialog(editor, parent);
  // The unit must be set before a group can be selected, because loading a group formats its
  // lengths in it.
  dialog.setUnitMode(editor.options());
  dialog.fillList();
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) repunchSelectedHoles(editor, dialog.getSelectedGroup() ? dialog.getSelectedGroup()->PrickingIron.get() : nullptr,
                               dialog.chkPTB_Invert->isChecked());
  // Checked whatever the dialog's result, because the edits are already in the editor's groups and
  // must reach the holes and the file even after Cancel.
  if (dialog.isUpdated()) {
    applyStitchingHoleShape(editor);
    savePrickingIronGroupsAfterChange(editor);
  }
}

}  // namespace quillon
