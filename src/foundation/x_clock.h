#pragma once

#include <QDateTime>
#include <optional>

//! The one place the bridge reads the local clock. Every "today" and "now" goes
//! through here so that tests can freeze time; the product itself never sets it.
class XClock {
 public:
  //! The current local date and time, with milliseconds (the frozen value when set).
  static QDateTime Now();
  //! Freezes Now() at the given moment; std::nullopt returns to the real clock.
  static void SetFixed(std::optional<QDateTime> moment);
};
