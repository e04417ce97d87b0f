#include "shell/project_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/intersection_upkeep.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"
#include "platform/file_io.h"
#include "platform/free_memory.h"
#include "platform/json_items.h"
#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "platform/text_limit.h"
#include "model/draw_palette.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/layer_list.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/text_cut_notice.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "shell/version.h"
#include "model/iron_reference.h"
#include "model/pricking_iron.h"

namespace quillon {

namespace {

constexpr const char *kFileType = "Quillon";
constexpr const char *kBoolTrue = "-1";
constexpr const char *kBoolFalse = "0";
constexpr float kHoleFarLimit = 1000000.0f;  // mm
constexpr double kEllipseRoundness = 0.01;   // mm between width and height
// IDs, group IDs and layer IDs above this are given new ones when a file is read, so the
// counters that issue them (one above the highest in use) never run past the 32-bit range.
constexpr int kMaxStoredId = std::numeric_limits<int>::max() / 2;

// Whether a shape ID is one the program issues: the counter starts at 1.
bool isIssuedShapeId(int id) { return id > 0 && id <= kMaxStoredId; }
// Whether a layer ID is one the program makes: the first layer is 0, each new one a step
// above the highest.
bool isMadeLayerId(int id) { return id >= 0 && id <= kMaxStoredId; }

[[noreturn]] void fail(const std::string &what) { throw std::runtime_error("project file: " + what); }

// ---------------------------------------------------------------------------------
// Value readers of the document's own members (layers, pages, meta). Each throws when
// the value cannot be converted to the kind asked for.

// The value read, or the failure naming the key and the kind asked for.
template <typename T>
T readOrFail(TJsonRead<T> read, const char *key, const char *kind) {
  if (!read) fail(std::string("\"") + key + "\" is not " + kind);
  return read.Value;
}

int readInt(const TJson &value, const char *key) { return readOrFail(readJsonInt(value), key, "a 32-bit integer"); }

// JSON true/false, or a text "-1", "0", "true", "false" (any case) or another whole
// number (not 0 is true); a JSON integer likewise.
bool readBool(const TJson &value, const char *key) {
  return readOrFail(readJsonBool(value, TBoolForms::Lenient), key, "a Boolean");
}

std::string_view readUtf8(const TJson &value, const char *key) { return readOrFail(readJsonText(value), key, "a text"); }

QString readText(const TJson &value, const char *key) {
  const std::string_view text = readUtf8(value, key);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TPointF readPoint(const TJson &value, const char *key) { return readOrFail(readJsonPoint(value), key, "a point"); }

const TJson &requiredMember(const TJson &object, const char *key, const char *where) {
  const auto it = object.find(key);
  if (it == object.end()) fail(std::string(where) + " member \"" + key + "\" is missing");
  return *it;
}

// The file's text as UTF-8: a UTF-16 or UTF-32 byte-order mark selects that encoding;
// without one (or with the UTF-8 mark) the bytes are UTF-8 already. The items of
// "shapes" go to `shapes` as they are read; the root keeps an empty array there.
TJson parseDocumentText(std::string_view bytes, TJsonItemReceiver &shapes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(view);
  if (encoding && *encoding != QStringConverter::Utf8) {
    QStringDecoder decode(*encoding);
    const QString text = decode(view);
    if (decode.hasError()) fail("the text is not in the encoding its byte-order mark names");
    const QByteArray utf8 = text.toUtf8();
    return parseJsonTextHandingItems(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                                     "shapes", shapes);
  }
  return parseJsonTextHandingItems(bytes, "shapes", shapes);
}

// Reads each item of "shapes" into a shape as the parser hands it over, so that the
// shapes' JSON values are never all held at once. A failure is kept, not thrown:
// readShapes reports it after the members before "shapes" in reading order were checked,
// and only when the text parsed to its end, as when the whole text was parsed first.
class TShapeItemReader final : public TJsonItemReceiver {
 public:
  // A shape read, or the name of one left out because it does not fit single precision.
  struct TRead {
    std::unique_ptr<TQN_Path> Shape;
    QString OutOfRange;
    bool TextCut = false;  // its text was longer than kLongestShapeText and was cut
  };

  explicit TShapeItemReader(const TEditor &editor) : editor_(editor) {}

  void arrayStarts() override {
    read_.clear();
    failure_.clear();
    number_ = 0;
  }

  void item(TJson &&element) override {
    ++number_;
    if (!failure_.empty()) return;  // the first failure is the one reported
    const TPenState &pen = editor_.pen();
    auto shape = std::make_unique<TQN_Path>(-1, pen.FCurrentColor, pen.FCurrentThickness, pen.FCurrentDash, -1);
    bool textCut = false;
    try {
      TPrickingIron *iron = nullptr;
      if (element.is_object())
        if (const auto pr = element.find("pr"); pr != element.end())
          iron = ironOfReference(editor_.prickingIronFile().groups(), *pr);
      textCut = jsonTextOverLimit(element, "tx", kLongestShapeText);  // loadJson cuts it
      shape->loadJson(element, iron);
    } catch (const TShapeRangeError &e) {
      // A shape beyond single precision is left out; the rest of the document opens.
      read_.push_back({nullptr, e.Shape});
      return;
    } catch (const std::exception &e) {
      failure_ = "shape " + std::to_string(number_) + ": " + e.what();
      return;
    }
    read_.push_back({std::move(shape), QString(), textCut});
  }

  // The shapes read in file order; throws the first failure instead.
  std::vector<TRead> take() {
    if (!failure_.empty()) fail(failure_);
    return std::move(read_);
  }

 private:
  const TEditor &editor_;
  std::vector<TRead> read_;
  std::string failure_;
  std::size_t number_ = 0;
};

// ---------------------------------------------------------------------------------
// Shape repairs

// The four quarter curves of an ellipse, starting at its bottom point and turning by a
// quarter each time: the conjugate radius vectors A (to the curve's start) and B (a
// quarter turn ahead) give the handles h*B at both ends, h = 4/3 tan(pi/8). Each curve has
// the ellipse's line type, pen, group and selection, and no ID yet. On each axis a point
// lies at most half the width or height from the centre, so the curves of an ellipse the
// reader took (its extent fits single precision) are finite floats.
std::vector<std::unique_ptr<TQN_Path>> ellipseToBeziers(const TQN_Path &ellipse) {
  const double h = 4.0 / 3.0 * std::tan(std::numbers::pi / 8.0);
  const double cx = ellipse.Center().X, cy = ellipse.Center().Y;
  double ax = 0.0, ay = ellipse.Height() / 2.0;
  double bx = ellipse.Width() / 2.0, by = 0.0;
  const auto point = [](double x, double y) { return TPointF{static_cast<float>(x), static_cast<float>(y)}; };
  std::vector<std::unique_ptr<TQN_Path>> curves;
  for (int i = 0; i < 4; ++i) {
    const TPointF st = point(cx + ax, cy + ay);
    const TPointF cp1 = point(cx + ax + h * bx, cy + ay + h * by);
    // A quarter turn: A becomes B and B becomes -A (exactly, so the last curve ends where
    // the first began).
    const double nax = bx, nay = by;
    bx = -ax;
    by = -ay;
    ax = nax;
    ay = nay;
    const TPointF ep = point(cx + ax, cy + ay);
    const TPointF cp2 = point(cx + ax - h * bx, cy + ay - h * by);
    auto curve = std::make_unique<TQN_Path>(ellipse.FPalletIndex, ellipse.FColor, ellipse.FThickness,
                                            ellipse.FDash, -1);
    curve->drawBezierPath(st, cp1, cp2, ep);
    curve->SetSelected(ellipse.FSelected);
    curve->FGroupID = ellipse.FGroupID;
    curves.push_back(std::move(curve));
  }
  return curves;
}

// A stitching hole always has line type #37; one stored impossibly far away comes back
// at the origin as a 10 mm square.
void repairHole(TQN_Path &hole) {
  hole.FPalletIndex = kStitchingHolePaletteIndex;
  if (std::fabs(hole.Center().X) > kHoleFarLimit || std::fabs(hole.StartPt().X) > kHoleFarLimit) {
    hole.setCenter({0.0f, 0.0f});
    hole.setStartPt({0.0f, 0.0f});
    hole.setEndPt({0.0f, 0.0f});
    TPathData square;
    square.MoveTo({0.0f, 0.0f});
    square.LineTo({10.0f, 0.0f});
    square.LineTo({10.0f, 10.0f});
    square.LineTo({0.0f, 10.0f});
    square.ClosePath();
    hole.setData(square);
  }
}

// ---------------------------------------------------------------------------------
// Reading the members

// Reads "meta": the file kind and the memo, whole (a memo longer than kLongestMemo, saved
// by an earlier version, is written back as it was unless the user edits it).
void readMeta(const TJson &root, TShapeList &doc) {
  const auto meta = root.find("meta");
  if (meta == root.end()) return;
  if (!meta->is_object()) fail("\"meta\" is not an object");
  // Other files of the program carry their own kind here (copied shapes, repository
  // parts, ...); those are not documents.
  if (const auto kind = meta->find("file_type"); kind != meta->end())
    if (!kind->is_string() || kind->get_ref<const std::string &>() != kFileType) fail("not a Quillon document");
  if (const auto memo = meta->find("memo"); memo != meta->end())
    doc.Memo = readText(*memo, "memo");
}

// A listed layer whose ID the program would not make, or that an earlier layer of the
// file already has: it is listed under a new ID once the IDs in use are known.
struct TMovedLayer {
  int OldId = 0;
  QString Name;
  bool Visible = true;
  bool Independent = false;
  // Its shapes follow it: the old ID is out of range and named by no earlier layer (the
  // shapes of a repeated valid ID stay on the first layer of that ID).
  bool TakesShapes = false;
};

// The listed layers of a valid ID that is new go straight into the list; the others are
// returned, in file order, for placeLayers.
std::vector<TMovedLayer> readLayers(const TJson &root, TShapeList &doc) {
  std::vector<TMovedLayer> moved;
  const auto layers = root.find("layers");
  if (layers == root.end() || !layers->is_array()) return moved;
  std::unordered_set<int> listed, outOfRange;
  for (const TJson &layer : *layers) {
    if (!layer.is_object()) fail("a layer is not an object");
    const int id = readInt(requiredMember(layer, "id", "layer"), "id");
    const QString name = readText(requiredMember(layer, "nam", "layer"), "nam");
    const bool visible = readBool(requiredMember(layer, "chk", "layer"), "chk");
    bool independent = false;
    if (const auto indp = layer.find("indp"); indp != layer.end()) independent = readBool(*indp, "indp");
    if (isMadeLayerId(id) && listed.insert(id).second) {
      doc.addLayer(id, name, visible);
      doc.SetIsIndependentLayer(id, independent);
    } else {
      moved.push_back({id, name, visible, independent, !isMadeLayerId(id) && outOfRange.insert(id).second});
    }
  }
  return moved;
}

// Gives the moved layers, and the layers out of range that only shapes name, IDs above
// every layer ID in use, and moves their shapes along; a document without any layer gets
// the default one. Returns how many layers got a new ID.
int placeLayers(TShapeList &doc, const std::vector<TMovedLayer> &moved) {
  int highest = -1;
  for (int id : doc.Layers()) highest = std::max(highest, id);
  for (const TQN_Path *s : doc)
    if (isMadeLayerId(s->FLayerID)) highest = std::max(highest, s->FLayerID);
  std::unordered_map<int, int> newIds;
  for (const TMovedLayer &layer : moved) {
    const int id = ++highest;
    doc.addLayer(id, layer.Name, layer.Visible);
    doc.SetIsIndependentLayer(id, layer.Independent);
    if (layer.TakesShapes) newIds.emplace(layer.OldId, id);
  }
  int count = static_cast<int>(moved.size());
  for (TQN_Path *s : doc) {
    if (isMadeLayerId(s->FLayerID)) continue;
    auto [at, added] = newIds.try_emplace(s->FLayerID, 0);
    if (added) {
      at->second = ++highest;  // listed by restoreLayers, under its default name
      ++count;
    }
    s->FLayerID = at->second;
  }
  if (doc.Layers().empty()) doc.addLayer(-1, QString(), true);
  return count;
}

}  // namespace

std::vector<std::unique_ptr<TQN_Path>> repairReadShape(const TEditor &editor, std::unique_ptr<TQN_Path> shape) {
  std::vector<std::unique_ptr<TQN_Path>> kept;
  if (shape->FPalletIndex < 0) shape->FPalletIndex = std::max(getPaletteIndexOfPath(editor.pen(), *shape), 0);
  if (shape->isKind(TShapeKind::Hole)) repairHole(*shape);
  // A line without length is dropped.
  if (shape->isKind(TShapeKind::Line) && isSamePoint(shape->StartPt(), shape->EndPt(), 0.0f)) return kept;
  // Only circles stay ellipses; any other ellipse becomes four curves in its place.
  if (shape->isKind(TShapeKind::Ellipse) && !readerKeepsEllipse(shape->Width(), shape->Height())) {
    kept = ellipseToBeziers(*shape);
    for (auto &curve : kept) curve->FLayerID = shape->FLayerID;
    return kept;
  }
  roundLineEnds(*shape);
  kept.push_back(std::move(shape));
  return kept;
}

namespace {

// The shapes `reader` read, then the layers readLayers set aside (placeLayers).
void readShapes(const TEditor &editor, const TJson &root, TShapeItemReader &reader,
                const std::vector<TMovedLayer> &movedLayers, TProjectContent &content) {
  TDocument &document = *content.Document;
  TShapeList &doc = document.PathList();
  const auto shapes = root.find("shapes");
  if (shapes == root.end() || !shapes->is_array()) {
    content.RenumberedLayers = placeLayers(doc, movedLayers);
    return;
  }
  std::unordered_set<int> seenIds;
  std::vector<TQN_Path *> renumbered;  // kept shapes that get a new ID, in file order

  const auto addShape = [&](std::unique_ptr<TQN_Path> shape, int layer, bool newId) {
    TQN_Path *s = document.add(std::move(shape), layer);
    if (newId) renumbered.push_back(s);
  };

  for (TShapeItemReader::TRead &item : reader.take()) {
    if (!item.Shape) {
      content.ShapesOutOfRange << item.OutOfRange;
      continue;
    }
    std::unique_ptr<TQN_Path> shape = std::move(item.Shape);
    if (shape->isKind(TShapeKind::Unknown)) content.UnknownKinds << shape->kindName();
    if (item.TextCut) content.TextsCut << shape->describe();
    const bool newId = !isIssuedShapeId(shape->ID()) || !seenIds.insert(shape->ID()).second;
    if (newId) ++content.RenumberedShapes;
    // What replaces the shape (the curves of an ellipse) takes new IDs, on the shape's layer.
    const int layer = shape->FLayerID;
    const TQN_Path *read = shape.get();
    for (auto &kept : repairReadShape(editor, std::move(shape))) {
      const bool isNew = newId || kept.get() != read;
      addShape(std::move(kept), layer, isNew);
    }
  }
  content.RenumberedLayers = placeLayers(doc, movedLayers);
  // Each shape's records with the shapes before it, as if each had been drawn in turn.
  document.computeRecordsOfAppendedShapes(0);

  // IDs beyond the limit go first, so the counter is not set from them; a hole's sewing
  // links follow its new ID when its old one was unique.
  std::unordered_map<int, int> largeIdUses;
  std::vector<int> largeIds(renumbered.size(), 0);
  for (std::size_t i = 0; i < renumbered.size(); ++i) {
    TQN_Path *s = renumbered[i];
    if (s->ID() <= kMaxStoredId) continue;
    largeIds[i] = s->ID();
    ++largeIdUses[s->ID()];
    s->updateId(-1);
  }
  std::unordered_map<int, int> largeGroups;
  std::vector<std::pair<TQN_Path *, int>> largeGroupMembers;
  for (TQN_Path *s : doc) {
    if (s->FGroupID <= kMaxStoredId) continue;
    largeGroups.emplace(s->FGroupID, 0);
    largeGroupMembers.emplace_back(s, s->FGroupID);
    s->FGroupID = 0;  // until the new group ID is known
  }

  // The counter starts above every ID and group ID in use, so new IDs clash with none.
  doc.updateLastID();
  std::unordered_map<int, int> movedIds;
  for (std::size_t i = 0; i < renumbered.size(); ++i) {
    renumbered[i]->updateId(doc.getNextID());
    if (largeIds[i] != 0 && largeIdUses[largeIds[i]] == 1) movedIds[largeIds[i]] = renumbered[i]->ID();
  }
  for (auto &[member, oldGroup] : largeGroupMembers) {
    int &group = largeGroups.at(oldGroup);
    if (group == 0) group = doc.getNextID();
    member->FGroupID = group;
  }
  if (movedIds.empty()) return;
  for (TQN_Path *s : doc) {
    if (!s->isKind(TShapeKind::Hole)) continue;
    if (const auto prev = movedIds.find(s->FPrevStitchID); prev != movedIds.end()) s->FPrevStitchID = prev->second;
    if (const auto next = movedIds.find(s->FNextStitchID); next != movedIds.end()) s->FNextStitchID = next->second;
  }
}

// The file name of a stored path, whichever separator it was written with.
QString fileNamePart(const QString &path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(slash + 1);
}

// "backdrops": every object with a "fullpath". One whose picture or placement cannot be
// read is left out with its reason; it does not stop the reading of the document.
void readTracingImages(const TJson &root, TProjectContent &content) {
  const auto images = root.find("backdrops");
  if (images == root.end() || !images->is_array()) return;
  int number = 0;
  for (const TJson &element : *images) {
    ++number;
    if (!element.is_object()) continue;
    const auto fullpath = element.find("fullpath");
    if (fullpath == element.end()) continue;
    const TJsonRead<std::string_view> path = readJsonText(*fullpath);
    const QString name = path ? QString::fromUtf8(path.Value.data(), qsizetype(path.Value.size())) : QString();
    const QString shown = QStringLiteral("#%1 %2").arg(number).arg(fileNamePart(name));
    if (!path) {
      content.TracingImageFaults << shown + QStringLiteral(": \"fullpath\" is not a text");
      continue;
    }
    if (!element.contains("zipbmp")) {
      content.TracingImageFiles.push_back({content.TracingImages.size(), name, element});
      continue;
    }
    auto image = std::make_unique<TBackdrop>();
    image->FullPath = fileNamePart(name);
    try {
      image->loadJson(element);
    } catch (const std::exception &e) {
      content.TracingImageFaults << shown + QStringLiteral(": ") + QString::fromUtf8(e.what());
      continue;
    }
    content.TracingImages.push_back(std::move(image));
  }
}

void readPrintAreas(const TJson &root, TShapeList &doc) {
  const auto areas = root.find("printareas");
  if (areas == root.end() || !areas->is_array()) return;
  std::vector<TPointF> offsets;
  std::vector<bool> targets;
  std::vector<int> scalePos;
  for (const TJson &area : *areas) {
    if (!area.is_object()) fail("a print page is not an object");
    offsets.push_back(readPoint(requiredMember(area, "offset", "print page"), "offset"));
    targets.push_back(readBool(requiredMember(area, "target", "print page"), "target"));
    scalePos.push_back(readInt(requiredMember(area, "scalepos", "print page"), "scalepos"));
  }
  if (offsets.empty()) {
    doc.clearPrintPagesInfo();
    return;
  }
  doc.PrintOffset() = std::move(offsets);
  doc.PrintTarget() = std::move(targets);
  doc.PrintScalePos() = std::move(scalePos);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Writing

namespace {

// The snapshot of the document's values other than its shapes.
TProjectSnapshot documentValues(const TShapeList &doc) {
  TProjectSnapshot values;
  values.Memo = doc.Memo;
  for (int id : doc.Layers())
    values.Layers.push_back({id, doc.GetLayerName(id), doc.GetlayerVisible(id), doc.GetIsIndependentLayer(id)});
  values.PrintOffset = doc.PrintOffset();
  values.PrintTarget = doc.PrintTarget();
  values.PrintScalePos = doc.PrintScalePos();
  return values;
}

// The document object of `values` with `shapes` (pointers of any kind to shapes) as its
// shapes.
template <class Shapes>
TJson projectJson(const TProjectSnapshot &values, const Shapes &shapes, TJson backdrops) {
  TJson root = TJson::object();

  TJson meta = TJson::object();
  meta["file_type"] = kFileType;
  meta["version"] = kQuillonVersion;
  // As the document holds it: the memo box keeps what is typed within kLongestMemo, and a
  // memo read longer stays whole.
  meta["memo"] = values.Memo.toStdString();
  root["meta"] = std::move(meta);

  TJson layers = TJson::array();
  for (const TProjectSnapshot::TLayer &l : values.Layers) {
    TJson layer = TJson::object();
    layer["id"] = l.ID;
    layer["chk"] = l.Visible ? kBoolTrue : kBoolFalse;
    layer["nam"] = l.Name.toStdString();
    layer["indp"] = l.Independent ? kBoolTrue : kBoolFalse;
    layers.push_back(std::move(layer));
  }
  root["layers"] = std::move(layers);

  TJson shapeArray = TJson::array();
  for (const auto &s : shapes) shapeArray.push_back(s->toJson());
  root["shapes"] = std::move(shapeArray);

  root["backdrops"] = std::move(backdrops);

  TJson areas = TJson::array();
  const std::size_t pages =
      std::min({values.PrintOffset.size(), values.PrintTarget.size(), values.PrintScalePos.size()});
  for (std::size_t i = 0; i < pages; ++i) {
    TJson area = TJson::object();
    area["offset"] = pointToJson(values.PrintOffset[i]);
    area["target"] = static_cast<bool>(values.PrintTarget[i]);
    area["scalepos"] = values.PrintScalePos[i];
    areas.push_back(std::move(area));
  }
  root["printareas"] = std::move(areas);
  return root;
}

// The file's bytes. A document whose file would be larger than the reader takes is
// refused (std::runtime_error): written, it could not be opened again.
QByteArray fileBytes(const TJson &root) {
  const std::string text = writeJsonText(root);
  const qint64 size = qint64(text.size()) + 5;
  constexpr qint64 kMiB = qint64(1) << 20;
  if (size > kLargestReadableFileBytes)
    fail("the document is too large to save: its file would take " + std::to_string((size + kMiB - 1) / kMiB) +
         " MB, and a document file of more than " + std::to_string(kLargestReadableFileBytes / kMiB) +
         " MB cannot be opened. Remove a tracing image or shorten the memo or a long text, then save again.");
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(text.size() + 5));
  bytes.append("\xEF\xBB\xBF", 3);
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
  bytes.append("\r\n", 2);
  return bytes;
}

}  // namespace

namespace {

// The tracing images' objects; a picture is encoded at its first save and reused after.
TJson tracingImagesJson(const TEditor &editor) {
  TJson images = TJson::array();
  for (const auto &image : editor.tracingImages().FBackdrops) images.push_back(image->ToJson());
  return images;
}

TJson tracingImagesJson(std::vector<TBackdrop> &copies) {
  TJson images = TJson::array();
  for (TBackdrop &image : copies) images.push_back(image.ToJson());
  return images;
}

}  // namespace

TProjectSnapshot takeProjectSnapshot(const TEditor &editor) {
  const TShapeList &doc = editor.doc().PathList();
  TProjectSnapshot snapshot = documentValues(doc);
  snapshot.TracingImages.reserve(editor.tracingImages().FBackdrops.size());
  for (const auto &image : editor.tracingImages().FBackdrops) snapshot.TracingImages.push_back(*image);
  // The undo history's current state holds a copy of every shape as it stood at the last
  // snapshot, in document order: usually each shape is still equal to the copy in its
  // place, and only the others are copied.
  const std::vector<TUndoState> &states = editor.FUndoStore.FUndoList;
  const TSharedBlocks<std::shared_ptr<const TQN_Path>> *stored = states.empty() ? nullptr : &states.back().Shapes;
  const int count = doc.Count();
  snapshot.Shapes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TQN_Path &live = *doc[i];
    const std::size_t at = static_cast<std::size_t>(i);
    if (stored && at < stored->size() && (*stored)[at]->sameContent(live))
      snapshot.Shapes.push_back((*stored)[at]);
    else
      snapshot.Shapes.emplace_back(live.createCopy());
  }
  return snapshot;
}

TJson buildProjectJson(const TEditor &editor) {
  const TShapeList &doc = editor.doc().PathList();
  // The images' objects (the pictures' text among them, tens of megabytes for a photo)
  // are moved into their place, not copied.
  return projectJson(documentValues(doc), doc, tracingImagesJson(editor));
}

TJson buildProjectJson(TProjectSnapshot &snapshot) {
  return projectJson(snapshot, snapshot.Shapes, tracingImagesJson(snapshot.TracingImages));
}

void keepEncodedPictures(TEditor &editor, const TProjectSnapshot &snapshot) {
  for (const auto &image : editor.tracingImages().FBackdrops)
    for (const TBackdrop &copy : snapshot.TracingImages) image->keepEncodedFormOf(copy);
}

QByteArray projectFileBytes(const TEditor &editor) { return fileBytes(buildProjectJson(editor)); }

QByteArray projectFileBytes(TProjectSnapshot &snapshot) { return fileBytes(buildProjectJson(snapshot)); }

namespace {

// The text shapes of the document whose text is longer than the writer writes, named for
// showTextsCut.
QStringList textsOverLimit(const TEditor &editor) {
  QStringList names;
  for (const TQN_Path *s : editor.doc().PathList())
    if (s->FText.size() > kLongestShapeText) names << s->describe();
  return names;
}

}  // namespace

void writeProjectFile(TEditor &editor, double now) {
  if (editor.fileName().isEmpty()) throw std::runtime_error("project file: no file name to write to");
  // The text is made (pictures encoded) and written on a worker: a document with large
  // pictures takes seconds, and the window goes on answering meanwhile. The worker reads
  // only the snapshot, which nothing on the UI thread reaches. The document is taken as it
  // stands now; a running auto-save is waited for on the same worker, and a picture it has
  // encoded meanwhile is not encoded again.
  const QString fileName = editor.fileName();
  TProjectSnapshot snapshot = takeProjectSnapshot(editor);
  const QStringList textsCut = textsOverLimit(editor);
  const double changedAt = editor.doc().PathList().LastChangeTime;
  try {
    runAfterAutoSave(editor, editor.tr(QStringLiteral("SavingDocument")) + QFileInfo(fileName).fileName(),
                     TAutoSaveEnd::Finish, [&snapshot, &fileName](const TProjectSnapshot *autoSaved) {
                       if (autoSaved)
                         for (TBackdrop &image : snapshot.TracingImages)
                           for (const TBackdrop &encoded : autoSaved->TracingImages) image.keepEncodedFormOf(encoded);
                       writeFileAtomically(fileName, projectFileBytes(snapshot));
                     });
  } catch (...) {
    keepEncodedPictures(editor, snapshot);
    throw;
  }
  keepEncodedPictures(editor, snapshot);
  // A change made while the file was written is not in it.
  const bool changedMeanwhile = editor.doc().PathList().LastChangeTime != changedAt;
  noteProjectWritten(editor, fileName, now);
  if (changedMeanwhile) editor.doc().PathList().IsChanged = true;
  // The file holds such texts cut to the limit; the user is told.
  showTextsCut(editor, textsCut);
}

void noteProjectWritten(TEditor &editor, const QString &fileName, double now, bool announce) {
  editor.updateCaption(fileName);
  editor.setDocumentChanged(false);
  if (announce) editor.ui().setStatusText(QStringLiteral("Saved ") + QFileInfo(fileName).fileName());
  editor.doc().PathList().LastSavedTime = now;
  restartAutoSaveTimer(editor);
}

// ---------------------------------------------------------------------------------
// Reading

bool readerKeepsEllipse(float width, float height) {
  return std::fabs(static_cast<double>(width) - static_cast<double>(height)) <= kEllipseRoundness;
}

std::unique_ptr<TProjectContent> readProjectContent(const TEditor &editor, std::string_view bytes) {
  TShapeItemReader shapes(editor);
  const TJson root = parseDocumentText(bytes, shapes);
  if (!root.is_object()) fail("the file is not a JSON object");

  auto content = std::make_unique<TProjectContent>();
  // New layers of the document read are named in the language the editor shows.
  content->Document = std::make_unique<TDocument>(editor.doc().PathList().LayerCaption);
  TShapeList &doc = content->Document->PathList();
  // A new list has one default layer and no print page; the file's layers replace the
  // layer, and a file without pages gets the one default page.
  doc.clearPrintPagesInfo();
  doc.deleteLayer(doc.Layers().front());

  readMeta(root, doc);
  const std::vector<TMovedLayer> movedLayers = readLayers(root, doc);
  readShapes(editor, root, shapes, movedLayers, *content);
  readTracingImages(root, *content);
  readPrintAreas(root, doc);
  // Every layer a shape uses is listed.
  doc.restoreLayers();
  return content;
}

namespace {

// The tracing images read become the editor's, each with its placement as the first
// entry of its history; the last one is chosen. Images stored without a picture load it
// from their file, or from a file of that name in the document's folder.
void adoptTracingImages(TEditor &editor, TProjectContent &content, const QString &fileName) {
  TTracingImageList &list = editor.tracingImages();
  list.clear();
  std::vector<std::unique_ptr<TBackdrop>> images;
  std::size_t next = 0;
  const auto takeEmbedded = [&](std::size_t upTo) {
    for (; next < upTo && next < content.TracingImages.size(); ++next) images.push_back(std::move(content.TracingImages[next]));
  };
  for (const TProjectContent::TTracingImageFile &file : content.TracingImageFiles) {
    takeEmbedded(file.Position);
    QString path = file.Path;
    if (!QFileInfo(path).isFile() && !fileName.isEmpty())
      path = QFileInfo(fileName).dir().filePath(fileNamePart(file.Path));
    if (!QFileInfo(path).isFile()) {
      const QString key = QStringLiteral("FileNotFound");
      content.TracingImageFaults << editor.tr(key) + file.Path;
      continue;
    }
    auto image = std::make_unique<TBackdrop>();
    try {
      image->loadBitmapFromFile(path);
      image->FullPath = QFileInfo(path).absoluteFilePath();
      image->loadJson(file.Object);
    } catch (const std::exception &e) {
      content.TracingImageFaults << fileNamePart(file.Path) + QStringLiteral(": ") + QString::fromUtf8(e.what());
      continue;
    }
    images.push_back(std::move(image));
  }
  takeEmbedded(content.TracingImages.size());
  for (auto &image : images) {
    image->addCurrentStateToUndo();
    list.FBackdrops.push_back(std::move(image));
  }
  list.FChosen = int(list.FBackdrops.size()) - 1;
  list.deselectAll();
  if (TBackdrop *chosen = list.chosen()) chosen->IsSelected = true;
}

}  // namespace

void showProjectContent(TEditor &editor, std::unique_ptr<TProjectContent> content, const QString &fileName) {
  // The old document takes what a control still holds for it, then goes (and everyone lets
  // go of its shapes); the one read takes its place.
  editor.ui().commitPendingEdits();
  clearDocumentShapes(editor);
  editor.doc().adopt(*content->Document);
  editor.display().FBackdropAlpha = 0.8f;
  editor.tracingImages().FShown = true;
  adoptTracingImages(editor, *content, fileName);
  editor.ui().showTracingImages();
  editor.ui().documentReplaced();

  TShapeList &doc = editor.doc().PathList();
  editor.setFileName(fileName);
  editor.updateCaption(fileName);
  actResetViewExecute(editor);

  editor.doc().repairStitchLinks();
  doc.countNumOfAlwaysShowStitchSimulator();
  // Before the history's first state, so that the state holds the rebuilt curves.
  resyncBezierEnds(editor);
  // The active layer must be one of the document's.
  const std::vector<int> &layers = doc.Layers();
  if (std::find(layers.begin(), layers.end(), editor.activeLayer()) == layers.end())
    editor.setActiveLayer(layers.front());
  editor.display().HighlightActiveLayer = false;
  rebuildLayerList(editor);

  // A pivot or snap point set in the old document means nothing in this one.
  editor.pointer().FIsRotationCenterSpecified = false;
  editor.pointer().FIsSnapPointManuallySet = false;
  editor.display().FIsPrintAreaAvailable = false;
  clearUndoHistory(editor);
  editor.ui().refreshCanvas();
  commandFinished(editor);
  editor.setDocumentChanged(false);
  doc.LastChangeTime = 0.0;
  doc.LastSavedTime = 0.0;

  const int duplicates = deleteDuplicateShapes(editor, true);
  if (duplicates > 0) deleteDuplicateShapes(editor, false);
  editor.loadReport().record(duplicates, content->UnknownKinds, content->ShapesOutOfRange);
  if (doc.Memo.size() > kLongestMemo) showMemoLongerThanBox(editor);
  showTextsCut(editor, content->TextsCut);
  if (content->RenumberedShapes > 0 || content->RenumberedLayers > 0) {
    const QString key = QStringLiteral("idsRenumbered");
    editor.ui().messageBox(key, editor.tr(key) + QStringLiteral("\n") + editor.tr(QStringLiteral("idsRenumberedShapes")) +
                                    QString::number(content->RenumberedShapes) + QStringLiteral("\n") +
                                    editor.tr(QStringLiteral("idsRenumberedLayers")) +
                                    QString::number(content->RenumberedLayers));
  }
  if (!content->TracingImageFaults.isEmpty()) {
    const QString key = QStringLiteral("BackdropNotRead");
    editor.ui().messageBox(key, editor.tr(key) + QStringLiteral("\n") + content->TracingImageFaults.join(QStringLiteral("\n")));
  }
  editor.ui().refreshCanvas();
  returnFreeMemoryToSystem();  // what the old document and its history took
}

int resyncBezierEnds(TEditor &editor) {
  int count = 0;
  for (TQN_Path *s : editor.doc().PathList()) {
    if (!s->isKind(TShapeKind::Bezier) || s->Data().Count() < 1) continue;
    const TPointF first = s->Data()[0].Point, last = s->Data()[s->Data().Count() - 1].Point;
    if (double(calcDistance(s->StartPt(), first)) <= 0.01 && double(calcDistance(s->EndPt(), last)) <= 0.01) continue;
    editor.modify(s, [](TQN_Path &b) { b.drawBezierPath(b.StartPt(), b.BezierCp1(), b.BezierCp2(), b.EndPt()); });
    ++count;
  }
  return count;
}

std::unique_ptr<TProjectContent> readProjectFile(TEditor &editor, const QString &fileName, QString *error) {
  try {
    // Read on a worker while the window goes on answering, after a running auto-save has
    // ended; the open document is not touched until the content is shown.
    std::unique_ptr<TProjectContent> content;
    runAfterAutoSave(editor, editor.tr(QStringLiteral("OpeningDocument")) + QFileInfo(fileName).fileName(),
                     TAutoSaveEnd::Finish, [&](const TProjectSnapshot *) {
                       const QByteArray bytes = readWholeFile(fileName);
                       content = readProjectContent(
                           editor, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
                     });
    return content;
  } catch (const std::exception &e) {
    if (error) *error = QString::fromUtf8(e.what());
    return nullptr;
  }
}

std::unique_ptr<TProjectContent> readProjectFileShowingErrors(TEditor &editor, const QString &fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) {
    const QString key = QStringLiteral("FileNotFound");
    editor.ui().messageBox(key, editor.tr(key) + fileName);
    return nullptr;
  }
  if (info.size() > kLargestReadableFileBytes) {
    const QString key = QStringLiteral("FileTooLarge");
    editor.ui().messageBox(key, editor.tr(key) + fileName);
    return nullptr;
  }
  std::unique_ptr<TProjectContent> content = readProjectFile(editor, fileName);
  if (!content) {
    const QString key = QStringLiteral("NotQNDFile");
    editor.ui().messageBox(key, editor.tr(key));
  }
  return content;
}

QString demoProjectFileName(const TEditor &editor) {
  const QString name = editor.language().id() == QLatin1String("ja") ? QStringLiteral("demo_2.0.8_ja.qnd")
                                                              : QStringLiteral("demo_2.0.8_en.qnd");
  return QDir(QDir(editor.appDataPath()).filePath(QStringLiteral("demo"))).filePath(name);
}

}  // namespace quillon
