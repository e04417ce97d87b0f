// The main window's languages: the Language menu, switching the whole window to a
// language, and translating every dialog again each time it is shown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QLibraryInfo>
#include <QToolButton>
#include <QTranslator>

#include <exception>
#include <memory>

#include "exchange/ui/repository_window.h"
#include "i18n/multi_lang.h"
#include "library/ui/layer_panel.h"
#include "platform/file_io.h"
#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "shell/options.h"
#include "shell/pricking_iron_file.h"
#include "shell/settings_file.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/main_window.h"
#include "stitching/ui/pricking_panels.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

// The code a Language menu item stands for (empty when its table names none).
constexpr const char *kLanguageCodeProperty = "languageCode";

// Translates every dialog and tool window of a main window as it is shown, in the
// language that window shows then, and places it inside the screen over that window;
// menus, tool tips and pop-ups are left alone.
class TShowTranslator : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(watched);
    const Qt::WindowType type = w->windowType();
    if (!w->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)) return false;
    if (qobject_cast<TfrmQuil *>(w)) return false;  // translated by applyLanguage
    if (auto *main = dynamic_cast<TfrmQuil *>(editorUiOf(w))) {
      translateForm(w, main->translation());
      // Placed once the dialog's own showing has placed it.
      QTimer::singleShot(0, w, [main = QPointer<TfrmQuil>(main), w] {
        if (main) main->placeOnScreen(w);
      });
    }
    return false;
  }
};

// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the language
// where Qt ships it; English otherwise.
void installLibraryTranslation(const QString &code) {
  static QTranslator *installed = nullptr;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  if (code == QLatin1String("en")) return;
  QString name = code;
  if (code == QLatin1String("pb")) name = QStringLiteral("pt_BR");
  if (code == QLatin1String("zh-cn")) name = QStringLiteral("zh_CN");
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  installed = translator.release();
  QCoreApplication::installTranslator(installed);
}

}  // namespace

void TfrmQuil::languageChosen(const QString &code) { installLibraryTranslation(code); }

TTranslation TfrmQuil::translation() const {
  TTranslation t;
  if (!FEditor) return t;
  t.Dictionary = FEditor->language().dictionary();
  t.LangID = FEditor->language().id();
  t.InchMode = FEditor->options().UnitMode == umIN;
  return t;
}

void TfrmQuil::buildLanguageMenu() {
  miLanguage = new QMenu(QStringLiteral("言語(Language)"), this);
  miLanguage->setObjectName(QStringLiteral("miLanguage"));
  menuBar()->insertMenu(miHelp->menuAction(), miLanguage);
  miSplitter = new QAction(this);
  miSplitter->setSeparator(true);
  miSplitter->setObjectName(QStringLiteral("miSplitter"));
  miBecomeATranslator =
      new QAction(QStringLiteral("Would like to contribute to translate Quillon to your own language?"), this);
  miBecomeATranslator->setObjectName(QStringLiteral("miBecomeATranslator"));
  connect(miBecomeATranslator, &QAction::triggered, this,
          [this] { runCommand("miBecomeATranslatorClick", [this] { miBecomeATranslatorClick(); }); });
  miImportTranslationFile = new QAction(QStringLiteral("Import Translation TSV File..."), this);
  miImportTranslationFile->setObjectName(QStringLiteral("actImportTranslationFile"));
  connect(miImportTranslationFile, &QAction::triggered, this, [this] {
    runCommand("actImportTranslationFileExecute", [this] { actImportTranslationFileExecute(); });
  });
  FActions[miImportTranslationFile->objectName()] = miImportTranslationFile;

  // Dialogs are translated each time they are shown; one filter serves every main window.
  static bool filterInstalled = false;
  if (!filterInstalled) {
    qApp->installEventFilter(new TShowTranslator(qApp));
    filterInstalled = true;
  }
  rebuildLanguageMenu();
}

void TfrmQuil::rebuildLanguageMenu() {
  if (!miLanguage) return;
  for (QAction *a : miLanguage->actions()) {
    miLanguage->removeAction(a);
    if (a != miSplitter && a != miBecomeATranslator && a != miImportTranslationFile) delete a;
  }
  if (const TMultiLang *dict = FEditor->language().dictionary()) {
    for (const auto &[code, name] : languageMenuItems(*dict)) {
      auto *item = new QAction(name, miLanguage);
      item->setCheckable(!code.isEmpty());
      item->setProperty(kLanguageCodeProperty, code);
      // The item's name is no phrase key: no translation pass touches it.
      item->setProperty(kPhraseKeyProperty, QString());
      connect(item, &QAction::triggered, this, [this, code = code] {
        runCommand("miSelectLangClick", [this, code] {
          if (!code.isEmpty()) applyLanguage(code);
        });
      });
      miLanguage->addAction(item);
    }
  }
  miLanguage->addAction(miSplitter);
  miLanguage->addAction(miBecomeATranslator);
  miLanguage->addAction(miImportTranslationFile);
}

void TfrmQuil::applyLanguage(const QString &code) {
  FEditor->switchLanguage(code);
  for (QAction *item : miLanguage ? miLanguage->actions() : QList<QAction *>()) {
    const QVariant itemCode = item->property(kLanguageCodeProperty);
    if (!itemCode.isValid()) continue;  // the fixed items
    if (!itemCode.toString().isEmpty()) item->setChecked(itemCode.toString() == code);
  }
  translateActionsAndMenus(code);
  translateForm(this, translation());
  // The tool buttons take the width of the widest caption in the new language.
  fitToolButtons();
  fitRightButtons();
  fitRibbonHeight();
  // Hints that are phrases of other keys; set even when the phrase is empty.
  const TTranslation t = translation();
  if (FLayerPanel) {
    FLayerPanel->chkHighlightActiveLayer->setToolTip(t.phrase(QStringLiteral("actLayer_HighlightShapesOnCurrentLayer")));
    FLayerPanel->btnAddLayer->setToolTip(t.phrase(QStringLiteral("actLayer_AddNewLayer")));
    FLayerPanel->btnDeleteLayer->setToolTip(t.phrase(QStringLiteral("actLayer_DeleteLayer")));
  }
  fitThreadButtonFont();
  // The repository window's built-in folders are named in the language it was opened in.
  if (auto *repository = findChild<TfrmRepository *>(); repository && repository->isVisible())
    btnOpenRepositoryClick(*repository);
  guarded(*this, "saveOptions", [this] { saveOptions(*FEditor); });
  requestSync(true);
  refreshCanvas();
}

void TfrmQuil::translateActionsAndMenus(const QString &code) {
  // The commands and menus themselves are the window's own objects: translateForm, which
  // applyLanguage runs next, gives them their phrases with everything else it owns.
  for (int i = 0; i < kToolCount; ++i) {
    const TTool tool = static_cast<TTool>(i);
    toolButton(tool)->setToolTip(toolButtonHint(tool, caption("hintHotkey", QStringLiteral("Hotkey: "))));
  }
  // The groups' names follow the editor's language, which applyLanguage set to `code`.
  Q_ASSERT(FEditor->language().id() == code);
  translatePrickingIronsAtStartUp(*FEditor);
  if (auto *tree = findChild<TPrickingIronTree *>()) tree->sync();
}

void TfrmQuil::actImportTranslationFileExecute() {
  const QString fileName = openFileDialog(QString(), QStringLiteral("Quillon Translation TSV File (*.tsv)"));
  if (!fileName.isEmpty()) importTranslationFile(fileName);
}

void TfrmQuil::importTranslationFile(const QString &fileName) {
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    FEditor->language().dictionary()->importTSV(fileName);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  // The menu's items name the languages of the dictionary as it now stands.
  rebuildLanguageMenu();
  QApplication::restoreOverrideCursor();
  if (!error.isEmpty()) messageBox(QString(), error);
}

void TfrmQuil::miBecomeATranslatorClick() {
  const QString fileName =
      saveFileDialog(QString(), QStringLiteral("Quillon Translation TSV File (*.tsv)"), QStringLiteral("quillon_phrases.tsv"));
  if (fileName.isEmpty()) return;
  QFile table(QStringLiteral(":/i18n/phrases.tsv"));
  try {
    if (!table.open(QIODevice::ReadOnly)) throw std::runtime_error("the built-in phrase table cannot be read");
    writeFileAtomically(fileName, table.readAll());
  } catch (const std::exception &e) {
    messageBox(QString(), QString::fromUtf8(e.what()));
  }
}

}  // namespace quillon
