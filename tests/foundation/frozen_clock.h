#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "foundation/x_clock.h"
#include "foundation/x_date_locale.h"

//! Freezes the clock at 15 June 2025 10:20:30.456 and re-reads the date tables, so the
//! two-digit-year window is 1946 to 2045 and the names are the C locale's English ones.
class FrozenClock : public ::testing::Test {
 protected:
  void SetUp() override {
    XClock::SetFixed(QDateTime(QDate(2025, 6, 15), QTime(10, 20, 30, 456)));
    XDateLocale::Initialise();
  }
  void TearDown() override { XClock::SetFixed(std::nullopt); }
};
