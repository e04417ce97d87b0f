/*
 * Tells whether a key text returns too soon after it was last seen, using the editor's own guard
 * and stopwatch milliseconds.
 */
#include "shell/throttle.h"

#include "shell/editor.h"

namespace quillon {

bool TKeyThrottle::isThrottled(const QString &key, int intervalMs) {
  const qint64 now = FStopwatch.elapsed();
  const auto it = FLastSeen.find(key);
  // With an interval of 200, calls at 0, 150 and 300 give false, true and true, since each is
  // measured from the one before.
  const bool blocked = it != FLastSeen.end() && now - it->second < intervalMs;
  FLastSeen[key] = now;
  return blocked;
}

bool isThrottled(TEditor &editor, const QString &key, int intervalMs) {
  return editor.keyThrottle().isThrottled(key, intervalMs);
}

}  // namespace quillon
