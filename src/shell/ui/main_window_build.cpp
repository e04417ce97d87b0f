// TfrmQuil's widget builder: the tool bar, the ribbon, the drawing area with its rulers,
// the information lines, the right-hand panels and the menus with their commands. The
// window's life cycle, layout and handlers are in main_window.cpp.
#include "shell/color_scheme.h"
#include "shell/command_end.h"
#include "shell/tracing_image_choice.h"
#include "shell/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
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
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "construct/radial_repeat.h"
#include "construct/proportion_guides.h"
#include "construct/ui/radial_repeat_panel.h"
#include "edit/drawing_check.h"
#include "edit/regularize.h"
#include "edit/resolve_issues.h"
#include "edit/trim_to_close.h"
#include "exchange/export.h"
#include "exchange/repository_storage.h"
#include "exchange/svg_import.h"
#include "model/shape_list.h"
#include "platform/folders.h"
#include "platform/text_limit.h"
#include "shell/text_cut_notice.h"
#include "exchange/repository_commands.h"
#include "exchange/ui/print_commands.h"
#include "exchange/ui/repository_window.h"
#include "exchange/ui/svg_export_options_dialog.h"
#include "stl/ui/stl_export_dialog.h"
#include "edit/path_objects.h"
#include "tools/paste.h"
#include "render/paint.h"
#include "render/ui/palette_bar.h"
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
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "shell/selection.h"
#include "tools/status_info.h"
#include "render/ui/ruler_widget.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/launch_hud.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/options_dialog_window.h"
#include "construct/tangent_scene_tool.h"
#include "construct/ui/tangent_panel.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "shell/ui/scroll_panel.h"
#include "shell/ui/shape_size_dialog.h"
#include "shell/undo.h"
#include "tools/draw_tools.h"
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
#include "shell/ui/main_window_layout.h"

namespace quillon {

using namespace main_window;

namespace {

// The thickness of both rulers.
constexpr int kRulerSize = 25;

// The captions of the tool buttons, in tool-bar order.
constexpr const char *kToolCaptions[kToolCount] = {
    "Select", "Dot",         "Line",  "Bezier", "Circle", "Rectangle", "Stitching", "Beveling", "Offset",
    "Image",  "Center Line", "Marks", "Text",   "Arc",    "Trim",      "Dimension", "Mandala", "Leather"};

// The icons of the tool buttons (data/icons), in tool-bar order.
constexpr const char *kToolIcons[kToolCount] = {
    "select", "dot",    "line",  "bezier", "circle", "rect",      "stitch",  "corner",  "offset",
    "image",  "centerline", "marks", "text", "arc",  "trim",      "dimension", "mandala", "leather"};

QWidget *namedWidget(const char *name, QWidget *parent) {
  auto *w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Runs a function after every resize of the watched widget.
class TResizeWatch : public QObject {
 public:
  TResizeWatch(QObject *parent, std::function<void()> onResize) : QObject(parent), FOnResize(std::move(onResize)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Resize) FOnResize();
    return false;
  }

 private:
  std::function<void()> FOnResize;
};

}  // namespace

void TfrmQuil::buildToolBar() {
  vscrollLeft = new QScrollArea(this);
  vscrollLeft->setObjectName(QStringLiteral("vscrollLeft"));
  vscrollLeft->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vscrollLeft->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  vscrollLeft->setFrameShape(QFrame::NoFrame);
  vscrollLeft->setWidgetResizable(false);
  // A click on a tool leaves the keys with the drawing (buttonsTakeNoFocus): the tool bar's
  // scroll box does not take them either.
  vscrollLeft->setFocusPolicy(Qt::NoFocus);

  pnlLeft = new QWidget;
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  auto *buttons = new QVBoxLayout(pnlLeft);
  buttons->setContentsMargins(2, 2, 2, 2);
  buttons->setSpacing(2);

  // One group: the button that is down is the current tool.
  FToolGroup = new QButtonGroup(this);
  FToolGroup->setObjectName(QStringLiteral("Shapes"));
  FToolGroup->setExclusive(true);
  for (int i = 0; i < kToolCount; ++i) {
    const TTool tool = static_cast<TTool>(i);
    auto *b = new QToolButton(pnlLeft);
    b->setObjectName(toolButtonName(tool));
    b->setText(caption(b->objectName().toLatin1().constData(), QString::fromLatin1(kToolCaptions[i])));
    b->setToolTip(toolButtonHint(tool, caption("hintHotkey", QStringLiteral("Hotkey: "))));
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kToolIcons[i]))));
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFixedSize(kToolButtonWidth, kToolButtonHeight);
    FToolGroup->addButton(b, i);
    buttons->addWidget(b);
    FToolButtons[static_cast<std::size_t>(i)] = b;
    connect(b, &QToolButton::clicked, this,
            [this, tool] { runCommand("sbToolsClick", [&] { sbToolsClick(*FEditor, tool); }); });
  }
  pnlLeft->adjustSize();
  vscrollLeft->setWidget(pnlLeft);
  vscrollLeft->setFixedWidth(pnlLeft->width());
  // The captions of the starting language decide the buttons' width.
  fitToolButtons();
}

void TfrmQuil::buildRibbon() {
  tabConTop = new QTabWidget(this);
  tabConTop->setObjectName(QStringLiteral("tabConTop"));
  tabConTop->setDocumentMode(true);
  tabConTop->setUsesScrollButtons(true);
  // A click on a page's tab leaves the keys with the drawing: the arrows pan it instead of
  // turning the pages.
  tabConTop->setFocusPolicy(Qt::NoFocus);
  tabConTop->tabBar()->setFocusPolicy(Qt::NoFocus);
  // The tools' own controls fill these pages; until then each is a thin empty strip.
  for (const TPage &page : kRibbonPages) {
    QWidget *w = namedWidget(page.Name, tabConTop);
    w->setMinimumHeight(24);
    tabConTop->addTab(w, caption(page.Name, QString::fromLatin1(page.Caption)));
  }
  tabConTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  FPrickingRibbon = new TPrickingRibbon(*FEditor, tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Pricking")));

  // The text tool's text box and its Cancel button.
  QWidget *textPage = tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Text"));
  auto *textRow = new QHBoxLayout(textPage);
  textRow->setContentsMargins(4, 2, 4, 2);
  edText = new QLineEdit(textPage);
  edText->setObjectName(QStringLiteral("edText"));
  edText->setEnabled(false);
  // One character more than a text shape holds: the box itself cuts a longer paste before
  // laying it out, and a text that reaches the extra character is cut below with a notice.
  edText->setMaxLength(static_cast<int>(kLongestShapeText + 1));
  // Room for a short text however narrow the window: the page scrolls instead.
  edText->setMinimumWidth(edText->fontMetrics().averageCharWidth() * 24);
  btnCancelTextEditing = new QPushButton(caption("btnCancelTextEditing", QStringLiteral("Cancel")), textPage);
  btnCancelTextEditing->setObjectName(QStringLiteral("btnCancelTextEditing"));
  btnCancelTextEditing->setEnabled(false);
  textRow->addWidget(edText, 1);
  textRow->addWidget(btnCancelTextEditing);
  // The text shape follows every keystroke; the change becomes one undo step when the
  // editing ends (Enter, or the box loses the focus).
  connect(edText, &QLineEdit::textEdited, this, [this](QString text) {
    guarded(*this, "edTextTyping", [&] {
      const bool cut = cutToTextLimit(text, kLongestShapeText);
      if (cut) {
        const int cursor = std::min(edText->cursorPosition(), static_cast<int>(text.size()));
        edText->setText(text);
        edText->setModified(true);  // the editing still ends as one undo step
        edText->setCursorPosition(cursor);
      }
      FEditor->panel().edText = text;
      edTextTyping(*FEditor);
      // The notice is held: every keystroke changes the count of waiting changes on the
      // pointer's status line, which would replace it at once. Each cut tells again.
      if (const TQN_Path *typed = FEditor->tool().FEditingText.get(); cut && typed != nullptr)
        holdWrittenMessage(*FEditor, [&] { showTextsCut(*FEditor, {typed->describe()}); });
      refreshCanvas();
    });
  });
  connect(edText, &QLineEdit::editingFinished, this, [this] {
    // The box left for Cancel keeps its typing for Cancel to take back.
    if (!edText->isModified() || QApplication::focusWidget() == btnCancelTextEditing) return;
    edText->setModified(false);
    guarded(*this, "edTextChange", [&] {
      FEditor->panel().edText = edText->text();
      edTextChange(*FEditor);
      if (edText->hasFocus()) edText->clearFocus();
      refreshCanvas();
    });
  });
  connect(btnCancelTextEditing, &QPushButton::clicked, this, [this] {
    guarded(*this, "btnCancelTextEditingClick", [this] {
      btnCancelTextEditingClick(*FEditor);
      // The keys go back to the drawing.
      btnCancelTextEditing->clearFocus();
    });
  });
}

void TfrmQuil::buildDrawingArea(QVBoxLayout *column) {
  auto *area = new QWidget(this);
  area->setObjectName(QStringLiteral("pnlDrawing"));
  auto *grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);

  // The rulers: pbRulerX above the drawing box, pbRulerY to its left, both 25 px thick,
  // so that their pixel 0 lines up with the drawing box's.
  QWidget *corner = namedWidget("pnlRulerCorner", area);
  corner->setFixedSize(kRulerSize, kRulerSize);
  corner->setAutoFillBackground(true);
  QPalette cornerPalette = corner->palette();
  cornerPalette.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
  corner->setPalette(cornerPalette);
  pbRulerX = new TRulerWidget(*FEditor, true, area);
  pbRulerY = new TRulerWidget(*FEditor, false, area);

  pbox = new TCanvasWidget(*FEditor, area);
  pbox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  connect(pbox, &TCanvasWidget::pointerMoving, this,
          [this] { guarded(*this, "pboxMouseMove", [this] { pboxFocusUpkeep(); }); });

  grid->addWidget(corner, 0, 0);
  grid->addWidget(pbRulerX, 0, 1);
  grid->addWidget(pbRulerY, 1, 0);
  grid->addWidget(pbox, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  column->addWidget(area, 1);

  // The thread-colour button floats over the drawing box's bottom-right corner.
  FBtnChangeThread = new QPushButton(pbox);
  FBtnChangeThread->setObjectName(QStringLiteral("FBtnChangeThread"));
  FBtnChangeThread->setFixedSize(168, 30);
  FBtnChangeThread->setCursor(Qt::PointingHandCursor);
  FBtnChangeThread->setFocusPolicy(Qt::NoFocus);
  FBtnChangeThread->setStyleSheet(QStringLiteral(
      "QPushButton { background-color: #14B8A6; border: 1px solid #0E8C7E; border-radius: 6px; color: white; "
      "padding: 0px; }"));
  FBtnChangeThread->setText(caption("btnChangeThreadColor", QStringLiteral("Change Thread")));
  FBtnChangeThread->hide();
  // The drawing box also changes size without the window (panels shown or hidden).
  pbox->installEventFilter(new TResizeWatch(FBtnChangeThread, [this] { updateThreadButton(); }));
  connect(FBtnChangeThread, &QPushButton::clicked, this,
          [this] { runCommand("actChangeThreadColorExecute", [this] { actChangeThreadColorExecute(); }); });
  fitThreadButtonFont();
  LayoutTangent = new TTangentPanel(*FEditor, pbox);
}

void TfrmQuil::buildInfoLines(QVBoxLayout *column) {
  auto *row = new TInfoRow(this);
  row->setObjectName(QStringLiteral("pnlInfo"));
  lblID = row->addLabel("lblID");
  lblRange = row->addLabel("lblRange");
  lblLength = row->addLabel("lblLength");
  // The hole count and the total length are never left out: the thread is worked out
  // from them.
  lblNumOfStitches = row->addLabel("lblNumOfStitches", true);
  lblTotalLength = row->addLabel("lblTotalLength", true);
  row->setMinimumHeight(row->fontMetrics().height() + 4);
  column->addWidget(row);
}

void TfrmQuil::buildDemoSwitch(QVBoxLayout *column) {
  pnlOpenDemoAtStartup = namedWidget("pnlOpenDemoAtStartup", this);
  auto *row = new QHBoxLayout(pnlOpenDemoAtStartup);
  row->setContentsMargins(4, 0, 4, 0);
  chkOpenDemoAtStartup = new QCheckBox(
      caption("chkOpenDemoAtStartup", QStringLiteral("Open the demo project at start-up")), pnlOpenDemoAtStartup);
  chkOpenDemoAtStartup->setObjectName(QStringLiteral("chkOpenDemoAtStartup"));
  chkOpenDemoAtStartup->setChecked(FEditor->panel().OpenDemoAtStartup);
  // The settings file keeps the choice ([Demo] LoadAtStartup) for the next start.
  connect(chkOpenDemoAtStartup, &QCheckBox::toggled, this, [this](bool on) { FEditor->panel().OpenDemoAtStartup = on; });
  row->addWidget(chkOpenDemoAtStartup);
  row->addStretch(1);
  pnlOpenDemoAtStartup->setVisible(FEditor->panel().ShowOpenDemoPanel);
  column->addWidget(pnlOpenDemoAtStartup);
}

void TfrmQuil::buildBackgroundSwitch(QVBoxLayout *panel) {
  auto *box = namedWidget("pnlBackground", pnlRight2);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(2, 0, 2, 2);
  column->setSpacing(0);
  // One parent: the two buttons exclude each other.
  rbBlackBG = new QRadioButton(caption("rbBlackBG", QStringLiteral("Black Background")), box);
  rbBlackBG->setObjectName(QStringLiteral("rbBlackBG"));
  rbWhiteBG = new QRadioButton(caption("rbWhiteBG", QStringLiteral("White Background")), box);
  rbWhiteBG->setObjectName(QStringLiteral("rbWhiteBG"));
  column->addWidget(rbBlackBG);
  column->addWidget(rbWhiteBG);
  panel->addWidget(box);
}

void TfrmQuil::buildBackgroundCommands() {
  TEditor &ed = *FEditor;
  QAction *black = addCommand(miView, "actSetGridBackgroundBlack", QStringLiteral("Black Background"), {},
                              [&ed] { setGridBackground(ed, true); }, "rbBlackBG");
  QAction *white = addCommand(miView, "actSetGridBackgroundWhite", QStringLiteral("White Background"), {},
                              [&ed] { setGridBackground(ed, false); }, "rbWhiteBG");
  auto *group = new QActionGroup(this);
  group->setExclusive(true);
  for (auto [action, button] : {std::pair{black, rbBlackBG}, std::pair{white, rbWhiteBG}}) {
    action->setCheckable(true);
    group->addAction(action);
    action->setVisible(false);  // the radio buttons stand for the menu items
    connect(button, &QRadioButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::toggled, button, &QRadioButton::setChecked);
  }
  black->setChecked(ed.display().FIsBlackBackgroundMode);
  white->setChecked(!ed.display().FIsBlackBackgroundMode);
}

void TfrmQuil::buildRightPanels() {
  // The tab control of the stitching and radial-repeat tools; hidden until such a tool is
  // chosen.
  pnlRight = namedWidget("pnlRight", this);
  auto *rightLayout = new QVBoxLayout(pnlRight);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  tabRight = new QTabWidget(pnlRight);
  connect(tabRight, &QTabWidget::currentChanged, this, [this] { updateToolboxEnabling(); });
  tabRight->setObjectName(QStringLiteral("tabRight"));
  for (const TPage &page : kRightPages)
    tabRight->addTab(namedWidget(page.Name, tabRight), caption(page.Name, QString::fromLatin1(page.Caption)));
  tabRight->setFixedWidth(220);
  FPrickingIronTree =
      new TPrickingIronTree(*FEditor, tabRight->findChild<QWidget *>(QStringLiteral("TabPrickingIrons")));
  FRadialRepeatPanel = new TRadialRepeatPanel(*FEditor, tabRight->findChild<QWidget *>(QStringLiteral("tabTop_Mandara")));
  // The leather tab.
  QWidget *leatherPage = tabRight->findChild<QWidget *>(QStringLiteral("tabTop_Leather"));
  auto *leatherLayout = new QVBoxLayout(leatherPage);
  leatherLayout->setContentsMargins(4, 4, 4, 4);
  // The leather library: shops, brands and leather swatches.
  auto *leatherPanel = new TLeatherPanel(*FEditor, leatherPage);
  connect(leatherPanel, &TLeatherPanel::changed, this, [this] { requestSync(true); });
  leatherLayout->addWidget(leatherPanel, 1);
  FRadialRepeatPanel->watchCanvas(pbox);
  tabRight->hide();
  rightLayout->addWidget(tabRight);
  pnlRight->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  // The property panel: the palette bar and, later, the properties of the current tool.
  pnlRight2 = namedWidget("pnlRight2", this);
  auto *propertyLayout = new QVBoxLayout(pnlRight2);
  propertyLayout->setContentsMargins(4, 4, 4, 4);
  buildBackgroundSwitch(propertyLayout);
  pnlPallet = new TPaletteBar(*FEditor, pnlRight2);
  propertyLayout->addWidget(pnlPallet);
  // "Hide drawing lines", unticked, under "Show leather simulation"; enabled only while
  // the leather simulator is the tool.
  FChkHideStrokes = new QCheckBox(caption("chkHideStrokeLines", QStringLiteral("Hide drawing lines")), pnlPallet);
  FChkHideStrokes->setObjectName(QStringLiteral("chkHideStrokeLines"));
  FChkHideStrokes->setEnabled(false);
  connect(FChkHideStrokes, &QCheckBox::toggled, this, [this] { updateHideStrokeLines(); });
  pnlPallet->placeBelowSimulatorBox(FChkHideStrokes);
  FLayerPanel = new TLayerPanel(*FEditor, pnlRight2);
  propertyLayout->addWidget(FLayerPanel, 1);
  pnlRight2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  // The button panel; of its buttons only the hidden "Recalc Intersections" exists so far.
  pnlRightBase = namedWidget("pnlRightBase", this);
  auto *baseLayout = new QVBoxLayout(pnlRightBase);
  baseLayout->setContentsMargins(0, 0, 0, 0);
  baseLayout->setSpacing(0);
  pnlRightButtons = namedWidget("pnlRightButtons", pnlRightBase);
  auto *buttonLayout = new QVBoxLayout(pnlRightButtons);
  buttonLayout->setContentsMargins(4, 4, 4, 4);
  btnRecalcIntersections =
      new QPushButton(caption("miRecalcIntersections", QStringLiteral("Recalc Intersections")), pnlRightButtons);
  btnRecalcIntersections->setObjectName(QStringLiteral("btnRecalcIntersections"));
  btnRecalcIntersections->setProperty(kPhraseKeyProperty, QStringLiteral("miRecalcIntersections"));
  btnRecalcIntersections->hide();
  connect(btnRecalcIntersections, &QPushButton::clicked, this,
          [this] { runCommand("btnRecalcIntersectionsClick", [&] { FEditor->btnRecalcIntersectionsClick(); }); });
  buttonLayout->addWidget(btnRecalcIntersections);
  pnlRightBase->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TfrmQuil::buildConstructionCommands() {
  TEditor &ed = *FEditor;
  // The proportion guides and the boundary: Tools menu items, and buttons of the right-hand
  // button panel that run the same actions.
  miTools->addSeparator();
  QAction *golden = addCommand(miTools, "actDesignHelper_GoldenRatio", QStringLiteral("Golden Ratio Guide"), {},
                               [&ed] { actDesignHelper_GoldenRatioExecute(ed); });
  QAction *silver = addCommand(miTools, "actDesignHelper_WhiteSilverRatio", QStringLiteral("White Silver Ratio"), {},
                               [&ed] { actDesignHelper_WhiteSilverRatioExecute(ed); });
  QAction *boundary = addCommand(miTools, "actDrawBoundary", QStringLiteral("Draw Boundary"), {},
                                 [&ed] { btnDrawOuterOffsetEdgeClick(ed); });
  addCommand(miTools, "actDemoStar", QStringLiteral("Star Outline"), {}, [&ed] { btnDemoStarClick(ed); });
  const std::pair<const char *, QAction *> buttons[] = {{"btnDesignHelper_GoldenRatio", golden},
                                                        {"btnDesignHelper_WhiteSilverRatio", silver},
                                                        {"btnDrawOuterOffsetEdge", boundary}};
  for (const auto &[name, action] : buttons) addRightButton(name, action);

  // The selection's pop-up menu: the golden spiral on the right-clicked arc, and the
  // mandala sub-menu. The window holds the mirror command for its key.
  pmForSelectedItems->addSeparator();
  addCommand(pmForSelectedItems, "actDrawGoldenSpiral", QStringLiteral("Draw golden spiral"), {},
             [&ed] { actDrawGoldenSpiralExecute(ed); });
  QMenu *miMandala = pmForSelectedItems->addMenu(caption("miMandala", QStringLiteral("Mandala")));
  miMandala->setObjectName(QStringLiteral("miMandala"));
  addAction(addCommand(miMandala, "actMirrorMandalaItem", QStringLiteral("Mirror within a mandala section"),
                       QKeySequence(QStringLiteral("Ctrl+Y")), [&ed] { actMirrorMandalaItemExecute(ed); }));
  // The leather simulator's sub-menu; the selection enables its commands.
  QMenu *miLeatherSimulator =
      pmForSelectedItems->addMenu(caption("miLeatherSimulator", QStringLiteral("Leather Simulator")));
  miLeatherSimulator->setObjectName(QStringLiteral("miLeatherSimulator"));
  addCommand(miLeatherSimulator, "actSimulateWithLeatherPicture", QStringLiteral("Simulate with leather picture"), {},
             [&ed] { actSimulateWithLeatherPictureExecute(ed); });
  addCommand(miLeatherSimulator, "actLeatherSim_RotateImage",
             QStringLiteral("Rotate leather image 90 dgrees clockwise"), {},
             [&ed] { actLeatherSim_RotateImageExecute(ed); })
      ->setEnabled(false);
  miLeatherSimulator->addSeparator();
  struct TZoomCommand {
    const char *Name;
    const char *Caption;
    int Step;
  };
  const TZoomCommand zooms[] = {
      {"actSim_ZoomIn1pct", "Zoom in leather simulator image by 1%", 1},
      {"actSim_ZoomIn5pct", "Zoom in leather simulator image by 5%", 5},
      {"actSim_ZoomOut1pct", "Zoom out leather simulator image by 1%", -1},
      {"actSim_ZoomOut5pct", "Zoom out leather simulator image by 5%", -5},
      {"actSim_ResetZoom", "Reset leather simulator image zoom", 0},
  };
  for (const TZoomCommand &z : zooms)
    addCommand(miLeatherSimulator, z.Name, QString::fromLatin1(z.Caption), {},
               [&ed, step = z.Step] { leatherSimZoom(ed, step); })
        ->setEnabled(false);
}

QPushButton *TfrmQuil::addRightButton(const char *name, QAction *action) {
  auto *button = new QPushButton(action->text(), pnlRightButtons);
  button->setObjectName(QString::fromLatin1(name));
  button->setProperty(kPhraseKeyProperty, phraseKeyOf(action));
  connect(button, &QPushButton::clicked, action, &QAction::trigger);
  pnlRightButtons->layout()->addWidget(button);
  return button;
}

void TfrmQuil::buildExtraFeaturesButton() {
  // The last section of the button panel: under its heading, the button that opens the
  // maker tools' launcher (the heading shows the caption of the bonus features' menu).
  QLabel *heading = keyedLabel(caption("actSecretMenu", QStringLiteral("Secret Items")),
                               QStringLiteral("actSecretMenu"), pnlRightButtons);
  heading->setObjectName(QStringLiteral("lblExtraFeatures"));
  pnlRightButtons->layout()->addWidget(heading);
  addRightButton("btnOpenSecretFeatureList", findAction(QStringLiteral("actOpenSecretFeatureList")));
}

QString TfrmQuil::caption(const char *key, const QString &english) const {
  const QString phrase = FEditor ? FEditor->tr(QString::fromLatin1(key)) : QString();
  return phrase.isEmpty() ? english : phrase;
}

QAction *TfrmQuil::addCommand(QMenu *menu, const char *name, const QString &english, const QKeySequence &shortcut,
                              std::function<void()> run, const char *phraseKey) {
  auto *a = new QAction(caption(phraseKey ? phraseKey : name, english), this);
  a->setObjectName(QString::fromLatin1(name));
  if (phraseKey) a->setProperty(kPhraseKeyProperty, QString::fromLatin1(phraseKey));
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  connect(a, &QAction::triggered, this, [this, name, run = std::move(run)] { runCommand(name, run); });
  menu->addAction(a);
  FActions[a->objectName()] = a;
  return a;
}

void TfrmQuil::buildMenus() {
  TEditor &ed = *FEditor;
  const auto key = [](const char *text) { return QKeySequence(QString::fromLatin1(text)); };

  miFile = menuBar()->addMenu(caption("miFile", QStringLiteral("&File")));
  miFile->setObjectName(QStringLiteral("miFile"));
  addCommand(miFile, "actNewProject", QStringLiteral("New"), key("Ctrl+N"), [&ed] { actNewProjectExecute(ed); });
  addCommand(miFile, "actLoadProject", QStringLiteral("Open..."), key("Ctrl+O"),
             [&ed] { actLoadProjectExecute(ed); });
  addCommand(miFile, "actOpenDemoProject", QStringLiteral("Open Demo Project"), {}, [&ed] { openDemoProject(ed); });
  addCommand(miFile, "actSaveProject", QStringLiteral("Save"), key("Ctrl+S"), [&ed] { actSaveProjectExecute(ed); });
  addCommand(miFile, "actSaveProjectAs", QStringLiteral("Save As..."), key("Ctrl+Shift+S"),
             [&ed] { actSaveProjectAsExecute(ed); });
  miFile->addSeparator();
  addCommand(miFile, "actImportSVG", QStringLiteral("Import SVG File"), {}, [&ed] { actImportSVGExecute(ed); });
  addCommand(miFile, "actExportAsSVG", QStringLiteral("Export As SVG..."), {}, [this] { actExportExecute(false); });
  addCommand(miFile, "actExportAsDXF", QStringLiteral("Export As DXF (R12/R14)..."), {},
             [this] { actExportExecute(true); });
  addCommand(miFile, "actExportAsSTL", QStringLiteral("Export 3D Pattern/Positioning Jig STL"), {},
             [this] { actExportAsSTLExecute(); });
  addCommand(miFile, "actExportAsPDF", QStringLiteral("Export As PDF"), {}, [this] { FPrint->actExportAsPDFExecute(); });
  miFile->addSeparator();
  // Enabled while the leather simulator is the tool (showToolPanels).
  addCommand(miFile, "actExportCatalog", QStringLiteral("Export leather and tool catalog data"), {},
             [&ed] { actExportCatalogExecute(ed); })
      ->setEnabled(false);
  addCommand(miFile, "actImportCatalog", QStringLiteral("Import leather and tool catalog data"), {},
             [&ed] { actImportCatalogExecute(ed); });
  miFile->addSeparator();
  // Printing hides the parts repository window first.
  addCommand(miFile, "actPrint", QStringLiteral("Print"), key("Ctrl+P"), [this] {
    if (auto *repository = findChild<TfrmRepository *>()) repository->hide();
    FPrint->actPrintExecute();
  });
  miFile->addSeparator();
  addCommand(miFile, "actClose", QStringLiteral("Close"), key("Alt+F4"), [this] { close(); });

  miEdit = menuBar()->addMenu(caption("miEdit", QStringLiteral("&Edit")));
  miEdit->setObjectName(QStringLiteral("miEdit"));
  addCommand(miEdit, "actUndo", QStringLiteral("Undo"), key("Ctrl+Z"), [&ed] { actUndoExecute(ed); });
  addCommand(miEdit, "actRedo", QStringLiteral("Redo"), key("Ctrl+Shift+Z"), [&ed] { actRedoExecute(ed); });
  miEdit->addSeparator();
  QAction *cut = addCommand(miEdit, "actCutToClipboard", QStringLiteral("Cut"), key("Ctrl+X"), [this, &ed] {
    if (!routeClipboardToEdit(TTextClipboardOp::Cut)) actCutToClipboardExecute(ed, FCopyBuffer);
  });
  QAction *copy = addCommand(miEdit, "actCopyToClipboard", QStringLiteral("Copy"), key("Ctrl+C"), [this, &ed] {
    if (!routeClipboardToEdit(TTextClipboardOp::Copy)) actCopyToClipboardExecute(ed, FCopyBuffer);
  });
  addCommand(miEdit, "actPasteFromClipboard", QStringLiteral("Paste"), key("Ctrl+V"),
             [this] { actPasteFromClipboardExecute(); });
  QAction *del = addCommand(miEdit, "actDeleteSelectedShapes", QStringLiteral("Delete"), {},
                            [&ed] { actDeleteSelectedShapesExecute(ed); });
  del->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
  for (QAction *a : {cut, copy}) a->setEnabled(false);  // the selection enables them
  miEdit->addSeparator();
  addCommand(miEdit, "actSelectAll", QStringLiteral("Select All"), key("Ctrl+A"), [this, &ed] {
    if (!routeClipboardToEdit(TTextClipboardOp::SelectAll)) actSelectAllExecute(ed);
  });
  addCommand(miEdit, "actDeselectAll", QStringLiteral("Deselect All"), key("Ctrl+D"),
             [&ed] { actDeselectAllExecute(ed); });
  addCommand(miEdit, "actBackToSelectMode", QStringLiteral("Back to Select Mode"), key("Ctrl+B"),
             [&ed] { switchToSelectTool(ed); });
  miEdit->addSeparator();
  QAction *group = addCommand(miEdit, "actCreateGroup", QStringLiteral("Group Selected Shapes"), key("Ctrl+G"),
                              [&ed] { actCreateGroupExecute(ed); });
  QAction *ungroup =
      addCommand(miEdit, "actUngroup", QStringLiteral("Ungroup"), key("Ctrl+U"), [&ed] { actUngroupExecute(ed); });
  // The stacking order's sub-menu; the selection's pop-up menu holds it too.
  QMenu *miOrder = miEdit->addMenu(caption("actOrder", QStringLiteral("Order")));
  miOrder->setObjectName(QStringLiteral("miOrder"));
  miOrder->setProperty(kPhraseKeyProperty, QStringLiteral("actOrder"));
  addCommand(miOrder, "actOrder_BringToFront", QStringLiteral("Bring to Front"), {},
             [&ed] { actOrder_BringToFrontExecute(ed); });
  addCommand(miOrder, "actOrder_SendToBack", QStringLiteral("Send to Back"), {},
             [&ed] { actOrder_SendToBackExecute(ed); });
  miEdit->addSeparator();
  addCommand(miEdit, "actDeleteDuplicates", QStringLiteral("Delete Duplicated Shapes"), {},
             [&ed] { actDeleteDuplicatesExecute(ed); });
  QAction *resolveAll = addCommand(miEdit, "actResolveAll", QStringLiteral("Fix alignment & connection issues (whole drawing)"),
                                   {}, [&ed] { regularizeAllShapes(ed); });
  resolveAll->setEnabled(false);  // the drawing check enables it
  showAmpersands(resolveAll);
  addCommand(miEdit, "miRecalcIntersections", QStringLiteral("Recalc Intersections"), {},
             [&ed] { ed.btnRecalcIntersectionsClick(); });
  addCommand(miEdit, "actClearAll", QStringLiteral("Clear All"), {}, [&ed] { btnClearAllClick(ed); });
  miEdit->addSeparator();
  // The parts repository: its window (also key Y), the import of parts from a folder and
  // their export to one.
  addCommand(miEdit, "btnOpenRepository", QStringLiteral("Open Repository"), {}, [this] {
    if (auto *window = findChild<TfrmRepository *>()) btnOpenRepositoryClick(*window);
  });
  addCommand(miEdit, "actImportRepository", QStringLiteral("Import Templates into Repository..."), {},
             [this, &ed] { actImportRepositoryExecute(ed, findChild<TfrmRepository *>(), this); });
  addCommand(miEdit, "actExportRepository", QStringLiteral("Export Templates from Repository..."), {},
             [this, &ed] { actExportRepositoryExecute(ed, findChild<TfrmRepository *>(), this); });
  miEdit->addSeparator();
  addCommand(miEdit, "actOpenOptions", QStringLiteral("Options..."), {}, [this] { actOpenOptionsExecute(); });

  miView = menuBar()->addMenu(caption("miView", QStringLiteral("&View")));
  miView->setObjectName(QStringLiteral("miView"));
  addCommand(miView, "actResetView", QStringLiteral("View All"), key("Ctrl+R"), [&ed] { actResetViewExecute(ed); });
  miView->addSeparator();
  addCommand(miView, "actShowHideGrid", QStringLiteral("Grid"), {}, [&ed] { actShowHideGridExecute(ed); })
      ->setCheckable(true);
  addCommand(miView, "actShowHideDimensionLines", QStringLiteral("Dimension Lines"), key("F5"),
             [&ed] { actShowHideDimensionLinesExecute(ed); })
      ->setCheckable(true);
  addCommand(miView, "actShowHidePrintAreas", QStringLiteral("Print Areas"), key("F7"),
             [&ed] { actShowHidePrintAreasExecute(ed); })
      ->setCheckable(true);
  addCommand(miView, "actShowHideScale", QStringLiteral("Ruler"), {}, [&ed] { actShowHideScaleExecute(ed); })
      ->setCheckable(true);
  addCommand(miView, "actShowHideStitchingSimulator", QStringLiteral("Stitching Simulator"), key("F6"),
             [&ed] { actShowHideStitchingSimulatorExecute(ed); })
      ->setCheckable(true);
  // The H key runs it through the key handler.
  addCommand(miView, "actShowHideTracings", QStringLiteral("Show/Hide Tracing Images (H key)"), {},
             [&ed] { actShowHideTracingsExecute(ed); });
  // Its phrase key is not its name: the item is made in code and keyed by its text.
  addCommand(miView, "FMiShowLintWarnings", QStringLiteral("Show drawing-check warnings"), {},
             [&ed] { toggleLintWarnings(ed); }, "showLintWarnings")
      ->setCheckable(true);
  buildBackgroundCommands();

  // The selection's pop-up menu with the commands that exist so far.
  pmForSelectedItems = new QMenu(this);
  pmForSelectedItems->setObjectName(QStringLiteral("pmForSelectedItems"));
  // The drawing check's fixes come first: the fix of the right-clicked shape, shown only
  // when that shape has an issue, then the whole drawing's.
  addCommand(pmForSelectedItems, "actResolveIssues", QStringLiteral("Fix alignment & connection issues"), {},
             [&ed] { resolveIssuesOfClickedShape(ed); })
      ->setVisible(false);
  showAmpersands(findAction(QStringLiteral("actResolveIssues")));
  pmForSelectedItems->addAction(resolveAll);
  // Tidying the right-clicked line, arc or Bezier with its connected shapes of one line
  // type into a closed outline; shown only on such a shape.
  addCommand(pmForSelectedItems, "miTrimToClose", QStringLiteral("Tidy up connected lines of the same type (close)"),
             {}, [&ed] {
               if (TQN_Path *item = ed.pointer().FLastRightClickMousePosItem) trimToCloseCommand(ed, item);
             })
      ->setVisible(false);
  pmForSelectedItems->addSeparator();
  pmForSelectedItems->addActions({cut, copy, del});
  pmForSelectedItems->addSeparator();
  pmForSelectedItems->addActions({group, ungroup});
  pmForSelectedItems->addSeparator();
  pmForSelectedItems->addMenu(miOrder);
  // Path objects. The window holds their actions too, so that the keys work while the
  // pop-up menu is closed.
  pmForSelectedItems->addSeparator();
  QMenu *miRepository = pmForSelectedItems->addMenu(caption("miRepository", QStringLiteral("Repository Related")));
  miRepository->setObjectName(QStringLiteral("miRepository"));
  const auto windowKey = [&](const char *name, const char *english, const char *shortcut, std::function<void()> run) {
    addAction(addCommand(miRepository, name, QString::fromLatin1(english), key(shortcut), std::move(run)));
  };
  windowKey("actConvertToPath", "Convert selected shape(s) into a template object", "F9",
            [&ed] { actConvertToPathExecute(ed); });
  windowKey("actConvertACopyToPath", "Convert a copy of selected Shape(s) into a template object", "F10",
            [&ed] { actConvertACopyToPathExecute(ed); });
  windowKey("actSeparateTemplateIntoShapes", "Separate a template into shapes", "F8",
            [&ed] { actSeparateTemplateIntoShapesExecute(ed); });
  addCommand(miRepository, "miToParts", QStringLiteral("Register selected shapes to the repository"), {},
             [this, &ed] { miToPartsClick(ed, findChild<TfrmRepository *>()); });
  addCommand(pmForSelectedItems, "actConvertArcToBezier", QStringLiteral("Convert an arc  to a Bezier curve"), {},
             [&ed] { actConvertArcToBezierExecute(ed); });
  // The stitching holes on the selected lines, and the sewing-order sub-menu. The selection
  // update enables them; the window holds the deleting command for its key.
  pmForSelectedItems->addSeparator();
  addCommand(pmForSelectedItems, "actCountNumOfStitchingHolesOnSelectedPaths",
             QStringLiteral("Count the number of stitching holes on the selected stitching lines"), {},
             [&ed] { actCountNumOfStitchingHolesOnSelectedPathsExecute(ed); })
      ->setEnabled(false);
  QAction *deleteHoles = addCommand(pmForSelectedItems, "actDeleteStitchingHolesOnSelectedPaths",
                                    QStringLiteral("Delete stitching holes on the selected line(s)"), {},
                                    [&ed] { actDeleteStitchingHolesOnSelectedPathsExecute(ed); });
  deleteHoles->setEnabled(false);
  addAction(deleteHoles);
  // The pricking-iron toolbox; the window holds it for its key, and the "Pricking Irons"
  // tab's button runs it.
  QAction *toolbox = addCommand(pmForSelectedItems, "actChangeStitchingHoleShape",
                                QStringLiteral("Open Pricking Iron Toolbox..."), {},
                                [this, &ed] { actChangeStitchingHoleShapeExecute(ed, this); });
  toolbox->setEnabled(false);
  addAction(toolbox);
  if (QWidget *page = tabRight->findChild<QWidget *>(QStringLiteral("TabPrickingIrons")); page && page->layout()) {
    auto *button = new QPushButton(toolbox->text(), page);
    button->setObjectName(QStringLiteral("btnOpenPrickingToolbox"));
    button->setProperty(kPhraseKeyProperty, phraseKeyOf(toolbox));
    button->setEnabled(toolbox->isEnabled());
    connect(button, &QPushButton::clicked, toolbox, &QAction::trigger);
    connect(toolbox, &QAction::changed, button, [button, toolbox] { button->setEnabled(toolbox->isEnabled()); });
    page->layout()->addWidget(button);
  }
  QMenu *miStitchPattern = pmForSelectedItems->addMenu(caption("miStitchPattern", QStringLiteral("Stitching Simulator")));
  miStitchPattern->setObjectName(QStringLiteral("miStitchPattern"));
  addCommand(miStitchPattern, "actEndsStitchHere", QStringLiteral("Ends stitch here"), {},
             [&ed] { actEndsStitchHereExecute(ed); })
      ->setEnabled(false);
  addCommand(miStitchPattern, "actSelectNextStitchingHole", QStringLiteral("Specify the next stitching hole"), {},
             [&ed] { actSelectNextStitchingHoleExecute(ed); })
      ->setEnabled(false);
  addCommand(miStitchPattern, "actFixStitchingOrder", QStringLiteral("Auto fix the stitching simulation order"), {},
             [&ed] { actFixStitchingOrderExecute(ed); });
  addCommand(miStitchPattern, "actChangeThreadColor", QStringLiteral("Change thread color for stitching simulator"),
             {}, [this] { actChangeThreadColorExecute(); });
  addCommand(miStitchPattern, "actToggleAlwaysShowStitchSimulator",
             QStringLiteral("Turn on/off always show stitch simulator"), {},
             [&ed] { actToggleAlwaysShowStitchSimulatorExecute(ed); });
  QMenu *miBoxStitch = pmForSelectedItems->addMenu(caption("miBoxStitch", QStringLiteral("Box Stitch Helper")));
  miBoxStitch->setObjectName(QStringLiteral("miBoxStitch"));
  addCommand(miBoxStitch, "actBoxStitch", QStringLiteral("Project stitching holes on the selected line(s)"), {},
             [&ed] { actBoxStitchExecute(ed); });
  addCommand(miBoxStitch, "actExtractAsBoxStitchLine", QStringLiteral("Stretch selected curves to linear shape"), {},
             [this] { actExtractAsBoxStitchLineExecute(); });
  // The Bezier handle commands come with the shape editing commands.
  pmForBezierControlPoints = new QMenu(this);
  pmForBezierControlPoints->setObjectName(QStringLiteral("pmForBezierControlPoints"));
}

void TfrmQuil::showAmpersands(QAction *action) {
  // Menus take "&" as the mark of a mnemonic; these texts mean the character itself.
  action->setProperty(kLiteralAmpersandsProperty, true);
  setActionText(action, action->text());
}

}  // namespace quillon
