#include "exchange/svg_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>
#include <unordered_map>
#include <unordered_set>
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
#include "platform/svg_path_text.h"
#include "platform/text_limit.h"
#include "platform/wait_cursor.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/expression_parser.h"
#include "shell/length_units.h"
#include "shell/new_shapes.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/tool_panel.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/status_info.h"

namespace quillon {

namespace {

// A fault of the file that ends the import; its text is shown to the user.
class TSvgImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A transform number that fits a 32-bit float; one beyond the float range ends the import.
double transformNumber(double value, std::string_view text) {
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    throw std::runtime_error("The number " + std::string(text) + " of a transform does not fit a 32-bit float.");
  return value;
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

// Reads a transform list as SVG writes it: transforms separated by blanks and at most one
// comma; each a name, blanks, "(", numbers separated by blanks and at most one comma, ")".
class TTransformText {
 public:
  explicit TTransformText(std::string_view text) : text_(text) {}

  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  // A comma between two transforms or two numbers.
  void skipComma() {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
  }
  bool take(char c) {
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  std::string_view name() {
    skipBlanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // An SVG number (sign, digits with an optional point or a point and digits, exponent);
  // none when the text does not start with one. Throws when it does not fit a float.
  std::optional<double> number() {
    skipBlanks();
    const std::size_t start = pos_;
    std::size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
    std::size_t digits = 0;
    while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) ++p, ++digits;
    if (p < text_.size() && text_[p] == '.') {
      ++p;
      while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) ++p, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
      std::size_t q = p + 1;
      if (q < text_.size() && (text_[q] == '+' || text_[q] == '-')) ++q;
      if (q < text_.size() && std::isdigit(static_cast<unsigned char>(text_[q]))) {
        while (q < text_.size() && std::isdigit(static_cast<unsigned char>(text_[q]))) ++q;
        p = q;
      }
    }
    pos_ = p;
    const std::string_view written = text_.substr(start, p - start);
    const std::optional<double> v = parseDouble(written);
    return transformNumber(v.value_or(std::numeric_limits<double>::infinity()), written);
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                   text_[pos_] == '\n'))
      ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The sine and cosine of an angle in degrees, exact at multiples of 90 degrees so that a
// quarter turn keeps a rectangle's sides exactly upright.
std::pair<double, double> sineCosine(double degrees) {
  const double turn = std::fmod(degrees, 360.0);
  if (std::fmod(turn, 90.0) == 0.0) {
    static constexpr double kSine[] = {0, 1, 0, -1}, kCosine[] = {1, 0, -1, 0};
    const int quarter = (static_cast<int>(turn / 90.0) + 4) % 4;
    return {kSine[quarter], kCosine[quarter]};
  }
  const double radians = turn * std::numbers::pi / 180.0;
  return {std::sin(radians), std::cos(radians)};
}

// The matrix of one named transform and its numbers; none for an unknown name or a wrong
// count of numbers.
std::optional<TMatrix> namedTransform(std::string_view name, const std::vector<double> &n) {
  TMatrix m;
  if (name == "matrix" && n.size() == 6) {
    m.m11 = n[0];
    m.m12 = n[1];
    m.m21 = n[2];
    m.m22 = n[3];
    m.m31 = n[4];
    m.m32 = n[5];
  } else if (name == "translate" && (n.size() == 1 || n.size() == 2)) {
    m = TMatrix::translation(n[0], n.size() == 2 ? n[1] : 0.0);
  } else if (name == "scale" && (n.size() == 1 || n.size() == 2)) {
    m = TMatrix::scaling(n[0], n.size() == 2 ? n[1] : n[0]);
  } else if (name == "rotate" && (n.size() == 1 || n.size() == 3)) {
    const auto [sine, cosine] = sineCosine(n[0]);
    m.m11 = cosine;
    m.m12 = sine;
    m.m21 = -sine;
    m.m22 = cosine;
    // About (cx, cy): there, turned, and back.
    if (n.size() == 3) m = TMatrix::translation(-n[1], -n[2]) * m * TMatrix::translation(n[1], n[2]);
  } else if ((name == "skewX" || name == "skewY") && n.size() == 1) {
    const auto [sine, cosine] = sineCosine(n[0]);
    (name == "skewX" ? m.m21 : m.m12) = sine / cosine;
  } else {
    return std::nullopt;
  }
  return m;
}

// A text read but not yet made: its glyph outlines are made only once the whole file is
// read and its characters are known to stay within kSvgImportMostTextCharacters.
struct TPendingText {
  std::size_t ShapeIndex = 0;
  QString Text;
  TPointF Start;
  float Size = 0;
  float Turn = 0;
  int GroupId = 0;
};

// The inherited properties that decide whether a viewer draws an element at all:
// visibility (a child may set it visible again), and fill and stroke opacity (an element
// whose fill and stroke are both fully transparent shows nothing).
struct TInheritedDrawing {
  bool Visible = true;
  bool FillShows = true;
  bool StrokeShows = true;

  bool draws() const { return Visible && (FillShows || StrokeShows); }
};

// What one import reads before anything joins the document.
struct TSvgReading {
  explicit TSvgReading(TEditor &editor) : Editor(editor) {}

  TEditor &Editor;
  // The path data in document order, transformed, each with its group ID.
  std::vector<std::pair<TPathData, int>> Paths;
  // The circles, ellipses and texts in the order they were met; a text's place is empty
  // until its glyph outlines are made, after the whole file was read.
  std::vector<std::unique_ptr<TQN_Path>> Shapes;
  std::vector<TPendingText> Texts;
  std::int64_t TextCharacters = 0;
  // What the elements around the one being read pass on to it.
  TInheritedDrawing Drawing;
  // Shape elements left out because no viewer draws them.
  std::int64_t LeftOut = 0;
  // The transforms between the root and the element being read, outermost first.
  std::vector<TMatrix> Stack;
  std::int64_t Entries = 0;
  std::int64_t Elements = 0;
  // Invalid transforms met and the first of their texts; one warning names them after the
  // reading.
  int InvalidTransforms = 0;
  std::string FirstInvalidTransform;
  // Use elements left out because following them would never end.
  std::unordered_set<const void *> CyclicUses;
  // The viewBox factor of the split mode, which the paths get in pathDataToShapes and the
  // shapes made here at once.
  float ViewBoxScale = 1.0f;
  QString FontFamily;
  // The elements by their id, listed at the first use element; the elements being read
  // through a use element.
  std::optional<std::unordered_map<std::string_view, pugi::xml_node>> Ids;
  std::unordered_set<const void *> Following;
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

[[noreturn]] void tooManyPoints() {
  throw TSvgImportError("The file holds more than " + std::to_string(kSvgImportMostEntries) +
                        " path points; it is too large to import.");
}

void checkPoints(const TPathData &path, const char *element) {
  for (const TPathPoint &e : path.Points())
    if (!withinRange(e.Point.X) || !withinRange(e.Point.Y))
      throw TSvgImportError(std::string("A coordinate of a ") + element + " element lies beyond " +
                            formatGeneral15(kSvgImportLargestCoordinate) + " units.");
}

void addPath(TSvgReading &r, TPathData path, int groupId, const char *element) {
  r.Entries += path.Count();
  if (r.Entries > kSvgImportMostEntries) tooManyPoints();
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

// The half axes of the ellipse that the linear part of `m` makes of the circle of radius
// 1: the singular values of the 2 x 2 matrix, larger first.
std::pair<double, double> halfAxes(const TMatrix &m) {
  const double e = (m.m11 + m.m22) / 2, f = (m.m11 - m.m22) / 2, g = (m.m12 + m.m21) / 2, h = (m.m12 - m.m21) / 2;
  const double q = std::hypot(e, h), s = std::hypot(f, g);
  return {q + s, std::fabs(q - s)};
}

// A circle or an ellipse with half axes rx and ry about (cx, cy): an ELLIPSE at the
// transformed centre when its transformed outline is round (a rotation, a mirror and an
// equal scale keep a circle round), its size scaled as the transform and the viewBox
// factor scale it; any other oval comes in as its outline path (the document keeps only
// round ellipses: reading one back would turn any other into four curves).
void readOval(TSvgReading &r, int groupId, float cx, float cy, float rx, float ry, const char *element) {
  const TMatrix m = stackMatrix(r);
  TMatrix shape = TMatrix::scaling(rx, ry) * m;
  const double scale = r.ViewBoxScale;
  double w = 0, h = 0;
  if (shape.m12 == 0.0 && shape.m21 == 0.0) {
    w = 2.0 * std::fabs(shape.m11) * scale;
    h = 2.0 * std::fabs(shape.m22) * scale;
  } else {
    const auto [major, minor] = halfAxes(shape);
    w = h = (major + minor) * scale;
    if (!readerKeepsEllipse(static_cast<float>(2.0 * major * scale), static_cast<float>(2.0 * minor * scale)))
      w = -1;  // not round
  }
  if (w >= 0 && readerKeepsEllipse(static_cast<float>(w), static_cast<float>(h))) {
    const TPointF centre = m.map({cx, cy});
    const TPointF c{static_cast<float>(centre.X * scale), static_cast<float>(centre.Y * scale)};
    if (!withinRange(c.X) || !withinRange(c.Y) || !withinRange(w) || !withinRange(h))
      throw TSvgImportError(std::string("A ") + element + " lies beyond " + formatGeneral15(kSvgImportLargestCoordinate) +
                            " units.");
    std::unique_ptr<TQN_Path> oval(newShapeWithCurrentPen(r.Editor));
    oval->drawEllipsePath(c, static_cast<float>(w), static_cast<float>(h));
    oval->FGroupID = groupId;
    r.Shapes.push_back(std::move(oval));
    return;
  }
  TPathData outline;
  outline.AddEllipse(TRectF(cx - rx, cy - ry, cx + rx, cy + ry));
  addPath(r, std::move(outline), groupId, element);
}

// The corner radii of a rect as SVG reads them: a radius not given, negative or no length
// takes the other's value; each is at most half the width or height it rounds; (0, 0), a
// square corner, when neither is given or either is 0, or the rectangle has no area.
std::pair<float, float> cornerRadii(const pugi::xml_node &node, float width, float height) {
  if (!(width > 0.0f) || !(height > 0.0f)) return {0.0f, 0.0f};
  float rx = coordinateAttribute(node, "rx", -1.0f), ry = coordinateAttribute(node, "ry", -1.0f);
  if (rx < 0.0f) rx = ry;
  if (ry < 0.0f) ry = rx;
  if (!(rx > 0.0f) || !(ry > 0.0f)) return {0.0f, 0.0f};
  return {std::min(rx, width / 2.0f), std::min(ry, height / 2.0f)};
}

// The first number of a list attribute such as a text's x ("10 20 30" gives 10).
float firstCoordinate(const pugi::xml_node &node, const char *name) {
  std::string_view text = node.attribute(name).value();
  const std::size_t end = text.find_first_of(", \t\r\n", text.find_first_not_of(" \t\r\n"));
  if (end != std::string_view::npos) text = text.substr(0, end);
  const std::optional<double> v = lengthValue(text);
  return v && withinRange(*v) ? static_cast<float>(*v) : 0.0f;
}

// A text of one piece of content, at its x and y as the transforms and the viewBox factor
// place it, its size (10 units) and turn following them.
void readText(TSvgReading &r, const pugi::xml_node &node, int groupId) {
  // Only a text that is one piece of text: anything else is passed over.
  const pugi::xml_node content = node.first_child();
  if (!content || content.next_sibling() ||
      (content.type() != pugi::node_pcdata && content.type() != pugi::node_cdata))
    return;
  const TMatrix m = stackMatrix(r);
  const TPointF origin = m.map({firstCoordinate(node, "x"), firstCoordinate(node, "y")});
  const double scale = r.ViewBoxScale;
  const TPointF start{static_cast<float>(origin.X * scale), static_cast<float>(origin.Y * scale)};
  const double size = 10.0 * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21)) * scale;
  if (!withinRange(start.X) || !withinRange(start.Y) || !(size > 0.0) || !withinRange(size)) return;
  const double turn = std::atan2(m.m12, m.m11) * 180.0 / std::numbers::pi;
  // Characters, not UTF-8 bytes: every byte that does not continue a character.
  const std::string_view text = content.value();
  r.TextCharacters += std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  if (r.TextCharacters > kSvgImportMostTextCharacters)
    throw TSvgImportError("Its texts hold more than " + std::to_string(kSvgImportMostTextCharacters) +
                          " characters (each text counted as often as use elements repeat it); it is too large "
                          "to import.");
  r.Texts.push_back({r.Shapes.size(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), start,
                     static_cast<float>(size), static_cast<float>(turn), groupId});
  r.Shapes.emplace_back();
}

// The import's own text limit keeps every text it makes within what a text shape holds.
static_assert(kSvgImportMostTextCharacters <= kLongestShapeText);

// The glyph outlines of the texts read, each in its place among the shapes. A text that
// cannot be drawn is passed over; the rest of the file still comes in.
void makeTexts(TSvgReading &r) {
  for (const TPendingText &t : r.Texts) {
    try {
      std::unique_ptr<TQN_Path> shape(newShapeWithCurrentPen(r.Editor));
      shape->drawTextPath(t.Text, t.Start, t.Size, t.Turn, r.FontFamily, 0.0f, 1.0f);
      shape->FGroupID = t.GroupId;
      r.Shapes[t.ShapeIndex] = std::move(shape);
    } catch (const std::exception &) {
    }
  }
  r.Texts.clear();
  std::erase(r.Shapes, nullptr);
}

// Containers whose content is drawn only where a use element (or a property this import
// does not read) names it.
bool isTemplate(std::string_view name) {
  return name == "defs" || name == "symbol" || name == "clipPath" || name == "mask" || name == "marker" ||
         name == "pattern";
}

// Calls visit(element) for each element among `top` (an element or the document) and its
// descendants in document order, walked without recursion (the nesting is checked only
// where elements are read); the children of an element are passed over when visit
// returns false.
template <class Visit>
void forEachElement(const pugi::xml_node &top, Visit visit) {
  pugi::xml_node n = top;
  while (n) {
    const bool descend = n.type() != pugi::node_element || visit(n);
    if (descend && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

// Every element of the document with an id, the first of each id.
std::unordered_map<std::string_view, pugi::xml_node> elementsById(const pugi::xml_node &root) {
  std::unordered_map<std::string_view, pugi::xml_node> ids;
  forEachElement(root, [&ids](const pugi::xml_node &n) {
    if (const pugi::xml_attribute id = n.attribute("id")) ids.emplace(id.value(), n);
    return true;
  });
  return ids;
}

// The elements that draw a shape of their own.
bool isShapeElement(std::string_view name) {
  static constexpr std::string_view kShapes[] = {"path",   "line",    "rect", "polygon", "polyline",
                                                 "circle", "ellipse", "text", "use"};
  return std::find(std::begin(kShapes), std::end(kShapes), name) != std::end(kShapes);
}

// The shape elements of an element and its descendants that would have been read (not
// those inside templates).
std::int64_t shapeElementsIn(const pugi::xml_node &top) {
  std::int64_t count = 0;
  forEachElement(top, [&count](const pugi::xml_node &n) {
    const std::string_view name = n.name();
    if (isShapeElement(name)) ++count;
    return !isTemplate(name);
  });
  return count;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The properties of one element that decide whether it is drawn, lower case, as the
// presentation attributes give them and the style attribute overrides them.
struct TDrawingProperties {
  std::optional<std::string> Display, Visibility, Opacity, FillOpacity, StrokeOpacity;

  std::optional<std::string> *slot(std::string_view name) {
    if (name == "display") return &Display;
    if (name == "visibility") return &Visibility;
    if (name == "opacity") return &Opacity;
    if (name == "fill-opacity") return &FillOpacity;
    if (name == "stroke-opacity") return &StrokeOpacity;
    return nullptr;
  }
};

TDrawingProperties drawingPropertiesOf(const pugi::xml_node &node) {
  TDrawingProperties p;
  for (const char *name : {"display", "visibility", "opacity", "fill-opacity", "stroke-opacity"})
    if (const pugi::xml_attribute a = node.attribute(name)) *p.slot(name) = lowerCase(trimmed(a.value()));
  // "name: value; name: value", the later declaration winning; "!important" changes
  // nothing between an element's own declarations.
  std::string_view style = node.attribute("style").value();
  while (!style.empty()) {
    const std::size_t end = std::min(style.find(';'), style.size());
    const std::string_view declaration = style.substr(0, end);
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = trimmed(declaration.substr(colon + 1));
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) value = trimmed(value.substr(0, bang));
    if (std::optional<std::string> *slot = p.slot(lowerCase(trimmed(declaration.substr(0, colon)))))
      *slot = lowerCase(value);
  }
  return p;
}

// An opacity as a number or a percentage, clamped to 0..1; none when it is neither.
std::optional<double> opacityOf(const std::optional<std::string> &text) {
  if (!text) return std::nullopt;
  std::string_view t = *text;
  double factor = 1.0;
  if (!t.empty() && t.back() == '%') {
    t.remove_suffix(1);
    factor = 0.01;
  }
  const std::optional<double> v = parseDouble(t);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return std::clamp(*v * factor, 0.0, 1.0);
}

// Whether the element and everything in it is left undrawn: display none, an opacity of
// 0 (a group's opacity applies to the group as a whole), or the region of a flowed text
// (its frame, which no viewer draws).
bool hidesEverything(std::string_view name, const TDrawingProperties &p) {
  if (name == "flowRegion" || name == "flowRegionExclude") return true;
  if (p.Display == "none") return true;
  const std::optional<double> opacity = opacityOf(p.Opacity);
  return opacity && *opacity <= 0.0;
}

// The inherited properties below an element.
TInheritedDrawing inheritedBelow(TInheritedDrawing d, const TDrawingProperties &p) {
  if (p.Visibility == "hidden" || p.Visibility == "collapse") d.Visible = false;
  if (p.Visibility == "visible") d.Visible = true;
  if (const std::optional<double> o = opacityOf(p.FillOpacity)) d.FillShows = *o > 0.0;
  if (const std::optional<double> o = opacityOf(p.StrokeOpacity)) d.StrokeShows = *o > 0.0;
  return d;
}

bool holds(const pugi::xml_node &ancestor, pugi::xml_node node) {
  for (; node; node = node.parent())
    if (node == ancestor) return true;
  return false;
}

void importSvgElements(TSvgReading &r, const pugi::xml_node &node, int groupId, int depth);

// A use element: the element it names (or a symbol's children) read as its child, moved
// by its x and y. One that names itself, an element holding it or an element being read
// through another use element is left out, since following it would never end.
void readUse(TSvgReading &r, const pugi::xml_node &use, int depth) {
  std::string_view href = use.attribute("href").value();
  if (href.empty()) href = use.attribute("xlink:href").value();
  if (href.size() < 2 || href.front() != '#') return;
  if (!r.Ids) r.Ids = elementsById(use.root());
  const auto found = r.Ids->find(href.substr(1));
  if (found == r.Ids->end()) return;
  const pugi::xml_node target = found->second;
  if (r.Following.count(target.internal_object()) || holds(target, use)) {
    r.CyclicUses.insert(use.internal_object());
    return;
  }
  r.Stack.push_back(TMatrix::translation(coordinateAttribute(use, "x", 0.0f), coordinateAttribute(use, "y", 0.0f)));
  r.Following.insert(target.internal_object());
  const int group = r.Editor.doc().PathList().getNextID();
  if (std::string_view(target.name()) == "symbol") {
    for (const pugi::xml_node &child : target.children()) importSvgElements(r, child, group, depth + 2);
  } else {
    importSvgElements(r, target, group, depth + 1);
  }
  r.Following.erase(target.internal_object());
  r.Stack.pop_back();
}

void importSvgElements(TSvgReading &r, const pugi::xml_node &node, int groupId, int depth) {
  if (node.type() != pugi::node_element) return;
  if (depth > kSvgImportDeepestNesting)
    throw TSvgImportError("The elements of the file are nested more than " + std::to_string(kSvgImportDeepestNesting) +
                          " levels deep.");
  if (++r.Elements > kSvgImportMostElements)
    throw TSvgImportError("The file makes more than " + std::to_string(kSvgImportMostElements) +
                          " elements; it is too large to import.");
  const std::string_view name = node.name();
  if (isTemplate(name)) return;
  const TDrawingProperties properties = drawingPropertiesOf(node);
  if (hidesEverything(name, properties)) {
    r.LeftOut += shapeElementsIn(node);
    return;
  }
  const TInheritedDrawing around = r.Drawing;
  r.Drawing = inheritedBelow(around, properties);
  // A use element passes what it inherits on to the element it names, which decides.
  const bool drawn = r.Drawing.draws() || name == "use";
  if (!drawn && isShapeElement(name)) ++r.LeftOut;
  bool pushed = false;
  if (const pugi::xml_attribute t = node.attribute("transform")) {
    TSvgTransform transform;
    if (!parseSvgTransform(t.value(), transform) && r.InvalidTransforms++ == 0)
      r.FirstInvalidTransform = t.value();
    r.Stack.push_back(matrixOf(transform));
    pushed = true;
  }

  if (!drawn) {
    // Nothing of its own; its children may be visible again.
  } else if (name == "path") {
    if (const pugi::xml_attribute d = node.attribute("d")) {
      TPathData path;
      try {
        path = readSvgPathText(d.value(), static_cast<std::size_t>(kSvgImportMostEntries - r.Entries));
      } catch (const TPathDataTooLarge &) {
        tooManyPoints();
      } catch (const std::exception &e) {
        throw TSvgImportError(std::string("The path data of a path element cannot be read: ") + e.what());
      }
      addPath(r, std::move(path), groupId, "path");
    }
  } else if (name == "circle") {
    const float radius = coordinateAttribute(node, "r", 1.0f);
    readOval(r, groupId, coordinateAttribute(node, "cx", 0.0f), coordinateAttribute(node, "cy", 0.0f), radius, radius,
             "circle");
  } else if (name == "ellipse") {
    const float rx = coordinateAttribute(node, "rx", 0.0f), ry = coordinateAttribute(node, "ry", 0.0f);
    // An ellipse with a half axis of no length draws nothing.
    if (rx > 0.0f && ry > 0.0f)
      readOval(r, groupId, coordinateAttribute(node, "cx", 0.0f), coordinateAttribute(node, "cy", 0.0f), rx, ry,
               "ellipse");
  } else if (name == "line") {
    TPathData path;
    path.MoveTo({coordinateAttribute(node, "x1", 0.0f), coordinateAttribute(node, "y1", 0.0f)});
    path.LineTo({coordinateAttribute(node, "x2", 0.0f), coordinateAttribute(node, "y2", 0.0f)});
    addPath(r, std::move(path), groupId, "line");
  } else if (name == "rect") {
    const float x = coordinateAttribute(node, "x", 0.0f), y = coordinateAttribute(node, "y", 0.0f);
    const float width = coordinateAttribute(node, "width", 0.0f), height = coordinateAttribute(node, "height", 0.0f);
    const float x2 = x + width, y2 = y + height;
    const auto [rx, ry] = cornerRadii(node, width, height);
    TPathData path;
    if (rx > 0.0f && ry > 0.0f) {
      path.AddRoundedRect(TRectF(x, y, x2, y2), rx, ry);
    } else {
      path.MoveTo({x, y});
      path.LineTo({x2, y});
      path.LineTo({x2, y2});
      path.LineTo({x, y2});
      path.LineTo({x, y});
    }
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
  } else if (name == "use") {
    readUse(r, node, depth);
  }

  // All children of one element share one new group ID.
  const int childGroup = r.Editor.doc().PathList().getNextID();
  for (const pugi::xml_node &child : node.children()) importSvgElements(r, child, childGroup, depth + 1);
  if (pushed) r.Stack.pop_back();
  r.Drawing = around;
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

// The width (millimetres) an answer to the size question gives in inch mode: the answer is
// read as a length box showing inches reads its text (arithmetic, mixed numbers such as
// "1 1/2"); 0 when it is not such a text.
double inchAnswerMm(const QString &answer) {
  TExpressionParser parser(QLatin1Char('.'), 2);
  parser.SetMixedNumbers(true);
  try {
    return InchToMm(parser.ParseExpressionToFloat(answer.trimmed()));
  } catch (const EExpressionError &) {
    return 0.0;
  }
}

// The size question until it is cancelled (none) or answered with a usable width, in
// millimetres. The question shows and takes the width in the unit the user works in: in
// inch mode it offers the width in inches (with the inch decimals of the length format)
// and reads the answer as inches; the offer confirmed unchanged keeps the measured width.
std::optional<float> askImportWidth(TEditor &editor, float width) {
  const bool inches = editor.options().UnitMode == umIN;
  const int inchDigits = editor.options().LengthFormatSettings.InchDecimalDigits;
  const QString initial = QString::fromStdString(
      formatGeneral15(inches ? roundHalfAwayFromZero(MmToInch(width), std::clamp(inchDigits, 0, 15)) : width));
  QString prompt = editor.tr(QStringLiteral("asksizebody"));
  if (inches) prompt = swapLengthUnit(prompt);
  for (;;) {
    const std::optional<QString> answer = editor.ui().inputBox(
        QStringLiteral("asksize"), editor.tr(QStringLiteral("asksize")), QStringLiteral("asksizebody"), prompt, initial);
    if (!answer) return std::nullopt;
    if (inches && answer->trimmed() == initial) return width;
    const double size = inches ? inchAnswerMm(*answer) : parseSvgNumber(answer->toStdString());
    if (size > 0.0 && size <= kSvgImportLargestWidth) return static_cast<float>(size);
  }
}

// The text of an XML file in one byte per character as far as its markup goes: UTF-8 and
// the other encodings whose markup characters are single bytes stay as they are; UTF-16
// and UTF-32 (told by the byte-order mark or by the zero bytes around the first "<") are
// narrowed, each code unit above 127 becoming a blank.
std::string_view markupBytes(std::string_view text, std::string &narrowed) {
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100u; };
  int width = 1;
  bool bigEndian = false;
  if (byte(0) == 0 && byte(1) == 0 && (byte(2) == 0xFE || (byte(2) == 0 && byte(3) == '<'))) {
    width = 4, bigEndian = true;
  } else if (((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == '<' && byte(1) == 0)) && byte(2) == 0 &&
             byte(3) == 0) {
    width = 4;
  } else if ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0 && byte(1) == '<')) {
    width = 2, bigEndian = true;
  } else if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == '<' && byte(1) == 0)) {
    width = 2;
  }
  if (width == 1) return text;
  narrowed.resize(text.size() / static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < narrowed.size(); ++i) {
    std::uint32_t unit = 0;
    for (int b = 0; b < width; ++b) {
      const std::uint32_t v = static_cast<unsigned char>(text[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(b)]);
      unit |= v << (8 * (bigEndian ? width - 1 - b : b));
    }
    narrowed[i] = unit < 128 ? static_cast<char>(unit) : ' ';
  }
  return narrowed;
}

// The elements of an XML text, counted from its tags without reading it as XML: each "<"
// that opens a start tag or an empty-element tag counts; end tags, comments, CDATA
// sections, processing instructions and declarations do not. Counting stops once it
// passes `most`, so that a file of a million elements costs as little as one at the limit.
std::int64_t countElementTags(std::string_view text, std::int64_t most) {
  std::string narrowed;
  const std::string_view markup = markupBytes(text, narrowed);
  std::int64_t count = 0;
  // Skips to just after the end of a construct, or to the end of the text.
  const auto after = [&](std::size_t from, std::string_view end) {
    const std::size_t at = markup.find(end, from);
    return at == std::string_view::npos ? markup.size() : at + end.size();
  };
  for (std::size_t at = markup.find('<'); at != std::string_view::npos && count <= most; at = markup.find('<', at)) {
    const std::string_view rest = markup.substr(at + 1);
    if (rest.starts_with("!--")) {
      at = after(at + 4, "-->");
    } else if (rest.starts_with("![CDATA[")) {
      at = after(at + 9, "]]>");
    } else if (rest.starts_with('?')) {
      at = after(at + 2, "?>");
    } else {
      ++at;
      if (!rest.empty() && rest[0] != '/' && rest[0] != '!') ++count;
    }
  }
  return count;
}

void refuse(TEditor &editor, const std::string &why) {
  editor.ui().messageBox(QString(), QStringLiteral("The SVG file cannot be imported. ") + QString::fromStdString(why));
}

// The shapes of the file, not yet in the document: circles and texts in the order they
// were met, then those of the paths. Throws std::runtime_error for a file that cannot be
// read.
std::vector<std::unique_ptr<TQN_Path>> readSvgShapes(TEditor &editor, std::string_view svg, bool SplitIntoShapes) {
  TWaitCursor wait;
  TSvgReading r(editor);
  r.FontFamily = fontFamilyOf(editor);
  std::vector<std::unique_ptr<TQN_Path>> shapes;
  if (static_cast<std::int64_t>(svg.size()) > kSvgImportLargestFileBytes)
    throw TSvgImportError("The file is larger than " + std::to_string(kSvgImportLargestFileBytes >> 20) + " MB.");
  // The root and the elements in it, counted before the file is parsed: a file of a
  // million elements takes seconds and hundreds of megabytes to parse.
  if (countElementTags(svg, kSvgImportMostElements + 1) > kSvgImportMostElements + 1)
    throw TSvgImportError("The file holds more than " + std::to_string(kSvgImportMostElements) +
                          " elements; it is too large to import.");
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
  if (SplitIntoShapes) r.ViewBoxScale = scale;

  // What the root itself hides or passes on counts for everything in it.
  const TDrawingProperties rootProperties = drawingPropertiesOf(root);
  if (hidesEverything(root.name(), rootProperties)) {
    for (const pugi::xml_node &child : root.children()) r.LeftOut += shapeElementsIn(child);
  } else {
    r.Drawing = inheritedBelow(r.Drawing, rootProperties);
    for (const pugi::xml_node &child : root.children()) {
      const int group = editor.doc().PathList().getNextID();
      importSvgElements(r, child, group, 1);
    }
  }
  makeTexts(r);

  if (r.InvalidTransforms == 1)
    editor.ui().messageBox(QString(), invalidTransformWarning(QString::fromStdString(r.FirstInvalidTransform)));
  if (r.InvalidTransforms > 1)
    editor.ui().messageBox(QString(), editor.tr(QStringLiteral("svgInvalidTransforms"))
                                          .arg(r.InvalidTransforms)
                                          .arg(QString::fromStdString(r.FirstInvalidTransform)));
  if (r.LeftOut > 0)
    editor.ui().messageBox(QString(), editor.tr(QStringLiteral("svgHiddenLeftOut")).arg(r.LeftOut));
  if (!r.CyclicUses.empty())
    editor.ui().messageBox(QString(),
                           editor.tr(QStringLiteral("svgCyclicUses")).arg(static_cast<qsizetype>(r.CyclicUses.size())));

  shapes = std::move(r.Shapes);
  for (auto &[data, group] : r.Paths) {
    if (SplitIntoShapes) {
      pathDataToShapes(editor, data, shapes, group, scale);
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
  // A step that goes nowhere (a rectangle of no width, a repeated point) draws no line;
  // the document would not keep such a line when it is saved and opened again. Once, over
  // all shapes, so that the reading stays linear in the number of paths.
  if (SplitIntoShapes)
    std::erase_if(shapes, [](const std::unique_ptr<TQN_Path> &s) {
      return s->isKind(TShapeKind::Line) && s->StartPt().exactlyEquals(s->EndPt());
    });
  for (const auto &s : shapes) checkPoints(s->Data(), "path");
  return shapes;
}

}  // namespace

bool parseSvgTransform(std::string_view text, TSvgTransform &out) {
  out = TSvgTransform();
  TTransformText reader(text);
  if (reader.atEnd()) return false;
  TMatrix whole;
  for (bool first = true; !reader.atEnd(); first = false) {
    if (!first) reader.skipComma();
    const std::string_view name = reader.name();
    if (name.empty() || !reader.take('(')) return false;
    std::vector<double> numbers;
    while (!reader.take(')')) {
      if (!numbers.empty()) reader.skipComma();
      const std::optional<double> v = reader.number();
      if (!v || numbers.size() == 6) return false;
      numbers.push_back(*v);
    }
    const std::optional<TMatrix> m = namedTransform(name, numbers);
    if (!m) return false;
    // The list reads outermost first: the later transform acts on the point first.
    whole = *m * whole;
  }
  for (const double v : {whole.m11, whole.m12, whole.m21, whole.m22, whole.m31, whole.m32})
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      throw std::runtime_error("The transform " + std::string(text) + " does not fit 32-bit floats.");
  out = {static_cast<float>(whole.m11), static_cast<float>(whole.m12), static_cast<float>(whole.m21),
         static_cast<float>(whole.m22), static_cast<float>(whole.m31), static_cast<float>(whole.m32)};
  return true;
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
    refuse(editor, "It holds no line, polyline, polygon, rectangle, circle, ellipse, path or text that can be read.");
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
  commandFinished(editor);
  // A group of the file (an Inkscape layer) comes in as one group, which a click selects
  // whole: the status line says so and how to ungroup it.
  std::unordered_map<int, int> members;
  for (const TQN_Path *s : added)
    if (s->FGroupID > 0 && ++members[s->FGroupID] == 2) {
      showHeldMessage(editor, editor.tr(QStringLiteral("svgImportGrouped")));
      break;
    }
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
