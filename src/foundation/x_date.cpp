#include "foundation/x_date.h"

#include <algorithm>
#include <cmath>

#include "foundation/x_clock.h"
#include "foundation/x_date_locale.h"
#include "foundation/x_pattern_run.h"

namespace {

// Day number of 30 December 1899, the zero of automation date numbers.
constexpr int32_t kAutomationEpoch = 109571;
// Pattern and text tokens of the date reader are cut at this width.
constexpr int32_t kMaxToken = 27;

// A run of up to `width` bytes of token at offset, read as a number when all digits.
bool ReadDigits(const XString& token, int32_t offset, int32_t width, int32_t& value) {
  const XString part = token.Mid(offset, offset + width);
  if (part.IsEmpty() || !part.IsAllDigits()) return false;
  value = part.ToInt();
  return true;
}

// The month whose name the text starts, ignoring case; names that match nothing read as
// December, which is how the month names January to November are tried in turn.
int32_t MonthFromName(const XString& text) {
  for (int m = 1; m <= 11; ++m) {
    const XString& name = XDateLocale::MonthName(m);
    if (text.Length() <= name.Length() && name.Left(text.Length()).CompareNoCase(text) == 0) return m;
  }
  return 12;
}

}  // namespace

XDate::XDate(int year, int month, int day) {
  if (year < 1600 || month < 1 || month > 12 || day < 1) return;
  if (year == 1600 && month == 1) {
    day_ = day - 1;
  } else if (year == 1600 && month == 2) {
    day_ = day + 30;
  } else {
    const int32_t a = year - 1600 - (month < 3 ? 1 : 0);
    day_ = day + (a / 100) * 146097 / 4 + ((month < 3 ? 1836 : 0) + month * 153 - 457) / 5 +
           ((a % 100) * 1461) / 4 + 59;
  }
}

XDate XDate::FromQDate(const QDate& date) {
  return date.isValid() ? XDate(date.year(), date.month(), date.day()) : XDate();
}

XDate XDate::Today() {
  return FromQDate(XClock::Now().date());
}

XDate XDate::FromAutomation(double value) {
  if (value == 0.0 || !std::isfinite(value) || std::fabs(value) > 3e6) return {};
  return XDate(static_cast<int32_t>(std::trunc(value)) + kAutomationEpoch);
}

int XDate::DaysInMonth(int month, int year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
      return month >= 1 && month <= 12 ? 31 : 0;
  }
}

void XDate::GetYMD(int& year, int& month, int& day) const {
  if (IsNull()) {
    year = month = day = 0;
    return;
  }
  if (day_ <= 59) {
    year = 1600;
    if (day_ <= 30) {
      month = 1;
      day = day_ + 1;
    } else {
      month = 2;
      day = day_ - 30;
    }
    return;
  }
  const int32_t b = 4 * day_ - 237;
  const int32_t c = ((b % 146097) / 4) * 4 + 3;
  const int32_t e = 5 * ((c % 1461 + 4) / 4) - 3;
  month = e / 153;
  day = (e % 153 + 5) / 5;
  year = (b / 146097) * 100 + c / 1461 + 1600;
  if (month > 9) {
    month -= 9;
    ++year;
  } else {
    month += 3;
  }
}

int XDate::Year() const {
  int y, m, d;
  GetYMD(y, m, d);
  return y;
}

int XDate::Month() const {
  int y, m, d;
  GetYMD(y, m, d);
  return m;
}

int XDate::Day() const {
  int y, m, d;
  GetYMD(y, m, d);
  return d;
}

QDate XDate::ToQDate() const {
  if (IsNull()) return {};
  int y, m, d;
  GetYMD(y, m, d);
  return QDate(y, m, d);
}

void XDate::AddDays(int32_t days) {
  const int64_t next = static_cast<int64_t>(IsNull() ? 0 : day_) + days;
  day_ = next < 0 || next > INT32_MAX ? -1 : static_cast<int32_t>(next);
}

XString XDate::Format(const char* pattern) const {
  if (IsNull() || pattern == nullptr) return {};
  int year, month, day;
  GetYMD(year, month, day);
  const XString yearText(static_cast<int32_t>(year));
  // Names are looked up only for patterns that show them: most dates written are numbers.
  const XString* weekday = nullptr;
  const XString* monthName = nullptr;
  const auto weekdayName = [&]() -> const XString& {
    if (weekday == nullptr) weekday = &XDateLocale::WeekdayName(WeekDay());
    return *weekday;
  };
  const auto nameOfMonth = [&]() -> const XString& {
    if (monthName == nullptr) monthName = &XDateLocale::MonthName(month);
    return *monthName;
  };
  XString out;
  // Day and month are 1 to 31 and 1 to 12: two digits, the first possibly 0.
  const auto twoDigits = [&out](int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
  };
  // "D" and "M": the number, the number in two digits, then the short or the whole name.
  const auto numberOrName = [&](int value, int count, const auto& name) {
    if (count == 1)
      out += XString(static_cast<int32_t>(value));
    else if (count == 2)
      twoDigits(value);
    else
      out += count == 3 ? LeadingCharacters(name(), 3) : name();
  };
  for (const char* p = pattern; *p != '\0';) {
    const PatternRun run = NextRun(p);
    switch (run.letter) {
      case 'D':
        numberOrName(day, run.count, weekdayName);
        break;
      case 'M':
        numberOrName(month, run.count, nameOfMonth);
        break;
      case 'W':
        out += run.count <= 3 ? LeadingCharacters(weekdayName(), run.count) : weekdayName();
        break;
      case 'Y':
        if (run.count == 4)
          out += yearText;
        else if (run.count == 2)
          out += yearText.From(2);
        else if (run.count == 1)
          out += yearText.From(3);
        else
          out.Append(p, run.count);
        break;
      default:
        out.Append(p, run.count);
        break;
    }
    p += run.count;
  }
  return out;
}

bool XDate::ParseIso(const XString& text) {
  // The stored form "YYYY-MM-DD" is read directly; anything else takes the general way.
  const auto digit = [&text](int32_t i) { return IsDigitByte(text[i]) ? text[i] - '0' : -1; };
  if (text.Length() == 10 && text[4] == '-' && text[7] == '-') {
    const int32_t d[8] = {digit(0), digit(1), digit(2), digit(3), digit(5), digit(6), digit(8), digit(9)};
    if (*std::min_element(d, d + 8) >= 0) {
      *this = XDate(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], d[4] * 10 + d[5], d[6] * 10 + d[7]);
      return !IsNull();
    }
  }
  return Parse("YYYY-MM-DD", text);
}

bool XDate::Parse(const char* pattern, const XString& text) {
  day_ = -1;
  if (pattern == nullptr) return false;
  const XString pat(pattern);
  int32_t year = -1;
  int32_t month = -1;
  int32_t day = -1;
  int32_t pi = 0;
  int32_t ti = 0;
  while (true) {
    while (pi < pat.Length() && !IsWordByte(pat[pi])) ++pi;
    while (ti < text.Length() && !IsWordByte(text[ti])) ++ti;
    if (pi >= pat.Length() || ti >= text.Length()) break;

    // A leading "MMM" is a token of its own, so "DDMMMYYYY" splits into DD, MMM, YYYY.
    const int32_t ps = pi;
    if (pat.Mid(pi, pi + 3) == "MMM") {
      while (pi < pat.Length() && pat[pi] == 'M' && pi - ps < kMaxToken) ++pi;
    } else {
      while (pi < pat.Length() && IsLetterByte(pat[pi]) && pi - ps < kMaxToken &&
             pat.Mid(pi, pi + 3) != "MMM")
        ++pi;
      if (pi == ps) ++pi;  // a digit in the pattern: step over it
    }
    XString ptoken = pat.Mid(ps, pi);
    ptoken.ToUpper();

    const int32_t ts = ti;
    const bool letters = IsLetterByte(text[ti]);
    while (ti < text.Length() && ti - ts < kMaxToken &&
           (letters ? IsLetterByte(text[ti]) : IsDigitByte(text[ti])))
      ++ti;
    const XString ttoken = text.Mid(ts, ti);

    int32_t at = ptoken.Find("YYYY");
    if (at != XString::npos) {
      const XString part = ttoken.Mid(at, at + 4);
      if (part.Length() == 4 && part.IsAllDigits()) year = part.ToInt();
    } else if ((at = ptoken.Find("YY")) != XString::npos) {
      int32_t yy;
      if (ReadDigits(ttoken, at, 2, yy)) year = XDateLocale::ExpandTwoDigitYear(yy);
    }
    at = ptoken.Find("MMM");
    if (at != XString::npos) {
      const XString part = ttoken.Mid(at, at + 3);
      if (!part.IsEmpty()) month = MonthFromName(part);
    } else if ((at = ptoken.Find("MM")) != XString::npos) {
      ReadDigits(ttoken, at, 2, month);
    }
    at = ptoken.Find("DD");
    if (at != XString::npos) ReadDigits(ttoken, at, 2, day);
  }
  if (year < 0 || month < 0 || day < 0) return false;
  *this = XDate(year, month, day);
  return !IsNull();
}
