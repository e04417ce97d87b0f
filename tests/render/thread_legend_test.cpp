// The thread legend of the leather simulation: the tally of threads in use and its order,
// the row labels, the panel's place, the hit test and hover of its rows, the shop sites of
// a series, and when the frame draws it.
#include "render/thread_legend.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/shape.h"
#include "render/paint.h"
#include "shell/options.h"
#include "shell/tool_state.h"
#include "stitching/thread_catalogue.h"
#include "support/editor_fixture.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

class ThreadLegend : public test::EditorTest {
 protected:
  ThreadLegend() { InitThreadCatalog(); }

  void holes(int n, const char *code, float diameter, int layer = 0) {
    for (int i = 0; i < n; ++i) {
      TQN_Path *h = addHole({float(doc().Count()), 0.0f}, layer);
      h->FThreadCode = QString::fromLatin1(code);
      h->FThreadDiameter = diameter;
    }
  }
  TThreadLegendRows draw(int height = 300, int width = 600, const QRectF &keepClear = {}) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    TThreadLegendRows rows;
    drawThreadList(editor, p, QSize(width, height), rows, keepClear);
    return rows;
  }
};

// Rows by count, largest first; equal counts keep their first appearance; codes compare
// without case and diameters within 0.001 mm.
TEST_F(ThreadLegend, RowsSortByCount) {
  holes(10, "MEISI_SF:MS037", 0.45f);  // appears first, 10 holes
  holes(20, "MEISI_SF:MS101", 0.45f);
  holes(10, "MEISI_SF:MS101", 0.55f);
  holes(4, "meisi_sf:ms101", 0.4505f);
  const std::vector<TThreadLegendEntry> got = tallyThreadLegend(editor);
  ASSERT_EQ(got.size(), 3u);
  struct Want {
    const char *code;
    float d;
    int count;
  };
  const Want want[] = {{"MEISI_SF:MS101", 0.45f, 24}, {"MEISI_SF:MS037", 0.45f, 10}, {"MEISI_SF:MS101", 0.55f, 10}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Code, QString::fromLatin1(want[i].code));
    EXPECT_FLOAT_EQ(got[i].Diameter, want[i].d);
    EXPECT_EQ(got[i].Count, want[i].count);
  }
}

// A hole without a code counts under the settings' last thread (and its diameter), and is
// left out when that is empty too; holes on hidden layers are not counted.
TEST_F(ThreadLegend, DefaultsAndHiddenLayers) {
  holes(3, "", 0.0f);
  doc().addLayer(5, QStringLiteral("hidden"), false);
  holes(7, "MEISI_SF:MS037", 0.45f, 5);
  std::vector<TThreadLegendEntry> got = tallyThreadLegend(editor);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Code, editor.options().LastThreadCode);
  EXPECT_FLOAT_EQ(got[0].Diameter, editor.options().ThreadDiameterMm);
  EXPECT_EQ(got[0].Count, 3);
  editor.changeOptions().LastThreadCode.clear();
  EXPECT_TRUE(tallyThreadLegend(editor).empty());
  EXPECT_TRUE(draw().Rows.empty());
}

// A catalogue thread's label: series, display code, colour name, size, count and the link
// marker; a code not in the catalogue: the code itself, grey, no link.
TEST_F(ThreadLegend, LabelsAndSwatches) {
  const TThreadColorInfo *info = findThreadColorInfo(QStringLiteral("MEISI_SF:MS101"));
  ASSERT_NE(info, nullptr);
  TAlphaColor swatch = 0;
  QString key;
  const QString label = threadLegendLabel({QStringLiteral("MEISI_SF:MS101"), 0.45f, 24}, u"en", swatch, key);
  EXPECT_EQ(key, QStringLiteral("MEISI_SF"));
  EXPECT_EQ(swatch, info->Color);
  const TThreadSeriesInfo &series = GetThreadSeries(FindThreadSeries(u"MEISI_SF"));
  EXPECT_TRUE(label.startsWith(ThreadBrandLabel(series, u"en") + QLatin1Char(' ') + series.Series + QLatin1Char(' ')))
      << label.toStdString();
  EXPECT_TRUE(label.contains(QStringLiteral("MS101"))) << label.toStdString();
  if (!info->Name.isEmpty()) {
    EXPECT_TRUE(label.contains(QLatin1Char(' ') + info->Name)) << label.toStdString();
  }
  EXPECT_TRUE(label.endsWith(QStringLiteral("  ") + ThreadSizeLabelFor(u"MEISI_SF", 0.45f, u"en") +
                             QStringLiteral("  x24  [Link]")))
      << label.toStdString();

  const QString missing = threadLegendLabel({QStringLiteral("NOTHERE:1"), 0.45f, 3}, u"en", swatch, key);
  EXPECT_EQ(swatch, 0xFF808080u);
  EXPECT_EQ(key, QStringLiteral("NOTHERE"));
  EXPECT_TRUE(missing.startsWith(QStringLiteral("NOTHERE:1  "))) << missing.toStdString();
  EXPECT_TRUE(missing.endsWith(QStringLiteral("  x3"))) << missing.toStdString();
  EXPECT_EQ(threadSiteCount(QStringLiteral("NOTHERE")), 0);
  EXPECT_EQ(threadSiteCount(QString()), 0);
  EXPECT_EQ(threadSiteCount(QStringLiteral("meisi_sf")), int(series.Sites.size()));
  EXPECT_TRUE(threadSiteEntries(QStringLiteral("NOTHERE"), u"en").empty());
  const std::vector<TThreadSiteEntry> sites = threadSiteEntries(QStringLiteral("MEISI_SF"), u"en");
  ASSERT_EQ(sites.size(), series.Sites.size());
  for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_EQ(sites[i].URL, series.Sites[i].URL);
}

// One row: the panel is 30 px high and its top lies 40 px above the bottom edge; rows
// are 18 px high from 6 px below the top. Hit test, keys and hover follow the rows.
TEST_F(ThreadLegend, PanelPlaceHitTestAndHover) {
  holes(2, "MEISI_SF:MS101", 0.45f);
  TThreadLegendRows rows = draw(300);
  ASSERT_EQ(rows.Rows.size(), 1u);
  EXPECT_FLOAT_EQ(rows.Rows[0].Top, 300 - 40 + 6);
  EXPECT_FLOAT_EQ(rows.Rows[0].Bottom, 300 - 40 + 6 + 18);
  EXPECT_FLOAT_EQ(rows.Rows[0].Left, 10);

  holes(1, "NOTHERE:1", 0.45f);
  rows = draw(300);
  ASSERT_EQ(rows.Rows.size(), 2u);
  EXPECT_FLOAT_EQ(rows.Rows[0].Top, 300 - 10 - (2 * 18 + 12) + 6);
  QString key;
  const float x = rows.Rows[0].Left + 20;
  EXPECT_TRUE(threadListKeyAt(rows, x, rows.Rows[0].Top + 9, key));
  EXPECT_EQ(key, QStringLiteral("MEISI_SF"));
  EXPECT_TRUE(threadListKeyAt(rows, x, rows.Rows[1].Top + 9, key));
  EXPECT_EQ(key, QStringLiteral("NOTHERE"));
  EXPECT_FALSE(threadListKeyAt(rows, x, rows.Rows[0].Top - 20, key));
  EXPECT_TRUE(key.isEmpty());

  ASSERT_EQ(editor.display().FThreadListHover, -1);
  EXPECT_TRUE(updateThreadListHover(editor, rows, x, rows.Rows[0].Top + 9));
  EXPECT_EQ(editor.display().FThreadListHover, 0);
  EXPECT_FALSE(updateThreadListHover(editor, rows, x, rows.Rows[0].Top + 10));  // unchanged
  EXPECT_TRUE(updateThreadListHover(editor, rows, x, rows.Rows[1].Top + 9));  // no sites: none
  EXPECT_EQ(editor.display().FThreadListHover, -1);
}

// Every row lies whole inside the box and off the thread button: a legend too wide to
// pass beside the button stands above it, a label too wide for the box is shortened, and
// rows beyond the box's height are left out from the last.
TEST_F(ThreadLegend, RowsStayInsideTheBoxAndClearOfTheThreadButton) {
  struct Case {
    const char *what;
    int threads;
    int labelLength;
    QSize box;
    bool button;
    std::size_t rows;
  };
  const Case cases[] = {
      {"short labels pass beside the button", 3, 10, {600, 300}, true, 3},
      {"a long label stands above the button", 3, 60, {600, 300}, true, 3},
      {"a label wider than the box", 2, 200, {400, 300}, false, 2},
      {"more rows than the box is high", 30, 10, {600, 300}, false, 14},
      {"more rows than fit above the button, each of two lines", 30, 60, {600, 300}, true, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    editor.doc().clear();
    for (int i = 0; i < c.threads; ++i)
      holes(c.threads - i, (QStringLiteral("NOTHERE:%1:").arg(i) + QString(c.labelLength, u'x')).toLatin1().constData(),
            0.45f);
    const QRectF button = c.button ? QRectF(c.box.width() - 180, c.box.height() - 42, 168, 30) : QRectF();
    const TThreadLegendRows rows = draw(c.box.height(), c.box.width(), button);
    EXPECT_EQ(rows.Rows.size(), c.rows);
    EXPECT_EQ(std::size_t(rows.Keys.size()), rows.Rows.size());
    for (const TRectF &r : rows.Rows) {
      const QRectF row(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
      EXPECT_TRUE(QRectF(0, 0, c.box.width(), c.box.height()).contains(row)) << r.Left << " " << r.Top << " " << r.Right;
      EXPECT_FALSE(row.intersects(button)) << r.Left << " " << r.Top << " " << r.Right;
    }
  }
}

// A label wider than the box wraps between words: each row shows its whole label (every
// word, the size and the count, no ellipsis) in lines that fit the box, and the row is as
// high as its lines; the rows stay inside the box.
TEST_F(ThreadLegend, WideLabelsWrapWhole) {
  struct Case {
    const char *what;
    std::vector<const char *> codes;
    QSize box;
    std::size_t wrapped;  // the rows of more than one line
  };
  const Case cases[] = {
      {"labels that fit keep one line", {"MEISI_SF:MS101", "NOTHERE:short"}, {900, 300}, 0},
      {"a catalogue thread beside a narrow panel", {"MEISI_SF:MS101"}, {240, 300}, 1},
      {"long names of words",
       {"NOTHERE:Braided polyester thread deep forest green", "NOTHERE:Waxed linen natural"},
       {260, 300},
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    editor.doc().clear();
    std::vector<QString> labels;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      holes(int(c.codes.size() - i) + 6, c.codes[i], 0.45f);
      TAlphaColor swatch = 0;
      QString key;
      labels.push_back(threadLegendLabel({QString::fromLatin1(c.codes[i]), 0.45f, int(c.codes.size() - i) + 6}, u"en",
                                         swatch, key));
    }
    const TThreadLegendRows rows = draw(c.box.height(), c.box.width());
    ASSERT_EQ(rows.Rows.size(), labels.size());
    ASSERT_EQ(rows.Lines.size(), labels.size());
    QFont font;
    font.setPixelSize(13);
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(font, &device);
    std::size_t wrapped = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const QStringList &lines = rows.Lines[i];
      if (lines.size() > 1) ++wrapped;
      EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), labels[i].simplified());
      EXPECT_TRUE(lines.last().endsWith(QStringLiteral("x%1").arg(int(c.codes.size() - i) + 6)) ||
                  lines.last().endsWith(QStringLiteral("[Link]")));
      for (const QString &line : lines) EXPECT_LE(fm.horizontalAdvance(line), c.box.width() - 64.0) << line.toStdString();
      const TRectF &r = rows.Rows[i];
      EXPECT_FLOAT_EQ(r.Bottom - r.Top, 18.0f * float(lines.size()));
      EXPECT_TRUE(QRectF(0, 0, c.box.width(), c.box.height())
                      .contains(QRectF(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top)));
      if (i > 0) {
        EXPECT_FLOAT_EQ(r.Top, rows.Rows[i - 1].Bottom);
      }
    }
    EXPECT_EQ(wrapped, c.wrapped);
  }
}

// A word wider than the width stands alone, shortened; blanks between items are kept.
TEST(ThreadLegendWrap, KeepsBlanksAndShortensOnlyAWordTooWide) {
  QFont font;
  font.setPixelSize(13);
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF fm(font, &device);
  EXPECT_EQ(wrapThreadLegendLabel(QStringLiteral("A b  x3"), fm, 1000.0), QStringList{QStringLiteral("A b  x3")});
  EXPECT_EQ(wrapThreadLegendLabel(QString(), fm, 100.0), QStringList());
  const QStringList lines = wrapThreadLegendLabel(QStringLiteral("short ") + QString(80, u'w') + QStringLiteral("  x3"), fm, 120.0);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("short"));
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
  EXPECT_LE(fm.horizontalAdvance(lines[1]), 120.0);
  EXPECT_EQ(lines[2], QStringLiteral("x3"));
}

// A label breaks between its items first (name, size, count, link): the size
// "M40 (0.45 mm)" stays on one line where it fits the width alone; only an item wider
// than the width breaks between its words, and the items after it go on on its last line.
TEST(ThreadLegendWrap, BreaksBetweenItemsBeforeInsideOne) {
  QFont font;
  font.setPixelSize(13);
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF fm(font, &device);
  const QString name = QStringLiteral("Meisi Superfine Waxed Polyester MS101 Linen");
  const QString label = name + QStringLiteral("  M40 (0.45 mm)  x7  [Link]");
  const auto width = [&](const QString &text) { return fm.horizontalAdvance(text) + 1.0; };
  struct Case {
    const char *what;
    double width;
    QStringList lines;
  };
  const Case cases[] = {
      {"all on one line", width(label), {label}},
      {"the size to the next line, whole, with the count and link",
       width(name + QStringLiteral("  M40 (0.45")),
       {name, QStringLiteral("M40 (0.45 mm)  x7  [Link]")}},
      {"the link alone", width(name + QStringLiteral("  M40 (0.45 mm)  x7  [Li")),
       {name + QStringLiteral("  M40 (0.45 mm)  x7"), QStringLiteral("[Link]")}},
      {"a name wider than the width breaks between its words, the next items go on after it",
       std::max(width(QStringLiteral("Meisi Superfine Waxed Polyester")),
                width(QStringLiteral("MS101 Linen  M40 (0.45 mm)  x7"))),
       {QStringLiteral("Meisi Superfine Waxed Polyester"), QStringLiteral("MS101 Linen  M40 (0.45 mm)  x7"),
        QStringLiteral("[Link]")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList lines = wrapThreadLegendLabel(label, fm, c.width);
    EXPECT_EQ(lines, c.lines) << lines.join(QLatin1Char('|')).toStdString();
    for (const QString &line : lines) EXPECT_LE(fm.horizontalAdvance(line), c.width) << line.toStdString();
  }
}

// The frame draws the legend while the leather simulator is the tool, and otherwise
// forgets its rows; frames leave the highlighted row alone, and changing to a tool
// without the legend lets it go.
TEST_F(ThreadLegend, FrameDrawsItWithTheLeatherSimulatorOnly) {
  holes(2, "MEISI_SF:MS101", 0.45f);
  TCanvasState state;
  const auto frame = [&] {
    QImage image(500, 300, QImage::Format_ARGB32_Premultiplied);
    TPaintTarget target;
    target.Width = 500;
    target.Height = 300;
    QPainter p(&image);
    paintCanvas(editor, p, target, state);
  };
  editor.tool().FTool = TTool::LeatherSimulator;
  frame();
  ASSERT_EQ(state.ThreadList.Rows.size(), 1u);
  editor.display().FThreadListHover = 0;
  frame();
  EXPECT_EQ(editor.display().FThreadListHover, 0);  // the legend shows: the row stays
  editor.tool().FTool = TTool::Select;
  frame();
  EXPECT_TRUE(state.ThreadList.Rows.empty());
  EXPECT_EQ(editor.display().FThreadListHover, 0);  // a frame changes nothing

  sbToolsClick(editor, TTool::LeatherSimulator);
  EXPECT_EQ(editor.display().FThreadListHover, 0);
  sbToolsClick(editor, TTool::Select);
  EXPECT_EQ(editor.display().FThreadListHover, -1);
}

}  // namespace
}  // namespace quillon
