#pragma once
// The key-repeat guard of the commands bound to function keys.
#include <QElapsedTimer>
#include <QString>

#include <map>

namespace quillon {

class TEditor;

// The times each guarded key text was last seen, on a stopwatch started with the editor.
class TKeyThrottle {
 public:
  TKeyThrottle() { FStopwatch.start(); }
  // True when the same key text was seen less than `intervalMs` ago; the time is stored
  // in every case, so a held key stays blocked while its repeats come faster than the
  // interval. A key text seen for the first time gives false.
  bool isThrottled(const QString &key, int intervalMs);
  // Forgets every key, so the next press of each passes.
  void forgetKeys() { FLastSeen.clear(); }

 private:
  QElapsedTimer FStopwatch;
  std::map<QString, qint64> FLastSeen;
};

// The editor's guard: editor.keyThrottle().isThrottled(key, intervalMs).
bool isThrottled(TEditor &editor, const QString &key, int intervalMs);

}  // namespace quillon
