#pragma once

#include <QDateTime>
#include <optional>

//! The one place the bridge reads the local clock. Every "today" and "now" goes
//! through here so that tests can freeze time; the product itself never sets it.
class XClock {
 public:
  //! The current local date and time, with milliseconds (the frozen value when set).
  static QDateTime Now();
  //! Now() as milliseconds since 1970-01-01 UTC, without building a local date and time:
  //! for callers that only need to know whether the clock moved on.
  static qint64 NowMSecsSinceEpoch();
  //! Freezes Now() at the given moment; std::nullopt returns to the real clock.
  static void SetFixed(std::optional<QDateTime> moment);
};
