// One entry for all benchmarks: a headless GUI application (fonts and the editor need one),
// then the benchmarks.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "tools/command_listeners.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  quillon::listenToCommandsOfEveryEditor();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
