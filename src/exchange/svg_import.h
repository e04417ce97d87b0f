#pragma once
// SVG import: the geometry of an SVG file becomes shapes of the current pen on the active
// layer, scaled so that the drawing is as wide as the user confirms in millimetres.
//
// Read are path, line, rect, polygon, polyline, circle, ellipse and text elements (a rect
// with its corners rounded by rx and ry as SVG reads them: one given sets the other, each
// at most half the side it rounds, 0 a square corner; a negative one counts as not given), use
// elements (the element they name, moved by their x and y; a symbol's children), the
// transform lists of every element on the way from the root (matrix, translate, scale,
// rotate, skewX, skewY, composed as SVG composes them), and the root's width and viewBox,
// whose ratio scales the shapes of the split mode. The content of defs, symbol, clipPath,
// mask, marker and pattern elements comes in only through use elements; other elements
// produce nothing themselves, but their children are read. In the split mode paths become
// LINE and BEZIER shapes; in the outline mode each path stays one free outline (kind
// OTHER). Circles, and ellipses whose transformed outline is round, become ELLIPSE shapes;
// other ovals come in as paths.
//
// A file that cannot be read (not XML, larger than kSvgImportLargestFileBytes, nested
// deeper than kSvgImportDeepestNesting, coordinates beyond kSvgImportLargestCoordinate,
// more than kSvgImportMostEntries path entries, kSvgImportMostElements elements in it or read, or
// kSvgImportMostTextCharacters characters of text, malformed path data) gives one message
// and leaves the document, its selection and its undo history as they were.
//
// What no viewer draws is left out, and one message counts the shape elements left out:
// an element with display none or opacity 0 and everything in it (a hidden Inkscape
// layer, an icon's invisible frame), one whose inherited visibility is hidden or collapse
// (a child may set it visible again) or whose inherited fill and stroke opacity are both
// 0, and the region of a flowed text. Properties come from the presentation attributes
// and the style attribute; style sheets are not read.
#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

namespace quillon {

class TEditor;

inline constexpr std::int64_t kSvgImportLargestFileBytes = std::int64_t(64) << 20;
inline constexpr int kSvgImportDeepestNesting = 256;
// In the file's own units, before and after its transforms, and in millimetres after the
// size question.
inline constexpr double kSvgImportLargestCoordinate = 1.0e7;
// Path entries of all paths together, far beyond any pattern drawing; a path is refused
// while it is read, as soon as it passes what the paths before it left.
inline constexpr std::int64_t kSvgImportMostEntries = 2'000'000;
// Elements in the file besides its root, counted from their tags before it is parsed, and
// elements read, each time a use element names them again: a file of use elements naming
// groups of use elements would otherwise grow without end. Each element read may become a
// shape; this many make a drawing in about a second and a half of processor time (above
// the largest real pattern file tried, of 41,832 shapes).
inline constexpr std::int64_t kSvgImportMostElements = 50'000;
// Characters of all texts, each counted as often as use elements repeat it; a file with
// more is refused before any glyph outline is made (far beyond the labels of any real
// drawing; making the outlines of this many takes about a second of processor time).
inline constexpr std::int64_t kSvgImportMostTextCharacters = 10'000;
// The largest width (millimetres) the size question accepts.
inline constexpr double kSvgImportLargestWidth = 1.0e6;

// The six numbers a, b, c, d, e, f of an SVG transform: (x, y) maps to
// (a*x + c*y + e, b*x + d*y + f).
struct TSvgTransform {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The transform of a whole transform attribute: a list of matrix(a b c d e f),
// translate(x [y]), scale(x [y]), rotate(a [cx cy]), skewX(a) and skewY(a), separated by
// blanks or a comma, their numbers by blanks or a comma, with SVG's number forms (".5",
// "+2", "1e-3"); the list acts as SVG composes it, its last transform on the point first.
// False, with the identity in `out`, when the text is empty or of no such form. Throws
// std::runtime_error when a number or the result does not fit a 32-bit float.
bool parseSvgTransform(std::string_view text, TSvgTransform &out);

// The first number in the text ("210mm", "210px" and "210" all give 210); 0 when there is
// none.
float parseSvgNumber(std::string_view text);

// The warning shown for a file with one transform attribute that parseSvgTransform refuses
// (with more, one warning names their count and the first).
QString invalidTransformWarning(const QString &attribute);

// Reads the SVG text and adds its shapes, asking the size question (the drawing's width, in
// the unit the user works in: millimetres, or inches read as a length box reads them, mixed
// numbers included). Returns the number of
// shapes added (0 when the file was refused or the question cancelled; nothing is changed
// then).
int importSVGText(TEditor &editor, std::string_view svg, bool SplitIntoShapes);
// The same for a file.
int importSVG(TEditor &editor, const QString &FileName, bool SplitIntoShapes);

// "Import SVG File": the file dialog, the selection cleared, the question whether to take
// the paths apart into shapes ("ImportSVGAsIs"), then importSVG.
void actImportSVGExecute(TEditor &editor);

}  // namespace quillon
