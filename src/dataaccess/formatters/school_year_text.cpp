/*
 * Parses a leading year of 2 or 4 digits and an optional second year that starts one character
 * later; that character may be anything. The text is rejected unless the parsed parts cover all of
 * it.
 */
#include "dataaccess/formatters/school_year_text.h"

#include "foundation/x_clock.h"

namespace {

int32_t LeadingDigits(const XString& text, int32_t from) {
  int32_t count = 0;
  while (from + count < text.Length() && text[from + count] >= '0' && text[from + count] <= '9') ++count;
  return count;
}

// Two-digit years below the pivot (next calendar year mod 100) go to the 2000s. With a pivot of
// 26, 24 gives 2024 and 97 gives 1997.
int32_t FullYear(int32_t twoDigits) {
  const int32_t pivot = (XClock::Now().date().year() + 1) % 100;
  return twoDigits < pivot ? 2000 + twoDigits : 1900 + twoDigits;
}

}  // namespace

XString SchoolYearText(const XString& text) {
  int32_t first = 0;
  int32_t consumed = 0;
  int32_t secondStart = 0;
  const int32_t lead = LeadingDigits(text, 0);
  if (lead >= 5 || lead == 3) return text;
  if (lead == 4) {
    first = text.Left(4).ToInt();
    consumed = 4;
    secondStart = 5;
  } else if (lead == 2) {
    first = FullYear(text.Left(2).ToInt());
    consumed = 2;
    secondStart = 3;
  } else {
    return text;
  }

  int32_t second = first + 1;
  const int32_t secondLead = LeadingDigits(text, secondStart);
  if (secondLead >= 5 || secondLead == 3) return text;
  if (secondLead == 4) {
    second = text.Mid(secondStart, secondStart + 4).ToInt();
    consumed += 5;
  } else if (secondLead == 2) {
    second = FullYear(text.Mid(secondStart, secondStart + 2).ToInt());
    consumed += 3;
  }
  // Any character left over keeps the text unchanged. "2024-" (4 consumed of 5) and "24-5" (a
  // second run of one digit) both come back as given, while "2024" alone gives the year and the
  // year after.
  if (consumed != text.Length()) return text;
  return XString(first) + "-" + XString(second);
}
