// SVG import against rsvg-convert: the box of the imported geometry equals the box of what
// rsvg-convert draws. Every element is filled and drawn with a thin round stroke, without
// filter, clip, mask or marker (the import takes no styling over; what display or
// visibility hides stays hidden); the box is found coarsely, then each edge in a strip at
// 0.005 mm a pixel, each twice with stroke widths w and 2w whose edges extrapolate to the
// geometry's own (2 e(w) - e(2w)). The fill keeps a shape drawn where a transform scales
// its stroke down to nothing. Texts and raster images are left out of both sides,
// since fonts differ and pictures are no geometry.
//
// The fixtures of tests/fixtures/svg_import are compared within 0.05 mm. Setting
// QUILLON_SVG_COMPARE_DIR to a folder compares every SVG file below it within 0.1 mm and
// prints a table (the files other programs made that the import is measured on); at
// least 90 % must match.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "exchange/svg_import.h"
#include "model/document.h"
#include "model/shape.h"
#include "platform/number_text.h"
#include "shell/deletion.h"
#include "support/editor_fixture.h"

namespace quillon::test {

namespace {

constexpr double kMmPerPx = 25.4 / 96.0;

struct TBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double width() const { return Right - Left; }
  double height() const { return Bottom - Top; }
};

// A length in CSS pixels (96 a inch); none for a percentage or no length.
std::optional<double> cssPixels(std::string_view text) {
  if (std::optional<double> v = parseDouble(text)) return v;
  static constexpr struct {
    const char *Name;
    double Factor;
  } kUnits[] = {{"px", 1.0}, {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0}, {"pt", 96.0 / 72.0}, {"pc", 16.0}};
  for (const auto &u : kUnits)
    if (text.size() > 2 && text.substr(text.size() - 2) == u.Name)
      if (std::optional<double> v = parseDouble(text.substr(0, text.size() - 2))) return *v * u.Factor;
  return std::nullopt;
}

// How the root maps its user units to the page's pixels: x' = Sx x + Tx, y' = Sy y + Ty.
struct TViewport {
  double Sx = 1, Sy = 1, Tx = 0, Ty = 0;
};

TViewport viewportOf(const pugi::xml_node &root) {
  std::vector<double> box;
  std::istringstream items(std::string(root.attribute("viewBox").value()));
  for (std::string item; items >> item;) {
    std::replace(item.begin(), item.end(), ',', ' ');
    std::istringstream parts(item);
    for (double v; parts >> v;) box.push_back(v);
  }
  TViewport v;
  if (box.size() != 4 || !(box[2] > 0) || !(box[3] > 0)) return v;
  const double width = cssPixels(root.attribute("width").value()).value_or(box[2]);
  const double height = cssPixels(root.attribute("height").value()).value_or(box[3]);
  v.Sx = width / box[2];
  v.Sy = height / box[3];
  const std::string align = root.attribute("preserveAspectRatio").value();
  if (align.rfind("none", 0) != 0) {
    const double s = align.find("slice") != std::string::npos ? std::max(v.Sx, v.Sy) : std::min(v.Sx, v.Sy);
    v.Sx = v.Sy = s;
  }
  const auto place = [&](double room, const char *min, const char *max) {
    if (align.find(min) != std::string::npos) return 0.0;
    if (align.find(max) != std::string::npos) return room;
    return room / 2;
  };
  v.Tx = place(width - box[2] * v.Sx, "xMin", "xMax") - box[0] * v.Sx;
  v.Ty = place(height - box[3] * v.Sy, "YMin", "YMax") - box[1] * v.Sy;
  return v;
}

// The file without its texts and raster images, written to `path`.
bool writeWithoutTexts(const QString &source, const QString &path, TViewport &viewport) {
  pugi::xml_document document;
  if (!document.load_file(source.toLocal8Bit().constData(), pugi::parse_default | pugi::parse_doctype)) return false;
  std::vector<pugi::xml_node> drop;
  for (pugi::xml_node n = document.document_element(); n;) {
    const std::string_view name = n.name();
    const bool leaveOut = name == "text" || name == "flowRoot" || name == "image";
    if (leaveOut) drop.push_back(n);
    if (!leaveOut && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) n = n.parent();
    if (n) n = n.next_sibling();
  }
  for (pugi::xml_node n : drop) n.parent().remove_child(n);
  viewport = viewportOf(document.document_element());
  return document.save_file(path.toLocal8Bit().constData());
}

// rsvg-convert's drawing of the page region `region` (page pixels) at `zoom` output
// pixels a page pixel, with every stroke `strokeWidth` user units wide; the box of the
// pixels drawn, in page pixels, or none when nothing was drawn.
std::optional<TBox> renderedPixels(const QString &rsvg, const QString &file, const QString &dir, const TBox &region,
                                   double zoom, double strokeWidth) {
  const QString css = QDir(dir).filePath(QStringLiteral("thin.css"));
  {
    QFile f(css);
    if (!f.open(QIODevice::WriteOnly)) return std::nullopt;
    f.write(QStringLiteral("* { fill: #000 !important; fill-opacity: 1 !important; stroke: #000 !important; stroke-width: %1px !important; "
                           "stroke-opacity: 1 !important; opacity: 1 !important; stroke-dasharray: none !important; "
                           "stroke-linejoin: round !important; stroke-linecap: round !important; "
                           "filter: none !important; marker: none !important; clip-path: none !important; "
                           "mask: none !important; }\n")
                .arg(strokeWidth, 0, 'g', 12)
                .toUtf8());
  }
  const QString png = QDir(dir).filePath(QStringLiteral("out.png"));
  const auto pixels = [](double v) { return QString::number(v, 'f', 3); };
  QProcess p;
  // (Negative offsets are written with "=", or they would read as options.)
  p.start(rsvg, {QStringLiteral("-s"), css, QStringLiteral("-z"), pixels(zoom),
                 QStringLiteral("--left=") + pixels(-region.Left * zoom), QStringLiteral("--top=") + pixels(-region.Top * zoom),
                 QStringLiteral("--page-width=") + pixels(std::ceil(region.width() * zoom)),
                 QStringLiteral("--page-height=") + pixels(std::ceil(region.height() * zoom)), QStringLiteral("-o"), png,
                 file});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << "rsvg-convert: " << p.readAllStandardError().toStdString();
    return std::nullopt;
  }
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
  if (right < left) return std::nullopt;
  return TBox{region.Left + left / zoom, region.Top + top / zoom, region.Left + (right + 1) / zoom,
              region.Top + (bottom + 1) / zoom};
}

// rsvg-convert's box of the geometry in page pixels, looked for around `guide`; none when
// it draws nothing there. `unitsPerPixel` (user units of the root a page pixel) keeps the
// strokes as thin as asked where no transform of the file scales them.
std::optional<TBox> renderedBox(const QString &rsvg, const QString &file, const QString &dir, const TBox &guide,
                                double unitsPerPixel) {
  const double extent = std::max({guide.width(), guide.height(), 1.0});
  const TBox region{guide.Left - extent / 2 - 4, guide.Top - extent / 2 - 4, guide.Right + extent / 2 + 4,
                    guide.Bottom + extent / 2 + 4};
  const double coarseZoom = 2000.0 / std::max(region.width(), region.height());
  const std::optional<TBox> coarse = renderedPixels(rsvg, file, dir, region, coarseZoom, unitsPerPixel / coarseZoom);
  if (!coarse) return std::nullopt;
  // Each edge in a strip eight coarse pixels either side of where the coarse box has it.
  const double fineZoom = std::min(kMmPerPx / 0.005, 30000.0 / std::max(coarse->width(), coarse->height()));
  const double reach = 8.0 / coarseZoom;
  const TBox around{coarse->Left - reach, coarse->Top - reach, coarse->Right + reach, coarse->Bottom + reach};
  const TBox strips[4] = {{around.Left, around.Top, coarse->Left + reach, around.Bottom},
                          {around.Left, around.Top, around.Right, coarse->Top + reach},
                          {coarse->Right - reach, around.Top, around.Right, around.Bottom},
                          {around.Left, coarse->Bottom - reach, around.Right, around.Bottom}};
  double edges[2][4];
  for (int pass = 0; pass < 2; ++pass) {
    for (int side = 0; side < 4; ++side) {
      const std::optional<TBox> b = renderedPixels(rsvg, file, dir, strips[side], fineZoom, (pass + 1) * unitsPerPixel / fineZoom);
      if (!b) return std::nullopt;
      edges[pass][side] = side == 0 ? b->Left : side == 1 ? b->Top : side == 2 ? b->Right : b->Bottom;
    }
  }
  const auto edge = [&](int side) { return 2 * edges[0][side] - edges[1][side]; };
  return TBox{edge(0), edge(1), edge(2), edge(3)};
}

class SvgImportAgainstRsvg : public EditorTest {
 protected:
  void SetUp() override { rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")); }

  // Imports the file in the outline mode at the width it offers, so that the shapes keep
  // the file's own numbers; false when nothing came in.
  bool importAtOwnWidth(const std::string &svg) {
    clearDocumentShapes(editor);
    ui.inputAnswers.clear();
    ui.inputInitials.clear();
    ui.inputAnswers.push_back(std::nullopt);
    if (importSVGText(editor, svg, false) != 0 || ui.inputInitials.size() != 1) return false;
    ui.inputAnswers.push_back(ui.inputInitials.first());
    return importSVGText(editor, svg, false) != 0;
  }

  // The box of the file imported at its own width, mapped to page pixels as its root
  // places them; none when nothing came in.
  std::optional<TBox> importedBox(const std::string &svg, const TViewport &v) {
    if (!importAtOwnWidth(svg)) return std::nullopt;
    TBox box{1e300, 1e300, -1e300, -1e300};
    for (TQN_Path *s : doc()) {
      TPathData outline = s->Data();
      outline.Flatten(0.05f);
      for (const TPathPoint &e : outline.Points()) {
        box.Left = std::min(box.Left, v.Sx * e.Point.X + v.Tx);
        box.Right = std::max(box.Right, v.Sx * e.Point.X + v.Tx);
        box.Top = std::min(box.Top, v.Sy * e.Point.Y + v.Ty);
        box.Bottom = std::max(box.Bottom, v.Sy * e.Point.Y + v.Ty);
      }
    }
    return box;
  }

  struct TComparison {
    std::optional<TBox> Imported, Rendered;
    double WorstMm = -1;  // the largest difference of an edge; -1 when a side has nothing
  };

  TComparison compare(const QString &file) {
    TComparison c;
    QTemporaryDir dir;
    const QString prepared = dir.filePath(QStringLiteral("in.svg"));
    TViewport viewport;
    if (!writeWithoutTexts(file, prepared, viewport)) return c;
    QFile f(prepared);
    if (!f.open(QIODevice::ReadOnly)) return c;
    c.Imported = importedBox(f.readAll().toStdString(), viewport);
    if (!c.Imported) return c;
    c.Rendered = renderedBox(rsvg, prepared, dir.path(), *c.Imported, 1.0 / std::max(viewport.Sx, viewport.Sy));
    if (!c.Rendered) return c;
    c.WorstMm = kMmPerPx * std::max({std::fabs(c.Imported->Left - c.Rendered->Left),
                                     std::fabs(c.Imported->Top - c.Rendered->Top),
                                     std::fabs(c.Imported->Right - c.Rendered->Right),
                                     std::fabs(c.Imported->Bottom - c.Rendered->Bottom)});
    return c;
  }

  QString rsvg;
};

struct RenderedCase {
  const char *file;
  bool millimetres;  // the root's width is in mm, so the offered width is the true one
  friend std::ostream &operator<<(std::ostream &os, const RenderedCase &c) { return os << c.file; }
};

class SvgImportRendered : public SvgImportAgainstRsvg, public ::testing::WithParamInterface<RenderedCase> {};

TEST_P(SvgImportRendered, TheImportedBoxIsTheRenderedOne) {
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const QString file = QStringLiteral(QUILLON_FIXTURES_DIR "/svg_import/") + QString::fromLatin1(GetParam().file);
  const TComparison c = compare(file);
  ASSERT_TRUE(c.Imported) << "nothing imported";
  ASSERT_TRUE(c.Rendered) << "nothing rendered";
  EXPECT_LE(c.WorstMm, 0.05) << "imported " << c.Imported->Left << " " << c.Imported->Top << " " << c.Imported->Right
                             << " " << c.Imported->Bottom << ", rendered " << c.Rendered->Left << " "
                             << c.Rendered->Top << " " << c.Rendered->Right << " " << c.Rendered->Bottom << " (px)";
  if (GetParam().millimetres) {
    // The split mode offers the width the file states, in millimetres.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    clearDocumentShapes(editor);
    ui.inputAnswers.clear();
    ui.inputInitials.clear();
    importSVGText(editor, f.readAll().toStdString(), true);
    ASSERT_EQ(ui.inputInitials.size(), 1);
    EXPECT_NEAR(ui.inputInitials.first().toDouble(), c.Rendered->width() * kMmPerPx, 0.05) << "the offered width";
  }
}

INSTANTIATE_TEST_SUITE_P(SvgFiles, SvgImportRendered,
                         ::testing::Values(RenderedCase{"inkscape_groups_mm.svg", true},
                                           RenderedCase{"arcs_every_flag_cm.svg", false},
                                           RenderedCase{"circles_rects_in.svg", false},
                                           RenderedCase{"laser_cutter_pt.svg", false},
                                           RenderedCase{"browser_drawing.svg", false},
                                           RenderedCase{"rotated_rect.svg", true},
                                           RenderedCase{"circle_rotated_scaled.svg", true},
                                           RenderedCase{"nested_groups.svg", true},
                                           RenderedCase{"ellipses.svg", true},
                                           RenderedCase{"use_group.svg", true},
                                           RenderedCase{"marker_defs.svg", true}));

// A rounded rectangle's outline, not only its box: the import of one rect of a page of
// 100 x 80 mm (a user unit a millimetre) is flattened, and rsvg-convert fills the same
// file at 50 pixels a millimetre. Every point of the imported outline lies within 0.05 mm
// of the rendered edge (the centres of filled pixels beside an empty one), and every
// point of that edge within 0.05 mm of the imported outline; a square corner of radius 5
// misses by 2 mm.
TEST_F(SvgImportAgainstRsvg, RoundedRectanglesComeInAsRsvgDrawsThem) {
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  constexpr int kPixelsPerMm = 50, kWidthMm = 100, kHeightMm = 80;
  struct Case {
    const char *name;
    const char *rect;  // the rect element's attributes
  };
  const Case cases[] = {
      {"rx only", R"x(x="20" y="15" width="50" height="30" rx="8")x"},
      {"ry only", R"x(x="20" y="15" width="50" height="30" ry="6")x"},
      {"rx and ry", R"x(x="20" y="15" width="50" height="30" rx="12" ry="5")x"},
      {"rx over half the width", R"x(x="20" y="15" width="50" height="30" rx="40" ry="9")x"},
      {"both over half the sides", R"x(x="20" y="15" width="50" height="30" rx="30" ry="20")x"},
      {"a negative rx takes ry", R"x(x="20" y="15" width="50" height="30" rx="-3" ry="7")x"},
      {"rx 0 is square", R"x(x="20" y="15" width="50" height="30" rx="0" ry="7")x"},
      {"rotated", R"x(x="20" y="15" width="50" height="30" rx="8" ry="5" transform="rotate(30 45 30)")x"},
      {"skewed", R"x(x="10" y="15" width="50" height="30" rx="10" transform="skewX(20)")x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = std::string(R"x(<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="80mm" )x"
                                        R"x(viewBox="0 0 100 80"><g transform="translate(2 3)"><rect )x") +
                            c.rect + R"x( fill="#000" stroke="none"/></g></svg>)x";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rect.svg")), png = dir.filePath(QStringLiteral("rect.png"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(svg.data(), static_cast<qint64>(svg.size()));
    }
    QProcess p;
    p.start(rsvg, {QStringLiteral("-w"), QString::number(kWidthMm * kPixelsPerMm), QStringLiteral("-h"),
                   QString::number(kHeightMm * kPixelsPerMm), QStringLiteral("-o"), png, file});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.width(), kWidthMm * kPixelsPerMm);
    const auto filled = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
    };
    std::vector<QPointF> edge;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (filled(x, y) && !(filled(x - 1, y) && filled(x + 1, y) && filled(x, y - 1) && filled(x, y + 1)))
          edge.emplace_back((x + 0.5) / kPixelsPerMm, (y + 0.5) / kPixelsPerMm);
    ASSERT_FALSE(edge.empty()) << "rsvg-convert drew nothing";

    ASSERT_TRUE(importAtOwnWidth(svg));
    ASSERT_EQ(doc().Count(), 1);
    TPathData outline = doc()[0]->Data();
    outline.Flatten(0.05f);
    std::vector<QPointF> points;
    for (const TPathPoint &e : outline.Points()) points.emplace_back(e.Point.X, e.Point.Y);

    // The distance of p from the closed polyline `line`, and from the nearest of `cloud`.
    const auto fromLine = [](QPointF p, const std::vector<QPointF> &line) {
      double best = 1e300;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const QPointF a = line[i], b = line[(i + 1) % line.size()], ab = b - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        const QPointF d = p - (a + t * ab);
        best = std::min(best, std::hypot(d.x(), d.y()));
      }
      return best;
    };
    const auto fromCloud = [](QPointF p, const std::vector<QPointF> &cloud) {
      double best = 1e300;
      for (const QPointF q : cloud) best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
      return best;
    };
    double worstImported = 0, worstRendered = 0;
    for (const QPointF q : points) worstImported = std::max(worstImported, fromCloud(q, edge));
    for (const QPointF q : edge) worstRendered = std::max(worstRendered, fromLine(q, points));
    EXPECT_LE(worstImported, 0.05) << "an imported point this far (mm) from the rendered edge";
    EXPECT_LE(worstRendered, 0.05) << "a rendered edge point this far (mm) from the imported outline";
  }
}

// The files of QUILLON_SVG_COMPARE_DIR: a table of the boxes, in millimetres.
TEST_F(SvgImportAgainstRsvg, FilesOfAFolderMatchTheirRendering) {
  const QString folder = qEnvironmentVariable("QUILLON_SVG_COMPARE_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "QUILLON_SVG_COMPARE_DIR names no folder";
  if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  QStringList files;
  for (QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  files.sort();
  int compared = 0, matching = 0;
  std::printf("| file | imported box (mm) | rsvg-convert box (mm) | worst edge (mm) | |\n|---|---|---|---|---|\n");
  const auto boxText = [](const std::optional<TBox> &b) {
    if (!b) return std::string("-");
    char text[128];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", b->Left * kMmPerPx, b->Top * kMmPerPx,
                  b->Right * kMmPerPx, b->Bottom * kMmPerPx);
    return std::string(text);
  };
  for (const QString &file : files) {
    ui.boxTexts.clear();
    ui.boxKeys.clear();
    const TComparison c = compare(file);
    if (!c.Imported) {
      std::printf("| %s | nothing imported | | | %s |\n", qPrintable(QDir(folder).relativeFilePath(file)),
                  qPrintable(ui.boxTexts.join(QStringLiteral("; "))));
      continue;
    }
    ++compared;
    const bool ok = c.WorstMm >= 0 && c.WorstMm <= 0.1;
    matching += ok ? 1 : 0;
    std::printf("| %s | %s | %s | %.3f | %s |\n", qPrintable(QDir(folder).relativeFilePath(file)),
                boxText(c.Imported).c_str(), boxText(c.Rendered).c_str(), c.WorstMm, ok ? "ok" : "MISS");
  }
  std::printf("%d of %d files within 0.1 mm\n", matching, compared);
  EXPECT_GE(matching * 10, compared * 9);
}

}  // namespace

}  // namespace quillon::test
