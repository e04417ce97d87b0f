// SVG import: the elements, transforms, width question and modes on small files written
// here, files that must be refused, the command, and a round trip through our own export.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/export.h"
#include "exchange/svg_import.h"
#include "model/document.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/shape_pieces.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "support/motif_drawing.h"

namespace quillon::test {

namespace {

std::string svgFile(const std::string &rootAttributes, const std::string &content) {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + content +
         "</svg>";
}

float length(TPointF a, TPointF b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

std::string fixture(const char *name) {
  QFile f(QStringLiteral(QUILLON_FIXTURES_DIR "/svg_import/") + QString::fromLatin1(name));
  if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no fixture " << name;
  return f.readAll().toStdString();
}

// An affine map as SVG writes it, for the geometry the tests compute: (x, y) goes to
// (a x + c y + e, b x + d y + f).
struct TAffine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  TPointF operator()(double x, double y) const {
    return {static_cast<float>(a * x + c * y + e), static_cast<float>(b * x + d * y + f)};
  }
  // This map after `inner`.
  TAffine after(const TAffine &inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
  static TAffine turn(double degrees, double cx = 0, double cy = 0) {
    const double r = degrees * std::numbers::pi / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, cx - cs * cx + sn * cy, cy - sn * cx - cs * cy};
  }
};

// The box of the shapes' outlines, curves flattened finely.
TRectF outlineBounds(const std::vector<TQN_Path *> &shapes) {
  TRectF box(1e30f, 1e30f, -1e30f, -1e30f);
  for (TQN_Path *s : shapes) {
    TPathData outline = s->Data();
    outline.Flatten(0.01f);
    for (const TPathPoint &e : outline.Points()) {
      box.Left = std::min(box.Left, e.Point.X);
      box.Right = std::max(box.Right, e.Point.X);
      box.Top = std::min(box.Top, e.Point.Y);
      box.Bottom = std::max(box.Bottom, e.Point.Y);
    }
  }
  return box;
}

void expectNear(TPointF got, TPointF expected, float tolerance, const char *what) {
  EXPECT_NEAR(got.X, expected.X, tolerance) << what;
  EXPECT_NEAR(got.Y, expected.Y, tolerance) << what;
}

// The lines among the shapes, as their end points.
std::vector<std::pair<TPointF, TPointF>> linesOf(const std::vector<TQN_Path *> &shapes) {
  std::vector<std::pair<TPointF, TPointF>> out;
  for (TQN_Path *s : shapes)
    if (s->isKind(TShapeKind::Line)) out.emplace_back(s->StartPt(), s->EndPt());
  return out;
}

// Every expected side is one of the lines (either way round), within 1e-3.
void expectSides(const std::vector<std::pair<TPointF, TPointF>> &lines, const std::vector<TPointF> &corners,
                 bool closed) {
  const auto near = [](TPointF p, TPointF q) { return std::fabs(p.X - q.X) < 1e-3f && std::fabs(p.Y - q.Y) < 1e-3f; };
  const std::size_t sides = closed ? corners.size() : corners.size() - 1;
  for (std::size_t i = 0; i < sides; ++i) {
    const TPointF p = corners[i], q = corners[(i + 1) % corners.size()];
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const auto &l) {
      return (near(l.first, p) && near(l.second, q)) || (near(l.first, q) && near(l.second, p));
    });
    EXPECT_TRUE(found) << "no line from " << p.X << "," << p.Y << " to " << q.X << "," << q.Y;
  }
}

}  // namespace

class SvgImport : public EditorTest {
 protected:
  void SetUp() override {
    ui.boxKeys.clear();
    ui.boxTexts.clear();
  }

  // Imports the text, answering the size questions in turn (none: cancelled).
  int import(const std::string &svg, bool split, std::vector<std::optional<QString>> answers) {
    ui.inputAnswers.clear();
    for (auto &a : answers) ui.inputAnswers.push_back(a);
    ui.inputInitials.clear();
    return importSVGText(editor, svg, split);
  }

  // Imports the text with the size question answered by the width it offers, so that the
  // shapes keep the file's numbers (times the viewBox factor in the split mode): asked
  // once and cancelled to learn the offer, then again.
  int importAtOfferedWidth(const std::string &svg, bool split) {
    if (import(svg, split, {std::nullopt}) != 0 || ui.inputInitials.size() != 1) return 0;
    const QString offered = ui.inputInitials.first();
    ui.boxKeys.clear();
    ui.boxTexts.clear();
    return import(svg, split, {offered});
  }

  // The messages shown (boxes without a key).
  QStringList messages() const {
    QStringList out;
    for (int i = 0; i < ui.boxKeys.size() && i < ui.boxTexts.size(); ++i)
      if (ui.boxKeys[i].isEmpty()) out << ui.boxTexts[i];
    return out;
  }

  std::vector<TQN_Path *> shapes() {
    std::vector<TQN_Path *> out;
    for (TQN_Path *s : doc()) out.push_back(s);
    return out;
  }

  // Every record of the document names shapes of the document.
  void expectRecordsNameDocumentShapes() {
    const TIntersections &records = editor.doc().intersections();
    for (int i = 0; i < records.Count(); ++i) {
      EXPECT_TRUE(editor.doc().contains(records[i]->FPath1));
      EXPECT_TRUE(editor.doc().contains(records[i]->FPath2));
    }
  }
};

TEST_F(SvgImport, TheViewBoxFactorScalesTheSplitPathsAndTheAnswerSetsTheWidth) {
  const std::string file = svgFile(R"x(width="100mm" viewBox="0 0 200 100")x", R"x(<path d="M0,0 L200,0"/>)x");
  const std::size_t undoBefore = undoStates();
  ASSERT_EQ(import(file, true, {QStringLiteral("50")}), 1);
  EXPECT_EQ(ui.inputInitials, QStringList{QStringLiteral("100")});
  EXPECT_EQ(ui.boxKeys.last(), QStringLiteral("asksize"));
  ASSERT_EQ(doc().Count(), 1);
  TQN_Path *line = doc()[0];
  EXPECT_TRUE(line->isKind(TShapeKind::Line));
  EXPECT_NEAR(length(line->StartPt(), line->EndPt()), 50.0f, 1e-4f);
  EXPECT_TRUE(line->FSelected);
  EXPECT_EQ(undoStates(), undoBefore + 1);

  // Confirming the offered width keeps the viewBox factor's 100.
  clearDocumentShapes(editor);
  ASSERT_EQ(import(file, true, {QStringLiteral("100")}), 1);
  EXPECT_NEAR(length(doc()[0]->StartPt(), doc()[0]->EndPt()), 100.0f, 1e-4f);
}

// The imported shapes join a drawing in one step: on the active layer, crossing the
// shape already there, and undo and redo take them away and back whole.
TEST_F(SvgImport, ImportingBesideADrawingIsOneUndoStep) {
  TQN_Path *existing = addLine({0, 50}, {100, 50});
  commandFinished(editor);
  editor.setActiveLayer(1);
  const std::string file = svgFile(R"x(width="100mm" viewBox="0 0 100 100")x",
                                   R"x(<path d="M50,0 L50,100"/><path d="M20,0 L20,100"/>)x");
  ASSERT_EQ(import(file, true, {QStringLiteral("30")}), 2);  // the offered width: no scaling
  ASSERT_EQ(doc().Count(), 3);
  EXPECT_EQ(doc()[0], existing);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(doc()[i]->FLayerID, 1);
    EXPECT_TRUE(doc()[i]->FSelected);
  }
  EXPECT_EQ(editor.doc().intersections().Count(), 2);  // each new line crosses the old one
  expectRecordsNameDocumentShapes();

  actUndoExecute(editor);
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  actRedoExecute(editor);
  ASSERT_EQ(doc().Count(), 3);
  EXPECT_EQ(editor.doc().intersections().Count(), 2);
  expectRecordsNameDocumentShapes();
}

TEST_F(SvgImport, TheOutlineModeKeepsOnePathObjectAtTheFilesOwnNumbers) {
  const std::string file = svgFile(R"x(width="100mm" viewBox="0 0 200 100")x", R"x(<path d="M0,0 L200,0"/>)x");
  ASSERT_EQ(import(file, false, {QStringLiteral("50mm")}), 1);
  EXPECT_EQ(ui.inputInitials, QStringList{QStringLiteral("200")});
  ASSERT_EQ(doc().Count(), 1);
  TQN_Path *outline = doc()[0];
  EXPECT_TRUE(outline->isKind(TShapeKind::Other));
  const TRectF box = outline->Data().GetBounds();
  EXPECT_NEAR(box.Right - box.Left, 50.0f, 1e-4f);
}

TEST_F(SvgImport, WithoutAViewBoxTheQuestionOffersTheFilesNumbersAndRepeatsUntilAPositiveWidth) {
  const std::string file = svgFile(R"x(width="300mm")x", R"x(<line x1="10" y1="5" x2="40" y2="5"/>)x");
  ASSERT_EQ(import(file, true, {QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("-4"), QStringLiteral("60")}),
            1);
  EXPECT_EQ(ui.inputInitials, QStringList(4, QStringLiteral("30")));
  EXPECT_NEAR(length(doc()[0]->StartPt(), doc()[0]->EndPt()), 60.0f, 1e-4f);
  // Scaled about the middle of the drawing, which stays where it was.
  EXPECT_NEAR(doc()[0]->StartPt().X, -5.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->EndPt().X, 55.0f, 1e-4f);
  EXPECT_TRUE(editor.pointer().FIsRotationCenterSpecified);
}

TEST_F(SvgImport, CancellingTheSizeQuestionChangesNothing) {
  addLine({0, 0}, {10, 0});
  const std::size_t undoBefore = undoStates();
  const std::string file = svgFile("", R"x(<g><line x1="0" y1="0" x2="10" y2="10"/><circle r="3"/></g>)x");
  for (const bool split : {true, false}) {
    EXPECT_EQ(import(file, split, {std::nullopt}), 0);
    EXPECT_EQ(ui.inputInitials.size(), 1);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoStates(), undoBefore);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  }
}

// Transform lists: what each text gives, or the identity for a text that is no transform.
struct TransformCase {
  const char *text;
  bool valid;
  TSvgTransform expected;
  friend std::ostream &operator<<(std::ostream &os, const TransformCase &c) { return os << c.text; }
};

class SvgImportTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(SvgImportTransform, ReadsTheListAsSvgComposesIt) {
  const TransformCase &c = GetParam();
  TSvgTransform t;
  EXPECT_EQ(parseSvgTransform(c.text, t), c.valid);
  EXPECT_NEAR(t.a, c.expected.a, 1e-6f);
  EXPECT_NEAR(t.b, c.expected.b, 1e-6f);
  EXPECT_NEAR(t.c, c.expected.c, 1e-6f);
  EXPECT_NEAR(t.d, c.expected.d, 1e-6f);
  EXPECT_NEAR(t.e, c.expected.e, 1e-5f);
  EXPECT_NEAR(t.f, c.expected.f, 1e-5f);
}

const float kCos30 = static_cast<float>(std::sqrt(3.0) / 2.0);

INSTANTIATE_TEST_SUITE_P(
    SvgTransforms, SvgImportTransform,
    ::testing::Values(
        TransformCase{"matrix(1,2,3,4,5,6)", true, {1, 2, 3, 4, 5, 6}},
        TransformCase{"matrix(1, -2.5, 3e1, 4E-1, 5, 6)", true, {1, -2.5f, 30, 0.4f, 5, 6}},
        TransformCase{"matrix(1 2 3 4 5 6)", true, {1, 2, 3, 4, 5, 6}},
        TransformCase{"translate(10,20)", true, {1, 0, 0, 1, 10, 20}},
        TransformCase{"translate(-3.25, 7)", true, {1, 0, 0, 1, -3.25f, 7}},
        TransformCase{"scale(2,3)", true, {2, 0, 0, 3, 0, 0}},
        TransformCase{"skewX(45)", true, {1, 0, 1, 1, 0, 0}},
        TransformCase{"skewY(45)", true, {1, 1, 0, 1, 0, 0}},
        TransformCase{"rotate(30)", true, {kCos30, 0.5f, -0.5f, kCos30, 0, 0}},
        TransformCase{"rotate(90)", true, {0, 1, -1, 0, 0, 0}},
        // About (10, 0): the origin goes to (10, -10).
        TransformCase{"rotate(90, 10, 0)", true, {0, 1, -1, 0, 10, -10}},
        TransformCase{"rotate(-90 10 0)", true, {0, -1, 1, 0, 10, 10}},
        TransformCase{"translate(5)", true, {1, 0, 0, 1, 5, 0}},
        TransformCase{"scale(2)", true, {2, 0, 0, 2, 0, 0}},
        TransformCase{"scale(.5,1)", true, {0.5f, 0, 0, 1, 0, 0}},
        TransformCase{"scale(+2,1)", true, {2, 0, 0, 1, 0, 0}},
        TransformCase{"translate(1 ,2)", true, {1, 0, 0, 1, 1, 2}},
        TransformCase{" translate( 1e1 , -.5E+1 ) ", true, {1, 0, 0, 1, 10, -5}},
        TransformCase{"translate(-1-2)", true, {1, 0, 0, 1, -1, -2}},
        // The last transform acts first: scale, then move.
        TransformCase{"translate(1,2) scale(2,2)", true, {2, 0, 0, 2, 1, 2}},
        TransformCase{"scale(2) translate(1,2)", true, {2, 0, 0, 2, 2, 4}},
        TransformCase{"translate(10,0),rotate(90)", true, {0, 1, -1, 0, 10, 0}},
        TransformCase{"rotate(90)translate(10,0)", true, {0, 1, -1, 0, 0, 10}},
        TransformCase{"matrix(1,2,3,4,5)", false, {}}, TransformCase{"", false, {}},
        TransformCase{"   ", false, {}}, TransformCase{"rotate(30,1)", false, {}},
        TransformCase{"translate(1,2),", false, {}}, TransformCase{"translate(1,,2)", false, {}},
        TransformCase{"scale()", false, {}}, TransformCase{"spin(30)", false, {}},
        TransformCase{"rotate 30", false, {}}, TransformCase{"skewx(30)", false, {}},
        TransformCase{"translate(1,2) scale(2", false, {}}, TransformCase{"translate(1px,2)", false, {}}));

TEST_F(SvgImport, ATransformNumberBeyondTheFloatRangeRefusesTheFile) {
  TSvgTransform t;
  EXPECT_THROW(parseSvgTransform("translate(1e39,0)", t), std::runtime_error);
  addLine({0, 0}, {1, 0});
  EXPECT_EQ(import(svgFile("", R"x(<g transform="scale(1e39,1)"><line x2="5"/></g>)x"), true, {QStringLiteral("5")}), 0);
  EXPECT_EQ(doc().Count(), 1);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The SVG file cannot be imported."))) << messages()[0].toStdString();
}

TEST_F(SvgImport, SkewXMapsAPointAlongX) {
  ASSERT_EQ(import(svgFile("", R"x(<g transform="skewX(45)"><line x1="0" y1="0" x2="0" y2="10"/></g>)x"), true,
                   {QStringLiteral("10")}),
            1);
  EXPECT_NEAR(doc()[0]->StartPt().X, 0.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->EndPt().X, 10.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->EndPt().Y, 10.0f, 1e-4f);
}

TEST_F(SvgImport, AnInvalidTransformWarnsAndTheElementComesInUntransformed) {
  ASSERT_EQ(import(svgFile("", R"x(<line transform="rotate(30deg)" x1="0" y1="0" x2="10" y2="0"/>)x"), true,
                   {QStringLiteral("10")}),
            1);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning: Invalid transform string format: rotate(30deg)")});
  EXPECT_NEAR(doc()[0]->EndPt().X, 10.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->EndPt().Y, 0.0f, 1e-4f);
}

TEST_F(SvgImport, AFileFullOfInvalidTransformsShowsOneWarningWithTheCount) {
  std::string content;
  for (int i = 0; i < 25; ++i) content += R"x(<g transform="turn(5)"><line x2="10"/></g>)x";
  ASSERT_EQ(import(svgFile("", content), false, {QStringLiteral("10")}), 1) << "25 identical lines leave one";
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], editor.tr(QStringLiteral("svgInvalidTransforms")).arg(25).arg(QStringLiteral("turn(5)")));
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("25"))) << messages()[0].toStdString();
  EXPECT_FALSE(messages()[0].contains(QStringLiteral("svgInvalidTransforms"))) << "the phrase is in the table";
}

TEST_F(SvgImport, NestedTransformsApplyInnermostFirst) {
  // translate after scale: (1, 1) -> (2, 3) -> (12, 23).
  ASSERT_EQ(import(svgFile("", R"x(<g transform="translate(10,20)"><g transform="scale(2,3)">)x"
                               R"x(<line x1="0" y1="0" x2="1" y2="1"/></g></g>)x"),
                   true, {QStringLiteral("2")}),
            1);
  EXPECT_NEAR(doc()[0]->StartPt().X, 10.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->StartPt().Y, 20.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->EndPt().X, 12.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->EndPt().Y, 23.0f, 1e-4f);
}

TEST_F(SvgImport, PolygonsCloseAndPolylinesDoNot) {
  const std::string file = svgFile("", R"x(<polygon points="0,0 10,0 10,10"/><polyline points="0,20 10,20 10,30"/>)x");
  ASSERT_EQ(import(file, false, {QStringLiteral("10")}), 2);
  EXPECT_EQ(doc()[0]->Data().Count(), 4);
  EXPECT_EQ(doc()[1]->Data().Count(), 3);
  clearDocumentShapes(editor);
  ASSERT_EQ(import(file, true, {QStringLiteral("10")}), 5) << "three sides and two";
}

TEST_F(SvgImport, PointsSplitAtSingleSpacesThenAtCommas) {
  // "10 20 30 40" holds no item of two parts; "0,0 8,0" two points.
  ASSERT_EQ(import(svgFile("", R"x(<polyline points="10 20 30 40"/><polyline points="0,0 8,0"/>)x"), false,
                   {QStringLiteral("8")}),
            1)
      << "a path of no point makes no outline";
  EXPECT_EQ(doc()[0]->Data().Count(), 2);
}

TEST_F(SvgImport, RectanglesLinesAndLengthsWithUnits) {
  // px is the user unit; an absolute unit is taken at 96 user units per inch; a
  // percentage is no length and gives the default 0, so that line goes nowhere and,
  // like the rectangle of no height's sides, is no shape.
  ASSERT_EQ(import(svgFile("", R"x(<rect x="10" y="10" width="20px" height="5"/>)x"
                               R"x(<line x1="0" y1="0" x2="25.4mm" y2="0"/><line x1="0" y1="50" x2="50%" y2="50"/>)x"
                               R"x(<rect x="0" y="60" width="30" height="0"/>)x"),
                   true, {QStringLiteral("96")}),
            6)
      << "four sides, one line, and one side of the flat rectangle, whose sides are one line there and back";
  const std::vector<TQN_Path *> s = shapes();
  EXPECT_NEAR(s[0]->StartPt().X, 10.0f, 1e-3f);
  EXPECT_NEAR(s[0]->EndPt().X, 30.0f, 1e-3f);
  EXPECT_NEAR(s[4]->EndPt().X, 96.0f, 1e-3f);
  for (TQN_Path *shape : s) EXPECT_FALSE(shape->StartPt().exactlyEquals(shape->EndPt()));
}

TEST_F(SvgImport, CirclesFollowTheirTransformsAndTheViewBoxFactor) {
  const std::string file = svgFile(R"x(width="50mm" viewBox="0 0 100 100")x",
                                   R"x(<line x1="0" y1="0" x2="100" y2="0"/>)x"
                                   R"x(<g transform="translate(50,20)"><circle r="5"/></g>)x"
                                   R"x(<g transform="scale(2,1)"><circle cx="10" cy="60" r="5"/></g>)x");
  ASSERT_EQ(import(file, true, {QStringLiteral("50")}), 6);
  std::vector<TQN_Path *> round, curves, lines;
  for (TQN_Path *shape : shapes()) {
    if (shape->isKind(TShapeKind::Ellipse)) round.push_back(shape);
    if (shape->isKind(TShapeKind::Bezier)) curves.push_back(shape);
    if (shape->isKind(TShapeKind::Line)) lines.push_back(shape);
  }
  ASSERT_EQ(round.size(), 1u);
  EXPECT_NEAR(round[0]->Center().X, 25.0f, 1e-3f);
  EXPECT_NEAR(round[0]->Center().Y, 10.0f, 1e-3f);
  EXPECT_NEAR(round[0]->Width(), 5.0f, 1e-3f);
  EXPECT_EQ(lines.size(), 1u);
  // Unequal scales make an oval: it comes in as its four curves, since a document keeps
  // only round ellipses. It spans 10 x 5 mm about (10, 30).
  ASSERT_EQ(curves.size(), 4u);
  TRectF oval = curves[0]->Data().GetBounds();
  for (TQN_Path *curve : curves) {
    const TRectF b = curve->Data().GetBounds();
    oval = {std::min(oval.Left, b.Left), std::min(oval.Top, b.Top), std::max(oval.Right, b.Right),
            std::max(oval.Bottom, b.Bottom)};
  }
  EXPECT_NEAR(oval.Left, 5.0f, 1e-3f);
  EXPECT_NEAR(oval.Right, 15.0f, 1e-3f);
  EXPECT_NEAR(oval.Top, 27.5f, 1e-3f);
  EXPECT_NEAR(oval.Bottom, 32.5f, 1e-3f);
  // A rotated or skewed circle comes in as its outline.
  clearDocumentShapes(editor);
  ASSERT_EQ(import(svgFile("", R"x(<circle transform="skewX(30)" r="5"/>)x"), false, {QStringLiteral("20")}), 1);
  EXPECT_TRUE(doc()[0]->isKind(TShapeKind::Other));
}

TEST_F(SvgImport, GroupsFollowTheElements) {
  ASSERT_EQ(import(svgFile("", R"x(<line x2="1"/><g><line y1="1" x2="1" y2="1"/><line y1="2" x2="1" y2="2"/>)x"
                               R"x(<g><line y1="3" x2="1" y2="3"/></g></g><defs><line y1="4" x2="1" y2="4"/></defs>)x"
                               R"x(<line y1="5" x2="1" y2="5"/>)x"),
                   true, {QStringLiteral("1")}),
            5)
      << "shapes inside defs do not come in by themselves";
  const std::vector<TQN_Path *> s = shapes();
  EXPECT_NE(s[0]->FGroupID, s[1]->FGroupID);
  EXPECT_EQ(s[1]->FGroupID, s[2]->FGroupID);
  EXPECT_NE(s[3]->FGroupID, s[1]->FGroupID);
  EXPECT_NE(s[4]->FGroupID, s[0]->FGroupID);
  for (TQN_Path *shape : s) EXPECT_NE(shape->StartPt().Y, 4.0f) << "the line inside defs";
}

// An imported group of several shapes (an Inkscape layer) says on the status line that it
// is grouped and how to ungroup it, in both modes; shapes each in a group of their own
// say nothing.
TEST_F(SvgImport, AGroupedImportSaysHowToUngroup) {
  const std::string layer = svgFile(R"x(viewBox="0 0 10 10" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape")x",
                                    R"x(<g inkscape:groupmode="layer" id="layer1"><path d="M0,0 L5,0 L5,5 Z"/>)x"
                                    R"x(<path d="M6,6 L9,9"/></g>)x");
  const std::string loose = svgFile(R"x(viewBox="0 0 10 10")x", R"x(<path d="M0,0 L5,0"/><path d="M6,6 L9,9"/>)x");
  struct Case {
    const std::string &svg;
    bool split;
    bool grouped;
  };
  for (const Case &c : {Case{layer, false, true}, Case{layer, true, true}, Case{loose, false, false}}) {
    SCOPED_TRACE(std::string(c.split ? "split" : "outlines") + (c.grouped ? ", grouped" : ", loose"));
    editor.doc().clear();
    ui.statusTexts.clear();
    ASSERT_GT(import(c.svg, c.split, {QStringLiteral("10")}), 1);
    EXPECT_EQ(ui.statusTexts.contains(editor.tr(QStringLiteral("svgImportGrouped"))), c.grouped)
        << ui.statusTexts.join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_TRUE(editor.tr(QStringLiteral("svgImportGrouped")).contains(QStringLiteral("Ctrl+U")));
}

// A text lands at its x and y as its transforms and the viewBox factor place them, and
// its size follows their scale: compared with the same text at the origin.
TEST_F(SvgImport, TextsTakeTheirTransformsAndTheViewBoxFactor) {
  const auto textBox = [&](const std::string &text) {
    clearDocumentShapes(editor);
    EXPECT_EQ(importAtOfferedWidth(svgFile(R"x(width="100mm" viewBox="0 0 200 200")x",
                                           R"x(<line x2="200"/><text><tspan>skipped</tspan></text>)x" + text),
                                   true),
              2);
    for (TQN_Path *s : shapes())
      if (s->isKind(TShapeKind::Text)) {
        EXPECT_EQ(s->FText, QStringLiteral("AB"));
        return s->getMinMaxRect();
      }
    ADD_FAILURE() << "no text in " << text;
    return TRectF();
  };
  const TRectF plain = textBox(R"x(<text>AB</text>)x");
  const TRectF moved = textBox(R"x(<g transform="translate(10,20)"><text x="50" y="50 60">AB</text></g>)x");
  EXPECT_NEAR(moved.Left - plain.Left, 30.0f, 1e-3f) << "(10 + 50) times the viewBox factor 0.5";
  EXPECT_NEAR(moved.Top - plain.Top, 35.0f, 1e-3f);
  EXPECT_NEAR(moved.Right - moved.Left, plain.Right - plain.Left, 1e-3f);
  const TRectF scaled = textBox(R"x(<g transform="scale(2)"><text>AB</text></g>)x");
  EXPECT_NEAR(scaled.Bottom - scaled.Top, 2.0f * (plain.Bottom - plain.Top), 1e-2f);
  EXPECT_NEAR(scaled.Right - scaled.Left, 2.0f * (plain.Right - plain.Left), 1e-2f);
}

TEST_F(SvgImport, IdenticalShapesComeInOnceAndEveryRecordNamesADocumentShape) {
  addLine({5, -5}, {5, 50});
  const std::string file = svgFile("", R"x(<line x1="0" y1="0" x2="10" y2="10"/><line x1="0" y1="0" x2="10" y2="10"/>)x"
                                       R"x(<line x1="0" y1="10" x2="10" y2="0"/>)x");
  for (const bool split : {true, false}) {
    clearDocumentShapes(editor);
    addLine({5, -5}, {5, 50});
    ASSERT_EQ(import(file, split, {QStringLiteral("10")}), split ? 2 : 2);
    EXPECT_EQ(doc().Count(), 3);
    expectRecordsNameDocumentShapes();
    if (split) {
      EXPECT_GT(editor.doc().intersections().Count(), 0) << "the new lines cross each other and the old one";
    }
  }
}

// A record as plain values, to compare lists of them.
struct TPlainRecord {
  const TQN_Path *Path1, *Path2;
  TPointF Point;
  bool Crossing;
  bool operator==(const TPlainRecord &o) const {
    return Path1 == o.Path1 && Path2 == o.Path2 && std::memcmp(&Point, &o.Point, sizeof Point) == 0 &&
           Crossing == o.Crossing;
  }
  bool pairs(const TQN_Path *a, const TQN_Path *b) const {
    return (Path1 == a && Path2 == b) || (Path1 == b && Path2 == a);
  }
};

std::vector<TPlainRecord> plainRecords(const TIntersections &list) {
  std::vector<TPlainRecord> out;
  for (const TIntersection *r : list) out.push_back({r->FPath1, r->FPath2, r->FPoint, r->FIsCrossing});
  return out;
}

// The records after the command's end rounds each line's ends, worked out by walking the
// whole list for each line: a record of the line within 0.008 mm of an old end goes onto
// the new end, and goes altogether when a record of the same two shapes lies there. The
// number of records moved is added to `moved`.
std::vector<TPlainRecord> recordsAfterRounding(std::vector<TPlainRecord> records, const std::vector<TQN_Path *> &shapes,
                                               int &moved) {
  for (const TQN_Path *line : shapes) {
    if (!line->isKind(TShapeKind::Line)) continue;
    const TPointF oldStart = line->StartPt(), oldEnd = line->EndPt();
    const TPointF newStart = roundPoint4(oldStart), newEnd = roundPoint4(oldEnd);
    for (std::size_t i = 0; i < records.size();) {
      TPlainRecord &r = records[i];
      const bool atStart = isCoincident(r.Point, oldStart), atEnd = !atStart && isCoincident(r.Point, oldEnd);
      const TPointF to = atStart ? newStart : newEnd;
      if ((r.Path1 != line && r.Path2 != line) || !(atStart || atEnd) || to.exactlyEquals(r.Point)) {
        ++i;
        continue;
      }
      r.Point = to;
      ++moved;
      const bool twin = std::any_of(records.begin(), records.end(), [&](const TPlainRecord &o) {
        return &o != &r && o.pairs(r.Path1, r.Path2) && isSamePoint(o.Point, r.Point, 0.0f);
      });
      if (twin)
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    }
  }
  return records;
}

// Many overlapping turned and mirrored copies of a motif of curves, split into shapes (as
// a tooling pattern comes in): the records after the import are those of the import before
// its end, each line's moved with its rounded ends as a walk over the whole list moves
// them, in the same order.
TEST_F(SvgImport, OverlappingCopiesOfAMotifKeepTheirRecordsWithTheRoundedLineEnds) {
  const std::string svg = motifDrawingSvg(6);
  beginUndoGroup(editor);  // the command's end waits for the group's
  const int imported = import(svg, true, {QStringLiteral("19")});
  ASSERT_GT(imported, 6 * 240);
  int moved = 0;
  const std::vector<TPlainRecord> expected =
      recordsAfterRounding(plainRecords(editor.doc().intersections()), shapes(), moved);
  ASSERT_TRUE(endUndoGroup(editor));
  commandFinished(editor);
  const std::vector<TPlainRecord> settled = plainRecords(editor.doc().intersections());
  EXPECT_EQ(doc().Count(), imported);
  EXPECT_GT(moved, 100) << "the drawing's lines have records at their ends";
  ASSERT_EQ(settled.size(), expected.size());
  EXPECT_TRUE(settled == expected);
}

// Files that must be refused with a message, leaving the document as it was.
struct HostileCase {
  const char *name;
  std::string text;
  friend std::ostream &operator<<(std::ostream &os, const HostileCase &c) { return os << c.name; }
};

std::vector<HostileCase> hostileCases() {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY lol \"lol\">\n";
  laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
  for (int i = 2; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&lol" + std::to_string(i - 1) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&lol9;</text></svg>";
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<g>";
  deep += "<line x2=\"1\"/>";
  for (int i = 0; i < 100000; ++i) deep += "</g>";
  // Ten use elements of the group before, nine levels deep: 10^9 lines.
  std::string useBomb = R"x(<defs><g id="g0"><line x2="1"/></g>)x";
  for (int level = 1; level <= 9; ++level) {
    useBomb += "<g id=\"g" + std::to_string(level) + "\">";
    for (int k = 0; k < 10; ++k) useBomb += "<use href=\"#g" + std::to_string(level - 1) + "\" y=\"" + std::to_string(k) + "\"/>";
    useBomb += "</g>";
  }
  useBomb = svgFile("", useBomb + R"x(</defs><use href="#g9"/>)x");
  std::string hugePath = "M0,0";
  while (hugePath.size() < (std::size_t(65) << 20)) hugePath += " L1234.5678,8765.4321 L0,0";
  return {
      {"NotXml", "this is not <svg"},
      {"Empty", ""},
      {"BillionLaughs", laughs},
      {"DeepNesting", svgFile("", deep)},
      {"HugeCoordinate", svgFile("", R"x(<line x1="0" y1="0" x2="1e30" y2="0"/>)x")},
      {"HugePathCoordinate", svgFile("", R"x(<path d="M0,0 L1e30,0"/>)x")},
      {"HugeAfterTransform", svgFile("", R"x(<g transform="scale(1e30,1)"><line x2="100"/></g>)x")},
      {"MalformedPathData", svgFile("", R"x(<path d="M0,0 L10,0 Q"/>)x")},
      {"ViewBoxWithoutWidth", svgFile(R"x(width="10mm" viewBox="0 0")x", R"x(<line x2="1"/>)x")},
      {"NothingReadable", svgFile("", R"x(<image href="x.png"/><ellipse rx="5" ry="0"/><defs><line x2="5"/></defs>)x")},
      {"UseBomb", useBomb},
      {"HundredMegabytePath", svgFile("", "<path d=\"" + hugePath + "\"/>")},
  };
}

class SvgImportHostile : public SvgImport, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(SvgImportHostile, IsRefusedWithAMessageAndChangesNothing) {
  addLine({0, 0}, {10, 0})->SetSelected(true);
  const std::size_t undoBefore = undoStates();
  EXPECT_EQ(import(GetParam().text, true, {QStringLiteral("10")}), 0);
  EXPECT_EQ(doc().Count(), 1);
  EXPECT_TRUE(doc()[0]->FSelected);
  EXPECT_EQ(undoStates(), undoBefore);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The SVG file cannot be imported. ")))
      << messages()[0].toStdString();
  EXPECT_GT(messages()[0].size(), 40) << "the reason follows";
}

INSTANTIATE_TEST_SUITE_P(SvgFiles, SvgImportHostile, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST_F(SvgImport, PlainEntitiesOfADocumentTypeAreLeftAsTheyAre) {
  // As some drawing programs write namespaces: the entity is not expanded, the file reads.
  const std::string file = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n]>\n"
                           "<svg xmlns=\"&ns_svg;\"><line x2=\"10\"/></svg>";
  ASSERT_EQ(import(file, true, {QStringLiteral("10")}), 1);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SvgImport, ATooLargeAnswerIsAskedAgain) {
  ASSERT_EQ(import(svgFile("", R"x(<line x2="10"/>)x"), true, {QStringLiteral("1e30"), QStringLiteral("20")}), 1);
  EXPECT_EQ(ui.inputInitials.size(), 2);
  EXPECT_NEAR(length(doc()[0]->StartPt(), doc()[0]->EndPt()), 20.0f, 1e-4f);
}

TEST_F(SvgImport, AVerticalLineComesInAtItsOwnSizeWithoutTheQuestion) {
  ASSERT_EQ(import(svgFile("", R"x(<line x1="3" y1="0" x2="3" y2="7"/>)x"), true, {}), 1);
  EXPECT_TRUE(ui.inputInitials.isEmpty());
  EXPECT_NEAR(length(doc()[0]->StartPt(), doc()[0]->EndPt()), 7.0f, 1e-4f);
}

TEST_F(SvgImport, TheOfferedWidthIsTheDrawnWidthOfCurves) {
  // A cubic whose control points reach much further sideways than the curve itself.
  ASSERT_EQ(import(svgFile("", R"x(<path d="M0,0 C-10,10 20,10 10,0"/>)x"), false, {QStringLiteral("10")}), 1);
  double left = 0, right = 0;
  for (int i = 0; i <= 100000; ++i) {
    const double t = i / 100000.0, u = 1 - t;
    const double x = 3 * u * u * t * -10 + 3 * u * t * t * 20 + t * t * t * 10;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_NEAR(ui.inputInitials.first().toDouble(), right - left, 1e-4) << "not the control points' 30";
}

TEST_F(SvgImport, ParseSvgNumberTakesTheFirstNumber) {
  const struct {
    const char *text;
    float value;
  } cases[] = {{"210mm", 210}, {"210px", 210}, {"210", 210}, {" -3.5e2in", -350}, {"+2", 2},
               {".5", 0.5f},   {"abc", 0},     {"", 0},       {"w=12,5", 12}};
  for (const auto &c : cases) EXPECT_FLOAT_EQ(parseSvgNumber(c.text), c.value) << c.text;
}

TEST_F(SvgImport, TheCommandClearsTheSelectionAndAsksForTheMode) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.svg"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svgFile("", R"x(<polyline points="0,0 10,0 10,10"/>)x").c_str());
  }
  addLine({0, 50}, {10, 50})->SetSelected(true);
  ui.fileAnswers.push_back(path);
  ui.yesNoAnswers.push_back(false);
  ui.inputAnswers.push_back(QStringLiteral("10"));
  actImportSVGExecute(editor);
  EXPECT_TRUE(ui.boxKeys.contains(QStringLiteral("ImportSVGAsIs")));
  ASSERT_EQ(doc().Count(), 2);
  EXPECT_FALSE(doc()[0]->FSelected);
  EXPECT_TRUE(doc()[1]->isKind(TShapeKind::Other));
  EXPECT_TRUE(doc()[1]->FSelected);

  // Cancelled file dialog: nothing asked.
  ui.boxKeys.clear();
  actImportSVGExecute(editor);
  EXPECT_TRUE(ui.boxKeys.isEmpty());
  // A missing file: a message.
  ui.fileAnswers.push_back(dir.filePath(QStringLiteral("missing.svg")));
  ui.yesNoAnswers.push_back(true);
  actImportSVGExecute(editor);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(doc().Count(), 2);
}

// Our own export read back: every shape comes back in place within 0.01 mm.
TEST_F(SvgImport, OurOwnExportComesBackTheSame) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("round.svg"));
  std::vector<std::vector<TPointF>> expected;
  const auto keep = [&](TQN_Path *s) {
    if (s->isKind(TShapeKind::Line))
      expected.push_back({s->StartPt(), s->EndPt()});
    else if (s->isKind(TShapeKind::Bezier))
      expected.push_back({s->StartPt(), s->BezierCp1(), s->BezierCp2(), s->EndPt()});
    else if (s->isKind(TShapeKind::Ellipse))
      expected.push_back({s->Center(), {s->Width(), s->Height()}});
  };
  keep(addLine({12.5f, 7.25f}, {80.125f, 7.25f}));
  keep(addLine({80.125f, 7.25f}, {80.125f, 60.5f}));  // chained with the first in the file
  auto bez = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, doc().getNextID());
  bez->drawBezierPath({20, 30}, {25, 10}, {45, 50}, {50, 30});
  keep(editor.doc().add(std::move(bez), 0));
  auto circle = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, doc().getNextID());
  circle->drawEllipsePath({60, 40}, 14.5f, 14.5f);
  keep(editor.doc().add(std::move(circle), 0));
  TQN_Path *arc = addArc({30, 70}, 10, 0, 90);
  for (const auto &piece : arcToBezierPieces(*arc)) keep(piece.get());
  // An oval, turned: the export writes it as an ellipse element with a rotate transform.
  auto oval = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, doc().getNextID());
  oval->drawEllipsePath({100, 40}, 30, 12);
  oval->SetRotation(25);
  editor.doc().add(std::move(oval), 0);
  ASSERT_GT(exportVisibleShapes(editor, path, false, true, false, QStringLiteral("SVG"), {}), 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::string bytes = f.readAll().toStdString();
  ASSERT_NE(bytes.find("<ellipse"), std::string::npos);

  clearDocumentShapes(editor);
  // The offered width confirmed: the drawing keeps its size and place. The oval comes
  // back as its four curves, since a document keeps only round ellipses.
  ASSERT_EQ(importAtOfferedWidth(bytes, true), static_cast<int>(expected.size()) + 4);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  std::vector<std::vector<TPointF>> got;
  std::vector<TQN_Path *> ovalPieces;
  for (TQN_Path *s : doc()) {
    if (s->isKind(TShapeKind::Bezier) && s->StartPt().X > 80) ovalPieces.push_back(s);
    if (s->isKind(TShapeKind::Line))
      got.push_back({s->StartPt(), s->EndPt()});
    else if (s->isKind(TShapeKind::Bezier))
      got.push_back({s->StartPt(), s->BezierCp1(), s->BezierCp2(), s->EndPt()});
    else if (s->isKind(TShapeKind::Ellipse))
      got.push_back({s->Center(), {s->Width(), s->Height()}});
  }
  for (const auto &e : expected) {
    bool found = false;
    for (const auto &g : got) {
      if (g.size() != e.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < e.size(); ++i)
        same = same && std::fabs(g[i].X - e[i].X) <= 0.01f && std::fabs(g[i].Y - e[i].Y) <= 0.01f;
      found = found || same;
    }
    EXPECT_TRUE(found) << "a shape starting at " << e[0].X << "," << e[0].Y << " did not come back";
  }
  // The oval's curves run along it: in its own turned frame every point of them is on
  // the ellipse of half axes 15 and 6 within 0.01 mm.
  ASSERT_EQ(ovalPieces.size(), 4u);
  const double turn = 25.0 * std::numbers::pi / 180.0;
  for (TQN_Path *piece : ovalPieces) {
    TPathData outline = piece->Data();
    outline.Flatten(0.05f);
    for (const TPathPoint &e : outline.Points()) {
      const double dx = e.Point.X - 100.0, dy = e.Point.Y - 40.0;
      const double u = dx * std::cos(turn) + dy * std::sin(turn), v = -dx * std::sin(turn) + dy * std::cos(turn);
      const double onOval = std::hypot(u / 15.0, v / 6.0);
      EXPECT_NEAR(onOval, 1.0, 0.01 / 15.0) << e.Point.X << "," << e.Point.Y;
    }
  }
}


// The forms SVG writers use, each in a fixture, against the geometry computed here; the
// offered width is confirmed, so the shapes keep the file's numbers.
TEST_F(SvgImport, ARotatedRectangleKeepsItsCorners) {
  ASSERT_EQ(importAtOfferedWidth(fixture("rotated_rect.svg"), true), 4);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  const TAffine turn = TAffine::turn(30, 50, 30);
  const std::vector<TPointF> corners{turn(30, 20), turn(70, 20), turn(70, 40), turn(30, 40)};
  const std::vector<TQN_Path *> s = shapes();
  for (int i = 0; i < 4; ++i) {
    expectNear(s[i]->StartPt(), corners[i], 1e-3f, "start");
    expectNear(s[i]->EndPt(), corners[(i + 1) % 4], 1e-3f, "end");
  }
}

TEST_F(SvgImport, ATurnedEvenlyScaledCircleStaysRoundAndAnUnevenlyScaledOneIsItsOval) {
  const TAffine toCentre = TAffine{1, 0, 0, 1, 50, 30}.after(TAffine::turn(-20));
  const TPointF centre = toCentre(15, 0);  // the centre (10, 0) scaled by 1.5
  const TAffine turn = TAffine::turn(30, 20, 70);
  const TPointF ovalCentre = turn(40, 70);  // (20, 70) scaled by (2, 1)
  // The oval of half axes 16 and 8 turned by 30 degrees reaches this far from its centre.
  const double c = std::cos(std::numbers::pi / 6), sn = 0.5;
  const double halfWidth = std::hypot(16 * c, 8 * sn), halfHeight = std::hypot(16 * sn, 8 * c);
  for (const bool split : {true, false}) {
    clearDocumentShapes(editor);
    ASSERT_EQ(importAtOfferedWidth(fixture("circle_rotated_scaled.svg"), split), split ? 5 : 2);
    std::vector<TQN_Path *> oval;
    int round = 0;
    for (TQN_Path *s : shapes()) {
      if (!s->isKind(TShapeKind::Ellipse)) {
        oval.push_back(s);
        continue;
      }
      ++round;
      expectNear(s->Center(), centre, 1e-3f, "centre of the circle");
      EXPECT_NEAR(s->Width(), 36.0f, 1e-3f);
      EXPECT_NEAR(s->Height(), 36.0f, 1e-3f);
    }
    EXPECT_EQ(round, 1);
    const TRectF box = outlineBounds(oval);
    EXPECT_NEAR(box.Left, ovalCentre.X - halfWidth, 1e-2);
    EXPECT_NEAR(box.Right, ovalCentre.X + halfWidth, 1e-2);
    EXPECT_NEAR(box.Top, ovalCentre.Y - halfHeight, 1e-2);
    EXPECT_NEAR(box.Bottom, ovalCentre.Y + halfHeight, 1e-2);
  }
}

TEST_F(SvgImport, ThreeNestedGroupTransformsActInnermostFirst) {
  ASSERT_EQ(importAtOfferedWidth(fixture("nested_groups.svg"), true), 3);
  const double skew = std::tan(10.0 * std::numbers::pi / 180.0);
  const TAffine whole = TAffine{1, 0, 0, 1, 40, 20}
                            .after(TAffine::turn(45))
                            .after(TAffine{2, 0, 0, 0.5, 0, 0})
                            .after(TAffine{1, 0, skew, 1, 0, 0});
  const std::vector<TPointF> points{whole(0, 0), whole(20, 0), whole(20, 30), whole(5, 40)};
  const std::vector<TQN_Path *> s = shapes();
  for (int i = 0; i < 3; ++i) {
    expectNear(s[i]->StartPt(), points[i], 1e-3f, "start");
    expectNear(s[i]->EndPt(), points[i + 1], 1e-3f, "end");
  }
}

TEST_F(SvgImport, EllipsesComeInAsOvalsOrRoundEllipses) {
  for (const bool split : {true, false}) {
    clearDocumentShapes(editor);
    ASSERT_EQ(importAtOfferedWidth(fixture("ellipses.svg"), split), split ? 5 : 2)
        << "the oval's four curves (or one outline) and the round one; the flat one draws nothing";
    std::vector<TQN_Path *> oval;
    for (TQN_Path *s : shapes()) {
      if (s->isKind(TShapeKind::Ellipse)) {
        expectNear(s->Center(), {50, 30}, 1e-4f, "round ellipse");
        EXPECT_NEAR(s->Width(), 16.0f, 1e-4f);
        continue;
      }
      oval.push_back(s);
      // Every point the outline passes through lies on the oval.
      TPathData outline = s->Data();
      outline.Flatten(0.05f);
      for (const TPathPoint &e : outline.Points()) {
        const double u = (e.Point.X - 50) / 40, v = (e.Point.Y - 30) / 15;
        EXPECT_NEAR(std::hypot(u, v), 1.0, 1e-3) << e.Point.X << "," << e.Point.Y;
      }
    }
    const TRectF box = outlineBounds(oval);
    EXPECT_NEAR(box.Left, 10.0f, 1e-2f);
    EXPECT_NEAR(box.Right, 90.0f, 1e-2f);
    EXPECT_NEAR(box.Top, 15.0f, 1e-2f);
    EXPECT_NEAR(box.Bottom, 45.0f, 1e-2f);
  }
}

TEST_F(SvgImport, AUsedGroupIsDrawnWhereEachUseElementPutsItAndNotInItsDefs) {
  ASSERT_EQ(importAtOfferedWidth(fixture("use_group.svg"), true), 10) << "two rectangles' sides and two circles";
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  const std::vector<TQN_Path *> s = shapes();
  expectSides(linesOf(s), {{10, 10}, {30, 10}, {30, 20}, {10, 20}}, true);
  const TAffine second = TAffine::turn(90, 50, 15).after(TAffine{1, 0, 0, 1, 40, 10});
  expectSides(linesOf(s), {second(0, 0), second(20, 0), second(20, 10), second(0, 10)}, true);
  std::vector<TQN_Path *> circles;
  for (TQN_Path *shape : s)
    if (shape->isKind(TShapeKind::Ellipse)) circles.push_back(shape);
  ASSERT_EQ(circles.size(), 2u);
  expectNear(circles[0]->Center(), {20, 15}, 1e-4f, "first copy");
  expectNear(circles[1]->Center(), second(10, 5), 1e-4f, "second copy");
  EXPECT_NEAR(circles[1]->Width(), 6.0f, 1e-4f);
  // Each copy is a group of its own.
  EXPECT_NE(circles[0]->FGroupID, circles[1]->FGroupID);
  EXPECT_EQ(s[0]->FGroupID, circles[0]->FGroupID);
}

TEST_F(SvgImport, AMarkerInDefsIsNoShape) {
  ASSERT_EQ(importAtOfferedWidth(fixture("marker_defs.svg"), true), 3);
  expectSides(linesOf(shapes()), {{10, 10}, {30, 25}, {50, 20}, {70, 40}}, false);
}

TEST_F(SvgImport, UseElementsFollowSymbolsAndLeaveOutCycles) {
  // A symbol's children come in through the use element only; a use of an id that is not
  // in the file draws nothing, as in a browser.
  ASSERT_EQ(import(svgFile("", R"x(<symbol id="s"><line x2="10"/></symbol><use href="#s" x="5" y="5"/>)x"
                               R"x(<use href="#nowhere"/><use href="s"/>)x"),
                   true, {QStringLiteral("10")}),
            1);
  expectNear(doc()[0]->StartPt(), {5, 5}, 1e-4f, "moved by x and y");
  EXPECT_TRUE(messages().isEmpty());

  // A use element naming itself, the group holding it, or a group whose use element names
  // the first again: each is left out with one message, and the rest comes in.
  const struct {
    const char *content;
    int shapes;
    int leftOut;
  } cases[] = {
      {R"x(<use id="u" href="#u"/><line x2="10"/>)x", 1, 1},
      {R"x(<g id="a"><line x2="10"/><use href="#a" y="5"/></g>)x", 1, 1},
      {R"x(<g id="a"><line x2="10"/><use href="#b"/></g><g id="b"><line y1="5" x2="10" y2="5"/><use href="#a"/></g>)x", 2,
       2},
  };
  for (const auto &c : cases) {
    clearDocumentShapes(editor);
    ui.boxKeys.clear();
    ui.boxTexts.clear();
    ASSERT_EQ(import(svgFile("", c.content), false, {QStringLiteral("10")}), c.shapes) << c.content;
    EXPECT_EQ(messages(), QStringList{editor.tr(QStringLiteral("svgCyclicUses")).arg(c.leftOut)}) << c.content;
  }
}

TEST_F(SvgImport, ElementsThatAreNotReadLeaveTheRestComingIn) {
  ASSERT_EQ(import(fixture("browser_drawing.svg"), true, {QStringLiteral("90")}), 4 + 1 + 4 + 2)
      << "the turned rectangle, the symbol's line through its use element, the ellipse's four curves and the "
         "path's two lines";
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

// An Inkscape drawing with a hidden layer of old drafts, an icon's invisible frame and a
// flowed text whose frame rectangle no viewer draws: only the visible shapes come in,
// where the file puts them, and one message counts what was left out.
TEST_F(SvgImport, WhatNoViewerDrawsIsLeftOutAndCounted) {
  const std::string file = R"x(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     width="100mm" height="100mm" viewBox="0 0 100 100">
  <g inkscape:groupmode="layer" inkscape:label="Old drafts" style="display:none">
    <path d="M 0,0 L 500,500" style="fill:none;stroke:#000000"/>
    <rect x="-50" y="-50" width="10" height="10"/>
  </g>
  <g inkscape:groupmode="layer" inkscape:label="Cut">
    <rect x="-40" y="-40" width="200" height="200" style="opacity:0;fill:#ffffff"/>
    <rect x="10" y="20" width="30" height="40" style="fill:none;stroke:#000000;stroke-width:0.26"/>
    <circle cx="70" cy="50" r="5"/>
    <flowRoot><flowRegion><rect x="-80" y="0" width="20" height="10"/></flowRegion>
      <flowPara>Front panel</flowPara></flowRoot>
  </g>
</svg>)x";
  ASSERT_EQ(importAtOfferedWidth(file, true), 5);
  EXPECT_EQ(messages(), QStringList{editor.tr(QStringLiteral("svgHiddenLeftOut")).arg(4)});
  EXPECT_EQ(ui.inputInitials.first(), QStringLiteral("65")) << "the visible shapes' width";
  expectSides(linesOf(shapes()), {{10, 20}, {40, 20}, {40, 60}, {10, 60}}, true);
  const std::vector<TQN_Path *> all = shapes();
  const auto circle = std::find_if(all.begin(), all.end(), [](TQN_Path *s) { return s->isKind(TShapeKind::Ellipse); });
  ASSERT_NE(circle, all.end());
  expectNear((*circle)->Center(), {70, 50}, 1e-3f, "the circle");
}

// Each file holds a line that always comes in and the case's content; the lines that come
// in and the elements counted as left out.
TEST_F(SvgImport, StylesInheritedThroughGroupsDecideWhatIsDrawn) {
  const struct {
    const char *content;
    int lines;
    int leftOut;
  } cases[] = {
      {R"x(<line x2="5" display="none"/>)x", 1, 1},
      {R"x(<g style="display:none"><line x2="5"/><g><line y2="5"/></g></g>)x", 1, 2},
      {R"x(<line x2="5" style="fill:red; DISPLAY : None !important"/>)x", 1, 1},
      {R"x(<line x2="5" display="inline"/>)x", 2, 0},
      // A child sets visible again; a group's visibility draws nothing itself.
      {R"x(<g visibility="hidden"><line x2="5"/><line y2="5" style="visibility:visible"/></g>)x", 2, 1},
      {R"x(<line x2="5" style="visibility:collapse"/>)x", 1, 1},
      // A group's opacity acts on the group as a whole.
      {R"x(<g opacity="0"><line x2="5" opacity="1"/></g>)x", 1, 1},
      {R"x(<line x2="5" style="opacity:0%"/>)x", 1, 1},
      {R"x(<line x2="5" opacity="0.01"/>)x", 2, 0},
      {R"x(<g fill-opacity="0"><line x2="5" stroke-opacity="0"/><line y2="5"/></g>)x", 2, 1},
      {R"x(<flowRoot><flowRegion><rect width="5" height="5"/></flowRegion><flowPara>a</flowPara></flowRoot>)x", 1, 1},
      // The element a use element names inherits from the use element.
      {R"x(<defs><line id="h" x2="5" display="none"/><line id="v" y2="5"/></defs><use href="#h"/>)x"
       R"x(<use href="#v" visibility="hidden"/><use href="#v" display="none"/>)x",
       1, 3},
  };
  for (const auto &c : cases) {
    clearDocumentShapes(editor);
    ui.boxKeys.clear();
    ui.boxTexts.clear();
    EXPECT_EQ(import(svgFile("", std::string(R"x(<line x1="20" x2="30"/>)x") + c.content), true,
                     {QStringLiteral("10")}),
              c.lines)
        << c.content;
    const QStringList expected =
        c.leftOut ? QStringList{editor.tr(QStringLiteral("svgHiddenLeftOut")).arg(c.leftOut)} : QStringList{};
    EXPECT_EQ(messages(), expected) << c.content;
  }
}

// Texts whose characters, counted as often as use elements repeat them, pass the limit:
// refused before any glyph outline is made, the message naming the limit.
TEST_F(SvgImport, TextBeyondTheCharacterLimitIsRefusedBeforeItsOutlinesAreMade) {
  std::string fanOut = "<defs><text id=\"t0\">" + std::string(1000, 'W') + "</text>";
  for (int level = 1; level <= 4; ++level) {
    fanOut += "<g id=\"t" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) fanOut += "<use href=\"#t" + std::to_string(level - 1) + "\"/>";
    fanOut += "</g>";
  }
  fanOut += "</defs><use href=\"#t4\"/>";
  std::string manyTexts;
  for (int i = 0; i < 20'000; ++i) manyTexts += "<text y=\"" + std::to_string(i) + "\">" + std::string(100, 'W') + "</text>";
  const std::string limit = std::to_string(kSvgImportMostTextCharacters);
  for (const std::string &content :
       {fanOut, "<text>" + std::string(200'000, 'W') + "</text>", manyTexts,
        // Characters, not bytes: one more than the limit, in two-byte letters.
        "<text>" + [] {
          std::string s;
          for (std::int64_t i = 0; i <= kSvgImportMostTextCharacters; ++i) s += "\xC3\x9C";
          return s;
        }() + "</text>"}) {
    clearDocumentShapes(editor);
    addLine({0, 0}, {10, 0});
    ui.boxKeys.clear();
    ui.boxTexts.clear();
    const std::size_t undoBefore = undoStates();
    EXPECT_EQ(import(svgFile("", content), true, {QStringLiteral("10")}), 0);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoStates(), undoBefore);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QString::fromStdString(limit))) << messages()[0].toStdString();
  }
  // Half the limit in two-byte letters, used twice, comes in.
  clearDocumentShapes(editor);
  ui.boxKeys.clear();
  ui.boxTexts.clear();
  std::string half;
  for (std::int64_t i = 0; i < kSvgImportMostTextCharacters / 100; ++i) half += "\xC3\x9C";
  EXPECT_EQ(import(svgFile("", "<defs><text id=\"t\">" + half + "</text></defs><use href=\"#t\"/><use href=\"#t\" y=\"20\"/>"),
                   true, {QStringLiteral("10")}),
            2);
  EXPECT_TRUE(messages().isEmpty());
}

// Every element counts, groups too: a file at the limit comes in, one element more is
// refused with a message naming the limit, and so are 999,999 circles, counted from their
// tags before the file is read as XML (a file cut short after them is refused for its
// elements too). Tags in comments, CDATA sections and processing instructions are no
// elements; a UTF-16 file counts its elements as UTF-8 does.
TEST_F(SvgImport, TheElementLimitCountsEveryElementBeforeTheFileIsRead) {
  const auto groups = [](std::int64_t n) {
    std::string s;
    for (std::int64_t i = 0; i < n; ++i) s += "<g/>";
    return s;
  };
  // The text in UTF-16, low byte first, after its byte-order mark.
  const auto utf16 = [](const std::string &ascii) {
    std::string s = "\xFF\xFE";
    for (const char c : ascii) s += std::string{c, '\0'};
    return s;
  };
  // Far more circles than any drawing holds, each a shape of its own.
  std::string circles;
  for (int i = 0; i < 999'999; ++i)
    circles += "<circle cx=\"" + std::to_string(2 * (i % 500)) + "\" cy=\"" + std::to_string(2 * (i / 500)) + "\" r=\"0.5\"/>";
  const std::string hidden = "<!--" + groups(100) + "--><desc><![CDATA[" + groups(100) + "]]></desc><?note " +
                             groups(100) + "?>";
  const struct {
    const char *name;
    std::string svg;
    int shapes;
  } cases[] = {
      {"groups and a line at the limit", svgFile("", groups(kSvgImportMostElements - 1) + "<line x2=\"1\"/>"), 1},
      {"one group more", svgFile("", groups(kSvgImportMostElements) + "<line x2=\"1\"/>"), 0},
      {"999,999 circles", svgFile("", circles), 0},
      {"999,999 circles, cut short", svgFile("", circles).substr(0, 100 + circles.size() / 2), 0},
      {"tags that are no elements", svgFile("", groups(kSvgImportMostElements - 2) + hidden + "<line x2=\"1\"/>"), 1},
      {"UTF-16 at the limit", utf16(svgFile("", groups(kSvgImportMostElements - 1) + "<line x2=\"1\"/>")), 1},
      {"UTF-16, one group more", utf16(svgFile("", groups(kSvgImportMostElements) + "<line x2=\"1\"/>")), 0},
  };
  for (const auto &c : cases) {
    clearDocumentShapes(editor);
    ui.boxKeys.clear();
    ui.boxTexts.clear();
    EXPECT_EQ(import(c.svg, true, {QStringLiteral("10")}), c.shapes) << c.name;
    if (c.shapes == 0) {
      ASSERT_EQ(messages().size(), 1) << c.name;
      EXPECT_TRUE(messages()[0].contains(QString::number(kSvgImportMostElements))) << messages()[0].toStdString();
    } else {
      EXPECT_TRUE(messages().isEmpty()) << c.name << ": " << messages().join('|').toStdString();
    }
  }
}

// The size question in the unit the user works in: a logo 48 mm wide is offered as
// 48 in millimetres and as 1.889764 in inches, and the answer is read in that unit (in
// inches as a length box reads it: arithmetic and mixed numbers, a blank between two
// other numbers refused and asked again), in both modes.
TEST_F(SvgImport, TheWidthQuestionShowsAndTakesTheUnitShown) {
  const std::string file = svgFile(R"x(width="48mm" viewBox="0 0 48 20")x",
                                   R"x(<rect x="0" y="0" width="48" height="20"/><line x1="0" y1="10" x2="48" y2="10"/>)x");
  struct Case {
    bool inches;
    std::vector<const char *> answers;
    double widthMm;
  };
  const Case cases[] = {
      {false, {"48"}, 48},
      {false, {"50.8"}, 50.8},
      {false, {"2"}, 2},
      {false, {"30mm"}, 30},
      {false, {"1 1/2"}, 1},  // millimetres keep the first number of the answer
      {true, {"1.889764"}, 48},  // the offer confirmed: the width as measured
      {true, {"2"}, 2 * 25.4},
      {true, {"2 in"}, 2 * 25.4},
      {true, {"1 1/2"}, 1.5 * 25.4},
      {true, {"3 3/8"}, 3.375 * 25.4},
      {true, {"0.375"}, 0.375 * 25.4},
      {true, {"2 3/8+1"}, 3.375 * 25.4},
      {true, {"1/2 1", "0", "abc", "1 -1/2", "5/8"}, 0.625 * 25.4},
  };
  for (const Case &c : cases) {
    for (const bool split : {true, false}) {
      SCOPED_TRACE(std::string(c.inches ? "in " : "mm ") + c.answers.back() + (split ? " split" : " outline"));
      editor.changeOptions().SetUnitMode(c.inches ? umIN : umMM);
      clearDocumentShapes(editor);
      ui.inputPrompts.clear();
      std::vector<std::optional<QString>> answers;
      for (const char *a : c.answers) answers.emplace_back(QString::fromUtf8(a));
      ASSERT_GT(import(file, split, answers), 0);
      EXPECT_EQ(ui.inputInitials, QStringList(int(c.answers.size()), c.inches ? QStringLiteral("1.889764") : QStringLiteral("48")));
      EXPECT_EQ(ui.inputPrompts, QStringList(int(c.answers.size()), c.inches ? QStringLiteral("Specify the width of the SVG import in in")
                                                                           : QStringLiteral("Specify the width of the SVG import in mm")));
      float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
      for (TQN_Path *shape : shapes()) {
        const TRectF box = shape->Data().GetBounds();
        left = std::min(left, box.Left);
        right = std::max(right, box.Right);
      }
      EXPECT_NEAR(right - left, c.widthMm, 2e-5 * c.widthMm);
    }
  }
  editor.changeOptions().SetUnitMode(umMM);
}

}  // namespace quillon::test
