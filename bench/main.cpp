// One entry for all benchmarks: the heap kept as the program keeps it, a headless GUI
// application (fonts and the editor need one), then the benchmarks.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/memory_pages.h"

int main(int argc, char **argv) {
  quillon::keepFreedMemoryForReuse();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
