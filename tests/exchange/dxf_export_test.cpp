// DXF export: R12 written line by line here, R14 through the R14 writer; entity kinds,
// y inversion, chain order and direction, and the file frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/dxf_shape_writer.h"
#include "exchange/export.h"
#include "exchange/repository_commands.h"
#include "exchange/svg_writer.h"
#include "model/point_helpers.h"
#include "platform/json_text.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "maker/box_joint.h"
#include "maker/cap_pattern.h"
#include "maker/dice_cup.h"
#include "maker/jigsaw_generator.h"
#include "maker/letter_stamp.h"
#include "maker/watch_band.h"
#include "shell/options.h"
#include "support/editor_fixture.h"

namespace quillon::test {

namespace {

// One entity: its kind and its group code / value pairs in file order.
struct TDxfEntity {
  QString Kind;
  // A list of pairs and not a map, because a code may repeat within one entity: a SPLINE has one
  // group 10 for every control point, and their order matters.
  std::vector<std::pair<QString, QString>> Groups;

  QStringList values(const QString &code) const {
    QStringList out;
    for (const auto &[c, v] : Groups)
      if (c == code) out << v;
    return out;
  }
  // The first value when the code repeats, and an empty string when the entity does not have it,
  // so a missing group shows up as a failed comparison and not as a crash.
  QString value(const QString &code) const { return values(code).value(0); }
};

// Reads the file as pairs of lines, a group code and then its value. It skips everything up to the
// ENTITIES section, so the layer table and the header never show up as entities. Input that breaks
// off after a code loses that last line, as a pair needs both.
std::vector<TDxfEntity> entitiesOf(const QStringList &lines) {
  std::vector<TDxfEntity> out;
  bool inEntities = false;
  for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
    const QString &code = lines[i];
    const QString &value = lines[i + 1];
    if (!inEntities) {
      // The pair that names the section is used up here too, so the first pair looked at as an
      // entity is the one after it.
      if (code == QLatin1String("2") && value == QLatin1String("ENTITIES")) inEntities = true;
      continue;
    }
    // Code 0 opens a new entity, and the pairs after it belong to that entity until the next 0.
    // ENDSEC is also written with code 0, so it has to be tested first or it would be listed as an
    // entity.
    if (code == QLatin1String("0")) {
      if (value == QLatin1String("ENDSEC")) break;
      out.push_back({value, {}});
    } else if (!out.empty()) {
      out.back().Groups.emplace_back(code, value);
    }
  }
  return out;
}

QStringList kindsOf(const std::vector<TDxfEntity> &entities) {
  QStringList kinds;
  for (const TDxfEntity &e : entities) kinds << e.Kind;
  return kinds;
}

// The segments of a shape's outline flattened at 0.25 whose ends differ as R12 writes
// them (three decimals): the ones that have a length in the file.
std::size_t segmentsWithLength(const TQN_Path &shape) {
  // Each TRectF is used as a segment and not as a box: Left and Top are one end, Right and Bottom
  // the other. The ends are compared as text, since 5.0001 and 5.0004 differ as numbers but both
  // give 5.000 in the file.
  std::size_t n = 0;
  for (const TRectF &seg : shape.getIntervals(false))
    if (fixedText(seg.Left, 3) != fixedText(seg.Right, 3) || fixedText(seg.Top, 3) != fixedText(seg.Bottom, 3)) ++n;
  return n;
}

// Runs a Python script with ezdxf (Debian's python3-ezdxf) on a file; its output, or
// nothing when python3 with ezdxf is not installed.
std::optional<QString> runEzdxf(const QString &script, const QString &file) {
  const QString python = QStringLiteral("/usr/bin/python3");
  // The probe runs first to keep two outcomes apart: a machine without ezdxf gives an empty
  // optional, while a script that fails on a file the module could load is a test failure below.
  QProcess probe;
  probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
  // waitForFinished is also false when python3 cannot be started, so a missing interpreter ends
  // here as well.
  if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    return std::nullopt;
  QProcess run;
  run.start(python, {QStringLiteral("-c"), script, file});
  EXPECT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  return QString::fromUtf8(run.readAllStandardOutput());
}

}  // namespace

// Base of the export tests. A test puts shapes into the document and calls exportDxf, which writes
// the file and reads it back; the test then looks at bytes for the line ends, at lines for the
// header and frame, or at entities() for the shapes. These hold the latest export only, so a
// second call in the same test replaces what the first one left.
class DxfExport : public EditorTest {
 protected:
  // Must stay above path, whose initializer asks it for a file name. The directory and the files
  // in it go when the test ends.
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("out.dxf"));
  QByteArray bytes;
  QStringList lines;

  // A shape outside the document until add hands it over.
  TQN_Path *newShape(int palette = 0) {
    return keepBuilt(std::make_unique<TQN_Path>(palette, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID()));
  }
  TQN_Path *add(TQN_Path *s) { return addBuilt(s, 0); }

  // Sets the two DXF options, exports and reads the result back; returns the number of shapes
  // exported, which is not the number of entities, since one curve can become many LINEs. The
  // options stay set in the editor after the call.
  int exportDxf(bool r14, bool invertY = true, bool asDots = true, TExportRunOptions run = {}) {
    editor.changeOptions().UseDXFR14 = r14;
    editor.changeOptions().DXFExportInvertY = invertY;
    const int n = exportVisibleShapes(editor, path, asDots, true, true, QStringLiteral("DXF"), run);
    // Emptied first, so that if the file cannot be opened the test does not see the contents of
    // the previous export.
    bytes.clear();
    lines.clear();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
      bytes = f.readAll();
      lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
      // The CR LF after EOF leaves an empty string at the end of the split. Without it the list
      // would hold one line more than the code and value pairs.
      if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    }
    return n;
  }
  std::vector<TDxfEntity> entities() const { return entitiesOf(lines); }
};

struct FlipCase {
  bool r14;
  bool invertY;
  // The expected coordinates are text, because the two formats write numbers differently: R12 with
  // three decimals, as in 2.000, and R14 without trailing zeros, as in 2.
  const char *x1, *y1, *x2, *y2;
  // GoogleTest uses this to print the parameter, so a failure names the format and the setting
  // instead of showing raw bytes.
  friend std::ostream &operator<<(std::ostream &os, const FlipCase &c) {
    return os << (c.r14 ? "R14" : "R12") << (c.invertY ? " inverted" : " upright");
  }
};

class DxfExportFlip : public DxfExport, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(DxfExportFlip, LineEndsWithAndWithoutInversion) {
  const FlipCase c = GetParam();
  addLine({2, 1}, {10, 5});
  ASSERT_EQ(exportDxf(c.r14, c.invertY), 1);
  const auto e = entities();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Kind, QStringLiteral("LINE"));
  // Codes 10 and 20 are the start of a LINE, 11 and 21 its end. Only the y values may differ
  // between the cases.
  EXPECT_EQ(e[0].value(QStringLiteral("10")), QLatin1String(c.x1));
  EXPECT_EQ(e[0].value(QStringLiteral("20")), QLatin1String(c.y1));
  EXPECT_EQ(e[0].value(QStringLiteral("11")), QLatin1String(c.x2));
  EXPECT_EQ(e[0].value(QStringLiteral("21")), QLatin1String(c.y2));
}

// R14 flips y itself, whatever the setting.
INSTANTIATE_TEST_SUITE_P(DxfExportVersions, DxfExportFlip,
                         ::testing::Values(FlipCase{false, true, "2.000", "-1.000", "10.000", "-5.000"},
                                           FlipCase{false, false, "2.000", "1.000", "10.000", "5.000"},
                                           FlipCase{true, true, "2", "-1", "10", "-5"},
                                           FlipCase{true, false, "2", "-1", "10", "-5"}));

TEST_F(DxfExport, R12FileFrame) {
  addLine({1, 2}, {3, 4});
  ASSERT_EQ(exportDxf(false), 1);
  // The whole file for one line, codes and values in turn. The comparison is exact, so any group
  // added to the header, the layer table or the frame has to be entered here at the same place.
  const QStringList expected = {
      "999", "DXF R12 generated by Quillon v3.7.9.",
      "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009",
      "9", "$MEASUREMENT", "70", "1", "9", "$INSUNITS", "70", "4", "0", "ENDSEC",
      "0", "SECTION", "2", "TABLES",
      "0", "TABLE", "2", "LAYER", "70", "1",
      "0", "LAYER", "2", "Layer1", "70", "0", "62", "5", "6", "CONTINUOUS",
      "0", "ENDTAB", "0", "ENDSEC",
      "0", "SECTION", "2", "ENTITIES",
      "0", "LINE", "8", "Layer1", "10", "1.000", "20", "-2.000", "11", "3.000", "21", "-4.000",
      "0", "ENDSEC", "0", "EOF"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(bytes.endsWith("EOF\r\n"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends with CR LF";
}

// Both versions say that the drawing is metric and in millimetres ($MEASUREMENT 1,
// $INSUNITS 4), right after the version: readers that go by the units (Inkscape's "read
// from file") would otherwise take the numbers as inches.
class DxfExportUnits : public DxfExport, public ::testing::WithParamInterface<bool> {};

TEST_P(DxfExportUnits, TheHeaderSaysMillimetres) {
  const bool r14 = GetParam();
  addLine({0, 0}, {25.4f, 0});
  ASSERT_EQ(exportDxf(r14), 1);
  const qsizetype at = lines.indexOf(QStringLiteral("$ACADVER"));
  ASSERT_GT(at, 0);
  // The 14 lines from $ACADVER on cover the version, both unit settings and the end of the header,
  // so another variable between them or after them fails the test.
  EXPECT_EQ(lines.mid(at, 14), QStringList({"$ACADVER", "1", r14 ? "AC1014" : "AC1009", "9", "$MEASUREMENT", "70",
                                            "1", "9", "$INSUNITS", "70", "4", "0", "ENDSEC", "0"}));
  EXPECT_EQ(bytes.count("$MEASUREMENT\r\n70\r\n1\r\n9\r\n$INSUNITS\r\n70\r\n4\r\n"), 1);

  // Reading the file with an independent DXF library shows that the units are understood and not
  // just present: ezdxf reports the unit code 4 and a LINE that is still 25.4 long.
  const std::optional<QString> out = runEzdxf(QStringLiteral("import sys, ezdxf\n"
                                                             "doc = ezdxf.readfile(sys.argv[1])\n"
                                                             "print('UNITS', doc.units, doc.header.get('$MEASUREMENT'))\n"
                                                             "for e in doc.modelspace().query('LINE'):\n"
                                                             "  print('LENGTH', round(e.dxf.start.distance(e.dxf.end), 3))\n"
                                                             "for e in doc.audit().errors: print('ERROR', e.message)\n"),
                                              path);
  if (!out) GTEST_SKIP() << "python3 with the ezdxf module is not available; the header was checked";
  EXPECT_TRUE(out->contains(QStringLiteral("UNITS 4 1\n"))) << out->toStdString();
  EXPECT_TRUE(out->contains(QStringLiteral("LENGTH 25.4\n"))) << out->toStdString();
  EXPECT_FALSE(out->contains(QStringLiteral("ERROR"))) << out->toStdString();
}

INSTANTIATE_TEST_SUITE_P(R12AndR14, DxfExportUnits, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "R14" : "R12"; });

// A card holder: back panel and pocket drawn as closed outlines whose last point returns
// to the first before the close, a thumb cut (an ellipse), a rounded corner, stitch lines
// and a row of holes. Their flattened outlines have closing segments of no length; R12
// leaves those out and writes every other segment as a LINE.
TEST_F(DxfExport, R12WritesNoLineWithoutLength) {
  // Builds a shape from path text. It is marked Other so that it is exported by its outline and
  // not as one of the drawn kinds.
  const auto outline = [&](const char *text) {
    auto *s = newShape();
    s->setData(TPathData::fromText(text));
    s->FShapeType = TShapeKind::Other;
    return add(s);
  };
  std::vector<TQN_Path *> flattened;
  // The last L already returns to (5, 5), so the Z adds a segment from that point to itself. This
  // is the segment without length that must not reach the file.
  flattened.push_back(outline("M5,5 L105,5 L105,75 L5,75 L5,5 Z"));
  flattened.push_back(outline("M5,30 L105,30 L105,75 L5,75 L5,30 Z"));
  auto *thumb = newShape();
  thumb->drawEllipsePath({55, 30}, 30, 16);
  flattened.push_back(add(thumb));
  auto *corner = newShape();
  corner->drawArcPath({110, 10}, {5, 5}, {115, 10}, {110, 15}, 90);
  flattened.push_back(add(corner));
  // The two stitch lines are not put into flattened; they are added to the expected count as 2
  // further on.
  addLine({8, 8}, {102, 8});
  addLine({102, 8}, {102, 72});
  std::vector<TQN_Path *> holes;
  // The holes sit at x = 10, 14 and so on up to 86, on the first stitch line.
  for (int i = 0; i < 20; ++i) holes.push_back(addHole({10.0f + 4.0f * float(i), 8}));

  std::size_t allSegments = 0, withLength = 0;
  for (const TQN_Path *s : flattened) {
    allSegments += s->getIntervals(false).size();
    withLength += segmentsWithLength(*s);
  }
  // Guards the test itself: if the outlines had no segment of zero length, the counts below would
  // agree even with a writer that left nothing out.
  ASSERT_GT(allSegments, withLength) << "the drawing has segments without length";

  for (const bool asDots : {true, false}) {
    // The return value is 4 + 2 + 20 = 26 shapes in both runs. Only the number of LINEs changes:
    // as dots the holes are written as circles and add none, as outlines each adds its own
    // segments.
    ASSERT_EQ(exportDxf(false, true, asDots), doc().Count());
    std::size_t expected = withLength + 2;  // the two stitch lines
    if (!asDots)
      for (const TQN_Path *h : holes) expected += segmentsWithLength(*h);
    int lineCount = 0;
    for (const TDxfEntity &e : entities()) {
      if (e.Kind != QLatin1String("LINE")) continue;
      ++lineCount;
      // Compares the written text, so a LINE whose ends differ by less than the three decimals
      // show is caught as well.
      EXPECT_FALSE(e.value(QStringLiteral("10")) == e.value(QStringLiteral("11")) &&
                   e.value(QStringLiteral("20")) == e.value(QStringLiteral("21")))
          << "a LINE of no length at " << e.value(QStringLiteral("10")).toStdString() << ","
          << e.value(QStringLiteral("20")).toStdString();
    }
    EXPECT_EQ(std::size_t(lineCount), expected) << (asDots ? "holes as dots" : "holes as outlines");

    const std::optional<QString> out =
        runEzdxf(QStringLiteral("import sys, ezdxf\n"
                                "lines = ezdxf.readfile(sys.argv[1]).modelspace().query('LINE')\n"
                                "print('LINES', len(lines), 'WITHOUT LENGTH', "
                                "sum(1 for e in lines if e.dxf.start.isclose(e.dxf.end, abs_tol=1e-9)))\n"),
                 path);
    // The counts above have already been checked from the text, so without ezdxf this second
    // opinion is just left out and the test goes on.
    if (out) {
      EXPECT_TRUE(out->contains(QStringLiteral("LINES %1 WITHOUT LENGTH 0\n").arg(expected))) << out->toStdString();
    }
  }
}

TEST_F(DxfExport, R12EntitiesOfEachKind) {
  auto *circle = newShape();
  // Drawn with the full size 8 at y = 6, it is expected as a CIRCLE of radius 4.000 at y = -6.000.
  circle->drawEllipsePath({5, 6}, 8, 8);
  add(circle);
  auto *ellipse = newShape();
  ellipse->drawEllipsePath({30, 6}, 20, 8);
  add(ellipse);
  auto *dot = newShape();
  // Drawn with size 2 but expected with radius 0.500 below, so a dot's own size must not reach the
  // file.
  dot->drawDotPath({50, 6}, 2);
  add(dot);
  addHole({60, 6});
  auto *bezier = newShape();
  bezier->drawBezierPath({0, 40}, {10, 30}, {20, 50}, {30, 40});
  add(bezier);
  auto *arc = newShape();
  // The end point is worked out by turning the start 120 degrees about the centre, so it agrees
  // with the sweep that is passed along with it.
  arc->drawArcPath({50, 50}, {10, 10}, {60, 50}, rotatePointWithMatrix({60, 50}, 120, {50, 50}), 120);
  add(arc);

  ASSERT_EQ(exportDxf(false), 6);
  const auto e = entities();
  int i = 0;
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[0].Kind, QStringLiteral("CIRCLE"));
  EXPECT_EQ(e[0].value(QStringLiteral("10")) + " " + e[0].value(QStringLiteral("20")) + " " +
                e[0].value(QStringLiteral("40")),
            QStringLiteral("5.000 -6.000 4.000"));
  EXPECT_EQ(e[0].value(QStringLiteral("8")), QStringLiteral("Layer1"));
  // From here i is the index of the next entity to check. It moves on past the ellipse's LINEs,
  // whose number is counted from the shape and not fixed in the test.
  i = 1;
  // The ellipse: one LINE per segment of its outline flattened at 0.25 (that has a length).
  const std::size_t ellipseLines = segmentsWithLength(*ellipse);
  ASSERT_GT(ellipseLines, 8u);
  for (std::size_t k = 0; k < ellipseLines; ++k, ++i) ASSERT_EQ(e.at(i).Kind, QStringLiteral("LINE"));
  EXPECT_EQ(e.at(i).Kind, QStringLiteral("CIRCLE"));
  EXPECT_EQ(e.at(i).value(QStringLiteral("40")), QStringLiteral("0.500")) << "a dot has the dot size";
  ++i;
  EXPECT_EQ(e.at(i).Kind, QStringLiteral("CIRCLE"));
  EXPECT_EQ(e.at(i).value(QStringLiteral("10")), QStringLiteral("60.000"));
  ++i;
  const std::size_t rest = segmentsWithLength(*bezier) + segmentsWithLength(*arc);
  // The Bezier and the arc must account for everything that is left, so an extra or a missing LINE
  // fails here before the single entities are looked at.
  ASSERT_EQ(e.size(), static_cast<std::size_t>(i) + rest);
  // The curve's LINEs run along its outline from its start.
  EXPECT_EQ(e[static_cast<std::size_t>(i)].value(QStringLiteral("10")), QStringLiteral("0.000"));
  EXPECT_EQ(e[static_cast<std::size_t>(i)].value(QStringLiteral("20")), QStringLiteral("-40.000"));
  for (std::size_t k = static_cast<std::size_t>(i); k < e.size(); ++k) EXPECT_EQ(e[k].Kind, QStringLiteral("LINE"));

  // Holes as outlines are LINEs too.
  ASSERT_EQ(exportDxf(false, true, /*asDots=*/false), 6);
  QStringList kinds = kindsOf(entities());
  EXPECT_EQ(kinds.count(QStringLiteral("CIRCLE")), 2) << "the circle and the dot";
}

TEST_F(DxfExport, R14EntitiesOfEachKind) {
  auto *circle = newShape(3);
  circle->drawEllipsePath({5, 6}, 8, 8);
  add(circle);
  auto *ellipse = newShape(3);
  ellipse->drawEllipsePath({30, 6}, 20, 8);
  // Turned by 90 degrees, the long axis points along y. Half of 20 is 10, and the flip makes it
  // -10 in group 21; group 40 is the ratio of the axes, 8 / 20 = 0.4.
  ellipse->SetRotation(90);
  add(ellipse);
  auto *arc = newShape(12);
  arc->drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90);
  add(arc);
  auto *bezier = newShape(12);
  bezier->drawBezierPath({0, 40}, {10, 30}, {20, 50}, {30, 40});
  add(bezier);
  addHole({60, 6})->FDash = TStrokeDash::Dash;

  // Dash information always reaches R14, whatever the SVG dash option says.
  ASSERT_EQ(exportDxf(true, true, true, {.DoNotOutputStrokeDash = true}), 5);
  const auto e = entities();
  ASSERT_EQ(kindsOf(e), QStringList({"CIRCLE", "ELLIPSE", "ARC", "SPLINE", "CIRCLE"}));
  EXPECT_EQ(e[0].value(QStringLiteral("40")), QStringLiteral("4"));
  EXPECT_EQ(e[0].value(QStringLiteral("8")), QStringLiteral("3")) << "layer named by the line type";
  EXPECT_EQ(e[1].value(QStringLiteral("21")), QStringLiteral("-10")) << "major axis turned by 90 degrees";
  EXPECT_EQ(e[1].value(QStringLiteral("40")), QStringLiteral("0.4"));
  EXPECT_EQ(e[2].value(QStringLiteral("8")), QStringLiteral("12"));
  // On the drawing the arc goes from (10, 0) to (0, 10). With y flipped these points lie at 0 and
  // 270 degrees, and as DXF arcs run counterclockwise, the arc has to be written from 270 to 0.
  EXPECT_EQ(e[2].value(QStringLiteral("50")) + " " + e[2].value(QStringLiteral("51")), QStringLiteral("270 0"));
  // The control points appear as repeated groups 10, in the curve's own order because it is not
  // part of a chain here.
  EXPECT_EQ(e[3].values(QStringLiteral("10")), QStringList({"0", "10", "20", "30"}));
  EXPECT_EQ(e[4].value(QStringLiteral("40")), QStringLiteral("0.5"));
  EXPECT_EQ(e[4].value(QStringLiteral("6")), QStringLiteral("FMX_DASH"));
  EXPECT_FALSE(e[4].Groups.empty());
  EXPECT_TRUE(lines.contains(QStringLiteral("AC1014")));

  // Holes as outlines go through the path writer.
  ASSERT_EQ(exportDxf(true, true, /*asDots=*/false), 5);
  // Only the drawn circle is still a CIRCLE. The hole is now written as several entities, which
  // brings the total above the five shapes.
  const QStringList kinds = kindsOf(entities());
  EXPECT_EQ(kinds.count(QStringLiteral("CIRCLE")), 1);
  EXPECT_GT(kinds.size(), 5);
}

TEST_F(DxfExport, ChainMembersFollowTheChainsOrderAndDirection) {
  auto *bezier = newShape();
  // Drawn from (20, 0) to (10, 0), against the direction in which the chain runs, so the export
  // has to turn it round.
  bezier->drawBezierPath({20, 0}, {17, 5}, {13, 5}, {10, 0});
  addLine({-10, 0}, {0, 0});
  add(bezier);
  // The connecting line is added last although it belongs in the middle. The expected order is
  // therefore along the chain and not the order in the document.
  addLine({0, 0}, {10, 0});  // joins backward to the first line and forward to the curve
  const std::size_t undoBefore = undoStates();
  // A text copy of every shape, compared after both exports. Turning the curve round inside the
  // document would change its points and show up here.
  const std::string before = [&] {
    std::string s;
    for (TQN_Path *p : doc()) s += p->toJson().dump();
    return s;
  }();

  ASSERT_EQ(exportDxf(true), 3);
  const auto e = entities();
  ASSERT_EQ(kindsOf(e), QStringList({"LINE", "LINE", "SPLINE"}));
  EXPECT_EQ(e[0].value(QStringLiteral("10")), QStringLiteral("-10"));
  EXPECT_EQ(e[1].value(QStringLiteral("10")), QStringLiteral("0"));
  // The control points come in reverse, from x = 10 to x = 20, with their y values 0, 5, 5, 0
  // negated by the flip.
  EXPECT_EQ(e[2].values(QStringLiteral("10")), QStringList({"10", "13", "17", "20"}));
  EXPECT_EQ(e[2].values(QStringLiteral("20")), QStringList({"0", "-5", "-5", "0"}));

  // R12: the curve's LINEs start at the chain's joint.
  ASSERT_EQ(exportDxf(false), 3);
  const auto r12 = entities();
  ASSERT_GT(r12.size(), 3u);
  // Entities 0 and 1 are the two straight lines, so index 2 is the curve's first LINE. It starts
  // at the joint and the last one ends at the free end.
  EXPECT_EQ(r12[2].value(QStringLiteral("10")), QStringLiteral("10.000"));
  EXPECT_EQ(r12[2].value(QStringLiteral("20")), QStringLiteral("0.000"));
  EXPECT_EQ(r12.back().value(QStringLiteral("11")), QStringLiteral("20.000"));

  std::string after;
  for (TQN_Path *p : doc()) after += p->toJson().dump();
  EXPECT_EQ(after, before) << "the document's curve is not turned round";
  EXPECT_FALSE(doc().IsChanged);
  EXPECT_EQ(undoStates(), undoBefore);
}

TEST_F(DxfExport, NothingWrittenLeavesAnExistingFileAlone) {
  {
    // The inner block closes the file before the export starts, so the old contents are on disk by
    // then.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // The only shape is on a layer that is not visible, so there is nothing to export. The file must
  // keep its old bytes and not become an empty drawing, for R12 and R14 alike.
  doc().addLayer(2, QStringLiteral("hidden"), false);
  addLine({0, 0}, {10, 0}, 2);
  EXPECT_EQ(exportDxf(false), 0);
  EXPECT_EQ(bytes, QByteArray("old"));
  EXPECT_EQ(exportDxf(true), 0);
  EXPECT_EQ(bytes, QByteArray("old"));
}

// ezdxf's audit of the R14 files the program writes repairs nothing: the card holder of
// the demo and the pattern of every generator, each exported on its own.
TEST_F(DxfExport, R14FilesNeedNoRepairByEzdxf) {
  chooseTestIron(4.0f);
  // A name and a function that draws into the empty document. The name also becomes the file name,
  // so it has to be unique: QFile::copy does not overwrite an existing file.
  const std::vector<std::pair<const char *, std::function<void()>>> drawings = {
      {"demo", [&] { openDemoProject(editor); }},
      {"box_joint", [&] { makeBoxJointPattern(editor, buildBoxPattern(TBoxJointInputs{})); }},
      {"cap", [&] { actSecret_MakeCapPatternExecute(editor); }},
      {"dice_cup", [&] { makeDiceCup(editor, TDiceCupParams{}); }},
      {"jigsaw", [&] { makeJigsaw(editor, TJigsawSettings{}); }},
      {"jigsaw_paths", [&] {
         TJigsawSettings paths;
         paths.FlattenPath = true;
         makeJigsaw(editor, paths);
       }},
      {"letter_stamp_frame", [&] { placeLetterStampFrame(editor, {10, 10}, 80, 30); }},
      {"watch_band", [&] { makeWatchBandPattern(editor, TWatchBandInputs{}); }},
  };
  QStringList names;
  for (const auto &[name, draw] : drawings) {
    SCOPED_TRACE(name);
    // Without this the drawings would pile up, and a fault in one would be reported for the ones
    // after it too.
    editor.doc().clear();
    draw();
    ASSERT_GT(doc().Count(), 0);
    ASSERT_GT(exportDxf(true), 0);
    // Each export writes to the same path, so the result is copied under the drawing's name before
    // the next one replaces it.
    const QString kept = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".dxf"));
    ASSERT_TRUE(QFile::copy(path, kept));
    names << kept;
  }
  // One Python run checks all the copies and skips out.dxf, which repeats the last drawing. Each
  // file is read twice, by the recovering reader and by the strict one, and the line printed for
  // it has the fixes and errors of both.
  const std::optional<QString> out =
      runEzdxf(QStringLiteral("import sys, glob, ezdxf\n"
                              "from ezdxf import recover\n"
                              "for name in sorted(glob.glob(sys.argv[1] + '/*.dxf')):\n"
                              "  if name.endswith('/out.dxf'): continue\n"
                              "  doc, auditor = recover.readfile(name)\n"
                              "  strict = ezdxf.readfile(name).audit()\n"
                              "  print('FILE', name.split('/')[-1], len(auditor.fixes), len(auditor.errors),\n"
                              "        len(strict.fixes), len(strict.errors))\n"
                              "  for e in list(auditor.fixes) + list(auditor.errors): print('  ', e.code, e.message)\n"),
               dir.path());
  if (!out) GTEST_SKIP() << "python3 with the ezdxf module is not available";
  for (const QString &kept : names) {
    const QString fileName = QFileInfo(kept).fileName();
    // The four zeros are the fixes and errors of the recovering read followed by those of the
    // strict read. The file name is part of the text, so a file the script did not reach fails as
    // well.
    EXPECT_TRUE(out->contains(QStringLiteral("FILE ") + fileName + QStringLiteral(" 0 0 0 0\n"))) << out->toStdString();
  }
}

}  // namespace quillon::test
