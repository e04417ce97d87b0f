// SVG export: the shape writers, the chain search and the export command, checked on the
// files a user would get (parsed with pugixml) and, where installed, with rsvg-convert.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "exchange/export.h"
#include "exchange/svg_writer.h"
#include "model/point_helpers.h"
#include "platform/json_text.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/options.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"

namespace quillon::test {

namespace {

// One command of an SVG path: its letter and its points.
struct TPathCmd {
  // The writers use 'M' and 'L' with one point and 'C' with three: first control point, second
  // control point, end. The start of a curve is not among them; it is the last point of the
  // command before.
  char Letter;
  std::vector<TPointF> Points;
};

// Reads path data of the form the export writes: "M1,2 L3,4 C5,6 7,8 9,10 ".
std::vector<TPathCmd> parsePath(const std::string &d) {
  // Works on tokens split at blanks. A token that starts with a letter opens a new command, and a
  // token without one adds a point to the command opened last, so "C5,6 7,8 9,10" becomes one 'C'
  // with three points. The data must begin with a letter, because a leading bare point would have
  // no command to go to. Empty data gives an empty list.
  std::vector<TPathCmd> cmds;
  std::istringstream in(d);
  std::string token;
  while (in >> token) {
    if (std::isalpha(static_cast<unsigned char>(token[0]))) {
      cmds.push_back({token[0], {}});
      token.erase(0, 1);
      // A letter standing alone, such as a closing "Z", stays in the list as a command without
      // points.
      if (token.empty()) continue;
    }
    const auto comma = token.find(',');
    // Relies on a point being one token, "x,y" with no blank at the comma. std::stof throws on
    // text that is not a number, which fails the test.
    cmds.back().Points.push_back({std::stof(token.substr(0, comma)), std::stof(token.substr(comma + 1))});
  }
  return cmds;
}

// Evaluates the curve by its Bernstein weights, which add up to 1. At t = 0 the result is p0, at t
// = 1 it is p3, and at t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125. The sums run in
// double and are narrowed to float only at the end.
TPointF cubicAt(TPointF p0, TPointF p1, TPointF p2, TPointF p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
  return {static_cast<float>(a * p0.X + b * p1.X + c * p2.X + e * p3.X),
          static_cast<float>(a * p0.Y + b * p1.Y + c * p2.Y + e * p3.Y)};
}

// Copies the node handles into a vector so that tests can ask for a size and an index. The handles
// own nothing: they point into the parsed document and are void once another file is loaded into
// it, so fetch them again after a further export.
std::vector<pugi::xml_node> children(pugi::xml_node node) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : node.children()) out.push_back(c);
  return out;
}

// pugixml returns an empty string for an attribute that is absent, so this cannot tell "absent"
// from "empty". Tests that care about absence check the attribute handle itself.
std::string attr(pugi::xml_node n, const char *name) { return n.attribute(name).value(); }

}  // namespace

// Common ground of the tests below: they build shapes in the editor's document, export them to a
// file in a temporary folder and read that file back into svg. GoogleTest makes a new fixture
// object for each test, so neither the folder nor the parsed file carries over from one test to
// the next.
class SvgExport : public EditorTest {
 protected:
  QTemporaryDir dir;
  // Initialised from dir, so dir has to stay declared above it.
  QString path = dir.filePath(QStringLiteral("out.svg"));
  pugi::xml_document svg;

  // Only the boxes of the test itself (start-up may ask its own questions).
  void SetUp() override { ui.boxKeys.clear(); }

  // A shape outside the document until addShape hands it over.
  TQN_Path *newShape(int palette = 0, TAlphaColor color = 0xFFFFFFFF) {
    // The defaults give line type 0 and an opaque white stroke, which the export writes as black.
    // The geometry is still empty: the caller draws into the shape first and then passes it to
    // addShape.
    return keepBuilt(std::make_unique<TQN_Path>(palette, color, 1.0f, TStrokeDash::Solid, doc().getNextID()));
  }
  TQN_Path *addShape(TQN_Path *s, int layer = 0) { return addBuilt(s, layer); }
  TQN_Path *addBezier(TPointF a, TPointF c1, TPointF c2, TPointF b) {
    auto *s = newShape();
    s->drawBezierPath(a, c1, c2, b);
    return addShape(s);
  }
  // The end point is found by turning the start about the centre by the sweep, so that start, end
  // and sweep agree. A negative sweep runs the other way round.
  TQN_Path *addArc(TPointF center, float r, TPointF start, float sweep) {
    auto *s = newShape();
    s->drawArcPath(center, {r, r}, start, rotatePointWithMatrix(start, sweep, center), sweep);
    return addShape(s);
  }
  // w and h are the full width and height, not the half axes: 20 by 8 comes out with rx 10 and ry
  // 4.
  TQN_Path *addEllipse(TPointF c, float w, float h) {
    auto *s = newShape();
    s->drawEllipsePath(c, w, h);
    return addShape(s);
  }

  // exportVisibleShapes with the dialog's defaults unless changed.
  int exportSvg(TExportRunOptions run = {}, bool asDots = true, bool withTemplates = true, bool withText = true) {
    // The result counts shapes, not elements: two lines joined into one path still give 2. The
    // file is parsed only if something was exported, so after a result of 0 svg still holds what
    // an earlier call loaded.
    const int n = exportVisibleShapes(editor, path, asDots, withTemplates, withText, QStringLiteral("SVG"), run);
    if (n > 0) {
      const pugi::xml_parse_result r = svg.load_file(path.toStdString().c_str());
      EXPECT_TRUE(r) << r.description();
    }
    return n;
  }
  // pugixml hands back null nodes for missing elements and a null node has no children, so without
  // a loaded file elements() is empty and does not crash.
  pugi::xml_node group() { return svg.child("svg").child("g"); }
  std::vector<pugi::xml_node> elements() { return children(group()); }

  // Every shape's stored form, the changed mark and the undo depth.
  std::string documentState() {
    // Meant to be taken before and after an export and compared as text. Any change to the JSON or
    // the order of the shapes, to the changed mark or to the number of undo states makes the two
    // strings differ.
    std::string s;
    for (TQN_Path *p : doc()) s += p->toJson().dump() + '\n';
    return s + (doc().IsChanged ? "changed" : "unchanged") + std::to_string(undoStates());
  }
};

TEST_F(SvgExport, RootCarriesTheBoundsInMillimetresAndTheShapesGoIntoOneGroup) {
  addLine({2, 3}, {12, 3});
  // Starts at the same point as the first line, so with equal line types the two would merge into
  // one path and the element count below would be 1.
  addLine({2, 3}, {2, 8.5f})->FPalletIndex = 1;  // another line type: not joined
  ASSERT_EQ(exportSvg(), 2);

  // The raw bytes are needed because the parser, with its default settings, drops the XML
  // declaration and the blanks used for indentation. The lambda uses EXPECT, since ASSERT returns
  // without a value and cannot stand in a function that returns one.
  const QByteArray bytes = [&] {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }();
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>")) << bytes.left(60).toStdString();
  EXPECT_TRUE(bytes.contains("\n  <desc>")) << "two blanks per nesting level";

  const pugi::xml_node root = svg.child("svg");
  ASSERT_TRUE(root);
  EXPECT_EQ(attr(root, "xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_EQ(attr(root, "xmlns:svg"), "http://www.w3.org/2000/svg");
  // The lines span x from 2 to 12 and y from 3 to 8.5, hence 10 by 5.5. The stroke width adds
  // nothing to the bounds.
  EXPECT_EQ(attr(root, "width"), "10.000mm");
  EXPECT_EQ(attr(root, "height"), "5.500mm");
  EXPECT_EQ(attr(root, "version"), "1.1");
  // Left, top, width and height, with the same width and height as the attributes above, so one
  // unit of the drawing is one millimetre.
  EXPECT_EQ(attr(root, "viewBox"), "2.000 3.000 10.000 5.500");
  EXPECT_EQ(attr(root, "preserveAspectRatio"), "none");
  const auto top = children(root);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_STREQ(top[0].name(), "desc");
  EXPECT_STREQ(top[0].child_value(), "Created with Quillon v3.7.9");
  EXPECT_STREQ(top[1].name(), "g");
  EXPECT_FALSE(top[1].first_attribute());
  ASSERT_EQ(elements().size(), 2u);
  const pugi::xml_node line = elements()[0];
  EXPECT_STREQ(line.name(), "line");
  EXPECT_EQ(attr(line, "x1") + "," + attr(line, "y1") + " " + attr(line, "x2") + "," + attr(line, "y2"),
            "2.000,3.000 12.000,3.000");
  EXPECT_EQ(attr(line, "stroke"), "Black") << "a white stroke is written black";
  EXPECT_EQ(attr(line, "stroke-width"), "0.100");
  EXPECT_FALSE(line.attribute("fill"));
}

// Two LINEs of one line type and stroke, the second starting `gap` away from the end of
// the first along y.
struct JoinCase {
  float gap;
  bool joined;
  // GoogleTest prints the parameter with this operator, so a failure names the gap instead of
  // showing raw bytes.
  friend std::ostream &operator<<(std::ostream &os, const JoinCase &c) { return os << "gap " << c.gap; }
};

class SvgExportJoin : public SvgExport, public ::testing::WithParamInterface<JoinCase> {};

// The number of shapes returned is 2 whether or not they are joined; only the number and kind of
// elements tells the two outcomes apart.
TEST_P(SvgExportJoin, LinesCloserThanTheToleranceBecomeOnePath) {
  const JoinCase c = GetParam();
  addLine({0, 0}, {10, 0});
  addLine({10, c.gap}, {20, c.gap});
  ASSERT_EQ(exportSvg(), 2) << "every chain member counts";
  const auto e = elements();
  if (c.joined) {
    ASSERT_EQ(e.size(), 1u);
    EXPECT_STREQ(e[0].name(), "path");
    // Only the end of the second line is written, not its own start. With a gap of 0.1 the path
    // ends in "L20.000,0.100 ", so the small jump is absorbed into a slightly slanted segment.
    EXPECT_EQ(attr(e[0], "d"), "M0.000,0.000 L10.000,0.000 L20.000," + fixedText(c.gap, 3) + " ");
    EXPECT_EQ(attr(e[0], "fill"), "none");
    EXPECT_EQ(attr(e[0], "stroke"), "#000000") << "a white stroke is written black";
    EXPECT_EQ(attr(e[0], "stroke-width"), "0.100");
  } else {
    ASSERT_EQ(e.size(), 2u);
    EXPECT_STREQ(e[0].name(), "line");
    EXPECT_STREQ(e[1].name(), "line");
  }
}

// 0.2f is exactly the tolerance: not joined.
INSTANTIATE_TEST_SUITE_P(SvgExportGaps, SvgExportJoin,
                         ::testing::Values(JoinCase{0.0f, true}, JoinCase{0.1f, true}, JoinCase{0.19f, true},
                                           JoinCase{0.2f, false}, JoinCase{0.5f, false}));

TEST_F(SvgExport, AGapOfOneTenthAlongTheLineIsJoined) {
  addLine({0, 0}, {10, 0});
  // Its start at 10.1 does not appear in the path either: the last segment runs from 10 straight
  // to 20.
  addLine({10.1f, 0}, {20, 0});
  ASSERT_EQ(exportSvg(), 2);
  ASSERT_EQ(elements().size(), 1u);
  EXPECT_EQ(attr(elements()[0], "d"), "M0.000,0.000 L10.000,0.000 L20.000,0.000 ");
}

TEST_F(SvgExport, ABezierMeetingTheLineEndIsTurnedRoundInTheFileButNotInTheDocument) {
  addLine({0, 0}, {10, 0});
  TQN_Path *b = addBezier({20, 0}, {17, 5}, {13, 5}, {10, 0});
  // Read after both shapes are in the document, so that only the export lies between the two
  // readings.
  const std::string before = documentState();
  ASSERT_EQ(exportSvg(), 2);
  ASSERT_EQ(elements().size(), 1u);
  // Turning the curve round swaps its ends and also its control points: (20,0) (17,5) (13,5)
  // (10,0) is written as 13,5 17,5 20,0 from the current point 10,0. Swapping the ends alone would
  // give another curve.
  EXPECT_EQ(attr(elements()[0], "d"),
            "M0.000,0.000 L10.000,0.000 C13.000,5.000 17.000,5.000 20.000,0.000 ");
  // The document's curve still runs from (20, 0) to (10, 0); nothing is marked changed.
  EXPECT_EQ(b->StartPt().X, 20.0f);
  EXPECT_EQ(b->BezierCp1().X, 17.0f);
  EXPECT_EQ(documentState(), before);
}

TEST_F(SvgExport, ChainsFollowTheLineTypeForwardAndTheStrokeBackward) {
  // Forward: a red neighbour of the same line type joins; the path has the last stroke.
  addLine({0, 0}, {10, 0});
  // Only the colour differs; both lines have the default line type, and that is all the forward
  // search compares.
  addLine({10, 0}, {20, 0})->FColor = 0xFFFF0000;
  ASSERT_EQ(exportSvg(), 2);
  ASSERT_EQ(elements().size(), 1u);
  EXPECT_EQ(attr(elements()[0], "stroke"), "#FF0000");

  // Backward: the red line comes first; the white one before it is not joined backward,
  // and once the red line is written nothing continues it.
  editor.doc().clear();
  // Being first in the document, this line starts the chain. The white line ends where it begins,
  // so only a backward step could join them, and that step asks for an equal stroke.
  addLine({10, 0}, {20, 0})->FColor = 0xFFFF0000;
  addLine({0, 0}, {10, 0});
  ASSERT_EQ(exportSvg(), 2);
  const auto e = elements();
  ASSERT_EQ(e.size(), 2u);
  // A shape written on its own gets a colour name where there is one, while a joined path above
  // got "#FF0000" for the same red.
  EXPECT_EQ(attr(e[0], "stroke"), "Red");
  EXPECT_EQ(attr(e[1], "stroke"), "Black");

  // Another line type never joins.
  editor.doc().clear();
  addLine({0, 0}, {10, 0});
  // The last two arguments are the layer and the line type index. The index counts from 0, so 3 is
  // the fourth line type.
  addLine({10, 0}, {20, 0}, 0, 3);
  ASSERT_EQ(exportSvg(), 2);
  EXPECT_EQ(elements().size(), 2u);
}

// The shape that starts the chain is neither first nor last round the loop, so the search has to
// follow neighbours that lie before it, after it and against its direction.
TEST_F(SvgExport, ATriangleIsOneClosedPathWhateverShapeComesFirst) {
  addLine({10, 0}, {5, 8});
  addLine({0, 0}, {10, 0});
  addLine({0, 0}, {5, 8});  // runs against the loop: turned round on the way
  const std::string before = documentState();
  ASSERT_EQ(exportSvg(), 3);
  ASSERT_EQ(elements().size(), 1u);
  const auto cmds = parsePath(attr(elements()[0], "d"));
  // One 'M' and three 'L's. The loop is closed by the last 'L' returning to the first point, not
  // by a "Z".
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].Letter, 'M');
  for (int i = 1; i < 4; ++i) EXPECT_EQ(cmds[static_cast<std::size_t>(i)].Letter, 'L');
  // An exact comparison works here because both points are read from numbers printed in the same
  // form.
  EXPECT_TRUE(cmds[3].Points[0].exactlyEquals(cmds[0].Points[0])) << "ends at its start";
  EXPECT_EQ(documentState(), before);
}

TEST_F(SvgExport, AtAForkTheEarlierShapeOfTheDocumentContinuesTheChain) {
  // Both branches start within the tolerance of the trunk's end, on either side of it.
  for (bool upFirst : {true, false}) {
    editor.doc().clear();
    addLine({0, 0}, {10, 0});
    // Both starts lie 0.05 from the trunk's end, well inside the tolerance of 0.2 and equally far
    // away, so distance cannot decide. Swapping the order of adding while keeping the geometry
    // shows that the document order does.
    const TPointF up[2] = {{10.05f, 0}, {20, -5}}, down[2] = {{9.95f, 0}, {20, 5}};
    const TPointF *first = upFirst ? up : down, *second = upFirst ? down : up;
    addLine(first[0], first[1]);
    addLine(second[0], second[1]);
    ASSERT_EQ(exportSvg(), 3);
    const auto e = elements();
    ASSERT_EQ(e.size(), 2u);
    const auto cmds = parsePath(attr(e[0], "d"));
    ASSERT_EQ(cmds.size(), 3u);
    // The third command is the far end of the branch taken. Its y, -5 for up and 5 for down, tells
    // which one it was.
    EXPECT_EQ(cmds[2].Points[0].Y, first[1].Y) << (upFirst ? "up first" : "down first");
    // The other branch no longer touches the end of the path, which has moved on to x = 20, and is
    // written as a line of its own.
    EXPECT_EQ(attr(e[1], "y2"), fixedText(second[1].Y, 3));
  }
}

// Group 5 is written before group 7 because its first member comes earlier, and the ungrouped line
// goes last although it is first in the document. The members of group 5 are joined even though a
// shape of group 7 stands between them. The ungrouped line meets them at (10, 0) and stays
// separate.
TEST_F(SvgExport, GroupsComeFirstInOrderOfFirstOccurrenceAndNeverJoinEachOther) {
  addLine({0, 0}, {10, 0});                     // ungrouped, touches group 5
  addLine({10, 0}, {20, 0})->FGroupID = 5;
  addLine({100, 0}, {110, 0})->FGroupID = 7;
  addLine({20, 0}, {30, 0})->FGroupID = 5;
  ASSERT_EQ(exportSvg(), 4);
  const auto e = elements();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(attr(e[0], "d"), "M10.000,0.000 L20.000,0.000 L30.000,0.000 ");
  EXPECT_EQ(attr(e[1], "x1"), "100.000");
  EXPECT_EQ(attr(e[2], "x1"), "0.000");
}

TEST_F(SvgExport, StitchingHolesAreWrittenInTheHoleColourAsDotsOrOutlines) {
  editor.display().FColor_StitchingHole = 0xFFFF0000;
  TQN_Path *hole = addHole({5, 5});
  // Set to a colour other than the display's hole colour, so that the "Red" below can only come
  // from the display setting.
  hole->FColor = 0xFF00FF00;
  hole->FDash = TStrokeDash::Dash;
  // The dash option has to be switched on here: by default no dashes are written, and the missing
  // dash of a dot would then prove nothing.
  ASSERT_EQ(exportSvg({.DoNotOutputStrokeDash = false}), 1);
  pugi::xml_node e = elements().at(0);
  EXPECT_STREQ(e.name(), "circle");
  EXPECT_EQ(attr(e, "cx") + " " + attr(e, "cy") + " " + attr(e, "r"), "5.000 5.000 0.50");
  EXPECT_EQ(attr(e, "stroke"), "Red");
  EXPECT_FALSE(e.attribute("stroke-dasharray")) << "a dot has no dash";
  EXPECT_EQ(hole->FColor, 0xFF00FF00u) << "the document keeps the hole's own colour";

  ASSERT_EQ(exportSvg({.DoNotOutputStrokeDash = false}, /*asDots=*/false), 1);
  // The second export has loaded svg anew, so the node fetched before it is no longer usable.
  e = elements().at(0);
  EXPECT_STREQ(e.name(), "path");
  // As an outline the hole is written with its own path text, unchanged, and now its dash appears
  // as well.
  EXPECT_EQ(attr(e, "d"), hole->Data().toText());
  EXPECT_EQ(attr(e, "stroke-dasharray"), "3 1");
  EXPECT_EQ(attr(e, "stroke"), "Red");
}

// Four shapes, of which one has nothing against it. The counts below follow from switching one
// rule at a time; the line on the hidden layer is missing from all of them.
TEST_F(SvgExport, ShapesLeftOutByTheSelectionRules) {
  TQN_Path *plain = addLine({0, 0}, {10, 0});
  doc().addLayer(4, QStringLiteral("hidden"), false);
  addLine({0, 10}, {10, 10}, 4);                   // hidden layer
  addLine({0, 20}, {10, 20}, 0, 2);                // line type #03, hidden below
  TQN_Path *dim = addLine({0, 30}, {10, 30}, 0, 5);
  dim->FIsDimensionLine = true;
  // Index 2 is the line type of the second line from the end, the one that the next-but-one export
  // brings back.
  editor.pen().FPalletList[2]->FIsVisible = false;

  editor.display().FShowDimensionShapes = false;
  EXPECT_EQ(exportSvg(), 1);
  EXPECT_EQ(exportSvg({.DoNotExportHiddenLineType = false}), 2) << "the hidden line type is written";
  editor.display().FShowDimensionShapes = true;
  // The plain line and the dimension line. The hidden line type is left out again because a fresh
  // set of options is used in each call.
  EXPECT_EQ(exportSvg(), 2) << "shown dimension line, text shapes included";
  // Nothing touches the dimension line, so it heads its own chain and meets the filter there. The
  // next test shows the other case.
  EXPECT_EQ(exportSvg({}, true, true, /*withText=*/false), 1) << "left out at the head of its group";
  plain->SetSelected(true);
  EXPECT_EQ(exportSvg({.ExportOnlySelected = true}), 1);
  ASSERT_EQ(elements().size(), 1u);
  EXPECT_EQ(attr(elements()[0], "y1"), "0.000");
}

// The text filter looks only at the shape that starts a chain. The dimension line here is reached
// from the plain line before it, so it is written and counted even with text shapes switched off.
TEST_F(SvgExport, AChainReachesADimensionLineThatTheHeadFilterWouldDrop) {
  addLine({0, 0}, {10, 0});
  addLine({10, 0}, {20, 0})->FIsDimensionLine = true;
  ASSERT_EQ(exportSvg({}, true, true, /*withText=*/false), 2);
  ASSERT_EQ(elements().size(), 1u);
  EXPECT_EQ(attr(elements()[0], "d"), "M0.000,0.000 L10.000,0.000 L20.000,0.000 ");
}

TEST_F(SvgExport, BoundsIncludeShapesThatTheHeadFiltersLeaveOut) {
  addLine({0, 0}, {10, 0});
  auto *outline = newShape();
  // A free outline of 50 by 40, which counts as a template and is dropped by withTemplates =
  // false. The line alone would give a width of 10, so the viewBox below shows that the bounds
  // were taken before this filter.
  outline->setData(TPathData::fromText("M0,0 L50,0 L50,40 L0,40 Z"));
  addShape(outline);
  ASSERT_EQ(exportSvg({}, true, /*withTemplates=*/false), 1);
  EXPECT_EQ(attr(svg.child("svg"), "viewBox"), "0.000 0.000 50.000 40.000");
  EXPECT_EQ(elements().size(), 1u);
}

TEST_F(SvgExport, TranslucentColoursAreWrittenAsRgbWithAnOpacity) {
  addLine({0, 0}, {10, 0})->FColor = 0x80FF8000;
  addLine({0, 5}, {10, 5}, 0, 1)->FColor = 0xFF0000FF;  // opaque: no opacity
  // This pair shares a line type and meets at (10, 9), so it becomes one path. The lines above
  // differ in line type and touch nothing.
  TQN_Path *a = addLine({0, 9}, {10, 9}, 0, 2);
  TQN_Path *b = addLine({10, 9}, {20, 9}, 0, 2);
  a->FColor = b->FColor = 0x40102030;
  ASSERT_EQ(exportSvg(), 4);
  const auto e = elements();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(attr(e[0], "stroke"), "#FF8000");
  // The opacity is the alpha byte divided by 255: 0x80 is 128, and 128 / 255 = 0.502.
  EXPECT_EQ(attr(e[0], "stroke-opacity"), "0.502");
  EXPECT_EQ(attr(e[1], "stroke"), "Blue");
  EXPECT_FALSE(e[1].attribute("stroke-opacity"));
  EXPECT_STREQ(e[2].name(), "path");
  EXPECT_EQ(attr(e[2], "stroke"), "#102030");
  // A joined path carries the opacity too: 0x40 is 64, and 64 / 255 = 0.251.
  EXPECT_EQ(attr(e[2], "stroke-opacity"), "0.251");
}

TEST_F(SvgExport, EllipsesCirclesAndDotsKeepTheirSizeAndRotation) {
  TQN_Path *ellipse = addEllipse({5, 6}, 20, 8);
  editor.modify(ellipse, [](TQN_Path &s) { s.SetRotation(30.0f); });
  editor.modify(addEllipse({40, 6}, 10, 10), [](TQN_Path &s) { s.SetRotation(45.0f); });  // a circle: its rotation shows nothing
  auto *dot = newShape();
  dot->drawDotPath({60, 6}, 2.0f);
  addShape(dot);
  ASSERT_EQ(exportSvg(), 3);
  const auto e = elements();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_STREQ(e[0].name(), "ellipse");
  EXPECT_EQ(attr(e[0], "rx") + " " + attr(e[0], "ry"), "10.000 4.000");
  // The rotation is written about the ellipse's centre, with the unrotated half axes beside it.
  EXPECT_EQ(attr(e[0], "transform"), "rotate(30.000 5.000 6.000)");
  EXPECT_STREQ(e[1].name(), "circle");
  EXPECT_EQ(attr(e[1], "r"), "5.000");
  EXPECT_FALSE(e[1].attribute("transform"));
  EXPECT_STREQ(e[2].name(), "circle");
  EXPECT_EQ(attr(e[2], "r"), "0.50") << "a dot is written with the dot size, not its own";
}

// Arcs up to 180 degrees are written as cubics of at most 90 degrees each, every one close
// to the circle; longer arcs as their outline.
struct ArcCase {
  // In degrees; the sign gives the direction.
  float sweep;
  int cubics;  // 0: written as its outline
  friend std::ostream &operator<<(std::ostream &os, const ArcCase &c) { return os << "sweep " << c.sweep; }
};

class SvgExportArc : public SvgExport, public ::testing::WithParamInterface<ArcCase> {};

// Follows the written cubics piece by piece and measures the distance from the centre at three
// inner points of each. The limit of 0.001 * r is 0.02 here. A good cubic for 90 degrees strays by
// about 0.03 percent of the radius, so a piece cut too long or with wrong control points fails.
TEST_P(SvgExportArc, ArcsStayOnTheirCircle) {
  const ArcCase c = GetParam();
  const TPointF center{50, 50};
  const float r = 20;
  TQN_Path *arc = addArc(center, r, {70, 50}, c.sweep);
  ASSERT_EQ(exportSvg(), 1);
  const pugi::xml_node e = elements().at(0);
  EXPECT_STREQ(e.name(), "path");
  if (c.cubics == 0) {
    EXPECT_EQ(attr(e, "d"), arc->Data().toText());
    return;
  }
  const auto cmds = parsePath(attr(e, "d"));
  ASSERT_EQ(cmds.size(), static_cast<std::size_t>(c.cubics) + 1);
  ASSERT_EQ(cmds[0].Letter, 'M');
  TPointF from = cmds[0].Points.at(0);
  EXPECT_NEAR(calcDistance(from, center), r, 1e-3);
  for (std::size_t i = 1; i < cmds.size(); ++i) {
    ASSERT_EQ(cmds[i].Letter, 'C');
    ASSERT_EQ(cmds[i].Points.size(), 3u);
    for (double t : {0.25, 0.5, 0.75})
      EXPECT_NEAR(calcDistance(cubicAt(from, cmds[i].Points[0], cmds[i].Points[1], cmds[i].Points[2], t), center), r,
                  0.001 * r)
          << "piece " << i << " at t=" << t;
    // A 'C' does not repeat its start, so the end of this piece is kept as the start of the next
    // one.
    from = cmds[i].Points[2];
  }
  // The pieces together must cover the full sweep; staying on the circle alone would not show an
  // arc that stops short.
  EXPECT_NEAR(from.X, arc->EndPt().X, 1e-3);
  EXPECT_NEAR(from.Y, arc->EndPt().Y, 1e-3);
}

// 180 is still written as cubics, 180.5 already as its outline. The cuts go by the size of the
// sweep, so -120 takes two pieces. 90 fits in one, while 180 takes three.
INSTANTIATE_TEST_SUITE_P(SvgExportSweeps, SvgExportArc,
                         ::testing::Values(ArcCase{45, 1}, ArcCase{90, 1}, ArcCase{-120, 2}, ArcCase{180, 3},
                                           ArcCase{180.5f, 0}, ArcCase{300, 0}));

TEST_F(SvgExport, PathPiecesOfEachKind) {
  // These shapes live on the stack and are not put into a document: ToSVG_path needs only the
  // shape. Its second argument leaves out the leading 'M', as a piece needs when it continues a
  // path already begun.
  TQN_Path line(0, 0xFF000000, 1, TStrokeDash::Solid, 1);
  line.drawLinePath({1, 1}, {12.5f, 3});
  EXPECT_EQ(ToSVG_path(line, true), "L12.500,3.000 ");
  EXPECT_EQ(ToSVG_path(line, false), "M1.000,1.000 L12.500,3.000 ");

  TQN_Path bezier(0, 0xFF000000, 1, TStrokeDash::Solid, 2);
  bezier.drawBezierPath({0, 0}, {1, 0}, {2, 1}, {2, 2});
  EXPECT_EQ(ToSVG_path(bezier, false), "M0.000,0.000 C1.000,0.000 2.000,1.000 2.000,2.000 ");

  TQN_Path ellipse(0, 0xFF000000, 1, TStrokeDash::Solid, 3);
  ellipse.drawEllipsePath({5, 5}, 4, 2);
  // An ellipse gives no drawing command, just the move to its leftmost point: 5 - 4 / 2 = 3.
  // Without the 'M' nothing is left.
  EXPECT_EQ(ToSVG_path(ellipse, false), "M3.000,5.000 ");
  EXPECT_EQ(ToSVG_path(ellipse, true), "");

  // Arcs: one "C" per piece of at most 90 degrees; only the first piece has an "M".
  for (const auto &[sweep, pieces] : std::vector<std::pair<float, int>>{{90, 1}, {100, 2}, {360, 5}}) {
    // ToSVG_path itself cuts even a full circle into cubics. Writing arcs beyond 180 degrees as
    // outlines, as the test above expects, is therefore decided by its caller.
    TQN_Path arc(0, 0xFF000000, 1, TStrokeDash::Solid, 4);
    arc.drawArcPath({0, 0}, {10, 10}, {10, 0}, rotatePointWithMatrix({10, 0}, sweep, {0, 0}), sweep);
    const std::string withM = ToSVG_path(arc, false);
    const auto cmds = parsePath(withM);
    ASSERT_EQ(cmds.size(), static_cast<std::size_t>(pieces) + 1) << sweep << ": " << withM;
    EXPECT_EQ(cmds[0].Letter, 'M');
    // The first 17 characters hold the whole start point. Arcs have four decimals where lines and
    // curves above have three.
    EXPECT_EQ(withM.substr(0, 17), "M10.0000,0.0000 C") << "four decimals";
    const auto skipped = parsePath(ToSVG_path(arc, true));
    ASSERT_EQ(skipped.size(), static_cast<std::size_t>(pieces));
    EXPECT_EQ(skipped[0].Letter, 'C');
    EXPECT_EQ(arc.SweepAngle(), sweep) << "the shape itself is not cut";
  }
}

TEST_F(SvgExport, DashPatternsOnlyWhenAsked) {
  // A null pattern means that no attribute may be written, which holds for Custom as well as for
  // Solid.
  const std::pair<TStrokeDash, const char *> cases[] = {{TStrokeDash::Solid, nullptr},
                                                        {TStrokeDash::Dash, "3 1"},
                                                        {TStrokeDash::Dot, "1"},
                                                        {TStrokeDash::DashDot, "3 1 1 1"},
                                                        {TStrokeDash::DashDotDot, "3 1 1 1 1 1"},
                                                        {TStrokeDash::Custom, nullptr}};
  for (int i = 0; i < 6; ++i) {
    const float y = static_cast<float>(i) * 10.0f;
    // A line type of its own and 10 mm of distance keep the six lines from being joined, so
    // element i belongs to case i.
    addLine({0, y}, {10, y}, 0, i)->FDash = cases[i].first;
  }
  ASSERT_EQ(exportSvg({.DoNotOutputStrokeDash = false}), 6);
  auto e = elements();
  ASSERT_EQ(e.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const pugi::xml_attribute a = e[static_cast<std::size_t>(i)].attribute("stroke-dasharray");
    if (cases[i].second)
      EXPECT_STREQ(a.value(), cases[i].second) << i;
    else
      EXPECT_FALSE(a) << i;
  }
  ASSERT_EQ(exportSvg(), 6);
  for (pugi::xml_node n : elements()) EXPECT_FALSE(n.attribute("stroke-dasharray"));
}

// The export command with a scripted options dialog.
class TScriptedExportDialog : public ISVGExportOptionsDialog {
 public:
  // What values() hands to the command, and after a run what the dialog held when it was closed.
  TSVGExportOptionsValues state;
  bool accept = true;
  std::function<void(TSVGExportOptionsValues &)> user;  // what the user changes
  int shown = 0;
  // The values as the command passed them in, copied before the scripted user changes anything.
  TSVGExportOptionsValues lastShown;

  TSVGExportOptionsValues values() const override { return state; }
  // Plays one showing of the dialog: record the incoming values, let the scripted user edit them,
  // keep the result, answer OK or Cancel. The edits reach v and state even when accept is false,
  // so it is up to the command to ignore them after a cancel.
  bool execute(TSVGExportOptionsValues &v) override {
    ++shown;
    lastShown = v;
    if (user) user(v);
    state = v;
    return accept;
  }
};

TEST_F(SvgExport, CommandWithOnlySelectedAndNothingSelectedWritesNoFile) {
  addLine({0, 0}, {10, 0});
  TScriptedExportDialog dialog;
  dialog.state.chkSVGOPT_ExportOnlySelected = true;
  // An answer for the save dialog is ready, so the missing file below is not merely due to a
  // cancelled save.
  ui.fileAnswers.push_back(path);
  actExportAsSVGExecute(editor, TExportFormat::SVG, dialog);
  EXPECT_EQ(ui.boxKeys, QStringList{QStringLiteral("NothingToExport")});
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(dialog.lastShown.chkSVGOPT_ExportOnlySelected) << "the run-only choice is kept";
}

TEST_F(SvgExport, CommandOnAnEmptyDocumentShowsNoDialog) {
  TScriptedExportDialog dialog;
  actExportAsSVGExecute(editor, TExportFormat::SVG, dialog);
  EXPECT_EQ(ui.boxKeys, QStringList{QStringLiteral("NothingToExport")});
  // The check for an empty document comes before the options are asked for.
  EXPECT_EQ(dialog.shown, 0);
}

TEST_F(SvgExport, CommandStoresTheChoicesAndExports) {
  addLine({0, 0}, {10, 0});
  // A reference into the live options: the checks further down read through it what the command
  // has stored.
  TQN_Options &o = editor.changeOptions();
  o.SVGDotRadius = 0.75f;
  o.SVG_as_dots = false;
  o.UseDXFR14 = false;
  TScriptedExportDialog dialog;
  // The two hole buttons are separate flags here, so the script has to clear one and set the
  // other, as a click would do in one go.
  dialog.user = [](TSVGExportOptionsValues &v) {
    v.nbSVGDotRadius = 2.0;
    v.rbHole_AsIs = false;
    v.rbHole_AsDot = true;
    v.chkSVG_Out_Text = true;
  };

  // Cancelling the save dialog keeps the stored choices.
  actExportAsSVGExecute(editor, TExportFormat::SVG, dialog);
  EXPECT_EQ(dialog.lastShown.Caption, QStringLiteral("SVG Export Options"));
  EXPECT_FALSE(dialog.lastShown.DxfControlsVisible);
  // The dialog's field holds twice the stored value: 0.75 is shown as 1.5, and the 2.0 entered
  // above is stored as 1.0.
  EXPECT_DOUBLE_EQ(dialog.lastShown.nbSVGDotRadius, 1.5);
  // The stored false of SVG_as_dots shows up as the "as is" button, and the false of UseDXFR14 as
  // the R12 button.
  EXPECT_TRUE(dialog.lastShown.rbHole_AsIs);
  EXPECT_TRUE(dialog.lastShown.rbDxfR12);
  EXPECT_FLOAT_EQ(o.SVGDotRadius, 1.0f);
  EXPECT_TRUE(o.SVG_as_dots);
  EXPECT_TRUE(o.SVG_with_text_shapes);
  EXPECT_TRUE(ui.boxKeys.isEmpty());

  // Cancelling the options dialog changes nothing.
  dialog.accept = false;
  dialog.user = [](TSVGExportOptionsValues &v) { v.nbSVGDotRadius = 0.5; };
  // With a file name waiting, only the cancelled options dialog can be the reason that no file
  // appears.
  ui.fileAnswers.push_back(path);
  actExportAsSVGExecute(editor, TExportFormat::DXF, dialog);
  EXPECT_EQ(dialog.lastShown.Caption, QStringLiteral("DXF Export Options"));
  EXPECT_TRUE(dialog.lastShown.DxfControlsVisible);
  // Still the value of the first run; the 0.5 typed before the cancel has not been stored.
  EXPECT_FLOAT_EQ(o.SVGDotRadius, 1.0f);
  EXPECT_FALSE(QFileInfo::exists(path));

  // A name without extension gets the format's.
  dialog.accept = true;
  dialog.user = nullptr;
  // Drops the answer that the cancelled run left unused, so that the name without extension is the
  // one picked up.
  ui.fileAnswers.clear();
  ui.fileAnswers.push_back(dir.filePath(QStringLiteral("drawing")));
  actExportAsSVGExecute(editor, TExportFormat::SVG, dialog);
  EXPECT_EQ(ui.boxKeys, QStringList{QStringLiteral("ExportedAsSVG")});
  // The message says what happened, then names the file.
  EXPECT_EQ(ui.boxTexts.last(), "Exported as SVG format:\n" + dir.filePath(QStringLiteral("drawing.svg")));
  // An untitled document was proposed for export in the Documents folder.
  EXPECT_EQ(ui.savePropositions.first(), test::testDocumentsDir());
  // Loaded by hand, because this run went through the command and not through exportSvg.
  EXPECT_TRUE(svg.load_file(dir.filePath(QStringLiteral("drawing.svg")).toStdString().c_str()));
  EXPECT_STREQ(svg.child("svg").child("g").first_child().name(), "line");
}

TEST_F(SvgExport, WritingIntoAMissingFolderThrowsAndLeavesNoSuccessBox) {
  addLine({0, 0}, {10, 0});
  TScriptedExportDialog dialog;
  ui.fileAnswers.push_back(dir.filePath(QStringLiteral("missing/out.svg")));
  // The exception passes out of the command to its caller, and the check below makes sure that no
  // message was shown on the way.
  EXPECT_THROW(actExportAsSVGExecute(editor, TExportFormat::SVG, dialog), std::runtime_error);
  EXPECT_TRUE(ui.boxKeys.isEmpty());
}

// A drawing with every kind of shape renders with librsvg.
TEST_F(SvgExport, EveryShapeKindRendersWithRsvg) {
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";

  addLine({0, 0}, {30, 0});
  addLine({30, 0}, {30, 20});                           // joined
  addBezier({0, 30}, {10, 20}, {20, 40}, {30, 30})->FColor = 0x80FF0000;
  addArc({50, 50}, 10, {60, 50}, 120);
  addArc({80, 50}, 10, {90, 50}, 270);
  editor.modify(addEllipse({20, 60}, 20, 10), [](TQN_Path &s) { s.SetRotation(25); });
  addEllipse({50, 20}, 8, 8);
  auto *dot = newShape();
  dot->drawDotPath({70, 10}, 1);
  addShape(dot);
  addHole({75, 10});
  addHole({78, 10})->FDash = TStrokeDash::Dash;
  auto *text = newShape();
  text->drawTextPath(QStringLiteral("Quillon"), {0, 80}, 8, 0, QStringLiteral("DejaVu Sans"), 0, 1);
  addShape(text);
  auto *outline = newShape();
  outline->setData(TPathData::fromText("M90,70 L100,70 L100,80 Z"));
  addShape(outline);
  // Gives a dash to the shapes other than holes. The holes keep theirs, one plain and one dashed,
  // so both kinds are rendered.
  for (TQN_Path *s : doc()) s->FDash = s->isKind(TShapeKind::Hole) ? s->FDash : TStrokeDash::DashDot;

  for (bool dots : {true, false}) {
    // No shape may be left out in either round.
    ASSERT_EQ(exportSvg({.DoNotOutputStrokeDash = false}, dots), doc().Count());
    QStringList kinds;
    for (pugi::xml_node n : elements()) kinds << QString::fromLatin1(n.name());
    // One element fewer than shapes, because the first two lines are joined into a single path.
    EXPECT_EQ(kinds.size(), doc().Count() - 1) << kinds.join(' ').toStdString();

    const QString png = dir.filePath(QStringLiteral("out.png"));
    QProcess p;
    p.start(rsvg, {QStringLiteral("-o"), png, path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_GT(QFileInfo(png).size(), 0);
  }
}

// White strokes (the stitching holes' colour on the dark canvas, by default) would vanish
// on white paper and in every viewer: they are written black, translucent ones keeping
// their opacity; every other colour is written as it is.
TEST_F(SvgExport, WhiteStrokesAreWrittenBlack) {
  struct Case {
    TAlphaColor Color;
    const char *Stroke;
    const char *Opacity;  // "" for none
  } cases[] = {{0xFFFFFFFF, "Black", ""},
               {0x80FFFFFF, "Black", "0.502"},
               {0xFFFFFFFE, "#FFFFFE", ""},
               {0xFF000000, "Black", ""},
               {0xFFCC3300, "#CC3300", ""}};
  // 0xFFFFFFFE, one step off white, is kept: only exact white is replaced, whatever its alpha.
  for (const Case &c : cases) {
    editor.doc().clear();
    addLine({0, 0}, {10, 0})->FColor = c.Color;
    ASSERT_EQ(exportSvg(), 1);
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_EQ(attr(elements()[0], "stroke"), c.Stroke) << std::hex << c.Color;
    // Works for the opaque cases as well, since attr gives "" for an absent attribute.
    EXPECT_EQ(attr(elements()[0], "stroke-opacity"), c.Opacity) << std::hex << c.Color;
  }
  // A chain's stroke is written in hexadecimal digits.
  editor.doc().clear();
  addLine({0, 0}, {10, 0});
  addLine({10, 0}, {10, 10});
  ASSERT_EQ(exportSvg(), 2);
  ASSERT_EQ(elements().size(), 1u);
  EXPECT_EQ(attr(elements()[0], "stroke"), "#000000");
}

// A card holder's outline and its stitching holes in the white hole colour of the dark
// canvas, rendered by librsvg on white paper: every hole shows, as dots and as outlines.
TEST_F(SvgExport, TheCardHoldersHolesShowOnWhitePaper) {
  editor.display().FColor_StitchingHole = 0xFFFFFFFF;
  // The outline is cyan so that "Black" below can only mean a hole, and both lines are joined into
  // one path of that colour.
  addLine({5, 5}, {105, 5})->FColor = 0xFF00FFFF;
  addLine({105, 5}, {105, 75})->FColor = 0xFF00FFFF;
  std::vector<TPointF> centres;
  // The holes run from x = 8 to 97.7, 3.9 mm apart and 3 mm below the upper edge. The window of
  // 0.7 mm searched below thus contains neither a neighbour's centre nor the outline.
  for (int i = 0; i < 24; ++i) centres.push_back({8.0f + 3.9f * float(i), 8});
  for (TPointF c : centres) addHole(c)->FColor = 0xFF00FF00;  // written in the hole colour

  for (const bool dots : {true, false}) {
    ASSERT_EQ(exportSvg({}, dots), doc().Count());
    int holeElements = 0;
    for (pugi::xml_node n : elements()) {
      if (attr(n, "stroke") == "Black") ++holeElements;
      EXPECT_NE(attr(n, "stroke"), "White");
    }
    EXPECT_EQ(holeElements, int(centres.size())) << (dots ? "dots" : "outlines");

    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed; the strokes were checked";
    // 508 dpi: 20 pixels per millimetre, the 0.1 mm stroke two pixels wide.
    const QString png = dir.filePath(QStringLiteral("holes.png"));
    QProcess p;
    // The white background matters: without it the picture is transparent where nothing is drawn,
    // and the grey values would not stand for paper.
    p.start(rsvg, {QStringLiteral("-d"), QStringLiteral("508"), QStringLiteral("-p"), QStringLiteral("508"),
                   QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // One known pixel format for the reading below. A picture that failed to load stays null
    // through the conversion, so the next check catches it.
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // The picture's corner in the drawing and its pixels per millimetre.
    const pugi::xml_node root = svg.child("svg");
    double left = 0, top = 0;
    std::istringstream(attr(root, "viewBox")) >> left >> top;
    // std::stod stops at the "mm". The drawing is 100 mm wide, so at 508 dpi the picture has about
    // 2000 pixels and k is about 20.
    const double k = image.width() / std::stod(attr(root, "width"));
    for (TPointF c : centres) {
      // The darkest pixel within 0.7 mm of the hole's centre.
      int darkest = 255;
      // Turns millimetres into pixels by taking off the picture's corner and scaling. For a hole
      // at y = 8 with the top at 5, the rows run from about 46 to 74.
      for (int y = int((c.Y - 0.7 - top) * k); y <= int((c.Y + 0.7 - top) * k); ++y)
        for (int x = int((c.X - 0.7 - left) * k); x <= int((c.X + 0.7 - left) * k); ++x)
          if (image.rect().contains(x, y)) darkest = std::min(darkest, qGray(image.pixel(x, y)));
      // White paper has the grey value 255 and the cyan of the outline about 167, so a value below
      // 100 needs a dark stroke. A little blur at the edges of the stroke is allowed for.
      EXPECT_LT(darkest, 100) << "hole at " << c.X << " " << (dots ? "as a dot" : "as an outline");
    }
  }
}

// A drawing without height (one horizontal line) would give a zero-height picture, which
// SVG renders as nothing: the side is widened to 1 mm about the line.
TEST_F(SvgExport, AFlatDrawingGetsAOneMillimetreSideAndRenders) {
  addLine({2, 3}, {12, 3});
  ASSERT_EQ(exportSvg(), 1);
  const pugi::xml_node root = svg.child("svg");
  EXPECT_EQ(attr(root, "width"), "10.000mm");
  EXPECT_EQ(attr(root, "height"), "1.000mm");
  // The line lies at y = 3, so half a millimetre goes to either side: from 2.5 to 3.5. The width
  // of 10 is left as it is.
  EXPECT_EQ(attr(root, "viewBox"), "2.000 2.500 10.000 1.000");

  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  // The numbers in the file have been checked by now; only the rendering depends on the tool.
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const QString png = dir.filePath(QStringLiteral("flat.png"));
  QProcess p;
  p.start(rsvg, {QStringLiteral("-o"), png, path});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_GT(QFileInfo(png).size(), 0);
}

}  // namespace quillon::test
