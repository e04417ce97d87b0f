// A shop catalog installed as File > Import installs it: 120 leathers (Arg) with
// full-size 2,048-pixel pictures, read, decoded and written into the image cache on the
// task pool, then installed on the UI thread. One iteration is one whole install into an
// empty catalog, from the call to its end. largest_ui_step_ms is the longest step the UI
// thread spent on the install's hand-offs (TUiSteps); largest_ui_gap_ms the longest time
// the UI thread did not answer for any reason, on a loaded machine its waits for a
// processor among them.
// peak_MB is the process's peak resident size; run this benchmark alone to read it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "bench_editor.h"
#include "library/catalog_commands.h"

namespace {

using namespace quillon;

// A GUID text of the form the catalog reads, numbered.
std::string guidText(int kind, int n) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-%012X}", kind, n);
  return text;
}

// A catalog data file of one shop and one brand of `leathers` leathers, each with a
// one-colour 2,048 x 2,048 picture of its own colour.
QByteArray catalogOfFullSizePictures(int leathers) {
  std::string items;
  for (int i = 0; i < leathers; ++i) {
    QImage picture(2048, 2048, QImage::Format_RGB32);
    picture.fill(qRgb(40 + i % 200, 90, 30 + i / 2 % 200));
    TQN_Catalog painted;
    painted.setBrushBitmap(picture);
    QString zip = painted.convertBitmapToBase64Zip();
    zip.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    if (i > 0) items += ",";
    items += R"({"Name":"Leather )" + std::to_string(i) + R"(","GUID":")" + guidText(0xC, i) +
             R"(","Category":"","UnitPrice":"1.0","UnitStr":"dm2","URL":"","Memo":"","zipbmp":")" + zip.toStdString() +
             R"(","img":true,"dpi":"300.0"})";
  }
  const std::string shop = R"({"shop":{"Name":"Shop","GUID":")" + guidText(0xA, 1) +
                           R"(","URL":"","Memo":"","Version":1,"Items":[{"Name":"Brand","GUID":")" + guidText(0xB, 1) +
                           R"(","URL":"","Memo":"","Items":[)" + items + "]}]}}";
  return QByteArray::fromStdString(shop);
}

// The UI thread's event loop with a timer that fires every millisecond. A hand-off to the
// UI thread (postToUiThread) arrives as a call event for the application object; from its
// arrival to the next tick is one step the window spends on it. LargestStepMs is the
// longest such step, LargestGapMs the longest time between two ticks for any reason (on a
// loaded machine, also the time the thread waited for a processor).
class TUiSteps : public QObject {
 public:
  QEventLoop Loop;

  TUiSteps() {
    Ticker.setInterval(1);
    QObject::connect(&Ticker, &QTimer::timeout, [this] { tick(); });
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TUiSteps() override { QCoreApplication::instance()->removeEventFilter(this); }
  // Runs the loop until Loop.quit() and counts the step that ended it too.
  void run() {
    SinceTick.start();
    Ticker.start();
    Loop.exec();
    tick();
    Ticker.stop();
  }
  double LargestStepMs = 0, LargestGapMs = 0;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall && !StepStart.isValid())
      StepStart.start();
    return false;
  }

 private:
  void tick() {
    LargestGapMs = std::max(LargestGapMs, static_cast<double>(SinceTick.nsecsElapsed()) / 1e6);
    SinceTick.start();
    if (StepStart.isValid()) {
      LargestStepMs = std::max(LargestStepMs, static_cast<double>(StepStart.nsecsElapsed()) / 1e6);
      StepStart.invalidate();
    }
  }
  QTimer Ticker;
  QElapsedTimer SinceTick, StepStart;
};

void BM_InstallCatalogOfFullSizePictures(benchmark::State &state) {
  const QByteArray content = catalogOfFullSizePictures(static_cast<int>(state.range(0)));
  double largestStep = 0, largestGap = 0;
  std::size_t shops = 0;
  std::optional<bench::TBenchEditor> target;
  for (auto _ : state) {
    state.PauseTiming();
    target.emplace();  // an empty catalog each time
    state.ResumeTiming();
    TUiSteps steps;
    installShopCatalogInBackground(*target->editor, content, [&](const TInstallOutcome &) { steps.Loop.quit(); });
    steps.run();
    largestStep = std::max(largestStep, steps.LargestStepMs);
    largestGap = std::max(largestGap, steps.LargestGapMs);
    shops = catalogState(*target->editor).Dict.Shops().size();
  }
  if (shops != 1) state.SkipWithError("the shop was not installed");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["largest_ui_step_ms"] = largestStep;
  state.counters["largest_ui_gap_ms"] = largestGap;
  state.counters["file_kB"] = static_cast<double>(content.size()) / 1024.0;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_InstallCatalogOfFullSizePictures)->Arg(20)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
