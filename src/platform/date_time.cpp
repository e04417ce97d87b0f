#include "platform/date_time.h"

#include <cmath>

namespace quillon {

namespace {
const QDateTime &epoch() {
  static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return e;
}
constexpr double kMsPerDay = 86400000.0;
constexpr qint64 kMsPerMinute = 60000;

// The local wall-clock time's lead over UTC, asked of the system for one UTC minute at a
// time. The system reads its zone at each such question; a zone's offset changes only at
// its transitions, which fall on whole minutes, so within a minute one answer holds.
struct TZoneOffset {
  qint64 From = 0, Until = 0;  // the UTC minute the offset was asked for [From, Until)
  qint64 OffsetMs = 0;
};
}  // namespace

double toDateTimeValue(const QDateTime &dt) {
  // Local wall-clock time counted as if it were UTC, so whole days fall on midnight.
  const QDateTime wall(dt.date(), dt.time(), Qt::UTC);
  return static_cast<double>(epoch().msecsTo(wall)) / kMsPerDay;
}

QDateTime fromDateTimeValue(double value) {
  const QDateTime wall = epoch().addMSecs(static_cast<qint64>(std::llround(value * kMsPerDay)));
  return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

double dateTimeValueAtUtc(qint64 msecsSinceEpoch) {
  thread_local TZoneOffset zone;
  if (msecsSinceEpoch < zone.From || msecsSinceEpoch >= zone.Until) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    zone.OffsetMs = QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch() - msecsSinceEpoch;
    const qint64 intoMinute = ((msecsSinceEpoch % kMsPerMinute) + kMsPerMinute) % kMsPerMinute;
    zone.From = msecsSinceEpoch - intoMinute;
    zone.Until = zone.From + kMsPerMinute;
  }
  const qint64 wall = msecsSinceEpoch + zone.OffsetMs;
  return static_cast<double>(wall - epoch().toMSecsSinceEpoch()) / kMsPerDay;
}

double dateTimeNow() { return dateTimeValueAtUtc(QDateTime::currentMSecsSinceEpoch()); }

}  // namespace quillon
