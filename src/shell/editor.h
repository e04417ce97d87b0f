#pragma once
// TEditor: the editor state of one main window and the start-up and shutdown that build
// and tear it down. The Qt main window owns one TEditor and turns its widgets' events into
// calls on it; everything here runs without a window.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/document.h"
#include "model/draw_palette.h"
#include "shell/autosave.h"
#include "shell/tracing_image_list.h"
#include "shell/display_state.h"
#include "shell/language.h"
#include "shell/layer_list.h"
#include "shell/drawing_check_state.h"
#include "shell/load_report.h"
#include "shell/pointer_state.h"
#include "shell/pricking_iron_file.h"
#include "shell/status_info_state.h"
#include "shell/throttle.h"
#include "shell/tool_panel.h"
#include "shell/tool_state.h"
#include "shell/undo.h"
#include "shell/view_transform.h"

namespace quillon {

class TEditor;
class TCommandListener;     // shell/command_end.h
class TEditorUi;
class TQN_Options;
class TQN_Path;
class TTangentTool;          // construct/tangent_scene_tool.h
struct TCatalogState;        // library/catalog_commands.h
struct TRepositoryState;     // exchange/repository_storage.h

class TEditor {
 public:
  // Builds the editor in start-up order; `ui` must outlive the editor. `args` are the
  // program's arguments without the program name.
  TEditor(TEditorUi &ui, const QStringList &args);
  // Shutdown order: saves settings and stores, frees the state. (The program stops the
  // automation server before.)
  ~TEditor();
  TEditor(const TEditor &) = delete;
  TEditor &operator=(const TEditor &) = delete;

  TEditorUi &ui() const { return FUi; }

  // Caption and the document's changed mark.
  void updateCaption(const QString &fileName);
  void setDocumentChanged(bool changed);
  // The phrase of a key in the current language; empty when there is none (a key without
  // an English phrase in the built-in table is logged, see reportKeyWithoutEnglishPhrase).
  QString tr(const QString &key) const;

  // Geometry edits of the document (see TDocument::Edit) as the commands make them: while
  // a shape is dragged or a Bezier handle edited, their end computes no records (the end
  // of the drag computes them once).
  TDocument::Edit beginEdit();
  template <class Fn>
  void modify(TQN_Path *shape, Fn &&edit) {
    FDocument->modify(shape, std::forward<Fn>(edit), FPointer.FIsShapeDragging);
  }
  // Appends a new shape of a command on the layer with its records (none during a drag).
  TQN_Path *addShape(std::unique_ptr<TQN_Path> shape, int layer);
  // The records of the whole document again ("Recalc Intersections").
  void btnRecalcIntersectionsClick();

  // Data folders.
  void initDataFolders();
  // The command line: true when it opened a document or carried "--instance-id".
  bool openFromCommandLine(const QStringList &args);

  // The listeners told of the end of every command (shell/command_end.h), in the order
  // they subscribed; not owned. A listener subscribed twice counts once.
  const std::vector<TCommandListener *> &commandListeners() const { return FCommandListeners; }
  void addCommandListener(TCommandListener *listener);

  // The editor state by concern. Commands take the parts they need.
  TDocument &doc() { return *FDocument; }
  const TDocument &doc() const { return *FDocument; }
  TViewState &view() { return FView; }
  const TViewState &view() const { return FView; }
  TPointerState &pointer() { return FPointer; }
  const TPointerState &pointer() const { return FPointer; }
  TSnapState &snap() { return FSnap; }
  const TSnapState &snap() const { return FSnap; }
  TToolState &tool() { return FToolState; }
  const TToolState &tool() const { return FToolState; }
  TPanelValues &panel() { return FPanel; }
  const TPanelValues &panel() const { return FPanel; }
  TPenState &pen() { return FPen; }
  const TPenState &pen() const { return FPen; }
  TDisplayState &display() { return FDisplay; }
  const TDisplayState &display() const { return FDisplay; }
  TDrawingCheckState &drawingCheck() { return FDrawingCheck; }
  const TDrawingCheckState &drawingCheck() const { return FDrawingCheck; }
  TLayerListState &layers() { return FLayers; }
  const TLayerListState &layers() const { return FLayers; }
  // The tracing images and their tab's state (library/tracing_image_commands.h changes them).
  TTracingImageList &tracingImages() { return FTracingImages; }
  const TTracingImageList &tracingImages() const { return FTracingImages; }
  TAutoSaveState &autoSave() { return FAutoSave; }
  const TAutoSaveState &autoSave() const { return FAutoSave; }
  TLoadReport &loadReport() { return FLoadReport; }
  const TLoadReport &loadReport() const { return FLoadReport; }
  TKeyThrottle &keyThrottle() { return FKeyThrottle; }
  TPrickingIronFileState &prickingIronFile() { return FPrickingIronFile; }
  const TPrickingIronFileState &prickingIronFile() const { return FPrickingIronFile; }

  // The information lines and what they describe; tools/status_info.h changes them.
  TStatusInfoState &statusInfo() { return FStatusInfo; }
  const TStatusInfoState &statusInfo() const { return FStatusInfo; }

  // The user's settings (shell/options.h), made at start-up and freed at shutdown.
  const TQN_Options &options() const { return *FOptions; }
  // The settings to change: the settings file, the options dialog and the commands that
  // switch one setting.
  TQN_Options &changeOptions() { return *FOptions; }

  // The phrase dictionary and the language shown.
  const TLanguage &language() const { return FLanguage; }
  TLanguage &language() { return FLanguage; }
  // Shows the language of that code: the settings and the document's layer captions
  // follow it.
  void switchLanguage(const QString &code);

  TUndoStore FUndoStore;

  // The layer new shapes go to and commands work on.
  int activeLayer() const { return FActiveLayer; }
  void setActiveLayer(int layer) { FActiveLayer = layer; }

  // The data folder, fixed at start-up.
  const QString &appDataPath() const { return FAppDataPath; }
  // The parts repository's folder ("repository" in the data folder), fixed at start-up.
  const QString &repositoryPath() const { return FRepositoryPath; }
  // The catalog folder ("catalogs" in the data folder), fixed at start-up.
  const QString &catalogPath() const { return FCatalogPath; }
  // The leather catalog; made by the start-up catalog steps and null before them.
  TCatalogState *catalogs() const { return FCatalogs.get(); }
  void setCatalogs(std::shared_ptr<TCatalogState> catalogs) { FCatalogs = std::move(catalogs); }
  // The parts repository (part list and folder tree); made by its start-up steps and null
  // before them.
  TRepositoryState *repository() const { return FRepository.get(); }
  void setRepository(std::shared_ptr<TRepositoryState> repository) { FRepository = std::move(repository); }
  // The tangent tool's mode, panel values and live scenes; made at its first use.
  TTangentTool *tangentToolState() const { return FTangentTool.get(); }
  void setTangentToolState(std::shared_ptr<TTangentTool> tool) { FTangentTool = std::move(tool); }
  // The document's file; empty while it has none. Open, save as and new set it.
  const QString &fileName() const { return FFilename; }
  void setFileName(const QString &fileName) { FFilename = fileName; }

 private:
  void startUp(const QStringList &args);
  void shutDown();
  void resetView();
  void chooseLanguage();
  void chooseDefaultFont();
  void askAutoDownload();

  // Lets the pointer and tool state go of the shapes that leave the document.
  class TShapeReleaser : public TDocumentListener {
   public:
    explicit TShapeReleaser(TEditor &editor) : FEditor(editor) {}
    void shapeGoing(const TQN_Path &shape) override;
    void allShapesGoing() override;

   private:
    TEditor &FEditor;
  };

  TEditorUi &FUi;
  std::vector<TCommandListener *> FCommandListeners;
  std::unique_ptr<TQN_Options> FOptions;
  TLanguage FLanguage;
  int FActiveLayer = 0;
  QString FAppDataPath;
  QString FFilename;
  TStatusInfoState FStatusInfo;
  QString FRepositoryPath;
  QString FCatalogPath;
  QString FCaption;
  TKeyThrottle FKeyThrottle;
  TLoadReport FLoadReport;
  TPrickingIronFileState FPrickingIronFile;
  TAutoSaveState FAutoSave;
  std::unique_ptr<TDocument> FDocument;
  TViewState FView;
  TPointerState FPointer;
  TSnapState FSnap;
  TToolState FToolState;
  TPanelValues FPanel;
  TPenState FPen;
  TDisplayState FDisplay;
  TDrawingCheckState FDrawingCheck;
  TLayerListState FLayers;
  TTracingImageList FTracingImages;
  // Held through shared pointers so that this header needs only their names.
  std::shared_ptr<TCatalogState> FCatalogs;
  std::shared_ptr<TRepositoryState> FRepository;
  std::shared_ptr<TTangentTool> FTangentTool;
  TShapeReleaser FShapeReleaser{*this};
};

}  // namespace quillon
