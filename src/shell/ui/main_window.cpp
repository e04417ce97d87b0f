#include "shell/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

#include "construct/radial_repeat.h"
#include "construct/proportion_guides.h"
#include "construct/ui/radial_repeat_panel.h"
#include "edit/drawing_check.h"
#include "platform/busy_work.h"
#include "edit/regularize.h"
#include "edit/resolve_issues.h"
#include "edit/trim_to_close.h"
#include "exchange/export.h"
#include "exchange/repository_storage.h"
#include "exchange/svg_import.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/folders.h"
#include "exchange/repository_commands.h"
#include "exchange/ui/print_commands.h"
#include "exchange/ui/repository_window.h"
#include "exchange/ui/svg_export_options_dialog.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "stl/ui/stl_export_dialog.h"
#include "edit/path_objects.h"
#include "render/paint.h"
#include "render/ui/palette_bar.h"
#include "library/tracing_image_commands.h"
#include "library/catalog_commands.h"
#include "library/leather_simulator.h"
#include "library/ui/layer_panel.h"
#include "library/ui/leather_panel.h"
#include "library/update_check.h"
#include "maker/ui/dye_simulator.h"
#include "library/ui/pdf_page_picker.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/groups.h"
#include "shell/guarded_call.h"
#include "shell/length_units.h"
#include "tools/document_commands.h"
#include "shell/selection.h"
#include "tools/status_info.h"
#include "tools/paste.h"
#include "render/ui/ruler_widget.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/side_bar_pin.h"
#include "shell/ui/launch_hud.h"
#include "shell/ui/main_window_layout.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/options_dialog_window.h"
#include "construct/tangent_scene_tool.h"
#include "construct/ui/tangent_panel.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "shell/ui/ribbon_rows.h"
#include "shell/ui/save_file_dialog.h"
#include "shell/ui/scroll_panel.h"
#include "shell/ui/shape_size_dialog.h"
#include "shell/undo.h"
#include "tools/draw_tools.h"
#include "tools/command_listeners.h"
#include "tools/dragging.h"
#include "tools/key_commands.h"
#include "tools/snapping.h"
#include "tools/tool_change.h"
#include "tools/view_commands.h"
#include "shell/view_transform.h"
#include "maker/cap_pattern.h"
#include "maker/ui/box_joint_window.h"
#include "maker/ui/generators_commands.h"
#include "maker/ui/letter_stamp_simulator.h"
#include "maker/ui/maker_launcher_window.h"
#include "stitching/box_stitch.h"
#include "stitching/hole_commands.h"
#include "stitching/sewing_order.h"
#include "stitching/stitch_simulation_commands.h"
#include "stitching/ui/pricking_panels.h"
#include "stitching/ui/pricking_toolbox.h"
#include "stitching/thread_command.h"
#include "stitching/ui/thread_picker.h"
#include "shell/ui/info_row.h"

namespace quillon {

using namespace main_window;

namespace {

// The window height up to which the property panel stands beside the button panel.
constexpr int kTallWindowHeight = 1080;
// The height of the title bar a window manager may draw, while the real frame is unknown.
constexpr int kUnknownTitleBar = 30;
// How long a first window waits for the window manager's frame to fit it again.
constexpr int kFrameWaitMs = 2000;
constexpr int kFrameCheckMs = 100;

// The frame the window manager draws around a window, edge by edge (0 where none is known).
QMargins frameEdges(const QWidget &w) {
  const QRect inner = w.geometry(), outer = w.frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The object names of the tool buttons, in tool-bar order.
constexpr const char *kToolButtonNames[kToolCount] = {
    "sbSelect",     "sbDot",          "sbLine",         "sbBezier", "sbCircle", "sbRect",
    "sbStitch",     "sbMentori",      "sbOffset",       "sbBackdrop", "sbCenterLine", "sbDistMarkLine",
    "sbText",       "sbArc",          "sbTrimming",     "sbDimensionLine", "sbMandala", "sbLeatherSimulator"};

QLabel *infoLabel(const char *name, QWidget *parent) {
  auto *l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long text is cut off at the window's edge instead of widening the window.
  l->setMinimumWidth(1);
  return l;
}

}  // namespace

namespace {

// The window's sign of long work on a worker (a large document read or written): a
// progress bar without end, in a dialog modal to the active window, shown only when the
// work lasts over half a second.
std::function<void()> showBusy(const QString &text) {
  auto *dialog = new QProgressDialog(text, QString(), 0, 0, QApplication::activeWindow());
  dialog->setObjectName(QStringLiteral("dlgBusy"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  QTimer::singleShot(300, dialog, [dialog] { dialog->show(); });
  const QPointer<QProgressDialog> shown(dialog);
  return [shown] { delete shown.data(); };
}

}  // namespace

TfrmQuil::TfrmQuil(const QStringList &args, QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmQuil"));
  // The editor starts first: its start-up may already ask questions and open a document;
  // the widgets that show it are built afterwards.
  listenToCommandsOfEveryEditor();
  FEditor = std::make_unique<TEditor>(*this, args);
  // The parts repository: the built-in parts extracted, the parts and their folders read.
  startRepository(*FEditor);
  // The leather catalog, then the update check's timer as the download options say.
  guarded(*this, "loadShopCatalogs", [&] { loadShopCatalogs(*FEditor); });
  FUpdateCheck = new TUpdateCheck(*FEditor, this);
  FUpdateCheck->applyOptions();
  // The document the command line opened is checked once the check is reachable.
  refreshDrawingCheck(*FEditor);
  // A document opened or recovered at start-up was fitted into a drawing box without a
  // size; it is fitted again once the box has its size.
  FViewAllOnShow = FEditor->doc().PathList().Count() > 0;
  // The wheel turns the choices of every window only while they have the focus.
  turnChoicesByWheelOnlyWithFocus();

  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlBase"));
  FMainRow = new QHBoxLayout(central);
  FMainRow->setContentsMargins(0, 0, 0, 0);
  FMainRow->setSpacing(0);

  buildToolBar();
  FMainRow->addWidget(vscrollLeft);

  auto *centre = new QWidget(central);
  centre->setObjectName(QStringLiteral("pnlCenter"));
  auto *column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  buildRibbon();
  FRibbon = new TRibbonPages(*FEditor, tabConTop, this);
  // Tracing images of a document opened at start-up.
  FRibbon->showTracingImages();
  column->addWidget(tabConTop);
  buildDrawingArea(column);
  buildInfoLines(column);
  buildDemoSwitch(column);
  FProjectMemo = new TProjectMemo(*FEditor, centre);
  column->addWidget(FProjectMemo);
  FMainRow->addWidget(centre, 1);

  buildRightPanels();
  FMainRow->addWidget(pnlRight);
  FMainRow->addWidget(pnlRightBase);
  // The pin of the side panels and the tab that stands for them while they are hidden.
  new TSideBarPin(*this, FMainRow);
  setCentralWidget(central);

  lblStatus = infoLabel("lblStatus", this);
  statusBar()->addWidget(lblStatus, 1);

  FPrint = new TPrintCommands(*FEditor, this);
  FPrint->connectPageFrames(pbox->canvasState().PrintAreas);
  buildMenus();
  buildMoreCommands();
  miTools->addAction(findAction(QStringLiteral("actCountNumOfStitchingHolesOnSelectedPaths")));
  // The maker tools. The box-joint window is made here and kept for the run; the dye
  // simulator is created on first use and kept, so its recipe and search inputs stay
  // between showings.
  QMenu *miMakerTools = miTools->addMenu(caption("miMakerTools", QStringLiteral("Maker Tools")));
  miMakerTools->setObjectName(QStringLiteral("miMakerTools"));
  auto *frmBoxJoint = new TfrmBoxJoint(this);
  // The launcher shows every maker tool as a tile; it is made on first use and kept.
  addCommand(miMakerTools, "actOpenSecretFeatureList", QStringLiteral("Open Bonus Features"), {},
             [this] { actOpenSecretFeatureListExecute(); });
  miMakerTools->addSeparator();
  addCommand(miMakerTools, "actSecret_BoxJoint", QStringLiteral("Box Joint Maker"), {},
             [this, frmBoxJoint] { actSecret_BoxJointExecute(*FEditor, *frmBoxJoint); });
  addCommand(miMakerTools, "actSecret_MakeDiceCup", QStringLiteral("Dice Cup Designer"), {},
             [this] { actSecret_MakeDiceCupExecute(*FEditor, *this); });
  addCommand(miMakerTools, "actSecret_MakeCapPattern", QStringLiteral("Make Cap Pattern"), {},
             [this] { actSecret_MakeCapPatternExecute(*FEditor); });
  addCommand(miMakerTools, "actSecret_DyeSimulator", QStringLiteral("Dye Simulator..."), {}, [this] {
    auto *dye = findChild<TfrmDyeSimulator *>();
    if (!dye) dye = new TfrmDyeSimulator(this);
    dye->exec();
  }, "miDyeSimulator");
  FMiChangeThread = findAction(QStringLiteral("actChangeThreadColor"));
  miTools->addAction(FMiChangeThread);
  buildConstructionCommands();
  buildExtraFeaturesButton();
  addCommand(miTools, "actDrawCommonTangent", QStringLiteral("Draw Common Tangent Circle / Line"),
             QKeySequence(QStringLiteral("Ctrl+E")), [this] { actDrawCommonTangentExecute(*FEditor); });
  FSVGExportOptions = new TfrmSVGExportOptions(this);
  frmChangeShapeSize = new TfrmChangeShapeSize(this);
  // The parts repository window is made once and kept for the run.
  new TfrmRepository(*FEditor, this);
  setWindowIcon(QIcon(QStringLiteral(":/icons/quillon.svg")));

  buildLanguageMenu();
  applyLanguage(FEditor->language().id());

  // The select tool is down and the ribbon shows its Home tab.
  toolButton(TTool::Select)->setChecked(true);
  if (auto *home = tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Home"))) tabConTop->setCurrentWidget(home);

  buttonsTakeNoFocus();
  scrollPanels();
  resize(1280, 800);
  layoutRightPanels(height());
  requestSync(true);
  setBusyIndicator(showBusy);
}

TfrmQuil::~TfrmQuil() {
  hide();
  // The controls that write into the editor go first: a box or memo that loses the focus
  // while it is destroyed must not reach an editor that is gone.
  delete FProjectMemo;
  delete FRibbon;
  delete LayoutTangent;
  FProjectMemo = nullptr;
  FRibbon = nullptr;
  // The repository window goes before the editor whose folders and parts its rows show.
  delete findChild<TfrmRepository *>();
  shutDownRepository(*FEditor);  // the parts' order and folders written
  LayoutTangent = nullptr;
  // A running download is abandoned at once; the window never waits on the network.
  delete FUpdateCheck;
  FUpdateCheck = nullptr;
  guarded(*this, "saveShopCatalogs", [&] { saveShopCatalogs(*FEditor); });
  FEditor.reset();  // shutdown: saves the settings and frees the editor state
}

void TfrmQuil::fitThreadButtonFont() {
  if (!FBtnChangeThread) return;
  QFont font = FBtnChangeThread->font();
  const QString text = FBtnChangeThread->text();
  double size = 17.0;
  for (;; size -= 0.5) {
    font.setPointSizeF(size);
    if (FBtnChangeThread->width() - 16 >= QFontMetricsF(font).horizontalAdvance(text) || size <= 11.0) break;
  }
  FBtnChangeThread->setFont(font);
}

void TfrmQuil::updateThreadButton() {
  if (!FBtnChangeThread || !FEditor || !pbox) return;
  const bool visible = FEditor->options().ShowStitchPattern || FEditor->tool().FTool == TTool::LeatherSimulator;
  if (FBtnChangeThread->isVisibleTo(pbox) != visible) FBtnChangeThread->setVisible(visible);
  QRectF &keepClear = pbox->canvasState().ThreadButton;
  keepClear = QRectF();
  if (!visible) return;
  const QPoint at(pbox->width() - FBtnChangeThread->width() - 12, pbox->height() - FBtnChangeThread->height() - 12);
  if (FBtnChangeThread->pos() != at) {
    FBtnChangeThread->move(at);
    FBtnChangeThread->raise();
  }
  keepClear = QRectF(FBtnChangeThread->geometry());
}

void TfrmQuil::updateHideStrokeLines() {
  if (!FChkHideStrokes || !FEditor) return;
  quillon::updateHideStrokeLines(*FEditor, FChkHideStrokes->isChecked());
}

void TfrmQuil::setHideStrokeLines(bool value) {
  if (!FChkHideStrokes) return;
  if (FChkHideStrokes->isChecked() == value)
    updateHideStrokeLines();
  else
    FChkHideStrokes->setChecked(value);  // its change event recomputes
}

void TfrmQuil::actChangeThreadColorExecute() {
  TEditor &ed = *FEditor;
  quillon::actChangeThreadColorExecute(ed, [&](TThreadColorCommand &command) -> std::optional<TThreadChoice> {
    TThreadPickerForm dlg(this, ed.language().id(), ed.display().HideStrokeLines);
    dlg.OnHideStrokeLines = [this](bool on) { setHideStrokeLines(on); };
    dlg.OnPreview = [&] { command.preview(dlg.choice()); };
    dlg.SetInitial(command.initialCode(), command.initialDiameter(), command.initialCycleMm(),
                   ed.options().LeatherThicknessMm, ed.options().ThreadStartPhase);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.choice();
  });
}

QAction *TfrmQuil::findAction(const QString &name) const {
  const auto it = FActions.find(name);
  return it == FActions.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------
// Commands

void TfrmQuil::runCommand(const char *name, const std::function<void()> &command) {
  if (!FEditor) return;
  // An edit the memo holds (typed, or dropped onto it without the focus) reaches the
  // document before a command (saving) reads it.
  commitPendingEdits();
  endHeldMessage(*FEditor);
  guarded(*this, name, [&] {
    // Pasted shapes that follow the pointer are placed before a command that would change
    // the selection or ask a question; a command that took them out of the selection
    // ends the paste.
    endPasteBeforeCommand(*FEditor, QString::fromLatin1(name));
    command();
    endPasteWithNothingSelected(*FEditor);
  });
  requestSync(true);
}

void TfrmQuil::actExtractAsBoxStitchLineExecute() {
  if (!FLengthAdjust) FLengthAdjust = new TfrmLengthAdjustDialog(this);
  TfrmLengthAdjustDialog &dialog = *FLengthAdjust;
  TEditor &ed = *FEditor;
  const auto ask = [&](float totalMm) -> std::optional<TStretchChoice> {
    // The kept dialog shows the texts of the language now in use.
    dialog.setWindowTitle(phrase(&dialog, "frmLengthAdjustDialog"));
    for (const char *name : {"lblLA_Title", "lblLA_Description", "rbNoAdjustment", "rbUseLength", "rbUseRatio"})
      if (auto *w = dialog.findChild<QWidget *>(QString::fromLatin1(name))) w->setProperty("text", phrase(&dialog, name));
    dialog.setUnitMode(ed.options());
    // Exactly the measured total, so that OK with the box untouched keeps the spacing.
    dialog.nbLength->setExactValue(dialog.currentUnitMode() == umIN ? MmToInch(totalMm) : totalMm);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    TStretchChoice choice;
    if (dialog.rbUseLength->isChecked()) {
      choice.Mode = TStretchMode::Length;
      choice.LengthMm = dialog.boxMm(dialog.nbLength);
    } else if (dialog.rbUseRatio->isChecked()) {
      choice.Mode = TStretchMode::Ratio;
      choice.RatePercent = dialog.nbAdjustRate->Value();
    }
    return choice;
  };
  quillon::actExtractAsBoxStitchLineExecute(ed, virtualToReal(ed, ed.pointer().FLastMousePos), ask);
}

void TfrmQuil::actExportExecute(bool dxf) {
  actExportAsSVGExecute(*FEditor, dxf ? TExportFormat::DXF : TExportFormat::SVG, *FSVGExportOptions);
}

TMakerToolCommands TfrmQuil::makerToolCommands() {
  auto trigger = [this](const char *name) {
    return [this, name] {
      if (QAction *a = findAction(QString::fromLatin1(name))) a->trigger();
    };
  };
  return {{QStringLiteral("watchband"), [this] { btnWatchBandClick(*FEditor, *this); }},
          {QStringLiteral("jigsaw"), [this] { btnJigSawClick(*FEditor, *this); }},
          {QStringLiteral("stampsimulator"), [this] { actSecret_letter_stamp_simulatorExecute(*FEditor, *this); }},
          {QStringLiteral("dicecup"), trigger("actSecret_MakeDiceCup")},
          {QStringLiteral("boxjoint"), trigger("actSecret_BoxJoint")},
          {QStringLiteral("3d_pattern"), trigger("actExportAsSTL")},
          {QStringLiteral("dye_simulator"), trigger("actSecret_DyeSimulator")}};
}

void TfrmQuil::actOpenSecretFeatureListExecute() {
  auto *launcher = findChild<TfrmSecretFeatures *>(QString(), Qt::FindDirectChildrenOnly);
  if (!launcher) launcher = new TfrmSecretFeatures(this);
  const TMakerToolCommands commands = makerToolCommands();
  for (const TMakerTool &t : makerTools())
    launcher->setToolAvailable(QString::fromLatin1(t.Key), commands.count(QString::fromLatin1(t.Key)) > 0);
  launcher->translate();
  if (launcher->exec() != QDialog::Accepted) return;
  runMakerTool(launcher->AppToRun(), commands);
}

void TfrmQuil::actExportAsSTLExecute() {
  // Made on first use and kept, so that it keeps its preview and inputs for the run.
  if (!frmSTLExportOptions) frmSTLExportOptions = new TfrmSTLExportOptions(this);
  quillon::actExportAsSTLExecute(*FEditor, *frmSTLExportOptions);
  refreshCanvas();
}

void TfrmQuil::actOpenOptionsExecute() {
  if (!FOptionsDialog) FOptionsDialog = new TfrmOptions(this);
  bool unitChanged = false;
  if (!FOptionsDialog->execute(*FEditor, &unitChanged)) return;
  if (FUpdateCheck) FUpdateCheck->applyOptions();
  if (unitChanged) {
    convertNumberBoxes();
    translateForm(this, translation());
  }
  refreshCanvas();
}

void TfrmQuil::actPasteFromClipboardExecute() {
  if (routeClipboardToEdit(TTextClipboardOp::Paste)) return;
  TEditor &ed = *FEditor;
  quillon::actPasteFromClipboardExecute(ed, FCopyBuffer, virtualToReal(ed, ed.pointer().FLastMousePos));
  refreshCanvas();
}

// ---------------------------------------------------------------------------------
// Life cycle and layout

void TfrmQuil::scrollPanels() {
  for (int i = 0; i < tabConTop->count(); ++i) scrollPanelContents(tabConTop->widget(i), Qt::Horizontal);
  for (int i = 0; i < tabRight->count(); ++i) scrollPanelContents(tabRight->widget(i), Qt::Vertical);
  scrollPanelContents(pnlRight2, Qt::Vertical);
}

void TfrmQuil::fitIntoScreen(const QRect &available) {
  FScreenArea = available;
  FFittedArea = available;
  // The frame the window manager draws around the window, its top at least a title bar of
  // 30 px: until the frame is known (a window not shown yet, or no window manager) a title
  // bar drawn later still leaves the status bar on the screen.
  QMargins edges = frameEdges(*this);
  edges.setTop(std::max(edges.top(), kUnknownTitleBar));
  const QSize frame(std::max(0, edges.left() + edges.right()), std::max(0, edges.top() + edges.bottom()));
  // A screen with no room for the window's size (1366 x 768 and smaller) gets a window
  // that takes all of its area: the ribbon's rows are laid out for that width.
  const QSize room = available.size() - frame;
  resize(size().width() <= room.width() && size().height() <= room.height() ? size() : room);
  QRect outer = frameGeometry();
  outer.moveLeft(std::clamp(outer.left(), available.left(), std::max(available.left(), available.right() - outer.width() + 1)));
  outer.moveTop(std::clamp(outer.top(), available.top(), std::max(available.top(), available.bottom() - outer.height() + 1)));
  move(outer.topLeft());
}

QRect TfrmQuil::screenArea() const {
  if (FFittedArea.isValid()) return FFittedArea;
  return screen() ? screen()->availableGeometry() : QRect();
}

void TfrmQuil::placeOnScreen(QWidget *dialog) const {
  const QRect area = screenArea();
  if (!dialog || area.isEmpty()) return;
  // The frame the window manager draws, as it is around this window; where none is known
  // (no window manager, or not shown yet) a title bar of 30 px is kept free all the same.
  QMargins frame = frameEdges(*this);
  if (frame.top() <= 0) frame = QMargins(0, kUnknownTitleBar, 0, 0);
  const QRect inner = area.marginsRemoved(frame);
  const QSize size = dialog->size().boundedTo(inner.size()).expandedTo(dialog->minimumSize());
  if (size != dialog->size()) dialog->resize(size);
  QPoint at = geometry().center() - QPoint(size.width() / 2, size.height() / 2);
  at.setX(std::clamp(at.x(), inner.left(), std::max(inner.left(), inner.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), inner.top(), std::max(inner.top(), inner.bottom() + 1 - size.height())));
  dialog->setGeometry(QRect(at, size));
}

bool TfrmQuil::FormCloseQuery() {
  if (!FEditor) return true;
  if (!confirmSaveChanges(*FEditor)) return false;
  // The window closes with its document: the document's auto-save goes (a running write
  // stops where it stands).
  deleteAutosaveFile(*FEditor);
  return true;
}

void TfrmQuil::closeEvent(QCloseEvent *event) {
  // While a document is read or written on a worker, the close is asked again every
  // 100 ms until that has ended: its question, and a save it may start, must not run
  // inside that work's wait (a second save of the same file, or the window gone while the
  // first one returns).
  if (busyWorkRunning()) {
    event->ignore();
    QTimer::singleShot(100, this, &QWidget::close);
    return;
  }
  // A failure while asking (or saving) keeps the window open with the document.
  bool mayClose = false;
  guarded(*this, "FormCloseQuery", [&] { mayClose = FormCloseQuery(); });
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

void TfrmQuil::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TfrmQuil::FormResize() {
  if (!FEditor || !pnlRight2) return;
  layoutRightPanels(height());
  updateThreadButton();
  fitLeftToolbar();
  fitRibbonHeight();
}

void TfrmQuil::fitRibbonHeight() {
  if (!tabConTop || !tabRight || !pnlRight2 || !pnlRightButtons || !vscrollLeft) return;
  // The pages' width while every right-hand panel shows (the tool's tab control and the
  // property panel, which the tools and the side bar's pin show and hide): the narrowest
  // the ribbon gets in a window of this width.
  const auto shownWidth = [](const QWidget *w) {
    return w->sizeHint().expandedTo(w->minimumSizeHint()).boundedTo(w->maximumSize()).expandedTo(w->minimumSize()).width();
  };
  const int properties = shownWidth(pnlRight2), buttons = shownWidth(pnlRightButtons);
  const int panels = shownWidth(tabRight) + (FRightPanelMode == 2 ? std::max(properties, buttons) : properties + buttons);
  const int width = centralWidget()->width() - vscrollLeft->width() - panels;
  // The height each page's controls take at that width, scroll bar included: a page whose
  // rows follow its width is asked for its rows at that width.
  std::vector<QScrollArea *> scrollers;
  int height = 0;
  for (int i = 0; i < tabConTop->count(); ++i) {
    QWidget *page = tabConTop->widget(i);
    auto *scroller = page->findChild<QScrollArea *>(page->objectName() + QStringLiteral("Scroll"), Qt::FindDirectChildrenOnly);
    if (!scroller) continue;
    scrollers.push_back(scroller);
    const TRibbonFlow *flow = nullptr;
    for (QObject *o : page->children())
      if (auto *f = dynamic_cast<const TRibbonFlow *>(o)) flow = f;
    height = std::max(height, flow ? flow->heightFor(width) + scroller->horizontalScrollBar()->sizeHint().height()
                                   : scroller->sizeHint().height());
  }
  for (QScrollArea *scroller : scrollers) scroller->setFixedHeight(height);
}

void TfrmQuil::layoutRightPanels(int windowHeight) {
  const int mode = windowHeight <= kTallWindowHeight ? 1 : 2;
  if (mode == FRightPanelMode) return;
  FRightPanelMode = mode;

  auto *base = static_cast<QVBoxLayout *>(pnlRightBase->layout());
  const bool panel2Shown = !pnlRight2->isHidden();
  FMainRow->removeWidget(pnlRight2);
  while (QLayoutItem *item = base->takeAt(0)) delete item;  // widgets stay, items go

  if (mode == 1) {
    // The property panel stands on the window; the buttons sit at the top of their panel.
    FMainRow->insertWidget(FMainRow->indexOf(pnlRightBase), pnlRight2);
    base->addWidget(pnlRightButtons);
    base->addStretch(1);
  } else {
    // One column: the property panel above, the buttons at the bottom.
    base->addWidget(pnlRight2, 1);
    base->addWidget(pnlRightButtons);
  }
  // The property panel keeps its place shown or hidden (the side bar's pin hides it).
  pnlRight2->setVisible(panel2Shown);
  pnlRightButtons->show();
}

void TfrmQuil::buttonsTakeNoFocus() {
  for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
    if (b->window() != this || b == btnCancelTextEditing) continue;
    if (qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) b->setFocusPolicy(Qt::NoFocus);
  }
}

void TfrmQuil::fitToolButtons() {
  if (!pnlLeft || !FToolButtons[0]) return;
  int width = kToolButtonWidth;
  for (QToolButton *b : FToolButtons) width = std::max(width, b->sizeHint().width());
  if (FToolButtons[0]->width() == width) return;
  for (QToolButton *b : FToolButtons) b->setFixedSize(width, kToolButtonHeight);
  pnlLeft->adjustSize();
  fitLeftToolbar();
}

void TfrmQuil::fitRightButtons() {
  if (!pnlRightButtons) return;
  int width = 0;
  for (const QPushButton *b : pnlRightButtons->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
    if (!b->isHidden())
      width = std::max(width, b->fontMetrics().horizontalAdvance(b->text()) + 2 * b->fontMetrics().averageCharWidth());
  const QMargins margins = pnlRightButtons->layout()->contentsMargins();
  pnlRightButtons->setMinimumWidth(width + margins.left() + margins.right());
}

void TfrmQuil::fitLeftToolbar() {
  if (!vscrollLeft || !pnlLeft) return;
  const int wanted = pnlLeft->height() - 1 > vscrollLeft->height() ? pnlLeft->width() + 16 : pnlLeft->width();
  // Widths are whole pixels here, so "differs by more than half a pixel" is "differs".
  if (vscrollLeft->width() != wanted) vscrollLeft->setFixedWidth(wanted);
}

void TfrmQuil::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // The frame around the window is known once the window manager has framed the shown
  // window, which may come well after the show: the first show fits the window again now
  // and when the frame is known (on the move the framing brings, or at a check every
  // 100 ms); later shows (after minimising) leave it where the user put it. Without a
  // window manager no frame comes, and the window stops waiting after 2 s.
  if (FScreenArea.isValid())
    QTimer::singleShot(0, this, [this] {
      if (!FScreenArea.isValid()) return;
      fitIntoScreen(FScreenArea);
      if (fitOnceFramed()) return;
      for (int wait = kFrameCheckMs; wait < kFrameWaitMs; wait += kFrameCheckMs)
        QTimer::singleShot(wait, this, [this] { fitOnceFramed(); });
      QTimer::singleShot(kFrameWaitMs, this, [this] { FScreenArea = QRect(); });
    });
  // The tool bar's scroll box has its height only now that the window is laid out.
  fitLeftToolbar();
  // The first idle moment comes once the window is shown, also when nothing activates it
  // (a desktop without a window manager gives it no focus).
  FormActivate();
  // Every show brings the window to the front: restored when it was shown minimised,
  // raised and activated (a further window opened from another one comes up in front).
  BringFormToFront(this);
  if (!FViewAllOnShow || !FEditor) return;
  FViewAllOnShow = false;
  guarded(*this, "FormShow", [this] {
    FEditor->view().FBoxWidth = float(pbox->width());
    FEditor->view().FBoxHeight = float(pbox->height());
    actResetViewExecute(*FEditor);
  });
}

void TfrmQuil::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  fitOnceFramed();
}

bool TfrmQuil::fitOnceFramed() {
  if (!FScreenArea.isValid() || !isVisible() || frameEdges(*this).top() <= 0) return false;
  // Cleared before (the fit moves the window) and after (the fit records the area).
  const QRect area = FScreenArea;
  FScreenArea = QRect();
  fitIntoScreen(area);
  FScreenArea = QRect();
  return true;
}

void TfrmQuil::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmQuil::FormActivate() {
  if (!FEditor || FDoneOnce || FIdleInstalled) return;
  FIdleInstalled = true;
  QTimer::singleShot(0, this, &TfrmQuil::firstIdleInit);
}

void TfrmQuil::firstIdleInit() {
  if (FDoneOnce) return;
  FDoneOnce = true;
  guarded(*this, "firstIdleInit", [this] { initNumberBoxes(); });
  fitLeftToolbar();
}

// ---------------------------------------------------------------------------------
// Keys

void TfrmQuil::keyPressEvent(QKeyEvent *event) {
  guarded(*this, "FormKeyDown", [&] { FormKeyDown(event); });
}

void TfrmQuil::keyReleaseEvent(QKeyEvent *event) {
  guarded(*this, "FormKeyUp", [&] { FormKeyUp(event); });
}

// ---------------------------------------------------------------------------------
// Keeping the widgets in line with the editor

void TfrmQuil::requestSync(bool full) {
  FSyncFull = FSyncFull || full;
  if (FSyncPending) return;
  FSyncPending = true;
  QTimer::singleShot(0, this, [this] { guarded(*this, "syncWidgets", [this] { syncWidgets(); }); });
}

void TfrmQuil::syncWidgets() {
  FSyncPending = false;
  if (!FEditor || !pbox) return;
  TEditor &ed = *FEditor;
  // A command may change the tool without the tool bar (a drag leaving corner rounding).
  if (QToolButton *b = toolButton(ed.tool().FTool); !b->isChecked()) b->setChecked(true);
  // The radial-repeat panel stays in view while the mode is on, whatever the tool.
  if (ed.display().IsRadialRepeatMode && tabRight->isHidden()) {
    tabRight->setCurrentWidget(tabRight->findChild<QWidget *>(QString::fromLatin1(kRightPages[1].Name)));
    tabRight->show();
  }
  for (int i = 0; i < kToolCount; ++i) {
    QToolButton *b = FToolButtons[static_cast<std::size_t>(i)];
    if (const bool enabled = isToolButtonEnabled(ed, static_cast<TTool>(i)); b->isEnabled() != enabled)
      b->setEnabled(enabled);
  }
  const std::pair<const char *, bool> switches[] = {{"actShowHideGrid", ed.display().FShowGrid},
                                                    {"actShowHideDimensionLines", ed.display().FShowDimensionShapes},
                                                    {"actShowHidePrintAreas", ed.display().FShowPrintAreas},
                                                    {"actShowHideScale", ed.display().FShowRuler},
                                                    {"actShowHideStitchingSimulator", ed.options().ShowStitchPattern},
                                                    {"FMiShowLintWarnings", ed.options().ShowLintWarnings}};
  for (const auto &[name, on] : switches)
    if (QAction *a = findAction(QString::fromLatin1(name))) a->setChecked(on);
  if (QAction *a = findAction(QStringLiteral("actResolveAll"))) a->setEnabled(ed.drawingCheck().ResolveAllEnabled);
  // The background's action of the scheme is checked (its group unchecks the other) and
  // the palette bar takes the scheme's look.
  const bool dark = ed.display().FIsBlackBackgroundMode;
  if (QAction *a = findAction(QString::fromLatin1(dark ? "actSetGridBackgroundBlack" : "actSetGridBackgroundWhite")))
    a->setChecked(true);
  pnlPallet->showCanvasScheme(dark);
  // The demo's switch comes and goes with the demo document.
  if (pnlOpenDemoAtStartup->isHidden() == ed.panel().ShowOpenDemoPanel)
    pnlOpenDemoAtStartup->setVisible(ed.panel().ShowOpenDemoPanel);
  if (chkOpenDemoAtStartup->isChecked() != ed.panel().OpenDemoAtStartup)
    chkOpenDemoAtStartup->setChecked(ed.panel().OpenDemoAtStartup);
  if (FSyncFull) {
    FSyncFull = false;
    updateSelectionInfo(ed);
    FPrickingRibbon->sync();
    FPrickingIronTree->sync();
    FRadialRepeatPanel->sync();
    if (auto *leatherPanel = findChild<TLeatherPanel *>()) leatherPanel->sync();
    syncLayers();
  }
  // The text box follows the text being typed (what a command puts into it comes through
  // showTextBox, focused or not; the box being typed into is the text's source).
  const bool typing = ed.panel().TextEditingEnabled && ed.tool().FEditingText;
  if (edText->isEnabled() != typing) {
    edText->setEnabled(typing);
    btnCancelTextEditing->setEnabled(typing);
  }
  if (!edText->hasFocus() && edText->text() != ed.panel().edText) edText->setText(ed.panel().edText);
  FRibbon->syncFromPanel();
  if (LayoutTangent) LayoutTangent->syncFromTool();
  FProjectMemo->syncFromDocument();
  // The status line follows the pointer and the view; a message written since stays until
  // either changes, and a held message (one that tells the user what to do) while it is held.
  const QString line = statusBarText(ed, ed.pointer().FLastMousePos.X, ed.pointer().FLastMousePos.Y);
  if (line != FLastStatusLine && setStatusText(line)) FLastStatusLine = line;
}

// ---------------------------------------------------------------------------------
// TEditorUi

void TfrmQuil::messageBox(const QString &key, const QString &text) {
  QMessageBox::critical(this, windowTitle(), shown(key, text));
}

void TfrmQuil::informationBox(const QString &key, const QString &text) {
  QMessageBox::information(this, windowTitle(), shown(key, text));
}

void TfrmQuil::confirmationBox(const QString &key, const QString &text) {
  QMessageBox::information(this, windowTitle(), shown(key, text), QMessageBox::Yes, QMessageBox::Yes);
}

void TfrmQuil::messageBoxWithYes(const QString &key, const QString &text) {
  QMessageBox::critical(this, windowTitle(), shown(key, text), QMessageBox::Yes, QMessageBox::Yes);
}

bool TfrmQuil::confirmYesNo(const QString &key, const QString &text) {
  return QMessageBox::question(this, windowTitle(), shown(key, text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

bool TfrmQuil::confirmYesCancel(const QString &key, const QString &text) {
  return QMessageBox::question(this, windowTitle(), shown(key, text), QMessageBox::Yes | QMessageBox::Cancel) ==
         QMessageBox::Yes;
}

bool TfrmQuil::confirmRemoval(const QString &key, const QString &text, bool cancel) {
  const QMessageBox::StandardButton keep = cancel ? QMessageBox::Cancel : QMessageBox::No;
  return QMessageBox::question(this, windowTitle(), shown(key, text), QMessageBox::Yes | keep, keep) ==
         QMessageBox::Yes;
}

namespace {

TModalResult yesNoCancelResult(QMessageBox::StandardButton answer) {
  switch (answer) {
    case QMessageBox::Yes: return TModalResult::Yes;
    case QMessageBox::No: return TModalResult::No;
    default: return TModalResult::Cancel;
  }
}

}  // namespace

TModalResult TfrmQuil::confirmYesNoCancel(const QString &key, const QString &text) {
  return yesNoCancelResult(QMessageBox::question(this, windowTitle(), shown(key, text),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
}

TModalResult TfrmQuil::warningYesNoCancel(const QString &key, const QString &text) {
  return yesNoCancelResult(QMessageBox::warning(this, windowTitle(), shown(key, text),
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
}

std::optional<QString> TfrmQuil::inputBox(const QString &captionKey, const QString &caption,
                                          const QString &promptKey, const QString &prompt,
                                          const QString &initial) {
  bool ok = false;
  const QString value = QInputDialog::getText(this, shown(captionKey, caption), shown(promptKey, prompt),
                                              QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return value;
}

QString TfrmQuil::openFileDialog(const QString &title, const QString &filter) {
  // Files are looked for in the Documents folder, not wherever the program was started.
  return QFileDialog::getOpenFileName(this, title, documentsDir(), filter);
}

QString TfrmQuil::saveFileDialog(const QString &title, const QString &filter, const QString &suggestedName) {
  return askSaveFileName(this, title, filter, suggestedName);
}

void TfrmQuil::showStatusText(const QString &text) {
  // During start-up, before the status line exists, messages have nowhere to go.
  if (lblStatus) lblStatus->setText(text);
}

void TfrmQuil::setCaption(const QString &caption) { setWindowTitle(caption); }

void TfrmQuil::refreshCanvas() {
  // Repaints run later from the event loop; before the widgets exist (start-up) there is
  // nothing to repaint.
  if (!pbox) return;
  // Shapes added since the last refresh get their IDs before they are painted.
  numberUnnumberedShapes(*FEditor);
  updateThreadButton();
  pbox->update();
  pbRulerY->update();
  pbRulerX->update();
  requestSync(true);
}

void TfrmQuil::refreshRulers() {
  if (!pbox) return;
  pbRulerY->update();
  pbRulerX->update();
  requestSync(false);
}

bool TfrmQuil::isModalActive() const {
  return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
         busyWorkRunning();
}

void TfrmQuil::popupMenu(TPopupMenu menu, TPointF at) {
  if (!pbox || !FEditor) return;
  QMenu *m = menu == TPopupMenu::SelectedItems ? pmForSelectedItems : pmForBezierControlPoints;
  if (menu == TPopupMenu::SelectedItems) {
    updateSelectionInfo(*FEditor);
    if (QAction *a = findAction(QStringLiteral("actResolveIssues"))) a->setVisible(FEditor->drawingCheck().ResolveIssuesVisible);
    const TQN_Path *item = FEditor->pointer().FLastRightClickMousePosItem;
    if (QAction *a = findAction(QStringLiteral("miTrimToClose"))) a->setVisible(isLineArcOrBezier(item));
    // The commands that work on the shape under the pointer are offered for its kind.
    const bool line = item && item->isKind(TShapeKind::Line), arc = item && item->isKind(TShapeKind::Arc);
    for (const char *name : {"actMakeSelectedLineHorizontal", "actMakeSelectedLineVertical"})
      if (QAction *a = findAction(QString::fromLatin1(name))) a->setEnabled(line);
    if (QAction *a = findAction(QStringLiteral("actDrawGoldenSpiral"))) a->setEnabled(arc);
  }
  if (m->isEmpty()) return;
  m->popup(pbox->mapToGlobal(QPointF(at.X, at.Y).toPoint()));
}

QString TfrmQuil::toolButtonName(TTool tool) {
  return QString::fromLatin1(kToolButtonNames[static_cast<std::size_t>(tool)]);
}

void TfrmQuil::setRangeText(const QString &text) {
  if (lblRange) lblRange->setText(text);
}

void TfrmQuil::showToolPanels(const TToolPanels &panels) {
  if (!pbox) return;
  if (FRadialRepeatPanel) FRadialRepeatPanel->releaseTemplateFocus();
  toolButton(panels.Tool)->setChecked(true);
  showRibbonTab(panels.RibbonTab);
  // The leather simulator brings the leather tab forward.
  const bool leatherSimulator = panels.Tool == TTool::LeatherSimulator;
  tabRight->setVisible(panels.RightPanelVisible || leatherSimulator);
  if (panels.RightTab != TRightTab::Unchanged || leatherSimulator) {
    const char *right = leatherSimulator                              ? kRightPages[2].Name
                        : panels.RightTab == TRightTab::PrickingIrons ? kRightPages[0].Name
                                                                      : kRightPages[1].Name;
    if (auto *page = tabRight->findChild<QWidget *>(QString::fromLatin1(right))) tabRight->setCurrentWidget(page);
  }
  if (FChkHideStrokes) {
    FChkHideStrokes->setEnabled(panels.Tool == TTool::LeatherSimulator);
    updateHideStrokeLines();
  }
  if (QAction *a = findAction(QStringLiteral("actExportCatalog"))) a->setEnabled(panels.Tool == TTool::LeatherSimulator);
  updateToolboxEnabling();
}

void TfrmQuil::showRibbonTab(TRibbonTab tab) {
  if (!tabConTop) return;
  const char *name = kRibbonPages[static_cast<std::size_t>(tab)].Name;
  if (auto *page = tabConTop->findChild<QWidget *>(QString::fromLatin1(name)); page && tabConTop->currentWidget() != page)
    tabConTop->setCurrentWidget(page);
}

void TfrmQuil::showTextBox(TTextBoxShow show) {
  if (!edText || !FEditor) return;
  const TEditor &ed = *FEditor;
  const bool editing = ed.panel().TextEditingEnabled && ed.tool().FEditingText;
  // The program's own text: no typing of the user's is left for leaving the box to enter.
  if (edText->text() != ed.panel().edText) edText->setText(ed.panel().edText);
  edText->setModified(false);
  // A box that is disabled or lets go gives the keys back to the drawing (a disabled box
  // would hand them on to the next control).
  if (edText->hasFocus() && (!editing || show == TTextBoxShow::LeaveFocus)) edText->clearFocus();
  edText->setEnabled(editing);
  btnCancelTextEditing->setEnabled(editing);
  if (show == TTextBoxShow::Edit || show == TTextBoxShow::Type) showRibbonTab(TRibbonTab::Text);
  if (show == TTextBoxShow::Home) showRibbonTab(TRibbonTab::Home);
  if (show == TTextBoxShow::Type && editing) edText->setFocus();
  requestSync(false);
}

bool TfrmQuil::prickingIronsPageShown() const {
  if (!tabRight || !tabRight->isVisibleTo(this)) return false;
  const QWidget *current = tabRight->currentWidget();
  return current && current->objectName() == QLatin1String(kRightPages[0].Name);
}

void TfrmQuil::updateToolboxEnabling() {
  if (QAction *a = findAction(QStringLiteral("actChangeStitchingHoleShape")))
    a->setEnabled(FToolboxBySelection || prickingIronsPageShown());
}

void TfrmQuil::showInfo(const TInfoTexts &texts) {
  if (!lblID) return;
  lblID->setText(texts.ID);
  lblRange->setText(texts.Range);
  lblLength->setText(texts.Length);
  lblNumOfStitches->setText(texts.NumOfStitches);
  lblTotalLength->setText(texts.TotalLength);
  // Every label shows its whole items, as far as the row's width goes.
  static_cast<TInfoRow *>(lblID->parentWidget())->fit();
}

void TfrmQuil::commitPendingEdits() {
  if (FProjectMemo) FProjectMemo->commit();
}

void TfrmQuil::documentReplaced() {
  // A new or opened document starts with its drawing lines shown and its own memo.
  if (FChkHideStrokes) FChkHideStrokes->setChecked(false);
  if (FProjectMemo) FProjectMemo->showDocumentMemo();
}

void TfrmQuil::showTracingImages() {
  if (FRibbon) FRibbon->showTracingImages();
}

std::optional<std::vector<bool>> TfrmQuil::choosePdfPages(QPdfDocument &pdf, const QString &fileName) {
  // Made on first use and kept for the rest of the run.
  if (!frmPDFViewer) frmPDFViewer = new TfrmPDFViewer(this);
  frmPDFViewer->setPDF(pdf, fileName);
  const int result = frmPDFViewer->exec();
  std::vector<bool> pages = frmPDFViewer->checkedPages();
  frmPDFViewer->releasePDF();
  if (result != QDialog::Accepted) return std::nullopt;
  return pages;
}

void TfrmQuil::repaintPalettes() {
  if (pnlPallet) pnlPallet->repaintPalettes();
}

void TfrmQuil::applySelectionActions(const TSelectionActions &actions) {
  actions.forEach([this](const QString &name, bool enabled) {
    // The toolbox also opens from the pricking-irons page while that page is shown.
    if (name == QLatin1String("actChangeStitchingHoleShape")) {
      FToolboxBySelection = enabled;
      enabled = enabled || prickingIronsPageShown();
    }
    // Commands and controls that the window does not have yet are passed over.
    if (QAction *a = findAction(name)) a->setEnabled(enabled);
  });
}

}  // namespace quillon
