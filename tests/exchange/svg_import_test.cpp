// SVG import: the elements, transforms, width question and modes on small files written
// here, files that must be refused, the command, and a round trip through our own export.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/export.h"
#include "exchange/svg_import.h"
#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/shape_pieces.h"
#include "shell/deletion.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"

namespace quillon::test {

namespace {

std::string svgFile(const std::string &rootAttributes, const std::string &content) {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + content +
         "</svg>";
}

float length(TPointF a, TPointF b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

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
  EXPECT_NEAR(length(line->FStartPt, line->FEndPt), 50.0f, 1e-4f);
  EXPECT_TRUE(line->FSelected);
  EXPECT_EQ(undoStates(), undoBefore + 1);

  // Confirming the offered width keeps the viewBox factor's 100.
  clearDocumentShapes(editor);
  ASSERT_EQ(import(file, true, {QStringLiteral("100")}), 1);
  EXPECT_NEAR(length(doc()[0]->FStartPt, doc()[0]->FEndPt), 100.0f, 1e-4f);
}

// The imported shapes join a drawing in one step: on the active layer, crossing the
// shape already there, and undo and redo take them away and back whole.
TEST_F(SvgImport, ImportingBesideADrawingIsOneUndoStep) {
  TQN_Path *existing = addLine({0, 50}, {100, 50});
  takeUndoSnapshot(editor, QStringLiteral("line"));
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

  undo(editor);
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  redo(editor);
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
  EXPECT_NEAR(length(doc()[0]->FStartPt, doc()[0]->FEndPt), 60.0f, 1e-4f);
  // Scaled about the middle of the drawing, which stays where it was.
  EXPECT_NEAR(doc()[0]->FStartPt.X, -5.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FEndPt.X, 55.0f, 1e-4f);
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

// The transform patterns: what each text gives, or the identity with the warning.
struct TransformCase {
  const char *text;
  bool valid;
  TSvgTransform expected;
  friend std::ostream &operator<<(std::ostream &os, const TransformCase &c) { return os << c.text; }
};

class SvgImportTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(SvgImportTransform, ParsesExactlyTheFivePatterns) {
  const TransformCase &c = GetParam();
  TSvgTransform t;
  EXPECT_EQ(parseSvgTransform(c.text, t), c.valid);
  EXPECT_FLOAT_EQ(t.a, c.expected.a);
  EXPECT_FLOAT_EQ(t.b, c.expected.b);
  EXPECT_FLOAT_EQ(t.c, c.expected.c);
  EXPECT_FLOAT_EQ(t.d, c.expected.d);
  EXPECT_FLOAT_EQ(t.e, c.expected.e);
  EXPECT_FLOAT_EQ(t.f, c.expected.f);
}

INSTANTIATE_TEST_SUITE_P(
    SvgTransforms, SvgImportTransform,
    ::testing::Values(TransformCase{"matrix(1,2,3,4,5,6)", true, {1, 2, 3, 4, 5, 6}},
                      TransformCase{"matrix(1, -2.5, 3e1, 4E-1, 5, 6)", true, {1, -2.5f, 30, 0.4f, 5, 6}},
                      TransformCase{"matrix(1 2 3 4 5 6)", true, {1, 2, 3, 4, 5, 6}},
                      TransformCase{"translate(10,20)", true, {1, 0, 0, 1, 10, 20}},
                      TransformCase{"translate(-3.25, 7)", true, {1, 0, 0, 1, -3.25f, 7}},
                      TransformCase{"scale(2,3)", true, {2, 0, 0, 3, 0, 0}},
                      TransformCase{"skewX(45)", true, {1, 0, 1, 1, 0, 0}},
                      TransformCase{"skewY(45)", true, {1, 1, 0, 1, 0, 0}},
                      TransformCase{"rotate(30)", false, {}}, TransformCase{"translate(5)", false, {}},
                      TransformCase{"scale(2)", false, {}},
                      TransformCase{"translate(1,2) scale(2,2)", false, {}},
                      TransformCase{"translate(1 ,2)", false, {}}, TransformCase{" translate(1,2)", false, {}},
                      TransformCase{"scale(.5,1)", false, {}}, TransformCase{"scale(+2,1)", false, {}},
                      TransformCase{"matrix(1,2,3,4,5)", false, {}}, TransformCase{"", false, {}}));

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
  EXPECT_NEAR(doc()[0]->FStartPt.X, 0.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FEndPt.X, 10.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FEndPt.Y, 10.0f, 1e-4f);
}

TEST_F(SvgImport, AnUnsupportedTransformWarnsAndTheElementComesInUntransformed) {
  ASSERT_EQ(import(svgFile("", R"x(<line transform="rotate(30)" x1="0" y1="0" x2="10" y2="0"/>)x"), true,
                   {QStringLiteral("10")}),
            1);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning: Invalid transform string format: rotate(30)")});
  EXPECT_NEAR(doc()[0]->FEndPt.X, 10.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FEndPt.Y, 0.0f, 1e-4f);
}

TEST_F(SvgImport, AFileFullOfUnsupportedTransformsShowsTenWarningsAndACount) {
  std::string content;
  for (int i = 0; i < 25; ++i) content += R"x(<g transform="rotate(5)"><line x2="10"/></g>)x";
  ASSERT_EQ(import(svgFile("", content), false, {QStringLiteral("10")}), 1) << "25 identical lines leave one";
  ASSERT_EQ(messages().size(), 11);
  EXPECT_EQ(messages().last(), QStringLiteral("Warning: 15 more invalid transform strings were ignored."));
}

TEST_F(SvgImport, NestedTransformsApplyInnermostFirst) {
  // translate after scale: (1, 1) -> (2, 3) -> (12, 23).
  ASSERT_EQ(import(svgFile("", R"x(<g transform="translate(10,20)"><g transform="scale(2,3)">)x"
                               R"x(<line x1="0" y1="0" x2="1" y2="1"/></g></g>)x"),
                   true, {QStringLiteral("2")}),
            1);
  EXPECT_NEAR(doc()[0]->FStartPt.X, 10.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FStartPt.Y, 20.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FEndPt.X, 12.0f, 1e-4f);
  EXPECT_NEAR(doc()[0]->FEndPt.Y, 23.0f, 1e-4f);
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
  EXPECT_NEAR(s[0]->FStartPt.X, 10.0f, 1e-3f);
  EXPECT_NEAR(s[0]->FEndPt.X, 30.0f, 1e-3f);
  EXPECT_NEAR(s[4]->FEndPt.X, 96.0f, 1e-3f);
  for (TQN_Path *shape : s) EXPECT_FALSE(shape->FStartPt.exactlyEquals(shape->FEndPt));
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
  EXPECT_NEAR(round[0]->FCenter.X, 25.0f, 1e-3f);
  EXPECT_NEAR(round[0]->FCenter.Y, 10.0f, 1e-3f);
  EXPECT_NEAR(round[0]->FWidth, 5.0f, 1e-3f);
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
                               R"x(<g><line y1="3" x2="1" y2="3"/></g></g><defs><line y1="4" x2="1" y2="4"/></defs>)x"),
                   true, {QStringLiteral("1")}),
            5)
      << "shapes inside defs come in too";
  const std::vector<TQN_Path *> s = shapes();
  EXPECT_NE(s[0]->FGroupID, s[1]->FGroupID);
  EXPECT_EQ(s[1]->FGroupID, s[2]->FGroupID);
  EXPECT_NE(s[3]->FGroupID, s[1]->FGroupID);
  EXPECT_NE(s[4]->FGroupID, s[0]->FGroupID);
}

TEST_F(SvgImport, TextsLandAtTheirTransformedOrigin) {
  ASSERT_EQ(import(svgFile("", R"x(<line x2="100"/><g transform="translate(10,20)"><text x="50" y="50">AB</text></g>)x"
                               R"x(<text><tspan>skipped</tspan></text>)x"),
                   true, {QStringLiteral("100")}),
            2);
  const std::vector<TQN_Path *> s = shapes();
  ASSERT_TRUE(s[0]->isKind(TShapeKind::Text));
  EXPECT_EQ(s[0]->FText, QStringLiteral("AB"));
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
      {"NothingReadable", svgFile("", R"x(<image href="x.png"/><ellipse rx="5" ry="3"/>)x")},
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
  EXPECT_NEAR(length(doc()[0]->FStartPt, doc()[0]->FEndPt), 20.0f, 1e-4f);
}

TEST_F(SvgImport, AVerticalLineComesInAtItsOwnSizeWithoutTheQuestion) {
  ASSERT_EQ(import(svgFile("", R"x(<line x1="3" y1="0" x2="3" y2="7"/>)x"), true, {}), 1);
  EXPECT_TRUE(ui.inputInitials.isEmpty());
  EXPECT_NEAR(length(doc()[0]->FStartPt, doc()[0]->FEndPt), 7.0f, 1e-4f);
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
      expected.push_back({s->FStartPt, s->FEndPt});
    else if (s->isKind(TShapeKind::Bezier))
      expected.push_back({s->FStartPt, s->FBezierCp1, s->FBezierCp2, s->FEndPt});
    else if (s->isKind(TShapeKind::Ellipse))
      expected.push_back({s->FCenter, {s->FWidth, s->FHeight}});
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
  ASSERT_GT(exportVisibleShapes(editor, path, false, true, false, QStringLiteral("SVG"), {}), 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();

  clearDocumentShapes(editor);
  ui.inputAnswers.clear();
  ui.inputInitials.clear();
  // The offered width (asked first and cancelled) confirmed: the drawing keeps its size
  // and place.
  ui.inputAnswers.push_back(std::nullopt);
  ASSERT_EQ(importSVGText(editor, bytes.toStdString(), true), 0);
  ASSERT_EQ(ui.inputInitials.size(), 1);
  ASSERT_EQ(import(bytes.toStdString(), true, {ui.inputInitials.first()}), static_cast<int>(expected.size()));
  std::vector<std::vector<TPointF>> got;
  for (TQN_Path *s : doc()) {
    if (s->isKind(TShapeKind::Line))
      got.push_back({s->FStartPt, s->FEndPt});
    else if (s->isKind(TShapeKind::Bezier))
      got.push_back({s->FStartPt, s->FBezierCp1, s->FBezierCp2, s->FEndPt});
    else if (s->isKind(TShapeKind::Ellipse))
      got.push_back({s->FCenter, {s->FWidth, s->FHeight}});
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
}


// Files as other programs write them (tests/fixtures/svg_import), rendered by
// rsvg-convert at 40 pixels per millimetre: the imported drawing, scaled to the width
// rsvg-convert draws, is as high as rsvg-convert draws it. The tolerance is 0.05 mm plus
// one pixel at each side for the rendering's edge.
struct RenderedCase {
  const char *file;
  bool millimetres;  // the root's width is in mm, so the offered width is the true one
  friend std::ostream &operator<<(std::ostream &os, const RenderedCase &c) { return os << c.file; }
};

class SvgImportRendered : public SvgImport, public ::testing::WithParamInterface<RenderedCase> {};

TEST_P(SvgImportRendered, TheImportedBoxEqualsTheRenderedOne) {
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const QString file = QStringLiteral(QUILLON_FIXTURES_DIR "/svg_import/") + QString::fromLatin1(GetParam().file);
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("out.png"));
  constexpr double kPixelsPerMm = 40.0;
  QProcess p;
  p.start(rsvg, {QStringLiteral("-d"), QStringLiteral("1016"), QStringLiteral("-p"), QStringLiteral("1016"),
                 QStringLiteral("-o"), png, file});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, left) << "nothing was drawn";
  const double width = (right - left + 1) / kPixelsPerMm, height = (bottom - top + 1) / kPixelsPerMm;

  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ASSERT_GT(import(f.readAll().toStdString(), true, {QString::number(width, 'f', 4)}), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  for (TQN_Path *s : doc()) {
    TPathData outline = s->Data();
    outline.Flatten(0.01f);
    for (const TPathPoint &e : outline.Points()) {
      minX = std::min(minX, double(e.Point.X));
      maxX = std::max(maxX, double(e.Point.X));
      minY = std::min(minY, double(e.Point.Y));
      maxY = std::max(maxY, double(e.Point.Y));
    }
  }
  const double tolerance = 0.05 + 2.0 / kPixelsPerMm;
  EXPECT_NEAR(maxX - minX, width, tolerance);
  EXPECT_NEAR(maxY - minY, height, tolerance);
  if (GetParam().millimetres) {
    EXPECT_NEAR(ui.inputInitials.first().toDouble(), width, tolerance) << "the offered width";
  }
}

INSTANTIATE_TEST_SUITE_P(SvgFiles, SvgImportRendered,
                         ::testing::Values(RenderedCase{"inkscape_groups_mm.svg", true},
                                           RenderedCase{"arcs_every_flag_cm.svg", false},
                                           RenderedCase{"circles_rects_in.svg", false},
                                           RenderedCase{"laser_cutter_pt.svg", false}));

TEST_F(SvgImport, ElementsThatAreNotReadLeaveTheRestComingIn) {
  QFile f(QStringLiteral(QUILLON_FIXTURES_DIR "/svg_import/browser_unsupported.svg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  ASSERT_EQ(import(f.readAll().toStdString(), true, {QStringLiteral("90")}), 4 + 1 + 2)
      << "the rectangle, the symbol's line and the path's two lines";
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning: Invalid transform string format: rotate(15 50 25)")});
}

}  // namespace quillon::test
