#include "foundation/x_date_time.h"

#include "foundation/x_clock.h"

XDateTime XDateTime::Now() { return FromQDateTime(XClock::Now()); }

XDateTime XDateTime::FromQDateTime(const QDateTime& value) {
  if (!value.isValid()) return {};
  return XDateTime(XDate::FromQDate(value.date()), XTime(static_cast<int32_t>(value.time().msecsSinceStartOfDay())));
}

XDateTime XDateTime::FromAutomation(double value) {
  return XDateTime(XDate::FromAutomation(value), XTime::FromAutomation(value));
}

XDateTime XDateTime::ParseTimestamp(const XString& text) {
  XDateTime result;
  result.date_.Parse("YYYY-MM-DD", text);
  result.time_.Parse("HH:NN:SS.LLL", text.From(11));
  return result;
}

QDateTime XDateTime::ToQDateTime() const {
  if (date_.IsNull()) return {};
  return QDateTime(date_.ToQDate(), time_.IsNull() ? QTime(0, 0) : QTime::fromMSecsSinceStartOfDay(time_.Milliseconds()));
}

bool XDateTime::operator>(const XDateTime& other) const {
  if (date_ != other.date_) return date_ > other.date_;
  return time_ > other.time_;
}

void XDateTime::Add(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t ms) {
  const int64_t day = XTime::kMillisecondsPerDay;
  int64_t t = (time_.IsNull() ? 0 : time_.Milliseconds()) + int64_t{hours} * 3600000 + int64_t{minutes} * 60000 +
              int64_t{seconds} * 1000 + ms;
  int64_t carry = t / day;
  t %= day;
  if (t < 0) {
    t += day;
    --carry;
  }
  time_ = XTime(static_cast<int32_t>(t));
  const int64_t totalDays = carry + days;
  if (totalDays != 0) date_.AddDays(static_cast<int32_t>(totalDays));
}

void XDateTime::Subtract(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t ms) {
  Add(-days, -hours, -minutes, -seconds, -ms);
}

XString XDateTime::Format(const char* pattern) const {
  // The time pass runs over the date pass's output. A missing time formats as the
  // empty text: a pattern that asks for a time of day then gives nothing at all
  // (never the bare letters "hh:nn:ss"), while a date-only pattern still gives the date.
  const XString dateText = date_.Format(pattern);
  if (time_.IsNull()) {
    const bool asksForTime = XTime(0).FormatOver(dateText) != dateText;
    return asksForTime ? XString() : dateText;
  }
  return time_.FormatOver(dateText);
}

bool XDateTime::Parse(const char* pattern, const XString& text) {
  date_.Parse(pattern, text);
  time_.Parse(pattern, text);
  return !IsNull();
}
