#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>

#include <ctime>
#include <vector>

namespace quillon {
namespace {

// Sets the process's time zone for one test and puts the old one back.
class TZoneForTest {
 public:
  explicit TZoneForTest(const char *zone) : FHad(qEnvironmentVariableIsSet("TZ")), FOld(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~TZoneForTest() {
    if (FHad)
      qputenv("TZ", FOld);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  bool FHad;
  QByteArray FOld;
};

qint64 utcMs(int y, int mo, int d, int h, int mi) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
}

struct TZoneCase {
  const char *Zone;
  qint64 Instant;  // a transition of the zone, or any instant where it has none
};

// Around each instant, in an order that reads the same minute both before and after its
// neighbours: each value is the one the local date-time of that instant gives.
TEST(DateTimeValueTest, InstantsAroundZoneTransitionsMatchTheirLocalDateTime) {
  const std::vector<TZoneCase> cases = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", utcMs(2026, 3, 29, 1, 0)},           // clocks forward
      {"CET-1CEST,M3.5.0,M10.5.0/3", utcMs(2026, 10, 25, 1, 0)},          // clocks back
      {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", utcMs(2026, 10, 3, 15, 30)},  // half an hour forward
      {"IST-5:30", utcMs(2026, 7, 1, 12, 34) + 56789},                  // no transition
      {"UTC0", utcMs(2027, 1, 1, 0, 0)}};
  const std::vector<qint64> steps = {-60000, -1, 0, 1, -30000, 59999, 60000, -1, 0};
  for (const TZoneCase &c : cases) {
    const TZoneForTest zone(c.Zone);
    for (const qint64 step : steps) {
      const qint64 at = c.Instant + step;
      SCOPED_TRACE(testing::Message() << c.Zone << " at " << at);
      EXPECT_EQ(dateTimeValueAtUtc(at), toDateTimeValue(QDateTime::fromMSecsSinceEpoch(at, Qt::LocalTime)));
    }
  }
}

TEST(DateTimeValueTest, NowLiesBetweenTheClockReadBeforeAndAfter) {
  for (int i = 0; i < 1000; ++i) {
    const double before = toDateTimeValue(QDateTime::currentDateTime());
    const double now = dateTimeNow();
    const double after = toDateTimeValue(QDateTime::currentDateTime());
    ASSERT_LE(before, now);
    ASSERT_LE(now, after);
  }
}

}  // namespace
}  // namespace quillon
