/*
 * A function-local static holds the optional frozen moment, built on first use; Now and
 * NowMSecsSinceEpoch return it when set, and SetFixed replaces or clears it.
 */
#include "foundation/x_clock.h"

namespace {
std::optional<QDateTime>& fixedMoment() {
  static std::optional<QDateTime> moment;
  return moment;
}
}  // namespace

QDateTime XClock::Now() {
  const auto& fixed = fixedMoment();
  return fixed ? *fixed : QDateTime::currentDateTime();
}

qint64 XClock::NowMSecsSinceEpoch() {
  const auto& fixed = fixedMoment();
  return fixed ? fixed->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void XClock::SetFixed(std::optional<QDateTime> moment) {
  fixedMoment() = std::move(moment);
}
