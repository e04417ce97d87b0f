#include "exchange/svg_import.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "edit/path_objects.h"
#include "edit/rotate_scale_align.h"
#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/path_data.h"
#include "platform/regex.h"
#include "platform/wait_cursor.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/tool_panel.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/draw_tools.h"

namespace quillon {

namespace {

// A fault of the file that ends the import; its text is shown to the user.
class TSvgImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define QN_SVG_NUMBER "(-?\\d+(?:\\.\\d+)?(?:[eE][+-]?\\d+)?)"

// The 32-bit float of a captured number; a number beyond the float range ends the import.
float transformNumber(const std::string &text) {
  const std::optional<double> v = parseDouble(text);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max())
    throw std::runtime_error("The number " + text + " of a transform does not fit a 32-bit float.");
  return static_cast<float>(*v);
}

TMatrix matrixOf(const TSvgTransform &t) {
  TMatrix m;
  m.m11 = t.a;
  m.m12 = t.b;
  m.m21 = t.c;
  m.m22 = t.d;
  m.m31 = t.e;
  m.m32 = t.f;
  return m;
}

// A file full of unsupported transforms shows this many warnings, then one box with the
// number of the others, instead of a box for each.
constexpr int kShownWarnings = 10;

// What one import reads before anything joins the document.
struct TSvgReading {
  TEditor &Editor;
  // The path data in document order, transformed, each with its group ID.
  std::vector<std::pair<TPathData, int>> Paths;
  // The circles and texts in the order they were met.
  std::vector<std::unique_ptr<TQN_Path>> Shapes;
  // The transforms between the root and the element being read, outermost first.
  std::vector<TMatrix> Stack;
  std::int64_t Entries = 0;
  // Invalid transforms met; the first kShownWarnings are shown one by one, the rest counted.
  int Warnings = 0;
  // Circles are scaled by the viewBox factor in the split mode, as the paths are.
  float CircleScale = 1.0f;
  QString FontFamily;
};

// Every point of the stack's transforms, innermost first, as the path data sees them.
void applyTransformStack(const TSvgReading &r, TPathData &path) {
  for (auto it = r.Stack.rbegin(); it != r.Stack.rend(); ++it) path.ApplyMatrix(*it);
}

// The whole stack as one matrix (innermost first).
TMatrix stackMatrix(const TSvgReading &r) {
  TMatrix m;
  for (auto it = r.Stack.rbegin(); it != r.Stack.rend(); ++it) m = m * *it;
  return m;
}

bool withinRange(double v) { return std::isfinite(v) && std::fabs(v) <= kSvgImportLargestCoordinate; }

void checkPoints(const TPathData &path, const char *element) {
  for (const TPathPoint &e : path.Points())
    if (!withinRange(e.Point.X) || !withinRange(e.Point.Y))
      throw TSvgImportError(std::string("A coordinate of a ") + element + " element lies beyond " +
                            formatGeneral15(kSvgImportLargestCoordinate) + " units.");
}

void addPath(TSvgReading &r, TPathData path, int groupId, const char *element) {
  r.Entries += path.Count();
  if (r.Entries > kSvgImportMostEntries)
    throw TSvgImportError("The file holds more than " + std::to_string(kSvgImportMostEntries) +
                          " path points; it is too large to import.");
  checkPoints(path, element);
  applyTransformStack(r, path);
  checkPoints(path, element);
  r.Paths.emplace_back(std::move(path), groupId);
}

// A length in user units: a plain number or one with "px"; absolute units are converted
// at 96 user units per inch, as SVG defines them. Anything else gives nothing.
std::optional<double> lengthValue(std::string_view text) {
  if (std::optional<double> v = parseDouble(text)) return v;
  struct TUnit {
    const char *Name;
    double Factor;
  };
  static constexpr TUnit kUnits[] = {{"px", 1.0},        {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54},
                                     {"in", 96.0},       {"pt", 96.0 / 72.0}, {"pc", 16.0}};
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  for (const TUnit &u : kUnits) {
    if (text.size() <= 2 || text.substr(text.size() - 2) != u.Name) continue;
    if (std::optional<double> v = parseDouble(text.substr(0, text.size() - 2))) return *v * u.Factor;
  }
  return std::nullopt;
}

// A coordinate attribute, held in ten-thousandths (rounded halves to even) and made a
// 32-bit float again; the default when absent or not a length.
float coordinateAttribute(const pugi::xml_node &node, const char *name, float defaultValue) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) return defaultValue;
  return [&](std::optional<double> v) {
    if (!v) return defaultValue;
    if (!withinRange(*v))
      throw TSvgImportError(std::string("The value ") + a.value() + " of " + name + " of a " + node.name() +
                            " element lies beyond " + formatGeneral15(kSvgImportLargestCoordinate) + " units.");
    const auto q = static_cast<std::int64_t>(roundHalfEven(*v * 10000.0));
    return static_cast<float>(q) / 10000.0f;
  }(lengthValue(a.value()));
}

// The points of a polygon or polyline: items split at single spaces, each split again at
// commas and white space; an item of exactly two parts is a point.
std::vector<TPointF> pointsOf(const pugi::xml_node &node, std::string_view text) {
  std::vector<TPointF> points;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    std::vector<std::string_view> parts;
    std::size_t p = 0;
    while (p <= item.size()) {
      std::size_t q = item.find_first_of(", \t\r\n", p);
      if (q == std::string_view::npos) q = item.size();
      parts.push_back(item.substr(p, q - p));
      p = q + 1;
    }
    if (parts.size() == 2) {
      const auto coordinate = [&](std::string_view t) {
        const std::optional<double> v = parseDouble(t);
        if (!v) return 0.0f;
        if (!withinRange(*v))
          throw TSvgImportError(std::string("A point of a ") + node.name() + " element lies beyond " +
                                formatGeneral15(kSvgImportLargestCoordinate) + " units.");
        return static_cast<float>(static_cast<std::int64_t>(roundHalfEven(*v * 10000.0))) / 10000.0f;
      };
      points.push_back({coordinate(parts[0]), coordinate(parts[1])});
    }
    start = end + 1;
  }
  return points;
}

// A circle: an ELLIPSE at the transformed centre, sized by the transform, when the
// transform keeps it a circle; under a rotation, a skew or unequal scales its outline as
// a path instead (the document keeps only round ellipses: reading one back would turn
// any other into four curves).
void readCircle(TSvgReading &r, const pugi::xml_node &node, int groupId) {
  const float cx = coordinateAttribute(node, "cx", 0.0f), cy = coordinateAttribute(node, "cy", 0.0f);
  const float radius = coordinateAttribute(node, "r", 1.0f);
  const TMatrix m = stackMatrix(r);
  const double w = 2.0 * radius * std::fabs(m.m11) * r.CircleScale, h = 2.0 * radius * std::fabs(m.m22) * r.CircleScale;
  if (m.m12 == 0.0 && m.m21 == 0.0 && readerKeepsEllipse(static_cast<float>(w), static_cast<float>(h))) {
    const TPointF centre = m.map({cx, cy});
    const TPointF c{centre.X * r.CircleScale, centre.Y * r.CircleScale};
    if (!withinRange(c.X) || !withinRange(c.Y) || !withinRange(w) || !withinRange(h))
      throw TSvgImportError("A circle lies beyond " + formatGeneral15(kSvgImportLargestCoordinate) + " units.");
    std::unique_ptr<TQN_Path> shape(newShapeWithCurrentPen(r.Editor));
    shape->drawEllipsePath(c, static_cast<float>(w), static_cast<float>(h));
    shape->FGroupID = groupId;
    r.Shapes.push_back(std::move(shape));
    return;
  }
  TPathData outline;
  outline.AddEllipse(TRectF(cx - radius, cy - radius, cx + radius, cy + radius));
  addPath(r, std::move(outline), groupId, "circle");
}

void readText(TSvgReading &r, const pugi::xml_node &node, int groupId) {
  // Only a text that is one piece of text: anything else is passed over.
  const pugi::xml_node content = node.first_child();
  if (!content || content.next_sibling() ||
      (content.type() != pugi::node_pcdata && content.type() != pugi::node_cdata))
    return;
  TPathData origin;
  origin.MoveTo({0.0f, 0.0f});
  applyTransformStack(r, origin);
  const TPointF start = origin[0].Point;
  if (!withinRange(start.X) || !withinRange(start.Y)) return;
  try {
    std::unique_ptr<TQN_Path> shape(newShapeWithCurrentPen(r.Editor));
    shape->drawTextPath(QString::fromUtf8(content.value()), start, 10.0f, 0.0f, r.FontFamily, 0.0f, 1.0f);
    shape->FGroupID = groupId;
    r.Shapes.push_back(std::move(shape));
  } catch (const std::exception &) {
    // A text that cannot be drawn is passed over; the rest of the file still comes in.
  }
}

void importSvgElements(TSvgReading &r, const pugi::xml_node &node, int groupId, int depth) {
  if (node.type() != pugi::node_element) return;
  if (depth > kSvgImportDeepestNesting)
    throw TSvgImportError("The elements of the file are nested more than " + std::to_string(kSvgImportDeepestNesting) +
                          " levels deep.");
  bool pushed = false;
  if (const pugi::xml_attribute t = node.attribute("transform")) {
    TSvgTransform transform;
    if (!parseSvgTransform(t.value(), transform) && ++r.Warnings <= kShownWarnings)
      r.Editor.ui().messageBox(QString(), invalidTransformWarning(QString::fromUtf8(t.value())));
    r.Stack.push_back(matrixOf(transform));
    pushed = true;
  }

  const std::string_view name = node.name();
  if (name == "path") {
    if (const pugi::xml_attribute d = node.attribute("d")) {
      TPathData path;
      try {
        path.setText(d.value());
      } catch (const std::exception &e) {
        throw TSvgImportError(std::string("The path data of a path element cannot be read: ") + e.what());
      }
      addPath(r, std::move(path), groupId, "path");
    }
  } else if (name == "circle") {
    readCircle(r, node, groupId);
  } else if (name == "line") {
    TPathData path;
    path.MoveTo({coordinateAttribute(node, "x1", 0.0f), coordinateAttribute(node, "y1", 0.0f)});
    path.LineTo({coordinateAttribute(node, "x2", 0.0f), coordinateAttribute(node, "y2", 0.0f)});
    addPath(r, std::move(path), groupId, "line");
  } else if (name == "rect") {
    const float x = coordinateAttribute(node, "x", 0.0f), y = coordinateAttribute(node, "y", 0.0f);
    const float x2 = x + coordinateAttribute(node, "width", 0.0f), y2 = y + coordinateAttribute(node, "height", 0.0f);
    TPathData path;
    path.MoveTo({x, y});
    path.LineTo({x2, y});
    path.LineTo({x2, y2});
    path.LineTo({x, y2});
    path.LineTo({x, y});
    addPath(r, std::move(path), groupId, "rect");
  } else if (name == "polygon" || name == "polyline") {
    if (const pugi::xml_attribute a = node.attribute("points")) {
      const std::vector<TPointF> points = pointsOf(node, a.value());
      TPathData path;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
          path.MoveTo(points[i]);
        else
          path.LineTo(points[i]);
      }
      if (points.size() > 1 && name == "polygon") path.LineTo(points.front());
      addPath(r, std::move(path), groupId, name == "polygon" ? "polygon" : "polyline");
    }
  } else if (name == "text") {
    readText(r, node, groupId);
  }

  // All children of one element share one new group ID.
  const int childGroup = r.Editor.doc().PathList().getNextID();
  for (const pugi::xml_node &child : node.children()) importSvgElements(r, child, childGroup, depth + 1);
  if (pushed) r.Stack.pop_back();
}

// The box of the drawn outlines: line ends, curve ends and the extremes of each cubic
// piece, not its control points, so that the confirmed width is the width that is drawn.
void includeOutline(const TPathData &data, std::optional<TRectF> &box) {
  const auto include = [&box](TPointF p) {
    if (!box) {
      box = TRectF(p.X, p.Y, p.X, p.Y);
      return;
    }
    box->Left = std::min(box->Left, p.X);
    box->Top = std::min(box->Top, p.Y);
    box->Right = std::max(box->Right, p.X);
    box->Bottom = std::max(box->Bottom, p.Y);
  };
  // The parameters in (0, 1) where one coordinate of the cubic p0..p3 turns.
  const auto turns = [](double p0, double p1, double p2, double p3, double out[2]) {
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    int n = 0;
    if (std::fabs(a) < 1e-12) {
      if (std::fabs(b) > 1e-12) out[n++] = -c / b;
    } else {
      const double disc = b * b - 4 * a * c;
      if (disc >= 0) {
        const double s = std::sqrt(disc);
        out[n++] = (-b + s) / (2 * a);
        out[n++] = (-b - s) / (2 * a);
      }
    }
    return n;
  };
  TPointF current;
  const int count = data.Count();
  for (int i = 0; i < count; ++i) {
    const TPathPoint &e = data[i];
    if (e.Kind == TPathPointKind::MoveTo) {
      current = e.Point;
      continue;
    }
    if (e.Kind != TPathPointKind::CurveTo || i + 2 >= count) {
      include(current);
      include(e.Point);
      current = e.Point;
      continue;
    }
    const TPointF p0 = current, p1 = e.Point, p2 = data[i + 1].Point, p3 = data[i + 2].Point;
    include(p0);
    include(p3);
    double ts[4];
    int n = turns(p0.X, p1.X, p2.X, p3.X, ts);
    n += turns(p0.Y, p1.Y, p2.Y, p3.Y, ts + n);
    for (int k = 0; k < n; ++k) {
      const double t = ts[k];
      if (!(t > 0.0 && t < 1.0)) continue;
      const double u = 1 - t, w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      include({static_cast<float>(w0 * p0.X + w1 * p1.X + w2 * p2.X + w3 * p3.X),
               static_cast<float>(w0 * p0.Y + w1 * p1.Y + w2 * p2.Y + w3 * p3.Y)});
    }
    current = p3;
    i += 2;
  }
}

TRectF outlineBox(const std::vector<std::unique_ptr<TQN_Path>> &shapes) {
  std::optional<TRectF> box;
  for (const auto &s : shapes) includeOutline(s->Data(), box);
  return box.value_or(TRectF());
}

QString fontFamilyOf(const TEditor &editor) {
  const TPanelValues &panel = editor.panel();
  if (panel.SelectedFontIndex >= 0 && panel.SelectedFontIndex < panel.FontNames.size())
    return panel.FontNames[panel.SelectedFontIndex];
  return QString();
}

// The size question until it is cancelled (none) or answered with a usable width.
std::optional<float> askImportWidth(TEditor &editor, float width) {
  const QString initial = QString::fromStdString(formatGeneral15(width));
  for (;;) {
    const std::optional<QString> answer =
        editor.ui().inputBox(QStringLiteral("asksize"), editor.tr(QStringLiteral("asksize")),
                             QStringLiteral("asksizebody"), editor.tr(QStringLiteral("asksizebody")), initial);
    if (!answer) return std::nullopt;
    const float size = parseSvgNumber(answer->toStdString());
    if (size > 0.0f && size <= kSvgImportLargestWidth) return size;
  }
}

void refuse(TEditor &editor, const std::string &why) {
  editor.ui().messageBox(QString(), QStringLiteral("The SVG file cannot be imported. ") + QString::fromStdString(why));
}

// The shapes of the file, not yet in the document: circles and texts in the order they
// were met, then those of the paths. Throws std::runtime_error for a file that cannot be
// read.
std::vector<std::unique_ptr<TQN_Path>> readSvgShapes(TEditor &editor, std::string_view svg, bool SplitIntoShapes) {
  TWaitCursor wait;
  TSvgReading r{editor, {}, {}, {}, 0, 0, 1.0f, fontFamilyOf(editor)};
  std::vector<std::unique_ptr<TQN_Path>> shapes;
  if (static_cast<std::int64_t>(svg.size()) > kSvgImportLargestFileBytes)
    throw TSvgImportError("The file is larger than " + std::to_string(kSvgImportLargestFileBytes >> 20) + " MB.");
  pugi::xml_document document;
  // Entities other than the five of XML are never expanded, so a document type cannot
  // make the text grow; one whose entities are made of other entities (the pattern of
  // an expansion attack) is refused outright rather than read with its references left
  // as they are.
  const pugi::xml_parse_result parsed =
      document.load_buffer(svg.data(), svg.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
  if (!parsed)
    throw TSvgImportError(std::string("It is not well-formed XML: ") + parsed.description() + " (at byte " +
                          std::to_string(parsed.offset) + ").");
  static const TRegex nestedEntity("<!ENTITY\\s[^>]*&");
  for (const pugi::xml_node &node : document.children())
    if (node.type() == pugi::node_doctype && nestedEntity.contains(node.value()))
      throw TSvgImportError("Its document type declares entities made of other entities.");
  const pugi::xml_node root = document.document_element();
  if (!root) throw TSvgImportError("It holds no element.");

  float scale = 1.0f;
  if (std::string_view(root.name()) == "svg") {
    const std::string widthText = root.attribute("width").value();
    float viewBoxWidth = 0.0f;
    if (const pugi::xml_attribute viewBox = root.attribute("viewBox")) {
      std::vector<std::string> items;
      std::string item;
      for (const char ch : std::string_view(viewBox.value())) {
        if (ch == ',' || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
          if (!item.empty()) items.push_back(std::move(item));
          item.clear();
        } else {
          item.push_back(ch);
        }
      }
      if (!item.empty()) items.push_back(std::move(item));
      const std::optional<double> w = items.size() >= 3 ? parseDouble(items[2]) : std::nullopt;
      if (!w || !std::isfinite(*w) || std::fabs(*w) > std::numeric_limits<float>::max())
        throw TSvgImportError("Its viewBox \"" + std::string(viewBox.value()) + "\" has no width.");
      viewBoxWidth = static_cast<float>(*w);
    }
    if (viewBoxWidth > 0.0f && !widthText.empty()) scale = parseSvgNumber(widthText) / viewBoxWidth;
    if (!std::isfinite(scale) || !withinRange(scale)) scale = 1.0f;
  }
  if (SplitIntoShapes) r.CircleScale = scale;

  for (const pugi::xml_node &child : root.children()) {
    const int group = editor.doc().PathList().getNextID();
    importSvgElements(r, child, group, 1);
  }

  shapes = std::move(r.Shapes);
  for (auto &[data, group] : r.Paths) {
    if (SplitIntoShapes) {
      pathDataToShapes(editor, data, shapes, group, scale);
      // A step that goes nowhere (a rectangle of no width, a repeated point) draws no line;
      // the document would not keep such a line when it is saved and opened again.
      std::erase_if(shapes, [](const std::unique_ptr<TQN_Path> &s) {
        return s->isKind(TShapeKind::Line) && s->FStartPt.exactlyEquals(s->FEndPt);
      });
      continue;
    }
    // A path without a line or curve would be an outline of nothing.
    if (data.Count() < 2) continue;
    std::unique_ptr<TQN_Path> outline(newShapeWithCurrentPen(editor));
    outline->setData(data);
    outline->FShapeType = TShapeKind::Other;
    outline->FGroupID = group;
    refreshFrame(*outline);
    shapes.push_back(std::move(outline));
  }
  r.Paths.clear();
  if (r.Warnings > kShownWarnings)
    editor.ui().messageBox(QString(), QStringLiteral("Warning: %1 more invalid transform strings were ignored.")
                                          .arg(r.Warnings - kShownWarnings));
  for (const auto &s : shapes) checkPoints(s->Data(), "path");
  return shapes;
}

}  // namespace

bool parseSvgTransform(std::string_view text, TSvgTransform &out) {
  static const TRegex matrixCommas("^matrix\\(" QN_SVG_NUMBER ",\\s*" QN_SVG_NUMBER ",\\s*" QN_SVG_NUMBER
                                   ",\\s*" QN_SVG_NUMBER ",\\s*" QN_SVG_NUMBER ",\\s*" QN_SVG_NUMBER "\\)$");
  static const TRegex matrixBlanks("^matrix\\(" QN_SVG_NUMBER "\\s+" QN_SVG_NUMBER "\\s+" QN_SVG_NUMBER
                                   "\\s+" QN_SVG_NUMBER "\\s+" QN_SVG_NUMBER "\\s+" QN_SVG_NUMBER "\\)$");
  static const TRegex translate("^translate\\(" QN_SVG_NUMBER ",\\s*" QN_SVG_NUMBER "\\)$");
  static const TRegex scale("^scale\\(" QN_SVG_NUMBER ",\\s*" QN_SVG_NUMBER "\\)$");
  static const TRegex skew("^skew(\\w)\\(" QN_SVG_NUMBER "\\)$");
  out = TSvgTransform();
  for (const TRegex *matrix : {&matrixCommas, &matrixBlanks}) {
    if (const auto g = matrix->search(text)) {
      out = {transformNumber((*g)[1]), transformNumber((*g)[2]), transformNumber((*g)[3]),
             transformNumber((*g)[4]), transformNumber((*g)[5]), transformNumber((*g)[6])};
      return true;
    }
  }
  if (const auto g = translate.search(text)) {
    out.e = transformNumber((*g)[1]);
    out.f = transformNumber((*g)[2]);
    return true;
  }
  if (const auto g = scale.search(text)) {
    out.a = transformNumber((*g)[1]);
    out.d = transformNumber((*g)[2]);
    return true;
  }
  if (const auto g = skew.search(text)) {
    const float degrees = transformNumber((*g)[2]);
    const auto t = static_cast<float>(std::tan(static_cast<double>(degrees) * std::numbers::pi / 180.0));
    if ((*g)[1] == "x" || (*g)[1] == "X")
      out.c = t;
    else
      out.b = t;
    return true;
  }
  return false;
}

float parseSvgNumber(std::string_view text) {
  static const TRegex number("[-+]?\\d*\\.?\\d+(?:[eE][-+]?\\d+)?");
  const auto g = number.search(text);
  if (!g) return 0.0f;
  std::string digits = (*g)[0];
  if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
  const std::optional<double> v = parseDouble(digits);
  return v ? static_cast<float>(*v) : 0.0f;
}

QString invalidTransformWarning(const QString &attribute) {
  return QStringLiteral("Warning: Invalid transform string format: ") + attribute;
}

int importSVGText(TEditor &editor, std::string_view svg, bool SplitIntoShapes) {
  std::vector<std::unique_ptr<TQN_Path>> shapes;
  try {
    shapes = readSvgShapes(editor, svg, SplitIntoShapes);
  } catch (const std::exception &e) {
    refuse(editor, e.what());
    return 0;
  }
  if (shapes.empty()) {
    refuse(editor, "It holds no line, polyline, polygon, rectangle, circle, path or text that can be read.");
    return 0;
  }

  const TRectF box = outlineBox(shapes);
  const float width = box.Right - box.Left;
  float factor = 1.0f;
  // A drawing without width (a vertical line) cannot be scaled to a width: it comes in
  // at its own size.
  if (width > 0.0f) {
    const std::optional<float> size = askImportWidth(editor, width);
    if (!size) return 0;  // the shapes read are freed with the list
    factor = *size / width;
    const double height = static_cast<double>(box.Bottom - box.Top) * factor;
    const double reach = std::max(std::fabs(box.Left) + std::fabs(box.Right), std::fabs(box.Top) + std::fabs(box.Bottom)) * factor;
    if (!withinRange(height) || !withinRange(reach)) {
      refuse(editor, "At that width the drawing would reach beyond " + formatGeneral15(kSvgImportLargestCoordinate) +
                         " mm.");
      return 0;
    }
  }

  TWaitCursor busy;
  // Identical shapes are dropped before anything joins the document, so no record ever
  // names a freed shape.
  std::vector<TQN_Path *> plain;
  plain.reserve(shapes.size());
  for (auto &s : shapes) plain.push_back(s.release());
  shapes.clear();
  removeDuplicateShapes(plain);

  // All at once: the spatial index lists them in one pass, its cells fitted to them.
  std::vector<std::unique_ptr<TQN_Path>> owned;
  owned.reserve(plain.size());
  for (TQN_Path *s : plain) {
    s->SetSelected(true);
    s->FLayerID = editor.activeLayer();
    owned.emplace_back(s);
  }
  editor.doc().addAll(std::move(owned));
  const std::vector<TQN_Path *> &added = plain;
  // The scaling names every new shape as changed, so its records are computed with the
  // document's shapes when it ends; its centre becomes the rotation centre.
  scaleShapes(editor, added, factor, factor, false);
  actResetViewExecute(editor);
  editor.ui().refreshCanvas();
  takeUndoSnapshot(editor, QStringLiteral("importSVG"));
  return static_cast<int>(added.size());
}

int importSVG(TEditor &editor, const QString &FileName, bool SplitIntoShapes) {
  QByteArray bytes;
  try {
    bytes = readWholeFile(FileName, kSvgImportLargestFileBytes);
  } catch (const std::exception &e) {
    refuse(editor, e.what());
    return 0;
  }
  return importSVGText(editor, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       SplitIntoShapes);
}

void actImportSVGExecute(TEditor &editor) {
  const QString fileName =
      editor.ui().openFileDialog(editor.tr(QStringLiteral("actImportSVG")), QStringLiteral("SVG File (*.svg *.SVG)"));
  if (fileName.isEmpty()) return;
  deselectAll(editor);
  const bool split =
      editor.ui().confirmYesNo(QStringLiteral("ImportSVGAsIs"), editor.tr(QStringLiteral("ImportSVGAsIs")));
  importSVG(editor, fileName, split);
}

}  // namespace quillon
