/*
 * Drives the DXF writer through its public calls, saves to a temporary folder and checks the bytes
 * that come back. Saved text is cut into CR LF lines, which alternate between group code and
 * value, so the helpers and tests walk it two lines at a time and rely on even indexes holding
 * codes. Whole files are compared with stored fixtures; other tests cut out one table or the
 * entities section and compare exact lists or parsed numbers. Drawing coordinates have y pointing
 * down and DXF has it pointing up, hence the changed signs of y and of the angles in the expected
 * values. The last test hands a file to an independent reader.
 */
#include "exchange/dxf_r14_writer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "support/test_env.h"

namespace quillon {
namespace {

using Lines = std::vector<std::string>;

// One style per layer in addEveryKind. Custom is written under the same line type name as Dash, so
// these six styles give five names in the LTYPE table.
constexpr TStrokeDash kDashes[] = {TStrokeDash::Solid, TStrokeDash::Dash, TStrokeDash::Dot,
                                   TStrokeDash::DashDot, TStrokeDash::DashDotDot, TStrokeDash::Custom};

// Every kind of entity in each of its forms, on several layers and line types, with
// coordinates that need all their digits: the file a mixed drawing gives.
template <typename Writer>
void addMixedEntities(Writer &w) {
  // The null name and "0" both mean layer 0, and "Cut" comes twice, so repeated registration is
  // exercised. Layer and colour are both picked by i % 5 and therefore stay paired, for example
  // "Stitch" with colour 0.
  const QString layers[] = {QString(), QStringLiteral("Cut"), QStringLiteral("0"), QStringLiteral("Stitch"),
                            QStringLiteral("Cut")};
  // The two spellings of hidden must end up as one upper-case table entry, and the null name must
  // write no line type group.
  const QString lineTypes[] = {QString(), QStringLiteral("hidden"), QStringLiteral("HIDDEN"), QStringLiteral("Center")};
  // 256 means by layer and leaves group 62 out; the other values are written as they are, zero and
  // the negative one included.
  const int colours[] = {256, 1, 7, 0, -3};
  // The kind changes after three steps and i % 3 picks the overload. For i = 22, 22 / 3 = 7 and 7
  // % 6 = 1 gives a circle, and 22 % 3 = 1 gives the form that takes a dash. A full cycle is 18
  // steps, so 60 steps make three cycles and then one more run of lines and circles.
  for (int i = 0; i < 60; ++i) {
    const QString &layer = layers[i % 5];
    const QString &lineType = lineTypes[i % 4];
    const int colour = colours[i % 5];
    // Each dash value lasts two steps, so it drifts against the three-step overload choice and
    // different styles reach the dash overloads. For i = 22 it is 11 % 6 = 5.
    const TStrokeDash dash = static_cast<TStrokeDash>((i / 2) % 6);
    // b runs from 0.1 to 19.9 and stays positive, so it can serve as a radius. a climbs from
    // -40.125 to about 40.7, which gives the ellipse's second radius and the arc's sweep both
    // signs. Changing either formula changes the stored fixture.
    const float a = static_cast<float>(i) * 1.37f - 40.125f, b = static_cast<float>(i % 7) * 3.3f + 0.1f;
    const TPointF p{a, b}, q{b, -a}, c{a * 0.5f, b + 1.0f / 3.0f}, d{-b, a + 0.25f};
    // Holds a line, a cubic and a close, so one AddPathData call yields several entities. It is
    // rebuilt on each step although just the last case uses it.
    TPathData path;
    path.MoveTo(p);
    path.LineTo(q);
    path.CurveTo(c, d, {a + 1.0f, b});
    path.ClosePath();
    switch ((i / 3) % 6) {
      case 0: i % 3 == 0 ? w.AddLine(p, q, layer, colour) : i % 3 == 1 ? w.AddLine(p, q, layer, colour, dash)
                                                                       : w.AddLine(p, q, layer, colour, lineType); break;
      case 1: i % 3 == 0 ? w.AddCircle(c, b, layer, colour) : i % 3 == 1 ? w.AddCircle(c, b, layer, colour, dash)
                                                                         : w.AddCircle(c, b, layer, colour, lineType); break;
      case 2:
        i % 3 == 0   ? w.AddEllipse(c, b, a, a * 7.0f, layer, colour)
        : i % 3 == 1 ? w.AddEllipse(c, b, a, a * 7.0f, layer, colour, dash)
                     : w.AddEllipse(c, b, a, a * 7.0f, layer, colour, lineType);
        break;
      case 3:
        i % 3 == 0   ? w.AddBezierSpline(p, c, d, q, layer, colour)
        : i % 3 == 1 ? w.AddBezierSpline(p, c, d, q, layer, colour, dash)
                     : w.AddBezierSpline(p, c, d, q, layer, colour, lineType);
        break;
      case 4:
        // The arc is called in two forms here, by line type name and by dash, so the parity of i
        // chooses instead of i % 3.
        i % 2 == 0 ? w.AddArcCenterTwoPointsAbsSweep(c, p, q, a * 5.0f, layer, colour, lineType, 0.01, 0.001)
                   : w.AddArcCenterTwoPointsAbsSweep(c, p, q, a * 5.0f, layer, colour, dash, 0.01, 0.001);
        break;
      case 5: i % 3 == 0 ? w.AddPathData(&path, layer, colour) : i % 3 == 1 ? w.AddPathData(&path, layer, colour, dash)
                                                                             : w.AddPathData(&path, layer, colour, lineType); break;
    }
  }
}

// GoogleTest builds a new fixture object for each test, so each one gets its own empty folder,
// which QTemporaryDir removes when the object is destroyed.
class DxfR14WriterTest : public ::testing::Test {
 protected:
  QTemporaryDir FDir;

  QString path(const QString &name) const { return FDir.filePath(name); }

  // Saving under the default name again in the same test replaces the earlier file. The tests
  // count on that when they compare a writer before and after Clear or save it twice.
  QByteArray saved(const TDXFR14Writer &writer, const QString &name = QStringLiteral("out.dxf")) const {
    writer.SaveToFile(path(name));
    return readWholeFile(path(name));
  }

  // The file's lines; every line must end in CR LF, the last one included.
  static Lines splitLines(const QByteArray &bytes) {
    // For "0\r\nEOF\r\n" the first break is found at 1, the next search starts at 3, the second
    // break is at 6, and start becomes 8, the size, which ends the loop with two lines. Empty
    // input gives an empty list.
    Lines lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
      const qsizetype end = bytes.indexOf("\r\n", start);
      if (end < 0) {
        // A function that returns a value cannot use the fatal assertions, so this records the
        // failure and returns the lines found so far.
        ADD_FAILURE() << "last line without CR LF";
        break;
      }
      const std::string line = bytes.mid(start, end - start).toStdString();
      // The text is split at the CR LF pair alone, so a lone line feed stays inside a line and is
      // caught here.
      EXPECT_EQ(line.find('\n'), std::string::npos) << "bare line feed in: " << line;
      lines.push_back(line);
      start = end + 2;
    }
    return lines;
  }

  Lines fileLines(const TDXFR14Writer &writer) const { return splitLines(saved(writer)); }

  // The lines between "2 ENTITIES" and the ENDSEC that closes the section.
  static Lines entities(const Lines &lines) {
    // Stepping by two keeps i on group codes, so a value that happens to be "2" is not taken for
    // one.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
      if (lines[i] == "2" && lines[i + 1] == "ENTITIES") {
        // Two lines are matched here, and four must follow at the end of the file: 0 ENDSEC and 0
        // EOF. With nothing drawn the size is exactly i + 6 and the returned range is empty.
        // Cutting four lines from the end works because ENTITIES is the last section.
        EXPECT_GE(lines.size(), i + 6);
        return Lines(lines.begin() + static_cast<std::ptrdiff_t>(i + 2), lines.end() - 4);
      }
    }
    ADD_FAILURE() << "no ENTITIES section";
    return {};
  }
  Lines entityLines(const TDXFR14Writer &writer) const { return entities(fileLines(writer)); }

  // The lines of one table from "0 TABLE" to "0 ENDTAB", both included.
  static Lines table(const Lines &lines, const std::string &name) {
    // The name of a table stands in the pair right after 0 TABLE, hence i + 3. In the returned
    // list, indexes 0 to 3 hold those two pairs, 4 to 7 the handle and the entry count, and the
    // entries start at 8; the tests index it by that layout.
    for (size_t i = 0; i + 3 < lines.size(); i += 2) {
      if (lines[i + 1] == "TABLE" && lines[i + 3] == name) {
        for (size_t j = i; j + 1 < lines.size(); j += 2)
          if (lines[j + 1] == "ENDTAB") return Lines(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                                     lines.begin() + static_cast<std::ptrdiff_t>(j + 2));
      }
    }
    ADD_FAILURE() << "no table " << name;
    return {};
  }

  // Names (group 2) of the entries of a table, in file order.
  static Lines tableNames(const Lines &tableLines) {
    Lines names;
    // Starts at 6 to pass the table's own name, which is also a group 2 and sits at index 2.
    for (size_t i = 6; i + 1 < tableLines.size(); i += 2)
      if (tableLines[i] == "2") names.push_back(tableLines[i + 1]);
    return names;
  }

  // The value of the first group `code` in a list of lines.
  static std::string groupValue(const Lines &lines, const std::string &code) {
    // Returns the first match only, so for a group that repeats, such as the knots of a spline,
    // the later values are not seen. A missing code records a failure and gives an empty string.
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
      if (lines[i] == code) return lines[i + 1];
    ADD_FAILURE() << "no group " << code;
    return {};
  }
  static double groupNumber(const Lines &lines, const std::string &code) {
    const auto v = parseDouble(groupValue(lines, code));
    EXPECT_TRUE(v.has_value());
    // Comparisons with NAN are false, so a missing or unreadable number also fails the numeric
    // checks of the caller instead of passing as some default.
    return v.value_or(NAN);
  }
};

// ---- the whole file ----

TEST_F(DxfR14WriterTest, EmptyWriterWritesTheMinimalFile) {
  const QByteArray expected = readWholeFile(test::fixturePath(QStringLiteral("exchange/empty_r14.dxf")));
  // Checked first and fatally, so a damaged fixture is told apart from a wrong writer. A copy
  // whose line ends had been turned into plain line feeds would have 80 bytes fewer, 313.
  ASSERT_EQ(expected.size(), 393);
  TDXFR14Writer writer;
  EXPECT_EQ(saved(writer), expected);
  // The 80 lines are 18 for the header, 54 for the TABLES section with one line type and one
  // layer, 6 for the empty ENTITIES section and 2 for the end of file.
  EXPECT_EQ(splitLines(expected).size(), 80u);
}

// The writer keeps its text as bytes and registers each layer and line type once; the
// file of a mixed drawing stays byte for byte what it was before.
TEST_F(DxfR14WriterTest, AMixedDrawingKeepsItsStoredBytes) {
  const QByteArray expected = readWholeFile(test::fixturePath(QStringLiteral("exchange/mixed_r14.dxf")));
  ASSERT_GT(expected.size(), 15000);
  TDXFR14Writer writer;
  addMixedEntities(writer);
  EXPECT_EQ(saved(writer), expected);
  // After Clear the same calls give the same file again.
  writer.Clear();
  // Entities left over from before Clear would show here as duplicates. A leftover layer or line
  // type could go unnoticed, because the same calls register the same names again;
  // ClearReturnsToTheEmptyFile covers that.
  addMixedEntities(writer);
  EXPECT_EQ(saved(writer), expected);
}

// Two new layers and two new line types are registered first, so the comparison with the empty
// file proves that Clear drops the tables' entries and not just the entities.
TEST_F(DxfR14WriterTest, ClearReturnsToTheEmptyFile) {
  const QByteArray expected = readWholeFile(test::fixturePath(QStringLiteral("exchange/empty_r14.dxf")));
  TDXFR14Writer writer;
  writer.AddLine({0, 0}, {1, 1}, QStringLiteral("7"), 3, TStrokeDash::DashDot);
  writer.AddCircle({0, 0}, 2, QStringLiteral("8"), 256, QStringLiteral("mine"));
  // Shows that the calls did reach the file; without this, equality after Clear would prove
  // nothing.
  ASSERT_NE(saved(writer), expected);
  writer.Clear();
  EXPECT_EQ(saved(writer), expected);
}

// FailedSaveThrowsWithThePathAndKeepsTheContents draws the same line and compares with the same
// fixture, so the call and the stored file have to change together in both tests.
TEST_F(DxfR14WriterTest, DashedLineGivesTheExpectedFile) {
  const QByteArray expected = readWholeFile(test::fixturePath(QStringLiteral("exchange/dashed_line_r14.dxf")));
  TDXFR14Writer writer;
  writer.AddLine({0, 0}, {10, 5}, QStringLiteral("1"), 256, TStrokeDash::Dash);
  EXPECT_EQ(saved(writer), expected);
  // Saving again, to the same or another file, writes the same bytes.
  EXPECT_EQ(saved(writer), expected);
  EXPECT_EQ(saved(writer, QStringLiteral("second.dxf")), expected);
}

TEST_F(DxfR14WriterTest, FailedSaveThrowsWithThePathAndKeepsTheContents) {
  TDXFR14Writer writer;
  writer.AddLine({0, 0}, {10, 5}, QStringLiteral("1"), 256, TStrokeDash::Dash);
  // The folder does not exist inside the test's own directory, so the save has no place to write.
  // The later check that the file is absent also shows that the writer does not create the folder.
  const QString bad = path(QStringLiteral("missing-folder/out.dxf"));
  try {
    writer.SaveToFile(bad);
    // Reached when no exception came; it records a fatal failure and leaves the test. An exception
    // of a type other than runtime_error is not caught below and GoogleTest reports it as a
    // failure.
    FAIL() << "expected an exception";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find(bad.toStdString()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(QFile::exists(bad));
  // The same writer object saves again after the failure, and a byte-exact result shows that the
  // failed attempt neither lost nor doubled its contents.
  EXPECT_EQ(saved(writer),
            readWholeFile(test::fixturePath(QStringLiteral("exchange/dashed_line_r14.dxf"))));
}

TEST_F(DxfR14WriterTest, SavingReplacesAnExistingFile) {
  // 5000 bytes is longer than the 393 of the empty drawing, so a save that wrote over the old file
  // without shortening it would leave a tail of x and fail the comparison.
  writeFileAtomically(path(QStringLiteral("old.dxf")), QByteArray(5000, 'x'));
  TDXFR14Writer writer;
  EXPECT_EQ(saved(writer, QStringLiteral("old.dxf")),
            readWholeFile(test::fixturePath(QStringLiteral("exchange/empty_r14.dxf"))));
}

// ---- line types, colours and layers ----

struct DashCase {
  TStrokeDash Dash;
  std::string Name;
  // Group 73 is the number of 49 values and group 40 is the sum of their sizes. For the dash-dot,
  // 0.5 + 0.2 + 0.05 + 0.2 = 0.95 with four elements; gaps are the negative ones.
  Lines Pattern;  // group 73, 40 and 49 values of the LTYPE entry
};

TEST_F(DxfR14WriterTest, EachDashRegistersItsLineTypeWithItsPattern) {
  // Besides the named styles, this fixes two fallbacks: Custom shares the dash pattern, and a
  // value outside the enumerators, here 42, is treated as a solid line.
  const DashCase cases[] = {
      {TStrokeDash::Solid, "CONTINUOUS", {"73", "0", "40", "0"}},
      {TStrokeDash::Dash, "FMX_DASH", {"73", "2", "40", "0.75", "49", "0.5", "49", "-0.25"}},
      {TStrokeDash::Dot, "FMX_DOT", {"73", "2", "40", "0.3", "49", "0.05", "49", "-0.25"}},
      {TStrokeDash::DashDot,
       "FMX_DASHDOT",
       {"73", "4", "40", "0.95", "49", "0.5", "49", "-0.2", "49", "0.05", "49", "-0.2"}},
      {TStrokeDash::DashDotDot,
       "FMX_DASHDOTDOT",
       {"73", "6", "40", "1.2", "49", "0.5", "49", "-0.2", "49", "0.05", "49", "-0.2", "49", "0.05", "49",
        "-0.2"}},
      {TStrokeDash::Custom, "FMX_DASH", {"73", "2", "40", "0.75", "49", "0.5", "49", "-0.25"}},
      {static_cast<TStrokeDash>(42), "CONTINUOUS", {"73", "0", "40", "0"}},
  };
  for (const DashCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TDXFR14Writer writer;
    writer.AddCircle({0, 0}, 1, QStringLiteral("0"), 256, c.Dash);
    const Lines lines = fileLines(writer);
    EXPECT_EQ(groupValue(entities(lines), "6"), c.Name);

    const Lines ltype = table(lines, "LTYPE");
    // CONTINUOUS is in the table whether used or not, so a solid line gives one entry and each
    // other style gives two.
    const bool solid = c.Name == "CONTINUOUS";
    // The table's handle is 1, its entries' follow in order.
    EXPECT_EQ(Lines(ltype.begin() + 4, ltype.begin() + 8), (Lines{"5", "1", "70", solid ? "1" : "2"}));
    // The entry of this line type: 0 LTYPE, 5 handle, 2 name, 70 0, 3 "FMX dash", 72 65,
    // then the pattern.
    Lines entry = {"0", "LTYPE", "5", solid ? "2" : "3", "2", c.Name, "70", "0", "3", "FMX dash", "72", "65"};
    entry.insert(entry.end(), c.Pattern.begin(), c.Pattern.end());
    // The first 8 lines are the table's own head. For the plain dash, at is 24 and the entry has
    // 12 + 8 = 20 lines, so with 0 ENDTAB the table has 46.
    const size_t at = solid ? 8 : 8 + 16;  // CONTINUOUS sorts first and has 16 lines
    // Must stay fatal, since the iterators built below would otherwise run past the end of a table
    // that is too short.
    ASSERT_GE(ltype.size(), at + entry.size() + 2);
    EXPECT_EQ(Lines(ltype.begin() + static_cast<std::ptrdiff_t>(at),
                    ltype.begin() + static_cast<std::ptrdiff_t>(at + entry.size())),
              entry);
    EXPECT_EQ(ltype.size(), at + entry.size() + 2);  // then 0 ENDTAB
  }
}

TEST_F(DxfR14WriterTest, ColourAndLineTypeGroupsDependOnTheForm) {
  struct Case {
    const char *Label;
    // A plain function pointer is enough because the lambdas capture nothing; it lets each case
    // call a different overload.
    void (*Add)(TDXFR14Writer &);
    Lines Expected;
    Lines LineTypes;
  };
  // The circle is the same in each case, centre (1, 2) and radius 3, so just the layer, group 62
  // and group 6 differ. An empty name leaves group 6 out, while the solid dash writes it as
  // CONTINUOUS. Given names are turned to upper case in both the entity and the table.
  const Case cases[] = {
      {"colour 5 and a given name in lower case",
       [](TDXFR14Writer &w) { w.AddCircle({1, 2}, 3, QStringLiteral("L"), 5, QStringLiteral("hidden")); },
       {"0", "CIRCLE", "8", "L", "62", "5", "6", "HIDDEN", "10", "1", "20", "-2", "30", "0", "40", "3", "210", "0",
        "220", "0", "230", "1"},
       {"CONTINUOUS", "HIDDEN"}},
      {"colour 0 without a line type",
       [](TDXFR14Writer &w) { w.AddCircle({1, 2}, 3, QStringLiteral("L"), 0); },
       {"0", "CIRCLE", "8", "L", "62", "0", "10", "1", "20", "-2", "30", "0", "40", "3", "210", "0", "220", "0",
        "230", "1"},
       {"CONTINUOUS"}},
      {"by layer with an empty name, on the empty layer",
       [](TDXFR14Writer &w) { w.AddCircle({1, 2}, 3, QString(), 256, QString()); },
       {"0", "CIRCLE", "8", "0", "10", "1", "20", "-2", "30", "0", "40", "3", "210", "0", "220", "0", "230", "1"},
       {"CONTINUOUS"}},
      {"negative colour and the solid dash",
       [](TDXFR14Writer &w) { w.AddCircle({1, 2}, 3, QStringLiteral("L"), -7, TStrokeDash::Solid); },
       {"0", "CIRCLE", "8", "L", "62", "-7", "6", "CONTINUOUS", "10", "1", "20", "-2", "30", "0", "40", "3", "210",
        "0", "220", "0", "230", "1"},
       {"CONTINUOUS"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    TDXFR14Writer writer;
    c.Add(writer);
    const Lines lines = fileLines(writer);
    EXPECT_EQ(entities(lines), c.Expected);
    EXPECT_EQ(tableNames(table(lines, "LTYPE")), c.LineTypes);
  }
}

// Covers both orders of registration. FMX_DOT comes first by name and stays without a pattern even
// after the dot dash is used; FMX_DASH comes first from its dash and keeps the pattern when the
// name is given later.
TEST_F(DxfR14WriterTest, AGivenNameKeepsAPatternRegisteredBefore) {
  TDXFR14Writer writer;
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("0"), 256, QStringLiteral("fmx_dot"));  // no pattern yet
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("0"), 256, TStrokeDash::Dot);           // first one wins
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("0"), 256, TStrokeDash::Dash);
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("0"), 256, QStringLiteral("Fmx_Dash"));
  const Lines ltype = table(fileLines(writer), "LTYPE");
  EXPECT_EQ(tableNames(ltype), (Lines{"CONTINUOUS", "FMX_DASH", "FMX_DOT"}));
  // Handles follow the sorted order, not the order of the calls: FMX_DOT was registered before
  // FMX_DASH but gets 4. Its 73 0 and 40 0 are the empty pattern of the first call.
  const Lines expected = {"5", "1", "70", "3",
                          "0", "LTYPE", "5", "2", "2", "CONTINUOUS", "70", "0", "3", "FMX dash", "72", "65", "73", "0",
                          "40", "0",
                          "0", "LTYPE", "5", "3", "2", "FMX_DASH", "70", "0", "3", "FMX dash", "72", "65", "73", "2",
                          "40", "0.75", "49", "0.5", "49", "-0.25",
                          "0", "LTYPE", "5", "4", "2", "FMX_DOT", "70", "0", "3", "FMX dash", "72", "65", "73", "0",
                          "40", "0",
                          "0", "ENDTAB"};
  EXPECT_EQ(Lines(ltype.begin() + 4, ltype.end()), expected);
}

TEST_F(DxfR14WriterTest, LayersAreListedSortedAndOnce) {
  TDXFR14Writer writer;
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("2"), 256, TStrokeDash::Solid);
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("10"), 256, TStrokeDash::Solid);
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("2"), 256, TStrokeDash::Solid);
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("Cut"), 256);
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("CUT"), 256);  // same layer ignoring case
  writer.AddLine({0, 0}, {1, 0}, QStringLiteral("b"), 256);
  writer.AddLine({0, 0}, {1, 0}, QString(), 256);  // layer 0
  const Lines lines = fileLines(writer);
  const Lines layer = table(lines, "LAYER");
  // The handles go on from the LTYPE table's (1 for it, 2 for CONTINUOUS).
  EXPECT_EQ(Lines(layer.begin() + 4, layer.begin() + 8), (Lines{"5", "3", "70", "5"}));
  // Names sort as text, so "10" comes before "2", and without regard to case, so "b" comes before
  // "Cut"; in byte order the capital would come first. The table keeps the spelling that was
  // registered first.
  EXPECT_EQ(tableNames(layer), (Lines{"0", "10", "2", "b", "Cut"}));
  // Every entry: 0 LAYER, 5 handle, 2 name, 70 0, 62 7, 6 CONTINUOUS.
  EXPECT_EQ(Lines(layer.begin() + 8, layer.begin() + 20),
            (Lines{"0", "LAYER", "5", "4", "2", "0", "70", "0", "62", "7", "6", "CONTINUOUS"}));
  // The last entry has 12 lines and 0 ENDTAB another 2, so it begins 14 from the end; its first
  // six lines are compared. Handle 8 is the table's 3 plus five entries.
  EXPECT_EQ(Lines(layer.end() - 14, layer.end() - 8), (Lines{"0", "LAYER", "5", "8", "2", "Cut"}));
  EXPECT_EQ(layer.size(), 8u + 5 * 12 + 2);
  // Each entity keeps the name it was given; the empty one is on layer 0.
  const Lines ents = entities(lines);
  Lines entityLayers;
  for (size_t i = 0; i + 1 < ents.size(); i += 2)
    if (ents[i] == "8") entityLayers.push_back(ents[i + 1]);
  EXPECT_EQ(entityLayers, (Lines{"2", "10", "2", "Cut", "CUT", "b", "0"}));
}

// ---- geometry of each entity ----

TEST_F(DxfR14WriterTest, LineAndSplineNegateYAndKeepFloatDigits) {
  // 0.1f prints as 0.100000001490116 because the float is widened and written with 15 significant
  // digits. A zero y must come out as "0" after the sign change, not "-0". Four knots at 0 and
  // four at 1 make the cubic spline a single Bezier segment over its four control points. The line
  // has no 100 groups; the spline has two.
  TDXFR14Writer writer;
  writer.AddLine({0.1f, -2.5f}, {12.5f, 0}, QStringLiteral("1"), 256);
  writer.AddBezierSpline({0, 0}, {1, 2}, {3, 2}, {4, 0}, QStringLiteral("1"), 256, QStringLiteral("x"));
  const Lines expected = {
      "0", "LINE", "8", "1", "10", "0.100000001490116", "20", "2.5", "30", "0", "11", "12.5", "21", "0", "31", "0",
      "210", "0", "220", "0", "230", "1",
      "0", "SPLINE", "100", "AcDbEntity", "8", "1", "6", "X", "100", "AcDbSpline",
      "70", "8", "71", "3", "72", "8", "73", "4", "74", "0",
      "40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1", "40", "1",
      "10", "0", "20", "0", "30", "0", "10", "1", "20", "-2", "30", "0",
      "10", "3", "20", "-2", "30", "0", "10", "4", "20", "0", "30", "0",
      "210", "0", "220", "0", "230", "1"};
  EXPECT_EQ(entityLines(writer), expected);
}

// The radius is passed as a double, so 0.1 prints without the noise seen in float coordinates.
// Plain notation holds from 0.0001 up to 15 whole digits; 5e-5 and 1e15 are the first cases here
// to use an exponent. The 18-digit value is rounded to 15 digits, and negative zero loses its
// sign.
TEST_F(DxfR14WriterTest, RealValuesUseTheGeneralFormat) {
  const struct {
    double Radius;
    const char *Text;
  } cases[] = {{0.1, "0.1"},   {12.5, "12.5"}, {0.05, "0.05"}, {0.0001, "0.0001"}, {5e-5, "5E-5"},
               {1e15, "1E15"}, {-0.0, "0"},    {123456789012345678.0, "1.23456789012346E17"},
               {2.0 / 3.0, "0.666666666666667"}, {999999999999999.0, "999999999999999"}};
  TDXFR14Writer writer;
  for (const auto &c : cases) writer.AddCircle({0, 0}, c.Radius, QStringLiteral("0"), 256);
  const Lines ents = entityLines(writer);
  // A circle by layer without a line type is nine pairs, 18 lines, with the radius pair at offsets
  // 10 and 11. The size is checked fatally before those offsets are used.
  ASSERT_EQ(ents.size(), std::size(cases) * 18);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ents[i * 18 + 10], "40");
    EXPECT_EQ(ents[i * 18 + 11], cases[i].Text);
  }
}

// A point (x, y) of DXF lies on an ELLIPSE entity written as centre, major-axis end and ratio.
double ellipseResidue(double cx, double cy, double mx, double my, double ratio, double x, double y) {
  // The point is resolved along the major axis and across it, and each part is divided by its half
  // axis, so the result is 0 on the curve, negative inside and positive outside. With centre (0,
  // 0), major end (4, 0) and ratio 0.5, the point (0, 2) gives along 0, across 1 and a result of
  // 0. The major axis and the ratio must not be zero.
  const double major = std::hypot(mx, my);
  const double ux = mx / major, uy = my / major;
  const double dx = x - cx, dy = y - cy;
  const double along = (dx * ux + dy * uy) / major;
  const double across = (-dx * uy + dy * ux) / (major * ratio);
  return along * along + across * across - 1.0;
}

TEST_F(DxfR14WriterTest, EllipseAxesFollowRotationAndTheLongerAxisIsMajor) {
  // Includes wide, tall and circular shapes, a negative rotation and one beyond a half turn. The
  // checks below do not assume which end of the major axis is written, since both ends describe
  // the same ellipse.
  const struct {
    double Rx, Ry, Rot;
  } cases[] = {{4, 2, 0}, {4, 2, 30}, {2, 4, 0}, {2, 4, 90}, {3, 5, -45}, {1, 1, 10}, {5, 3, 200}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "Rx " << c.Rx << " Ry " << c.Ry << " rotation " << c.Rot);
    TDXFR14Writer writer;
    writer.AddEllipse({10, 20}, c.Rx, c.Ry, c.Rot, QStringLiteral("E"), 256);
    const Lines ents = entityLines(writer);
    // Fourteen pairs, with neither colour nor line type. The parameters 41 and 42 run from 0 to
    // two pi, which makes it a full ellipse and not an arc of one.
    ASSERT_EQ(ents.size(), 28u);
    EXPECT_EQ(ents[0] + ents[1], "0ELLIPSE");
    EXPECT_EQ(groupValue(ents, "41"), "0");
    EXPECT_EQ(groupValue(ents, "42"), "6.28318530717959");
    const double cx = groupNumber(ents, "10"), cy = groupNumber(ents, "20");
    const double mx = groupNumber(ents, "11"), my = groupNumber(ents, "21");
    const double ratio = groupNumber(ents, "40");
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(cy, -20);
    EXPECT_LE(ratio, 1.0);
    EXPECT_NEAR(std::hypot(mx, my), std::max(c.Rx, c.Ry), 1e-5);
    EXPECT_NEAR(ratio, std::min(c.Rx, c.Ry) / std::max(c.Rx, c.Ry), 1e-12);
    // Points of the drawing's ellipse, turned into DXF coordinates, lie on the entity.
    const double r = c.Rot * std::numbers::pi / 180;
    // Twelve points at steps of 30 degrees come from the rotated radii, without using the major
    // axis, so a wrong swap of the axes shows. For Rx 2, Ry 4, no rotation and k = 3, the point is
    // (10, 24), or (10, -24) in DXF, one end of the major axis.
    for (int k = 0; k < 12; ++k) {
      const double th = k * std::numbers::pi / 6;
      const double x = 10 + c.Rx * std::cos(th) * std::cos(r) - c.Ry * std::sin(th) * std::sin(r);
      const double y = 20 + c.Rx * std::cos(th) * std::sin(r) + c.Ry * std::sin(th) * std::cos(r);
      EXPECT_NEAR(ellipseResidue(cx, cy, mx, my, ratio, x, -y), 0.0, 1e-6) << "theta " << th;
    }
  }
}

TEST_F(DxfR14WriterTest, EllipseMajorAxisTexts) {
  // A null X stands for a value that is nearly but not exactly zero, since pi / 2 has no exact
  // double. The tall case gives exactly "0", so its axis carries no such residue, and with equal
  // radii the first one counts as major.
  const struct {
    double Rx, Ry, Rot;
    const char *X, *Y, *Ratio;
  } cases[] = {
      {4, 2, 0, "4", "0", "0.5"},
      {4, 2, -90, nullptr, "4", "0.5"},  // x: a tiny residue of the cosine
      {4, 2, 90, nullptr, "-4", "0.5"},
      {2, 4, 0, "0", "4", "0.5"},        // tall: the major axis along y
      {4, 4, 0, "4", "0", "1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "Rx " << c.Rx << " Ry " << c.Ry << " rotation " << c.Rot);
    TDXFR14Writer writer;
    writer.AddEllipse({0, 0}, c.Rx, c.Ry, c.Rot, QStringLiteral("E"), 256);
    const Lines ents = entityLines(writer);
    if (c.X) {
      EXPECT_EQ(groupValue(ents, "11"), c.X);
    } else {
      const std::string x = groupValue(ents, "11");
      EXPECT_NE(x.find("E-"), std::string::npos) << x;
      // The fallback of 1 makes a text that cannot be parsed fail this check as well.
      EXPECT_LT(std::fabs(parseDouble(x).value_or(1)), 1e-12) << x;
    }
    EXPECT_EQ(groupValue(ents, "21"), c.Y);
    EXPECT_EQ(groupValue(ents, "40"), c.Ratio);
  }
}

// The zero radius is noticed before anything is registered: neither layer E nor the line type
// NAMED appears. An arc that is not written behaves differently and does leave its layer and line
// type behind.
TEST_F(DxfR14WriterTest, EllipseWithoutRxAddsNothing) {
  TDXFR14Writer writer;
  writer.AddEllipse({1, 1}, 0, 3, 0, QStringLiteral("E"), 256, QStringLiteral("named"));
  const Lines lines = fileLines(writer);
  EXPECT_TRUE(entities(lines).empty());
  EXPECT_EQ(tableNames(table(lines, "LAYER")), Lines{"0"});
  EXPECT_EQ(tableNames(table(lines, "LTYPE")), Lines{"CONTINUOUS"});
}

// Center, A and B are in drawing coordinates and Sweep is in degrees, while Geometry holds DXF
// values, so B at (0, 10) appears as angle 270.
struct DxfArcCase {
  const char *Label;
  TPointF Center, A, B;
  double Sweep;
  Lines Geometry;  // groups 10 to 51; empty: no entity
};

TEST_F(DxfR14WriterTest, ArcRunsOverTheSpanClosestToTheSweep) {
  // A DXF arc runs counter-clockwise from group 50 to 51. With A at 0 and B at 270 degrees, A to B
  // spans 270 and B to A spans 90, and the span nearer to the sweep's size wins. 450 is first
  // reduced to 90; taken as it stands it would be nearer to 270. Radii 10 and 12 give the mean 11.
  // A point on the centre counts as angle 0.
  const DxfArcCase cases[] = {
      {"quarter: B to A counter-clockwise", {0, 0}, {10, 0}, {0, 10}, 90,
       {"10", "0", "20", "0", "30", "0", "40", "10", "50", "270", "51", "0"}},
      {"three quarters: A to B", {0, 0}, {10, 0}, {0, 10}, 270,
       {"10", "0", "20", "0", "30", "0", "40", "10", "50", "0", "51", "270"}},
      {"negative sweep uses its size", {0, 0}, {10, 0}, {0, 10}, -90,
       {"10", "0", "20", "0", "30", "0", "40", "10", "50", "270", "51", "0"}},
      {"sweep beyond a turn", {0, 0}, {10, 0}, {0, 10}, 450,
       {"10", "0", "20", "0", "30", "0", "40", "10", "50", "270", "51", "0"}},
      {"half turn tie keeps A to B", {0, 0}, {10, 0}, {-10, 0}, 180,
       {"10", "0", "20", "0", "30", "0", "40", "10", "50", "0", "51", "180"}},
      {"radius is the mean, centre moved", {5, 5}, {15, 5}, {5, -7}, 90,
       {"10", "5", "20", "-5", "30", "0", "40", "11", "50", "0", "51", "90"}},
      {"A on the centre takes B's radius", {0, 0}, {0, 0}, {0, -4}, 90,
       {"10", "0", "20", "0", "30", "0", "40", "4", "50", "0", "51", "90"}},
      {"B on the centre takes A's radius", {0, 0}, {3, 0}, {0, 0}, 45,
       {"10", "0", "20", "0", "30", "0", "40", "3", "50", "0", "51", "0"}},
      {"full turn writes nothing", {0, 0}, {10, 0}, {0, 10}, 360, {}},
      {"zero sweep writes nothing", {0, 0}, {10, 0}, {0, 10}, 0, {}},
      {"both points on the centre write nothing", {2, 2}, {2, 2}, {2, 2}, 90, {}},
  };
  for (const DxfArcCase &c : cases) {
    SCOPED_TRACE(c.Label);
    TDXFR14Writer writer;
    writer.AddArcCenterTwoPointsAbsSweep(c.Center, c.A, c.B, c.Sweep, QStringLiteral("A"), 256, TStrokeDash::Dot,
                                         0.00001, 0.0001);
    const Lines lines = fileLines(writer);
    // Stays empty for the cases without geometry, so the comparison then demands that no entity
    // was written.
    Lines expected;
    if (!c.Geometry.empty()) {
      expected = {"0", "ARC", "8", "A", "6", "FMX_DOT"};
      expected.insert(expected.end(), c.Geometry.begin(), c.Geometry.end());
      expected.insert(expected.end(), {"210", "0", "220", "0", "230", "1"});
    }
    EXPECT_EQ(entities(lines), expected);
    // Layer and line type are listed whether or not the arc was written.
    EXPECT_EQ(tableNames(table(lines, "LAYER")), (Lines{"0", "A"}));
    EXPECT_EQ(tableNames(table(lines, "LTYPE")), (Lines{"CONTINUOUS", "FMX_DOT"}));
  }
}

TEST_F(DxfR14WriterTest, ArcAngleTieToleranceKeepsAToB) {
  // B at 180.000004 degrees in DXF coordinates: the spans are 180.000004 (A to B) and
  // 179.999996 (B to A); for a sweep of 90 they miss it by 90.000004 and 89.999996, a
  // difference of 8e-6 degrees: within a tolerance of 1e-5 the arc keeps A to B, with
  // 1e-6 the closer span from B to A wins.
  const double a = 180.000004 * std::numbers::pi / 180;
  // y is negated so that the point lies at 180.000004 degrees once the writer flips it. It is only
  // about 0.00007, but a float keeps its relative precision at that size, so the tiny angle
  // survives the conversion.
  const TPointF b{static_cast<float>(1000 * std::cos(a)), static_cast<float>(-1000 * std::sin(a))};
  for (const double tol : {1e-5, 1e-6}) {
    SCOPED_TRACE(tol);
    TDXFR14Writer writer;
    writer.AddArcCenterTwoPointsAbsSweep({0, 0}, {1000, 0}, b, 90, QStringLiteral("A"), 256, QString(), tol,
                                         0.0001);
    const Lines ents = entityLines(writer);
    const double start = groupNumber(ents, "50"), end = groupNumber(ents, "51");
    // 5e-6 merely separates the two tolerances of the loop; the 8e-6 difference between the two
    // misses lies between them, which is why the results differ.
    if (tol > 5e-6) {
      EXPECT_EQ(start, 0);
      EXPECT_NEAR(end, 180.000004, 1e-7);
    } else {
      EXPECT_NEAR(start, 180.000004, 1e-7);
      EXPECT_EQ(end, 0);
    }
  }
}

// ---- path data ----

// Builds a path from a compact description: M x y, L x y, C x1 y1 x2 y2 x3 y3, Z.
TPathData makePath(std::initializer_list<std::pair<char, std::vector<float>>> items) {
  TPathData path;
  // The numbers are read by fixed position, so M and L need two of them and C needs six. Any other
  // letter closes the contour and its list is ignored.
  for (const auto &[kind, v] : items) {
    switch (kind) {
      case 'M': path.MoveTo({v[0], v[1]}); break;
      case 'L': path.LineTo({v[0], v[1]}); break;
      case 'C': path.CurveTo({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}); break;
      default: path.ClosePath(); break;
    }
  }
  return path;
}

Lines entityNames(const Lines &ents) {
  Lines kinds;
  // Looks at codes only, so the many coordinate values that are "0" are not mistaken for the start
  // of an entity.
  for (size_t k = 0; k + 1 < ents.size(); k += 2)
    if (ents[k] == "0") kinds.push_back(ents[k + 1]);
  return kinds;
}

TEST_F(DxfR14WriterTest, PathDataClosesOnlyWhenTheEndIsAwayFromTheStart) {
  // The closing tolerance applies to each coordinate, not to the distance: the end (0.0000005,
  // -0.0000009) is about 0.00000103 from the start and still gets no closing line, while 0.0000011
  // in y alone does. After a close the current point is back at the start, so a second close adds
  // nothing.
  const struct {
    const char *Label;
    TPathData Path;
    Lines Kinds;
  } cases[] = {
      {"end away from the start", makePath({{'M', {0, 0}}, {'L', {10, 0}}, {'L', {10, 10}}, {'Z', {}}}),
       {"LINE", "LINE", "LINE"}},
      {"end within 0.000001", makePath({{'M', {0, 0}}, {'L', {10, 0}}, {'L', {0.0000005f, -0.0000009f}}, {'Z', {}}}),
       {"LINE", "LINE"}},
      {"end just beyond 0.000001", makePath({{'M', {0, 0}}, {'L', {10, 0}}, {'L', {0, 0.0000011f}}, {'Z', {}}}),
       {"LINE", "LINE", "LINE"}},
      {"close twice, then a second contour",
       makePath({{'M', {0, 0}}, {'L', {1, 0}}, {'Z', {}}, {'Z', {}}, {'M', {5, 5}}, {'L', {6, 5}}, {'Z', {}}}),
       {"LINE", "LINE", "LINE", "LINE"}},
      {"empty path", TPathData(), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Label);
    TDXFR14Writer writer;
    writer.AddPathData(&c.Path, QStringLiteral("P"), 256);
    const Lines lines = fileLines(writer);
    EXPECT_EQ(entityNames(entities(lines)), c.Kinds);
    EXPECT_EQ(tableNames(table(lines, "LAYER")), (Lines{"0", "P"}));  // even for an empty path
  }
}

// The closing line must run from (5, 0) to (2, 0). Ending at (0, 0) would mean that the move had
// not set a new contour start.
TEST_F(DxfR14WriterTest, PathDataEntitiesCarryThePointsLayerColourAndLineType) {
  // A line before any move starts at (0, 0); the cubic continues from the current point;
  // the close returns to the start of the second contour.
  const TPathData path = makePath({{'L', {1, 1}},
                                   {'M', {2, 0}},
                                   {'C', {3, 1, 4, 1, 5, 0}},
                                   {'Z', {}}});
  TDXFR14Writer writer;
  writer.AddPathData(&path, QStringLiteral("P"), 3, TStrokeDash::DashDotDot);
  const Lines head = {"8", "P", "62", "3", "6", "FMX_DASHDOTDOT"};
  const Lines tail = {"210", "0", "220", "0", "230", "1"};
  // Builds an entity in the order the writer uses. In a spline the layer, colour and line type
  // stand between the two 100 groups, and the flags, counts and knots come before the points; a
  // line goes straight from them to its coordinates.
  auto entity = [&](const std::string &name, const Lines &geometry) {
    Lines e = {"0", name};
    if (name == "SPLINE") e.insert(e.end(), {"100", "AcDbEntity"});
    e.insert(e.end(), head.begin(), head.end());
    if (name == "SPLINE") {
      e.insert(e.end(), {"100", "AcDbSpline"});
      e.insert(e.end(), {"70", "8", "71", "3", "72", "8", "73", "4", "74", "0"});
      for (const char *k : {"0", "0", "0", "0", "1", "1", "1", "1"}) e.insert(e.end(), {"40", k});
    }
    e.insert(e.end(), geometry.begin(), geometry.end());
    e.insert(e.end(), tail.begin(), tail.end());
    return e;
  };
  Lines expected = entity("LINE", {"10", "0", "20", "0", "30", "0", "11", "1", "21", "-1", "31", "0"});
  for (const Lines &e : {entity("SPLINE", {"10", "2", "20", "0", "30", "0", "10", "3", "20", "-1", "30", "0",
                                          "10", "4", "20", "-1", "30", "0", "10", "5", "20", "0", "30", "0"}),
                         entity("LINE", {"10", "5", "20", "0", "30", "0", "11", "2", "21", "0", "31", "0"})})
    expected.insert(expected.end(), e.begin(), e.end());
  EXPECT_EQ(entityLines(writer), expected);
}

// With a null path the dash form still registers its line type, while the named and plain forms
// register nothing, and no layer is added by any of them. An empty path differs: it does list its
// layer.
TEST_F(DxfR14WriterTest, AbsentPathAddsOnlyTheDashLineType) {
  TDXFR14Writer writer;
  writer.AddPathData(nullptr, QStringLiteral("P"), 256, TStrokeDash::Dot);
  writer.AddPathData(nullptr, QStringLiteral("Q"), 256, QStringLiteral("named"));
  writer.AddPathData(nullptr, QStringLiteral("R"), 256);
  const Lines lines = fileLines(writer);
  EXPECT_TRUE(entities(lines).empty());
  EXPECT_EQ(tableNames(table(lines, "LAYER")), Lines{"0"});
  EXPECT_EQ(tableNames(table(lines, "LTYPE")), (Lines{"CONTINUOUS", "FMX_DOT"}));
}

// ---- every entity kind in one file ----

// One entity of every kind, every dash style, a tall and a turned ellipse. Without
// splines the path is a closed triangle of lines.
void addEveryKind(TDXFR14Writer &writer, bool withSplines = true) {
  int layer = 1;
  // Each style gets its own layer, "1" to "6", so the tables grow with the styles. The test that
  // reads the file with ezdxf counts these entities by kind, so adding one here changes the totals
  // expected there.
  for (TStrokeDash dash : kDashes) {
    const QString name = QString::number(layer++);
    writer.AddLine({0, 0}, {10, 5}, name, 256, dash);
    writer.AddCircle({5, 5}, 2.5, name, 256, dash);
    writer.AddEllipse({20, 5}, 4, 2, 30, name, 256, dash);
    writer.AddEllipse({30, 5}, 2, 6, 0, name, 256, dash);  // taller than wide
    if (withSplines) writer.AddBezierSpline({0, 10}, {3, 14}, {7, 14}, {10, 10}, name, 256, dash);
    writer.AddArcCenterTwoPointsAbsSweep({40, 10}, {45, 10}, {40, 5}, 90, name, 256, dash, 0.00001, 0.0001);
    // Both contours stop at (60, 10), away from the start at (50, 0), so the close adds a line of
    // its own.
    const TPathData path = withSplines
                               ? makePath({{'M', {50, 0}}, {'L', {60, 0}}, {'C', {62, 3, 62, 7, 60, 10}}, {'Z', {}}})
                               : makePath({{'M', {50, 0}}, {'L', {60, 0}}, {'L', {60, 10}}, {'Z', {}}});
    writer.AddPathData(&path, name, 256, dash);
  }
  // The dot pattern is already registered by its dash at this point, so giving the name does not
  // empty it. These two entities also bring explicit colours and an eighth layer.
  writer.AddLine({0, 0}, {1, 1}, QStringLiteral("Colour"), 1, QStringLiteral("FMX_DOT"));
  writer.AddCircle({0, 0}, 1, QStringLiteral("Colour"), 5);
}

// The tables and their entries carry handles numbered from 1 in file order; the entities
// carry none, and subclass markers only in splines.
TEST_F(DxfR14WriterTest, HandlesOnlyInTheTablesAndSubclassMarkersOnlyInSplines) {
  TDXFR14Writer writer;
  addEveryKind(writer);
  const Lines lines = fileLines(writer);
  // Fatal because the loop below reads lines[i + 1] for each even i.
  ASSERT_EQ(lines.size() % 2, 0u);
  // The loop keeps these as its position: the last group 0 value and the name of the section it is
  // in. entity has to be updated before the section test, which relies on it being SECTION. An
  // ENDTAB or ENDSEC replaces the entity and so ends a table object.
  QString entity, section;
  int nextHandle = 1;
  for (size_t i = 0; i < lines.size(); i += 2) {
    if (lines[i] == "0") entity = QString::fromStdString(lines[i + 1]);
    if (lines[i] == "2" && entity == QLatin1String("SECTION")) section = QString::fromStdString(lines[i + 1]);
    const bool tableObject = section == QLatin1String("TABLES") &&
                             (entity == QLatin1String("TABLE") || entity == QLatin1String("LTYPE") ||
                              entity == QLatin1String("LAYER"));
    if (lines[i] == "0" && tableObject) {
      // 0 TABLE, 2 its name, 5 its handle; 0 LTYPE or LAYER, 5 its handle.
      const size_t at = entity == QLatin1String("TABLE") ? i + 4 : i + 2;
      ASSERT_LT(at + 1, lines.size());
      EXPECT_EQ(lines[at], "5") << "no handle at line " << i;
      // Handles are upper-case hexadecimal. Here the LTYPE table takes 1 and its five entries 2 to
      // 6, then the LAYER table takes 7 and its eight entries 8 to F.
      EXPECT_EQ(lines[at + 1], QString::number(nextHandle++, 16).toUpper().toStdString()) << "line " << i;
    } else if (!tableObject) {
      EXPECT_NE(lines[i], "5") << "handle at line " << i;
    }
    if (entity != QLatin1String("SPLINE")) {
      EXPECT_NE(lines[i], "100") << "subclass marker at line " << i;
    }
    EXPECT_NE(lines[i], "105") << "handle at line " << i;
  }
  // Ensures that the tenth handle, "A", was reached; with fewer, decimal and hexadecimal numbering
  // would look the same.
  EXPECT_GT(nextHandle, 10);
  // Only the three sections, the header holding only the version and the units (metric,
  // millimetres).
  Lines sections;
  for (size_t i = 0; i + 3 < lines.size(); i += 2)
    if (lines[i + 1] == "SECTION") sections.push_back(lines[i + 3]);
  EXPECT_EQ(sections, (Lines{"HEADER", "TABLES", "ENTITIES"}));
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 18),
            (Lines{"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1014", "9", "$MEASUREMENT", "70", "1", "9",
                   "$INSUNITS", "70", "4", "0", "ENDSEC"}));
  EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"0", "EOF"}));
}

// Reads the file with ezdxf (Debian's python3-ezdxf) and its auditor, strictly and with
// its recovering reader.
TEST_F(DxfR14WriterTest, EzdxfReadsEveryKindWithoutAuditErrors) {
  const QString python = QStringLiteral("/usr/bin/python3");
  QProcess probe;
  probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
  // A missing interpreter, a timeout, a crash or a failed import leads to a skip, not a failure,
  // so the suite also runs on machines without the module. The exit status is tested before the
  // code because the code means nothing after a crash.
  if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "python3 with the ezdxf module is not available";

  TDXFR14Writer writer;
  addEveryKind(writer);
  const QString file = path(QStringLiteral("every_kind.dxf"));
  writer.SaveToFile(file);

  // Each printed line starts with a word that the checks below search for. FIX lines are not
  // searched for; they show up in the output attached to a failing check. An exception in either
  // reader ends the script with a non-zero exit code.
  const QString script = QStringLiteral(
      "import sys, ezdxf\n"
      "from ezdxf import recover\n"
      "doc, auditor = recover.readfile(sys.argv[1])\n"
      "for e in auditor.errors: print('ERROR', e.code, e.message)\n"
      "for e in auditor.fixes: print('FIX', e.code, e.message)\n"
      "msp = doc.modelspace()\n"
      "kinds = {}\n"
      "for e in msp: kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1\n"
      "print('KINDS', ' '.join(f'{k}={kinds[k]}' for k in sorted(kinds)))\n"
      "print('LTYPES', ' '.join(sorted(l.dxf.name.upper() for l in doc.linetypes)))\n"
      "for e in msp.query('ELLIPSE'): print('RATIO', round(e.dxf.ratio, 9), "
      "round(e.dxf.major_axis.magnitude, 5))\n"
      "strict = ezdxf.readfile(sys.argv[1])\n"
      "a = strict.audit()\n"
      "for e in a.errors: print('STRICT', e.code, e.message)\n");
  QProcess run;
  run.start(python, {QStringLiteral("-c"), script, file});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  const QString err = QString::fromUtf8(run.readAllStandardError());
  // Fatal, with both streams attached, because the searches below mean nothing if the script
  // stopped halfway; the Python traceback is then in err.
  ASSERT_EQ(run.exitCode(), 0) << out.toStdString() << err.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("ERROR"))) << out.toStdString();
  EXPECT_FALSE(out.contains(QStringLiteral("STRICT"))) << out.toStdString();
  // Six dash styles: each a LINE, CIRCLE, two ELLIPSEs, a SPLINE, an ARC and a path of
  // a LINE, a SPLINE and a closing LINE; then one more LINE and CIRCLE.
  EXPECT_TRUE(out.contains(QStringLiteral("KINDS ARC=6 CIRCLE=7 ELLIPSE=12 LINE=19 SPLINE=12\n")))
      << out.toStdString();
  // Tests presence and not the whole list, so line types that the reader adds by itself do not
  // matter.
  for (const char *name : {"CONTINUOUS", "FMX_DASH", "FMX_DOT", "FMX_DASHDOT", "FMX_DASHDOTDOT"})
    EXPECT_TRUE(out.contains(QLatin1String(" ") + QLatin1String(name))) << name;
  // Every ellipse has a ratio of at most 1: 0.5 for the 4 x 2 one, 1/3 for the tall one.
  EXPECT_EQ(out.count(QStringLiteral("RATIO 0.5 4.0")), 6) << out.toStdString();
  // The tall ellipse is 2 by 6, so 6 must be written as the major length and 2 / 6 as the ratio,
  // once for each of the six styles.
  EXPECT_EQ(out.count(QStringLiteral("RATIO 0.333333333 6.0")), 6) << out.toStdString();
}

}  // namespace
}  // namespace quillon
