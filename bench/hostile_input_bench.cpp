// The readers of files a user may be handed, on hostile inputs and on the largest inputs
// their limits let through: a document with IDs out of range, tracing-image picture bombs,
// catalog picture bombs and huge catalogs, huge translation tables. Each must be refused
// or read within 2 s and 500 MB. The counter peak_MB is how far the process's resident
// high-water mark rose during the operation (the mark is reset before it).
//
// File > Import of a catalog and the update-check install of a downloaded one are measured
// as the window feels them too: max_gap_ms is the longest the UI thread's event loop went
// without serving a 5 ms timer while the catalog was read and installed (the update check
// downloads it from a local server first).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>

#include "bench_editor.h"
#include "many_members.h"
#include "i18n/multi_lang.h"
#include "library/catalog_commands.h"
#include "library/tracing_image_commands.h"
#include "library/update_check.h"
#include "model/tracing_image.h"
#include "platform/json_text.h"
#include "platform/picture_reader.h"
#include "platform/png_codec.h"
#include "platform/zip_archive.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "tools/draw_tools.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "support/local_http_server.h"
#include "support/png_chunks.h"
#include "support/sample_pictures.h"
#include "support/zip_bytes.h"

namespace quillon::bench {
namespace {

// A field of /proc/self/status in kB.
long statusKb(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return 0;
}

// Resets the resident high-water mark to the current size; returns that size in kB.
long resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKb("VmRSS");
}

void reportPeak(benchmark::State &state, long startKb) {
  state.counters["peak_MB"] = double(statusKb("VmHWM") - startKb) / 1024.0;
}

QByteArray pngOf(const QImage &image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// A one-bit picture of that size: a few kilobytes of PNG whatever it declares.
QByteArray monoPng(int w, int h) {
  QImage image(w, h, QImage::Format_Mono);
  image.fill(0);
  return pngOf(image);
}

// An archive of `count` deflated entries, each `size` zero bytes (one shared buffer).
QByteArray zeroEntries(int count, qint64 size) {
  const QByteArray zeros(size, '\0');
  std::vector<std::pair<std::string, QByteArray>> entries;
  for (int i = 0; i < count; ++i) entries.emplace_back("entry" + std::to_string(i), zeros);
  return test::zipArchiveOf(entries, true);
}

std::string base64(const QByteArray &bytes) { return bytes.toBase64().toStdString(); }

// --- Documents -------------------------------------------------------------------------

// Opens the document text in the editor as File > Open does after reading the file.
void openDocument(TEditor &editor, const std::string &text) {
  openProjectContent(editor, readProjectContent(editor, text), QStringLiteral("bench.qnd"));
}

std::string lineObject(int i, const std::string &id, const std::string &layer) {
  const std::string y = std::to_string(i % 1000), x = std::to_string(i / 1000 * 2);
  return R"({"id":")" + id + R"(","type":"LINE","sp":[)" + x + "," + y + R"(],"ep":[)" + x + ".5," + y +
         R"(],"ct":[0,0],"w":"0","h":"0","color":"#FFFFFFFF","dash":"Solid","path":"","rt":"0","st":"",)"
         R"("inv":"0","bz1":[0,0],"bz2":[0,0],"thk":"1","la":"0","lb":"0","iv":"0","ih":"0","sta":"0","swa":"0",)"
         R"("layer":")" + layer + R"("})";
}

// 10,000 lines whose IDs and layers are all out of range, on 10,000 listed layers of
// repeated IDs: every one renumbered.
void BM_DocumentOfIdsOutOfRange(benchmark::State &state) {
  TBenchEditor bench;
  const int n = static_cast<int>(state.range(0));
  const std::string low = std::to_string(std::numeric_limits<int>::min());
  std::string text = R"({"layers":[)";
  for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + R"({"id":7,"chk":"-1","nam":"L"})";
  text += R"(],"shapes":[)";
  for (int i = 0; i < n; ++i) text += (i ? "," : "") + lineObject(i, low, i % 2 ? low : "7");
  text += "]}";
  for (auto _ : state) {
    const long start = resetPeak();
    openDocument(*bench.editor, text);
    reportPeak(state, start);
  }
  state.counters["layers"] = double(bench.editor->doc().PathList().Layers().size());
}
BENCHMARK(BM_DocumentOfIdsOutOfRange)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string ellipseObject(int id, double cx, double cy, double w, double h) {
  const std::string c = "[" + std::to_string(cx) + "," + std::to_string(cy) + "]";
  return R"({"id":")" + std::to_string(id) + R"(","type":"ELLIPSE","sp":)" + c + R"(,"ep":)" + c + R"(,"ct":)" + c +
         R"(,"w":")" + std::to_string(w) + R"(","h":")" + std::to_string(h) +
         R"(","color":"#FFFFFFFF","dash":"Solid","path":"","rt":"0","st":"","inv":"0","bz1":[0,0],"bz2":[0,0],)"
         R"("thk":"1","la":"0","lb":"0","iv":"0","ih":"0","sta":"0","swa":"0","layer":"0"})";
}

// An ellipse drawn twice near the largest float: the coincident copies meet along their
// whole outline, far beyond any drawing, where the merge of nearby records works on float
// steps.
void BM_DocumentOfHugeEllipses(benchmark::State &state) {
  TBenchEditor bench;
  std::string text = R"({"layers":[{"id":0,"chk":"-1","nam":"Base"}],"shapes":[)";
  text += ellipseObject(1, 3e38, 0, 2e37, 1e37) + "," + ellipseObject(2, 3e38, 0, 2e37, 1e37);
  text += "]}";
  for (auto _ : state) {
    const long start = resetPeak();
    openDocument(*bench.editor, text);
    reportPeak(state, start);
  }
  state.counters["records"] = double(bench.editor->doc().intersections().Count());
}
BENCHMARK(BM_DocumentOfHugeEllipses)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- PNG band tables ---------------------------------------------------------------------

// A document of one line and one tracing image, named `name`, whose embedded archive is
// `archive`.
std::string documentWithPicture(const char *name, const QByteArray &archive) {
  return R"({"shapes":[)" + lineObject(0, "1", "0") + R"(],"backdrops":[{"fullpath":")" + name +
         R"(","topleft":[0,0],"angle":"0","dpi":"300","w":"100","h":"100","zipbmp":")" + base64(archive) + R"("}]})";
}

// The PNG file of a picture of 10 x 2,000,000 pixels of noise, as the program writes it
// (with its band table): 20 million pixels, a stream of about 2 bytes a pixel.
const QByteArray &tallNoisePng() {
  static const QByteArray png = encodePng(test::sampleNoise(10, 2000000, 12345));
  return png;
}

// tallNoisePng() with its band table: the writer's own (0), none (1), or one of 2,000,000
// bands of a row each whose starts are each one byte off (2).
QByteArray tallNoisePngWithTable(int table) {
  const QByteArray &png = tallNoisePng();
  const qsizetype streamSize = qFromBigEndian<quint32>(png.constData() + png.indexOf("IDAT") - 4);
  return test::withPngChunkEdited(png, "qnBD", [&](QByteArray &body) {
    if (table == 1) {
      body.clear();
    } else if (table == 2) {
      const quint32 bands = 2000000, step = quint32((streamSize - 8) / bands);
      body = QByteArray(4 + 8 * qsizetype(bands), '\0');
      qToBigEndian(bands, body.data());
      for (quint32 i = 0; i < bands; ++i) {
        qToBigEndian(i, body.data() + 4 + 8 * qsizetype(i));
        qToBigEndian(2 + i * step + (i > 0 ? 1 : 0), body.data() + 8 + 8 * qsizetype(i));
      }
    }
  });
}

// The picture alone read as a document's tracing image is read.
void BM_PngWithBandTable(benchmark::State &state) {
  const QByteArray picture = tallNoisePngWithTable(int(state.range(0)));
  state.counters["png_MB"] = double(picture.size()) / (1 << 20);
  for (auto _ : state) {
    const long start = resetPeak();
    const QImage image = readPictureWithin(picture, kLargestTracingImagePixels);
    benchmark::DoNotOptimize(image.constBits());
    reportPeak(state, start);
  }
}
BENCHMARK(BM_PngWithBandTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// A document with a line and that picture as its tracing image, opened.
void BM_DocumentWithPngBandTable(benchmark::State &state) {
  TBenchEditor bench;
  const QByteArray picture = tallNoisePngWithTable(int(state.range(0)));
  const std::string text = documentWithPicture("tall.png", zipSingleStoredEntry(QStringLiteral("trace_image.bmp"), picture));
  state.counters["png_MB"] = double(picture.size()) / (1 << 20);
  for (auto _ : state) {
    const long start = resetPeak();
    openDocument(*bench.editor, text);
    reportPeak(state, start);
  }
  state.counters["images"] = double(bench.editor->tracingImages().FBackdrops.size());
}
BENCHMARK(BM_DocumentWithPngBandTable)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// A document with a line and a tracing image whose archive is `entries` entries of
// `entryMB` MB of zeros (0: a PNG of 20000 x 20000 one-bit pixels instead).
void BM_DocumentWithPictureBomb(benchmark::State &state) {
  TBenchEditor bench;
  const int entries = static_cast<int>(state.range(0));
  const qint64 entryBytes = state.range(1) << 20;
  const QByteArray archive = entries == 0 ? zipSingleEntry(QStringLiteral("trace_image.bmp"), monoPng(20000, 20000))
                                          : zeroEntries(entries, entryBytes);
  const std::string text = documentWithPicture("bomb.png", archive);
  state.counters["file_MB"] = double(text.size()) / (1 << 20);
  for (auto _ : state) {
    const long start = resetPeak();
    openDocument(*bench.editor, text);
    reportPeak(state, start);
  }
  state.counters["images"] = double(bench.editor->tracingImages().FBackdrops.size());
}
BENCHMARK(BM_DocumentWithPictureBomb)
    ->Args({8, 250})
    ->Args({1, 255})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A progressive JPEG of `side` x `side` grey pixels of `scans` scans in all, its last scan
// given again as often as that takes (a scan of flat grey is a few bytes); with
// `emptyComment`, a comment segment whose length field is 0 follows the start marker.
QByteArray jpegOfManyScans(int side, int scans, bool emptyComment) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(qRgb(120, 120, 120));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  const qsizetype lastScan = jpeg.lastIndexOf("\xFF\xDA"), end = jpeg.lastIndexOf("\xFF\xD9");
  QByteArray out = jpeg.left(2);
  if (emptyComment) out += QByteArray("\xFF\xFE\x00\x00", 4);
  out += jpeg.mid(2, lastScan - 2);
  const qsizetype written = jpeg.count("\xFF\xDA");  // coded data stuffs every FF
  out += jpeg.mid(lastScan, end - lastScan).repeated(scans - written + 1);
  return out + "\xFF\xD9";
}

// Adding a tracing image of BM_DocumentWithPictureBomb's kind: a 2048 x 2048 JPEG of
// `scans` scans, with or without an empty comment segment first.
void BM_AddJpegOfManyScans(benchmark::State &state) {
  TBenchEditor bench;
  const QString path = QDir(bench.dir.path()).filePath(QStringLiteral("scans.jpg"));
  const QByteArray jpeg = jpegOfManyScans(2048, int(state.range(0)), state.range(1) != 0);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(jpeg);
  file.close();
  state.counters["file_KB"] = double(jpeg.size()) / 1024;
  bool added = false;
  for (auto _ : state) {
    const long start = resetPeak();
    added = addBackdrop(*bench.editor, QString(), path) != nullptr;
    reportPeak(state, start);
  }
  state.counters["added"] = added;
}
BENCHMARK(BM_AddJpegOfManyScans)
    ->Args({100, 0})    // the most scans let through
    ->Args({20000, 0})
    ->Args({20000, 1})  // the empty comment of the issue
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A document of one line whose "meta" holds `keys` members of `width` characters besides
// its own; with the third argument 1, one of them is a number below double's range, which
// the reader's own pass declines and the library's parser reads.
void BM_DocumentOfManyMetaKeys(benchmark::State &state) {
  TBenchEditor bench;
  const std::string extra = state.range(2) ? R"(,"tiny":1e-400)" : "";
  const std::string text = R"({"meta":{"file_type":"Quillon",)" +
                           manyMembers(int(state.range(0)), int(state.range(1)), "0") + extra +
                           R"(},"layers":[{"id":0,"chk":"-1","nam":"Base"}],"shapes":[)" + lineObject(0, "1", "0") + "]}";
  state.counters["file_MB"] = double(text.size()) / (1 << 20);
  for (auto _ : state) {
    const long start = resetPeak();
    openDocument(*bench.editor, text);
    reportPeak(state, start);
  }
  state.counters["shapes"] = double(bench.editor->doc().PathList().Count());
}
BENCHMARK(BM_DocumentOfManyMetaKeys)
    ->Args({80000, 6, 0})   // 1 MB
    ->Args({130000, 3, 0})  // 1 MB of three-character keys
    ->Args({130000, 3, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The reading of one object of `keys` members of `width` characters, each given once:
// how the look-up of repeated keys in an object of many members weighs on ordinary text.
void BM_ReadObjectOfManyKeys(benchmark::State &state) {
  const std::string text = "{" + manyMembers(int(state.range(0)), int(state.range(1)), "0") + "}";
  for (auto _ : state) benchmark::DoNotOptimize(parseJsonText(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadObjectOfManyKeys)
    ->Args({40, 6})  // a few past the members looked for directly
    ->Args({1000, 6})
    ->Args({130000, 3})  // 1 MB
    ->Unit(benchmark::kMicrosecond);

// The longest text a text shape holds, as a user waits for it: typed into the text tool
// (the shape built from the whole text, then finished with Enter), the document saved and
// opened again. Arg: the text's length in characters. type_ms, save_ms and open_ms time the
// three steps; file_MB is the saved file's size.
void BM_TextShapeTypedSavedOpened(benchmark::State &state) {
  TBenchEditor bench;
  TEditor &editor = *bench.editor;
  const qsizetype length = state.range(0);
  QString text;
  for (int i = 0; text.size() < length; ++i) text += QStringLiteral("Hand-stitched wallet %1. ").arg(i);
  text.truncate(length);
  editor.setFileName(QDir(bench.dir.path()).filePath(QStringLiteral("label.qnd")));
  for (auto _ : state) {
    const long start = resetPeak();
    QElapsedTimer step;
    step.start();
    beginTextEntry(editor);
    editor.panel().edText = text;
    edTextTyping(editor);
    edTextChange(editor);
    state.counters["type_ms"] = double(step.restart());
    writeProjectFile(editor, 0.0);
    state.counters["save_ms"] = double(step.restart());
    QString error;
    if (!openProjectQuietly(editor, editor.fileName(), &error)) state.SkipWithError(error.toStdString().c_str());
    state.counters["open_ms"] = double(step.restart());
    reportPeak(state, start);
  }
  state.counters["file_MB"] = double(QFileInfo(editor.fileName()).size()) / (1024.0 * 1024.0);
  state.counters["chars"] = double(editor.doc().PathList()[0]->FText.size());
}
BENCHMARK(BM_TextShapeTypedSavedOpened)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Catalogs --------------------------------------------------------------------------

std::string leatherObject(int i, const std::string &zipbmp) {
  char guid[40];
  std::snprintf(guid, sizeof guid, "{0A1B2C3D-0000-4000-8000-%012d}", i);
  std::string o = R"({"Name":"Leather )" + std::to_string(i) + R"(","GUID":")" + guid +
                  R"(","Category":"Leather","UnitPrice":"12.5","UnitStr":"dm2","URL":"","Memo":"")";
  if (!zipbmp.empty()) o += R"(,"zipbmp":")" + zipbmp + R"(","img":true)";
  return o + R"(,"dpi":"300.0"})";
}

// A catalog data file of one shop with one brand of `leathers` leathers, each with the
// picture (none when empty).
std::string catalogText(int leathers, const std::string &zipbmp) {
  std::string text = R"({"meta":{"file_type":"Quillon_Catalog_Data","version":"3.7.9"},"shop":{"Name":"Bench",)"
                     R"("GUID":"{0A1B2C3D-0000-4000-8000-FFFFFFFFFFFF}","URL":"","Memo":"","Version":1,"Items":[)"
                     R"({"Name":"Brand","GUID":"{0A1B2C3D-0000-4000-8000-EEEEEEEEEEEE}","URL":"","Memo":"","Items":[)";
  for (int i = 0; i < leathers; ++i) text += (i ? "," : "") + leatherObject(i, zipbmp);
  return text + "]}]}}";
}

// The picture of the catalog benchmarks: `side` x `side` pixels, one-bit (a bomb of a
// few kilobytes) or full colour with some detail (what a real swatch at the limit is),
// or with noise (a photograph's PNG, which packs to little less than its pixels).
std::string swatchZip(int side, bool colour, bool noise = false) {
  QByteArray png;
  if (colour) {
    QImage image(side, side, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = noise ? int(seed >> 26) : 0;
        image.setPixel(x, y, qRgb(((x * 7) + grain) & 255, ((y * 5) + grain) & 255, (((x ^ y) * 3) + grain) & 255));
      }
    png = pngOf(image);
  } else {
    png = monoPng(side, side);
  }
  QByteArray text = zipSingleEntry(QStringLiteral("image.bmp"), png).toBase64();
  return text.toStdString();
}

// File > Import of a catalog data file: `leathers` leathers with a picture of `side`
// pixels square (0: none; negative: one-bit), read, cached and saved.
void BM_ImportCatalog(benchmark::State &state) {
  TBenchEditor bench;
  const int leathers = static_cast<int>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  const std::string text = catalogText(leathers, side == 0 ? std::string() : swatchZip(std::abs(side), side > 0));
  state.counters["file_MB"] = double(text.size()) / (1 << 20);
  bool refused = false;
  for (auto _ : state) {
    const long start = resetPeak();
    try {
      importShopCatalog(*bench.editor, text);
    } catch (const TCatalogError &) {
      refused = true;
    }
    reportPeak(state, start);
  }
  state.counters["refused"] = refused;
}
BENCHMARK(BM_ImportCatalog)
    ->Args({20, -5000})    // the picture bomb of the issue
    ->Args({20, 2048})     // the largest pictures let through
    ->Args({200000, 0})    // the 30 MB catalog of the issue
    ->Args({1250, 0})
    ->Args({2500, 0})
    ->Args({4999, 0})      // the largest shop let through
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);


// Runs the event loop until `finished` or two minutes have passed, with a 5 ms timer on the
// UI thread; sets the counters max_gap_ms (the longest time between two of its ticks) and
// total_ms.
void runEventLoopProbed(benchmark::State &state, const std::function<bool()> &finished) {
  QElapsedTimer clock, sinceTick;
  qint64 maxGap = 0;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] { maxGap = std::max(maxGap, sinceTick.restart()); });
  clock.start();
  sinceTick.start();
  probe.start();
  while (!finished() && clock.elapsed() < 120000) {
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }
  maxGap = std::max(maxGap, sinceTick.elapsed());
  state.counters["max_gap_ms"] = double(maxGap);
  state.counters["total_ms"] = double(clock.elapsed());
}

// File > Import of the catalog of BM_ImportCatalog (the third argument: 1 for pictures
// with noise), as the window runs it: the shop installed on the UI thread, the rest on the
// task pool.
void BM_ImportCatalogFromMenu(benchmark::State &state) {
  TBenchEditor bench;
  const int leathers = static_cast<int>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  bench.ui.FileAnswer = QDir(bench.dir.path()).filePath(QStringLiteral("bench.ctlg"));
  {
    QFile file(bench.ui.FileAnswer);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(catalogText(leathers, swatchZip(std::abs(side), side > 0, state.range(2)))));
  }
  for (auto _ : state) {
    // Every round installs the shop anew.
    TCatalogState &catalog = catalogState(*bench.editor);
    while (!catalog.Dict.Shops().empty()) catalog.Dict.deleteShop(catalog.Dict.Shops().front().get());
    bool started = false;
    runEventLoopProbed(state, [&] {
      if (!started) {
        started = true;
        actImportCatalogExecute(*bench.editor);
      }
      return !catalogInstallRunning(*bench.editor);
    });
  }
  state.counters["shops"] = double(catalogState(*bench.editor).Dict.Shops().size());
  state.counters["file_MB"] = double(QFileInfo(bench.ui.FileAnswer).size()) / (1 << 20);
}
BENCHMARK(BM_ImportCatalogFromMenu)
    ->Args({20, -5000, 0})
    ->Args({20, -2048, 0})    // full-size one-bit pictures: a file of a few kilobytes
    ->Args({120, -2048, 0})
    ->Args({4999, -2048, 0})  // far too many pictures together: refused
    ->Args({20, 2048, 0})
    ->Args({8, 2048, 1})  // pictures of photographs at the limit: a file of 100 MB
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The update check downloads and installs a catalog as BM_ImportCatalog's.
void BM_UpdateCheckInstall(benchmark::State &state) {
  TBenchEditor bench;
  const int leathers = static_cast<int>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  test::TLocalServer server;
  server.serve("/catalog.ctlg", catalogText(leathers, side == 0 ? std::string()
                                                                 : swatchZip(std::abs(side), side > 0, state.range(2))));
  server.serve("/quillon/versions", "catalog,{0A1B2C3D-0000-4000-8000-FFFFFFFFFFFF},1," +
                                        server.host().toStdString() + "/catalog.ctlg\r\n");
  TQN_Options &o = bench.editor->changeOptions();
  o.AutomaticallyDownloadLeatherSimImages = true;
  o.NotifyNewOrUpdatedSimImages = false;
  for (auto _ : state) {
    TUpdateCheck check(*bench.editor);
    check.UpdateHost = server.host();
    bool finished = false;
    check.Finished = [&] { finished = true; };
    check.timerCheckUpdateTimer();
    runEventLoopProbed(state, [&] { return finished; });
  }
  state.counters["shops"] = double(catalogState(*bench.editor).Dict.Shops().size());
}
BENCHMARK(BM_UpdateCheckInstall)
    ->Args({20, -5000, 0})
    ->Args({20, -2048, 0})
    ->Args({120, -2048, 0})
    ->Args({4999, -2048, 0})
    ->Args({20, 2048, 0})
    ->Args({8, 2048, 1})
    ->Args({4999, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// --- Translation tables ----------------------------------------------------------------

// File > Import Translation of a table of `rows` rows (the codes row among them) of
// `languages` languages, or of one phrase of `phraseMB` MB.
void BM_ImportTranslationTable(benchmark::State &state) {
  QTemporaryDir dir;
  const qint64 rows = state.range(0), phraseBytes = state.range(1) << 20, languages = state.range(2);
  QByteArray text = "x\ttwo-letter-codes\ten\tfr";
  for (qint64 l = 2; l < languages; ++l) text += "\tl" + QByteArray::number(l);
  text += "\n";
  if (phraseBytes > 0) text += "x\tmsgLong\t" + QByteArray(phraseBytes, 'a') + "\tb\n";
  for (qint64 i = 1; i < rows; ++i) {
    text += "x\tmsg" + QByteArray::number(i) + "\tPhrase";
    for (qint64 l = 1; l < languages; ++l) text += "\tPhrase " + QByteArray::number(l);
    text += "\n";
  }
  const QString path = QDir(dir.path()).filePath(QStringLiteral("table.tsv"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  file.close();
  state.counters["file_MB"] = double(text.size()) / (1 << 20);
  text.clear();
  TMultiLang dict;
  bool refused = false;
  for (auto _ : state) {
    const long start = resetPeak();
    try {
      dict.importTSV(path);
    } catch (const std::runtime_error &) {
      refused = true;
    }
    reportPeak(state, start);
  }
  state.counters["refused"] = refused;
}
BENCHMARK(BM_ImportTranslationTable)
    ->Args({1, 100, 2})      // one phrase of 100 MB
    ->Args({1, 10, 2})       // one of 10 MB, within the file limit
    ->Args({500000, 0, 2})   // half a million rows
    ->Args({5000, 0, 2})
    ->Args({10000, 0, 2})
    ->Args({19999, 0, 2})    // the largest table let through
    ->Args({10001, 0, 10})   // 100,000 phrases: the most let through
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace quillon::bench
