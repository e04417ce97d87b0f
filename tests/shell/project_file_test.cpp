#include "shell/project_file.h"
#include "tools/document_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "model/intersection.h"
#include "model/tracing_image.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "exchange/repository_commands.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/text_limit.h"
#include "render/paint.h"
#include "model/draw_palette.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/tracing_image_list.h"
#include "shell/undo.h"
#include "model/pricking_iron.h"
#include "support/editor_fixture.h"
#include "tools/draw_tools.h"
#include "support/scripted_ui.h"
#include "support/test_env.h"
#include "support/text_shape_limit.h"

namespace quillon {
namespace {

using test::EditorTest;
using test::TScriptedUi;

QString documentPath(const QString &name) { return QDir(test::testDocumentsDir()).filePath(name); }

QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

std::vector<std::string> keysOf(const TJson &object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

class ProjectFileTest : public EditorTest {
 protected:
  ProjectFileTest() { test::dropIronGroups(editor); }
  // An edit dated after the last save, then an auto-save tick into the document: the write
  // starts on a worker, fails, and says so once on the status line.
  void expectAutoSaveIntoTheDocumentFails() {
    doc().LastChangeTime = doc().LastOperatedTime = doc().LastSavedTime + 1.0 / 86400.0;
    editor.changeOptions().UseAutoSave = true;
    ui.statusTexts.clear();
    EXPECT_TRUE(autoSaveTick(editor, doc().LastOperatedTime + 3.0 / 86400.0));
    EXPECT_FALSE(waitForAutoSave(editor));
    ASSERT_EQ(ui.statusTexts.size(), 1);
    EXPECT_TRUE(ui.statusTexts[0].startsWith(kAutosaveFailedText));
  }
  std::unique_ptr<TQN_Path> newShape(int palette = 0) {
    return std::make_unique<TQN_Path>(palette, 0xFFFFFFFF, 1.5f, TStrokeDash::Solid, doc().getNextID());
  }
  TQN_Path *addCircle(TPointF c, float d, int layer = 0) {
    std::unique_ptr<TQN_Path> s = newShape(1);
    s->drawEllipsePath(c, d, d);
    return editor.doc().add(std::move(s), layer);
  }
  TQN_Path *addBezier(TPointF a, TPointF c1, TPointF c2, TPointF b, int layer = 0) {
    std::unique_ptr<TQN_Path> s = newShape(2);
    s->drawBezierPath(a, c1, c2, b);
    return editor.doc().add(std::move(s), layer);
  }
  // An iron group of the window with that blade and pitch.
  TPrickingIron *addIronGroup(const char *blade, float pitch, const char *name) {
    auto group = std::make_unique<TPrickingIronGroup>(false);
    group->PrickingIron->BladeType = blade;
    group->PrickingIron->Pitch = pitch;
    group->PrickingIron->Name = name;
    editor.prickingIronFile().addGroup(std::move(group));
    return editor.prickingIronFile().groups().back()->PrickingIron.get();
  }
  // A document with a bit of everything the file holds.
  void buildSampleDocument() {
    doc().Memo = QStringLiteral("Gürtel ✓ / \"quoted\"\r\nsecond line");
    doc().SetLayerName(0, QStringLiteral("Basis ä"));
    doc().addLayer(3, QStringLiteral("Stitching"), false);
    doc().SetIsIndependentLayer(3, true);
    doc().addLayer(1, QStringLiteral("Cut"), true);
    addLine({0.0f, 0.0f}, {40.0f, 0.0f});
    addLine({20.0f, -10.0f}, {20.0f, 10.0f}, 1);
    addCircle({60.0f, 20.0f}, 12.5f, 1);
    addBezier({0.0f, 30.0f}, {10.0f, 40.0f}, {20.0f, 20.0f}, {30.0f, 30.0f});
    TQN_Path *h1 = addHole({5.0f, 5.0f}, 3);
    TQN_Path *h2 = addHole({9.0f, 5.0f}, 3);
    TPrickingIron *iron = addIronGroup("D", 3.85f, "Diamond 3.85");
    h1->setPrickingIron(iron);
    h2->setPrickingIron(iron);
    h1->FNextStitchID = h2->ID();
    h2->FPrevStitchID = h1->ID();
    doc().PrintOffset() = {{0.0f, 0.0f}, {180.25f, -12.5f}};
    doc().PrintTarget() = {true, false};
    doc().PrintScalePos() = {0, 3};
    for (TQN_Path *s : doc()) editor.beginEdit().computeRecords(s);
    commandFinished(editor);
  }
  // The open document, to check that a failed open left it alone.
  struct TSnapshot {
    TShapeList *List;
    std::vector<TQN_Path *> Shapes;
    QString FileName;
    bool Changed;
    std::size_t UndoStates;
    int Intersections;
  };
  TSnapshot snapshot() {
    return {&editor.doc().PathList(), doc().Items(), editor.fileName(), doc().IsChanged, undoStates(),
            editor.doc().intersections().Count()};
  }
};

// ---------------------------------------------------------------------------------
// Writing

TEST_F(ProjectFileTest, SavedFileIsOneBomLineEndingInCrLfWithEscapesAndMembersInOrder) {
  buildSampleDocument();
  editor.setFileName(documentPath("sample.qnd"));
  ASSERT_TRUE(saveProject(editor));

  const QByteArray bytes = readBytes(documentPath("sample.qnd"));
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  const QByteArray body = bytes.mid(3, bytes.size() - 5);
  EXPECT_FALSE(body.contains('\r'));
  EXPECT_FALSE(body.contains('\n'));
  for (char c : body) ASSERT_GE(static_cast<signed char>(c), 0x20) << "byte above 127 or control";

  // Escapes: non-ASCII as upper-case \u, "/" and the line break of the memo escaped.
  EXPECT_TRUE(body.contains(R"("memo":"G\u00FCrtel \u2713 \/ \"quoted\"\r\nsecond line")")) << body.left(200).data();
  // Members and their order, worked out from the document above.
  EXPECT_TRUE(body.startsWith(R"({"meta":{"file_type":"Quillon","version":"3.7.9","memo":)"));
  EXPECT_TRUE(body.contains(R"("layers":[{"id":0,"chk":"-1","nam":"Basis \u00E4","indp":"0"},)"
                            R"({"id":3,"chk":"0","nam":"Stitching","indp":"-1"},)"
                            R"({"id":1,"chk":"-1","nam":"Cut","indp":"0"}],"shapes":[{"id":")"));
  EXPECT_TRUE(body.endsWith(R"(],"backdrops":[],"printareas":[{"offset":[0.0,0.0],"target":true,"scalepos":0},)"
                            R"({"offset":[180.25,-12.5],"target":false,"scalepos":3}]})"));
  const TJson root = parseJsonText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  EXPECT_EQ(keysOf(root), (std::vector<std::string>{"meta", "layers", "shapes", "backdrops", "printareas"}));
  ASSERT_EQ(root["shapes"].size(), 6u);
  EXPECT_EQ(root["shapes"][4]["pr"], (TJson{{"bt", "D"}, {"p", "3.84999990463257"}}));

  // After the save: named, unchanged, told on the status line.
  EXPECT_EQ(ui.caption, "sample.qnd - Quillon ver3.7.9");
  EXPECT_FALSE(doc().IsChanged);
  EXPECT_EQ(ui.statusTexts.last(), "Saved sample.qnd");
  EXPECT_GT(doc().LastSavedTime, 0.0);
}

TEST_F(ProjectFileTest, SaveOpenSaveGivesIdenticalBytesAndTheSameDocument) {
  buildSampleDocument();
  editor.setFileName(documentPath("first.qnd"));
  ASSERT_TRUE(saveProject(editor));
  const int shapes = doc().Count();

  TScriptedUi ui2;
  TEditor second(ui2, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  // The groups of the second window hold the same iron.
  test::dropIronGroups(second);
  auto group = std::make_unique<TPrickingIronGroup>(false);
  group->PrickingIron->BladeType = "D";
  group->PrickingIron->Pitch = 3.85f;
  second.prickingIronFile().addGroup(std::move(group));
  ASSERT_TRUE(openProject(second, documentPath("first.qnd")));
  EXPECT_EQ(second.doc().PathList().Count(), shapes);
  EXPECT_GT(second.doc().intersections().Count(), 0);
  EXPECT_EQ(second.doc().PathList().Layers(), (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(second.doc().PathList().Memo, doc().Memo);
  EXPECT_EQ(second.doc().PathList().Items()[4]->PrickingIron(), second.prickingIronFile().groups()[0]->PrickingIron.get());

  second.setFileName(documentPath("second.qnd"));
  ASSERT_TRUE(saveProject(second));
  EXPECT_EQ(readBytes(documentPath("second.qnd")), readBytes(documentPath("first.qnd")));
}

TEST_F(ProjectFileTest, SaveAsAsksForANameAndAddsTheExtension) {
  addLine({0.0f, 0.0f}, {5.0f, 0.0f});
  commandFinished(editor);

  // Cancelling the dialog leaves the document changed and untitled. The dialog opened in
  // the Documents folder, not in the folder the program was started from.
  EXPECT_FALSE(saveProject(editor));
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_EQ(ui.savePropositions, QStringList{test::testDocumentsDir()});

  ui.fileAnswers = {documentPath("belt")};
  EXPECT_TRUE(saveProject(editor));
  EXPECT_EQ(editor.fileName(), documentPath("belt.qnd"));
  EXPECT_TRUE(QFile::exists(documentPath("belt.qnd")));
  EXPECT_FALSE(doc().IsChanged);
  EXPECT_EQ(ui.caption, "belt.qnd - Quillon ver3.7.9");
  // A titled document proposes its own name without the extension, in its folder.
  ui.fileAnswers = {};
  EXPECT_FALSE(saveProjectAs(editor));
  EXPECT_EQ(ui.savePropositions.last(), documentPath("belt"));
}

// A snapshot (what an auto-save writes on a worker) gives the bytes of the document as
// it stood, whether its shapes share the undo history's copies or had to be copied.
TEST_F(ProjectFileTest, ASnapshotWritesTheDocumentAsItStoodWhenTaken) {
  struct TCase {
    const char *Name;
    std::function<void()> Change;  // after the undo state of the sample document
    int SharedCopies;             // of the 6 shapes
  };
  const std::vector<TCase> cases = {
      {"no change since the undo state", [] {}, 6},
      {"one shape changed", [&] { doc()[2]->FColor = 0xFF00FF00; }, 5},
      {"one shape added", [&] { addLine({1.0f, 2.0f}, {3.0f, 4.0f}, 1); }, 6},
      {"a shape inserted at the front",
       [&] {
         auto s = newShape();
         s->drawLinePath({-5.0f, 0.0f}, {-5.0f, 8.0f});
         editor.doc().insert(0, std::move(s));
       },
       0},
      {"a document without undo history", [&] { clearUndoHistory(editor); }, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    editor.doc().clear();
    clearUndoHistory(editor);
    buildSampleDocument();
    c.Change();
    TProjectSnapshot snapshot = takeProjectSnapshot(editor);
    const QByteArray bytes = projectFileBytes(editor);
    EXPECT_EQ(projectFileBytes(snapshot), bytes);
    int shared = 0;
    for (const auto &copy : snapshot.Shapes)
      for (const TUndoState &state : editor.FUndoStore.FUndoList)
        for (const auto &stored : state.Shapes) shared += copy == stored ? 1 : 0;
    EXPECT_EQ(shared, c.SharedCopies);

    // Later changes to the document leave the snapshot as it was taken.
    doc()[0]->FColor = 0xFF0000FF;
    doc().Memo = QStringLiteral("changed");
    doc().SetLayerName(0, QStringLiteral("renamed"));
    doc().PrintTarget()[0] = false;
    editor.doc().remove(doc()[1]);
    EXPECT_NE(projectFileBytes(editor), bytes);
    EXPECT_EQ(projectFileBytes(snapshot), bytes);
  }
}

// Save and auto-save write a snapshot: a picture not encoded yet is encoded into the
// snapshot's copy of its image, and the text comes back to the document's image, so that
// the next write reuses it (the very same text, not encoded again). An image whose picture
// was replaced meanwhile takes nothing.
TEST_F(ProjectFileTest, APictureEncodedForASnapshotIsReusedByTheNextWrite) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(qRgb(200, 120, 40));
  const auto addImage = [&] {
    auto image = std::make_unique<TBackdrop>();
    image->setBitmap(picture);
    editor.tracingImages().FBackdrops.push_back(std::move(image));
    return editor.tracingImages().FBackdrops.back().get();
  };
  struct TCase {
    const char *Name;
    std::function<void()> Write;
  };
  const QString file = documentPath(QStringLiteral("picture.qnd"));
  const std::vector<TCase> cases = {
      {"save", [&] { writeProjectFile(editor, 1.0); }},
      {"auto-save",
       [&] {
         doc().IsChanged = true;
         doc().LastChangeTime = doc().LastOperatedTime = doc().LastSavedTime + 1.0 / 86400.0;
         ASSERT_TRUE(autoSaveTick(editor, doc().LastOperatedTime + 3.0 / 86400.0));
         ASSERT_TRUE(waitForAutoSave(editor));
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    editor.tracingImages().clear();
    editor.setFileName(file);
    editor.changeOptions().UseAutoSave = true;
    TBackdrop *image = addImage();
    ASSERT_TRUE(image->Base64ZippedBitmap().isEmpty());
    c.Write();
    const QByteArray text = image->Base64ZippedBitmap();
    ASSERT_FALSE(text.isEmpty());
    // The file writes "/" and line ends escaped.
    QByteArray written = text.left(400);
    written.replace("/", "\\/").replace("\r\n", "\\r\\n");
    EXPECT_TRUE(readBytes(file).contains(written));
    c.Write();
    EXPECT_EQ(image->Base64ZippedBitmap().constData(), text.constData());

    // A picture replaced while the write ran keeps no text of the old one.
    TProjectSnapshot snapshot = takeProjectSnapshot(editor);
    image->setBitmap(picture.copy());
    projectFileBytes(snapshot);
    keepEncodedPictures(editor, snapshot);
    EXPECT_TRUE(image->Base64ZippedBitmap().isEmpty());
  }
}

TEST_F(ProjectFileTest, AFailedWriteIsShownAndLeavesTheDocumentChanged) {
  addLine({0.0f, 0.0f}, {5.0f, 0.0f});
  commandFinished(editor);
  ui.fileAnswers = {documentPath("no/such/folder/belt.qnd")};
  EXPECT_FALSE(saveProjectAs(editor));
  EXPECT_EQ(ui.boxKeys.last(), kSaveErrorKey);
  EXPECT_TRUE(doc().IsChanged);
  // Save As keeps the new name although the write failed.
  EXPECT_EQ(editor.fileName(), documentPath("no/such/folder/belt.qnd"));
}

// ---------------------------------------------------------------------------------
// Reading and its repairs (tests/fixtures/documents/repairs.qnd; the comments in the
// expectations give the shape of the file each one checks)

class ProjectFileRepairs : public ProjectFileTest {
 protected:
  void SetUp() override {
    path = test::fixturePath(QStringLiteral("documents/repairs.qnd"));
    ASSERT_TRUE(openProject(editor, path));
  }
  TQN_Path *shape(int i) { return doc()[i]; }
  QString path;
};

TEST_F(ProjectFileRepairs, OpensNamedUnchangedWithOneUndoState) {
  EXPECT_EQ(editor.fileName(), path);
  EXPECT_EQ(ui.caption, "repairs.qnd - Quillon ver3.7.9");
  EXPECT_FALSE(doc().IsChanged);
  EXPECT_EQ(doc().LastChangeTime, 0.0);
  EXPECT_EQ(doc().LastSavedTime, 0.0);
  EXPECT_EQ(undoStates(), 1u);
  EXPECT_EQ(doc().Memo, QStringLiteral("Gürtel ✓"));
  // The line without ID, from (40, 50) to (60, 50), crosses the circle of diameter 10
  // about (50, 50) at both sides; the curves lie on a hidden layer and meet nothing.
  ASSERT_EQ(editor.doc().intersections().Count(), 2);
  for (const TIntersection *ict : editor.doc().intersections()) {
    EXPECT_EQ(std::set<int>({ict->FPath1->ID(), ict->FPath2->ID()}), std::set<int>({8, 46}));
    EXPECT_NEAR(std::fabs(ict->FPoint.X - 50.0f), 5.0f, 0.01f);
  }
}

TEST_F(ProjectFileRepairs, DropsLinesWithoutLengthAndRenumbersRepeatedAndMissingIds) {
  // File: line 5, line 5, two zero-length lines 7, circle-like ellipse 8, ellipse 9
  // (group 40) that becomes four curves, holes 10 and 11, line -1, line 12, line 13.
  ASSERT_EQ(doc().Count(), 12);
  std::vector<int> ids;
  for (const TQN_Path *s : doc()) ids.push_back(s->ID());
  // The counter starts above the largest ID or group ID (40); renumbered shapes follow
  // in file order: the second line 5, the four curves, the line without ID.
  EXPECT_EQ(ids, (std::vector<int>{5, 41, 8, 42, 43, 44, 45, 10, 11, 46, 12, 13}));
  EXPECT_EQ(doc().LastID, 46);
  for (const TQN_Path *s : doc()) EXPECT_FALSE(s->isKind(TShapeKind::Line) && s->StartPt().exactlyEquals(s->EndPt()));
  // The first line's end, stored at 10.00004, is rounded to 0.0001 mm.
  EXPECT_EQ(shape(0)->EndPt().X, 10.0f);
}

// IDs and group IDs near the top of the 32-bit range are renumbered like repeated ones, so
// the counter that issues the next IDs cannot overflow; a group keeps its members together
// and the sewing links follow a hole's new ID.
TEST_F(ProjectFileTest, IdsNearTheTopOfThe32BitRangeAreRenumbered) {
  const int top = std::numeric_limits<int>::max();
  const auto shapeObject = [](TQN_Path &s, int id, int group) {
    s.updateId(id);
    s.FGroupID = group;
    return s.toJson();
  };
  TQN_Path a(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 0), b(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 0);
  a.drawLinePath({0, 0}, {10, 0});
  b.drawLinePath({0, 5}, {10, 5});
  TQN_Path h1(36, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 0), h2(36, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 0);
  for (TQN_Path *h : {&h1, &h2}) {
    h->drawDotPath({float(h == &h2) * 4.0f, 20.0f}, 0.5f);
    h->FShapeType = TShapeKind::Hole;
  }
  h1.FNextStitchID = top - 2;
  h2.FPrevStitchID = 7;
  TJson shapes = TJson::array();
  shapes.push_back(shapeObject(a, top, top - 1));
  shapes.push_back(shapeObject(b, 9, top - 1));
  shapes.push_back(shapeObject(h1, 7, 0));
  shapes.push_back(shapeObject(h2, top - 2, 0));
  TJson root = TJson::object();
  root["shapes"] = shapes;
  writeBytes(documentPath("large_ids.qnd"), QByteArray::fromStdString(writeJsonText(root)));

  ASSERT_TRUE(openProject(editor, documentPath("large_ids.qnd")));
  ASSERT_EQ(doc().Count(), 4);
  TQN_Path *lineA = doc()[0], *lineB = doc()[1], *hole1 = doc()[2], *hole2 = doc()[3];
  EXPECT_EQ(lineB->ID(), 9);
  EXPECT_EQ(hole1->ID(), 7);
  for (const TQN_Path *s : doc()) EXPECT_LT(s->ID(), top / 2) << s->ID();
  EXPECT_GT(lineA->FGroupID, 0);
  EXPECT_LT(lineA->FGroupID, top / 2);
  EXPECT_EQ(lineA->FGroupID, lineB->FGroupID);
  EXPECT_EQ(hole1->FNextStitchID, hole2->ID());
  EXPECT_EQ(hole2->FPrevStitchID, hole1->ID());
  std::set<int> ids;
  for (const TQN_Path *s : doc()) ids.insert(s->ID());
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_FALSE(ids.count(lineA->FGroupID));
  const int next = doc().getNextID();
  EXPECT_GT(next, *ids.rbegin());
  EXPECT_GT(next, lineA->FGroupID);
}

TEST_F(ProjectFileRepairs, KeepsNearCirclesAndTurnsOtherEllipsesIntoFourCurves) {
  EXPECT_TRUE(shape(2)->isKind(TShapeKind::Ellipse));  // 10 by 10.005
  // 20 by 10 about (80, 50): four quarter curves from the bottom point, on the ellipse's
  // own layer with its line type, pen and group.
  const TPointF ends[4] = {{90.0f, 50.0f}, {80.0f, 45.0f}, {70.0f, 50.0f}, {80.0f, 55.0f}};
  TPointF start{80.0f, 55.0f};
  for (int i = 0; i < 4; ++i) {
    const TQN_Path *c = shape(3 + i);
    SCOPED_TRACE(i);
    EXPECT_TRUE(c->isKind(TShapeKind::Bezier));
    EXPECT_EQ(c->FLayerID, 2);
    EXPECT_EQ(c->FPalletIndex, 4);
    EXPECT_EQ(c->FColor, 0xFFEE82EEu);
    EXPECT_FLOAT_EQ(c->FThickness, 2.5f);
    EXPECT_EQ(c->FDash, TStrokeDash::Dash);
    EXPECT_EQ(c->FGroupID, 40);
    EXPECT_NEAR(c->StartPt().X, start.X, 1e-4);
    EXPECT_NEAR(c->StartPt().Y, start.Y, 1e-4);
    EXPECT_NEAR(c->EndPt().X, ends[i].X, 1e-4);
    EXPECT_NEAR(c->EndPt().Y, ends[i].Y, 1e-4);
    start = ends[i];
  }
  // The first handle lies 4/3 tan(22.5 deg) of the x radius right of the start.
  EXPECT_NEAR(shape(3)->BezierCp1().X, 80.0 + 10.0 * 0.5522847498, 1e-4);
  EXPECT_NEAR(shape(3)->BezierCp1().Y, 55.0, 1e-4);
}

TEST_F(ProjectFileRepairs, HolesGetLineType37AndAFarHoleComesBackToTheOrigin) {
  const TQN_Path *far = shape(7);
  const TQN_Path *near = shape(8);
  ASSERT_TRUE(far->isKind(TShapeKind::Hole));
  EXPECT_EQ(far->FPalletIndex, kStitchingHolePaletteIndex);
  EXPECT_EQ(near->FPalletIndex, kStitchingHolePaletteIndex);  // stored with line type 3
  EXPECT_TRUE(far->Center().exactlyEquals({0.0f, 0.0f}));
  EXPECT_TRUE(far->StartPt().exactlyEquals({0.0f, 0.0f}));
  EXPECT_TRUE(far->EndPt().exactlyEquals({0.0f, 0.0f}));
  const TRectF box = far->Data().GetBounds();
  EXPECT_EQ(box, TRectF(0.0f, 0.0f, 10.0f, 10.0f));
  EXPECT_TRUE(near->Center().exactlyEquals({20.0f, 20.0f}));
}

TEST_F(ProjectFileRepairs, FindsTheLineTypeOfAShapeWithoutOne) {
  // Line 12 has no line-type index; violet and dotted is line type #05 on the dark canvas
  // (#38 has the same colour, dashed).
  EXPECT_EQ(shape(10)->ID(), 12);
  EXPECT_EQ(shape(10)->FPalletIndex, 4);
  EXPECT_EQ(shape(0)->FPalletIndex, 2);
}

TEST_F(ProjectFileRepairs, ReadsLayersAndRestoresALayerOnlyAShapeNames) {
  EXPECT_EQ(doc().Layers(), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(doc().GetLayerName(0), "Base");
  EXPECT_EQ(doc().GetLayerName(2), "Hidden");
  EXPECT_TRUE(doc().GetlayerVisible(0));
  EXPECT_FALSE(doc().GetlayerVisible(2));   // "chk": false
  EXPECT_TRUE(doc().GetIsIndependentLayer(2));  // "indp": "true"
  EXPECT_EQ(doc().GetLayerName(5), "Layer 6");
  EXPECT_TRUE(doc().GetlayerVisible(5));
}

TEST_F(ProjectFileRepairs, ReadsThePrintPages) {
  ASSERT_EQ(doc().PrintOffset().size(), 2u);
  EXPECT_TRUE(doc().PrintOffset()[1].exactlyEquals({210.5f, -3.25f}));
  EXPECT_EQ(doc().PrintTarget(), (std::vector<bool>{true, false}));
  EXPECT_EQ(doc().PrintScalePos(), (std::vector<int>{0, 2}));
}

TEST_F(ProjectFileTest, DocumentWithoutLayersOrPagesGetsTheDefaultOnes) {
  const QString file = documentPath("bare.qnd");
  writeBytes(file, R"({"shapes":[]})");
  ASSERT_TRUE(openProject(editor, file));
  EXPECT_EQ(doc().Layers(), (std::vector<int>{0}));
  EXPECT_TRUE(doc().GetlayerVisible(0));
  EXPECT_EQ(doc().PrintOffset().size(), 1u);

  writeBytes(file, R"({"layers":[],"printareas":[]})");
  ASSERT_TRUE(openProject(editor, file));
  EXPECT_EQ(doc().Layers(), (std::vector<int>{0}));
  EXPECT_EQ(doc().PrintOffset().size(), 1u);
}

TEST_F(ProjectFileTest, AStitchingLineFindsItsIronByBladeAndPitch) {
  TQN_Path *hole = addHole({1.0f, 1.0f});
  const TJson element = hole->toJson();
  const auto ironFor = [&](const TJson &pr) {
    TJson e = element;
    e["pr"] = pr;
    TJson root = TJson::object();
    root["shapes"] = TJson::array({e});
    auto content = readProjectContent(editor, writeJsonText(root));
    return content->Document->PathList().Items().at(0)->PrickingIron();
  };
  // No diamond group at all: an iron of its own, named after the pitch.
  TPrickingIron *own = ironFor({{"bt", "D"}, {"p", 3.85}});
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Name, "Unknown 3.85mm");
  EXPECT_EQ(own->BladeType, "D");
  EXPECT_FLOAT_EQ(own->Pitch, 3.85f);

  addIronGroup("F", 3.85f, "French 3.85");
  TPrickingIron *d4 = addIronGroup("D", 4.0f, "Diamond 4");
  TPrickingIron *d385 = addIronGroup("D", 3.85f, "Diamond 3.85");
  EXPECT_EQ(ironFor({{"bt", "D"}, {"p", "3.84999990463257"}}), d385);  // exactly that pitch
  EXPECT_EQ(ironFor({{"bt", "D"}, {"p", 2.7}}), d4);                   // else the first diamond
  EXPECT_EQ(ironFor({{"bt", "D"}, {"p", 4}}), d4);
}

TEST_F(ProjectFileTest, DuplicatesAreRemovedOnOpenAndCounted) {
  addLine({0.0f, 0.0f}, {10.0f, 0.0f});
  addLine({0.0f, 0.0f}, {10.0f, 0.0f});
  addLine({10.0f, 0.0f}, {0.0f, 0.0f});  // the same line the other way round
  addLine({0.0f, 0.0f}, {10.0f, 0.0f}, 1);  // on another layer: not a duplicate
  editor.setFileName(documentPath("dups.qnd"));
  ASSERT_TRUE(saveProject(editor));
  ASSERT_TRUE(openProject(editor, documentPath("dups.qnd")));
  EXPECT_EQ(doc().Count(), 2);
  EXPECT_EQ(editor.loadReport().duplicatesRemoved(), 2);
  ASSERT_TRUE(saveProject(editor));
  EXPECT_EQ(editor.loadReport().duplicatesRemoved(), 0);
}

// ---------------------------------------------------------------------------------
// Files that are no documents

struct TBadFile {
  const char *Name;
  QByteArray Bytes;  // empty: the fixture of that name
};

class ProjectFileBadFiles : public ProjectFileTest, public ::testing::WithParamInterface<TBadFile> {};

TEST_P(ProjectFileBadFiles, OpenNothingAndLeaveTheOpenDocumentAlone) {
  const TBadFile &bad = GetParam();
  QString file = test::fixturePath(QStringLiteral("documents/") + QString::fromLatin1(bad.Name));
  if (!bad.Bytes.isEmpty()) {
    file = documentPath(QString::fromLatin1(bad.Name));
    writeBytes(file, bad.Bytes);
  }
  ASSERT_TRUE(QFile::exists(file));
  // An open, changed, titled document with a record between its lines.
  addLine({0.0f, 0.0f}, {10.0f, 10.0f});
  addLine({0.0f, 10.0f}, {10.0f, 0.0f});
  for (TQN_Path *s : doc()) editor.beginEdit().computeRecords(s);
  commandFinished(editor);
  editor.setFileName(documentPath("keep.qnd"));
  const TSnapshot before = snapshot();
  ASSERT_EQ(before.Intersections, 1);

  EXPECT_FALSE(openProject(editor, file));
  EXPECT_EQ(ui.boxKeys.last(), "NotQNDFile");
  EXPECT_EQ(ui.boxTexts.last(), "Not a Quillon file or the file is corrupted.");
  const TSnapshot after = snapshot();
  EXPECT_EQ(after.List, before.List);
  EXPECT_EQ(after.Shapes, before.Shapes);
  EXPECT_EQ(after.FileName, before.FileName);
  EXPECT_EQ(after.Changed, before.Changed);
  EXPECT_EQ(after.UndoStates, before.UndoStates);
  EXPECT_EQ(after.Intersections, before.Intersections);
}

const QByteArray kShapeStart = R"({"id":"1","type":"LINE","sp":[0,0],"ep":[1,0],"ct":[0.5,0],"w":"0","h":"0",)"
                               R"("color":"#FFFFFFFF","dash":"Solid","path":"M0,0 L1,0 ","rt":"0","st":"",)"
                               R"("inv":"0","bz1":[0,0],"bz2":[0,0],"thk":"1","la":"0","lb":"0","iv":"0","ih":"0",)"
                               R"("sta":"0","swa":"0")";

INSTANTIATE_TEST_SUITE_P(
    ProjectFileTable, ProjectFileBadFiles,
    ::testing::Values(
        TBadFile{"not_json.qnd", {}}, TBadFile{"other_kind.qnd", {}}, TBadFile{"truncated.qnd", {}},
        TBadFile{"wrong_types.qnd", {}}, TBadFile{"empty.qnd", QByteArray("\xEF\xBB\xBF")},
        TBadFile{"array_root.qnd", R"([{"shapes":[]}])"},
        TBadFile{"layer_without_name.qnd", R"({"layers":[{"id":0,"chk":"-1"}]})"},
        TBadFile{"shape_not_object.qnd", R"({"shapes":[1]})"},
        TBadFile{"bad_iron.qnd", R"({"shapes":[)" + kShapeStart + R"(,"pr":{"bt":"D","p":"wide"}}]})"},
        TBadFile{"bad_page.qnd", R"({"printareas":[{"offset":[0,0],"target":"maybe","scalepos":0}]})"},
        TBadFile{"second_shape_bad.qnd", R"({"shapes":[)" + kShapeStart + "}," + kShapeStart + R"(,"layer":"x"}]})"},
        // A value nested 100,000 deep followed by another key (it overflowed the stack).
        TBadFile{"deep_value.qnd", "{\"memo\":" + QByteArray(100000, '[') + QByteArray(100000, ']') +
                                       R"(,"shapes":[]})"}),
    [](const ::testing::TestParamInfo<TBadFile> &info) {
      std::string name = info.param.Name;
      return name.substr(0, name.find('.'));
    });

// IDs a file may hold that the program never makes: each is renumbered once when the
// file is read, with a message, and what is saved then opens and saves to the very same
// bytes. The shapes are lines 10 mm apart, so none is a duplicate of another.
struct TExtremeIds {
  const char *Name;
  std::vector<std::string> Layers;  // the "layers" objects' members after "id"
  std::vector<std::string> Shapes;  // each shape's members after kShapeStart's
  bool Renumbered;                  // a message is expected
};

class ProjectFileExtremeIds : public ProjectFileTest, public ::testing::WithParamInterface<TExtremeIds> {};

TEST_P(ProjectFileExtremeIds, AreRenumberedOnceAndTheSavedDocumentSavesAgainAsItOpened) {
  const TExtremeIds &c = GetParam();
  QByteArray text = R"({"layers":[)";
  for (std::size_t i = 0; i < c.Layers.size(); ++i)
    text += QByteArray(i ? "," : "") + R"({"id":)" + QByteArray::fromStdString(c.Layers[i]) + "}";
  text += R"(],"shapes":[)";
  for (std::size_t i = 0; i < c.Shapes.size(); ++i) {
    const QByteArray y = QByteArray::number(10 * i);
    // A shape whose members name no ID gets its place in the file as its ID.
    const QByteArray members = QByteArray::fromStdString(c.Shapes[i]);
    QByteArray shape = kShapeStart;
    shape.replace(R"({"id":"1",)", members.contains(R"("id":)") ? "{" : R"({"id":")" + QByteArray::number(i + 1) + R"(",)").replace(R"("sp":[0,0],"ep":[1,0])", "\"sp\":[0," + y + "],\"ep\":[1," + y + "]");
    text += QByteArray(i ? "," : "") + shape + "," + members + "}";
  }
  text += "]}";
  const QString first = documentPath("extreme.qnd"), second = documentPath("extreme_saved.qnd"),
                third = documentPath("extreme_saved_again.qnd");
  writeBytes(first, text);

  ASSERT_TRUE(openProject(editor, first)) << text.toStdString();
  EXPECT_EQ(ui.boxKeys.contains(QStringLiteral("idsRenumbered")), c.Renumbered) << ui.boxKeys.join(' ').toStdString();
  EXPECT_EQ(doc().Count(), static_cast<int>(c.Shapes.size()));
  std::set<int> ids;
  for (const TQN_Path *s : doc()) {
    EXPECT_GT(s->ID(), 0);
    EXPECT_LE(s->ID(), std::numeric_limits<int>::max() / 2);
    ids.insert(s->ID());
    const std::vector<int> &layers = doc().Layers();
    EXPECT_NE(std::find(layers.begin(), layers.end(), s->FLayerID), layers.end()) << s->FLayerID;
  }
  EXPECT_EQ(ids.size(), doc().Items().size());
  for (int layer : doc().Layers()) {
    EXPECT_GE(layer, 0);
    EXPECT_LE(layer, std::numeric_limits<int>::max() / 2);
  }
  // New shapes and layers still get IDs.
  EXPECT_NO_THROW(doc().getNextID());
  EXPECT_NO_THROW(doc().deleteLayer(doc().addLayer(-1, QString(), true)));

  editor.setFileName(second);
  ASSERT_TRUE(saveProject(editor));
  const qsizetype boxes = ui.boxKeys.size();
  ASSERT_TRUE(openProject(editor, second));
  EXPECT_EQ(ui.boxKeys.size(), boxes) << ui.boxKeys.join(' ').toStdString();
  editor.setFileName(third);
  ASSERT_TRUE(saveProject(editor));
  EXPECT_EQ(readBytes(third), readBytes(second));
}

const std::string kIntMin = std::to_string(std::numeric_limits<int>::min());
const std::string kIntMax = std::to_string(std::numeric_limits<int>::max());

std::string layer(const std::string &id, const char *name) {
  return id + R"(,"chk":"-1","nam":")" + name + R"(","indp":"0")";
}
std::string member(const char *key, const std::string &value) { return std::string("\"") + key + "\":\"" + value + "\""; }

INSTANTIATE_TEST_SUITE_P(
    ProjectFileTable, ProjectFileExtremeIds,
    ::testing::Values(
        TExtremeIds{"ShapeIds",
                    {layer("0", "Base")},
                    {member("id", kIntMin), member("id", "-1"), member("id", "0"), member("id", kIntMax),
                     member("id", "5"), member("id", "5"), member("id", kIntMax)},
                    true},
        TExtremeIds{"LayersOnlyShapesName",
                    {layer("0", "Base")},
                    {member("layer", kIntMin), member("layer", "-1"), member("layer", kIntMax),
                     member("layer", kIntMin), member("layer", "3")},
                    true},
        TExtremeIds{"ListedLayers",
                    {layer(kIntMin, "Lowest"), layer("-1", "Minus one"), layer("0", "Base"), layer(kIntMax, "Top"),
                     layer("2", "First two"), layer("2", "Second two"), layer(kIntMin, "Lowest again")},
                    {member("layer", kIntMin), member("layer", "-1"), member("layer", kIntMax), member("layer", "2"),
                     member("layer", "7")},
                    true},
        TExtremeIds{"OnlyLayersOutOfRange", {layer("-1", "Minus one")}, {}, true},
        TExtremeIds{"GroupsMandalasAndSewingLinks",
                    {layer("0", "Base")},
                    {member("id", "1") + "," + member("gid", kIntMin) + "," + member("manid", kIntMin) + "," +
                         member("PrevStId", kIntMin) + "," + member("NextStId", kIntMax),
                     member("id", "2") + "," + member("gid", "-1") + "," + member("manid", "-1") + "," +
                         member("msecid", kIntMax),
                     member("id", "3") + "," + member("gid", kIntMax) + "," + member("manid", kIntMax) + "," +
                         member("msecid", kIntMin),
                     member("id", "4") + "," + member("gid", kIntMax) + "," + member("manid", "0")},
                    false},
        TExtremeIds{"IssuedIds",
                    {layer("0", "Base"), layer("1", "Cut")},
                    {member("id", "1"), member("id", "2") + "," + member("layer", "1")},
                    false}),
    [](const ::testing::TestParamInfo<TExtremeIds> &info) { return std::string(info.param.Name); });

// Two long thin ellipses crossing at right angles, in a file of a few hundred bytes. Each
// opens as four curves of thousands of segments; the curves' segments used to be
// compared all with all (37 s for 15 m). At 109 m each curve would be hundreds of
// thousands of segments at the drawing step: it gets kFlattenMaxLines, so it opens,
// crosses and saves like a 3 m curve. The four crossings lie where
// x^2/25 + y^2/(h/2)^2 = 1 meets x^2/(h/2)^2 + y^2/25 = 1: x and y both within 0.01 of +-5.
TEST_F(ProjectFileTest, LongThinEllipsesOpenWithTheirFourCrossingsAndSaveAsTheyOpened) {
  // Centred on the origin, starting at the left point.
  const auto ellipse = [](int id, const std::string &w, const std::string &h, const std::string &left, int layer) {
    return "{\"id\":\"" + std::to_string(id) + R"(","type":"ELLIPSE","sp":[)" + left + R"(,0],"ep":[)" + left +
           R"(,0],"ct":[0,0],"w":")" + w + R"(","h":")" + h + R"(","color":"#FFFFFFFF","dash":"Solid",)" +
           R"("path":"","rt":"0","st":"","inv":"0","bz1":[0,0],"bz2":[0,0],"thk":"1","la":"0","lb":"0",)" +
           R"("iv":"0","ih":"0","sta":"0","swa":"0","layer":")" + std::to_string(layer) + "\"}";
  };
  struct Case {
    std::string length, halfLength;
  } cases[] = {{"15000", "7500"}, {"109005", "54502.5"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text =
        R"({"layers":[{"id":0,"chk":"-1","nam":"a"},{"id":1,"chk":"-1","nam":"b"}],"shapes":[)" +
        ellipse(1, "10", c.length, "-5", 0) + "," + ellipse(2, c.length, "10", "-" + c.halfLength, 1) + "]}";
    ASSERT_LT(text.size(), 800u);
    const QString file = documentPath("thin_ellipses.qnd");
    writeBytes(file, QByteArray::fromStdString(text));
    ASSERT_TRUE(openProject(editor, file));
    ASSERT_EQ(doc().Count(), 8);
    for (const TQN_Path *curve : doc().Items()) {
      EXPECT_EQ(curve->FShapeType, TShapeKind::Bezier);
      EXPECT_LE(curve->Data().Count(), 1 + kFlattenMaxLines);
    }

    const auto crossingsOf = [this] {
      std::vector<TPointF> crossings;
      for (const TIntersection *r : editor.doc().intersections())
        if (r->FPath1->FLayerID != r->FPath2->FLayerID) crossings.push_back(r->FPoint);
      return crossings;
    };
    const std::vector<TPointF> crossings = crossingsOf();
    ASSERT_EQ(crossings.size(), 4u);
    for (const TPointF p : crossings) {
      EXPECT_NEAR(std::fabs(p.X), 5.0, 0.01) << p.X << " " << p.Y;
      EXPECT_NEAR(std::fabs(p.Y), 5.0, 0.01) << p.X << " " << p.Y;
    }
    std::set<std::pair<bool, bool>> quadrants;
    for (const TPointF p : crossings) quadrants.insert({p.X > 0.0f, p.Y > 0.0f});
    EXPECT_EQ(quadrants.size(), 4u);

    // Saved and opened again, the curves and their crossings are the ones that opened.
    std::vector<std::string> opened;
    for (const TQN_Path *curve : doc().Items()) opened.push_back(curve->toJson().dump());
    ASSERT_TRUE(saveProject(editor));
    ASSERT_TRUE(openProject(editor, file));
    std::vector<std::string> reopened;
    for (const TQN_Path *curve : doc().Items()) reopened.push_back(curve->toJson().dump());
    EXPECT_EQ(reopened, opened);
    const std::vector<TPointF> again = crossingsOf();
    ASSERT_EQ(again.size(), crossings.size());
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(again[i].exactlyEquals(crossings[i])) << i;
  }
}

// The same long ellipse drawn twice on top of itself, beside the tall one (a 907-byte
// file): each curve of the copy meets its twin at every one of its thousands of steps.
// The copy is removed as a duplicate once read; the four crossings of the tall and the
// wide ellipse remain.
TEST_F(ProjectFileTest, ALongEllipseDrawnTwiceOpensWithoutItsCopy) {
  ASSERT_TRUE(openProject(editor, test::fixturePath(QStringLiteral("documents/coincident_long_ellipses.qnd"))));
  EXPECT_EQ(editor.loadReport().duplicatesRemoved(), 4);
  ASSERT_EQ(doc().Count(), 8);
  std::set<std::pair<bool, bool>> quadrants;
  for (const TIntersection *r : editor.doc().intersections()) {
    if (!r->FIsCrossing) continue;
    EXPECT_NEAR(std::fabs(r->FPoint.X), 5.0, 0.01) << r->FPoint.X << " " << r->FPoint.Y;
    EXPECT_NEAR(std::fabs(r->FPoint.Y), 5.0, 0.01) << r->FPoint.X << " " << r->FPoint.Y;
    quadrants.insert({r->FPoint.X > 0.0f, r->FPoint.Y > 0.0f});
  }
  EXPECT_EQ(quadrants.size(), 4u);
}

TEST_F(ProjectFileTest, AMissingFileIsReportedAsNotFound) {
  EXPECT_FALSE(openProject(editor, documentPath("nowhere.qnd")));
  EXPECT_EQ(ui.boxKeys.last(), "FileNotFound");
  EXPECT_EQ(ui.boxTexts.last(), "File not found: " + documentPath("nowhere.qnd"));
}

TEST_F(ProjectFileTest, AFileLargerThanAnyDrawingIsRefusedAndTheOpenDocumentStays) {
  addLine({0.0f, 0.0f}, {10.0f, 0.0f});
  const QString huge = documentPath("huge.qnd");
  {
    // Sparse: it takes no room on the disk.
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("{\"shapes\":[") > 0);
    ASSERT_TRUE(file.resize(kLargestReadableFileBytes + 1));
  }
  EXPECT_FALSE(openProject(editor, huge));
  EXPECT_EQ(ui.boxKeys.last(), "FileTooLarge");
  EXPECT_EQ(ui.boxTexts.last(), editor.tr("FileTooLarge") + huge);
  EXPECT_EQ(doc().Count(), 1);
  QString error;
  EXPECT_FALSE(openProjectQuietly(editor, huge, &error));
  EXPECT_TRUE(error.contains("larger than 256 MB")) << error.toStdString();
  EXPECT_EQ(doc().Count(), 1);
}

// A document whose file is exactly as large as the reader takes (a memo that fills it,
// beside text shapes' texts of the longest length they may have) saves and opens again
// with its texts whole. One character more is refused at save with a message, by the
// auto-save as well: written, it could not be opened again. The file saved before stays
// as it was.
TEST_F(ProjectFileTest, ADocumentAtTheFileSizeLimitSavesAndOpensAndOneCharacterMoreIsRefused) {
  const int lines = 10;
  for (int i = 0; i < lines; ++i)
    addLine({0.0f, float(i)}, {10.0f, float(i)})->FText = QString(kLongestShapeText, QLatin1Char('t'));
  commandFinished(editor);
  const qint64 missing = kLargestReadableFileBytes - projectFileBytes(editor).size();
  ASSERT_GT(missing, kLongestMemo);
  doc().Memo = QString(qsizetype(missing), QLatin1Char('m'));
  const auto textLength = [](const TShapeList &list) {
    qint64 length = 0;
    for (const TQN_Path *s : list) length += s->FText.size();
    return length;
  };
  const QString path = documentPath("limit.qnd");
  editor.setFileName(path);
  ASSERT_TRUE(saveProject(editor)) << ui.boxTexts.join("\n").toStdString();
  ASSERT_EQ(QFileInfo(path).size(), kLargestReadableFileBytes);
  {
    TScriptedUi otherUi;
    TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
    ASSERT_TRUE(openProject(other, path)) << otherUi.boxTexts.join("\n").toStdString();
    EXPECT_EQ(other.doc().PathList().Count(), lines);
    EXPECT_EQ(textLength(other.doc().PathList()), textLength(doc()));
    EXPECT_EQ(other.doc().PathList().Memo, doc().Memo);
  }

  doc().Memo += QLatin1Char('m');
  commandFinished(editor);
  ui.boxKeys.clear();
  EXPECT_FALSE(saveProject(editor));
  ASSERT_EQ(ui.boxKeys, QStringList{kSaveErrorKey});
  EXPECT_TRUE(ui.boxTexts.last().contains("too large to save")) << ui.boxTexts.last().left(300).toStdString();
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_EQ(QFileInfo(path).size(), kLargestReadableFileBytes);

  expectAutoSaveIntoTheDocumentFails();
  EXPECT_EQ(QFileInfo(path).size(), kLargestReadableFileBytes);
  doc().Memo.clear();
}

// ---------------------------------------------------------------------------------
// The longest text

// A text longer than a text shape's may be opens cut to the limit, the status line naming
// its shape; a memo longer than the memo box takes (saved by an earlier version) opens
// whole and the status line says the box shows its beginning. The document opens. At the
// limits nothing is cut or told.
TEST_F(ProjectFileTest, LongTextsOpenCutAndLongMemosWholeAndTheUserIsTold) {
  const QByteArray check = "\\u2713";  // a three-byte character in the file
  struct Case {
    const char *name;
    qsizetype memo, text;  // characters in the file
    QByteArray piece;      // what each character is written as
  };
  const Case cases[] = {
      {"both at the limit", kLongestMemo, kLongestShapeText, "m"},
      {"the memo one more", kLongestMemo + 1, kLongestShapeText, "m"},
      {"the text one more", kLongestMemo, kLongestShapeText + 1, check},
      {"both one more", kLongestMemo + 1, kLongestShapeText + 1, check},
  };
  const QString textNotice = editor.tr(QStringLiteral("shapeTextsCutToLimit"));
  const QString memoNotice = editor.tr(QStringLiteral("memoReadOnlyTooLong"));
  ASSERT_FALSE(textNotice.isEmpty());
  ASSERT_FALSE(memoNotice.isEmpty());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray memo = c.piece.repeated(c.memo), text = c.piece.repeated(c.text);
    writeBytes(documentPath("long_texts.qnd"), R"({"meta":{"file_type":"Quillon","memo":")" + memo +
                                                   R"("},"shapes":[)" + kShapeStart + R"(,"tx":")" + text +
                                                   R"("}]})");
    ui.statusTexts.clear();
    ASSERT_TRUE(openProject(editor, documentPath("long_texts.qnd"))) << ui.boxTexts.join("\n").toStdString();
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(doc().Memo.size(), c.memo);
    EXPECT_EQ(doc()[0]->FText.size(), kLongestShapeText);
    EXPECT_EQ(doc()[0]->FText.back(), c.piece == check ? QChar(0x2713) : QChar(u'm'));
    EXPECT_EQ(ui.statusTexts.contains(textNotice + doc()[0]->describe()), c.text > kLongestShapeText)
        << ui.statusTexts.join("|").left(300).toStdString();
    EXPECT_EQ(ui.statusTexts.contains(memoNotice), c.memo > kLongestMemo) << ui.statusTexts.join("|").left(300).toStdString();
    for (const QString &status : ui.statusTexts) EXPECT_FALSE(status.startsWith(editor.tr(QStringLiteral("textsCutToLimit"))));
  }
}

// A text shape holds at most 10,000 characters: a document whose text shape has more opens
// with exactly that many.
TEST_F(ProjectFileTest, ATextShapeOpensWithAtMostTenThousandCharacters) {
  ASSERT_NE(test::typeTextShape(editor, QStringLiteral("Label")), nullptr);
  const QString path = documentPath("text_length.qnd");
  editor.setFileName(path);
  ASSERT_TRUE(saveProject(editor));
  const QByteArray saved = readBytes(path);
  const QByteArray label = R"("tx":"Label")";
  ASSERT_TRUE(saved.contains(label));
  for (const auto &[storedLength, openedLength] : test::kTextShapeLengthCases) {
    SCOPED_TRACE(storedLength);
    QByteArray bytes = saved;
    writeBytes(path, bytes.replace(label, R"("tx":")" + QByteArray(storedLength, 'x') + '"'));
    ASSERT_TRUE(openProject(editor, path)) << ui.boxTexts.join("\n").toStdString();
    ASSERT_EQ(doc().Count(), 1);
    ASSERT_TRUE(doc()[0]->isKind(TShapeKind::Text));
    EXPECT_EQ(doc()[0]->FText, QString(openedLength, QLatin1Char('x')));
  }
}

// Texts at the limit save and open as they were; a longer text shape's text (set past the
// inputs) is written cut to the limit and the status line says so. A memo longer than
// the memo box takes (read from an earlier version's file) is written whole, so opening
// and saving such a file loses nothing.
TEST_F(ProjectFileTest, TextsAtTheLimitSaveWholeLongerTextsAreWrittenCutAndLongerMemosWhole) {
  QString memo, text;
  for (qsizetype i = 0; memo.size() < kLongestMemo; ++i) memo += QChar(char16_t(0x00E4 + i % 20));
  text = QString(kLongestShapeText - 1, QLatin1Char('t')) + QChar(0x2713);
  doc().Memo = memo;
  addLine({0.0f, 0.0f}, {10.0f, 0.0f})->FText = text;
  commandFinished(editor);
  const QString path = documentPath("limit_texts.qnd");
  editor.setFileName(path);
  const QString notice = editor.tr(QStringLiteral("shapeTextsCutToLimit"));
  for (const bool longer : {false, true}) {
    SCOPED_TRACE(longer ? "one more" : "at the limit");
    if (longer) {
      doc().Memo += QLatin1Char('x');
      doc()[0]->FText += QLatin1Char('x');
    }
    ui.statusTexts.clear();
    ASSERT_TRUE(saveProject(editor)) << ui.boxTexts.join("\n").toStdString();
    EXPECT_EQ(!ui.statusTexts.isEmpty() && ui.statusTexts.last() == notice + doc()[0]->describe(), longer)
        << ui.statusTexts.join("|").left(300).toStdString();
    TScriptedUi otherUi;
    TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
    ASSERT_TRUE(openProject(other, path)) << otherUi.boxTexts.join("\n").toStdString();
    EXPECT_EQ(other.doc().PathList().Memo, doc().Memo);
    EXPECT_EQ(other.doc().PathList().Memo.size(), kLongestMemo + (longer ? 1 : 0));
    ASSERT_EQ(other.doc().PathList().Count(), 1);
    EXPECT_EQ(other.doc().PathList()[0]->FText, text);
  }
}

// A shape of a kind this version does not know is kept as it is, written back unchanged,
// and the user is told on opening how many there are and of which kinds, as for the
// duplicates the reader removes.
TEST_F(ProjectFileTest, ShapesOfUnknownKindsAreKeptAndTheUserIsTold) {
  QByteArray banana = kShapeStart;
  banana.replace(R"("id":"1","type":"LINE")", R"("id":"2","type":"BANANA")");
  QByteArray plum = kShapeStart;
  plum.replace(R"("id":"1","type":"LINE")", R"("id":"3","type":"PLUM")");
  QByteArray again = banana;
  again.replace(R"("id":"2")", R"("id":"4")");
  again.replace("[1,0]", "[2,0]");
  writeBytes(documentPath("fruit.qnd"),
             R"({"meta":{"file_type":"Quillon"},"shapes":[)" + kShapeStart + "}," + banana + "}," + plum + "}," +
                 again + "}]}");
  ASSERT_TRUE(openProject(editor, documentPath("fruit.qnd")));
  ASSERT_EQ(doc().Count(), 4);
  EXPECT_EQ(doc()[1]->kindName(), "BANANA");
  EXPECT_EQ(editor.loadReport().unknownKinds(), (QStringList{"BANANA", "PLUM", "BANANA"}));
  bool told = false;
  for (const TBanner &b : collectBanners(editor))
    told = told || b.Text == "Shapes of a kind this version does not know, kept unchanged:3 (BANANA, PLUM)";
  EXPECT_TRUE(told);

  // Saving keeps them; the message goes with the next unchanged mark, as the duplicates'.
  ASSERT_TRUE(saveProject(editor));
  EXPECT_EQ(readBytes(documentPath("fruit.qnd")).count(R"("type":"BANANA")"), 2);
  EXPECT_TRUE(readBytes(documentPath("fruit.qnd")).contains(R"("type":"PLUM")"));
  EXPECT_TRUE(editor.loadReport().unknownKinds().isEmpty());
  ASSERT_TRUE(openProject(editor, documentPath("fruit.qnd")));
  EXPECT_EQ(doc().Count(), 4);
}

// ---------------------------------------------------------------------------------
// Shapes beyond single precision

// A shape whose values, or the points drawn from its centre and size, do not fit single
// precision is left out and named by its kind and ID, as the canvas tells; the rest opens
// (an ellipse far out but within range becomes its four curves), and what opened saves
// without a value the file cannot hold and opens again to the same bytes.
TEST_F(ProjectFileTest, ShapesBeyondSinglePrecisionAreLeftOutByNameAndTheRestOpens) {
  ASSERT_TRUE(openProject(editor, test::fixturePath(QStringLiteral("documents/beyond_float_range.qnd"))));
  const QStringList leftOut = {"ELLIPSE ID 2", "ELLIPSE ID 3", "LINE ID 5", "BEZIER ID 6",
                               "ARC ID 7",     "ELLIPSE ID 8", "TEXT ID 9"};
  EXPECT_EQ(editor.loadReport().shapesOutOfRange(), leftOut);
  bool told = false;
  for (const TBanner &b : collectBanners(editor))
    told = told || b.Text == "Shapes beyond the coordinates a drawing can hold, left out:7 (ELLIPSE ID 2, "
                             "ELLIPSE ID 3, LINE ID 5, BEZIER ID 6, ARC ID 7 and 2 more)";
  EXPECT_TRUE(told);

  // Lines 1, 10, 12 (from -3e38 to 3e38) and 13 (from 2.9e38 to 3e38: its centre is a
  // float, although the sum of its ends is not), circle 4, and the curves of ellipse 11.
  std::vector<TShapeKind> kinds;
  for (const TQN_Path *s : doc()) {
    kinds.push_back(s->FShapeType);
    EXPECT_TRUE(s->fitsFloatRange()) << s->describe().toStdString();
  }
  using K = TShapeKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Line, K::Ellipse, K::Line, K::Bezier, K::Bezier, K::Bezier, K::Bezier, K::Line, K::Line}));
  EXPECT_FALSE(doc().IsChanged);

  ui.fileAnswers = {documentPath("far.qnd")};
  ASSERT_TRUE(saveProjectAs(editor)) << ui.boxTexts.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(editor.loadReport().shapesOutOfRange().isEmpty());  // told until the document is next unchanged
  const QByteArray saved = readBytes(documentPath("far.qnd"));
  EXPECT_FALSE(saved.contains("null"));
  ASSERT_TRUE(openProject(editor, documentPath("far.qnd")));
  EXPECT_EQ(doc().Count(), 9);
  EXPECT_TRUE(editor.loadReport().shapesOutOfRange().isEmpty());
  ui.fileAnswers = {documentPath("far_again.qnd")};
  ASSERT_TRUE(saveProjectAs(editor));
  EXPECT_EQ(readBytes(documentPath("far_again.qnd")), saved);
}

// An ellipse of infinite width, and one whose centre and width near 3e38 reach beyond
// float range, used to become curves with infinite points: every save then wrote null
// for them and the auto-save was refused at the next start with all its shapes. Left
// out, they let the auto-save bring every other shape back.
TEST_F(ProjectFileTest, EllipsesBeyondSinglePrecisionDoNotCostTheAutoSaveItsShapes) {
  ASSERT_TRUE(openProject(editor, test::fixturePath(QStringLiteral("documents/infinite_ellipse.qnd"))));
  EXPECT_EQ(editor.loadReport().shapesOutOfRange(), (QStringList{"ELLIPSE ID 2", "ELLIPSE ID 4"}));
  ASSERT_EQ(doc().Count(), 4);
  addLine({0.0f, 60.0f}, {40.0f, 60.0f});
  commandFinished(editor);
  ASSERT_TRUE(autoSaveTick(editor, doc().LastOperatedTime + 3.0 / 86400.0));
  ASSERT_TRUE(waitForAutoSave(editor));
  EXPECT_FALSE(readBytes(autosaveFileName(editor)).contains("null"));

  // The next start (a window without an instance ID) reopens the auto-save file.
  TScriptedUi ui2;
  TEditor next(ui2, {});
  EXPECT_FALSE(ui2.boxKeys.contains(kAutosaveErrorText));
  EXPECT_EQ(next.doc().PathList().Count(), 5);
  EXPECT_TRUE(next.loadReport().shapesOutOfRange().isEmpty());
}

// Whatever puts a number the file cannot hold into a shape, a save refuses rather than
// write null for it: the error box names the reason, the document stays changed, and the
// file on disk keeps every byte, also when the auto-save writes into the document itself.
TEST_F(ProjectFileTest, ASaveThatWouldWriteANonFiniteNumberLeavesTheFileAsItWas) {
  buildSampleDocument();
  editor.setFileName(documentPath("belt.qnd"));
  ASSERT_TRUE(saveProject(editor));
  const QByteArray before = readBytes(documentPath("belt.qnd"));

  struct Case {
    const char *name;
    std::function<void(TQN_Path &)> poison;
  };
  const Case cases[] = {
      {"infinite end point", [](TQN_Path &s) { s.setEndPt({std::numeric_limits<float>::infinity(), s.EndPt().Y}); }},
      {"NaN centre", [](TQN_Path &s) { s.setCenter({std::numeric_limits<float>::quiet_NaN(), 0.0f}); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TQN_Path *shape = doc()[2];
    const TPointF endPt = shape->EndPt(), center = shape->Center();
    editor.modify(shape, c.poison);
    commandFinished(editor);
    ui.boxKeys.clear();
    ui.boxTexts.clear();

    EXPECT_FALSE(saveProject(editor));
    ASSERT_EQ(ui.boxKeys, QStringList{kSaveErrorKey});
    EXPECT_TRUE(ui.boxTexts.last().contains("finite")) << ui.boxTexts.last().toStdString();
    EXPECT_TRUE(doc().IsChanged);
    EXPECT_EQ(readBytes(documentPath("belt.qnd")), before);

    // The auto-save into the document refuses the same way, and says so once. (The edit
    // is dated after the save, which the clock may not tell apart.)
    expectAutoSaveIntoTheDocumentFails();
    EXPECT_EQ(readBytes(documentPath("belt.qnd")), before);
    EXPECT_EQ(editor.fileName(), documentPath("belt.qnd"));
    // And so does the window's own auto-save file.
    editor.changeOptions().UseAutoSave = false;
    EXPECT_TRUE(autoSaveTick(editor, doc().LastOperatedTime + 3.0 / 86400.0));
    EXPECT_FALSE(waitForAutoSave(editor));
    EXPECT_FALSE(QFile::exists(autosaveFileName(editor)));

    editor.modify(shape, [&](TQN_Path &s) {
      s.setEndPt(endPt);
      s.setCenter(center);
    });
    // A write that succeeds ends the report of the failed ones, so the next case is told
    // again.
    EXPECT_TRUE(autoSaveTick(editor, doc().LastOperatedTime + 3.0 / 86400.0));
    EXPECT_TRUE(waitForAutoSave(editor));
    EXPECT_FALSE(editor.autoSave().failureReported());
    deleteAutosaveFile(editor);
  }
  EXPECT_TRUE(saveProject(editor));
  EXPECT_EQ(readBytes(documentPath("belt.qnd")), before);
}

TEST_F(ProjectFileTest, AUtf16FileIsReadThroughItsByteOrderMark) {
  const QString text = QStringLiteral(R"({"meta":{"file_type":"Quillon","memo":"Leder ü"},"shapes":[]})");
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  writeBytes(documentPath("utf16.qnd"), bytes);
  ASSERT_TRUE(openProject(editor, documentPath("utf16.qnd")));
  EXPECT_EQ(doc().Memo, QStringLiteral("Leder ü"));
}

// ---------------------------------------------------------------------------------
// Unsaved changes and the commands

TEST_F(ProjectFileTest, ConfirmSaveChangesFollowsTheAnswer) {
  struct Case {
    const char *Name;
    bool Changed;
    std::optional<TModalResult> Answer;  // none: no question expected
    bool Titled;
    bool Result;
    bool Saved;
    bool AutosaveDeleted;
  };
  const Case cases[] = {
      {"unchanged", false, std::nullopt, true, true, false, false},
      // No lets the caller discard the document; its auto-save stays until it does.
      {"no", true, TModalResult::No, true, true, false, false},
      {"cancel", true, TModalResult::Cancel, true, false, false, false},
      {"yes", true, TModalResult::Yes, true, true, true, true},
      {"yes, untitled, dialog cancelled", true, TModalResult::Yes, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = documentPath("confirm.qnd");
    QFile::remove(file);
    editor.setFileName(c.Titled ? file : QString());
    editor.setDocumentChanged(c.Changed);
    writeBytes(autosaveFileName(editor), "left-over");
    ui.boxKeys.clear();
    if (c.Answer) ui.yesNoCancelAnswers = {*c.Answer};

    EXPECT_EQ(confirmSaveChanges(editor), c.Result);
    EXPECT_EQ(ui.boxKeys, c.Answer ? QStringList{"SaveProject?"} : QStringList{});
    if (c.Answer) {
      EXPECT_EQ(ui.boxTexts.last(), "Do you want to save the changes to the current project?");
    }
    EXPECT_EQ(QFile::exists(file), c.Saved);
    EXPECT_EQ(QFile::exists(autosaveFileName(editor)), !c.AutosaveDeleted);
    EXPECT_EQ(doc().IsChanged, c.Changed && !c.Saved);
  }
}

TEST_F(ProjectFileTest, NewProjectStartsAnEmptyUntitledDocument) {
  buildSampleDocument();
  editor.setFileName(documentPath("old.qnd"));
  editor.setActiveLayer(3);
  editor.pen().FPalletList[5]->FIsVisible = false;

  ui.yesNoCancelAnswers = {TModalResult::Cancel};
  actNewProjectExecute(editor);
  EXPECT_EQ(doc().Count(), 6);  // Cancel keeps everything

  ui.yesNoCancelAnswers = {TModalResult::No};
  actNewProjectExecute(editor);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(doc().Layers(), (std::vector<int>{0}));
  EXPECT_TRUE(doc().Memo.isEmpty());
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_EQ(ui.caption, "Quillon ver3.7.9");
  EXPECT_EQ(editor.activeLayer(), 0);
  EXPECT_TRUE(editor.pen().FPalletList[5]->FIsVisible);
  EXPECT_EQ(undoStates(), 1u);
  EXPECT_FALSE(doc().IsChanged);
}

TEST_F(ProjectFileTest, OpenCommandAsksForAFileAfterTheQuestion) {
  addLine({0.0f, 0.0f}, {1.0f, 0.0f});
  commandFinished(editor);
  ui.yesNoCancelAnswers = {TModalResult::No};
  ui.fileAnswers = {test::fixturePath(QStringLiteral("documents/repairs.qnd"))};
  actLoadProjectExecute(editor);
  EXPECT_EQ(doc().Count(), 12);
  EXPECT_EQ(editor.fileName(), test::fixturePath(QStringLiteral("documents/repairs.qnd")));
  EXPECT_FALSE(doc().IsChanged);
}

TEST_F(ProjectFileTest, SaveCommandDeletesTheAutosaveFile) {
  addLine({0.0f, 0.0f}, {1.0f, 0.0f});
  commandFinished(editor);
  writeBytes(autosaveFileName(editor), "left-over");
  editor.setFileName(documentPath("saved.qnd"));
  actSaveProjectExecute(editor);
  EXPECT_TRUE(QFile::exists(documentPath("saved.qnd")));
  EXPECT_FALSE(QFile::exists(autosaveFileName(editor)));
}

TEST_F(ProjectFileTest, OpenDemoOpensTheLanguagesDemoFileWhenItIsThere) {
  EXPECT_EQ(demoProjectFileName(editor), QDir(editor.appDataPath()).filePath("demo/demo_2.0.8_en.qnd"));
  actOpenDemoProjectExecute(editor);
  EXPECT_EQ(ui.boxKeys.last(), kDemoNotFoundText);
  EXPECT_EQ(doc().Count(), 0);

  QDir(editor.appDataPath()).mkpath(QStringLiteral("demo"));
  ASSERT_TRUE(QFile::copy(test::fixturePath(QStringLiteral("documents/repairs.qnd")), demoProjectFileName(editor)));
  editor.display().FShow_intersections = true;
  actOpenDemoProjectExecute(editor);
  EXPECT_EQ(doc().Count(), 12);
  EXPECT_EQ(editor.fileName(), demoProjectFileName(editor));  // saving writes into the demo
  EXPECT_FALSE(editor.display().FShow_intersections);
  EXPECT_FALSE(doc().IsChanged);
}
// A document read while an editor lived may outlive it (a reader's copy, a test's): it
// names its new layers in the language the editor showed and asks the editor nothing, and
// freeing it makes no layer (the sanitizer build shows any reach into the freed editor).
TEST(ProjectFileReading, ADocumentReadOutlivesTheEditorThatReadIt) {
  const QByteArray bytes = readBytes(test::fixturePath(QStringLiteral("documents/repairs.qnd")));
  std::unique_ptr<TProjectContent> content;
  {
    TScriptedUi ui;
    TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("2")});
    editor.switchLanguage(QStringLiteral("de"));
    content = readProjectContent(editor, std::string_view(bytes.constData(), std::size_t(bytes.size())));
  }
  TShapeList &doc = content->Document->PathList();
  EXPECT_EQ(doc.Count(), 12);
  EXPECT_EQ(doc.GetLayerName(doc.addLayer(-1, QString(), true)), "Ebene 7");
  content.reset();
}


// ---------------------------------------------------------------------------------
// The command line

TEST(ProjectFileCommandLine, ADocumentNamedOnTheCommandLineIsOpened) {
  const QString file = test::fixturePath(QStringLiteral("documents/repairs.qnd"));
  TScriptedUi ui;
  TEditor editor(ui, {file});
  EXPECT_EQ(editor.fileName(), file);
  EXPECT_EQ(editor.doc().PathList().Count(), 12);
  EXPECT_FALSE(editor.doc().PathList().IsChanged);
  EXPECT_EQ(editor.FUndoStore.FUndoList.size(), 1u);
  EXPECT_FALSE(ui.boxKeys.contains("NotQNDFile"));
}

TEST(ProjectFileCommandLine, ABadDocumentLeavesAnEmptyUntitledOneWithItsFirstState) {
  TScriptedUi ui;
  TEditor editor(ui, {test::fixturePath(QStringLiteral("documents/not_json.qnd")), QStringLiteral("extra")});
  EXPECT_EQ(ui.boxKeys.count("NotQNDFile"), 1);  // tried once only
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_EQ(editor.doc().PathList().Count(), 0);
  EXPECT_EQ(editor.FUndoStore.FUndoList.size(), 1u);
  EXPECT_FALSE(editor.doc().PathList().IsChanged);
}

}  // namespace
}  // namespace quillon
