/*
 * Normalizes a phone text: strips punctuation, splits off an extension, and inserts separators by
 * a fixed layout for each digit count. The caller gets either the laid-out number or the unchanged
 * input together with a complaint.
 */
#include "dataaccess/formatters/phone_formatter.h"

#include "dataaccess/formatters/join_non_empty.h"

namespace {

struct Insertion {
  int32_t position;
  const char* text;
};

// Separators by digit count, applied in order so that earlier insertions never move
// the positions of later ones.
struct Layout {
  int32_t digits;
  Insertion steps[4];
};

// Each row inserts from the rightmost position leftward, so every position counts digits in the
// bare string. For example, "18005551234" becomes "1800555-1234", then "1800-555-1234", then
// "1-800-555-1234", then "+1-800-555-1234".
const Layout kLayouts[] = {
    {7, {{3, "-"}, {0, nullptr}, {0, nullptr}, {0, nullptr}}},
    {10, {{6, "-"}, {3, " "}, {0, nullptr}, {0, nullptr}}},
    {11, {{7, "-"}, {4, "-"}, {1, "-"}, {0, "+"}}},
    {12, {{8, "-"}, {5, " "}, {2, " "}, {0, "+"}}},
    {13, {{9, "-"}, {6, " "}, {3, " "}, {0, "+"}}},
    {14, {{10, "-"}, {7, " "}, {4, " "}, {0, "+"}}},
};

}  // namespace

XString PhoneFormatter::FormatPhone(const XString& text, XString* complaint) {
  if (complaint != nullptr) *complaint = XString();
  if (text.IsEmpty()) return XString();

  XString digits = text;
  digits.RemoveChars("() -");
  XString extension;
  // "ext" is tried before "x", because "x" also matches inside "ext" and would leave an "e" among
  // the digits; only the first marker found is used.
  for (const char* marker : {"ext", "Ext", "x"}) {
    const int32_t at = digits.Find(marker);
    if (at == XString::npos) continue;
    extension = digits.From(at + static_cast<int32_t>(std::char_traits<char>::length(marker)));
    digits.Truncate(at);
    break;
  }

  // Lengths 8 and 9 pass this test but have no layout row, so they come back as bare digits with
  // no separators and no complaint.
  if (digits.IsAllDigits() && digits.Length() >= 7 && digits.Length() <= 14) {
    const int32_t length = digits.Length();
    for (const Layout& layout : kLayouts) {
      if (layout.digits != length) continue;
      for (const Insertion& step : layout.steps) {
        if (step.text != nullptr) digits.Insert(step.text, step.position);
      }
    }
    return JoinNonEmpty(digits, extension, " x");
  }
  if (complaint != nullptr) {
    *complaint =
        "Phone number: " + text +
        ", cannot parse into right format.  This means that the phone number in your database is not "
        "in phone number format.";
  }
  // The input already holds its extension; appending it again would write it twice.
  return text;
}
