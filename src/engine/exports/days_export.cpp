#include "engine/exp_engine.h"

// "Days.pef": the day keys sections and calendar days refer to, A and B for a school on
// A/B days, the weekdays otherwise.

namespace {
const std::vector<const char*> kDayHeader = {"DayKey", "DayName", "DayOrder"};
const std::vector<std::vector<const char*>> kWeekDays = {{"M", "Monday", "1"},
                                                         {"T", "Tuesday", "2"},
                                                         {"W", "Wednesday", "3"},
                                                         {"R", "Thursday", "4"},
                                                         {"F", "Friday", "5"}};
const std::vector<std::vector<const char*>> kABDays = {{"A", "Day A", "1"}, {"B", "Day B", "2"}};
}  // namespace

void ExpEngine::ExportDays() {
  BeginTable("Days", "Days.pef", 0);
  WriteFixedLines(kDayHeader, m_ABDays ? kABDays : kWeekDays);
  EndTable();
}
