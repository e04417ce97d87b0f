#pragma once
// TfrmQuil: the main window. It owns the editor and the widgets, turns the widgets' events
// into editor commands and answers the editor's questions with real dialogs.
//
// Layout: the left tool bar (vscrollLeft holding pnlLeft with the 18 tool buttons), the
// top ribbon tabConTop, the drawing box pbox framed by the rulers pbRulerX (above) and
// pbRulerY (left), the information lines under the drawing, the right-hand panels
// (pnlRight with the tab control tabRight, the property panel pnlRight2 with the palette
// bar pnlPallet, and pnlRightBase with the button panel pnlRightButtons) and the status
// line lblStatus. The ribbon pages, the pages of tabRight and the property panel hold their
// controls in scroll areas, so the window fits a 1366 x 768 screen with every panel.
#include <QList>
#include <QMainWindow>
#include <QRect>

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "maker/maker_launcher.h"
#include "shell/clipboard.h"
#include "shell/editor_ui.h"
#include "shell/tool_state.h"
#include "shell/ui/language_ui.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class QLineEdit;
class QPushButton;

namespace quillon {

class TEditor;
class TCanvasWidget;
class TNumberBox;
class TPaletteBar;
class TLayerPanel;
class TProjectMemo;
class TRibbonPages;
class TTangentPanel;
class TfrmAbout;
class TfrmChangeShapeSize;
class TfrmPDFViewer;
class TfrmFontList;
class TfrmLengthAdjustDialog;
class TfrmMoveOrCopy;
class TfrmOptions;
class TfrmSVGExportOptions;
class TfrmSTLExportOptions;
class TPrintCommands;
class TUpdateCheck;
class TPrickingIronTree;
class TRadialRepeatPanel;
class TPrickingRibbon;

class TfrmQuil : public QMainWindow, public TEditorUi {
  Q_OBJECT
 public:
  explicit TfrmQuil(const QStringList &args, QWidget *parent = nullptr);
  ~TfrmQuil() override;

  TEditor &editor() { return *FEditor; }

  // TEditorUi
  void messageBox(const QString &key, const QString &text) override;
  void informationBox(const QString &key, const QString &text) override;
  void confirmationBox(const QString &key, const QString &text) override;
  void messageBoxWithYes(const QString &key, const QString &text) override;
  bool confirmYesNo(const QString &key, const QString &text) override;
  bool confirmYesCancel(const QString &key, const QString &text) override;
  bool confirmRemoval(const QString &key, const QString &text, bool cancel = false) override;
  TModalResult confirmYesNoCancel(const QString &key, const QString &text) override;
  TModalResult warningYesNoCancel(const QString &key, const QString &text) override;
  std::optional<QString> inputBox(const QString &captionKey, const QString &caption, const QString &promptKey,
                                  const QString &prompt, const QString &initial) override;
  QString openFileDialog(const QString &title, const QString &filter) override;
  QString saveFileDialog(const QString &title, const QString &filter, const QString &suggestedName) override;
  void languageChosen(const QString &code) override;
  void setCaption(const QString &caption) override;
  void refreshCanvas() override;
  void refreshRulers() override;
  bool isModalActive() const override;
  void popupMenu(TPopupMenu menu, TPointF at) override;
  void setRangeText(const QString &text) override;
  void showToolPanels(const TToolPanels &panels) override;
  void showRibbonTab(TRibbonTab tab) override;
  void showInfo(const TInfoTexts &texts) override;
  void applySelectionActions(const TSelectionActions &actions) override;
  void repaintPalettes() override;
  std::optional<TShapeSizeValues> shapeSizeDialog(TShapeSizeTab tab, const TShapeSizeValues &values) override;
  void showTracingImages() override;
  void commitPendingEdits() override;
  void showTextBox(TTextBoxShow show) override;
  void documentReplaced() override;
  std::optional<std::vector<bool>> choosePdfPages(QPdfDocument &pdf, const QString &fileName) override;

  // Window layout: the right-hand panels for a window of that height (up to 1080 px the
  // property panel stands on its own beside a top-aligned button panel; above, both share
  // pnlRightBase with the buttons at the bottom), then fitLeftToolbar.
  void FormResize();
  // Keeps the window inside the screen area `available` (frame included): a window that
  // does not fit takes the whole area; it moves inside it. Once shown, when the frame is
  // known, it fits it again.
  void fitIntoScreen(const QRect &available);
  // The screen area the window's dialogs are kept in: the one last given to fitIntoScreen,
  // else the available area of the window's screen.
  QRect screenArea() const;
  // Places a dialog or tool window of this window as it is shown: no larger than the screen
  // area less its frame, centred over this window and inside the area, title bar included.
  void placeOnScreen(QWidget *dialog) const;
  void layoutRightPanels(int windowHeight);
  // Widens the tool-bar scroll box by 16 px while its panel does not fit in height.
  void fitLeftToolbar();
  // The tool buttons take the width of the widest caption (at least their designed width),
  // so that no language's caption is cut short.
  void fitToolButtons();
  // The buttons of the right-hand button panel are at least as wide as their widest caption
  // with an average character of room on either side: the style's own margin leaves a long
  // caption ("Guide du nombre d'or") touching the button's edges. No more: at 1366 x 768
  // the ribbon and the information row need the rest of the width.
  void fitRightButtons();
  // One height for every ribbon page, the tallest page's at the width the pages have while
  // every right-hand panel shows: the drawing box stays where it is whichever page shows and
  // whether the side bar shows or not.
  void fitRibbonHeight();
  // The first idle moment after the window was activated; runs once.
  void firstIdleInit();
  // Whether the window may close: the document is unchanged, or the user answered the
  // question about saving it.
  bool FormCloseQuery();

  // A command of the menus or pop-up menus by its object name; nullptr when there is none.
  QAction *findAction(const QString &name) const;
  QToolButton *toolButton(TTool tool) const { return FToolButtons.at(static_cast<std::size_t>(tool)); }
  // The object name of a tool's button ("sbSelect", "sbDot", ...).
  static QString toolButtonName(TTool tool);

  // The controls of the tools on the ribbon pages, and the project memo under the drawing.
  TRibbonPages *ribbon() const { return FRibbon; }
  TProjectMemo *projectMemo() const { return FProjectMemo; }
  // The length boxes whose unit follows the settings (filled at the first idle moment).
  const QList<TNumberBox *> &numberBoxList() const { return FNBList; }
  // Dialogs, made on first use (the shape size dialog at start-up); nullptr before.
  TfrmChangeShapeSize *frmChangeShapeSize = nullptr;
  TfrmPDFViewer *frmPDFViewer = nullptr;  // the PDF page picker, made on first use
  TfrmMoveOrCopy *moveOrCopyDialog() const { return FMoveOrCopy; }
  TfrmFontList *fontListDialog() const { return FFontList; }
  TfrmAbout *aboutBox() const { return FAbout; }
  TfrmLengthAdjustDialog *lengthAdjustDialog() const { return FLengthAdjust; }
  // The thread-colour command: the thread picker for the selected holes (every hole when
  // none is selected).
  void actChangeThreadColorExecute();
  // Shows the thread-colour button in the drawing box's bottom-right corner while the stitch
  // simulation or the leather simulator is on, and hides it otherwise.
  void updateThreadButton();
  // "Hide drawing lines" (FChkHideStrokes): recomputes whether the drawing lines are hidden
  // (also the box's change event); setHideStrokeLines ticks the box as another control
  // (the thread picker's own box) asks.
  void updateHideStrokeLines();
  void setHideStrokeLines(bool value);
  // The largest caption size from 17 down to 11 points (in half points) that fits the button.
  void fitThreadButtonFont();
  QPushButton *threadButton() const { return FBtnChangeThread; }
  // Printing: the printer, its dialogs, the print timer and the preview window.
  TPrintCommands *printCommands() const { return FPrint; }

  // Languages. applyLanguage shows the whole window (menus, panels, dialogs made so far)
  // in that language, ticks its Language menu item and saves the choice in the settings
  // file; every dialog is translated again each time it is shown.
  void applyLanguage(const QString &code);
  // The Language menu: one item per language of the dictionary, then the fixed items.
  void rebuildLanguageMenu();
  // The dictionary, language and unit a translation pass uses now.
  TTranslation translation() const;
  // Language -> Import Translation TSV File...: the file chosen is imported.
  void actImportTranslationFileExecute();
  // Replaces the phrases by those of a translation table file and rebuilds the Language
  // menu; an error is shown and leaves every phrase as it was.
  void importTranslationFile(const QString &fileName);

  // Widgets, named as the components they stand for.
  QScrollArea *vscrollLeft = nullptr;
  QWidget *pnlLeft = nullptr;
  QTabWidget *tabConTop = nullptr;
  QLineEdit *edText = nullptr;                // the text tool's text box
  QPushButton *btnCancelTextEditing = nullptr;
  QWidget *pbRulerX = nullptr;  // the horizontal ruler (TRulerWidget)
  QWidget *pbRulerY = nullptr;  // the vertical ruler (TRulerWidget)
  TCanvasWidget *pbox = nullptr;
  TTangentPanel *LayoutTangent = nullptr;  // the tangent tool's floating panel over pbox
  QWidget *pnlRight = nullptr;
  QTabWidget *tabRight = nullptr;
  QWidget *pnlRight2 = nullptr;
  TPaletteBar *pnlPallet = nullptr;
  TLayerPanel *FLayerPanel = nullptr;  // the layer list and its buttons, under the palette bar
  QWidget *pnlRightBase = nullptr;
  QWidget *pnlRightButtons = nullptr;
  QPushButton *btnRecalcIntersections = nullptr;
  // The canvas background on the property panel; they run actSetGridBackgroundBlack and
  // actSetGridBackgroundWhite.
  QRadioButton *rbBlackBG = nullptr;
  QRadioButton *rbWhiteBG = nullptr;
  // Under the drawing: the demo's switch, shown with the demo document, whose check box
  // says whether the demo opens at start-up.
  QWidget *pnlOpenDemoAtStartup = nullptr;
  QCheckBox *chkOpenDemoAtStartup = nullptr;
  QLabel *lblID = nullptr;
  QLabel *lblRange = nullptr;
  QLabel *lblLength = nullptr;
  QLabel *lblNumOfStitches = nullptr;
  QLabel *lblTotalLength = nullptr;
  QLabel *lblStatus = nullptr;
  QMenu *miFile = nullptr;
  QMenu *miEdit = nullptr;
  QMenu *miView = nullptr;
  QMenu *miTools = nullptr;
  QMenu *miLayer = nullptr;
  QMenu *miHelp = nullptr;
  QMenu *miLanguage = nullptr;
  QMenu *pmForSelectedItems = nullptr;
  QMenu *pmForBezierControlPoints = nullptr;

 protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void changeEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

 private:
  // The status line's label; every write reaches it through TEditorUi::setStatusText.
  void showStatusText(const QString &text) override;
  void buildToolBar();
  void buildRibbon();
  void buildDrawingArea(QVBoxLayout *column);
  void buildRightPanels();
  void buildInfoLines(QVBoxLayout *column);
  void buildDemoSwitch(QVBoxLayout *column);
  // The background switch: its radio buttons, and its two actions in the View menu
  // (hidden there; the radio buttons show them).
  void buildBackgroundSwitch(QVBoxLayout *panel);
  void buildBackgroundCommands();
  // The ribbon pages scroll sideways, the right-hand tab pages and the property panel up
  // and down, so that no page or panel makes the window larger than a small screen.
  void scrollPanels();
  void buildMenus();
  // The command's phrase key is its name unless phraseKey names another.
  QAction *addCommand(QMenu *menu, const char *name, const QString &english, const QKeySequence &shortcut,
                      std::function<void()> run, const char *phraseKey = nullptr);
  // A command text whose "&" is the character itself, not a mnemonic mark.
  static void showAmpersands(QAction *action);
  // The caption of a phrase key, or the English text while the dictionary lacks it.
  QString caption(const char *key, const QString &english) const;
  void FormActivate();
  // The key handlers behind keyPressEvent and keyReleaseEvent (the key table is the
  // core's, tools/key_commands.h). Keys typed into a text or number box stay with it.
  void FormKeyDown(QKeyEvent *event);
  void FormKeyUp(QKeyEvent *event);
  // The pointer moves over the drawing: keys typed next go to the editor. The overlay
  // editor of a number box and the window's focused control lose the focus, each applying
  // what was typed as leaving it by Tab does (the memo hands its edit to the document). The
  // text box being typed into keeps it, and so does the radial repeat's guide template,
  // whose guides follow it while the pointer moves until a press takes its focus.
  void pboxFocusUpkeep();
  // The commands of the Help menu, "Open New Window", "Move or copy to a set distance",
  // "Edit Font List", and every command's shortcut from the core's table.
  void buildMoreCommands();
  // The construction figures (Tools menu, button panel) and the mandala pop-up commands.
  void buildConstructionCommands();
  // A button of the right-hand button panel that runs `action`, under the panel's last row.
  QPushButton *addRightButton(const char *name, QAction *action);
  // The button panel's heading lblExtraFeatures and, under it, the button that opens the
  // maker tools' launcher.
  void buildExtraFeaturesButton();
  // A click on a command button leaves the keys with the drawing (the arrows pan, the
  // letters choose tools): the window's push and tool buttons, the tool bar's among them,
  // take no keyboard focus. The text tool's Cancel takes it, so that the text box left for
  // it keeps its typing for Cancel to take back.
  void buttonsTakeNoFocus();
  // The shape editing commands in the Edit, Tools and pop-up menus, and the Home page.
  void buildEditingCommands();
  // The first idle moment's part for the number boxes: the list of length boxes, their
  // two-unit hints and overlay editor, and the unit of the settings.
  void initNumberBoxes();
  // The Layer menu, the layer list's popup menu and the shapes' Layer submenu.
  void buildLayerMenu();
  // The layer panel and the enabling of the layer commands follow the editor.
  void syncLayers();
  // After a change of unit: the length boxes follow it.
  void convertNumberBoxes();
  void actEditFontListExecute();
  void actMoveOrCopyWithSetDistanceExecute();
  void actShowAboutExecute();
  void actShowDocumentExecute(bool licence);
  // Brings the widgets in line with the editor after a repaint request: the pressed tool,
  // the view switches, the command enabling and the status line.
  void requestSync(bool full);
  void syncWidgets();
  // Runs a command of a button, menu or key through the guarded call, then brings the
  // widgets in line; `name` names it in a failure's report.
  void runCommand(const char *name, const std::function<void()> &command);
  void actExportExecute(bool dxf);
  void actExportAsSTLExecute();
  // The maker tools launcher: shows the tiles modally and runs the picked tool's command.
  void actOpenSecretFeatureListExecute();
  // The commands behind the launcher's keys; a key not listed has no tool yet.
  TMakerToolCommands makerToolCommands();
  void actOpenOptionsExecute();
  void buildLanguageMenu();
  // The tool hints, the pricking irons' names and their tree in that language.
  void translateActionsAndMenus(const QString &code);
  // Saves the built-in phrase table as a file to translate.
  void miBecomeATranslatorClick();
  void actPasteFromClipboardExecute();
  // Copy, Cut, Paste and Select All of the Edit menu while the keyboard focus is in a memo,
  // an edit box or a number box: that control's own copy, cut or paste with the system's
  // clipboard, or the selection of its whole text. False (nothing done) when the focus is
  // elsewhere: the command acts on the shapes.
  enum class TTextClipboardOp { Copy, Cut, Paste, SelectAll };
  bool routeClipboardToEdit(TTextClipboardOp operation);
  void actExtractAsBoxStitchLineExecute();

  std::unique_ptr<TEditor> FEditor;
  TCopyBuffer FCopyBuffer;
  std::array<QToolButton *, kToolCount> FToolButtons{};
  QButtonGroup *FToolGroup = nullptr;
  QHBoxLayout *FMainRow = nullptr;
  std::map<QString, QAction *> FActions;
  QAction *miSplitter = nullptr;
  QAction *miBecomeATranslator = nullptr;
  QAction *miImportTranslationFile = nullptr;
  TfrmSVGExportOptions *FSVGExportOptions = nullptr;
  TPrintCommands *FPrint = nullptr;
  TfrmOptions *FOptionsDialog = nullptr;
  TUpdateCheck *FUpdateCheck = nullptr;  // timerCheckUpdate and the catalog downloads
  TPrickingRibbon *FPrickingRibbon = nullptr;    // the pricking tab's controls
  TPrickingIronTree *FPrickingIronTree = nullptr;  // tvPrickingIrons
  TRadialRepeatPanel *FRadialRepeatPanel = nullptr;          // the controls of tabTop_Mandara
  QCheckBox *FChkHideStrokes = nullptr;            // chkHideStrokeLines on the palette bar
  int FRightPanelMode = 0;  // 0 not laid out yet, 1 up to 1080 px, 2 taller
  // The selection update's verdict on the pricking-iron toolbox command; the command is
  // also enabled while the right-hand panel shows its "Pricking Irons" page.
  bool FToolboxBySelection = false;
  bool prickingIronsPageShown() const;
  void updateToolboxEnabling();
  bool FDoneOnce = false;
  bool FIdleInstalled = false;
  bool FViewAllOnShow = false;
  // Fits the first window again into FScreenArea once the window manager's frame is known,
  // and ends the wait for it; false while no frame is known.
  bool fitOnceFramed();
  QRect FScreenArea;  // the screen area to fit into once the window is first shown and framed
  QRect FFittedArea;  // the screen area last given to fitIntoScreen  // a document came in before the drawing box had its size
  bool FSyncPending = false;
  bool FSyncFull = false;
  QString FLastStatusLine;  // the last status line written for the pointer
  TRibbonPages *FRibbon = nullptr;
  TProjectMemo *FProjectMemo = nullptr;
  QList<TNumberBox *> FNBList;
  TfrmAbout *FAbout = nullptr;
  TfrmFontList *FFontList = nullptr;
  TfrmMoveOrCopy *FMoveOrCopy = nullptr;
  TfrmSTLExportOptions *frmSTLExportOptions = nullptr;  // made on first use
  TfrmLengthAdjustDialog *FLengthAdjust = nullptr;      // made on first use
  QPushButton *FBtnChangeThread = nullptr;  // the thread-colour button over the drawing box
  QAction *FMiChangeThread = nullptr;        // the thread-colour command in the Tools menu
};

}  // namespace quillon
