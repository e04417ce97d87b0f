#pragma once
// The project document file (*.qnd): the writer and the reader with its repairs. The
// commands that use them (New, Open, Save, Save As, the question about unsaved changes)
// are in tools/document_commands.h.
//
// The file is one JSON object on one line, UTF-8 with a byte-order mark, ending in CR LF,
// with every character outside printable ASCII written as a \uXXXX escape. Members in
// this order: "meta" {"file_type":"Quillon","version","memo"}, "layers", "shapes",
// "backdrops", "printareas".
//
// Reading is all or nothing: the whole file is parsed and built into a new document (its
// shapes, layers, pages and intersection records) apart from the open one, and only a
// document read to the end replaces the open document. A file that cannot be read, is
// not JSON, is another kind of file or holds a value of the wrong form opens nothing: the
// open document, its undo history and its file name stay as they were. A tracing image
// whose picture or placement cannot be read is the exception: it is left out, the user is
// told, and the rest of the document opens.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/tracing_image.h"
#include "model/document.h"
#include "platform/geometry.h"
#include "platform/json_fwd.h"

namespace quillon {

class TEditor;
class TQN_Path;
class TShapeList;

// The file dialogs' filter (Qt form) and the extension a name without one gets.
inline constexpr const char *kProjectFileFilter = "Quillon (*.qnd)";
inline constexpr const char *kProjectFileExtension = "qnd";

// Box keys of the messages that are not phrases of the dictionary: the key is the
// message's own (English) text.
inline constexpr const char *kSaveErrorKey = "SaveError";
inline constexpr const char *kDemoNotFoundText = "Demo project file not found.";

// ---------------------------------------------------------------------------------
// Writing

// What the document file holds of a document, taken apart from it, so that a worker
// thread can write the file while the document goes on changing: every save and auto-save
// writes one. The shapes are copies that nobody changes; a shape equal to its copy in the
// undo history's current state shares that copy instead of being copied again. The
// tracing images are copies too, sharing their pictures' pixels and encoded text with the
// document's (Qt's implicit sharing) until either side changes them.
struct TProjectSnapshot {
  struct TLayer {
    int ID = 0;
    QString Name;
    bool Visible = true;
    bool Independent = false;
  };
  QString Memo;
  std::vector<TLayer> Layers;
  std::vector<std::shared_ptr<const TQN_Path>> Shapes;
  std::vector<TPointF> PrintOffset;
  std::vector<bool> PrintTarget;
  std::vector<int> PrintScalePos;
  // The tracing images as they stood; a picture not encoded yet is encoded into its copy
  // when the snapshot is written.
  std::vector<TBackdrop> TracingImages;
};

TProjectSnapshot takeProjectSnapshot(const TEditor &editor);
// Hands the pictures encoded for a written snapshot back to the editor's tracing images
// that still show them, so that the next save reuses the text (UI thread, once the writer
// is done with the snapshot).
void keepEncodedPictures(TEditor &editor, const TProjectSnapshot &snapshot);

// The document object of the editor's document (or of a snapshot), members in file order.
TJson buildProjectJson(const TEditor &editor);
// A snapshot's pictures not encoded yet are encoded into it.
TJson buildProjectJson(TProjectSnapshot &snapshot);
// The exact bytes of the document file: byte-order mark, one compact line, CR LF.
QByteArray projectFileBytes(const TEditor &editor);
QByteArray projectFileBytes(TProjectSnapshot &snapshot);

// Writes the document to the editor's fileName() (through a temporary file renamed over
// the old one), then notes it written (noteProjectWritten). Waits first for a running
// auto-save write. The file is written on a worker from a snapshot taken first, while the
// window goes on answering: a change made meanwhile (a timer, a queued handler) is not in
// the file and leaves the document marked changed. Throws std::runtime_error when the
// file cannot be written (the document then stays as it was, marked changed). fileName()
// must not be empty.
void writeProjectFile(TEditor &editor, double now);
// What follows a written document file `fileName` whose content is the document as it
// was at `now`: caption, unchanged mark, status "Saved <name>" when `announce`,
// LastSavedTime := `now`, auto-save timer restarted.
void noteProjectWritten(TEditor &editor, const QString &fileName, double now, bool announce = true);

// ---------------------------------------------------------------------------------
// Reading

// A document read from a file and not yet shown: its shapes, layers, pages and
// intersection records.
struct TProjectContent {
  std::unique_ptr<TDocument> Document;
  // The kind names of the shapes read with a kind this version does not know, one per
  // shape in file order. Such shapes are kept as they are (drawn as their outline and
  // written back unchanged), and the user is told how many there are.
  QStringList UnknownKinds;
  // The shapes left out because they do not fit single precision (a coordinate, size or
  // outline point beyond float range, or infinite), named by kind and ID in file order.
  QStringList ShapesOutOfRange;
  // How many shapes and layers were given new IDs: their own were missing, taken by an
  // earlier one, or out of the range the program issues. The user is told when the
  // document is shown.
  int RenumberedShapes = 0;
  int RenumberedLayers = 0;
  // The tracing images read with their embedded pictures, in file order.
  std::vector<std::unique_ptr<TBackdrop>> TracingImages;
  // The tracing images stored without a picture: the picture is loaded from their file
  // (or from the document's folder) when the document is shown. Index into TracingImages
  // order: each is read after the embedded ones that precede it in the file.
  struct TTracingImageFile {
    std::size_t Position = 0;  // its place among TracingImages
    QString Path;              // "fullpath"
    TJson Object;              // its object, for the placement
  };
  std::vector<TTracingImageFile> TracingImageFiles;
  // The text shapes (describeShape) whose text was longer than kLongestShapeText and was
  // cut to it, in file order.
  QStringList TextsCut;
  // The tracing images left out, each with the reason (a damaged picture, a missing
  // member); the rest of the document is read.
  QStringList TracingImageFaults;
};

// Builds the document that the file's bytes describe, with every repair of the reader,
// without touching the editor (it supplies the pen, the line types, the iron groups and
// the phrase dictionary). Throws std::runtime_error when the bytes are not a whole
// Quillon document: not JSON, a root that is not an object, a "meta"."file_type" other
// than "Quillon", or a member of the wrong form.
std::unique_ptr<TProjectContent> readProjectContent(const TEditor &editor, std::string_view bytes);

// What a reader of shapes (a document, the shape clipboard file) keeps of a shape it read:
// a stitching hole gets its line type (and comes back at the origin when stored
// impossibly far away), a shape without a line type the one its pen matches; a line
// without length gives nothing, an ellipse that is not a circle four curves on its layer
// (without IDs); any other shape is kept, a line with its ends rounded.
std::vector<std::unique_ptr<TQN_Path>> repairReadShape(const TEditor &editor, std::unique_ptr<TQN_Path> shape);

// Opening a document read by readProjectContent: the one routine every way a document
// comes in goes through (File > Open, the command line, recovery from auto-save, the demo,
// the parts repository). The open commands (tools/document_commands.h) switch to the
// select tool before and run the drawing check after; at start-up the editor is at the
// select tool already and the window runs the check once it stands. The document read
// becomes the open document, named `fileName`; the old document is freed, stitch links
// and missing layers are repaired, the BEZIERs whose outline drifted from their ends are
// rebuilt (resyncBezierEnds), the undo history starts afresh with one state, the document
// is unchanged, and duplicates are removed (their number in the editor's load report).
// The shapes of unknown kinds are listed in the load report and so are the shapes left
// out; the canvas tells the user of these until the document is next marked unchanged.
// The status line names the texts cut to kLongestShapeText, or else a memo longer than
// its box shows.
void showProjectContent(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName);

// Rebuilds the BEZIERs of the open document whose outline no longer starts and ends at
// their stored ends (0.01 mm) from those ends and control points, their records with
// them; returns their number. No undo step of its own.
int resyncBezierEnds(TEditor &editor);

// Whether the reader keeps an ellipse of these diameters as an ellipse: only a circle
// (width and height within 0.01 mm) does; any other becomes four curves with new IDs.
bool readerKeepsEllipse(float width, float height);

// Reads a document file to open it, after a running auto-save write finished (the file
// may be the one it writes): the content for showProjectContent, or null, with the reason
// in `error` when given. The open document is left untouched.
std::unique_ptr<TProjectContent> readProjectFile(TEditor &editor, const QString &fileName, QString *error = nullptr);
// The same with a message on failure: a file that is missing shows "FileNotFound", a file
// too large "FileTooLarge", any other failure "NotQNDFile".
std::unique_ptr<TProjectContent> readProjectFileShowingErrors(TEditor &editor, const QString &fileName);

// The demo document of the current language in the data folder's "demo" folder. The
// archive that holds it is unpacked by the parts repository (exchange/repository_commands.h:
// actOpenDemoProjectExecute opens the file when it is there).
QString demoProjectFileName(const TEditor &editor);

}  // namespace quillon
