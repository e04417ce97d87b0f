/*
 * Builds and reads the command line that marks a further window, and starts the program's
 * executable with it. The process starter sits behind a mutex so that it can be replaced while
 * another thread launches.
 */
#include "shell/launch_instance.h"

#include <QCoreApplication>
#include <QProcess>

#include <mutex>
#include <stdexcept>
#include <utility>

namespace quillon {

namespace {

const QString kInstanceIdArgument = QStringLiteral("--instance-id");

bool startDetached(const QString &program, const QStringList &arguments) {
  return QProcess::startDetached(program, arguments);
}

std::mutex starterMutex;
// Gives a reference to the shared starter, so callers hold starterMutex while they use it.
TProcessStarter &starter() {
  static TProcessStarter s = startDetached;
  return s;
}

}  // namespace

QString instanceIdOf(const QTime &time) { return time.toString(QStringLiteral("HHmmsszzz")); }

QStringList instanceArguments(const QString &instanceId) { return {kInstanceIdArgument, instanceId}; }

QString commandLineDocument(const QStringList &args) {
  // Only the first argument counts here, while isFurtherWindow accepts the marker at any position.
  if (args.isEmpty() || args.first().compare(kInstanceIdArgument, Qt::CaseInsensitive) == 0) return QString();
  return args.first();
}

bool isFurtherWindow(const QStringList &args) { return args.contains(kInstanceIdArgument, Qt::CaseInsensitive); }

// This text serves the error message; the launch itself passes the arguments as a list and needs
// no quoting.
QString instanceCommandLine(const QString &program, const QString &instanceId) {
  const QChar quote = QLatin1Char('"');
  return quote + program + quote + QStringLiteral(" --instance-id ") + quote + instanceId + quote;
}

TProcessStarter setProcessStarter(TProcessStarter s) {
  const std::lock_guard<std::mutex> lock(starterMutex);
  return std::exchange(starter(), std::move(s));
}

void LaunchAnotherInstance(const QString &instanceId) {
  TProcessStarter start;
  {
    // The starter is copied under the lock and run after its release, so a slow start does not
    // block setProcessStarter.
    const std::lock_guard<std::mutex> lock(starterMutex);
    start = starter();
  }
  const QString program = QCoreApplication::applicationFilePath();
  // An empty starter counts as a failed start; calling it would throw std::bad_function_call
  // instead.
  if (!start || !start(program, instanceArguments(instanceId)))
    throw std::runtime_error("Cannot start " + instanceCommandLine(program, instanceId).toStdString());
}

}  // namespace quillon
