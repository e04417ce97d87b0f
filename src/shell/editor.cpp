#include "shell/editor.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include "i18n/builtin_phrases.h"
#include "i18n/multi_lang.h"
#include "model/intersection_upkeep.h"
#include "model/shape_list.h"
#include "platform/date_time.h"
#include "platform/folders.h"
#include "platform/wait_cursor.h"
#include "shell/autosave.h"
#include "shell/color_scheme.h"
#include "shell/command_end.h"
#include "shell/editor_ui.h"
#include "shell/font_list.h"
#include "shell/launch_instance.h"
#include "shell/options.h"
#include "shell/pricking_iron_file.h"
#include "shell/project_file.h"
#include "shell/settings_file.h"
#include "shell/undo.h"
#include "shell/version.h"
#include "model/pricking_iron.h"

namespace quillon {

TEditor::TEditor(TEditorUi &ui, const QStringList &args) : FUi(ui) { startUp(args); }

TEditor::~TEditor() { shutDown(); }

QString TEditor::tr(const QString &key) const {
  QString phrase = FLanguage.FMultiLang ? FLanguage.FMultiLang->getTranslation(FLanguage.FLangID, key) : QString();
  if (phrase.isEmpty()) reportKeyWithoutEnglishPhrase(key);
  return phrase;
}

void TEditor::resetView() {
  FView.FScale = 10.0f;
  FView.FOffset = {0.0f, 0.0f};
}

void TEditor::TShapeReleaser::shapeGoing(const TQN_Path &shape) {
  FEditor.pointer().forget(&shape);
  FEditor.tool().forget(&shape);
}

void TEditor::TShapeReleaser::allShapesGoing() {
  FEditor.pointer().forget(nullptr);
  FEditor.tool().forget(nullptr);
  // The clicked crossings go with the shapes.
  FEditor.tool().FStitchingCount = 0;
}

// Builds the editor state in the order the rest of the program relies on.
void TEditor::startUp(const QStringList &args) {
  resetView();

  FLanguage.FMultiLang = std::make_unique<TMultiLang>();
  FOptions = std::make_unique<TQN_Options>();
  FDocument = std::make_unique<TDocument>(tr(QStringLiteral("lblLayerCaption")));
  FDocument->addListener(&FShapeReleaser);

  initDataFolders();
  chooseAutosaveNumber(*this);
  updateCaption(QString());

  setDefaultPalettes(FPen, true);
  FFilename.clear();
  applyCanvasColorScheme(*this, FDisplay.FIsBlackBackgroundMode);
  resetView();

  // The pen of line type #01.
  FPen.FCurrentColor = FPen.FPalletList[0]->Color();
  FPen.FCurrentThickness = FPen.FPalletList[0]->FThickness;
  FPen.FCurrentDash = FPen.FPalletList[0]->FDash;

  loadPrickingIronsAtStartUp(*this);
  loadOptions(*this);
  finishPrickingIronsAtStartUp(*this);

  if (FPanel.FontNames.isEmpty()) FPanel.FontNames = GetSystemFonts();
  FPanel.NotchDepth = FOptions->NotchDepth;
  // The demo's switch shows while the demo opens at start-up, so it can be turned off.
  FPanel.ShowOpenDemoPanel = FOptions->LoadDemoProjectAtStartup;

  chooseLanguage();
  translatePrickingIronsAtStartUp(*this);
  chooseDefaultFont();

  // The first document: the one named on the command line, else a crashed run's
  // auto-save file, else an empty one. A window started with "--instance-id" opens
  // nothing and recovers nothing; it too gets the empty document's first state, so that
  // its first edit can be undone.
  const bool opened = openFromCommandLine(args);
  const bool recovered = !opened && recoverAutosave(*this);
  if (!opened && !recovered) {
    // The empty document was made before the language was known: its first layer takes
    // the layer caption of the language chosen.
    TShapeList &shapes = FDocument->PathList();
    const QString key = QStringLiteral("lblLayerCaption");
    const QString english = FLanguage.FMultiLang->getTranslation(QStringLiteral("en"), key);
    const QString caption = tr(key);
    for (const int id : shapes.Layers()) {
      const QString number = QLatin1Char(' ') + QString::number(qint64(id) + 1);
      if (!caption.isEmpty() && shapes.GetLayerName(id) == english + number) shapes.SetLayerName(id, caption + number);
    }
  }
  if ((!opened && !recovered) || FUndoStore.FUndoList.empty()) {
    commandFinished(*this);
    setDocumentChanged(false);
  }
  startAutoSaveTimer(*this);
  createDrawingCheckAnimTimer(*this);
  if (doc().PathList().PrintOffset().empty()) doc().PathList().clearPrintPagesInfo();
  rebuildLayerList(*this);

  askAutoDownload();
  // The command layer's listeners come last: the first state above is the core's alone.
  subscribeEveryEditorsListeners(*this);
}

void TEditor::shutDown() {
  // A running auto-save write ends first: its file is then whole, and nothing is left to
  // reach the editor afterwards.
  dropAutoSave(*this);
  // The program stops the automation server before the editor goes, so no request
  // reaches the editor state while it is saved and freed.
  try {
    saveOptions(*this);
  } catch (const std::exception &) {
    // The settings file could not be written; nothing else depends on it at shutdown.
  }
  try {
    savePrickingIronGroups(*this);
  } catch (const std::exception &e) {
    // The old file stays as it was; the window is gone, so the log is the only witness.
    qWarning("The pricking-iron groups were not saved: %s", e.what());
  }
  FUndoStore.FUndoList.clear();
  FUndoStore.FRedoList.clear();
  FToolState.FEditingText.reset();
  FDocument->removeListener(&FShapeReleaser);
  FDocument.reset();
  freePrickingIronGroups(*this);
  FPen.FPalletList.clear();
  FOptions.reset();
  FLanguage.FMultiLang.reset();
}

TDocument::Edit TEditor::beginEdit() { return FDocument->beginEdit(FPointer.FIsShapeDragging); }

TQN_Path *TEditor::addShape(std::unique_ptr<TQN_Path> shape, int layer) {
  return FDocument->add(std::move(shape), layer,
                        FPointer.FIsShapeDragging ? TDocument::Records::Leave : TDocument::Records::Compute);
}

void TEditor::btnRecalcIntersectionsClick() {
  // Every pair of shapes is compared: the wait cursor shows until the command has ended.
  const TWaitCursor wait;
  FDocument->recalcAllIntersections();
  FDisplay.FShow_intersections = true;
  FUi.refreshCanvas();
  commandFinished(*this);
}

void TEditor::initDataFolders() {
  FAppDataPath = dataDir();
  FRepositoryPath = QDir(FAppDataPath).filePath(QStringLiteral("repository"));
  FCatalogPath = QDir(FAppDataPath).filePath(QStringLiteral("catalogs"));
  // The data folder's parents may be missing on a fresh Linux account (no
  // ~/.local/share yet), so it is made with its parents; the sub-folders one level each.
  const auto create = [](const QString &folder, bool withParents) {
    if (QDir().exists(folder)) return;
    if (!(withParents ? QDir().mkpath(folder) : QDir().mkdir(folder)))
      throw std::runtime_error("Cannot create the folder " + folder.toStdString());
  };
  create(FAppDataPath, true);
  create(FRepositoryPath, false);
  create(FCatalogPath, false);
}

bool TEditor::openFromCommandLine(const QStringList &args) {
  // A document that fails to open has shown its message; a further window then still
  // counts as started from its command line.
  const QString document = commandLineDocument(args);
  std::unique_ptr<TProjectContent> content;
  if (!document.isEmpty()) content = readProjectFileShowingErrors(*this, document);
  const bool opened = content != nullptr;
  if (opened) showProjectContent(*this, std::move(content), document);
  return opened || isFurtherWindow(args);
}

void TEditor::updateCaption(const QString &fileName) {
  const QString base = QStringLiteral("Quillon ver") + QString::fromLatin1(kQuillonVersion);
  FCaption = fileName.isEmpty() ? base : QFileInfo(fileName).fileName() + QStringLiteral(" - ") + base;
  FUi.setCaption(FCaption);
}

void TEditor::setDocumentChanged(bool changed) {
  TShapeList &shapes = FDocument->PathList();
  shapes.IsChanged = changed;
  if (changed) {
    shapes.LastChangeTime = dateTimeNow();
  } else {
    FLoadReport.clear();
  }
}

void TEditor::chooseLanguage() {
  QString code = FOptions->LangID;
  if (code.isEmpty() || !FLanguage.FMultiLang->isSupported(code)) {
    const QString system = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    code = FLanguage.FMultiLang->isSupported(system) ? system : QStringLiteral("en");
  }
  switchLanguage(code);
}

void TEditor::switchLanguage(const QString &code) {
  FLanguage.FLangID = code;
  FOptions->LangID = code;
  FDocument->PathList().LayerCaption = tr(QStringLiteral("lblLayerCaption"));
  FUi.languageChosen(code);
}

void TEditor::chooseDefaultFont() {
  if (FOptions->DefaultFont.isEmpty()) {
    if (FLanguage.FLangID == QLatin1String("ja"))
      FOptions->DefaultFont = QStringLiteral("メイリオ");
    else
      FOptions->DefaultFont = FPanel.FontNames.contains(QStringLiteral("Helvetica")) ? QStringLiteral("Helvetica")
                                                                                     : QStringLiteral("Arial");
  }
  const int index = static_cast<int>(FPanel.FontNames.indexOf(FOptions->DefaultFont));
  FPanel.SelectedFontIndex = index >= 0 ? index : (FPanel.FontNames.isEmpty() ? -1 : 0);
}

void TEditor::askAutoDownload() {
  if (FOptions->LeatherSimImageChoiseMade) return;
  const bool yes = FUi.confirmYesNo(QStringLiteral("askAutoDownload"), tr(QStringLiteral("askAutoDownload")));
  FOptions->AutomaticallyDownloadLeatherSimImages = yes;
  FOptions->NotifyNewOrUpdatedSimImages = !yes;
  FOptions->LeatherSimImageChoiseMade = true;
  try {
    saveOptions(*this);
  } catch (const std::exception &) {
    // The answer stays in memory and is written again at shutdown.
  }
}

void TEditor::addCommandListener(TCommandListener *listener) {
  if (std::find(FCommandListeners.begin(), FCommandListeners.end(), listener) == FCommandListeners.end())
    FCommandListeners.push_back(listener);
}

}  // namespace quillon
