// Tracing images: the image's placement, history and document object (with its zipped
// picture), the commands of the tracing tab as the window calls them (adding pictures and
// PDF pages, the number boxes, deleting, undo and redo under the tracing tool), the
// pointer drags of the tracing tool, and reading documents that hold images.
#include "library/tracing_image_commands.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "model/tracing_image.h"
#include "platform/json_text.h"
#include "render/paint.h"
#include "platform/zip_archive.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "shell/tracing_image_choice.h"
#include "tools/document_commands.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon::test {
namespace {

// Reads the saved document `path` (after its byte-order mark), lets `edit` change its JSON
// and writes it back as the program writes documents.
void rewriteDocument(const QString &path, const std::function<void(TJson &)> &edit) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TJson root = parseJsonText(file.readAll().mid(3).toStdString());
  file.close();
  edit(root);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QByteArray::fromStdString(writeJsonText(root)));
}

QString documentPath(const QString &name) { return QDir(testDocumentsDir()).filePath(name); }

QImage picture(int w, int h, QColor color = Qt::red) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A picture file of that size in the test's Documents folder.
QString pictureFile(const QString &name, int w, int h, QColor color = Qt::red) {
  const QString path = documentPath(name);
  EXPECT_TRUE(picture(w, h, color).save(path));
  return path;
}

// A PDF of `pages` A4 pages, each with its number written on it.
QString pdfFile(const QString &name, int pages) {
  const QString path = documentPath(name);
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  QPainter painter(&writer);
  for (int i = 0; i < pages; ++i) {
    if (i > 0) writer.newPage();
    painter.drawText(100, 100, QString::number(i + 1));
  }
  painter.end();
  return path;
}

std::string text(const TJson &jo, const char *key) { return jo.at(key).get<std::string>(); }

QByteArray zipbmpArchive(const TJson &jo) {
  QByteArray b64 = QByteArray::fromStdString(jo.at("zipbmp").get<std::string>());
  b64.replace("\r\n", "");
  return QByteArray::fromBase64(b64);
}

TTracingImageBoxTexts boxes(const TBackdrop &image) {
  return {QString::number(double(image.LeftTop.X), 'f', 6), QString::number(double(image.LeftTop.Y), 'f', 6),
          QString::number(double(image.Angle), 'f', 6), QString::number(double(image.Dpi()), 'f', 6)};
}

class TracingImageTest : public EditorTest {
 protected:
  TTracingImageList &images() { return editor.tracingImages(); }
  TBackdrop &image(int i) { return *images().FBackdrops.at(std::size_t(i)); }
};

// ---------------------------------------------------------------------------------
// The image: size, history, document object

TEST(TracingImage, DocumentObjectOfAnA4ScanAt300DpiHoldsItsTrueSizeAndZippedPng) {
  TBackdrop image;
  image.setBitmap(QImage(2480, 3508, QImage::Format_Mono));
  image.setDPI(300.0f);
  image.LeftTop = {120.5f, 0.0f};
  image.RotationCenter = {image.Width() / 2.0f, image.Height() / 2.0f};
  image.FullPath = QStringLiteral("/scans/belt.png");

  const TJson jo = image.ToJson();
  std::vector<std::string> keys;
  for (auto it = jo.begin(); it != jo.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"fullpath", "topleft", "angle", "rotc", "dpi", "w", "h", "zipbmp"}));
  EXPECT_EQ(text(jo, "w"), "209.973327636719");
  EXPECT_EQ(text(jo, "h"), "297.010681152344");
  EXPECT_EQ(text(jo, "dpi"), "300.0");
  EXPECT_EQ(text(jo, "angle"), "0.0");
  EXPECT_EQ(writeJsonText(jo.at("topleft")), "[120.5,0.0]");
  EXPECT_EQ(writeJsonText(jo.at("rotc")), "[104.986663818359,148.505340576172]");

  // Base64 of a zip archive, broken with CR LF after every 76 characters.
  const std::string zipbmp = text(jo, "zipbmp");
  EXPECT_EQ(zipbmp.rfind("UEsDB", 0), 0u) << "the zip signature PK\\3\\4";
  std::size_t at = 0, lines = 0;
  for (std::size_t nl; (nl = zipbmp.find("\r\n", at)) != std::string::npos; at = nl + 2, ++lines)
    ASSERT_EQ(nl - at, 76u) << "line " << lines;
  EXPECT_LE(zipbmp.size() - at, 76u);
  EXPECT_GT(lines, 0u);

  const std::vector<TZipEntry> entries = readZipEntries(zipbmpArchive(jo), 1 << 30);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, QStringLiteral("trace_image.bmp"));
  EXPECT_TRUE(entries[0].Data.startsWith("\x89PNG\r\n\x1a\n")) << "the entry holds a PNG";
  EXPECT_EQ(QImage::fromData(entries[0].Data).size(), QSize(2480, 3508));

  // Saved twice, and read back and saved again: the same text.
  EXPECT_EQ(text(image.ToJson(), "zipbmp"), zipbmp);
  TBackdrop read;
  read.loadJson(jo);
  EXPECT_EQ(read.Bitmap().size(), QSize(2480, 3508));
  EXPECT_EQ(text(read.ToJson(), "zipbmp"), zipbmp);
  // Reading leaves the path to the document's folder; every other member comes back.
  TJson again = read.ToJson(), expected = jo;
  again.erase("fullpath");
  expected.erase("fullpath");
  EXPECT_EQ(again.dump(), expected.dump());
}

TEST(TracingImage, ReadingTakesStoredSizeAndPivotsAboutTheMiddleWithoutRotc) {
  TBackdrop source;
  source.setBitmap(picture(100, 50));
  source.setDPI(254.0f);  // 10 x 5 mm
  TJson jo = source.ToJson();
  jo.erase("rotc");
  jo["w"] = "40.0";  // disagrees with the pixels and the resolution: kept as stored
  jo["h"] = "8.0";
  TBackdrop read;
  read.loadJson(jo);
  EXPECT_FLOAT_EQ(read.Width(), 40.0f);
  EXPECT_FLOAT_EQ(read.Height(), 8.0f);
  EXPECT_EQ(read.RotationCenter, TPointF(20.0f, 4.0f));
  // A history step recomputes the size from the resolution.
  read.addCurrentStateToUndo();
  read.LeftTop = {1.0f, 1.0f};
  read.addCurrentStateToUndo();
  read.performUndo();
  EXPECT_FLOAT_EQ(read.Width(), 10.0f);
  EXPECT_FLOAT_EQ(read.Height(), 5.0f);
}

TEST(TracingImage, ReadingRefusesMissingOrDamagedMembers) {
  TBackdrop source;
  source.setBitmap(picture(20, 10));
  source.setDPI(300.0f);
  const TJson good = source.ToJson();
  struct TCase {
    const char *What;
    std::function<void(TJson &)> Damage;
  };
  const TCase cases[] = {
      {"no topleft", [](TJson &j) { j.erase("topleft"); }},
      {"angle not a number", [](TJson &j) { j["angle"] = "north"; }},
      {"no dpi", [](TJson &j) { j.erase("dpi"); }},
      {"dpi zero", [](TJson &j) { j["dpi"] = "0.0"; }},
      {"no w", [](TJson &j) { j.erase("w"); }},
      {"no h", [](TJson &j) { j.erase("h"); }},
      {"zipbmp not Base64", [](TJson &j) { j["zipbmp"] = "@@@@not base64@@@@"; }},
      {"zipbmp not a zip", [](TJson &j) { j["zipbmp"] = QByteArray("just some bytes").toBase64().toStdString(); }},
      {"zip entry not a picture",
       [](TJson &j) {
         j["zipbmp"] = zipSingleEntry(QStringLiteral("trace_image.bmp"), "no PNG").toBase64().toStdString();
       }},
      {"zip cut short",
       [](TJson &j) {
         QByteArray zip = zipbmpArchive(j);
         j["zipbmp"] = zip.left(zip.size() / 2).toBase64().toStdString();
       }},
  };
  for (const TCase &c : cases) {
    TJson jo = good;
    c.Damage(jo);
    TBackdrop read;
    EXPECT_THROW(read.loadJson(jo), std::runtime_error) << c.What;
  }
}

// A picture whose text runs to megabytes is decoded in parts: its lines may end in CR LF,
// LF alone or not at all, and padding or a stray character anywhere is refused.
TEST(TracingImage, ALongPicturesTextReadsWhateverItsLineBreaksAndRefusesDamageAnywhere) {
  QImage noise(2000, 1500, QImage::Format_RGB32);
  std::uint32_t seed = 1;
  for (int y = 0; y < noise.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      line[x] = 0xFF000000u | (seed >> 8);
    }
  }
  TBackdrop source;
  source.setBitmap(noise);
  source.setDPI(300.0f);
  const TJson good = source.ToJson();
  const std::string crlf = text(good, "zipbmp");
  std::string lf, bare;
  for (char c : crlf) {
    if (c != '\r') lf += c;
    if (c != '\r' && c != '\n') bare += c;
  }
  ASSERT_GT(bare.size(), std::size_t(10) << 20) << "several parts";
  const auto damaged = [&bare](std::size_t at, const char *with) {
    std::string t = bare;
    t.replace(at, std::strlen(with), with);
    return t;
  };
  struct TCase {
    const char *What;
    std::string Text;
    bool Reads;
  };
  const TCase cases[] = {
      {"CR LF", crlf, true},
      {"LF", lf, true},
      {"one line", bare, true},
      {"padding in the first part", damaged(4000, "AA=="), false},
      {"padding at the end of the first part", damaged((std::size_t(1) << 22) - 4, "AA=="), false},
      {"a stray character in the last part", damaged(bare.size() - 100, "@"), false},
      {"a group cut short", bare.substr(0, bare.size() - 5), false},
  };
  for (const TCase &c : cases) {
    TJson jo = good;
    jo["zipbmp"] = c.Text;
    TBackdrop read;
    if (!c.Reads) {
      EXPECT_THROW(read.loadJson(jo), std::runtime_error) << c.What;
      continue;
    }
    ASSERT_NO_THROW(read.loadJson(jo)) << c.What;
    EXPECT_TRUE(read.Bitmap().convertToFormat(QImage::Format_RGB32) == noise) << c.What;
  }
}

TEST(TracingImage, SetRealSizeKeepsTheAspectRatioWhenOneSideIsZero) {
  struct TCase {
    float W, H, ExpectW, ExpectH;
  };
  const TCase cases[] = {{0.0f, 50.0f, 100.0f, 50.0f}, {30.0f, 0.0f, 30.0f, 15.0f}, {40.0f, 10.0f, 40.0f, 10.0f}};
  for (const TCase &c : cases) {
    TBackdrop image;
    image.setBitmap(picture(200, 100));
    image.setRealSize(c.W, c.H);
    EXPECT_FLOAT_EQ(image.Width(), c.ExpectW);
    EXPECT_FLOAT_EQ(image.Height(), c.ExpectH);
    EXPECT_FLOAT_EQ(image.Dpi(), 200.0f / c.ExpectW * 25.4f);
  }
}

TEST(TracingImage, PlacementHistoryUndoesAndRedoesAndANewEntryEmptiesRedo) {
  TBackdrop image;
  image.setBitmap(picture(100, 100));
  image.setDPI(254.0f);
  image.addCurrentStateToUndo();
  // Right after creation there is nothing to undo.
  EXPECT_LE(image.performUndo().Dpi, 0.0f);
  EXPECT_EQ(image.LeftTop, TPointF());

  image.LeftTop = {5.0f, 6.0f};
  image.Angle = 30.0f;
  image.addCurrentStateToUndo();
  const TBackdropUndoValues back = image.performUndo();
  EXPECT_GT(back.Dpi, 0.0f);
  EXPECT_EQ(image.LeftTop, TPointF());
  EXPECT_EQ(image.Angle, 0.0f);
  EXPECT_LE(image.performUndo().Dpi, 0.0f);
  image.performRedo();
  EXPECT_EQ(image.LeftTop, TPointF(5.0f, 6.0f));
  EXPECT_EQ(image.Angle, 30.0f);
  EXPECT_LE(image.performRedo().Dpi, 0.0f);

  image.performUndo();
  image.LeftTop = {1.0f, 1.0f};
  image.addCurrentStateToUndo();
  EXPECT_EQ(image.getRedoBufferCount(), 0);
  EXPECT_LE(image.performRedo().Dpi, 0.0f);
}

// ---------------------------------------------------------------------------------
// PDF pages

TEST(TracingImagePdf, PagesBeyondThePixelCapAreRenderedCoarserAtTheirTrueSize) {
  struct TCase {
    const char *Page;
    double WPt, HPt;
  };
  const TCase cases[] = {{"A4", 595.0, 842.0}, {"A1", 1684.0, 2384.0}, {"A0", 2384.0, 3370.0}};
  for (const TCase &c : cases) {
    const TPdfPageRaster r = pdfPageRaster(c.WPt, c.HPt);
    EXPECT_LE(double(r.Width) * r.Height, kPdfPageMaxPixels) << c.Page;
    EXPECT_LE(r.Dpi, kPdfPageDpi) << c.Page;
    // The page's width in millimetres is kept: exactly when the resolution is lowered to
    // fit the cap, within the one pixel lost to whole pixels at the full resolution.
    const double widthTolerance = r.Dpi < kPdfPageDpi ? 1e-6 : 25.4 / r.Dpi;
    EXPECT_NEAR(r.Width / r.Dpi * 25.4, c.WPt / 72.0 * 25.4, widthTolerance) << c.Page;
    EXPECT_NEAR(r.Height / r.Dpi * 25.4, c.HPt / 72.0 * 25.4, 0.5) << c.Page;
  }
  // An A4 page is rendered at 300 dpi exactly: 595 pt -> 2479.17 -> 2479 px.
  EXPECT_EQ(pdfPageRaster(595.0, 842.0).Width, 2479);
  EXPECT_EQ(pdfPageRaster(595.0, 842.0).Dpi, 300.0);
  EXPECT_EQ(pdfPageRaster(0.0, 842.0).Width, 0);
}

TEST(TracingImagePdf, PickerStartsWithShortFilesCheckedAndLongOnesNot) {
  EXPECT_EQ(defaultPdfPageChecks(1), std::vector<bool>{true});
  EXPECT_EQ(defaultPdfPageChecks(2), (std::vector<bool>{true, true}));
  EXPECT_EQ(defaultPdfPageChecks(3), (std::vector<bool>{false, false, false}));
}

TEST_F(TracingImageTest, TwoPageA4PdfComesInAsNumberedPagesSideBySide) {
  const QString pdf = pdfFile(QStringLiteral("scan.pdf"), 2);
  ui.pdfPageAnswers.push_back(defaultPdfPageChecks(2));
  ui.fileAnswers.push_back(pdf);
  const std::size_t statesBefore = undoStates();
  actAddBackdropExecute(editor);

  EXPECT_EQ(ui.pdfPageCounts, std::vector<int>{2});
  ASSERT_EQ(images().FBackdrops.size(), 2u);
  EXPECT_EQ(image(0).FullPath, QStringLiteral("scan.1"));
  EXPECT_EQ(image(1).FullPath, QStringLiteral("scan.2"));
  for (int i : {0, 1}) {
    EXPECT_NEAR(image(i).Width(), 210.0f, 0.2f);
    EXPECT_NEAR(image(i).Height(), 297.0f, 0.2f);
    EXPECT_EQ(image(i).Dpi(), 300.0f);
    EXPECT_EQ(image(i).getUndoBufferCount(), 1);
    // White paper, not transparent.
    EXPECT_EQ(image(i).Bitmap().pixelColor(5, 5), QColor(Qt::white));
  }
  EXPECT_EQ(image(0).LeftTop, TPointF(0.0f, 0.0f));
  EXPECT_EQ(image(1).LeftTop, TPointF(image(0).Width() + 10.0f, 0.0f));
  EXPECT_EQ(images().FChosen, 1);
  EXPECT_TRUE(image(1).IsSelected);
  EXPECT_FALSE(image(0).IsSelected);
  EXPECT_EQ(undoStates(), statesBefore + 1);
  EXPECT_TRUE(doc().IsChanged);
}

TEST_F(TracingImageTest, PdfPagesAreNamedAfterTheFileWithoutItsExtension) {
  struct Case {
    const char *file;
    int pages;
    std::vector<const char *> names;
  };
  const Case cases[] = {
      {"belt_A2.pdf", 1, {"belt_A2"}},
      {"BELT.PDF", 1, {"BELT"}},
      {"wallet.v2.pdf", 1, {"wallet.v2"}},
      {"scan.pdf", 2, {"scan.1", "scan.2"}},
      {"card case.pdf", 3, {"card case.1", "card case.3"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    editor.tracingImages().clear();
    std::vector<bool> checks(std::size_t(c.pages), true);
    if (c.pages == 3) checks[1] = false;
    ui.pdfPageAnswers.push_back(checks);
    ASSERT_NE(addBackdrop(editor, QString(), pdfFile(QString::fromUtf8(c.file), c.pages)), nullptr);
    ASSERT_EQ(images().FBackdrops.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(image(int(i)).FullPath, QString::fromUtf8(c.names[i]));
  }
}

TEST_F(TracingImageTest, CancelledPickerOrNoPageCheckedAddsNothing) {
  const QString pdf = pdfFile(QStringLiteral("long.pdf"), 3);
  ui.pdfPageAnswers.push_back(std::nullopt);
  ui.pdfPageAnswers.push_back(defaultPdfPageChecks(3));
  EXPECT_EQ(addBackdrop(editor, QString(), pdf), nullptr);
  EXPECT_EQ(addBackdrop(editor, QString(), pdf), nullptr);
  EXPECT_TRUE(images().FBackdrops.empty());

  // Not a PDF at all: a message, nothing added.
  QFile fake(documentPath(QStringLiteral("fake.pdf")));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("not a pdf");
  fake.close();
  EXPECT_EQ(addBackdrop(editor, QString(), fake.fileName()), nullptr);
  EXPECT_EQ(ui.boxKeys.last(), QStringLiteral("PdfNotOpened"));
}

// ---------------------------------------------------------------------------------
// Pictures, number boxes, deleting

TEST_F(TracingImageTest, PicturesLineUpFromTheViewCornerTenMillimetresApart) {
  editor.view().FScale = 2.0f;
  editor.view().FOffset = {100.0f, 40.0f};
  TBackdrop *first = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 254, 127));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->LeftTop, TPointF(-50.0f, -20.0f));
  EXPECT_FLOAT_EQ(first->Width(), float(254.0 / 300.0 * 25.4));  // 254 px at 300 dpi
  EXPECT_EQ(first->RotationCenter, TPointF(first->Width() / 2.0f, first->Height() / 2.0f));
  EXPECT_EQ(first->FullPath, documentPath(QStringLiteral("a.png")));
  TBackdrop *second = addBackdrop(editor, QString(), pictureFile(QStringLiteral("b.png"), 10, 10));
  ASSERT_NE(second, nullptr);
  // The right edge of the first is below 0, so the next starts at 0 + 10.
  EXPECT_EQ(second->LeftTop, TPointF(10.0f, 0.0f));

  // Missing file: "File not found: " and the path.
  EXPECT_EQ(addBackdrop(editor, QString(), QStringLiteral("/nowhere/c.png")), nullptr);
  EXPECT_EQ(ui.boxKeys.last(), QStringLiteral("FileNotFound"));
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("File not found: /nowhere/c.png"));
  // A file that is no picture: a message, nothing added.
  QFile junk(documentPath(QStringLiteral("junk.png")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  EXPECT_EQ(addBackdrop(editor, QString(), junk.fileName()), nullptr);
  EXPECT_EQ(ui.boxKeys.last(), QStringLiteral("BackdropNotAdded"));
  EXPECT_EQ(images().FBackdrops.size(), 2u);
}

TEST_F(TracingImageTest, DoublingTheResolutionHalvesTheSizeAboutThePivot) {
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 1200, 2400));
  ASSERT_NE(image, nullptr);
  image->RotationCenter = {50.0f, 100.0f};
  const TPointF pivot = image->LeftTop + image->RotationCenter;
  const float w = image->Width(), h = image->Height();
  cmbBackdropChange(editor, 0);

  TTracingImageBoxTexts typed = boxes(*image);
  typed.Dpi = QStringLiteral("600");
  const std::optional<TPointF> shown = applyBackdropNumberBoxes(editor, typed);
  EXPECT_FLOAT_EQ(image->Width(), w / 2.0f);
  EXPECT_FLOAT_EQ(image->Height(), h / 2.0f);
  EXPECT_EQ(image->Dpi(), 600.0f);
  EXPECT_EQ(image->RotationCenter, TPointF(25.0f, 50.0f));
  const TPointF after = image->LeftTop + image->RotationCenter;
  EXPECT_NEAR(after.X, pivot.X, 1e-4);
  EXPECT_NEAR(after.Y, pivot.Y, 1e-4);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, image->LeftTop);
  EXPECT_TRUE(doc().IsChanged);

  // The change waits as one entry and is recorded at the next flush; undo under the
  // tracing tool brings back 300 dpi.
  EXPECT_EQ(images().FRequireSnapshotBackdrop, image);
  EXPECT_EQ(image->getUndoBufferCount(), 1);
  sbToolsClick(editor, TTool::TracingImage);
  EXPECT_EQ(image->getUndoBufferCount(), 2);
  actUndoExecute(editor);
  EXPECT_EQ(image->Dpi(), 300.0f);
  EXPECT_FLOAT_EQ(image->Width(), w);
  actRedoExecute(editor);
  EXPECT_EQ(image->Dpi(), 600.0f);
}

TEST_F(TracingImageTest, NumberBoxEditsOfOneKindMakeOneEntryAndAnotherKindStartsTheNext) {
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 100, 100));
  ASSERT_NE(image, nullptr);
  TTracingImageBoxTexts typed = boxes(*image);
  for (const char *x : {"1", "12", "123"}) {
    typed.X = QString::fromLatin1(x);
    applyBackdropNumberBoxes(editor, typed);
  }
  EXPECT_EQ(image->LeftTop.X, 123.0f);
  EXPECT_EQ(image->getUndoBufferCount(), 1);
  typed.Angle = QStringLiteral("45");
  applyBackdropNumberBoxes(editor, typed);
  // The position run became an entry before the angle was applied.
  EXPECT_EQ(image->getUndoBufferCount(), 2);
  EXPECT_EQ(image->Angle, 45.0f);
  // A text that does not parse changes nothing and invalidates the reading.
  typed.Y = QStringLiteral("1,5");
  EXPECT_FALSE(applyBackdropNumberBoxes(editor, typed).has_value());
  EXPECT_FALSE(readBackdropNumberBoxes(editor, typed));
  EXPECT_FALSE(images().FBackdropBoxValid);
  EXPECT_EQ(image->Angle, 45.0f);
}

TEST_F(TracingImageTest, ABoxStillShowingTheReadingLeavesTheImagesOwnValue) {
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 3000, 2000));
  ASSERT_NE(image, nullptr);
  // Beyond the X box's range, and finer than the boxes' two decimals.
  image->LeftTop = {-12446.1234f, 12.3456f};
  image->setDPI(355.5841f);
  const TBackdrop before = *image;
  // The boxes as they show that: X held at its limit, the rest rounded.
  const TTracingImageBoxTexts shown{QStringLiteral("-10000.00"), QStringLiteral("12.35"), QStringLiteral("0.00"),
                                    QStringLiteral("355.58")};
  ASSERT_TRUE(readBackdropNumberBoxes(editor, shown));
  struct Case {
    QString TTracingImageBoxTexts::*box;
    const char *text;
  };
  for (const Case &c : {Case{&TTracingImageBoxTexts::Angle, "30"}, Case{&TTracingImageBoxTexts::Y, "5"}}) {
    SCOPED_TRACE(c.text);
    TTracingImageBoxTexts typed = shown;
    typed.*c.box = QString::fromLatin1(c.text);
    applyBackdropNumberBoxes(editor, typed);
    EXPECT_EQ(image->LeftTop.X, before.LeftTop.X);
    EXPECT_EQ(image->Dpi(), before.Dpi());
    EXPECT_EQ(image->Width(), before.Width());
    EXPECT_EQ(image->RotationCenter.X, before.RotationCenter.X);
    ASSERT_TRUE(readBackdropNumberBoxes(editor, shown));
  }
  // Each typed value taken, none of the shown ones.
  EXPECT_EQ(image->Angle, 30.0f);
  EXPECT_EQ(image->LeftTop.Y, 5.0f);
}

TEST_F(TracingImageTest, InchModeTakesTheBoxesAsInches) {
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 100, 100));
  ASSERT_NE(image, nullptr);
  editor.changeOptions().SetUnitMode(umIN);
  TTracingImageBoxTexts typed = boxes(*image);
  typed.X = QStringLiteral("1");
  typed.Y = QStringLiteral("0");
  applyBackdropNumberBoxes(editor, typed);
  EXPECT_FLOAT_EQ(image->LeftTop.X, 25.4f);
}

TEST_F(TracingImageTest, DeletingAnImageMarksTheDocumentChangedAndChoosesTheFirst) {
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 10, 10));
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("b.png"), 10, 10));
  editor.setDocumentChanged(false);
  const std::size_t states = undoStates();
  btnDeleteBackdropClick(editor);
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_EQ(undoStates(), states);
  ASSERT_EQ(images().FBackdrops.size(), 1u);
  EXPECT_EQ(images().FChosen, 0);
  EXPECT_TRUE(image(0).FullPath.endsWith(QStringLiteral("a.png")));
  btnDeleteBackdropClick(editor);
  EXPECT_TRUE(images().FBackdrops.empty());
  EXPECT_EQ(images().FChosen, -1);
  btnDeleteBackdropClick(editor);  // nothing chosen: nothing happens
}

// ---------------------------------------------------------------------------------
// The tracing tool's pointer

TEST_F(TracingImageTest, DraggingAnImageMovesItAndUndoUnderTheToolPutsItBack) {
  editor.display().FShowGrid = false;
  editor.view().FScale = 1.0f;
  editor.view().FOffset = {0.0f, 0.0f};
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 100, 100));
  ASSERT_NE(image, nullptr);
  image->LeftTop = {0.0f, 0.0f};
  image->RotationCenter = {50.0f, 50.0f};
  sbToolsClick(editor, TTool::TracingImage);
  editor.setDocumentChanged(false);

  // A press inside, away from the pivot.
  pointerDown(editor, TMouseButton::Left, {}, 6.0f, 6.0f);
  pointerMove(editor, {}, 16.0f, 26.0f);
  pointerMove(editor, {}, 26.0f, 36.0f);
  pointerUp(editor, TMouseButton::Left, {}, 26.0f, 36.0f);
  EXPECT_EQ(image->LeftTop, TPointF(20.0f, 30.0f));
  EXPECT_EQ(image->getUndoBufferCount(), 2);
  EXPECT_TRUE(doc().IsChanged);

  actUndoExecute(editor);
  EXPECT_EQ(image->LeftTop, TPointF(0.0f, 0.0f));
  actRedoExecute(editor);
  EXPECT_EQ(image->LeftTop, TPointF(20.0f, 30.0f));
}

TEST_F(TracingImageTest, DraggingThePivotOfATurnedImageLeavesThePictureInPlace) {
  editor.view().FScale = 1.0f;
  editor.view().FOffset = {0.0f, 0.0f};
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 100, 100));
  ASSERT_NE(image, nullptr);
  image->LeftTop = {0.0f, 0.0f};
  image->Angle = 30.0f;
  sbToolsClick(editor, TTool::TracingImage);
  const TPointF origin = getBackdropRotatedOrigin(*image);
  const TPointF pivot = realToVirtual(editor.view(), getBackdropPivotPoint(*image));
  EXPECT_TRUE(isOverBackdropPivot(editor, pivot + TPointF(8.0f, 8.0f)));
  EXPECT_FALSE(isOverBackdropPivot(editor, pivot + TPointF(9.0f, 9.0f)));

  pointerDown(editor, TMouseButton::Left, {}, pivot.X + 1.0f, pivot.Y);
  pointerMove(editor, {}, 3.0f, 4.0f);
  pointerUp(editor, TMouseButton::Left, {}, 3.0f, 4.0f);
  const TPointF moved = getBackdropPivotPoint(*image);
  EXPECT_NEAR(moved.X, 3.0f, 1e-3);
  EXPECT_NEAR(moved.Y, 4.0f, 1e-3);
  const TPointF stays = getBackdropRotatedOrigin(*image);
  EXPECT_NEAR(stays.X, origin.X, 1e-3);
  EXPECT_NEAR(stays.Y, origin.Y, 1e-3);
  EXPECT_EQ(image->getUndoBufferCount(), 2);
  // A rotated image is grabbed by its unrotated rectangle (at its top-left after the move).
  const TPointF lt = image->LeftTop;
  EXPECT_EQ(getBackdropAtPoint(editor, {lt.X + image->Width() - 0.1f, lt.Y + 0.1f}), image);
  EXPECT_EQ(getBackdropAtPoint(editor, {lt.X - 0.1f, lt.Y + 0.1f}), nullptr);
}

// ---------------------------------------------------------------------------------
// Painting

TEST_F(TracingImageTest, ImagesArePaintedUnderTheDrawingTurnedAboutThePivotAndHiddenByTheSwitch) {
  editor.display().FShowGrid = false;
  editor.view().FScale = 1.0f;
  editor.view().FOffset = {0.0f, 0.0f};
  TBackdrop *image = addBackdrop(editor, QString(), pictureFile(QStringLiteral("red.png"), 254, 127));
  ASSERT_NE(image, nullptr);  // 25.4 x 12.7 mm
  image->LeftTop = {10.0f, 10.0f};
  image->setDPI(25.4f);  // 254 x 127 mm: one pixel per millimetre
  image->RotationCenter = {0.0f, 0.0f};
  editor.display().FBackdropAlpha = 1.0f;
  TCanvasState state;
  const auto render = [&](TPaintTarget target = {}) {
    target.Width = 300;
    target.Height = 300;
    target.View = editor.view();
    QImage img(300, 300, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    paintCanvas(editor, p, target, state);
    return img;
  };
  const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };

  QImage img = render();
  EXPECT_TRUE(isRed(img.pixelColor(100, 50)));
  EXPECT_FALSE(isRed(img.pixelColor(5, 5)));
  // Turned by 90 degrees clockwise about its top-left corner: it lies left of it.
  image->Angle = 90.0f;
  img = render();
  EXPECT_FALSE(isRed(img.pixelColor(100, 50)));
  EXPECT_TRUE(isRed(img.pixelColor(5, 100)));
  // Hidden (H key), also on paper.
  actShowHideTracingsExecute(editor);
  EXPECT_FALSE(isRed(render().pixelColor(5, 100)));
  TPaintTarget paper;
  paper.IsPrinting = true;
  EXPECT_FALSE(isRed(render(paper).pixelColor(5, 100)));
  actShowHideTracingsExecute(editor);
  EXPECT_TRUE(isRed(render(paper).pixelColor(5, 100)));
}

// ---------------------------------------------------------------------------------
// Documents

TEST_F(TracingImageTest, ImagesTravelInTheDocumentAndADamagedOneIsLeftOutWithAMessage) {
  addLine({0.0f, 0.0f}, {50.0f, 0.0f});
  commandFinished(editor);
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 30, 20, Qt::blue));
  TBackdrop *second = addBackdrop(editor, QString(), pictureFile(QStringLiteral("b.png"), 20, 30, Qt::green));
  second->Angle = 12.5f;
  editor.setFileName(documentPath(QStringLiteral("with_images.qnd")));
  ASSERT_TRUE(saveProject(editor));

  TScriptedUi otherUi;
  TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  ASSERT_TRUE(openProject(other, documentPath(QStringLiteral("with_images.qnd"))));
  ASSERT_EQ(other.tracingImages().FBackdrops.size(), 2u);
  const TBackdrop &read = *other.tracingImages().FBackdrops[1];
  EXPECT_EQ(read.FullPath, QStringLiteral("b.png"));
  EXPECT_EQ(read.Angle, 12.5f);
  EXPECT_EQ(read.LeftTop, second->LeftTop);
  EXPECT_EQ(read.Bitmap().pixelColor(3, 3), QColor(Qt::green));
  EXPECT_EQ(read.getUndoBufferCount(), 1);
  EXPECT_EQ(other.tracingImages().FChosen, 1);
  EXPECT_FALSE(other.doc().PathList().IsChanged);

  // The same document with the first image's picture damaged.
  QFile file(documentPath(QStringLiteral("with_images.qnd")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  const qsizetype at = bytes.indexOf("\"zipbmp\":\"") + 10;
  bytes[at + 30] = '*';
  QFile damaged(documentPath(QStringLiteral("damaged.qnd")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(bytes);
  damaged.close();
  ASSERT_TRUE(openProject(other, damaged.fileName()));
  EXPECT_EQ(otherUi.boxKeys.last(), QStringLiteral("BackdropNotRead"));
  EXPECT_TRUE(otherUi.boxTexts.last().contains(QStringLiteral("a.png")));
  ASSERT_EQ(other.tracingImages().FBackdrops.size(), 1u);
  EXPECT_EQ(other.tracingImages().FBackdrops[0]->FullPath, QStringLiteral("b.png"));
  EXPECT_EQ(other.doc().PathList().Count(), 1);
}

// A picture that declares more pixels than a tracing image may have (a few kilobytes of
// PNG for 8000 x 5001 one-bit pixels) is refused from its header, embedded or linked, like
// a damaged one; the rest of the document opens.
TEST_F(TracingImageTest, APictureBeyondThePixelLimitIsLeftOutLikeADamagedOne) {
  ASSERT_GT(8000.0 * 5001.0, kLargestTracingImagePixels);
  QImage huge(8000, 5001, QImage::Format_Mono);
  huge.fill(0);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.save(&buffer, "PNG"));
  ASSERT_TRUE(huge.save(documentPath(QStringLiteral("huge.png")), "PNG"));

  addLine({0.0f, 0.0f}, {50.0f, 0.0f});
  commandFinished(editor);
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 30, 20, Qt::blue));
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("b.png"), 20, 30, Qt::green));
  const QString path = documentPath(QStringLiteral("huge_picture.qnd"));
  editor.setFileName(path);
  ASSERT_TRUE(saveProject(editor));
  rewriteDocument(path, [&](TJson &root) {
    root["backdrops"][0]["zipbmp"] = zipSingleEntry(QString::fromLatin1(kTracingImageZipEntryName), png).toBase64().toStdString();
    // The second image names the huge picture's file and holds no picture of its own.
    root["backdrops"][1]["fullpath"] = documentPath(QStringLiteral("huge.png")).toStdString();
    root["backdrops"][1].erase("zipbmp");
  });

  TScriptedUi otherUi;
  TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  ASSERT_TRUE(openProject(other, path));
  ASSERT_EQ(otherUi.boxKeys.last(), QStringLiteral("BackdropNotRead"));
  const QStringList faults = otherUi.boxTexts.last().split(QLatin1Char('\n'));
  ASSERT_EQ(faults.size(), 3) << otherUi.boxTexts.last().toStdString();
  EXPECT_TRUE(faults[1].startsWith(QStringLiteral("#1 a.png: tracing image: the embedded picture cannot be read")))
      << faults[1].toStdString();
  EXPECT_TRUE(faults[2].contains(QStringLiteral("huge.png"))) << faults[2].toStdString();
  EXPECT_TRUE(other.tracingImages().FBackdrops.empty());
  EXPECT_EQ(other.doc().PathList().Count(), 1);
}

// Pictures up to the pixel limit, photos and a PDF page of the largest paper size alike,
// are added, saved and opened again pixel for pixel (Qt's reader would refuse the larger
// ones by its own memory limit); one pixel more is refused at add for its pixel count.
TEST_F(TracingImageTest, PicturesUpToThePixelLimitComeBackPixelForPixelAndOneMoreIsRefused) {
  struct Case {
    const char *name;
    int width, height;  // a JPEG photo of this size; 0 for an A0 PDF page
  };
  const Case cases[] = {
      {"33.5 Mpx", 7090, 4725}, {"34 Mpx", 7200, 4723}, {"40 Mpx", 8000, 5000}, {"A0 page", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    newDocument(editor);
    QString file;
    if (c.width > 0) {
      file = documentPath(QStringLiteral("photo.jpg"));
      QImage photo(c.width, c.height, QImage::Format_RGB32);
      photo.fill(QColor(200, 180, 150));
      QPainter painter(&photo);
      painter.fillRect(QRect(c.width / 3, c.height / 4, c.width / 5, c.height / 2), QColor(40, 60, 90));
      painter.end();
      ASSERT_TRUE(photo.save(file, "JPEG", 50));
    } else {
      file = documentPath(QStringLiteral("a0.pdf"));
      QPdfWriter writer(file);
      writer.setPageSize(QPageSize(QPageSize::A0));
      writer.setResolution(72);
      QPainter painter(&writer);
      painter.fillRect(QRect(100, 200, 1000, 600), Qt::darkGreen);
      painter.end();
      ui.pdfPageAnswers.push_back(std::vector<bool>{true});
    }
    ui.fileAnswers.push_back(file);
    actAddBackdropExecute(editor);
    ASSERT_EQ(images().FBackdrops.size(), 1u) << ui.boxTexts.join(QStringLiteral("\n")).toStdString();
    const QImage added = image(0).Bitmap();
    EXPECT_LE(double(added.width()) * added.height(), kLargestTracingImagePixels);
    if (c.width > 0) EXPECT_EQ(added.size(), QSize(c.width, c.height));
    else EXPECT_GT(double(added.width()) * added.height(), 0.95 * kLargestTracingImagePixels);

    const QString path = documentPath(QStringLiteral("large.qnd"));
    editor.setFileName(path);
    ASSERT_TRUE(saveProject(editor));
    TScriptedUi otherUi;
    TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
    ASSERT_TRUE(openProject(other, path));
    EXPECT_TRUE(otherUi.boxKeys.isEmpty()) << otherUi.boxTexts.join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(other.tracingImages().FBackdrops.size(), 1u);
    const QImage read = other.tracingImages().FBackdrops[0]->Bitmap();
    ASSERT_EQ(read.size(), added.size());
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == added.convertToFormat(QImage::Format_RGB32));
  }

  // 53 x 754,717 = 40,000,001 pixels.
  newDocument(editor);
  QImage over(53, 754717, QImage::Format_Mono);
  over.fill(0);
  const QString overFile = documentPath(QStringLiteral("over.png"));
  ASSERT_TRUE(over.save(overFile, "PNG"));
  ui.boxTexts.clear();
  ui.fileAnswers.push_back(overFile);
  actAddBackdropExecute(editor);
  EXPECT_TRUE(images().FBackdrops.empty());
  ASSERT_EQ(ui.boxKeys.last(), QStringLiteral("BackdropNotAdded"));
  EXPECT_TRUE(ui.boxTexts.last().contains(QStringLiteral("53 x 754717 pixels, more than 40000000 pixels")))
      << ui.boxTexts.last().toStdString();
}

// Saving encodes a picture the same way every time: the same picture gives the same
// document bytes, whenever it is saved.
TEST_F(TracingImageTest, TheSamePictureSavedAgainGivesTheSameBytes) {
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("a.png"), 300, 200, Qt::blue));
  const QString path = documentPath(QStringLiteral("same.qnd"));
  editor.setFileName(path);
  ASSERT_TRUE(saveProject(editor));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray first = file.readAll();
  file.close();
  // Encoded afresh, as after adding the picture again.
  image(0).setBitmap(QImage(image(0).Bitmap()));
  ASSERT_TRUE(image(0).Base64ZippedBitmap().isEmpty());
  ASSERT_TRUE(saveProject(editor));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), first);
}

// A picture is encoded once: its stored text is written again as it stands at every
// later save and auto-save, whatever else changed (which keeps saves fast and the files
// stable). A picture stored by another writer (Qt's PNG in a compressed zip entry, Base64
// in LF lines of 64) shows it: encoding it again would give other text.
TEST_F(TracingImageTest, APicturesStoredTextIsWrittenAgainAtEverySaveWithoutEncoding) {
  const QImage scan = picture(300, 200, QColor(240, 230, 210));
  addBackdrop(editor, QString(), pictureFile(QStringLiteral("scan.png"), 300, 200, QColor(240, 230, 210)));
  const QString path = documentPath(QStringLiteral("stored.qnd"));
  editor.setFileName(path);
  ASSERT_TRUE(saveProject(editor));
  // Added in this session: the text made at the first save is the one kept.
  const QByteArray made = image(0).Base64ZippedBitmap();
  ASSERT_FALSE(made.isEmpty());
  image(0).LeftTop = {20.0f, 30.0f};
  ASSERT_TRUE(saveProject(editor));
  EXPECT_EQ(image(0).Base64ZippedBitmap().constData(), made.constData()) << "encoded again";

  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(scan.save(&buffer, "PNG", 0));
  QByteArray foreign = zipSingleEntry(QString::fromLatin1(kTracingImageZipEntryName), png).toBase64();
  for (qsizetype at = 64; at < foreign.size(); at += 65) foreign.insert(at, '\n');
  ASSERT_NE(foreign, made);
  rewriteDocument(path, [&](TJson &root) { root["backdrops"][0]["zipbmp"] = foreign.toStdString(); });
  const auto storedText = [](const QString &file) {
    QFile saved(file);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    const TJson root = parseJsonText(saved.readAll().mid(3).toStdString());
    return QByteArray::fromStdString(root.at("backdrops").at(0).at("zipbmp").get<std::string>());
  };

  ASSERT_TRUE(openProject(editor, path));
  ASSERT_EQ(images().FBackdrops.size(), 1u);
  EXPECT_EQ(image(0).Bitmap().convertToFormat(QImage::Format_RGB32), scan);
  // Saved as opened; saved after the image was placed anew and a line drawn; auto-saved.
  ASSERT_TRUE(saveProject(editor));
  EXPECT_EQ(storedText(path), foreign);
  cmbBackdropChange(editor, 0);
  TTracingImageBoxTexts typed = boxes(image(0));
  typed.Dpi = QStringLiteral("150");
  applyBackdropNumberBoxes(editor, typed);
  sbToolsClick(editor, TTool::TracingImage);
  addLine({0.0f, 0.0f}, {40.0f, 10.0f});
  commandFinished(editor);
  // Dated after the save: the clock counts whole milliseconds, and a save and the steps
  // above may all fall within one, which leaves the auto-save nothing newer to write.
  doc().LastChangeTime = doc().LastOperatedTime = doc().LastSavedTime + 1.0 / 86400.0;
  ASSERT_TRUE(autoSaveTick(editor, doc().LastOperatedTime + 1.0) && waitForAutoSave(editor));
  EXPECT_EQ(storedText(autosaveFileName(editor)), foreign);
  ASSERT_TRUE(saveProject(editor));
  EXPECT_EQ(storedText(path), foreign);
}

// Pictures whose decoding has no bound are refused like damaged ones, and the rest of the
// document opens: an SVG under a picture's name, a JPEG of thousands of scans, a PNG whose
// image data runs on long after its last row.
TEST_F(TracingImageTest, PicturesWithUnboundedDecodingAreLeftOutAndTheRestOpens) {
  addLine({0.0f, 0.0f}, {50.0f, 0.0f});
  commandFinished(editor);
  for (int i = 0; i < 4; ++i) addBackdrop(editor, QString(), pictureFile(QStringLiteral("p%1.png").arg(i), 30, 20, Qt::blue));
  const QString path = documentPath(QStringLiteral("hostile.qnd"));
  editor.setFileName(path);
  ASSERT_TRUE(saveProject(editor));

  QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">";
  for (int i = 0; i < 2000; ++i) svg += "<circle cx=\"15\" cy=\"10\" r=\"" + QByteArray::number(i % 9 + 1) + "\"/>";
  svg += "</svg>";
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture(30, 20).save(&buffer, "JPEG"));
  }
  const qsizetype sos = jpeg.indexOf("\xFF\xDA"), eoi = jpeg.lastIndexOf("\xFF\xD9");
  QByteArray scans = jpeg.left(sos);
  for (int i = 0; i < 3000; ++i) scans += jpeg.mid(sos, eoi - sos);
  scans += "\xFF\xD9";
  // 30 x 20 RGB rows (filter byte and 90 bytes each), then 16 MB more of zeros.
  QByteArray rows(20 * 91, '\0');
  rows += QByteArray(16 << 20, '\0');
  const QByteArray stream = qCompress(rows, 1).mid(4);
  const auto chunk = [](const char *type, const QByteArray &data) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8) out += char((data.size() >> shift) & 0xFF);
    const QByteArray body = QByteArray(type) + data;
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    out += body;
    for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xFF);
    return out;
  };
  const QByteArray runningOn = QByteArray("\x89PNG\r\n\x1a\n", 8) +
                               chunk("IHDR", QByteArray("\0\0\0\x1e\0\0\0\x14\x08\x02\0\0\0", 13)) +
                               chunk("IDAT", stream) + chunk("IEND", QByteArray());

  rewriteDocument(path, [&](TJson &root) {
    const QByteArray hostile[] = {svg, scans, runningOn};
    for (int i = 0; i < 3; ++i)
      root["backdrops"][std::size_t(i)]["zipbmp"] =
          zipSingleEntry(QString::fromLatin1(kTracingImageZipEntryName), hostile[i]).toBase64().toStdString();
  });

  TScriptedUi otherUi;
  TEditor other(otherUi, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  ASSERT_TRUE(openProject(other, path));
  ASSERT_EQ(otherUi.boxKeys.last(), QStringLiteral("BackdropNotRead"));
  const QStringList faults = otherUi.boxTexts.last().split(QLatin1Char('\n'));
  ASSERT_EQ(faults.size(), 4) << otherUi.boxTexts.last().toStdString();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(faults[i + 1].startsWith(QStringLiteral("#%1 p%2.png: tracing image: the embedded picture cannot be read").arg(i + 1).arg(i)))
        << faults[i + 1].toStdString();
  ASSERT_EQ(other.tracingImages().FBackdrops.size(), 1u);
  EXPECT_EQ(other.tracingImages().FBackdrops[0]->FullPath, QStringLiteral("p3.png"));
  EXPECT_EQ(other.doc().PathList().Count(), 1);
}

TEST_F(TracingImageTest, AnImageStoredWithoutItsPictureIsLoadedFromTheDocumentsFolder) {
  pictureFile(QStringLiteral("scan.png"), 40, 20);
  const QString doc = documentPath(QStringLiteral("linked.qnd"));
  QFile file(doc);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"meta":{"file_type":"Quillon","version":"3.7.9","memo":""},"layers":[{"id":0,"chk":"-1","nam":"Base","indp":"0"}],)"
             R"("shapes":[],"backdrops":[{"fullpath":"C:/old/folder/scan.png","topleft":[5.0,6.0],"angle":"0.0","dpi":"254.0","w":"4.0","h":"2.0"}],"printareas":[]})");
  file.close();
  ASSERT_TRUE(openProject(editor, doc));
  ASSERT_EQ(images().FBackdrops.size(), 1u);
  EXPECT_EQ(image(0).LeftTop, TPointF(5.0f, 6.0f));
  EXPECT_EQ(image(0).Bitmap().size(), QSize(40, 20));
  EXPECT_EQ(image(0).RotationCenter, TPointF(2.0f, 1.0f));

  newDocument(editor);
  EXPECT_TRUE(images().FBackdrops.empty());
}

}  // namespace
}  // namespace quillon::test
